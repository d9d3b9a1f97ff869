#include "shell/autoaggiornamento.h"

#include "platform/clientdataset.h"
#include "platform/httpclient.h"
#include "platform/packetfile.h"
#include "servizioaggiornamenti.h"
#include "store/tabelleprogramma.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A run moved to the check page, as "Avanti >>" on the first page does.
struct Procedura {
    explicit Procedura(ServizioAggiornamenti &s, bool programmato = false)
        : a(programmato, HttpsServer::authorities())
    {
        (void)s;
    }
    AutoAggiornamento &verifica()
    {
        a.Avanti();
        return a;
    }
    AutoAggiornamento a;
};

} // namespace

TEST(AutoAggiornamento, VersionsCompareByWholeFirstPartThenText)
{
    const struct {
        const char *sito;
        bool piuRecente;
    } casi[] = {
        {"2.02a", false}, {"2.02b", true},           {"2.1", true},
        {"10.0", true},   {"2.02", false},           {"1.99z", false},
        {"3", true},      {" 2.03 ", true},          {"abc", false},
        {"", false},      {"-3.0", false},           {"2.02A", false},
        {"02.03", true},  {"999999999999.0", false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(VersionePiuRecente(QString::fromLatin1(c.sito), "2.02a"), c.piuRecente) << c.sito;
}

TEST(AutoAggiornamento, ReplyLinesNamesAndTexts)
{
    RispostaAggiornamento r =
        LeggiRispostaAggiornamento("Anno:2022<br><br>Versione:2.03a\r\n<BR>https://x.it/d/setup.exe<br>");
    EXPECT_EQ(r.anno, "2022");
    EXPECT_EQ(r.versione, "2.03a");
    EXPECT_EQ(r.link, "https://x.it/d/setup.exe");
    r = LeggiRispostaAggiornamento("Anno:2022<br>Versione:2.03a");
    EXPECT_EQ(r.versione, "2.03a");
    EXPECT_TRUE(r.link.isEmpty());
    EXPECT_EQ(LeggiRispostaAggiornamento("a<br>Versione:" + QByteArray(200, '9') + "<br>l").versione.size(),
              99);

    const struct {
        const char *versione, *link, *nome;
    } nomi[] = {
        {"2.03a", "https://x.it/d/setup.exe", "setup203a.exe"},
        {"../x", "https://x.it/d/setup.exe", "setupx.exe"},
        {"2.03/../../.bashrc", "https://x.it/d/pacchetto.tar.gz", "setup203bashrc.gz"},
        {"2.03", "https://x.it/d/scarica?file=a.exe", "setup203"},
        {"2.03", "https://x.it/d/setup.e%2Fx", "setup203"},
        {"2.03", "https://x.it/d/setup.e$x", "setup203.ex"},
        {"2.03", "https://x.it/d/setup.", "setup203"},
    };
    for (const auto &n : nomi)
        EXPECT_EQ(NomePacchetto(QString::fromUtf8(n.versione), QString::fromUtf8(n.link)).toStdString(),
                  n.nome)
            << n.link;

    EXPECT_EQ(TestoDimensione(1536000), "Dimensione del file: 1.500 Kb.");
    EXPECT_EQ(TestoDimensione(1023), "Dimensione del file: 0 Kb.");
    EXPECT_EQ(TestoDimensione(-1), "Dimensione del file: ? Kb.");
    EXPECT_EQ(TestoProgresso(512000, 2048000, 10000),
              "Download in corso (500 Kb. di 2.000 Kb.) - 00:00:30 al termine");
    EXPECT_EQ(TestoProgresso(2048000, 2048000, 40000),
              "Download in corso (2.000 Kb. di 2.000 Kb.) - 00:00:00 al termine");
    EXPECT_EQ(TestoProgresso(1024, 4096000000, 1000),
              "Download in corso (1 Kb. di 4.000.000 Kb.) - 1111:06:39 al termine");
    EXPECT_EQ(TestoProgresso(0, 2048000, 0), "Download in corso (0 Kb. di 2.000 Kb.) - ? al termine");
    EXPECT_EQ(TestoProgresso(512000, -1, 10000), "Download in corso (500 Kb. di ? Kb.)");

    EXPECT_EQ(LeggiFirma(QByteArray(64, 'a')), QByteArray(64, 'a'));
    EXPECT_EQ(LeggiFirma(QByteArray(64, 'a').toBase64() + "\n"), QByteArray(64, 'a'));
    EXPECT_TRUE(LeggiFirma(QByteArray(63, 'a')).isEmpty());
    EXPECT_TRUE(LeggiFirma("non è una firma").isEmpty());
}

TEST(AutoAggiornamento, RepliesGivePageTextsAndButtons)
{
    ServizioAggiornamenti s;
    HttpsServer estraneo(QStringLiteral("altroserver"));
    estraneo.handler = [&](const CapturedRequest &r) { return s.rispondi(r); };
    const QByteArray link = s.server.url("/pkg/setup.exe").toEncoded();
    const QString nonDisponibile = QStringLiteral("Connessione non disponibile");
    const QString impossibile = QStringLiteral("Impossibile stabilire il collegamento al sito");
    const QString disponibile =
        QStringLiteral("E' disponibile un aggiornamento gratuito alla versione 2.03a");
    const struct Caso {
        const char *nome;
        QByteArray risposta;
        int stato;
        QString sito; // empty: the test server
        QString riga1, riga2, annulla;
        bool avanti, novita;
    } casi[] = {
        {"tre righe",
         "Anno:2022<br>Versione:2.03a<br>" + link,
         200,
         {},
         disponibile,
         "Dimensione del file: 292 Kb.",
         "Annulla",
         true,
         true},
        {"stessa versione",
         "Anno:2021<br>Versione:2.02a<br>" + link,
         200,
         {},
         "Nessun aggiornamento attualmente disponibile",
         "",
         "Fine",
         false,
         false},
        {"10.0",
         "Anno:2030<br>Versione:10.0<br>" + link,
         200,
         {},
         "E' disponibile un aggiornamento gratuito alla versione 10.0",
         "Dimensione del file: 292 Kb.",
         "Annulla",
         true,
         true},
        {"due righe",
         "Anno:2022<br>Versione:2.03a",
         200,
         {},
         "Risposta del servizio di aggiornamento non valida",
         "Impossibile verificare la disponibilità di aggiornamenti",
         "Chiudi",
         false,
         false},
        {"500", "guasto", 500, {}, nonDisponibile, impossibile, "Chiudi", false, false},
        {"link http",
         "Anno:2022<br>Versione:2.03a<br>http://127.0.0.1/pkg/setup.exe",
         200,
         {},
         disponibile,
         "Indirizzo di download non sicuro (sono ammessi solo indirizzi https)",
         "Chiudi",
         false,
         false},
        {"altro certificato", "Anno:2022<br>Versione:2.03a<br>" + link, 200, estraneo.hostAndPort(),
         nonDisponibile, impossibile, "Chiudi", false, false},
        {"nessun server", "", 200, QStringLiteral("127.0.0.1:%1").arg(HttpsServer::closedPort()),
         nonDisponibile, impossibile, "Chiudi", false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        s.risposta = c.risposta;
        s.statoRisposta = c.stato;
        ServizioAggiornamenti::imposta(kValoreSitoProduttore,
                                       c.sito.isEmpty() ? s.server.hostAndPort() : c.sito);
        s.server.requests.clear();
        Procedura p(s);
        AutoAggiornamento &a = p.verifica();
        EXPECT_EQ(a.pagina, AutoAggiornamento::Verifica);
        EXPECT_EQ(a.riga1, c.riga1);
        EXPECT_EQ(a.riga2, c.riga2);
        EXPECT_EQ(a.captionAnnulla, c.annulla);
        EXPECT_EQ(a.avanti, c.avanti);
        EXPECT_EQ(a.novitaVisibile, c.novita);
        EXPECT_TRUE(s.user.messages.empty());
        if (c.sito.isEmpty()) {
            ASSERT_FALSE(s.server.requests.isEmpty());
            EXPECT_EQ(s.server.requests[0].target,
                      "/vyxbin/update.aspx?prodotto=23&versione=2.02a&anno=2021");
        }
        EXPECT_EQ(s.richieste("/pkg/setup.exe.sig") + int(s.fileInDownload().size()), 0);
    }
}

TEST(AutoAggiornamento, RedirectToHttpIsNotFollowed)
{
    ServizioAggiornamenti s;
    s.server.handler = [&](const CapturedRequest &r) {
        ScriptedReply out;
        out.status = 302;
        out.headers.append(
            {"Location", "http://127.0.0.1:" + QByteArray::number(s.server.port()) + r.target});
        return out;
    };
    Procedura p(s);
    AutoAggiornamento &a = p.verifica();
    EXPECT_EQ(a.riga1, "Connessione non disponibile");
    EXPECT_EQ(a.riga2, "Impossibile stabilire il collegamento al sito");
    EXPECT_EQ(s.server.requests.size(), 1);
}

TEST(AutoAggiornamento, VerifiedPackageGoesToTheDownloadFolder)
{
    ServizioAggiornamenti s;
    Procedura p(s);
    AutoAggiornamento &a = p.verifica();
    ASSERT_TRUE(a.avanti) << a.riga1.toStdString();
    QList<QString> testi;
    QList<qint64> massimi;
    QObject::connect(&a, &AutoAggiornamento::cambiato, [&] {
        testi.append(a.testoDownload);
        massimi.append(a.barraMassimo);
    });
    a.Avanti();
    ASSERT_TRUE(s.user.messages.empty()) << s.user.texts().join("|").toStdString();
    const QString atteso = s.download() + "/setup203a.exe";
    EXPECT_EQ(a.pagina, AutoAggiornamento::Completato);
    EXPECT_EQ(a.cFileName, atteso);
    EXPECT_EQ(a.rigaFileSalvato, "Il file è stato salvato in: " + atteso);
    EXPECT_EQ(leggi(atteso), s.pacchetto);
    EXPECT_TRUE(s.fileTemporanei().isEmpty());
    EXPECT_FALSE(QFileInfo(atteso).isExecutable());
    EXPECT_EQ(a.barraPosizione, a.barraMassimo);
    EXPECT_EQ(a.testoDownload, "Download in corso (292 Kb. di 292 Kb.) - 00:00:00 al termine");
    EXPECT_TRUE(testi.contains(QStringLiteral("Download della firma digitale in corso")));
    EXPECT_TRUE(massimi.contains(s.pacchetto.size()));
    EXPECT_TRUE(a.avanti);
    // The signature was asked before the package.
    QList<QByteArray> ordine;
    for (const CapturedRequest &r : s.server.requests)
        ordine.append(r.method + ' ' + r.path());
    EXPECT_EQ(ordine, (QList<QByteArray>{"GET /vyxbin/update.aspx", "HEAD /pkg/setup.exe",
                                         "GET /pkg/setup.exe.sig", "GET /pkg/setup.exe"}));

    a.Avanti();
    EXPECT_TRUE(a.chiusa());
    EXPECT_EQ(a.cResult, atteso);
    EXPECT_TRUE(s.user.opened.empty()) << "the package is never opened";
}

TEST(AutoAggiornamento, UnknownLengthShowsAQuestionMarkAndABusyBar)
{
    ServizioAggiornamenti s;
    s.senzaLunghezza = true;
    Procedura p(s);
    AutoAggiornamento &a = p.verifica();
    EXPECT_EQ(a.riga2, "Dimensione del file: ? Kb.");
    QStringList testi;
    QList<qint64> massimi;
    QObject::connect(&a, &AutoAggiornamento::cambiato, [&] {
        testi.append(a.testoDownload);
        massimi.append(a.barraMassimo);
    });
    a.Avanti();
    ASSERT_EQ(a.pagina, AutoAggiornamento::Completato) << s.user.texts().join("|").toStdString();
    EXPECT_TRUE(testi.filter(" Kb. di ? Kb.)").size() > 0) << testi.join("\n").toStdString();
    EXPECT_TRUE(massimi.contains(0));
    EXPECT_EQ(a.testoDownload, "Download in corso (292 Kb. di 292 Kb.) - 00:00:00 al termine");
}

TEST(AutoAggiornamento, OnlyAVerifiedPackageIsKept)
{
    const struct Caso {
        const char *nome;
        bool flip, senzaFirma, senzaChiave, chiaveRovinata;
        const char *messaggio;
        int pacchettiChiesti;
    } casi[] = {
        {"un byte cambiato", true, false, false, false,
         "La firma digitale dell'aggiornamento non è valida: il file scaricato non proviene dal produttore o "
         "è "
         "danneggiato ed è stato eliminato.",
         1},
        {"nessuna firma", false, true, false, false,
         "L'aggiornamento non è stato scaricato: manca la sua firma", 0},
        {"nessuna chiave", false, false, true, false,
         "Impossibile scaricare l'aggiornamento: la chiave per la verifica degli aggiornamenti non è "
         "configurata",
         0},
        {"chiave non valida", false, false, false, true,
         "Impossibile scaricare l'aggiornamento: la chiave per la verifica degli aggiornamenti non è valida",
         0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ServizioAggiornamenti s;
        if (c.flip) {
            s.servito = s.pacchetto;
            s.servito[1000] = char(s.servito[1000] ^ 1);
        }
        s.conFirma = !c.senzaFirma;
        if (c.senzaChiave)
            ServizioAggiornamenti::imposta(kValoreChiaveAggiornamenti, {});
        if (c.chiaveRovinata)
            ServizioAggiornamenti::imposta(kValoreChiaveAggiornamenti, "AAAA");
        Procedura p(s);
        AutoAggiornamento &a = p.verifica();
        ASSERT_TRUE(a.avanti);
        a.Avanti();
        ASSERT_EQ(s.user.messages.size(), 1u);
        EXPECT_TRUE(s.user.messages[0].text.startsWith(QString::fromUtf8(c.messaggio)))
            << s.user.messages[0].text.toStdString();
        EXPECT_EQ(a.pagina, AutoAggiornamento::Verifica);
        EXPECT_FALSE(a.avanti);
        EXPECT_TRUE(a.cFileName.isEmpty());
        EXPECT_TRUE(s.fileInDownload().isEmpty());
        EXPECT_TRUE(s.fileTemporanei().isEmpty());
        EXPECT_EQ(s.richieste("/pkg/setup.exe") - 1 /* HEAD */, c.pacchettiChiesti);
        EXPECT_EQ(s.richieste("/pkg/setup.exe.sig"), c.senzaChiave || c.chiaveRovinata ? 0 : 1);
    }
}

TEST(AutoAggiornamento, TransferErrorDeletesThePartialFileAtOnce)
{
    ServizioAggiornamenti s;
    s.interrompiDopo = 100000;
    Procedura p(s);
    AutoAggiornamento &a = p.verifica();
    a.Avanti();
    ASSERT_EQ(s.user.messages.size(), 1u);
    EXPECT_TRUE(s.user.messages[0].text.startsWith("Errore durante il download dell'aggiornamento: "));
    EXPECT_TRUE(s.user.messages[0].text.endsWith(". Il file parziale è stato eliminato."));
    EXPECT_TRUE(s.fileTemporanei().isEmpty());
    EXPECT_TRUE(s.fileInDownload().isEmpty());
    EXPECT_EQ(a.pagina, AutoAggiornamento::Verifica);
    EXPECT_TRUE(a.avanti) << "the download may be tried again";

    s.interrompiDopo = -1;
    s.user.messages.clear();
    a.Avanti();
    EXPECT_EQ(a.pagina, AutoAggiornamento::Completato) << s.user.texts().join("|").toStdString();
}

TEST(AutoAggiornamento, CancelMidStreamLeavesNoFile)
{
    ServizioAggiornamenti s;
    s.pezzi = 20;
    s.pausa = 30;
    Procedura p(s);
    AutoAggiornamento &a = p.verifica();
    bool chiesto = false;
    QObject::connect(&a, &AutoAggiornamento::cambiato, [&] {
        if (!chiesto && a.barraPosizione > 0) {
            chiesto = true;
            s.user.answers.push_back(MessageButton::Ok);
            EXPECT_TRUE(a.Annulla());
        }
    });
    a.Avanti();
    ASSERT_TRUE(chiesto);
    ASSERT_EQ(s.user.messages.size(), 1u);
    EXPECT_EQ(s.user.messages[0].text, "Annullare il download del service pack?");
    EXPECT_EQ(s.user.messages[0].defaultButton, MessageButton::Cancel);
    EXPECT_EQ(a.cResult, kAnnullaOp);
    EXPECT_TRUE(a.chiusa());
    EXPECT_FALSE(a.http().running());
    EXPECT_TRUE(s.fileTemporanei().isEmpty());
    EXPECT_TRUE(s.fileInDownload().isEmpty());
}

TEST(AutoAggiornamento, ResultsOfEachWayOut)
{
    ServizioAggiornamenti s;
    {
        AutoAggiornamento a(true, HttpsServer::authorities());
        EXPECT_TRUE(a.Annulla());
        EXPECT_TRUE(a.cResult.isEmpty()) << "leaving the first page gives nothing";
    }
    {
        s.risposta = "Anno:2021<br>Versione:2.02a<br>https://127.0.0.1/x.exe";
        Procedura p(s);
        p.verifica();
        EXPECT_TRUE(p.a.Annulla());
        EXPECT_EQ(p.a.cResult, kNoUpdate);
    }
    {
        s.risposta = "Anno:2022<br>Versione:2.03a<br>" + s.server.url("/pkg/setup.exe").toEncoded();
        Procedura p(s);
        p.verifica();
        s.user.answers.push_back(MessageButton::Cancel);
        EXPECT_FALSE(p.a.Annulla()) << "the question answered Annulla keeps the window";
        s.user.answers.push_back(MessageButton::Ok);
        EXPECT_TRUE(p.a.Annulla());
        EXPECT_EQ(p.a.cResult, kAnnullaOp);
    }
    QString scaricato;
    {
        Procedura p(s);
        p.verifica().Avanti();
        ASSERT_EQ(p.a.pagina, AutoAggiornamento::Completato);
        scaricato = p.a.cFileName;
        EXPECT_TRUE(p.a.Annulla());
        EXPECT_TRUE(p.a.cResult.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(scaricato).isFile()) << "Annulla on the last page keeps the package";
    EXPECT_TRUE(s.user.opened.empty());
}

TEST(AutoAggiornamento, ManualCheckStoresTheDateAndOpensOnlyTheFolder)
{
    ServizioAggiornamenti s;
    const QString tabella = cSystemPath + "/" + kTabellaAutoUpdate;
    auto ultima = [&] {
        ClientDataSet ds;
        loadFromFile(ds, tabella);
        ds.first();
        return ds.value("LASTUPDATE").toDate();
    };
    auto formaXml = [&] { return leggi(tabella).trimmed().startsWith("<"); };
    {
        ClientDataSet ds;
        loadFromFile(ds, tabella);
        ds.setReadOnly(false);
        ds.first();
        ds.edit();
        ds.setValue("LASTUPDATE", QDate(2020, 1, 1));
        ds.post();
        saveToFile(ds, tabella, PacketFormat::Binary);
    }
    RicercaAggiornamenti([](bool programmato) {
        EXPECT_FALSE(programmato);
        return QString();
    });
    EXPECT_EQ(ultima(), QDate(2020, 1, 1)) << "nothing came of it: the date stays";

    RicercaAggiornamenti([](bool) { return kNoUpdate; });
    EXPECT_EQ(ultima(), QDate::currentDate());
    EXPECT_TRUE(formaXml());
    EXPECT_TRUE(s.user.opened.empty());

    const QString pacchetto = s.download() + "/setup203a.exe";
    QDir().mkpath(s.download());
    QFile f(pacchetto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MZ");
    f.close();
    RicercaAggiornamenti([&](bool) { return pacchetto; });
    ASSERT_EQ(s.user.opened.size(), 1u);
    EXPECT_EQ(s.user.opened[0], QUrl::fromLocalFile(QFileInfo(s.download()).canonicalFilePath()));
    EXPECT_TRUE(s.user.messages.empty()) << s.user.texts().join("|").toStdString();

    EXPECT_FALSE(ApriCartellaPacchetto(kAnnullaOp));
    EXPECT_FALSE(ApriCartellaPacchetto(s.download() + "/mancante.exe"));
    EXPECT_EQ(s.user.opened.size(), 1u);
}

TEST(AutoAggiornamento, AvailableOnlyWithTheMakersSite)
{
    ServizioAggiornamenti s;
    EXPECT_TRUE(AutoAggiornamento::Disponibile());
    for (const char *sito : {"", "http://www.example.it", "www.example.it/percorso", "a b", "user@host"}) {
        ServizioAggiornamenti::imposta(kValoreSitoProduttore, QString::fromLatin1(sito));
        QString perche;
        EXPECT_FALSE(AutoAggiornamento::Disponibile(&perche)) << sito;
        EXPECT_EQ(perche,
                  "Ricerca aggiornamenti non disponibile: indirizzo del sito del produttore non configurato");
    }
    for (const char *sito : {"www.example.it", "https://www.example.it/", "127.0.0.1:8443"}) {
        ServizioAggiornamenti::imposta(kValoreSitoProduttore, QString::fromLatin1(sito));
        EXPECT_TRUE(AutoAggiornamento::Disponibile()) << sito;
    }
    EXPECT_EQ(IndirizzoProduttore("/qualtavo/faq/").toString(), "https://127.0.0.1:8443/qualtavo/faq/");
}
