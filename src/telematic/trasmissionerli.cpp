#include "telematic/trasmissionerli.h"

#include "platform/date.h"
#include "platform/messaggi.h"
#include "platform/privatefile.h"
#include "platform/userinteraction.h"
#include "shell/servizi.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/pratica.h"
#include "telematic/argconfigwriter.h"
#include "telematic/esecuzionekit.h"
#include "telematic/testopdf.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv
{

namespace
{

const QString kFineInvio = QStringLiteral("FINE OPERAZIONE DI INVIO - ");
const QString kInData = QStringLiteral("in data");
const QString kCredenzialiNonValide =
    QStringLiteral("Credenziali non valide. Assicurarsi che la password di accesso ad Entratel non sia "
                   "scaduta (validità 90 giorni)");

FinestraConfermaInvio &finestraConferma()
{
    static FinestraConfermaInvio f;
    return f;
}

FinestraInvioFile &finestraInvio()
{
    static FinestraInvioFile f;
    return f;
}

void mostraLog(const QString &log)
{
    servizi().telematici->VisualizzaTesto({}, log, QStringLiteral("vyx5.log"), true, {}, false);
}

void mostraLogSeRichiesto(const QString &domanda, const QString &log)
{
    if (ConfermaSiNo(domanda, MessageButton::No))
        MostraInformazione(log.trimmed());
}

// The sent file as the toolkit renamed it; only a plain name, since the protocol comes from the
// log and must not lead out of the folder.
QString nomeInviato(const QString &base, const QString &protocollo)
{
    const QString nome = base + QStringLiteral(".ccf_[") + protocollo + QLatin1Char(']');
    if (nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) || nome.contains(QLatin1Char('\0')))
        return {};
    return nome;
}

// A protocol found: recorded in the pratica, the user told, the sent file filed into INVIATI.
EsitoFiling protocollato(Pratica &pratica, const ToolkitLayout &kit, const QString &base, const DatiInvio &dati,
                         const ProtocolloInvio &p)
{
    RegistraProtocolloInvio(pratica, base, p);
    MostraInformazione(QStringLiteral("Il file è stato trasmesso (Protocollo numero ") + p.protocollo +
                       QStringLiteral("). La relativa ricevuta di trasmissione è stata memorizzata "
                                      "all'interno del Registro ricevute telematiche. Si consiglia di "
                                      "salvare il documento per memorizzare le informazioni acquisite"));
    const QString nome = nomeInviato(base, p.protocollo);
    const QString inviato = nome.isEmpty() ? QString() : QDir(kit.cartella(kFileInviati)).filePath(nome);
    if (!dati.cartellaInviati.isEmpty() && QFileInfo(dati.cartellaInviati).isDir() && !inviato.isEmpty() &&
        QFileInfo(inviato).isFile()) {
        QString errore;
        if (!copyPrivateFile(inviato, QDir(dati.cartellaInviati).filePath(nome), &errore))
            MostraErrore(QStringLiteral("Il file trasmesso non è stato copiato nella cartella %1: %2")
                             .arg(QDir::toNativeSeparators(dati.cartellaInviati), errore));
    }
    return EsitoFiling::Concluso;
}

} // namespace

ProtocolloInvio ProtocolloDaLog(const QString &log)
{
    ProtocolloInvio p;
    const qsizetype i = log.indexOf(kFraseProtocollo);
    if (i >= 0) {
        p.protocollato = true;
        const qsizetype inizio = i + kFraseProtocollo.size() + 1;
        QString riga = log.mid(inizio);
        const qsizetype fineRiga = riga.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (fineRiga >= 0)
            riga.truncate(fineRiga);
        const qsizetype data = riga.indexOf(kInData);
        p.protocollo = (data >= 0 ? riga.left(data) : riga).trimmed();
    }
    const qsizetype f = log.indexOf(kFineInvio);
    if (f >= 0) {
        p.data = log.mid(f + kFineInvio.size(), 10).trimmed();
        // Ten characters from the time on reach into the line's end.
        p.ora = log.mid(f + kFineInvio.size() + 11, 10).trimmed();
    }
    return p;
}

