#include "shell/selezioneadempimento.h"

#include "platform/clientdataset.h"
#include "platform/messaggi.h"
#include "platform/userinteraction.h"
#include "shell/adempimentocorrente.h"
#include "shell/regoleeditor.h"
#include "store/pratica.h"
#include "store/routinedataset.h"
#include "store/tipiadempimento.h"

#include <array>
#include <utility>

namespace qv
{

namespace
{
bool contrattoRustico(const QString &tipoContratto)
{
    return tipoContratto == QLatin1String("AFFITTO DI FONDO RUSTICO") ||
           tipoContratto.contains(QLatin1String("AFFITTO DI TERRENI"));
}

QString messaggioRustico(const QString &tipoContratto)
{
    return QStringLiteral("Attenzione! In caso di tipologia di contratto ") + tipoContratto +
           QStringLiteral(" è obbligatorio il pagamento in UNICA SOLUZIONE");
}

const QString kMessaggioInteraDurata =
    QStringLiteral("Attenzione! In caso di \"Canone diverso per una o più annualità (intera durata)\" è "
                   "obbligatorio il pagamento in UNICA SOLUZIONE");

QString canoneAnnualita(int n)
{
    return QStringLiteral("CANONEANNUALITA%1").arg(n);
}

FinestraTipoAdempimento &finestraInstallata()
{
    static FinestraTipoAdempimento finestra;
    return finestra;
}
} // namespace

QStringList DidascalieTipiAdempimento()
{
    QStringList out;
    for (const TipoAdempimento &t : TipiAdempimento())
        out << QString::fromUtf16(t.didascalia);
    return out;
}

QString TitoloSelezioneAdempimento(int indicePredefinito)
{
    return indicePredefinito < 0 ? QStringLiteral("Modifica tipologia di adempimento")
                                 : QStringLiteral("Selezione tipologia di adempimento");
}

int RigaPreselezionata(int indicePredefinito)
{
    return indicePredefinito >= 0 && indicePredefinito < 13 ? indicePredefinito : -1;
}

bool ConfermaTipoAdempimento(Pratica &p, int indicePredefinito, int riga)
{
    if (riga < 0 || riga >= 13)
        return false; // no row selected: the dialog stays open
    auto &cronologia = p.ClientDataSetCRONOLOGIA;
    auto &dati = p.ClientDataSetDATI;
    const Adempimento scelto = Adempimento(riga); // the rows are the kinds in their order
    const QString testo = TestoTipoAdempimento(scelto);
    const QString tipoContratto = dati.value(QStringLiteral("TIPOCONTRATTO")).toString();
    const bool interaDurata =
        dati.value(QStringLiteral("RLICASIPARTICOLARI")).toString() == QLatin1String("3");

    bool cambiato = false;
    {
        // Filling the record fires no rule; the date rule runs once, directly, below.
        RegoleSospese sospese(p);
        if (indicePredefinito >= 0) {
            std::array<Fixed, 10> canoni{}; // carried-over rents of annuities 2..9
            Fixed imponibile = Fixed::fromUnits(0, 2);
            cronologia.checkBrowseMode();
            auto cursore = cronologia.clone(true);
            for (cursore->last(); !cursore->isEmpty(); cursore->prior()) {
                const Fixed valore = cursore->value(QStringLiteral("IMPONIBILE")).toFixed();
                const QString tipo = cursore->value(QStringLiteral("TIPOADEMPIMENTO")).toString();
                if (valore.units > 0 && tipo != TestoTipoAdempimento(Adempimento::CessioneConCorrispettivo)) {
                    imponibile = valore.rescaled(2);
                    if (scelto == Adempimento::Rinegoziazione && interaDurata) {
                        ClientDataSet &fonte = IsStipula(tipo) ? dati : *cursore;
                        for (int n = 2; n <= 9; ++n)
                            canoni[n] = fonte.value(canoneAnnualita(n)).toFixed();
                    }
                    break;
                }
                if (cursore->recNo() <= 1)
                    break;
            }
            if (IsAnnuale(testo) && contrattoRustico(tipoContratto)) {
                MostraInformazione(messaggioRustico(tipoContratto));
                return false;
            }
            if (IsAnnuale(testo) && interaDurata) {
                MostraInformazione(kMessaggioInteraDurata);
                return false;
            }
            cronologia.append();
            cronologia.setValue(QStringLiteral("TIPOADEMPIMENTO"), testo);
            const QDate stipula = dati.value(QStringLiteral("DATASTIPULA")).toDate();
            if (scelto == Adempimento::StipulaUnicaSoluzione ||
                scelto == Adempimento::StipulaPrimaAnnualita) {
                if (stipula.isValid())
                    cronologia.setValue(QStringLiteral("DATAADEMPIMENTO"), stipula);
            } else {
                cronologia.setValue(QStringLiteral("DATAADEMPIMENTO"), QDate::currentDate());
            }
            cronologia.setValue(QStringLiteral("IMPONIBILE"), imponibile);
            if (scelto == Adempimento::Rinegoziazione && interaDurata)
                for (int n = 2; n <= 9; ++n)
                    cronologia.setValue(canoneAnnualita(n), canoni[n]);
            PostSeInModifica(cronologia);
            cambiato = true;
        } else {
            if (IsAnnuale(testo) && contrattoRustico(tipoContratto)) {
                MostraInformazione(messaggioRustico(tipoContratto));
                return false;
            }
            if (cronologia.isEmpty())
                return false; // nothing to retype
            cronologia.edit();
            cronologia.setValue(QStringLiteral("TIPOADEMPIMENTO"), testo);
            cronologia.post();
            cambiato = true;
        }
    }
    // Only after a change: on a refused choice the current fulfilment keeps its amounts.
    if (cambiato)
        FieldChangeDATAADEMPIMENTO(p);
    return true;
}

bool SelezionaTipoAdempimento(Pratica &p, int indicePredefinito)
{
    if (const FinestraTipoAdempimento &finestra = finestraInstallata())
        return finestra(p, indicePredefinito);
    const QStringList didascalie = DidascalieTipiAdempimento();
    int corrente = RigaPreselezionata(indicePredefinito);
    for (;;) {
        const int riga =
            ui().chooseItem(TitoloSelezioneAdempimento(indicePredefinito), QString(), didascalie, corrente);
        if (riga < 0)
            return false;
        if (ConfermaTipoAdempimento(p, indicePredefinito, riga))
            return true;
        corrente = -1; // a refused choice clears the selection
    }
}

void InstallaFinestraTipoAdempimento(FinestraTipoAdempimento finestra)
{
    finestraInstallata() = std::move(finestra);
}

} // namespace qv
