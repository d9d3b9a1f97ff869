#include "shell/assistenza.h"

#include "httpsserver.h"
#include "platform/httpclient.h"
#include "platform/settings.h"
#include "programdata.h"
#include "scripteduserinteraction.h"
#include "shell/serviziproduttore.h"
#include "store/archiviopratica.h"
#include "store/settaggi.h"
#include "tempsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <unistd.h>

using namespace qv;

namespace
{

struct Parte {
    QMap<QByteArray, QByteArray> intestazioni; // names in lower case
    QByteArray contenuto;
    QByteArray nome() const
    {
        const QByteArray d = intestazioni.value("content-disposition");
        const qsizetype i = d.indexOf("name=\"");
        return d.mid(i + 6, d.indexOf('"', i + 6) - i - 6);
    }
};

QList<Parte> parti(const CapturedRequest &r)
{
    QByteArray tipo = r.headers.value("content-type");
    const QByteArray confine = "--" + tipo.mid(tipo.indexOf("boundary=") + 9).replace("\"", "");
    QList<Parte> out;
    qsizetype pos = r.body.indexOf(confine);
    while (pos >= 0) {
        pos += confine.size();
        if (r.body.mid(pos, 2) == "--")
            break;
        pos += 2; // CR LF
        const qsizetype fineTesta = r.body.indexOf("\r\n\r\n", pos);
        const qsizetype prossimo = r.body.indexOf("\r\n" + confine, fineTesta);
        Parte p;
        for (const QByteArray &riga : r.body.mid(pos, fineTesta - pos).split('\n')) {
            const qsizetype c = riga.indexOf(':');
            p.intestazioni.insert(riga.left(c).trimmed().toLower(), riga.mid(c + 1).trimmed());
        }
        p.contenuto = r.body.mid(fineTesta + 4, prossimo - fineTesta - 4);
        out.append(p);
        pos = prossimo + 2;
        pos = r.body.indexOf(confine, pos);
    }
    return out;
}

QByteArray casuali(qint64 n)
{
    std::mt19937 gen(42);
    QByteArray out(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        out[i] = char(gen());
    return out;
}

void scrivi(const QString &file, const QByteArray &dati)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

class Ticket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok());
        imposta(kValoreSitoProduttore, server.hostAndPort());
        imposta(kValoreEmailAssistenza, QStringLiteral("assistenza@example.it"));
        server.handler = [this](const CapturedRequest &r) {
            ScriptedReply out;
            if (r.path() != "/vyxbin/insertticket.aspx")
                out.status = 404;
            else if (r.query() == "mode=login") {
                out.status = statoLogin;
                out.body = rispostaLogin;
            } else if (r.query() == "mode=insert") {
                out.status = statoTicket;
            } else {
                out.status = 404;
            }
            return out;
        };
        a.infoSistema = QStringLiteral("Sistema operativo: Linux\r\nCPU: prova\r\n");
    }
    static void imposta(const QString &nome, const QString &valore)
    {
        Settings::setValue(SettingsScope::Machine, kChiaveProgramma, nome, valore);
    }
    QList<CapturedRequest> ticket() const
    {
        QList<CapturedRequest> out;
        for (const CapturedRequest &r : server.requests)
            if (r.query() == "mode=insert")
                out.append(r);
        return out;
    }
    QStringList archivi() const { return QDir(cTempPath).entryList({"TICKET*"}, QDir::Files); }

    TempSettings settings;
    ProgramData installazione{settings.root()};
    ScriptedUserInteraction user;
    HttpsServer server;
    Assistenza a{HttpsServer::authorities()};
    QByteArray rispostaLogin = "123";
    int statoLogin = 200, statoTicket = 200;
    QTemporaryDir dir;
};

} // namespace

