#include "shell/appendiadempimento.h"

#include "platform/clientdataset.h"
#include "shell/adempimentocorrente.h"
#include "shell/selezioneadempimento.h"
#include "store/date.h"
#include "store/messaggi.h"
#include "store/pratica.h"
#include "store/routinedataset.h"
#include "store/tipiadempimento.h"
#include "taxes/ravvedimento.h"

#include <memory>

namespace qv
{

namespace
{
const QString kFineProroga = QStringLiteral("DATAFINEPROROGA");
const QString kImponibile = QStringLiteral("IMPONIBILE");

// Years between two dates; 0 when either is missing (never counted from no date).
int anni(const QDate &a, const QDate &b)
{
    return a.isValid() && b.isValid() ? AnniTraDate(a, b) : 0;
}

// Default prorogation length of a contract type; 0 for the types that take the length of the
// contract period.
int anniProroga(const QString &tipoContratto)
{
    if (tipoContratto == QLatin1String("LOCAZIONE AD USO ABITATIVO"))
        return 4;
    if (tipoContratto == QLatin1String("LOCAZIONE AD USO ABITATIVO AGEVOLATA"))
        return 2;
    if (tipoContratto == QLatin1String("LOCAZIONE DI IMMOBILE STRUMENTALE") ||
        tipoContratto == QLatin1String("LOCAZIONE AD USO DIVERSO DALL'ABITATIVO"))
        return 6;
    return 0;
}

struct Precedente {
    int tipo = -1;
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

int PropostaTipoAdempimento(int ultimo, const QString &descrizioneScadenza)
{
    const bool versamento = descrizioneScadenza.contains(QLatin1String("VERSAMENTO"));
    switch (ultimo) {
    case 0:
        return 3;
    case 1:
        return 2;
    case 2:
        return versamento ? 2 : 4;
    case 3:
        return 3;
    case 4:
        return 5;
    case 5:
        return versamento ? 5 : 4;
    default:
        return 0;
    }
}

int PropostaTipoAdempimento(Pratica &p)
{
    auto c = p.ClientDataSetCRONOLOGIA.clone(true);
    if (c->isEmpty())
        return 0;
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
    int ultimo = -1;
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
    const int proposta =
        cr.isEmpty()
            ? 0
            : PropostaTipoAdempimento(ultimo, dati.value(QStringLiteral("NEXTSCADENZADESC")).toString());
    if (!cr.isEmpty())
        cr.last();

    const QDate dalGiorno = dati.value(QStringLiteral("DALGIORNO")).toDate();
    const QDate alGiorno = dati.value(QStringLiteral("ALGIORNO")).toDate();
    int g = 1; // length of the last one-off period
    if (ultimo == 0)
        g = anni(dalGiorno, alGiorno);
    else if (ultimo == 3 && primaUltimo.tipo == 0)
        g = anni(alGiorno, fineProrogaUltimo);
    else if (ultimo == 3 && primaUltimo.tipo == 3)
        g = anni(primaUltimo.fineProroga, fineProrogaUltimo);
    g = qMax(1, g);

    const bool scelto =
        opzioni.selezionaTipo ? opzioni.selezionaTipo(p, proposta) : SelezionaTipoAdempimento(p, proposta);
    if (!scelto)
        return false;

    {
        RegoleSospese sospese(p);
        const int n = TipoAdempimentoCorrente(cr);
        const Value idN = cr.value(QStringLiteral("IDUNICO"));
        const bool proroga = n == 3 || n == 4;
        QDate inizio, fine;
        const bool periodoNoto = PeriodoPrimaDi(p, idN, inizio, fine);
        const QString tipoContratto = dati.value(QStringLiteral("TIPOCONTRATTO")).toString();

        // A prorogation counted from a missing contract end would be plainly wrong: nothing
        // is computed and the user is told what to fill in.
        bool mancaFine = false;
        int y = 0;
        QDate fineProroga;
        if (proroga) {
            y = anniProroga(tipoContratto);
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
        if (n == 3 && !mancaFine &&
            dati.value(QStringLiteral("TIPOCANONE")).toString() !=
                QLatin1String("INTERA DURATA DEL CONTRATTO")) {
            if (ultimo != 3) {
                m = anni(fineProroga, fine);
            } else {
                auto c = cr.clone(true);
                Precedente r;
                if (c->locate(QStringLiteral("IDUNICO"), {idN}))
                    r = precedente(*c);
                if (r.tipo == 3)
                    m = anni(r.fineProroga, fineProroga);
                else if (r.tipo == 0)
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
        const bool unica = ultimo == 0 || ultimo == 3;
        if (!mancaFine) {
            if ((ultimo == 2 || ultimo == 5 || ultimo == 12) && n == 3)
                cr.setValue(kImponibile, MoltiplicaImporto(imponibile, m));
            else if (unica && n == 4)
                cr.setValue(kImponibile, DividiImporto(imponibile, g));
            else if (unica && n == 3)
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
            } else if (n != 0 && n != 1) {
                cr.enableControls();
                try {
                    if (opzioni.chiediScadenza)
                        opzioni.chiediScadenza(p);
                    else
                        CalcolaRavvedimentoOperoso(p, true);
                } catch (...) {
                    cr.disableControls();
                    throw;
                }
                cr.disableControls();
            }
        }
    }
    p.RicalcolaAdempimento();
    return true;
}

} // namespace qv
