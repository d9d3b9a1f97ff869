/*
 * Keeps the list of receipt PDFs for one chosen intermediary and runs the commands on it. Apri
 * loads the two tables and must come first; ScegliIntermediario then positions the delegates
 * table, and ElencaRicevute fills righe_ from the folder that cartellaRicevute works out. Cerca
 * puts new receipts in front of that list, while filters and row commands refer to it by index.
 * Chiudi saves the access counts when the window is done. ApriConsoleRicevute runs this whole
 * cycle around a window function installed beforehand, and two free functions read and write the
 * grid layout as an INI file.
 */
#include "telematic/consolericevute.h"

#include "platform/messaggi.h"
#include "shell/ricevute.h"
#include "shell/servizi.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "store/tipiricevuta.h"
#include "telematic/ambientesicurezza.h"
#include "telematic/esecuzionekit.h"
#include "telematic/invioterzi.h"
#include "telematic/tabelladelegati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace qv
{

namespace
{

FinestraConsoleRicevute &finestraInstallata()
{
    // Built at the first call, so a window can be installed at any point of the program's start;
    // until then the function is empty, which ApriConsoleRicevute tests.
    static FinestraConsoleRicevute f;
    return f;
}

QString codiceDelRecord(const ClientDataSet &d)
{
    // Codes are compared as exact text later, so both sides need the same form: " abc " becomes
    // "ABC" here, and Apri treats the pratica's code likewise.
    return d.value(QStringLiteral("CODFIS")).toString().trimmed().toUpper();
}

} // namespace

QString TestoColonnaRicevute(const RicevutaElencata &r, ColonnaRicevute colonna)
{
    // The filters compare these very texts, so a change of format here also changes which rows an
    // already set filter lets through. A negative kind has no description and shows as empty.
    switch (colonna) {
    case ColonnaRicevute::Data:
        return r.data.date().toString(QStringLiteral("dd/MM/yyyy"));
    case ColonnaRicevute::Tipologia:
        return r.tipo >= 0 ? DescrizioneTipoRicevuta(r.tipo) : QString();
    case ColonnaRicevute::Protocollo:
        return r.protocollo;
    case ColonnaRicevute::File:
        return r.file;
    }
    return {};
}

ConsoleRicevute::ConsoleRicevute(Pratica *pratica, const ToolkitLayout &kit, Orologio orologio)
    : pratica_(pratica), kit_(kit), orologio_(std::move(orologio))
{
}

bool ConsoleRicevute::Apri(QString *errore)
{
    // The accesses are loaded first; if that fails the delegates are not tried, and errore keeps
    // the message of the table that failed.
    if (!CaricaAccessi(ClientDataSetACCESSI, errore) || !CaricaTabellaDelegati(ClientDataSetDELEGATI, errore))
        return false;
    ClientDataSet &d = ClientDataSetDELEGATI;
    codici_.clear();
    // Blank codes are kept too: a position in codici_ is the index ScegliIntermediario takes, so
    // leaving a record out would shift all those after it.
    for (d.first(); !d.eof(); d.next())
        codici_ << codiceDelRecord(d);
    // A lone intermediary is chosen at once; with none or several the console starts without a
    // choice, unless the pratica names one below.
    if (codici_.size() == 1)
        ScegliIntermediario(0);
    else
        ScegliIntermediario(-1);
    if (pratica_) {
        ClientDataSet &cronologia = pratica_->ClientDataSetCRONOLOGIA;
        if (cronologia.active() && !cronologia.isEmpty()) {
            protocollo = cronologia.value(QStringLiteral("PROTOCOLLOTELEMATICO")).toString().trimmed();
            // Choosing an intermediary rebuilds the rows but leaves the filters alone, so this one
            // still holds after the choice that follows.
            if (!protocollo.isEmpty())
                ImpostaFiltro(ColonnaRicevute::Protocollo, protocollo);
            const qsizetype i =
                codici_.indexOf(cronologia.value(QStringLiteral("INTERMEDIARIOCODFIS")).toString().trimmed().toUpper());
            // A pratica without an intermediary gives an empty text, which would match a blank
            // code in the table; the second test keeps that from counting as a choice.
            if (i >= 0 && !codici_[i].isEmpty())
                ScegliIntermediario(int(i));
        }
    }
    return true;
}

QString ConsoleRicevute::Titolo() const
{
    QString t = QStringLiteral("Console ricevute telematiche");
    // The suffix lasts only while the filter still equals the protocol. Picking another filter
    // value, or typing another number to search, brings back the plain title.
    if (pratica_ && !protocollo.isEmpty() && Filtro(ColonnaRicevute::Protocollo) == protocollo)
        t += QStringLiteral(" (ricevute relative alla pratica protocollo n. ") + protocollo + QLatin1Char(')');
    return t;
}

void ConsoleRicevute::ScegliIntermediario(int indice)
{
    righe_.clear();
    // The lookup also moves the delegates table to the chosen record, and the user name below is
    // read from there. On failure the list stays empty and the index is -1, which the other
    // methods take as no choice.
    if (indice < 0 || indice >= codici_.size() || !TrovaIntermediario(ClientDataSetDELEGATI, codici_[indice])) {
        intermediario_ = -1;
        return;
    }
    intermediario_ = indice;
    RigaAccessi(ClientDataSetACCESSI,
                ClientDataSetDELEGATI.value(QStringLiteral("ENTRATEL_USERNAME")).toString().trimmed(),
                orologio_.oggi());
    ElencaRicevute();
}

int ConsoleRicevute::AccessiGiornalieri()
{
    // The table's cursor may have moved since the choice, so the record is looked up again before
    // its user name is read.
    if (intermediario_ < 0 || !TrovaIntermediario(ClientDataSetDELEGATI, codici_[intermediario_]))
        return 0;
    const QString utente = ClientDataSetDELEGATI.value(QStringLiteral("ENTRATEL_USERNAME")).toString().trimmed();
    ClientDataSet &a = ClientDataSetACCESSI;
    // A count belongs to a user and a day: a row of yesterday for the same user does not match,
    // and the result is then 0.
    for (a.first(); !a.eof(); a.next())
        if (a.value(QStringLiteral("UTENTI")).toString() == utente &&
            a.value(QStringLiteral("DATA")).toDate() == orologio_.oggi())
            return int(a.value(QStringLiteral("ACCESSI")).toInt());
    return 0;
}

QString ConsoleRicevute::cartellaRicevute() const
{
    if (intermediario_ < 0)
        return {};
    QString errore;
    // The subject on whose behalf receipts are sent comes before the intermediary: with both codes
    // present, the folder is the subject's. An empty result has already been reported to the user
    // here, so callers just stop.
    const QString cartella = kit_.cartellaRicevutePdf(
        codiceFiscaleContoTerzi_.isEmpty() ? codici_[intermediario_] : codiceFiscaleContoTerzi_, &errore);
    if (cartella.isEmpty())
        MostraErrore(errore);
    return cartella;
}

void ConsoleRicevute::ElencaRicevute()
{
    righe_.clear();
    if (intermediario_ < 0 || !TrovaIntermediario(ClientDataSetDELEGATI, codici_[intermediario_]))
        return;
    // The pair must be read before cartellaRicevute, which picks the folder from it. Each listing
    // takes it from the table again and resets the flag, replacing what InviiContoTerzi left in
    // these members.
    codiceFiscaleContoTerzi_ =
        ClientDataSetDELEGATI.value(QStringLiteral("CODICEFISCALECONTOTERZI")).toString().trimmed().toUpper();
    sedeContoTerzi_ = ClientDataSetDELEGATI.value(QStringLiteral("SEDECONTOTERZI")).toString().trimmed();
    lCodiceFiscaleContoTerziAzzerato_ = false;
    const QString cartella = cartellaRicevute();
    if (cartella.isEmpty())
        return;
    if (!QFileInfo(cartella).isDir()) {
        // Older receipts are moved in only when the folder has just been created, so later
        // listings skip that work. The folder must exist first, because the move does nothing
        // without its destination. The folder's last path component is the tax code in use,
        // on-behalf or not.
        if (!CreaCartellaSilenziosa(cartella)) {
            MostraErrore(QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(cartella)));
            return;
        }
        SpostaFileInCartellaIntermediario(QFileInfo(cartella).fileName());
    }
    righe_ = ElencaRicevutePdf(cartella);
}

