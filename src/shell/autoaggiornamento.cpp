#include "shell/autoaggiornamento.h"

#include "platform/clientdataset.h"
#include "platform/httpclient.h"
#include "platform/messaggi.h"
#include "platform/packetfile.h"
#include "platform/userinteraction.h"
#include "shell/serviziproduttore.h"
#include "store/fileroutines.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <sodium.h>

namespace qv
{

namespace
{

const QString kPercorsoAggiornamenti = QStringLiteral("/vyxbin/update.aspx");
const QString kPaginaNovita = QStringLiteral("/qualtavo/factsheet/tuttelenovita/");
constexpr qint64 kMassimoRisposta = 64 * 1024;
constexpr qint64 kMassimoFirma = 4096;

QString migliaia(qint64 n)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(n);
}

QString tempo(qint64 ms)
{
    const qint64 s = std::max<qint64>(0, ms / 1000);
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

QString soloLettereECifre(const QString &testo)
{
    QString out;
    for (QChar c : testo)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
    return out;
}

// "12.3abc" -> 12 and "3abc"; false when the part before the first "." is not a number.
bool dividiVersione(const QString &v, qint64 *principale, QString *resto)
{
    const QString t = v.trimmed();
    const qsizetype punto = t.indexOf(QLatin1Char('.'));
    const QString testa = punto < 0 ? t : t.left(punto);
    *resto = punto < 0 ? QString() : t.mid(punto + 1);
    if (testa.isEmpty() || testa.size() > 9)
        return false;
    for (QChar c : testa)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    *principale = testa.toLongLong();
    return true;
}

// Moves the verified file into place, replacing an older file of that name; across file
// systems it is copied beside the target first, so that the target is never half written.
bool sposta(const QString &da, const QString &a, QString *errore)
{
    if (::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) == 0)
        return true;
    if (errno != EXDEV) {
        *errore = DescrizioneErroreSistema(errno);
        return false;
    }
    const QString temporaneo = a + QStringLiteral(".parziale");
    QFile::remove(temporaneo);
    if (!QFile::copy(da, temporaneo) ||
        ::rename(QFile::encodeName(temporaneo).constData(), QFile::encodeName(a).constData()) != 0) {
        *errore = DescrizioneErroreSistema(errno ? errno : EIO);
        QFile::remove(temporaneo);
        return false;
    }
    QFile::remove(da);
    return true;
}

} // namespace

RispostaAggiornamento LeggiRispostaAggiornamento(const QByteArray &corpo)
{
    QStringList righe;
    for (const QString &pezzo :
         QString::fromUtf8(corpo).split(QStringLiteral("<br>"), Qt::SkipEmptyParts, Qt::CaseInsensitive)) {
        const QString r = pezzo.trimmed();
        if (!r.isEmpty())
            righe.append(r);
    }
    RispostaAggiornamento out;
    out.anno = righe.value(0).mid(5);
    out.versione = righe.value(1).mid(9, 99).trimmed();
    out.link = righe.value(2);
    return out;
}

bool VersionePiuRecente(const QString &sito, const QString &attuale)
{
    qint64 s = 0, a = 0;
    QString restoS, restoA;
    if (!dividiVersione(sito, &s, &restoS) || !dividiVersione(attuale, &a, &restoA))
        return false;
    if (s != a)
        return s > a;
    return QString::compare(restoS, restoA, Qt::CaseSensitive) > 0;
}

QString NomePacchetto(const QString &versione, const QString &link)
{
    const QString file = QFileInfo(QUrl(link).path()).fileName();
    const qsizetype punto = file.lastIndexOf(QLatin1Char('.'));
    QString estensione = punto < 0 ? QString() : soloLettereECifre(file.mid(punto + 1)).left(10);
    return QStringLiteral("setup") + soloLettereECifre(versione) +
           (estensione.isEmpty() ? QString() : QLatin1Char('.') + estensione);
}

QString TestoDimensione(qint64 byte)
{
    return QStringLiteral("Dimensione del file: ") +
           (byte < 0 ? QStringLiteral("?") : migliaia(byte / 1024)) + QStringLiteral(" Kb.");
}

