/*
 * Loads the banks table from the program-data folder into a dataset held by a TabellaBanche, lets
 * a window change it and writes it back on closing. SelezionaBanca drives that path: it builds the
 * object locally, calls Apri and passes the object by reference to the installed window function,
 * so nothing may keep that reference once the function returns. A non-null pratica turns on picker
 * mode, in which Conferma copies data of the current bank into the current record of
 * ClientDataSetCRONOLOGIA. Changes to banks stay in memory until Chiudi.
 */
#include "shell/tabellabanche.h"

#include "platform/packetfile.h"
#include "shell/servizi.h"
#include "shell/tabellariferimento.h"
#include "store/aggiornamentotabelle.h"
#include "store/cartellalavoro.h"
#include "platform/messaggi.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"

#include <QFileInfo>

namespace qv
{

namespace
{

// The single slot for the window function, created at the first call so that it can be filled at
// any moment of the start-up. Until then it holds an empty function, which SelezionaBanca tests
// for; a second installation replaces the first.
FinestraTabellaBanche &finestraInstallata()
{
    static FinestraTabellaBanche f;
    return f;
}

} // namespace

// Parsed once, then returned by copy. Apri uses it both to create a missing table and to check a
// loaded one, so a field added here becomes required of existing files too: one that still lacks
// it after the update calls is refused.
FieldDefs CampiBanche()
{
    static const FieldDefs defs = CampiDaTracciato(
        "IDUNICO:A PADRE:I ICONA:I DESCRIZIONE:W100 CONCESSIONARIOF23:W60 DELEGAF23:W60 AGENZIAF23:W50"
        " PROVINCIAF23:W2 CCBANCARIOF23:W20 ABIF23:W6 CABF23:W6 IBAN:W27 AZIENDA:W6 AZIENDACAB:W6 CIN:W1");
    return defs;
}

// Conferma uses each name to read the bank and to write the fulfilment, so a name must be spelled
// alike in both tables.
const QStringList &CampiPagamentoBanca()
{
    static const QStringList campi = {QStringLiteral("CONCESSIONARIOF23"),
                                      QStringLiteral("DELEGAF23"),
                                      QStringLiteral("AGENZIAF23"),
                                      QStringLiteral("PROVINCIAF23"),
                                      QStringLiteral("CCBANCARIOF23"),
                                      QStringLiteral("ABIF23"),
                                      QStringLiteral("CABF23"),
                                      QStringLiteral("IBAN"),
                                      QStringLiteral("AZIENDA"),
                                      QStringLiteral("AZIENDACAB"),
                                      QStringLiteral("CIN")};
    return campi;
}

TabellaBanche::TabellaBanche(Pratica *pratica, bool lOnlyIBAN) : pratica_(pratica), lOnlyIBAN_(lOnlyIBAN) {}

bool TabellaBanche::Apri(QString *errore)
{
    ClientDataSet &ds = ClientDataSetBANCHE;
    file_ = PercorsoInCartella(cSystemPath, kTabellaBanche);
    try {
        if (!QFileInfo::exists(file_)) {
            // The installation ships it empty; a lost one is made again rather than failing.
            ClientDataSet vuota;
            vuota.setFieldDefs(CampiBanche());
            vuota.createDataSet();
            // Written to disk and then read back below, so that a new table goes through the same
            // steps as an existing one.
            saveToFile(vuota, file_, PacketFormat::Binary);
        }
        // An old table gets the fields it lacks, as at start-up.
        AggiornaTabellaBancheAzienda(cSystemPath);
        // Both updates precede the load because neither is given ds: what they add can reach it
        // only through the file.
        AggiornaBancheCin();
        ds.close();
        loadFromFile(ds, file_);
        ds.setName(kTabellaBanche);
        ds.setReadOnly(false);
        ds.setLogChanges(false);
        for (const FieldDef &f : CampiBanche())
            if (!ds.hasField(f.name)) {
                if (errore)
                    *errore = QStringLiteral("Nella tabella %1 manca il campo %2").arg(file_, f.name);
                // Closed again so that active() is false and Chiudi leaves the refused file alone.
                ds.close();
                return false;
            }
        // Banks that share PADRE and DESCRIZIONE, such as two just added as "Nuova banca", are
        // still told apart by IDUNICO.
        ds.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("PADRE;DESCRIZIONE;IDUNICO"), true);
        ds.setIndexName(QStringLiteral("PrimaryIndex"));
        ds.first();
    } catch (const DataSetError &e) {
        if (errore)
            *errore = e.message();
        ds.close();
        return false;
    }
    return true;
}