TEST(AssistenzaTesti, CustomerCodesNamesAndMail)
{
    const struct {
        const char *risposta;
        int codice;
    } codici[] = {{"123", 123}, {" 123\r\n", 123}, {"x", 0},   {"", 0},    {"12,7", 12},      {"12abc", 0},
                  {"-5", -5},   {"1e3", 1000},     {"nan", 0}, {"inf", 0}, {"99999999999", 0}};
    for (const auto &c : codici)
        EXPECT_EQ(CodiceCliente(QString::fromLatin1(c.risposta)), c.codice) << c.risposta;

    EXPECT_EQ(NomiVociAllegati({"/a/a.pdf", "/b/a.pdf", "/c/A.PDF", "/d/b", "/e/b", "/f/a (2).pdf"}),
              (QStringList{"a.pdf", "a (2).pdf", "A (3).PDF", "b", "b (2)", "a (2) (2).pdf"}));

    const QString corpo = QStringLiteral("R&D #1 al 100% fatto\r\nriga due con %0D e + e =");
    const QUrl mail =
        MailAssistenza("assistenza@example.it", "Richiesta assistenza per Qualtavo v. 2.02a", corpo);
    const QString testo = mail.toString(QUrl::FullyEncoded);
    EXPECT_TRUE(testo.startsWith("mailto:assistenza@example.it?subject=Richiesta%20assistenza"))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains("R%26D%20%231%20al%20100%25%20fatto%0D%0Ariga")) << testo.toStdString();
    const QUrl riletto(testo, QUrl::StrictMode);
    EXPECT_FALSE(riletto.hasFragment());
    const QUrlQuery q(riletto);
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded), corpo);
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "Richiesta assistenza per Qualtavo v. 2.02a");

    EXPECT_EQ(
        TestoArchivioTroppoGrande(16777217),
        "La dimensione del file creato è pari a 16,0 Mb (superiore alla dimensione massima consentita di 16 "
        "Mb).\r\n\r\nIl ticket di assistenza non verrà creato.");
    EXPECT_EQ(TestoArchivioTroppoGrande(1288490189), "La dimensione del file creato è pari a 1.228,8 Mb "
                                                     "(superiore alla dimensione massima consentita di 16 "
                                                     "Mb).\r\n\r\nIl ticket di assistenza non verrà creato.");
}

TEST_F(Ticket, LoginRepliesAndThePasswordAsTyped)
{
    const struct Caso {
        const char *nome;
        QByteArray risposta;
        int stato;
        bool server;
        bool riuscito;
        int codice;
        const char *messaggio;
    } casi[] = {
        {"123", "123", 200, true, true, 123, nullptr},
        {"x", "x", 200, true, true, 0, nullptr},
        {"NOLOGIN", "NOLOGIN", 200, true, false, 0, "Indirizzo email o password non validi."},
        {"500", "guasto", 500, true, false, 0,
         "Accesso al sito non riuscito: il sito ha risposto con il codice 500."},
        {"nessun server", "", 200, false, false, 0,
         "Connessione non disponibile: connessione rifiutata dal server."},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Assistenza x(HttpsServer::authorities());
        rispostaLogin = c.risposta;
        statoLogin = c.stato;
        imposta(kValoreSitoProduttore, c.server
                                           ? server.hostAndPort()
                                           : QStringLiteral("127.0.0.1:%1").arg(HttpsServer::closedPort()));
        server.requests.clear();
        user.messages.clear();
        EXPECT_EQ(x.AccediConEmail("mario.rossi@example.it", "p&ss+word = 100%"), c.riuscito);
        EXPECT_EQ(x.nCodiceZentrova, c.codice);
        EXPECT_EQ(x.cEmail, c.riuscito ? QStringLiteral("mario.rossi@example.it") : QString());
        EXPECT_EQ(user.texts(), c.messaggio ? QStringList{QString::fromUtf8(c.messaggio)} : QStringList());
        if (c.server) {
            ASSERT_EQ(server.requests.size(), 1);
            const CapturedRequest &r = server.requests[0];
            EXPECT_EQ(r.method, "POST");
            EXPECT_EQ(r.target, "/vyxbin/insertticket.aspx?mode=login");
            EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded");
            const QUrlQuery form(QString::fromLatin1(r.body));
            EXPECT_EQ(form.queryItemValue("password", QUrl::FullyDecoded), "p&ss+word = 100%");
            EXPECT_EQ(form.queryItemValue("email", QUrl::FullyDecoded), "mario.rossi@example.it");
        }
    }
}

