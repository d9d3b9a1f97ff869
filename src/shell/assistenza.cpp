#include "shell/assistenza.h"

#include "platform/date.h"
#include "platform/httpclient.h"
#include "platform/messaggi.h"
#include "platform/userinteraction.h"
#include "shell/serviziproduttore.h"
#include "store/archiviopratica.h"
#include "store/fileroutines.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <functional>

namespace qv
{

namespace
{

const QString kPercorsoTicket = QStringLiteral("/vyxbin/insertticket.aspx");
const QString kCrLf = QStringLiteral("\r\n");
constexpr qint64 kMassimoRispostaLogin = 4096;

QString conCrLf(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), kCrLf);
    return t;
}

} // namespace

QStringList TestiConsenso(bool remota)
{
    if (remota)
        return {
            QStringLiteral(
                "Dichiaro di autorizzare Brezzamar all'accesso in remoto sul mio PC, nonché a visionare ed "
                "eventualmente acquisire i documenti ivi contenuti, anche comprensivi di dati personali di "
                "terzi interessati, qualora necessario per l'espletamento del servizio di assistenza "
                "tecnica."),
            QStringLiteral(
                "Dichiaro di essere stato autorizzato dall'interessato alla condivisione/trasmissione dei "
                "suoi dati personali a Brezzamar, in qualità di responsabile del trattamento, per le "
                "finalità di assistenza tecnica."),
            QStringLiteral(
                "Dichiaro di aver letto le condizioni del conferimento dell'incarico a Brezzamar quale "
                "responsabile del trattamento, che confermo e sottoscrivo telematicamente e, pertanto, "
                "nomino Brezzamar responsabile del trattamento, autorizzandola espressamente al "
                "trattamento dei dati personali contenuti nella documentazione acquisita."),
        };
    return {
        QStringLiteral(
            "Dichiaro di essere stato autorizzato dall'interessato alla trasmissione dei suoi dati "
            "personali a Brezzamar, in qualità di responsabile del trattamento, per le finalità di "
            "assistenza tecnica."),
        QStringLiteral(
            "Dichiaro di aver letto le condizioni del conferimento dell'incarico a Brezzamar quale "
            "responsabile del trattamento, che confermo e sottoscrivo telematicamente e, pertanto, nomino "
            "Brezzamar responsabile del trattamento, autorizzandolo espressamente al trattamento dei dati "
            "personali contenuti nella documentazione trasmessa."),
    };
}

int CodiceCliente(const QString &risposta)
{
    QString t = risposta.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) >= 2147483648.0)
        return 0;
    return int(std::trunc(d));
}

QStringList NomiVociAllegati(const QStringList &percorsi)
{
    QStringList nomi;
    QSet<QString> usati;
    for (const QString &p : percorsi) {
        const QFileInfo fi(p);
        const QString nome = fi.fileName();
        QString candidato = nome;
        const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
        const QString base = punto <= 0 ? nome : nome.left(punto);
        const QString estensione = punto <= 0 ? QString() : nome.mid(punto);
        for (int n = 2; usati.contains(candidato.toLower()); ++n)
            candidato = base + QStringLiteral(" (%1)").arg(n) + estensione;
        usati.insert(candidato.toLower());
        nomi.append(candidato);
    }
    return nomi;
}

QString NomeArchivioTicket(const QDateTime &quando)
{
    return QDir(cTempPath).filePath(QStringLiteral("TICKET_") + DataAnnoMeseGiorno(quando.date()) +
                                    QLatin1Char('_') + quando.time().toString(QStringLiteral("HH.mm.ss")) +
                                    QStringLiteral(".ZIP"));
}

QString TestoArchivioTroppoGrande(qint64 byte)
{
    const QString mb =
        QLocale(QLocale::Italian, QLocale::Italy).toString(double(byte) / 1024.0 / 1024.0, 'f', 1);
    return QStringLiteral("La dimensione del file creato è pari a ") + mb +
           QStringLiteral(" Mb (superiore alla dimensione massima consentita di 16 Mb).") + kCrLf + kCrLf +
           QStringLiteral("Il ticket di assistenza non verrà creato.");
}

QUrl MailAssistenza(const QString &indirizzo, const QString &oggetto, const QString &corpo)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(indirizzo);
    QUrlQuery query;
    query.setQuery(QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(oggetto)) +
                   QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(corpo)));
    url.setQuery(query);
    return url;
}