QString TabellaBanche::Titolo() const
{
    return modoSelezione() ? QStringLiteral("Selezione della banca utilizzata per il versamento")
                           : QStringLiteral("Tabella delle banche");
}

QString TabellaBanche::TestoChiusura() const
{
    return modoSelezione() ? QStringLiteral("Annulla") : QStringLiteral("Chiudi");
}

// Also the guard of EliminaBanca. active() comes first because the dataset is closed before Apri
// and after a failed one.
bool TabellaBanche::DettaglioAbilitato() const
{
    return ClientDataSetBANCHE.active() && !ClientDataSetBANCHE.isEmpty();
}

QString TabellaBanche::TitoloDettaglio() const
{
    return DettaglioAbilitato()
               ? QStringLiteral("Dati della banca selezionata")
               : QStringLiteral("Nessuna banca inserita. Utilizzare il tasto destro del mouse "
                                "per aggiungere una nuova banca");
}

bool TabellaBanche::AppendiBanca()
{
    if (!ConfermaOkAnnulla(QStringLiteral("Inserire una nuova banca?"), MessageButton::Cancel))
        return false;
    ClientDataSet &ds = ClientDataSetBANCHE;
    ds.checkBrowseMode();
    // Posted at once under a placeholder name, so the user then edits a bank that already exists.
    // PADRE is left without a value.
    ds.append();
    ds.setValue(QStringLiteral("ICONA"), 0);
    ds.setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Nuova banca"));
    ds.post();
    return true;
}

bool TabellaBanche::EliminaBanca()
{
    ClientDataSet &ds = ClientDataSetBANCHE;
    if (!DettaglioAbilitato())
        return false;
    // Posts a name still being typed, so that the question shows the one the table holds.
    ds.checkBrowseMode();
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare dalla tabella la banca\r\n") +
                               ds.value(QStringLiteral("DESCRIZIONE")).toString() + QLatin1Char('?'),
                           MessageButton::Cancel))
        return false;
    ds.deleteRecord();
    return true;
}

bool TabellaBanche::Conferma()
{
    ClientDataSet &ds = ClientDataSetBANCHE;
    if (!modoSelezione())
        return false;
    // The values copied below must include what was just typed in the bank's fields.
    ds.checkBrowseMode();
    // Without a bank the fulfilment's payment data would be emptied.
    if (ds.isEmpty()) {
        MostraInformazione(QStringLiteral("Nessuna banca selezionata"));
        return false;
    }
    ClientDataSet &c = pratica_->ClientDataSetCRONOLOGIA;
    // An edit on an empty dataset would append a fulfilment of nothing.
    if (!c.active() || c.isEmpty()) {
        MostraInformazione(
            QStringLiteral("La pratica non ha alcun adempimento in cui riportare i dati della banca scelta"));
        return false;
    }
    c.edit();
    if (lOnlyIBAN_) {
        c.setValue(QStringLiteral("IBAN"), ds.value(QStringLiteral("IBAN")));
        return true;
    }
    // A value the bank lacks also replaces the fulfilment's, so data of two banks are not mixed: a
    // bank without CIN clears the CIN left by an earlier choice. Fields the fulfilment's table
    // does not have are skipped.
    for (const QString &campo : CampiPagamentoBanca())
        if (c.hasField(campo))
            c.setValue(campo, ds.value(campo));
    return true;
}

bool TabellaBanche::Chiudi()
{
    // A table that was never read is never written over.
    if (!ClientDataSetBANCHE.active())
        return true;
    return SalvaTabellaAllaChiusura(ClientDataSetBANCHE, file_);
}

void InstallaFinestraTabellaBanche(FinestraTabellaBanche finestra)
{
    finestraInstallata() = std::move(finestra);
}

void SelezionaBanca(Pratica *pratica, bool lOnlyIBAN)
{
    const FinestraTabellaBanche &finestra = finestraInstallata();
    // Tested before Apri, which may create or update the file: without a window the disk is not
    // touched.
    if (!finestra) {
        MostraInformazione(kFunzioneNonDisponibile);
        return;
    }
    TabellaBanche tabella(pratica, lOnlyIBAN);
    QString errore;
    if (!tabella.Apri(&errore)) {
        MostraErrore(errore);
        return;
    }
    // Nothing after this call saves the table; the window has to call Chiudi before it returns.
    finestra(tabella);
}

} // namespace qv