QStringList RigheConfermaInvio(const QString &base, const ProtocolloInvio &p)
{
    return {QStringLiteral("Il sistema ha ricevuto il file ") + base + QStringLiteral(".ccf."),
            QStringLiteral("L'invio è stato protocollato con il numero ") + p.protocollo +
                QStringLiteral(" in data ") + p.data + QStringLiteral(" alle ore ") + p.ora + QLatin1Char('.')};
}

bool RegistraProtocolloInvio(Pratica &pratica, const QString &base, const ProtocolloInvio &p)
{
    ClientDataSet &ricevute = pratica.ClientDataSetRICEVUTE;
    ClientDataSet &cronologia = pratica.ClientDataSetCRONOLOGIA;
    ricevute.checkBrowseMode();
    cronologia.checkBrowseMode();
    bool pdf = false;
    const qint64 id = NumeroRicevutaLibero(pratica.cArchivioPath, ricevute.nextAutoIncValue());
    QString errore;
    if (id < 0) {
        errore = QStringLiteral("Nella cartella delle ricevute non c'è un nome libero");
    } else {
        const QString file = FileRicevuta(pratica.cArchivioPath, id);
        if (makePrivateDirs(QFileInfo(file).absolutePath(), &errore))
            pdf = ScriviTestoPdf(file, RigheConfermaInvio(base, p), kTitoloConfermaInvio, &errore);
        ricevute.setNextAutoIncValue(id);
    }
    if (!pdf)
        MostraErrore(QStringLiteral("La ricevuta di trasmissione non è stata scritta: ") + errore);

    const QDate data = IsData(p.data) ? ConvertiData(p.data) : QDate();
    ricevute.append();
    ricevute.setValue(QStringLiteral("PADRE"), 0);
    ricevute.setValue(QStringLiteral("IDADEMPIMENTO"), cronologia.value(QStringLiteral("IDUNICO")));
    if (data.isValid())
        ricevute.setValue(QStringLiteral("DATA"), data);
    ricevute.setValue(QStringLiteral("TIPORICEVUTA"), -1);
    ricevute.setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Protocollo telematico n. ") + p.protocollo);
    ricevute.post();

    cronologia.edit();
    cronologia.setValue(QStringLiteral("PROTOCOLLOTELEMATICO"), p.protocollo);
    cronologia.post();
    return pdf;
}

void InstallaFinestraConfermaInvio(FinestraConfermaInvio finestra)
{
    finestraConferma() = std::move(finestra);
}

bool ConfermaInvioTelematico(const QString &testo, QString &utente, QString &passwordAccesso, QString &sede,
                             QString &codiceFiscaleContoTerzi, QString &pin)
{
    const FinestraConfermaInvio &finestra = finestraConferma();
    if (!finestra) {
        MostraInformazione(kFunzioneNonDisponibile);
        return false;
    }
    DatiInvio d;
    d.utente = utente;
    d.passwordAccesso = passwordAccesso;
    d.pin = pin;
    d.codiceFiscaleContoTerzi = codiceFiscaleContoTerzi;
    d.sedeContoTerzi = sede;
    const bool confermato = finestra(testo, d);
    utente = d.utente;
    passwordAccesso = d.passwordAccesso;
    pin = d.pin;
    codiceFiscaleContoTerzi = d.codiceFiscaleContoTerzi;
    sede = d.sedeContoTerzi;
    return confermato;
}