TEST_F(Ticket, MultipartFieldsInOrderWithTheArchive)
{
    ASSERT_TRUE(a.AccediConEmail("mario.rossi@example.it", "segreta"));
    scrivi(dir.filePath("uno/a.pdf"), "%PDF-1.4 uno");
    scrivi(dir.filePath("due/a.pdf"), "%PDF-1.4 due");
    scrivi(dir.filePath("nota.txt"), "nota");
    a.allegati = {dir.filePath("uno/a.pdf"), dir.filePath("due/a.pdf"), dir.filePath("nota.txt")};
    QList<qint64> inviati;
    a.progressoInvio = [&](qint64 n, qint64) { inviati.append(n); };
    ASSERT_TRUE(a.InviaTicket("Non stampa l'F24.\nSeconda riga"));
    EXPECT_EQ(user.texts(),
              QStringList{"Il tuo ticket è stato creato correttamente. Un nostro tecnico prenderà in "
                          "carico la tua richiesta e ti risponderà nel più breve tempo possibile."});
    ASSERT_EQ(ticket().size(), 1);
    const QList<Parte> p = parti(ticket()[0]);
    QList<QByteArray> nomi;
    for (const Parte &x : p)
        nomi.append(x.nome());
    EXPECT_EQ(nomi, (QList<QByteArray>{"email", "codicezentrova", "prodotto", "problema", "allegato"}));
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[0].contenuto, "mario.rossi@example.it");
    EXPECT_EQ(p[1].contenuto, "123");
    EXPECT_EQ(p[2].contenuto, "23");
    EXPECT_EQ(p[3].contenuto, "QUALTAVO v. 2.02a\r\n\r\nNon stampa l'F24.\r\nSeconda riga\r\n\r\n"
                              "Sistema operativo: Linux\r\nCPU: prova\r\n");
    EXPECT_EQ(p[3].intestazioni.value("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(p[3].intestazioni.value("content-transfer-encoding"), "8bit");
    EXPECT_TRUE(p[4].intestazioni.value("content-disposition").contains("filename=\"TICKET_"));
    EXPECT_TRUE(p[4].intestazioni.value("content-disposition").endsWith(".ZIP\""));
    EXPECT_EQ(p[4].intestazioni.value("content-type"), "application/octet-stream");
    EXPECT_FALSE(inviati.isEmpty());

    // Both files of the same name travel, the second numbered.
    const QString ricevuto = dir.filePath("ricevuto.zip");
    scrivi(ricevuto, p[4].contenuto);
    const QHash<QString, QByteArray> voci = LeggiVociPratica(ricevuto, {"a.pdf", "a (2).pdf", "nota.txt"});
    EXPECT_EQ(voci.value("a.pdf"), "%PDF-1.4 uno");
    EXPECT_EQ(voci.value("a (2).pdf"), "%PDF-1.4 due");
    EXPECT_EQ(voci.value("nota.txt"), "nota");
    EXPECT_TRUE(archivi().isEmpty()) << "a ticket sent takes its archive with it";
}

TEST_F(Ticket, WithoutAttachmentsThereIsNoArchiveField)
{
    ASSERT_TRUE(a.AccediConEmail("mario.rossi@example.it", "segreta"));
    ASSERT_TRUE(a.InviaTicket("Problema"));
    ASSERT_EQ(ticket().size(), 1);
    const QList<Parte> p = parti(ticket()[0]);
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p.last().nome(), "problema");
    EXPECT_TRUE(archivi().isEmpty());
}

