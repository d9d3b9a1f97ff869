/*
 * Builds the packets a new pratica starts with. Each creator makes an in-memory dataset from a
 * field layout of pacchettipratica, fills it where the packet needs a first record, and saves it
 * as XML under a fixed name in the given folder; the contract is instead copied from a model file.
 * The numeric code runs through everything: tipoDi turns it into the contract type, and it also
 * picks the DATI defaults and the list of variables. CreaNuovaPratica calls the creators one after
 * another, leaving out the RICEVUTE packet, and cSystemPath is where the models and the variables
 * archive are looked up.
 */
#include "store/nuovapratica.h"

#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "store/cartellalavoro.h"
#include "store/pacchettipratica.h"
#include "store/settaggi.h"
#include "store/tipicontratto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace qv
{

namespace
{

// Turns the null result of the lookup into an exception, so callers can use the reference without
// a test. Several functions call it just for this check and drop the result.
const TipoContratto &tipoDi(int codice)
{
    const TipoContratto *t = TipoCodiceNuovaPratica(codice);
    if (!t)
        throw std::invalid_argument("codice di nuova pratica sconosciuto: " + std::to_string(codice));
    return *t;
}

// Writes an empty packet with these fields.
void scriviPacchettoVuoto(const FieldDefs &defs, const QString &path)
{
    // No record is appended, so the saved packet carries the field layout and zero rows.
    ClientDataSet ds;
    ds.setFieldDefs(defs);
    ds.createDataSet();
    saveToFile(ds, path, PacketFormat::Xml);
}

QString inCartella(const QString &folder, const char *name)
{
    return folder + QLatin1Char('/') + QLatin1String(name);
}

// nome is the key that the lists in variabiliDelCodice refer to. The other two become DESCRIZIONE
// and TESTO of the row; the VARIABILI layout declares NOME as W30 and DESCRIZIONE as W80, so new
// entries should stay within those widths. The char16_t literals keep accents and the euro sign
// independent of the execution character set.
struct VariabileSistema {
    const char16_t *nome;
    const char16_t *descrizione;
    const char16_t *testo;
};

// The order here has no effect on the rows, which follow variabiliDelCodice. A name listed there
// but absent here produces no row and no error, so a new variable has to be added in both places
// with the same spelling.
const VariabileSistema kVariabili[] = {
    {u"IMMOBILE-COMPOSIZIONE", u"Composizione dell'immobile",
     u"(es. composto da cucina, soggiorno, due camere e bagno, eventuale descrizione dell'arredamento)"},
    {u"GIORNO-PAGAMENTO", u"Giorno del mese in cui deve essere versato il canone", u""},
    {u"METODO-PAGAMENTO", u"Metodo di pagamento del canone", u"(es. bonifico bancario)"},
    {u"DOCUMENTAZIONE", u"Documentazione consegnata",
     u"(es. attestato di prestazione energetica, tabelle millesimali ecc.)"},
    {u"LOCATORI-ASSISTENZA", u"Assistenza parte locatrice", u"(es. Associazione Piccoli Proprietari Case)"},
    {u"CONDUTTORI-ASSISTENZA", u"Assistenza parte conduttrice", u"(es. Sindacato Unitario Inquilini)"},
    {u"ACCORDO-DATI", u"Dati accordo locale", u"(es. presso il Comune di    in data   )"},
    {u"ESIGENZA-LOCATORE", u"Esigenza della parte locatrice che giustifica la transitorietà", u""},
    {u"ESIGENZA-CONDUTTORE", u"Esigenza della parte conduttrice che giustifica la transitorietà", u""},
    {u"DURATA-MASSIMA", u"Durata massima del contratto", u"(es. dodici mesi)"},
    {u"CORSO-STUDI", u"Corso di studi universitario", u"(es. ingegneria)"},
    {u"SEDE-UNIVERSITA", u"Sede facoltà universitaria", u"(es. Pisa)"},
    {u"SPESE-FORFETTARIE", u"Importo spese forfettarie mensili", u"€"},
    {u"NUMERO-MENSILITA-DEPOSITO", u"Numero di mensilità deposito cauzionale", u"(es. due mensilità)"},
    {u"ALTRE-FORME-GARANZIA", u"Eventuali altre forme di garanzia", u"(es. fideiussione bancaria)"},
    {u"QUOTA-ONERI-ACCESSORI", u"Quota versata dalla parte conduttrice per eventuali oneri accessori",
     u"(es. euro duecento)"},
    {u"CONVIVENTI", u"Elenco dei conviventi della parte conduttrice", u"(es. il figlio Mario Rossi)"},
    {u"DESCRIZIONE-STATO-UNITA", u"Descrizione dello stato dell'unità ai fini art. 1590 C.C.",
     u"(es. condizione dei pavimenti)"},
    {u"MESI-RECESSO", u"Numero mesi di preavviso", u"(es. due mesi)"},
    {u"ALLEGATI-ESIGENZA", u"Documentazione allegata (contratti transitori di durata maggiore di 30 giorni)",
     u"(es. contratto di lavoro)"},
    {u"MODALITA-SUBENTRO", u"Modalità di subentro concordate tra le parti",
     u"(indicare le modalità di subentro)"},
    {u"IMMOBILE-USO", u"Destinazione d'uso dell'immobile:", u"(es. commerciale, artigianale, ufficio)"},
    {u"COLTIVAZIONE", u"Tipologia di coltivazione:", u""},
    {u"VALORE-BENE-COMODATO", u"Valore di stima del bene comodato:", u""},
};

// The rows a code gets, in the order they are appended.
QStringList variabiliDelCodice(int codice)
{
    // True when the code is not in the list. The general rows are thus given by exclusion, and a
    // newly added code gets all four unless it is named here. Code 10, for instance, passes only
    // the first test and ends up with IMMOBILE-COMPOSIZIONE plus its own VALORE-BENE-COMODATO.
    auto tranne = [codice](std::initializer_list<int> codici) {
        return std::find(codici.begin(), codici.end(), codice) == codici.end();
    };
    QStringList nomi;
    if (tranne({9, 14, 15}))
        nomi << QStringLiteral("IMMOBILE-COMPOSIZIONE");
    if (tranne({9, 10, 14, 15}))
        nomi << QStringLiteral("GIORNO-PAGAMENTO");
    if (tranne({10}))
        nomi << QStringLiteral("METODO-PAGAMENTO");
    if (tranne({6, 9, 10, 14, 15}))
        nomi << QStringLiteral("DOCUMENTAZIONE");
    // The rows proper to single codes follow the general ones.
    static const struct {
        int codice;
        // Names parted by exactly one blank, since the split below keeps empty parts. Where a list
        // runs over several literals, the blank must stand at the end of one or at the start of
        // the next, or two names would fuse into one that matches nothing.
        const char *nomi;
    } blocchi[] = {
        {2, "LOCATORI-ASSISTENZA CONDUTTORI-ASSISTENZA ACCORDO-DATI NUMERO-MENSILITA-DEPOSITO "
            "ALTRE-FORME-GARANZIA"
            " QUOTA-ONERI-ACCESSORI CONVIVENTI DESCRIZIONE-STATO-UNITA"},
        {3, "ESIGENZA-LOCATORE ESIGENZA-CONDUTTORE NUMERO-MENSILITA-DEPOSITO ALTRE-FORME-GARANZIA"
            " QUOTA-ONERI-ACCESSORI CONVIVENTI DESCRIZIONE-STATO-UNITA MESI-RECESSO ALLEGATI-ESIGENZA"},
        {4,
         "DURATA-MASSIMA CORSO-STUDI SEDE-UNIVERSITA ACCORDO-DATI SPESE-FORFETTARIE NUMERO-MENSILITA-DEPOSITO"
         " ALTRE-FORME-GARANZIA QUOTA-ONERI-ACCESSORI DESCRIZIONE-STATO-UNITA MODALITA-SUBENTRO"},
        {6, "SPESE-FORFETTARIE"},
        {7, "IMMOBILE-USO"},
        {8, "IMMOBILE-USO"},
        {9, "COLTIVAZIONE"},
        {10, "VALORE-BENE-COMODATO"},
    };
    // A code without an entry, such as 14, adds nothing here and keeps just the general rows: for
    // 14 that is METODO-PAGAMENTO alone.
    for (const auto &b : blocchi)
        if (b.codice == codice)
            nomi << QString::fromLatin1(b.nomi).split(QLatin1Char(' '));
    return nomi;
}

} // namespace

// Only sets fields: the caller must have put the dataset in append or edit state and must post
// afterwards. An unknown code throws at the first line, before any field is changed.
void ImpostaDefaultDati(ClientDataSet &dati, int codice)
{
    const QString tipo = QString::fromUtf16(tipoDi(codice).tipo);
    const bool comodato = codice == 10;
    dati.setValue(QStringLiteral("TIPOCONTRATTO"), tipo);
    if (codice == 2 || codice == 4)
        dati.setValue(QStringLiteral("COMUNETENSIONE"), true);
    if (codice == 9) {
        dati.setValue(QStringLiteral("TIPOCANONE"), QStringLiteral("INTERA DURATA DEL CONTRATTO"));
        dati.setValue(QStringLiteral("ESENTEBOLLO"), true);
    }
    if (comodato)
        dati.setValue(QStringLiteral("TIPOCANONE"), QStringLiteral("INTERA DURATA DEL CONTRATTO"));
    if (codice == 15)
        dati.setValue(QStringLiteral("SOGGETTOIVA"), true);
    dati.setValue(QStringLiteral("NUMEROCOPIECONTRATTO"), 2);
    dati.setValue(QStringLiteral("NUMEROCOPIERILASCIATE"), 1);
    // Code 9 gives 7201, code 10 gives 8001 and the others up to 10 give 7202. Above 10 the field
    // is not set at all, so the record keeps it as append left it.
    if (codice <= 10)
        dati.setValue(QStringLiteral("CODICENEGOZIO"), codice == 9 ? QStringLiteral("7201")
                                                       : comodato  ? QStringLiteral("8001")
                                                                   : QStringLiteral("7202"));
    dati.setValue(QStringLiteral("NEXTSCADENZACALC"), !comodato);
}

void CreaFileDati(const QString &folder, int codice)
{
    // Rejects an unknown code before the dataset is built.
    tipoDi(codice);
    ClientDataSet ds;
    ds.setFieldDefs(CampiDati());
    ds.createDataSet();
    // DATI is a one-record packet: the record is opened here, filled by ImpostaDefaultDati and
    // must be posted before the save to be part of the file.
    ds.append();
    ImpostaDefaultDati(ds, codice);
    ds.post();
    saveToFile(ds, inCartella(folder, "DATI.XML"), PacketFormat::Xml);
}

void CreaFileImmobili(const QString &folder)
{
    scriviPacchettoVuoto(CampiImmobili(), inCartella(folder, "IMMOBILI.XML"));
}

void CreaFileSoggetti(ClientDataSet *ds, const QString &folder)
{
    FieldDefs defs;
    DefinisciCampiSoggetti(defs);
    if (ds) {
        // The buffer may still be open with older rows, so it is closed before it gets its fields
        // anew. In this branch folder is not used and no file is written.
        ds->close();
        ds->setFieldDefs(defs);
        ds->createDataSet();
        return;
    }
    scriviPacchettoVuoto(defs, inCartella(folder, "SOGGETTI.XML"));
}

void CreaFileCronologia(const QString &folder)
{
    scriviPacchettoVuoto(CampiCronologia(), inCartella(folder, "CRONOLOGIA.XML"));
}

bool CreaFileContratto(const QString &folder, int codice)
{
    const QString model = PercorsoInCartella(cSystemPath + QStringLiteral("/CONTRATTI"),
                                             QString::fromUtf16(tipoDi(codice).modello));
    const QString target = inCartella(folder, "CONTRATTO.XML");
    // The model is tested before the target, so false means "no model" whether or not the folder
    // already has a contract. True covers both a fresh copy and a contract that was already there.
    if (!QFileInfo(model).isFile())
        return false;
    if (QFileInfo::exists(target))
        return true;
    // QFile::copy refuses to overwrite and returns false if the target exists. That case has
    // already returned above, so a failure here is a real copy error and is raised instead of
    // being reported as a missing model.
    if (!QFile::copy(model, target))
        throw PacketError(QStringLiteral("Impossibile copiare il modello di contratto %1 nella pratica")
                              .arg(QDir::toNativeSeparators(model)));
    return true;
}

void CreaFileContrattoVuoto(const QString &folder, int codice)
{
    ClientDataSet ds;
    ds.setFieldDefs(
        CampiDaTracciato("IDUNICO:A PADRE:I ORDINE:I TIPONODO:I DESCRIZIONE:W255 TESTO:M DASTAMPARE:I"));
    ds.createDataSet();
    // The title node every contract tree has; the editor appends articles under it (PADRE 1).
    ds.append();
    // PADRE 0 puts the node at the root. IDUNICO is not set because it is an auto-increment field,
    // and its number is what the articles' PADRE refers to.
    ds.setValue(QStringLiteral("PADRE"), 0);
    ds.setValue(QStringLiteral("ORDINE"), 1);
    ds.setValue(QStringLiteral("TIPONODO"), 0);
    ds.setValue(QStringLiteral("DESCRIZIONE"), QString::fromUtf16(tipoDi(codice).tipo));
    ds.setValue(QStringLiteral("DASTAMPARE"), 1);
    ds.post();
    saveToFile(ds, inCartella(folder, "CONTRATTO.XML"), PacketFormat::Xml);
}

// contatore holds the last ORDINE used and is raised before the row is written: starting from 0,
// the first row gets 1. Mind the argument order, description before name: both are QString, so
// swapping them still compiles.
void AggiungiVariabileSistema(ClientDataSet &ds, const QString &descrizione, const QString &nome,
                              int &contatore, const QString &testo)
{
    ++contatore;
    ds.append();
    ds.setValue(QStringLiteral("ORDINE"), contatore);
    ds.setValue(QStringLiteral("DESCRIZIONE"), descrizione);
    ds.setValue(QStringLiteral("NOME"), nome);
    ds.setValue(QStringLiteral("TESTO"), testo);
    ds.setValue(QStringLiteral("SISTEMA"), true);
    ds.post();
}

void AggiungiVariabiliSistema(ClientDataSet &variabili, int codice)
{
    tipoDi(codice);
    int contatore = 0;
    // The outer loop fixes the row order and the inner one finds the texts. For code 9 the names
    // are METODO-PAGAMENTO and COLTIVAZIONE, which get ORDINE 1 and 2.
    for (const QString &nome : variabiliDelCodice(codice)) {
        for (const VariabileSistema &v : kVariabili) {
            if (nome == QString::fromUtf16(v.nome)) {
                AggiungiVariabileSistema(variabili, QString::fromUtf16(v.descrizione), nome, contatore,
                                         QString::fromUtf16(v.testo));
                break;
            }
        }
    }
}

bool ApriArchivioVariabili(ClientDataSet &archivio)
{
    const QString file = PercorsoInCartella(cSystemPath, QStringLiteral("VARIABILI.CDS"));
    if (!QFileInfo::exists(file))
        return false;
    loadFromFile(archivio, file);
    // Making the index current lets first and next walk the rows by ORDINE, with IDUNICO deciding
    // between equal values; TestoInArchivio relies on this to define which row is the first match.
    archivio.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("ORDINE;IDUNICO"), true);
    archivio.setIndexName(QStringLiteral("PrimaryIndex"));
    return true;
}