bool ConsoleRicevute::SpostaFileInCartellaIntermediario(const QString &codiceFiscale)
{
    // The code becomes part of a path whose folder may be removed at the end, so an unacceptable
    // one is refused before any path is built.
    if (!ToolkitLayout::CodiceFiscaleCartellaValido(codiceFiscale))
        return false;
    const QString vecchia = kit_.cartella(QStringLiteral("ricevute_pdf/") + codiceFiscale);
    QString errore;
    const QString nuova = kit_.cartellaRicevutePdf(codiceFiscale, &errore);
    QStringList elenco;
    ElencaFile(vecchia, QStringLiteral("*.pdf"), elenco, false);
    // Without PDFs there is nothing to move, and the older folder is left as it is.
    if (elenco.isEmpty())
        return false;
    if (!nuova.isEmpty() && QFileInfo(nuova).isDir())
        for (const QString &f : elenco) {
            // A receipt already present under the same name in the new folder is not overwritten;
            // the older copy stays where it was.
            const QString destinazione = QDir(nuova).filePath(QFileInfo(f).fileName());
            // A receipt of a later fulfilment's older procedure stays where it is.
            if (f.contains(QStringLiteral("SUC13")) || QFileInfo::exists(destinazione) || !QFileInfo(f).isFile())
                continue;
            if (!QFile::rename(f, destinazione))
                MostraErrore(QStringLiteral("Impossibile spostare la ricevuta %1 nella cartella %2")
                                 .arg(QDir::toNativeSeparators(f), QDir::toNativeSeparators(nuova)));
        }
    // The folder is listed again because files may have been skipped or failed to move. A single
    // PDF left keeps the whole older folder; the result is true either way, since it held PDFs at
    // the start.
    QStringList rimaste;
    ElencaFile(vecchia, QStringLiteral("*.pdf"), rimaste, false);
    if (rimaste.isEmpty())
        QDir(vecchia).removeRecursively();
    return true;
}