TEST_F(Ticket, ArchiveOfSixteenMebibytesIsSentOneByteMoreIsRefused)
{
    ASSERT_TRUE(a.AccediConEmail("mario.rossi@example.it", "segreta"));
    // Random content does not shrink: the archive's size follows the file's, so the file is
    // grown until its archive is exactly at the limit.
    const QString dati = dir.filePath("dati.bin");
    const QString prova = dir.filePath("prova.zip");
    qint64 n = kMassimoArchivioTicket - 200;
    qint64 archivio = 0;
    for (int giro = 0; giro < 4 && archivio != kMassimoArchivioTicket; ++giro) {
        scrivi(dati, casuali(n));
        CreaArchivioFile({{"dati.bin", dati}}, prova);
        archivio = QFileInfo(prova).size();
        n += kMassimoArchivioTicket - archivio;
    }
    ASSERT_EQ(archivio, kMassimoArchivioTicket);
    n -= kMassimoArchivioTicket - archivio;

    a.allegati = {dati};
    ASSERT_TRUE(a.InviaTicket("Al limite"));
    ASSERT_EQ(ticket().size(), 1);
    EXPECT_EQ(parti(ticket()[0]).last().contenuto.size(), kMassimoArchivioTicket);

    scrivi(dati, casuali(n + 1));
    user.messages.clear();
    EXPECT_FALSE(a.InviaTicket("Oltre il limite"));
    EXPECT_EQ(user.texts(), QStringList{TestoArchivioTroppoGrande(kMassimoArchivioTicket + 1)});
    EXPECT_EQ(ticket().size(), 1) << "nothing more was posted";
    EXPECT_TRUE(archivi().isEmpty());
}

TEST_F(Ticket, FilesInUseAreListedBeforeThePost)
{
    ASSERT_TRUE(a.AccediConEmail("mario.rossi@example.it", "segreta"));
    scrivi(dir.filePath("libero.pdf"), "libero");
    scrivi(dir.filePath("bloccato.xlsx"), "bloccato");
    const int fd = ::open(QFile::encodeName(dir.filePath("bloccato.xlsx")).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    a.allegati = {dir.filePath("libero.pdf"), dir.filePath("bloccato.xlsx"), dir.filePath("sparito.doc")};

    user.answers.push_back(MessageButton::No);
    EXPECT_FALSE(a.InviaTicket("Problema"));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(
        user.messages[0].text,
        "I seguenti file risultano in uso da altri programmi o non sono leggibili e non verranno allegati al "
        "ticket:\r\n\r\n- " +
            dir.filePath("bloccato.xlsx") + "\r\n- " + dir.filePath("sparito.doc") +
            "\r\n\r\nProseguire comunque con l'invio del ticket?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::No);
    EXPECT_TRUE(ticket().isEmpty());

    user.answers.push_back(MessageButton::Yes);
    EXPECT_TRUE(a.InviaTicket("Problema"));
    ASSERT_EQ(ticket().size(), 1);
    const QString ricevuto = dir.filePath("ricevuto.zip");
    scrivi(ricevuto, parti(ticket()[0]).last().contenuto);
    const auto voci = LeggiVociPratica(ricevuto, {"libero.pdf", "bloccato.xlsx"});
    EXPECT_EQ(voci.keys(), QStringList{"libero.pdf"});
    ::close(fd);
}

TEST_F(Ticket, FailedPostOffersTheMail)
{
    ASSERT_TRUE(a.AccediConEmail("mario.rossi@example.it", "segreta"));
    scrivi(dir.filePath("a.pdf"), "a");
    a.allegati = {dir.filePath("a.pdf")};
    statoTicket = 500;
    user.answers.push_back(MessageButton::Yes);
    EXPECT_FALSE(a.InviaTicket("Il calcolo & la stampa #2 al 100%"));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(
        user.messages[0].text,
        "Errore in fase di creazione del ticket (il sito ha risposto con il codice 500). La richiesta di "
        "assistenza NON è stata inviata.\r\n\r\nSi desidera inviare una mail all'indirizzo "
        "assistenza@example.it?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::No);
    ASSERT_EQ(user.opened.size(), 1u);
    const QUrl mail = user.opened[0];
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "assistenza@example.it");
    const QUrlQuery q(mail);
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "Richiesta assistenza per Qualtavo v. 2.02a");
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded),
              "Il calcolo & la stampa #2 al 100%\r\n\r\nSistema operativo: Linux\r\nCPU: prova\r\n");
    EXPECT_EQ(archivi().size(), 1) << "the archive stays for the user until the wizard opens again";

    // A transfer that fails offers it too; No opens nothing.
    imposta(kValoreSitoProduttore, QStringLiteral("127.0.0.1:%1").arg(HttpsServer::closedPort()));
    user.messages.clear();
    user.answers.push_back(MessageButton::No);
    EXPECT_FALSE(a.InviaTicket("Problema"));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.startsWith("Errore in fase di creazione del ticket (connessione "
                                                 "rifiutata dal server). La richiesta di assistenza NON"));
    EXPECT_EQ(user.opened.size(), 1u);

    // Without a support address the error is all there is.
    imposta(kValoreEmailAssistenza, {});
    user.messages.clear();
    EXPECT_FALSE(a.InviaTicket("Problema"));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
    EXPECT_FALSE(user.messages[0].text.contains("mail"));

    a.Prepara();
    EXPECT_TRUE(archivi().isEmpty());
}

