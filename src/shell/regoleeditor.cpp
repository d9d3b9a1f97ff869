#include "shell/regoleeditor.h"

#include "platform/clientdataset.h"
#include "platform/date.h"
#include "platform/messaggi.h"
#include "shell/adempimentocorrente.h"
#include "store/pratica.h"
#include "store/routinedataset.h"
#include "store/tipiadempimento.h"
#include "store/tipicontratto.h"

#include <memory>

namespace qv
{

namespace
{
const QString kImponibile = QStringLiteral("IMPONIBILE");
const QString kCanone = QStringLiteral("CANONEADEMPIMENTO");
const QString kTipoCanone = QStringLiteral("TIPOCANONE");

void notifica(const std::function<void()> &f)
{
    if (f)
        f();
}

// Writes the taxable amount of the current fulfilment, posts it and recomputes it.
void scriviImponibile(Pratica &p, const Fixed &importo)
{
    auto &ds = p.ClientDataSetCRONOLOGIA;
    ds.edit();
    ds.setValue(kImponibile, importo);
    ds.post();
    p.RicalcolaAdempimento();
}
} // namespace

QDate FineContrattoPredefinita(const QString &tipoContratto, const QDate &inizio)
{
    int anni = 0;
    switch (ContrattoDi(tipoContratto)) {
    case Contratto::Strumentale:
    case Contratto::NonAbitativo:
        anni = 6;
        break;
    case Contratto::AbitativoAgevolato:
        anni = 3;
        break;
    case Contratto::Abitativo:
        anni = 4;
        break;
    default:
        break;
    }
    if (anni == 0 || !inizio.isValid())
        return {};
    const QDate anniversario(inizio.year() + anni, inizio.month(), inizio.day());
    if (anniversario.isValid())
        return anniversario.addDays(-1);
    // 29 February of a year that has none: the day before it, nothing further.
    return QDate(inizio.year() + anni, inizio.month(), inizio.day() - 1);
}

void FieldChangeDATAINIZIALE(Pratica &p)
{
    auto &dati = p.ClientDataSetDATI;
    const QDate fine = FineContrattoPredefinita(dati.value(QStringLiteral("TIPOCONTRATTO")).toString(),
                                                dati.value(QStringLiteral("DALGIORNO")).toDate());
    if (!fine.isValid())
        return;
    RegoleSospese sospese(p);
    dati.edit(); // the general data stay in edit, as the page shows them
    dati.setValue(QStringLiteral("ALGIORNO"), fine);
}

void FieldChangeRLICASIPARTICOLARI(Pratica &p)
{
    auto &dati = p.ClientDataSetDATI;
    if (dati.value(QStringLiteral("RLICASIPARTICOLARI")).toString() != QLatin1String("3"))
        return;
    RegoleSospese sospese(p);
    dati.edit();
    dati.setValue(kTipoCanone, QStringLiteral("INTERA DURATA DEL CONTRATTO"));
    dati.post();
    dati.edit();
}

void FieldChangeDATAFINEPROROGA(Pratica &p)
{
    auto &ds = p.ClientDataSetCRONOLOGIA;
    if (TestoAdempimentoCorrente(ds) != TestoTipoAdempimento(Adempimento::ProrogaUnicaSoluzione))
        return;
    RegoleSospese sospese(p);
    QDate inizio, fine;
    if (!PeriodoPrimaDi(p, ds.value(QStringLiteral("IDUNICO")), inizio, fine)) {
        // Counting from no date would give an amount of a century of rent.
        MostraInformazione(MessaggioFinePeriodoMancante(QStringLiteral("l'imponibile della proroga")));
        return;
    }
    const QDate d = ds.value(QStringLiteral("DATAFINEPROROGA")).toDate();
    const Fixed canone = ds.value(kCanone).toFixed();
    Fixed imponibile = canone.rescaled(2);
    if (d.isValid() && d > fine) {
        const QString tipoCanone = p.ClientDataSetDATI.value(kTipoCanone).toString();
        if (tipoCanone == QLatin1String("MENSILE"))
            imponibile = MoltiplicaImporto(canone, MesiTraDate(d, fine));
        else if (tipoCanone == QLatin1String("ANNUALE"))
            imponibile = MoltiplicaImporto(canone, qMax(1, AnniTraDate(d, fine)));
    }
    scriviImponibile(p, imponibile);
}

void FieldChangeIMPONIBILE(Pratica &p)
{
    const Adempimento k = TipoAdempimentoCorrente(p.ClientDataSetCRONOLOGIA);
    if (k == Adempimento::CessioneConCorrispettivo || k == Adempimento::RisoluzioneConCorrispettivo)
        p.RicalcolaAdempimento();
}

void FieldChangeSUBENTROLEGGE(Pratica &p)
{
    const QString tipo = TestoAdempimentoCorrente(p.ClientDataSetCRONOLOGIA);
    if (tipo.contains(QLatin1String("CESSIONE DEL CONTRATTO")) || tipo.contains(QLatin1String("SUBENTRO")))
        p.RicalcolaAdempimento();
}

void FieldChangeDATAADEMPIMENTO(Pratica &p)
{
    auto &ds = p.ClientDataSetCRONOLOGIA;
    if (!IsAnnuale(TestoAdempimentoCorrente(ds)) ||
        p.ClientDataSetDATI.value(kTipoCanone).toString() != QLatin1String("MENSILE"))
        return;
    const QDate d = ds.value(QStringLiteral("DATAADEMPIMENTO")).toDate();
    RegoleSospese sospese(p);
    Fixed importo = Fixed::fromUnits(0, 2);
    {
        // The packet's stored order (the order of adding), from this fulfilment backwards.
        std::unique_ptr<ClientDataSet> c = ds.clone(false);
        const Bookmark corrente = ds.bookmark();
        if (ds.state() != DataSetState::Insert && c->bookmarkValid(corrente))
            c->gotoBookmark(corrente);
        else
            c->last(); // a record not yet posted goes to the end
        auto tipo = [&] { return c->value(QStringLiteral("TIPOADEMPIMENTO")).toString(); };
        while (!tipo().contains(QLatin1String("RINEGOZIAZIONE")) && c->recNo() > 1)
            c->prior();
        if (!c->isEmpty() && tipo() == TestoTipoAdempimento(Adempimento::Rinegoziazione)) {
            const QDate inizio = c->value(QStringLiteral("DATAINIZIORINEGOZIAZIONE")).toDate();
            const QDate fine = c->value(QStringLiteral("DATAFINERINEGOZIAZIONE")).toDate();
            const Fixed precedente = c->value(QStringLiteral("CANONEPRECEDENTE")).toFixed();
            const Fixed rinegoziato = c->value(kCanone).toFixed();
            if (d.isValid() && inizio.isValid() && fine.isValid() && inizio < d && fine > d) {
                const int anno = d.year();
                const int a =
                    inizio.year() == anno ? MesiTraDate(d, inizio) : MesiTraDate(d, QDate(anno, 1, 1));
                const int b =
                    fine.year() == anno ? MesiTraDate(fine, d) : MesiTraDate(QDate(anno, 12, 31), d);
                const int r = a + b;
                importo = Fixed::fromUnits(
                    MoltiplicaImporto(precedente, 12 - r).units + MoltiplicaImporto(rinegoziato, r).units, 2);
            } else {
                importo = MoltiplicaImporto(precedente, 12);
            }
        }
    }
    if (importo.units > 0)
        scriviImponibile(p, importo);
}

void RegistraRegoleEditor(Pratica &p, NotificheRegole n)
{
    auto regola = [&p](ClientDataSet &ds, const char *campo, std::function<void()> f) {
        if (ds.active() && ds.hasField(QString::fromLatin1(campo)))
            p.RegistraRegola(ds, QString::fromLatin1(campo), std::move(f));
    };
    Pratica *pp = &p;
    regola(p.ClientDataSetDATI, "DALGIORNO", [pp] { FieldChangeDATAINIZIALE(*pp); });
    regola(p.ClientDataSetDATI, "DEPOSITOTERZI", [f = n.layoutDatiGenerali] { notifica(f); });
    regola(p.ClientDataSetDATI, "RLICASIPARTICOLARI", [pp, f = n.layoutDatiGenerali] {
        FieldChangeRLICASIPARTICOLARI(*pp);
        notifica(f);
    });
    regola(p.ClientDataSetIMMOBILI, "CATASTO", [f = n.layoutImmobile] { notifica(f); });
    regola(p.ClientDataSetIMMOBILI, "COMUNE", [f = n.layoutImmobile] { notifica(f); });
    regola(p.ClientDataSetSOGGETTI, "NATURA", [f = n.layoutSoggetto] { notifica(f); });
    regola(p.ClientDataSetCRONOLOGIA, "ALLEGATI", [f = n.layoutAdempimento] { notifica(f); });
    regola(p.ClientDataSetCRONOLOGIA, "DATAFINEPROROGA", [pp] { FieldChangeDATAFINEPROROGA(*pp); });
    regola(p.ClientDataSetCRONOLOGIA, "IMPONIBILE", [pp] { FieldChangeIMPONIBILE(*pp); });
    regola(p.ClientDataSetCRONOLOGIA, "TIPOLOGIASUBENTRO", [pp] { FieldChangeSUBENTROLEGGE(*pp); });
    regola(p.ClientDataSetCRONOLOGIA, "DATAADEMPIMENTO", [pp] { FieldChangeDATAADEMPIMENTO(*pp); });
}

LayoutDatiGenerali CalcolaLayoutDatiGenerali(const ClientDataSet &dati)
{
    LayoutDatiGenerali l;
    const bool c = dati.active() && !dati.isEmpty();
    const QString casi = c ? dati.value(QStringLiteral("RLICASIPARTICOLARI")).toString() : QString();
    if (casi == QLatin1String("2")) {
        l.didascaliaLocatori = QStringLiteral("Proprietari");
        l.didascaliaConduttori = QStringLiteral("Sublocatori");
        l.subconduttoriVisibile = true;
        l.codiceAttoVisibile = false;
        l.canoniVariabiliAbilitato = false;
    } else {
        l.didascaliaLocatori = QStringLiteral("Locatori");
        l.didascaliaConduttori = QStringLiteral("Conduttori");
        l.subconduttoriVisibile = false;
        l.codiceAttoVisibile = true;
        if (casi == QLatin1String("1")) {
            l.canoniVariabiliAbilitato = true;
            l.tipoCanoneAbilitato = true;
            l.canoneAbilitato = false;
        } else if (casi == QLatin1String("3")) {
            l.canoniVariabiliAbilitato = true;
            l.tipoCanoneAbilitato = false;
            l.canoneAbilitato = false;
        } else {
            l.canoniVariabiliAbilitato = false;
        }
    }
    l.garanziaAbilitato = c && VarianteBooleana(dati.value(QStringLiteral("DEPOSITOTERZI")));
    return l;
}

LayoutImmobile CalcolaLayoutImmobile(const ClientDataSet &immobili, ClientDataSet *comuni)
{
    LayoutImmobile l;
    const bool c = immobili.active() && !immobili.isEmpty();
    l.catastoTerreni = c && immobili.value(QStringLiteral("CATASTO")).toString() == QLatin1String("CT");
    l.qualitaVisibile = l.redditoAgrarioVisibile = l.consistenzaTerreniVisibile = l.catastoTerreni;
    l.ubicazioneVisibile = l.categoriaVisibile = l.consistenzaUrbanaVisibile = !l.catastoTerreni;
    l.didascaliaRendita =
        l.catastoTerreni ? QStringLiteral("Reddito dominicale:") : QStringLiteral("Rendita:");
    l.didascaliaSub = l.catastoTerreni ? QStringLiteral("Sub.:") : QStringLiteral("Subalterno:");

    l.didascaliaSezione = QStringLiteral("Sezione:");
    l.codiceComuneVisibile = false;
    const QString comune = c ? immobili.value(QStringLiteral("COMUNE")).toString() : QString();
    if (comuni && comuni->active() && !comune.isEmpty()) {
        auto cursore = comuni->clone(false);
        if (cursore->locate(QStringLiteral("COMUNE"), {Value(comune)})) {
            auto testo = [&](const char *f) {
                return cursore->hasField(QString::fromLatin1(f)) ? cursore->value(QString::fromLatin1(f))
                                                                 : Value();
            };
            l.codiceComuneVisibile =
                testo("CODCF").toString().isEmpty() && !VarianteBooleana(testo("SOPPRESSO"));
            const QString provincia = testo("PROVINCIA").toString();
            if (provincia == QLatin1String("BZ") || provincia == QLatin1String("TN"))
                l.didascaliaSezione = QStringLiteral("Comune catastale:");
        }
    }
    return l;
}

bool PaginaPersonaGiuridica(const ClientDataSet &soggetti)
{
    return soggetti.active() && !soggetti.isEmpty() &&
           soggetti.value(QStringLiteral("NATURA")).toString() == QLatin1String("PERSONA GIURIDICA");
}

} // namespace qv
