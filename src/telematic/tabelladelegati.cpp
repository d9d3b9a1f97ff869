#include "telematic/tabelladelegati.h"

#include "platform/messaggi.h"
#include "platform/packetfile.h"
#include "platform/userinteraction.h"
#include "shell/servizi.h"
#include "store/aggiornamentotabelle.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/routinedataset.h"
#include "store/settaggi.h"
#include "telematic/accessoentratel.h"
#include "telematic/ambientesicurezza.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/invioterzi.h"
#include "telematic/toolkitlayout.h"

#include <QFileInfo>

namespace qv
{

namespace
{

const QString kIndice = QStringLiteral("COGNOME;NOME;IDUNICO");

FinestraTabellaDelegati &finestraInstallata()
{
    static FinestraTabellaDelegati f;
    return f;
}

bool fallisci(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
    return false;
}

} // namespace

FieldDefs CampiDelegati()
{
    static const FieldDefs defs = CampiDaTracciato(
        "IDUNICO:A COGNOME:S60 NOME:S40 CODFIS:S16 ARCHIVIODT:S200 ENTRATEL_USERNAME:S30"
        " ENTRATEL_ACCESSO_PASSWORD:S30 ENTRATEL_PASSWORD:S30 ENTRATEL_PINCODE:S30 DDDISCA_PWD_ENTRATEL:D"
        " DDDISCA_AMBIENTE_SIC:D CODICEFISCALECONTOTERZI:S16 SEDECONTOTERZI:S3 Q7V4AUTENTICA:B"
        " Q7V4TRASMISSIONE:B AMBIENTESICSAVED:B NATURA:S20 CREDENZIALIPROTETTE:B");
    return defs;
}

bool CaricaTabellaDelegati(ClientDataSet &ds, QString *errore)
{
    const QString file = PercorsoInCartella(cSystemPath, kTabellaDelegati);
    try {
        if (!QFileInfo::exists(file)) {
            // The installation ships it; a lost one is made again empty rather than failing.
            ClientDataSet vuota;
            vuota.setFieldDefs(CampiDelegati());
            vuota.createDataSet();
            saveToFile(vuota, file, PacketFormat::Binary);
        }
        // An old table gets the fields it lacks, as at start-up.
        AggiornaDelegatiArchivioDT();
        AggiornaDelegatiEntratel();
        AggiornaDelegatiCredenzialiProtette();
        ds.close();
        loadFromFile(ds, file);
        ds.setName(kTabellaDelegati);
        ds.setReadOnly(false);
        ds.setLogChanges(false);
    } catch (const DataSetError &e) {
        return fallisci(errore, e.message());
    }
    for (const FieldDef &f : CampiDelegati())
        if (!ds.hasField(f.name))
            return fallisci(errore, QStringLiteral("Nella tabella %1 manca il campo %2").arg(file, f.name));
    return true;
}

bool SalvaTabellaDelegati(ClientDataSet &ds, QString *errore)
{
    try {
        SalvaTabellaBinaria(ds);
    } catch (const DataSetError &e) {
        return fallisci(errore, e.message());
    }
    return true;
}

LayoutNatura LayoutPerNatura(const QString &natura)
{
    if (natura == kPersonaFisica)
        return {QStringLiteral("Cognome:"), true, 230};
    return {QStringLiteral("Denominazione:"), false, 460};
}

TabellaDelegati::TabellaDelegati(Pratica *pratica, bool lArchivio, bool lIntermediario)
    : pratica_(pratica), lArchivio_(lArchivio), lIntermediario_(lIntermediario)
{
}

bool TabellaDelegati::Apri(QString *errore)
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    if (!CaricaTabellaDelegati(ds, errore))
        return false;
    try {
        ds.addIndex(QStringLiteral("PRIMARIO"), kIndice, true);
        ds.setIndexName(QStringLiteral("PRIMARIO"));
    } catch (const DataSetError &e) {
        return fallisci(errore, e.message());
    }
    ds.first();
    QString motivo;
    if (ProteggiCredenzialiIntermediari(ds, &motivo) > 0) {
        QString salvataggio;
        if (!SalvaTabellaDelegati(ds, &salvataggio))
            MostraErrore(salvataggio);
    }
    if (!motivo.isEmpty())
        MostraInformazione(
            QStringLiteral("Le credenziali memorizzate dalle versioni precedenti non sono ancora "
                           "protette: ") +
            motivo);
    return true;
}