TEST_F(Ticket, OpeningClearsOldArchivesAndTheStagingFolder)
{
    scrivi(cTempPath + "/TICKET_2020.01.01_10.00.00.ZIP", "x");
    scrivi(cTempPath + "/TICKET_vecchio.zip", "x");
    scrivi(cTempPath + "/TICKET/a.pdf", "x");
    scrivi(cTempPath + "/TICKETS.txt", "resta");
    scrivi(cTempPath + "/altro.ZIP", "resta");
    a.Prepara();
    EXPECT_EQ(QDir(cTempPath).entryList(QDir::Files, QDir::Name), (QStringList{"TICKETS.txt", "altro.ZIP"}));
    EXPECT_FALSE(QFileInfo::exists(cTempPath + "/TICKET"));
}

TEST_F(Ticket, RemoteAssistanceStartsOnlyAConfiguredProgramAfterConsent)
{
    int chiesto = 0;
    bool risposta = false;
    auto consenso = [&](bool remota) {
        EXPECT_TRUE(remota);
        ++chiesto;
        return risposta;
    };
    for (const QString &valore :
         {QString(), dir.filePath("mancante"), QStringLiteral("programma-che-non-esiste-qv")}) {
        imposta(kValoreAssistenzaRemota, valore);
        user.messages.clear();
        AvviaAssistenzaRemota(consenso);
        EXPECT_EQ(user.texts(),
                  QStringList{"Assistenza remota non disponibile: nessun programma configurato."});
    }
    EXPECT_EQ(chiesto, 0) << "nothing is asked without a program";

    const QString segno = dir.filePath("avviato");
    const QString programma = dir.filePath("assistenza.sh");
    scrivi(programma, ("#!/bin/sh\necho \"$#\" > '" + segno + "'\n").toUtf8());
    QFile::setPermissions(programma, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    imposta(kValoreAssistenzaRemota, programma);
    user.messages.clear();
    AvviaAssistenzaRemota(consenso);
    EXPECT_EQ(chiesto, 1);
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(segno)) << "refused consent starts nothing";

    risposta = true;
    AvviaAssistenzaRemota(consenso);
    EXPECT_EQ(chiesto, 2);
    QByteArray scritto;
    for (int i = 0; i < 100 && scritto.isEmpty(); ++i) {
        QTest::qWait(50);
        QFile f(segno);
        if (f.open(QIODevice::ReadOnly))
            scritto = f.readAll().trimmed();
    }
    EXPECT_EQ(scritto, "0") << "started, without arguments";
    EXPECT_TRUE(user.messages.empty());
}