// --- the ticket ----------------------------------------------------------------------------------

Assistenza::Assistenza(const QList<QSslCertificate> &authorities, QObject *parent)
    : QObject(parent), http_(std::make_unique<HttpClient>(authorities))
{
    http_->uploadProgress = [this](qint64 inviati, qint64 totale) {
        if (progressoInvio)
            progressoInvio(inviati, totale);
    };
}

Assistenza::~Assistenza() = default;

bool Assistenza::Disponibile(QString *perche)
{
    if (!SitoProduttore().isEmpty())
        return true;
    if (perche)
        *perche = QStringLiteral("Ticket di assistenza non disponibile: ") + kSitoNonConfigurato;
    return false;
}

void Assistenza::AggiungiAllegati(const QStringList &percorsi)
{
    QStringList esclusi;
    for (const QString &p : percorsi) {
        if (p.isEmpty())
            continue;
        const QFileInfo fi(p);
        if (fi.isFile())
            allegati.append(fi.absoluteFilePath());
        else
            esclusi.append(QStringLiteral("- ") + QDir::toNativeSeparators(p));
    }
    if (!esclusi.isEmpty())
        MostraInformazione(QStringLiteral("Si possono allegare solo file; non sono stati allegati:") + kCrLf +
                           kCrLf + esclusi.join(kCrLf));
}

bool Assistenza::EliminaAllegati(QList<int> righe, int corrente)
{
    if (righe.isEmpty() && corrente >= 0)
        righe.append(corrente);
    if (righe.isEmpty() || corrente < 0 || corrente >= allegati.size())
        corrente = righe.isEmpty() ? -1 : righe.first();
    if (corrente < 0 || corrente >= allegati.size())
        return false;
    if (!ConfermaSiNo(QStringLiteral("Eliminare il file ") + QDir::toNativeSeparators(allegati[corrente]) +
                          QLatin1Char('?'),
                      MessageButton::No))
        return false;
    std::sort(righe.begin(), righe.end(), std::greater<int>());
    righe.erase(std::unique(righe.begin(), righe.end()), righe.end());
    for (int r : righe)
        if (r >= 0 && r < allegati.size())
            allegati.removeAt(r);
    return true;
}

void Assistenza::Prepara()
{
    const QDir temp(cTempPath);
    for (const QFileInfo &fi : temp.entryInfoList({QStringLiteral("TICKET*")}, QDir::Files | QDir::Hidden))
        if (fi.fileName().startsWith(QLatin1String("TICKET"), Qt::CaseInsensitive) &&
            fi.suffix().compare(QLatin1String("ZIP"), Qt::CaseInsensitive) == 0)
            QFile::remove(fi.absoluteFilePath());
    const QString staging = temp.filePath(QStringLiteral("TICKET"));
    if (QFileInfo(staging).isDir())
        EliminaCartella(staging);
}

bool Assistenza::AccediConEmail(const QString &email, const QString &password)
{
    BusyCursor clessidra;
    const HttpResponse r = http_->postForm(
        IndirizzoProduttore(kPercorsoTicket, QStringLiteral("mode=login")),
        {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}, kMassimoRispostaLogin);
    if (!r.completed()) {
        MostraInformazione(QStringLiteral("Connessione non disponibile: ") + r.error);
        return false;
    }
    if (r.status != 200) {
        MostraErrore(QStringLiteral("Accesso al sito non riuscito: il sito ha risposto con il codice %1")
                         .arg(r.status));
        return false;
    }
    const QString risposta = QString::fromUtf8(r.body).trimmed();
    if (risposta == QLatin1String("NOLOGIN")) {
        MostraInformazione(QStringLiteral("Indirizzo email o password non validi"));
        return false;
    }
    cEmail = email;
    nCodiceZentrova = CodiceCliente(risposta);
    return true;
}

QString Assistenza::TestoProblema(const QString &problema) const
{
    return QString::fromLatin1(kVersioneTicket) + kCrLf + kCrLf + conCrLf(problema) + kCrLf + kCrLf +
           infoSistema;
}

