/*
 * Checks the yearly rents of a lease against its duration and turns them into the rent and the
 * taxable amount. InserisciCanoniVariabili runs the installed dialog, whose "OK" goes through
 * ConfermaCanoniVariabili. The rents themselves travel in the dataset that DatiCanoniVariabili
 * picks, while the two results pass through EsitoCanoniVariabili. The dialog has to be installed
 * before the first call, or the user just gets a notice.
 */
#include "shell/canonivariabili.h"

#include "platform/clientdataset.h"
#include "shell/comandipratica.h"
#include "platform/date.h"
#include "store/interrogazionipratica.h"
#include "platform/messaggi.h"
#include "store/numeri.h"
#include "store/pratica.h"

namespace qv
{

namespace
{

FinestraCanoniVariabili &finestraInstallata()
{
    // Created on first use and empty until a dialog is installed, which InserisciCanoniVariabili
    // tests for.
    static FinestraCanoniVariabili f;
    return f;
}

Fixed canone(const ClientDataSet &ds, int n)
{
    return ds.value(QStringLiteral("CANONEANNUALITA%1").arg(n)).toFixed(2);
}

} // namespace

ClientDataSet &DatiCanoniVariabili(Pratica &p, bool registrazione)
{
    return registrazione ? p.ClientDataSetDATI : p.ClientDataSetCRONOLOGIA;
}

// messaggio must point to a string; esito is written only on success.
bool ConfermaCanoniVariabili(Pratica &p, const QString &codice, bool registrazione,
                             EsitoCanoniVariabili &esito, QString *messaggio)
{
    const ClientDataSet &ds = DatiCanoniVariabili(p, registrazione);
    const QString calcolo = QStringLiteral("verificare i canoni variabili");
    QDate inizio, fine;
    if (registrazione) {
        inizio = p.ClientDataSetDATI.value(QStringLiteral("DALGIORNO")).toDate();
        fine = p.ClientDataSetDATI.value(QStringLiteral("ALGIORNO")).toDate();
        if (!DataPresente(inizio)) {
            *messaggio = MessaggioDataMancante(calcolo, TestoDataInizioContratto());
            return false;
        }
        if (!DataPresente(fine)) {
            *messaggio = MessaggioDataMancante(calcolo, TestoDataFineContratto());
            return false;
        }
    } else {
        if (ds.isEmpty()) {
            *messaggio = QStringLiteral("Nessun adempimento di proroga a cui riferire i canoni variabili.");
            return false;
        }
        PeriodoProroga(inizio, fine, p, ds.value(QStringLiteral("IDUNICO")).toInt());
        if (!DataPresente(fine)) {
            *messaggio = MessaggioDataMancante(calcolo, QStringLiteral("la data di fine della proroga "
                                                                       "(\"Data fine proroga\")"));
            return false;
        }
        if (!DataPresente(inizio)) {
            *messaggio =
                MessaggioDataMancante(calcolo, QStringLiteral("la data di inizio della proroga: la fine "
                                                              "del contratto (\"Al giorno\") o della "
                                                              "proroga precedente"));
            return false;
        }
    }
    int annualita = 0;
    Fixed somma;
    // Reading at two decimals makes the units hundredths, so they can be added directly. Years at
    // zero are not counted: a contract of four years needs four rents above 0.
    for (int n = 1; n <= 9; ++n) {
        const Fixed c = canone(ds, n);
        if (c.units < 0) {
            *messaggio = QStringLiteral("Il canone della %1° annualità non può essere negativo.").arg(n);
            return false;
        }
        if (c.units > 0)
            ++annualita;
        somma.units += c.units;
    }
    const int anni = AnniTraDate(inizio, fine);
    if (annualita != anni) {
        *messaggio =
            QStringLiteral("Attenzione! Il numero di annualità è diverso rispetto al periodo di durata %1 "
                           "(%2 anni)")
                .arg(registrazione ? QStringLiteral("del contratto") : QStringLiteral("della proroga"))
                .arg(anni);
        return false;
    }
    if (codice == QLatin1String("1")) {
        const Fixed prima = canone(ds, 1);
        // TIPOCANONE is taken from DATI for a prorogation too. With a monthly rent, a first
        // annuity of 12,000.00 gives a rent of 1,000.00 and a taxable amount of 12,000.00.
        const bool mensile =
            p.ClientDataSetDATI.value(QStringLiteral("TIPOCANONE")).toString() == QLatin1String("MENSILE");
        esito.canone = mensile ? DividiImporto(prima, 12) : prima;
        esito.imponibile = prima;
    } else {
        // Three rents of 5,000.00 make both amounts 15,000.00, whatever TIPOCANONE says.
        esito.canone = esito.imponibile = somma;
    }
    return true;
}

void InstallaFinestraCanoniVariabili(FinestraCanoniVariabili finestra)
{
    finestraInstallata() = std::move(finestra);
}

Fixed InserisciCanoniVariabili(Pratica &p, const QString &codice, bool registrazione, Fixed &imponibile)
{
    if (!finestraInstallata()) {
        MostraInformazione(MessaggioNonDisponibile());
        return {};
    }
    EsitoCanoniVariabili esito;
    const bool ok = finestraInstallata()(p, codice, registrazione, esito);
    // The rents typed stay in the record whichever way the dialog closed.
    ClientDataSet &ds = DatiCanoniVariabili(p, registrazione);
    // Done before the outcome is looked at: returning first on a cancelled dialog would leave the
    // record in its edit state.
    if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert)
        ds.post();
    // imponibile stays as the caller passed it, and the default value returned is the rent of 0.
    if (!ok)
        return {};
    imponibile = esito.imponibile;
    return esito.canone;
}

} // namespace qv