EsitoFiling TrasmettiFile(Pratica &pratica, const ToolkitLayout &kit, const QString &base, const DatiInvio &dati)
{
    const ProxyEntratel proxy = LeggiProxyEntratel();
    const QString daInviare = kit.cartella(kFileDaInviare);
    const int ccf = ContaFile(daInviare, QStringLiteral("*.ccf"), false);
    if (ccf == 0) {
        MostraInformazione(QStringLiteral("Impossibile trasmettere il file. Nella cartella non è presente "
                                          "il file .ccf da trasmettere. Procedere nuovamente con controllo, "
                                          "autentica e trasmissione"));
        return EsitoFiling::Fallito;
    }
    if (ccf > 1) {
        MostraInformazione(QStringLiteral("Impossibile trasmettere il file. Nella cartella sono presenti "
                                          "più file .ccf che ora verranno eliminati. Procedere nuovamente "
                                          "con controllo, autentica e trasmissione"));
        SvuotaCartella(daInviare);
        return EsitoFiling::Fallito;
    }
    if (dati.utente.isEmpty() || dati.passwordAccesso.isEmpty() || dati.pin.isEmpty()) {
        MostraInformazione(QStringLiteral("Impossibile trasmettere il file. Non sono state specificate le "
                                          "credenziali di accesso ad Entratel"));
        return EsitoFiling::Fallito;
    }

    BusyCursor attesa;
    const RisultatoKit r = EseguiKit(kit, EsecuzioneKit::Invio,
                                     ArgConfigWriter::Invio(kit, dati.utente, proxy.server, proxy.porta,
                                                            dati.codiceFiscaleContoTerzi, dati.sedeContoTerzi),
                                     {dati.passwordAccesso, dati.pin}, QStringLiteral("Invio del file in corso..."));
    if (!r.avviato) {
        MostraErrore(QStringLiteral("Impossibile trasmettere il file. ") + r.errore);
        return EsitoFiling::Fallito;
    }
    if (!r.ok()) {
        // The run was ended before its log was whole: whatever it wrote is read once more.
        const ProtocolloInvio p = ProtocolloDaLog(LeggiLogKit(kit.log(EsecuzioneKit::Invio)));
        if (p.protocollato && !p.protocollo.isEmpty()) {
            SvuotaCartella(daInviare);
            return protocollato(pratica, kit, base, dati, p);
        }
        MostraInformazione(r.errore + QStringLiteral(". L'esito della trasmissione non è noto: il file "
                                                     "potrebbe essere stato trasmesso. Prima di inviarlo "
                                                     "di nuovo verificare le ricevute con la funzione "
                                                     "\"Console ricevute telematiche\""));
        return EsitoFiling::Sconosciuto;
    }

    switch (Giudica(GiudizioInvio(), r.log)) {
    case EsitoKit::CredenzialiNonValide:
        MostraInformazione(kCredenzialiNonValide);
        return EsitoFiling::Fallito;
    case EsitoKit::Protocollato: {
        SvuotaCartella(daInviare);
        const ProtocolloInvio p = ProtocolloDaLog(r.log);
        if (p.protocollo.isEmpty()) {
            MostraInformazione(QStringLiteral("Il file risulta trasmesso, ma il numero di protocollo non è "
                                              "leggibile nel file vyx5.log. Prima di inviarlo di nuovo "
                                              "verificare le ricevute con la funzione \"Console ricevute "
                                              "telematiche\""));
            mostraLog(r.log);
            return EsitoFiling::Sconosciuto;
        }
        return protocollato(pratica, kit, base, dati, p);
    }
    case EsitoKit::AnnullatoDalServer:
        SvuotaCartella(daInviare);
        mostraLogSeRichiesto(QStringLiteral("Operazione NON andata a buon fine. Annullamento richiesto dal "
                                            "server. Visualizzare il file log?"),
                             r.log);
        return EsitoFiling::Fallito;
    default:
        SvuotaCartella(daInviare);
        mostraLogSeRichiesto(QStringLiteral("Operazione NON andata a buon fine. Visualizzare il file log?"), r.log);
        return EsitoFiling::Fallito;
    }
}

InvioFileEntratel::InvioFileEntratel(std::function<EsitoFiling()> trasmetti, Orologio orologio)
    : trasmetti_(std::move(trasmetti)), orologio_(std::move(orologio))
{
    pulsante = QStringLiteral("ANNULLA");
    suggerimento = QStringLiteral("Premere il pulsante ANNULLA per annullare l'invio");
}

int InvioFileEntratel::Mostra()
{
    stato_ = StatoInvioFile::Conteggio;
    nSecondi_ = 5;
    etichetta = QStringLiteral("Il file verrà inviato fra 5 secondi");
    progressoVisibile = false;
    aggiornata();
    return 10;
}