// Scans from the top and moves the archive's cursor, leaving it on the match or at the end. The
// comparison is case-sensitive. The optional separates a name that is absent from a row whose
// TESTO is empty.
std::optional<Value> TestoInArchivio(ClientDataSet &archivio, const QString &nome)
{
    for (archivio.first(); !archivio.eof(); archivio.next())
        if (archivio.value(QStringLiteral("NOME")).toString() == nome)
            return archivio.value(QStringLiteral("TESTO"));
    return std::nullopt;
}

void CopiaTestiVariabiliSistema(ClientDataSet &ds)
{
    // Without the program's variables table the proposed texts stay: a missing table must
    // not stop a new pratica from being created.
    ClientDataSet tabella;
    if (!ApriArchivioVariabili(tabella))
        return;
    for (ds.first(); !ds.eof(); ds.next()) {
        // An archive row replaces the proposed text even when its own TESTO is empty; only a name
        // the archive lacks leaves the proposal in place.
        if (const auto testo = TestoInArchivio(tabella, ds.value(QStringLiteral("NOME")).toString())) {
            ds.edit();
            ds.setValue(QStringLiteral("TESTO"), *testo);
            ds.post();
        }
    }
}

void CreaFileVariabili(const QString &folder, int codice)
{
    ClientDataSet ds;
    ds.setFieldDefs(CampiVariabili());
    ds.createDataSet();
    // The rows must exist before the texts are copied, because the copy only edits rows already in
    // the dataset and adds none.
    AggiungiVariabiliSistema(ds, codice);
    CopiaTestiVariabiliSistema(ds);
    saveToFile(ds, inCartella(folder, "VARIABILI.XML"), PacketFormat::Xml);
}