bool Assistenza::InviaTicket(const QString &problema)
{
    BusyCursor clessidra;
    const QString archivio = NomeArchivioTicket(QDateTime::currentDateTime());
    QFile::remove(archivio);
    if (!allegati.isEmpty()) {
        // What cannot be read now would be missing from the ticket unnoticed: the user decides.
        QStringList validi, esclusi;
        for (const QString &f : allegati) {
            const QFileInfo fi(f);
            if (!fi.isFile() || !fi.isReadable() || FileInUso(f))
                esclusi.append(QStringLiteral("- ") + QDir::toNativeSeparators(f));
            else
                validi.append(f);
        }
        if (!esclusi.isEmpty() &&
            !ConfermaSiNo(
                QStringLiteral("I seguenti file risultano in uso da altri programmi o non sono leggibili e "
                               "non verranno allegati al ticket:") +
                    kCrLf + kCrLf + esclusi.join(kCrLf) + kCrLf + kCrLf +
                    QStringLiteral("Proseguire comunque con l'invio del ticket?"),
                MessageButton::No))
            return false;
        if (!validi.isEmpty()) {
            const QStringList nomi = NomiVociAllegati(validi);
            QList<std::pair<QString, QString>> voci;
            for (qsizetype i = 0; i < validi.size(); ++i)
                voci.append({nomi[i], validi[i]});
            try {
                CreaArchivioFile(voci, archivio);
            } catch (const ErroreArchivio &e) {
                MostraErrore(e.message());
                return false;
            }
        }
    }
    const QFileInfo info(archivio);
    const bool conArchivio = info.isFile();
    if (conArchivio && info.size() > kMassimoArchivioTicket) {
        MostraInformazione(TestoArchivioTroppoGrande(info.size()));
        QFile::remove(archivio);
        return false;
    }

    QList<HttpPart> campi = {
        {"email", cEmail.toUtf8(), {}, {}, {}, {}},
        {"codicezentrova", QByteArray::number(nCodiceZentrova), {}, {}, {}, {}},
        {"prodotto", QByteArray::number(kCodiceProdotto), {}, {}, {}, {}},
        {"problema", TestoProblema(problema).toUtf8(), {}, {}, "text/plain; charset=utf-8", "8bit"},
    };
    if (conArchivio)
        campi.append({"allegato", {}, archivio, info.fileName(), "application/octet-stream", {}});
    Q_EMIT invioIniziato();
    const HttpResponse r =
        http_->postMultipart(IndirizzoProduttore(kPercorsoTicket, QStringLiteral("mode=insert")), campi);
    Q_EMIT invioFinito();
    if (r.ok()) {
        MostraInformazione(
            QStringLiteral("Il tuo ticket è stato creato correttamente. Un nostro tecnico prenderà in "
                           "carico la tua richiesta e ti risponderà nel più breve tempo possibile."));
        QFile::remove(archivio);
        return true;
    }
    offriMail(r.completed() ? QStringLiteral("il sito ha risposto con il codice %1").arg(r.status) : r.error,
              problema);
    return false;
}

void Assistenza::offriMail(const QString &errore, const QString &problema)
{
    const QString testo = QStringLiteral("Errore in fase di creazione del ticket (") + errore +
                          QStringLiteral("). La richiesta di assistenza NON è stata inviata.");
    const QString indirizzo = EmailAssistenza();
    if (indirizzo.isEmpty()) {
        MostraErrore(testo);
        return;
    }
    if (!ConfermaSiNo(testo + kCrLf + kCrLf + QStringLiteral("Si desidera inviare una mail all'indirizzo ") +
                          indirizzo + QLatin1Char('?'),
                      MessageButton::No))
        return;
    // The description typed goes with the mail too, so that nothing the user wrote is lost.
    const QString corpo = conCrLf(problema) + kCrLf + kCrLf + infoSistema;
    ApriFileAssociato(
        MailAssistenza(indirizzo, QStringLiteral("Richiesta assistenza per Qualtavo v. 2.02a"), corpo)
            .toString(QUrl::FullyEncoded));
}

// --- remote assistance ---------------------------------------------------------------------------

void AvviaAssistenzaRemota(const std::function<bool(bool remota)> &consenso)
{
    const QString programma = ProgrammaAssistenzaRemota();
    if (programma.isEmpty()) {
        MostraInformazione(QStringLiteral("Assistenza remota non disponibile: nessun programma configurato"));
        return;
    }
    if (!consenso || !consenso(true))
        return;
    if (!QProcess::startDetached(programma, {}))
        MostraErrore(QStringLiteral("Impossibile avviare il programma di assistenza remota %1")
                         .arg(QDir::toNativeSeparators(programma)));
}

} // namespace qv
