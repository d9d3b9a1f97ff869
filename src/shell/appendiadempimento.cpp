#include "shell/appendiadempimento.h"

#include "platform/clientdataset.h"
#include "platform/date.h"
#include "platform/messaggi.h"
#include "shell/adempimentocorrente.h"
#include "shell/selezioneadempimento.h"
#include "store/pratica.h"
#include "store/routinedataset.h"
#include "store/tipiadempimento.h"
#include "store/tipicontratto.h"
#include "taxes/ravvedimento.h"

#include <QScopeGuard>

#include <memory>

namespace qv
{

namespace
{
using A = Adempimento;

const QString kFineProroga = QStringLiteral("DATAFINEPROROGA");
const QString kImponibile = QStringLiteral("IMPONIBILE");

// Years between two dates; 0 when either is missing (never counted from no date).
int anni(const QDate &a, const QDate &b)
{
    return a.isValid() && b.isValid() ? AnniTraDate(a, b) : 0;
}

struct Precedente {
    Adempimento tipo = A::Nessuno;
    QDate fineProroga;
};

// The record before the cursor's current one in the cursor's order.
Precedente precedente(ClientDataSet &c)
{
    Precedente r;
    if (c.recNo() <= 1)
        return r;
    c.prior();
    r.tipo = TipoAdempimentoCorrente(c);
    r.fineProroga = c.value(kFineProroga).toDate();
    return r;
}
} // namespace

Adempimento PropostaTipoAdempimento(Adempimento ultimo, const QString &descrizioneScadenza)
{
    const bool versamento = descrizioneScadenza.contains(QLatin1String("VERSAMENTO"));
    switch (ultimo) {
    case A::StipulaUnicaSoluzione:
        return A::ProrogaUnicaSoluzione;
    case A::StipulaPrimaAnnualita:
        return A::StipulaAnnualitaSuccessive;
    case A::StipulaAnnualitaSuccessive:
        return versamento ? A::StipulaAnnualitaSuccessive : A::ProrogaPrimaAnnualita;
    case A::ProrogaUnicaSoluzione:
        return A::ProrogaUnicaSoluzione;
    case A::ProrogaPrimaAnnualita:
        return A::ProrogaAnnualitaSuccessive;
    case A::ProrogaAnnualitaSuccessive:
        return versamento ? A::ProrogaAnnualitaSuccessive : A::ProrogaPrimaAnnualita;
    default:
        return A::StipulaUnicaSoluzione;
    }
}

Adempimento PropostaTipoAdempimento(Pratica &p)
{
    auto c = p.ClientDataSetCRONOLOGIA.clone(true);
    if (c->isEmpty())
        return A::StipulaUnicaSoluzione;
    c->last();
    return PropostaTipoAdempimento(TipoAdempimentoCorrente(*c),
                                   p.ClientDataSetDATI.value(QStringLiteral("NEXTSCADENZADESC")).toString());
}

bool AppendiAdempimento(Pratica &p, const OpzioniAppendiAdempimento &opzioni)
{
    auto &cr = p.ClientDataSetCRONOLOGIA;
    auto &dati = p.ClientDataSetDATI;
    ControlsDisabler disabilitati(cr);
    DetachGuard scorrimento(cr.afterScroll);
    cr.checkBrowseMode();

    // The last fulfilment in date order, the one before it, and the proposal.
    Adempimento ultimo = A::Nessuno;
    QDate fineProrogaUltimo;
    Precedente primaUltimo;
    {
        auto c = cr.clone(true);
        if (!c->isEmpty()) {
            c->last();
            ultimo = TipoAdempimentoCorrente(*c);
            fineProrogaUltimo = c->value(kFineProroga).toDate();
            primaUltimo = precedente(*c);
        }
    }
    // The kind dialog preselects the proposal by its position in the list.
    const int proposta =
        cr.isEmpty()
            ? int(A::StipulaUnicaSoluzione)
            : int(PropostaTipoAdempimento(ultimo, dati.value(QStringLiteral("NEXTSCADENZADESC")).toString()));
    if (!cr.isEmpty())
        cr.last();

    const QDate dalGiorno = dati.value(QStringLiteral("DALGIORNO")).toDate();
    const QDate alGiorno = dati.value(QStringLiteral("ALGIORNO")).toDate();
    int g = 1; // length of the last one-off period
    if (ultimo == A::StipulaUnicaSoluzione)
        g = anni(dalGiorno, alGiorno);
    else if (ultimo == A::ProrogaUnicaSoluzione && primaUltimo.tipo == A::StipulaUnicaSoluzione)
        g = anni(alGiorno, fineProrogaUltimo);
    else if (ultimo == A::ProrogaUnicaSoluzione && primaUltimo.tipo == A::ProrogaUnicaSoluzione)
        g = anni(primaUltimo.fineProroga, fineProrogaUltimo);
    g = qMax(1, g);

    const bool scelto =
        opzioni.selezionaTipo ? opzioni.selezionaTipo(p, proposta) : SelezionaTipoAdempimento(p, proposta);
    if (!scelto)
        return false;

    {
        RegoleSospese sospese(p);
        const Adempimento n = TipoAdempimentoCorrente(cr);
        const Value idN = cr.value(QStringLiteral("IDUNICO"));
        const bool proroga = n == A::ProrogaUnicaSoluzione || n == A::ProrogaPrimaAnnualita;
        QDate inizio, fine;
        const bool periodoNoto = PeriodoPrimaDi(p, idN, inizio, fine);
        const QString tipoContratto = dati.value(QStringLiteral("TIPOCONTRATTO")).toString();

        // A prorogation counted from a missing contract end would be plainly wrong: nothing
        // is computed and the user is told what to fill in.
        bool mancaFine = false;
        int y = 0;
        QDate fineProroga;
        if (proroga) {
            y = AnniRinnovo(ContrattoDi(tipoContratto));
            if (y == 0) {
                if (periodoNoto && inizio.isValid())
                    y = anni(inizio, fine);
                else
                    mancaFine = true;
            }
            if (!mancaFine) {
                if (y < 1)
                    fineProroga = QDate::currentDate();
                else if (periodoNoto)
                    fineProroga = fine.addYears(y); // 29 February becomes the 28th
                else
                    mancaFine = true;
            }
        }

        int m = 1; // length of the new period
        if (n == A::ProrogaUnicaSoluzione && !mancaFine &&
            dati.value(QStringLiteral("TIPOCANONE")).toString() !=
                QLatin1String("INTERA DURATA DEL CONTRATTO")) {
            if (ultimo != A::ProrogaUnicaSoluzione) {
                m = anni(fineProroga, fine);
            } else {
                auto c = cr.clone(true);
                Precedente r;
                if (c->locate(QStringLiteral("IDUNICO"), {idN}))
                    r = precedente(*c);
                if (r.tipo == A::ProrogaUnicaSoluzione)
                    m = anni(r.fineProroga, fineProroga);
                else if (r.tipo == A::StipulaUnicaSoluzione)
                    m = anni(alGiorno, fineProroga);
            }
        }
        m = qMax(1, m);

        if (inizio.isValid() && fine.isValid())
            g = fine > inizio ? anni(inizio, fine) : (proroga ? y : 1);
        g = qMax(1, g);

        cr.edit();
        if (mancaFine)
            MostraInformazione(
                MessaggioFinePeriodoMancante(QStringLiteral("la data di fine proroga e l'imponibile")));
        else if (proroga)
            cr.setValue(kFineProroga, fineProroga);
        const Fixed imponibile = cr.value(kImponibile).toFixed();
        const bool unica = FamigliaTipoAdempimento(ultimo) == FamigliaAdempimento::UnicaSoluzione;
        if (!mancaFine) {
            const bool annuo = FamigliaTipoAdempimento(ultimo) == FamigliaAdempimento::AnnualitaSuccessiva ||
                               ultimo == A::Rinegoziazione;
            if (annuo && n == A::ProrogaUnicaSoluzione)
                cr.setValue(kImponibile, MoltiplicaImporto(imponibile, m));
            else if (unica && n == A::ProrogaPrimaAnnualita)
                cr.setValue(kImponibile, DividiImporto(imponibile, g));
            else if (unica && n == A::ProrogaUnicaSoluzione)
                cr.setValue(kImponibile, MoltiplicaImporto(DividiImporto(imponibile, g), m));
        }
        cr.setValue(QStringLiteral("CALCTRIBSPEC"), true);
        cr.setValue(QStringLiteral("INTERMEDIARIONORICH"), true);
        cr.post();
        if (proroga) {
            cr.edit();
            cr.setValue(QStringLiteral("DALGIORNOPERIODOPREC"), inizio);
            cr.setValue(QStringLiteral("ALGIORNOPERIODOPREC"), fine);
            cr.post();
        }

        const QString testo = TestoAdempimentoCorrente(cr);
        if (IsStipula(testo) || IsProroga(testo)) {
            const QDate scadenza = dati.value(QStringLiteral("NEXTSCADENZADATE")).toDate();
            if (scadenza.isValid()) {
                cr.edit();
                cr.setValue(QStringLiteral("RAVVOPEDDISCA"), scadenza);
                cr.post();
            } else if (n != A::StipulaUnicaSoluzione && n != A::StipulaPrimaAnnualita) {
                // The dialog shows the chronology; the controls are off again after it, however it ends.
                cr.enableControls();
                const auto spegni = qScopeGuard([&cr] { cr.disableControls(); });
                if (opzioni.chiediScadenza)
                    opzioni.chiediScadenza(p);
                else
                    CalcolaRavvedimentoOperoso(p, true);
            }
        }
    }
    p.RicalcolaAdempimento();
    return true;
}

} // namespace qv