QString TabellaDelegati::Titolo() const
{
    return lArchivio_ ? QStringLiteral("Tabella soggetti delegati/intermediari")
                      : QStringLiteral("Selezione del soggetto delegato");
}

SegretiIntermediario TabellaDelegati::LeggiSegreti()
{
    SegretiIntermediario s;
    ClientDataSet &ds = ClientDataSetDELEGATI;
    if (ds.isEmpty())
        return s;
    QString errore;
    auto leggi = [&](const QString &campo) {
        QString motivo;
        const std::optional<QString> v = LeggiCredenzialeIntermediario(ds, campo, &motivo);
        if (!v && errore.isEmpty())
            errore = motivo;
        return v.value_or(QString());
    };
    s.passwordAmbiente = leggi(kCampoPasswordAmbiente);
    s.pin = leggi(kCampoPin);
    s.passwordAccesso = leggi(kCampoPasswordAccesso);
    if (!errore.isEmpty() && !erroreLetturaMostrato_) {
        erroreLetturaMostrato_ = true;
        MostraErrore(QStringLiteral("Le credenziali di %1 non possono essere lette: %2")
                         .arg(ds.value("COGNOME").toString(), errore));
    }
    return s;
}

bool TabellaDelegati::ScriviSegreti(const SegretiIntermediario &segreti)
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    if (ds.isEmpty())
        return true;
    QString errore;
    bool ok = true;
    for (const auto &[campo, testo] :
         {std::pair{kCampoPasswordAmbiente, segreti.passwordAmbiente}, std::pair{kCampoPin, segreti.pin},
          std::pair{kCampoPasswordAccesso, segreti.passwordAccesso}}) {
        QString motivo;
        if (!ScriviCredenzialeIntermediario(ds, campo, testo, &motivo)) {
            ok = false;
            if (errore.isEmpty())
                errore = motivo;
        }
    }
    PostSeInModifica(ds);
    if (!ok)
        MostraErrore(QStringLiteral("Le credenziali non sono state memorizzate: %1").arg(errore));
    return ok;
}

void TabellaDelegati::AppendiSoggetto()
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    ds.checkBrowseMode();
    ds.append();
    ds.setValue("NATURA", kPersonaFisica);
    ds.setValue("COGNOME", QStringLiteral("Nuovo soggetto"));
    ds.setValue(kCampoCredenzialiProtette, true); // nothing old to read in a new record
    ds.post();
}

bool TabellaDelegati::EliminaSoggetto()
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    if (ds.isEmpty())
        return false;
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare dalla tabella il soggetto\r\n") +
                               ds.value("COGNOME").toString() + QLatin1Char(' ') +
                               ds.value("NOME").toString() + QLatin1Char('?'),
                           MessageButton::Cancel))
        return false;
    ds.checkBrowseMode();
    DimenticaCredenzialiIntermediario(ds);
    ds.deleteRecord();
    return true;
}

void TabellaDelegati::ScegliArchivio()
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    if (ds.isEmpty())
        return;
    const QString cartella =
        ui().folderName(QStringLiteral("Percorso archiviazione documenti Desktop Telematico"),
                        ds.value("ARCHIVIODT").toString());
    if (cartella.isEmpty())
        return;
    const int larghezza = ds.fieldDefs()[ds.fieldIndex("ARCHIVIODT")].size;
    if (cartella.size() > larghezza) {
        MostraInformazione(
            QStringLiteral("Il percorso scelto è troppo lungo (al massimo %1 caratteri)").arg(larghezza));
        return;
    }
    ds.edit();
    ds.setValue("ARCHIVIODT", cartella);
    ds.post();
}

void TabellaDelegati::CalcolaScadenza()
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    if (ds.isEmpty())
        return;
    TextRequest r;
    r.title = QStringLiteral("Calcolo giorno di scadenza");
    r.prompt = QStringLiteral("Giorni da oggi:");
    QString risposta;
    if (!ui().askText(r, &risposta))
        return;
    bool numero = false;
    const int giorni = risposta.trimmed().toInt(&numero);
    const QDate scadenza = numero ? oggi().addDays(giorni) : QDate();
    if (!scadenza.isValid() || scadenza.year() > 9999) {
        MostraInformazione(
            QStringLiteral("Indicare il numero di giorni come numero intero: la scadenza non è stata "
                           "cambiata"));
        return;
    }
    ds.edit();
    ds.setValue("DDDISCA_PWD_ENTRATEL", scadenza);
    ds.post();
}