int InvioFileEntratel::TickConteggio()
{
    if (stato_ != StatoInvioFile::Conteggio)
        return -1;
    if (nSecondi_ >= 1) {
        etichetta = QStringLiteral("Il file verrà inviato fra %1 secondi").arg(nSecondi_);
        --nSecondi_;
        aggiornata();
        return 1000;
    }
    stato_ = StatoInvioFile::Invio;
    pulsanteAttivo = false;
    etichetta = QStringLiteral("Invio del file in corso");
    progressoVisibile = true;
    inizioInvio_ = orologio_.ms();
    TickProgresso();
    esito_ = trasmetti_();
    progressoVisibile = false;
    stato_ = StatoInvioFile::Chiuso;
    aggiornata();
    chiudi();
    return -1;
}

void InvioFileEntratel::TickProgresso()
{
    if (stato_ != StatoInvioFile::Invio)
        return;
    // Timers may fire a little early: a tick a second after the start shows one second.
    const qint64 secondi = qMax<qint64>(0, (orologio_.ms() - inizioInvio_ + 500) / 1000);
    testoProgresso = QStringLiteral(" Invio in corso (%1:%2)")
                         .arg(secondi / 60, 2, 10, QLatin1Char('0'))
                         .arg(secondi % 60, 2, 10, QLatin1Char('0'));
    aggiornata();
}

void InvioFileEntratel::Annulla()
{
    if (stato_ == StatoInvioFile::Annullato) {
        stato_ = StatoInvioFile::Chiuso;
        chiudi();
        return;
    }
    if (stato_ != StatoInvioFile::Conteggio || nSecondi_ <= 0)
        return;
    stato_ = StatoInvioFile::Annullato;
    etichetta = QStringLiteral("INVIO ANNULLATO");
    suggerimento = QStringLiteral("Premere il pulsante CHIUDI per terminare");
    pulsante = QStringLiteral("Chiudi");
    aggiornata();
}

bool InvioFileEntratel::Chiusura()
{
    if (stato_ == StatoInvioFile::Invio)
        return false;
    if (stato_ != StatoInvioFile::Chiuso)
        esito_ = EsitoFiling::Fallito;
    stato_ = StatoInvioFile::Chiuso;
    return true;
}

void InstallaFinestraInvioFile(FinestraInvioFile finestra)
{
    finestraInvio() = std::move(finestra);
}

EsitoFiling InviaFileEntratel(Pratica &pratica, const ToolkitLayout &kit, const QString &base,
                              const DatiInvio &dati, const Orologio &orologio)
{
    const FinestraInvioFile &finestra = finestraInvio();
    if (!finestra) {
        MostraInformazione(kFunzioneNonDisponibile);
        return EsitoFiling::Fallito;
    }
    InvioFileEntratel invio([&] { return TrasmettiFile(pratica, kit, base, dati); }, orologio);
    finestra(invio);
    return invio.stato() == StatoInvioFile::Chiuso ? invio.esito() : EsitoFiling::Fallito;
}

EsitoFiling TrasmissioneRLI(Pratica &pratica, const ToolkitLayout &kit, const QString &base,
                            const QString &riepilogo, const ContestoInvio &contesto, const Orologio &orologio)
{
    const QString testo = QStringLiteral("Si desidera procedere con la trasmissione del file ") + base +
                          QStringLiteral(".ccf?\r\n\r\n") + riepilogo +
                          QStringLiteral("ATTENZIONE! NON SARÀ POSSIBILE ANNULLARE L'OPERAZIONE!!");
    DatiInvio d;
    d.utente = contesto.utente;
    d.passwordAccesso = contesto.passwordAccesso;
    d.pin = contesto.pin;
    d.codiceFiscaleContoTerzi = contesto.codiceFiscaleContoTerzi;
    d.sedeContoTerzi = contesto.sedeContoTerzi;
    d.cartellaInviati = contesto.cartellaInviati;
    if (!ConfermaInvioTelematico(testo, d.utente, d.passwordAccesso, d.sedeContoTerzi, d.codiceFiscaleContoTerzi,
                                 d.pin))
        return EsitoFiling::Concluso;
    return InviaFileEntratel(pratica, kit, base, d, orologio);
}

} // namespace qv