void CreaFileCedolare(const QString &folder)
{
    scriviPacchettoVuoto(CampiCedolare(), inCartella(folder, "CEDOLARE.XML"));
}

void CreaFileRicevute(const QString &folder)
{
    scriviPacchettoVuoto(CampiRicevute(), inCartella(folder, "RICEVUTE.XML"));
}

QString CreaNuovaPratica(const QString &folder, int codice)
{
    // Looked up first so that an unknown code throws before any file is written. A later exception
    // leaves the packets already saved in the folder.
    const TipoContratto &tipo = tipoDi(codice);
    CreaFileDati(folder, codice);
    CreaFileImmobili(folder);
    CreaFileSoggetti(nullptr, folder);
    CreaFileCronologia(folder);
    QString avviso;
    if (!CreaFileContratto(folder, codice)) {
        // The editor and the upgrade chain need a contract packet: give one with its title only.
        CreaFileContrattoVuoto(folder, codice);
        avviso =
            QStringLiteral("Il modello di contratto \"%1\" non è stato trovato nella cartella %2: la pratica "
                           "è stata creata con un contratto vuoto")
                .arg(QString::fromUtf16(tipo.modello),
                     QDir::toNativeSeparators(cSystemPath + QStringLiteral("/CONTRATTI")));
    }
    CreaFileVariabili(folder, codice);
    CreaFileCedolare(folder);
    return avviso;
}

} // namespace qv