void TabellaDelegati::InviiContoTerzi()
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    if (ds.isEmpty())
        return;
    QString cf = ds.value("CODICEFISCALECONTOTERZI").toString();
    QString sede = ds.value("SEDECONTOTERZI").toString();
    if (!ImpostaInvioContoTerzi(cf, sede))
        return;
    if (cf.isEmpty())
        sede.clear();
    ds.edit();
    ds.setValue("CODICEFISCALECONTOTERZI", cf);
    ds.setValue("SEDECONTOTERZI", sede);
    ds.post();
}

void TabellaDelegati::AccediEntratel(const SegretiIntermediario &segreti)
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    if (ds.isEmpty())
        return;
    ScriviSegreti(segreti);
    const QString utente = ds.value("ENTRATEL_USERNAME").toString();
    if (utente.isEmpty() || segreti.passwordAccesso.isEmpty() || segreti.pin.isEmpty()) {
        MostraInformazione(QStringLiteral(
            "Per accedere all'area Entratel è necessario specificare nome utente, password e pin"));
        return;
    }
    ApriAccessoEntratel(utente, segreti.passwordAccesso, segreti.pin);
}

void TabellaDelegati::VisualizzaSchedaTecnica()
{
    const QString indirizzo = ToolkitLayout::IndirizzoSchedaTecnicaDelegati();
    if (indirizzo.isEmpty()) {
        MostraInformazione(QStringLiteral("L'indirizzo della scheda tecnica non è impostato (impostazione "
                                          "\"SchedaTecnicaDelegati\")"));
        return;
    }
    ApriFileAssociato(indirizzo);
}

void TabellaDelegati::CopiaAmbienteSicurezza()
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    ds.checkBrowseMode();
    qv::CopiaAmbienteSicurezza(ds, ToolkitLayout());
}

void TabellaDelegati::Conferma()
{
    if (lArchivio_)
        return;
    ClientDataSet &ds = ClientDataSetDELEGATI;
    ds.checkBrowseMode();
    if (ds.isEmpty())
        return;
    if (!pratica_ || pratica_->ClientDataSetCRONOLOGIA.isEmpty()) {
        // An edit on an empty dataset would append a fulfilment of nothing.
        MostraInformazione(
            QStringLiteral("La pratica non ha alcun adempimento in cui riportare il soggetto scelto"));
        return;
    }
    ClientDataSet &c = pratica_->ClientDataSetCRONOLOGIA;
    const QString prefisso = lIntermediario_ ? QStringLiteral("INTERMEDIARIO") : QStringLiteral("DELEGA");
    c.edit();
    for (const char *campo : {"COGNOME", "NOME", "CODFIS"})
        c.setValue(prefisso + QLatin1String(campo), ds.value(QLatin1String(campo)));
}

bool TabellaDelegati::Chiudi(const SegretiIntermediario &segreti)
{
    ClientDataSet &ds = ClientDataSetDELEGATI;
    try {
        ds.checkBrowseMode();
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
        ds.cancel();
    }
    if (!ds.isEmpty())
        ScriviSegreti(segreti);
    QString errore;
    if (SalvaTabellaDelegati(ds, &errore))
        return true;
    return ConfermaSiNo(
        errore + QStringLiteral("\r\nChiudere comunque la finestra? Le modifiche fatte andranno perse."),
        MessageButton::No);
}

void InstallaFinestraTabellaDelegati(FinestraTabellaDelegati finestra)
{
    finestraInstallata() = std::move(finestra);
}

void ApriTabellaDelegati(Pratica *pratica, bool lArchivio, bool lIntermediario)
{
    const FinestraTabellaDelegati &finestra = finestraInstallata();
    if (!finestra) {
        MostraInformazione(kFunzioneNonDisponibile);
        return;
    }
    TabellaDelegati tabella(pratica, lArchivio, lIntermediario);
    QString errore;
    if (!tabella.Apri(&errore)) {
        MostraErrore(errore);
        return;
    }
    finestra(tabella);
}

} // namespace qv