bool ConsoleRicevute::ControllaImpostazioni()
{
    const QString condivisa = kit_.certificatoUtente();
    // The question is asked only when the shared folder has no signature file and is wholly empty.
    // Hidden and system entries count as content, so any leftover there also suppresses it.
    if (QFileInfo(PercorsoInCartella(condivisa, kFileFirma)).isFile())
        return false;
    if (!QDir(condivisa).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return false;
    if (!ConfermaSiNo(QStringLiteral("Attenzione! Per utilizzare al meglio la funzione è necessario impostare i "
                                     "parametri tramite il menu \"Tabelle | Tabella intermediari\". Si desidera "
                                     "farlo subito?"),
                      MessageButton::No))
        return false;
    // The table is not opened from here: ApriConsoleRicevute reads this flag after the window has
    // returned and the counts are saved.
    lCallTabellaIntemediari = true;
    return true;
}

int ConsoleRicevute::Cerca()
{
    CriteriRicerca c;
    // Without a chosen intermediary the search still runs, with an empty tax code.
    c.codiceFiscale = intermediario_ >= 0 ? codici_[intermediario_] : QString();
    c.protocollo = protocollo;
    c.codiceFiscaleContoTerzi = codiceFiscaleContoTerzi_;
    c.sedeContoTerzi = sedeContoTerzi_;
    c.contoTerziAzzerato = lCodiceFiscaleContoTerziAzzerato_;
    const EsitoRicerca e = CercaRicevute(kit_, ClientDataSetDELEGATI, ClientDataSetACCESSI, c, orologio_,
                                         [this](const QString &s) {
                                             // The text is stored before the notice, so a handler
                                             // that reads stato finds the new one.
                                             stato = s;
                                             statoCambiato();
                                         });
    // New receipts go in front, so earlier indexes shift: after 3 finds the old row 0 is row 3.
    // Row numbers or RigheVisibili results taken before a search must be fetched again.
    righe_ = e.nuove + righe_;
    return int(e.nuove.size());
}

void ConsoleRicevute::InviiContoTerzi()
{
    if (intermediario_ >= 0 && TrovaIntermediario(ClientDataSetDELEGATI, codici_[intermediario_])) {
        // The values start from the table's record, so the request below begins with what is
        // stored there; without a choice the current members are used.
        codiceFiscaleContoTerzi_ =
            ClientDataSetDELEGATI.value(QStringLiteral("CODICEFISCALECONTOTERZI")).toString().trimmed().toUpper();
        sedeContoTerzi_ = ClientDataSetDELEGATI.value(QStringLiteral("SEDECONTOTERZI")).toString().trimmed();
    }
    ImpostaInvioContoTerzi(codiceFiscaleContoTerzi_, sedeContoTerzi_);
    // An empty code afterwards is recorded as a deliberate clearing: the flag goes to
    // CercaRicevute with the criteria, and the office is cleared because it means nothing without
    // a code.
    if (!codiceFiscaleContoTerzi_.isEmpty()) {
        lCodiceFiscaleContoTerziAzzerato_ = false;
    } else {
        lCodiceFiscaleContoTerziAzzerato_ = true;
        sedeContoTerzi_.clear();
    }
}

QList<int> ConsoleRicevute::RigheVisibili() const
{
    QList<int> out;
    for (int i = 0; i < righe_.size(); ++i) {
        bool passa = true;
        // Filters add up: a row must match each one that is set, by exact text. An empty filter
        // lets everything through, and the file column is not tested.
        for (ColonnaRicevute c : {ColonnaRicevute::Data, ColonnaRicevute::Tipologia, ColonnaRicevute::Protocollo})
            if (!filtri_[int(c)].isEmpty() && TestoColonnaRicevute(righe_[i], c) != filtri_[int(c)])
                passa = false;
        if (passa)
            out << i;
    }
    return out;
}

QStringList ConsoleRicevute::ValoriFiltro(ColonnaRicevute colonna) const
{
    QStringList valori;
    for (const RicevutaElencata &r : righe_) {
        const QString t = TestoColonnaRicevute(r, colonna);
        if (!valori.contains(t))
            valori << t;
    }
    // The order is that of the text, not of the date: 02/05/2024 comes before 15/01/2024. kTutti
    // is added after sorting so that it stays first.
    std::sort(valori.begin(), valori.end());
    return QStringList{kTutti} + valori;
}

void ConsoleRicevute::ImpostaFiltro(ColonnaRicevute colonna, const QString &valore)
{
    // The "all" entry is stored as an empty text, the form RigheVisibili and the saved layout take
    // for no filter.
    filtri_[int(colonna)] = valore == kTutti ? QString() : valore;
}

QString ConsoleRicevute::Filtro(ColonnaRicevute colonna) const
{
    return filtri_[int(colonna)];
}

void ConsoleRicevute::ApriPdf(int riga)
{
    // This also covers a missing selection passed as -1.
    if (riga < 0 || riga >= righe_.size()) {
        MostraInformazione(QStringLiteral("Selezionare una delle ricevute precedentemente scaricate"));
        return;
    }
    ApriFileAssociato(righe_[riga].percorso);
}

void ConsoleRicevute::EliminaRicevute(const QList<int> &righe)
{
    if (righe.isEmpty() || !ConfermaOkAnnulla(QStringLiteral("Eliminare le ricevute selezionate?"), MessageButton::Cancel))
        return;
    // A file that is already gone counts as deleted; an error is shown only if it still exists.
    // The rows stay unchanged during the loop, so the indexes remain valid until the list is read
    // again from disk.
    for (int r : righe)
        if (r >= 0 && r < righe_.size() && !QFile::remove(righe_[r].percorso) && QFileInfo::exists(righe_[r].percorso))
            MostraErrore(QStringLiteral("Impossibile eliminare la ricevuta %1")
                             .arg(QDir::toNativeSeparators(righe_[r].percorso)));
    ElencaRicevute();
}

void ConsoleRicevute::Importa(const QList<int> &righe)
{
    if (!pratica_)
        return;
    QStringList percorsi;
    for (int r : righe)
        if (r >= 0 && r < righe_.size())
            percorsi << righe_[r].percorso;
    if (percorsi.isEmpty())
        return;
    // The paths are handed over as one text, one per line, the form the receipts register takes
    // for dropped files.
    DMTextTargetRICEVUTEDrop(*pratica_, percorsi.join(QStringLiteral("\r\n")));
}

QString ConsoleRicevute::TestoLog() const
{
    const QString download = kit_.log(EsecuzioneKit::Download);
    // The logs are chained: without the download log the text is empty even if others exist, and
    // the third is looked for only when the second is there.
    if (!QFileInfo(download).isFile())
        return {};
    QString testo = LeggiLogKit(download);
    const QString decifra = kit_.log(EsecuzioneKit::Ricevute);
    if (QFileInfo(decifra).isFile()) {
        testo += QStringLiteral("\r\n\r\n=================== apriMF ===================\r\n\r\n") + LeggiLogKit(decifra);
        const QString pdf = kit_.log(EsecuzioneKit::VisualizzaRicevute);
        if (QFileInfo(pdf).isFile())
            testo += QStringLiteral("\r\n\r\n=================== visualizzaMF ===================\r\n\r\n") +
                     LeggiLogKit(pdf);
    }
    return testo;
}

void ConsoleRicevute::VisualizzaLog()
{
    const QString testo = TestoLog();
    if (!testo.isEmpty())
        servizi().telematici->VisualizzaTesto({}, testo, QStringLiteral("Log Console Ricevute Telematiche"), true, {},
                                              false);
}

bool ConsoleRicevute::Chiudi(QString *errore)
{
    return SalvaAccessi(ClientDataSetACCESSI, errore);
}

QString ConsoleRicevute::LayoutUtente()
{
    return QDir(cTempPath).filePath(kLayoutConsole);
}

QString ConsoleRicevute::LayoutPredefinito()
{
    return PercorsoInCartella(cSystemPath, kLayoutConsole);
}

bool LeggiLayoutConsoleRicevute(const QString &file, LayoutConsoleRicevute &layout)
{
    if (!QFileInfo(file).isFile())
        return false;
    QSettings ini(file, QSettings::IniFormat);
    if (!ini.childGroups().contains(QStringLiteral("Griglia")))
        return false;
    ini.beginGroup(QStringLiteral("Griglia"));
    // Values are collected in a local copy and handed over at the end, so a false result leaves
    // the caller's layout untouched.
    LayoutConsoleRicevute l;
    // An unquoted list with commas reads as a list, a quoted one as one text.
    const QString larghezze = ini.value(QStringLiteral("Larghezze")).toStringList().join(QLatin1Char(','));
    for (const QString &t : larghezze.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // For example 5 becomes 16, 5000 becomes 2000, and a text that is no number becomes 80, so
        // the later widths keep their column positions.
        const int w = t.trimmed().toInt(&ok);
        // A width out of reason would hide a column or push the others away.
        l.larghezze << (ok ? qBound(16, w, 2000) : 80);
    }
    // The range covers the icon and the four columns; a stored 9 becomes 4, and a missing entry
    // gives 3, the protocol.
    l.colonnaOrdinata = qBound(0, ini.value(QStringLiteral("Ordinamento"), 3).toInt(), 4);
    l.discendente = ini.value(QStringLiteral("Discendente"), true).toBool();
    ini.endGroup();
    ini.beginGroup(QStringLiteral("Filtri"));
    // The order must follow ColonnaRicevute and the same list in ScriviLayoutConsoleRicevute,
    // since filtri is addressed by position.
    const char *const nomi[] = {"Data", "Tipologia", "Protocollo"};
    for (int i = 0; i < 3; ++i)
        l.filtri[i] = ini.value(QLatin1String(nomi[i])).toString();
    layout = l;
    return true;
}

bool ScriviLayoutConsoleRicevute(const QString &file, const LayoutConsoleRicevute &layout)
{
    QSettings ini(file, QSettings::IniFormat);
    // Clearing first drops keys from an earlier layout that would otherwise survive beside the new
    // ones.
    ini.clear();
    QStringList larghezze;
    for (int w : layout.larghezze)
        larghezze << QString::number(w);
    ini.beginGroup(QStringLiteral("Griglia"));
    ini.setValue(QStringLiteral("Larghezze"), larghezze.join(QLatin1Char(',')));
    ini.setValue(QStringLiteral("Ordinamento"), layout.colonnaOrdinata);
    ini.setValue(QStringLiteral("Discendente"), layout.discendente);
    ini.endGroup();
    ini.beginGroup(QStringLiteral("Filtri"));
    const char *const nomi[] = {"Data", "Tipologia", "Protocollo"};
    for (int i = 0; i < 3; ++i)
        ini.setValue(QLatin1String(nomi[i]), layout.filtri[i]);
    ini.endGroup();
    // QSettings may delay writing; without this call the status below would not yet show a file
    // that cannot be written.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

void InstallaFinestraConsoleRicevute(FinestraConsoleRicevute finestra)
{
    finestraInstallata() = std::move(finestra);
}

void ApriConsoleRicevute(Pratica *pratica)
{
    const FinestraConsoleRicevute &finestra = finestraInstallata();
    if (!finestra) {
        MostraInformazione(kFunzioneNonDisponibile);
        return;
    }
    ConsoleRicevute console(pratica);
    QString errore;
    if (!console.Apri(&errore)) {
        MostraErrore(errore);
        return;
    }
    // The console lives on this stack frame and is saved as soon as the call returns, so the
    // window function must return only when the window has closed and must not keep the reference.
    finestra(console);
    if (!console.Chiudi(&errore))
        MostraErrore(errore);
    // This comes after Chiudi, so the counts are already saved when the intermediaries table
    // opens.
    if (console.lCallTabellaIntemediari)
        ApriTabellaDelegati(nullptr, true, false);
}

} // namespace qv