QString TestoProgresso(qint64 ricevuti, qint64 totale, qint64 trascorsiMs)
{
    QString t =
        QStringLiteral("Download in corso (") + migliaia(ricevuti / 1024) + QStringLiteral(" Kb. di ");
    if (totale <= 0)
        return t + QStringLiteral("? Kb.)");
    t += migliaia(totale / 1024) + QStringLiteral(" Kb.) - ");
    if (ricevuti <= 0)
        return t + QStringLiteral("? al termine");
    const double restanti = double(trascorsiMs) * double(totale) / double(ricevuti) - double(trascorsiMs);
    return t + tempo(qint64(restanti)) + QStringLiteral(" al termine");
}

QByteArray LeggiFirma(const QByteArray &contenuto)
{
    if (contenuto.size() == crypto_sign_BYTES)
        return contenuto;
    const auto b64 =
        QByteArray::fromBase64Encoding(contenuto.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (b64 && b64.decoded.size() == crypto_sign_BYTES)
        return b64.decoded;
    return {};
}

bool FirmaValida(const QString &file, const QByteArray &firma, const QByteArray &chiave)
{
    static const bool pronto = sodium_init() >= 0;
    if (!pronto || firma.size() != crypto_sign_BYTES || chiave.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qint64 n = f.size();
    const uchar *dati = nullptr;
    static const uchar vuoto = 0;
    if (n > 0) {
        dati = f.map(0, n);
        if (!dati)
            return false;
    } else {
        dati = &vuoto;
    }
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(firma.constData()), dati,
                                       static_cast<unsigned long long>(n),
                                       reinterpret_cast<const unsigned char *>(chiave.constData())) == 0;
}

// --- the wizard's state --------------------------------------------------------------------------

AutoAggiornamento::AutoAggiornamento(bool programmato, const QList<QSslCertificate> &authorities,
                                     QObject *parent)
    : QObject(parent), lAuto(programmato), http_(std::make_unique<HttpClient>(authorities))
{
    http_->downloadProgress = [this](qint64 ricevuti, qint64 totale) { progresso(ricevuti, totale); };
}

AutoAggiornamento::~AutoAggiornamento()
{
    http_->abort();
    if (cResult == kAnnullaOp && !cFileName.isEmpty() && QFileInfo(cFileName).isFile())
        QFile::remove(cFileName);
}

bool AutoAggiornamento::Disponibile(QString *perche)
{
    if (!SitoProduttore().isEmpty())
        return true;
    if (perche)
        *perche = QStringLiteral("Ricerca aggiornamenti non disponibile: ") + kSitoNonConfigurato;
    return false;
}

void AutoAggiornamento::Avanti()
{
    switch (pagina) {
    case Introduzione:
        avanti = false;
        pagina = Verifica;
        Q_EMIT cambiato();
        verifica();
        break;
    case Verifica:
        if (avanti && !lDownloadInCorso)
            scarica();
        break;
    case Completato:
        cResult = cFileName;
        chiusa_ = true;
        Q_EMIT cambiato();
        break;
    }
}

bool AutoAggiornamento::Annulla()
{
    if (captionAnnulla != QLatin1String("Annulla")) {
        cResult = kNoUpdate;
        chiusa_ = true;
        return true;
    }
    if (pagina == Verifica) {
        if (!ConfermaOkAnnulla(QStringLiteral("Annullare il download del service pack?"),
                               MessageButton::Cancel))
            return false;
        cResult = kAnnullaOp;
        annullato_ = true;
        http_->abort();
    }
    chiusa_ = true;
    return true;
}

void AutoAggiornamento::Novita()
{
    ApriPaginaProduttore(kPaginaNovita);
}

void AutoAggiornamento::verifica()
{
    BusyCursor clessidra;
    riga1 = QStringLiteral("Connessione in corso");
    riga2.clear();
    cLink.clear();
    cVersioneSito.clear();
    Q_EMIT cambiato();
    auto nonDisponibile = [this](const QString &prima, const QString &seconda) {
        riga1 = prima;
        riga2 = seconda;
        captionAnnulla = QStringLiteral("Chiudi");
        avanti = false;
        Q_EMIT cambiato();
    };
    const QUrl url =
        IndirizzoProduttore(kPercorsoAggiornamenti, QStringLiteral("prodotto=%1&versione=%2&anno=%3")
                                                        .arg(kCodiceProdotto)
                                                        .arg(kVersioneProdotto, kAnnoProdotto));
    const HttpResponse r = url.isValid() ? http_->get(url, kMassimoRisposta) : HttpResponse{};
    if (annullato_)
        return;
    if (!r.ok())
        return nonDisponibile(QStringLiteral("Connessione non disponibile"),
                              QStringLiteral("Impossibile stabilire il collegamento al sito"));
    const RispostaAggiornamento risposta = LeggiRispostaAggiornamento(r.body);
    cVersioneSito = risposta.versione;
    cLink = risposta.link;
    if (cLink.isEmpty())
        return nonDisponibile(QStringLiteral("Risposta del servizio di aggiornamento non valida"),
                              QStringLiteral("Impossibile verificare la disponibilità di aggiornamenti"));
    if (!VersionePiuRecente(cVersioneSito, kVersioneProdotto)) {
        riga1 = QStringLiteral("Nessun aggiornamento attualmente disponibile");
        avanti = false;
        captionAnnulla = QStringLiteral("Fine");
        Q_EMIT cambiato();
        return;
    }
    const QString disponibile =
        QStringLiteral("E' disponibile un aggiornamento gratuito alla versione ") + cVersioneSito;
    const QUrl link(cLink, QUrl::StrictMode);
    if (!HttpClient::acceptable(link))
        return nonDisponibile(
            disponibile,
            QStringLiteral("Indirizzo di download non sicuro (sono ammessi solo indirizzi https)"));
    riga1 = disponibile;
    Q_EMIT cambiato();
    const HttpResponse testa = http_->head(link);
    if (annullato_)
        return;
    dimensione_ = testa.ok() ? testa.contentLength : -1;
    riga2 = TestoDimensione(dimensione_);
    avanti = true;
    novitaVisibile = true;
    Q_EMIT cambiato();
}

void AutoAggiornamento::fallito(const QString &messaggio)
{
    lDownloadInCorso = false;
    testoDownload = messaggio;
    barraMassimo = 100;
    barraPosizione = 0;
    Q_EMIT cambiato();
}

void AutoAggiornamento::scarica()
{
    QString perche;
    const QByteArray chiave = ChiaveAggiornamenti(&perche);
    if (chiave.isEmpty()) {
        avanti = false;
        Q_EMIT cambiato();
        MostraErrore(QStringLiteral("Impossibile scaricare l'aggiornamento: ") + perche +
                     QStringLiteral(" (valore \"ChiaveAggiornamenti\" delle impostazioni di installazione)"));
        return;
    }
    lDownloadInCorso = true;
    gruppoDownload = true;
    avanti = false;
    novitaAbilitata = false;
    barraMassimo = 0;
    barraPosizione = 0;
    testoDownload = QStringLiteral("Download della firma digitale in corso");
    Q_EMIT cambiato();

    // The signature comes first: without a valid one nothing else is downloaded.
    const QString indirizzoFirma = cLink + QStringLiteral(".sig");
    const HttpResponse rf = http_->get(QUrl(indirizzoFirma, QUrl::StrictMode), kMassimoFirma);
    if (annullato_) {
        lDownloadInCorso = false;
        return;
    }
    const QByteArray firma = rf.ok() ? LeggiFirma(rf.body) : QByteArray();
    if (firma.isEmpty()) {
        fallito(QStringLiteral("Firma digitale dell'aggiornamento non disponibile"));
        const QString causa = !rf.completed() ? rf.error
                              : rf.ok()
                                  ? QStringLiteral("il file della firma non è valido")
                                  : QStringLiteral("il sito ha risposto con il codice %1").arg(rf.status);
        MostraErrore(QStringLiteral("L'aggiornamento non è stato scaricato: manca la sua firma digitale (") +
                     indirizzoFirma + QStringLiteral(": ") + causa + QLatin1Char(')'));
        return;
    }

    // The package goes to a private file of the temporary root (mode 0600 in a 0700 folder)
    // and leaves it only once verified.
    QTemporaryFile parziale(QDir(cTempPath).filePath(QStringLiteral("aggiornamento-XXXXXX")));
    if (!parziale.open()) {
        fallito(QStringLiteral("Download non riuscito"));
        MostraErrore(QStringLiteral("Impossibile creare il file temporaneo dell'aggiornamento in %1: %2")
                         .arg(QDir::toNativeSeparators(cTempPath), parziale.errorString()));
        return;
    }
    dTime = QDateTime::currentDateTime();
    barraMassimo = dimensione_ > 0 ? dimensione_ : 0;
    testoDownload = TestoProgresso(0, dimensione_, 0);
    Q_EMIT cambiato();
    const HttpResponse r = http_->getToFile(QUrl(cLink, QUrl::StrictMode), parziale);
    lDownloadInCorso = false;
    const qint64 ricevuti = parziale.size();
    const bool scritto = r.ok() && parziale.flush();
    parziale.close();
    if (annullato_ || r.aborted) {
        parziale.remove();
        return;
    }
    if (!scritto) {
        parziale.remove();
        fallito(QStringLiteral("Download non riuscito"));
        avanti = true; // the user may try again
        novitaAbilitata = true;
        Q_EMIT cambiato();
        const QString causa = !r.completed() ? r.error
                              : r.ok()       ? DescrizioneErroreSistema(EIO)
                                       : QStringLiteral("il sito ha risposto con il codice %1").arg(r.status);
        MostraErrore(QStringLiteral("Errore durante il download dell'aggiornamento: ") + causa +
                     QStringLiteral(". Il file parziale è stato eliminato"));
        return;
    }
    if (!FirmaValida(parziale.fileName(), firma, chiave)) {
        parziale.remove();
        fallito(QStringLiteral("Firma digitale non valida: il file scaricato è stato eliminato"));
        MostraErrore(
            QStringLiteral("La firma digitale dell'aggiornamento non è valida: il file scaricato non "
                           "proviene dal produttore o è danneggiato ed è stato eliminato"));
        return;
    }

    const QString cartella = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString destinazione = QDir(cartella).filePath(NomePacchetto(cVersioneSito, cLink));
    QString errore;
    if (cartella.isEmpty() || !QDir().mkpath(cartella)) {
        errore = QStringLiteral("la cartella dei download non è disponibile");
    } else if (!sposta(parziale.fileName(), destinazione, &errore)) {
        // errore set
    } else {
        parziale.setAutoRemove(false);
    }
    if (!errore.isEmpty()) {
        parziale.remove();
        fallito(QStringLiteral("Download non riuscito"));
        MostraErrore(QStringLiteral("Impossibile salvare l'aggiornamento in %1: %2")
                         .arg(QDir::toNativeSeparators(destinazione), errore));
        return;
    }
    cFileName = destinazione;
    const qint64 totale = dimensione_ > 0 ? std::max(dimensione_, ricevuti) : ricevuti;
    barraMassimo = std::max<qint64>(totale, 1);
    barraPosizione = barraMassimo;
    testoDownload = TestoProgresso(totale, totale, dTime.msecsTo(QDateTime::currentDateTime()));
    rigaFileSalvato = QStringLiteral("Il file è stato salvato in: ") + QDir::toNativeSeparators(cFileName);
    avanti = true;
    pagina = Completato;
    Q_EMIT cambiato();
}

void AutoAggiornamento::progresso(qint64 ricevuti, qint64 totale)
{
    // Only the package's transfer moves the bar (the signature is a few bytes).
    if (!lDownloadInCorso || !dTime.isValid())
        return;
    barraMassimo = totale > 0 ? totale : 0;
    barraPosizione = totale > 0 ? std::min(ricevuti, totale) : 0;
    testoDownload = TestoProgresso(ricevuti, totale, dTime.msecsTo(QDateTime::currentDateTime()));
    Q_EMIT cambiato();
}

// --- callers -----------------------------------------------------------------------------------------

bool ApriCartellaPacchetto(const QString &risultato)
{
    if (risultato.isEmpty() || risultato == kAnnullaOp || risultato == kNoUpdate)
        return false;
    const QFileInfo fi(risultato);
    if (!fi.isFile())
        return false;
    ApriFileAssociato(fi.absolutePath());
    return true;
}

void RicercaAggiornamenti(const std::function<QString(bool programmato)> &avvia)
{
    if (!avvia)
        return;
    const QString risultato = avvia(false);
    if (risultato.isEmpty())
        return;
    const QString file = QDir(cSystemPath).filePath(kTabellaAutoUpdate);
    try {
        ClientDataSet ds;
        loadFromFile(ds, file);
        ds.setReadOnly(false);
        ds.setLogChanges(false);
        ds.first();
        if (ds.isEmpty())
            ds.append();
        else
            ds.edit();
        ds.setValue("LASTUPDATE", QDate::currentDate());
        ds.post();
        saveToFile(ds, file, PacketFormat::Xml);
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
    }
    ApriCartellaPacchetto(risultato);
}

} // namespace qv
