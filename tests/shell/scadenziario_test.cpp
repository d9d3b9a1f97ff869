// The deadlines calendar of all pratiche: which documents give a row and which, the rows'
// order, reading in parallel as one reading after the other would, the printed list and the
// export to the technical-office suite.
#include "shell/scadenziario.h"

#include "discopieno.h"
#include "pdftesto.h"
#include "platform/packetfile.h"
#include "platform/settings.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/canalemessaggi.h"
#include "store/archiviopratica.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "tempsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace qv;
using qvtest::Campi;
using qvtest::PraticaBuilder;

namespace
{

const QString kRegistrazione = QStringLiteral("SCADENZA REGISTRAZIONE CONTRATTO");

// The dates every listed contract has.
Campi contratto(const QDate &stipula = QDate(2024, 3, 1))
{
    return {{"DATASTIPULA", Value(stipula)},
            {"DALGIORNO", Value(stipula)},
            {"ALGIORNO", Value(stipula.addYears(4).addDays(-1))}};
}

// A pratica document built by riempi, written as a real container.
QString documento(const QString &percorso, const std::function<void(PraticaBuilder &)> &riempi,
                  int codice = 1)
{
    PraticaBuilder b(codice);
    riempi(b);
    b.apri();
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    SalvaPratica(b.cartella(), percorso);
    return percorso;
}

// A lease with a next deadline.
std::function<void(PraticaBuilder &)> conScadenza(const QDate &data, const QString &descrizione)
{
    return [=](PraticaBuilder &b) {
        Campi c = contratto();
        c.push_back({"NEXTSCADENZADATE", Value(data)});
        c.push_back({"NEXTSCADENZADESC", Value(descrizione)});
        b.dati(c);
        b.adempimento("STIPULA DEL CONTRATTO (PRIMA ANNUALITA')", QDate(2024, 3, 10));
    };
}

LetturaScadenza lettura(EsitoScadenza esito, const QDate &data = {}, const QString &descrizione = {})
{
    LetturaScadenza l;
    l.esito = esito;
    l.data = data;
    l.descrizione = descrizione;
    return l;
}

// Documents of one lease that differ in their next deadline only: cheaper than building each.
void serie(const QStringList &percorsi, const std::function<std::pair<QDate, QString>(int)> &scadenza)
{
    PraticaBuilder b(1);
    b.dati(contratto());
    b.adempimento("STIPULA DEL CONTRATTO (PRIMA ANNUALITA')", QDate(2024, 3, 10));
    b.apri();
    for (qsizetype i = 0; i < percorsi.size(); ++i) {
        const auto [data, descrizione] = scadenza(int(i));
        b.dati({{"NEXTSCADENZADATE", Value(data)}, {"NEXTSCADENZADESC", Value(descrizione)}});
        saveToFile(b.dsDati(), QDir(b.cartella()).filePath("DATI.XML"), PacketFormat::Xml);
        QDir().mkpath(QFileInfo(percorsi[i]).absolutePath());
        SalvaPratica(b.cartella(), percorsi[i]);
        QFile::remove(NomeBackup(percorsi[i]));
    }
}

struct Riga {
    QDate data;
    QString descrizione;
    qint64 id;
    QString pratica, link;
    bool operator==(const Riga &) const = default;
};

std::vector<Riga> righe(ScadenziarioPratiche &s)
{
    std::vector<Riga> out;
    ClientDataSet &ds = s.ClientDataSetPRATICHE;
    for (ds.first(); !ds.eof(); ds.next())
        out.push_back({ds.value("DATA").toDate(), ds.value("DESCRIZIONE").toString(),
                       ds.value("IDUNICO").toInt(), ds.value("PRATICA").toString(),
                       ds.value("PRATICALINK").toString()});
    return out;
}

class Scadenziario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        cTempPath = tmp.filePath("temp");
        cSystemPath = tmp.filePath("sistema");
        QString errore;
        ASSERT_TRUE(PreparaCartellaPrivata(cTempPath, &errore)) << errore.toStdString();
        QDir().mkpath(cSystemPath);
        PacketData intestazione = IntestazionePredefinita();
        intestazione.rows[0][size_t(intestazione.fieldIndex("RAGIONESOCIALE"))] =
            Value("Studio Rossi S.r.l.");
        savePacketFile(QDir(cSystemPath).filePath(kTabellaIntestazione), intestazione, PacketFormat::Xml);
        archivio = tmp.filePath("Pratiche");
        QDir().mkpath(archivio);
    }
    void TearDown() override
    {
        cTempPath = tempSalvato;
        cSystemPath = sistemaSalvato;
    }
    QString in(const QString &relativo) const { return QDir(archivio).filePath(relativo); }

    TempSettings settings;
    ScriptedUserInteraction user;
    QTemporaryDir tmp;
    QString archivio;
    QString tempSalvato = cTempPath, sistemaSalvato = cSystemPath;
};

} // namespace

TEST(RegoleScadenziario, QualiPraticheDannoUnaRigaEQuale)
{
    using E = EsitoScadenza;
    const QString stipula = "STIPULA DEL CONTRATTO (PRIMA ANNUALITA')";
    const QString risoluzione = "RISOLUZIONE DEL CONTRATTO";
    const QDate prossima(2025, 3, 10);
    const struct {
        const char *caso;
        int codice;
        Campi dati;
        std::vector<std::pair<QString, QDate>> adempimenti;
        LetturaScadenza attesa;
    } casi[] = {
        {"not registered, loan for use: 20 days",
         10,
         contratto(),
         {},
         lettura(E::Riga, QDate(2024, 3, 21), kRegistrazione)},
        {"not registered, lease: 30 days",
         1,
         contratto(),
         {},
         lettura(E::Riga, QDate(2024, 3, 31), kRegistrazione)},
        {"registered: the next deadline",
         1,
         {{"NEXTSCADENZADATE", Value(prossima)}, {"NEXTSCADENZADESC", Value("ANNUALITA' SUCCESSIVA")}},
         {{stipula, QDate(2024, 3, 10)}},
         lettura(E::Riga, prossima, "ANNUALITA' SUCCESSIVA")},
        {"ended by a termination",
         1,
         {{"NEXTSCADENZADATE", Value(prossima)}},
         {{stipula, QDate(2024, 3, 10)}, {risoluzione, QDate(2024, 9, 1)}},
         lettura(E::NessunaScadenza)},
        {"a termination entered first, on the same date: the later one counts",
         1,
         {{"NEXTSCADENZADATE", Value(prossima)}},
         {{risoluzione, QDate(2024, 9, 1)}, {"ANNUALITA' SUCCESSIVA", QDate(2024, 9, 1)}},
         lettura(E::Riga, prossima, "")},
        {"two on the same date, the termination entered last",
         1,
         {{"NEXTSCADENZADATE", Value(prossima)}},
         {{"ANNUALITA' SUCCESSIVA", QDate(2024, 9, 1)},
          {"CESSIONE DEL CONTRATTO CON CORRISPETTIVO", QDate(2024, 9, 1)}},
         lettura(E::NessunaScadenza)},
        {"registered, nothing due", 1, {}, {{stipula, QDate(2024, 3, 10)}}, lettura(E::NessunaScadenza)},
        {"no start date", 1, {{"DALGIORNO", Value()}}, {}, lettura(E::NessunaScadenza)},
        {"no end date", 1, {{"ALGIORNO", Value()}}, {}, lettura(E::NessunaScadenza)},
        {"not signed", 1, {{"DATASTIPULA", Value()}}, {}, lettura(E::NessunaScadenza)},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        PraticaBuilder b(c.codice);
        Campi dati = contratto();
        dati.insert(dati.end(), c.dati.begin(), c.dati.end());
        b.dati(dati);
        for (const auto &[tipo, data] : c.adempimenti)
            b.adempimento(tipo, data);
        EXPECT_EQ(ScadenzaDaPacchetti(b.dsDati(), b.dsCronologia()), c.attesa);
    }
    // A general-data packet of a version that never had the next deadline.
    PraticaBuilder vecchia(1);
    vecchia.dsDati().removeFieldDef("NEXTSCADENZADATE");
    EXPECT_EQ(ScadenzaDaPacchetti(vecchia.dsDati(), vecchia.dsCronologia()).esito, E::NonAggiornata);
}

TEST_F(Scadenziario, OgniDocumentoDellAlberoConIlSuoPercorsoIntero)
{
    const QString lungo = "Condominio Via Garibaldi 12 - Appartamento interno 7 - Rossi Mario";
    ASSERT_GT(QString("Inquilini/" + lungo).size(), 70);
    documento(in("Rossi.Q7V"), conScadenza(QDate(2025, 5, 2), "ANNUALITA' SUCCESSIVA"));
    documento(in("2024/Bianchi.Q7V"), conScadenza(QDate(2025, 1, 15), "PROROGA"));
    documento(in("minuscolo.q7v"), [](PraticaBuilder &b) { b.dati(contratto(QDate(2024, 6, 1))); });
    documento(in("Inquilini/" + lungo + ".Q7V"), conScadenza(QDate(2025, 2, 1), QString(100, QChar('D'))));
    documento(in("Chiusa.Q7V"), [](PraticaBuilder &b) {
        b.dati(contratto());
        b.adempimento("RISOLUZIONE DEL CONTRATTO", QDate(2024, 5, 1));
    });
    QFile guasto(in("Guasto.Q7V"));
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly));
    guasto.write("non sono un archivio");
    guasto.close();
    documento(in("Vecchia.Q7V"), [](PraticaBuilder &b) { b.dsDati().removeFieldDef("NEXTSCADENZADATE"); });
    // A link back to the folder itself is not followed (the scan ends), nor is a linked document.
    ASSERT_TRUE(QFile::link(archivio, in("2024/giro")));
    ASSERT_TRUE(QFile::link(in("Rossi.Q7V"), in("Collegata.Q7V")));
    QDir().mkpath(in("Cartella.Q7V")); // a folder of that name is no document

    ScadenziarioPratiche s(archivio);
    ASSERT_TRUE(s.CercaScadenze());
    const std::vector<Riga> r = righe(s);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].data, QDate(2024, 7, 1));
    EXPECT_EQ(r[0].descrizione, kRegistrazione);
    EXPECT_EQ(r[0].pratica, "minuscolo"); // the extension goes whatever its case
    EXPECT_EQ(r[0].link, in("minuscolo.q7v"));
    EXPECT_EQ(r[1].pratica, "2024/Bianchi");
    EXPECT_EQ(r[1].link, in("2024/Bianchi.Q7V"));
    EXPECT_EQ(r[2].pratica, "Inquilini/" + lungo); // kept whole
    EXPECT_EQ(r[2].descrizione, QString(100, QChar('D')));
    EXPECT_EQ(r[3].pratica, "Rossi");
    ClientDataSet &ds = s.ClientDataSetPRATICHE;
    ds.first();
    ds.next();
    EXPECT_EQ(s.DocumentoCorrente(), in("2024/Bianchi.Q7V"));

    // Nothing unread goes unsaid.
    QStringList esclusi = s.esclusi();
    esclusi.sort();
    ASSERT_EQ(esclusi.size(), 3) << s.MessaggioEsclusi().toStdString();
    EXPECT_EQ(esclusi[0], "- Collegata: collegamento simbolico, non seguito");
    EXPECT_TRUE(esclusi[1].startsWith("- Guasto: ")) << esclusi[1].toStdString();
    EXPECT_EQ(esclusi[2],
              "- Vecchia: pratica di una versione precedente, senza la data della prossima scadenza "
              "(aprirla e salvarla per includerla)");
    EXPECT_TRUE(s.MessaggioEsclusi().startsWith("3 documenti della cartella non sono stati letti e le loro "
                                                "scadenze non compaiono nello scadenziario:\r\n"));
    // Nothing was unpacked.
    EXPECT_TRUE(QDir(cTempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Another folder: an empty result.
    s.setCartella(tmp.filePath("vuota"));
    EXPECT_FALSE(s.CercaScadenze());
    EXPECT_TRUE(s.esclusi().isEmpty());
    EXPECT_EQ(s.DocumentoCorrente(), QString());
}

TEST_F(Scadenziario, InParalleloComeUnoDopoLAltro)
{
    // Documents of a few kinds, copied many times: many rows tie on date and description, so
    // that their order shows the order of the scan.
    QStringList modelli = {
        documento(tmp.filePath("m/a.Q7V"), conScadenza(QDate(2025, 1, 10), "ANNUALITA' SUCCESSIVA")),
        documento(tmp.filePath("m/b.Q7V"), conScadenza(QDate(2025, 1, 10), "PROROGA")),
        documento(tmp.filePath("m/c.Q7V"), [](PraticaBuilder &b) { b.dati(contratto(QDate(2024, 12, 11))); }),
        documento(
            tmp.filePath("m/d.Q7V"), [](PraticaBuilder &b) { b.dati(contratto()); }, 10),
        documento(tmp.filePath("m/e.Q7V"), [](PraticaBuilder &b) {
            b.dati(contratto());
            b.adempimento("RISOLUZIONE DEL CONTRATTO", QDate(2024, 5, 1));
        })};
    for (int i = 0; i < 120; ++i) {
        const QString copia = in(QString("%1/P%2.Q7V").arg(i % 7).arg(i));
        QDir().mkpath(QFileInfo(copia).absolutePath());
        ASSERT_TRUE(QFile::copy(modelli[i % modelli.size()], copia));
    }
    QFile guasto(in("3/guasto.Q7V"));
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly));
    guasto.write("PK\x03\x04 troncato");
    guasto.close();

    const QStringList documenti = ElencaPratiche(archivio);
    ASSERT_EQ(documenti.size(), 121);
    EXPECT_EQ(LeggiScadenze(documenti, true), LeggiScadenze(documenti, false));

    ScadenziarioPratiche parallelo(archivio), sequenziale(archivio);
    sequenziale.parallelo = false;
    user.progress.clear();
    ASSERT_TRUE(parallelo.CercaScadenze());
    ASSERT_FALSE(user.progress.empty());
    EXPECT_EQ(user.progress.back(), std::make_pair(0, 0)); // the bar goes away at the end
    EXPECT_EQ(user.progress[user.progress.size() - 2], std::make_pair(121, 121));
    ASSERT_TRUE(sequenziale.CercaScadenze());
    const std::vector<Riga> p = righe(parallelo), q = righe(sequenziale);
    EXPECT_EQ(p.size(), 96u);
    EXPECT_TRUE(p == q);
    EXPECT_EQ(parallelo.esclusi(), sequenziale.esclusi());
    // Ties in scan order.
    for (size_t i = 1; i < p.size(); ++i) {
        if (p[i].data == p[i - 1].data && p[i].descrizione == p[i - 1].descrizione) {
            EXPECT_LT(p[i - 1].id, p[i].id);
        }
    }
}

TEST_F(Scadenziario, LettoriConcorrentiNonSiDisturbano)
{
    // The reading of a document keeps no state: threads of their own, each reading every
    // document in a different order, get what one reading after the other gets (the test the
    // program's build with ThreadSanitizer runs, with no thread pool of Qt in between).
    QStringList documenti;
    for (int i = 0; i < 6; ++i)
        documenti << documento(in(QString("D%1.Q7V").arg(i)),
                               conScadenza(QDate(2025, 1, 1).addDays(i), "ANNUALITA'"));
    documenti << documento(in("E.Q7V"), [](PraticaBuilder &b) { b.dati(contratto()); });
    QFile guasto(in("G.Q7V"));
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly));
    guasto.write("guasto");
    guasto.close();
    documenti << in("G.Q7V");
    const std::vector<LetturaScadenza> attese = LeggiScadenze(documenti, false);
    ASSERT_EQ(attese.back().esito, EsitoScadenza::Illeggibile);
    constexpr int kFili = 8, kGiri = 3;
    // Each thread writes only its own slots, made before any starts.
    std::vector<std::vector<std::vector<LetturaScadenza>>> lette(
        kFili, std::vector<std::vector<LetturaScadenza>>(kGiri, std::vector<LetturaScadenza>(attese.size())));
    std::vector<std::thread> fili;
    for (int t = 0; t < kFili; ++t)
        fili.emplace_back([&, t] {
            for (int giro = 0; giro < kGiri; ++giro)
                for (qsizetype k = 0; k < documenti.size(); ++k) {
                    const qsizetype i = (k + t) % documenti.size();
                    lette[size_t(t)][size_t(giro)][size_t(i)] = LeggiScadenzaPratica(documenti[i]);
                }
        });
    for (std::thread &f : fili)
        f.join();
    for (int t = 0; t < kFili; ++t)
        for (int giro = 0; giro < kGiri; ++giro)
            EXPECT_EQ(lette[size_t(t)][size_t(giro)], attese) << t << " " << giro;
}

TEST(PianoScadenziario, UnaRigaScendeAllaPaginaDopoQuandoNonCiStaPiuUnaRigaOltreLaSua)
{
    // Pages of 10 mm from 0 to 10 with lines of 2 mm: 5 lines.
    const struct {
        std::vector<int> linee;
        std::vector<PosizioneRiga> attese;
    } casi[] = {
        {{1, 1, 1, 1, 1}, {{0, 0, true}, {0, 2, true}, {0, 4, true}, {0, 6, false}, {1, 0, true}}},
        {{2, 2, 1}, {{0, 0, true}, {0, 4, false}, {1, 0, true}}},
        {{3, 3}, {{0, 0, true}, {1, 0, true}}},
        {{9}, {{0, 0, true}}}, // longer than a page: it starts at the top all the same
        {{0, 1}, {{0, 0, true}, {0, 2, true}}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(PianoPagineScadenziario(c.linee, 0, 10, 2), c.attese);
}

TEST_F(Scadenziario, StampaDueFacciateConIntestazioniERighe)
{
    QStringList percorsi;
    for (int i = 0; i < 70; ++i)
        percorsi << in(QString("Pratica %1.Q7V").arg(i, 2, 10, QChar('0')));
    serie(percorsi, [](int i) {
        return std::make_pair(
            QDate(2025, 1, 1).addDays(i),
            QString(i == 3 ? "VERSAMENTO DELL'IMPOSTA DI REGISTRO PER L'ANNUALITA' SUCCESSIVA DEL "
                             "CONTRATTO DI LOCAZIONE"
                           : "ANNUALITA' SUCCESSIVA"));
    });
    ScadenziarioPratiche s(archivio);
    ASSERT_TRUE(s.CercaScadenze());
    const QString pdf = s.Stampa();
    ASSERT_EQ(pdf, QDir(cTempPath).filePath("SCADENZIARIO PRATICHE.PDF"))
        << user.texts().join("|").toStdString();
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0].toLocalFile(), pdf);
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Title"), "Scadenziario pratiche");
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Author"), "Brezzamar");
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Producer"), "Brezzamar");
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Creator"), "Qualtavo");
    const QStringList righe = qvtest::RighePdf(pdf);
    QString mancante;
    EXPECT_TRUE(qvtest::InOrdine(
        righe,
        {"SCADENZIARIO PRATICHE " + QDir::toNativeSeparators(archivio).toUpper(),
         "Scadenza Descrizione adempimento Pratica", "01/01/2025 ANNUALITA' SUCCESSIVA Pratica 00",
         "04/01/2025 VERSAMENTO DELL'IMPOSTA DI REGISTRO PER L'ANNUALITA' Pratica 03",
         "SUCCESSIVA DEL CONTRATTO DI LOCAZIONE", "05/01/2025 ANNUALITA' SUCCESSIVA Pratica 04",
         "Studio Rossi S.r.l. Pagina 1 di 2",
         "SCADENZIARIO PRATICHE " + QDir::toNativeSeparators(archivio).toUpper(),
         "Scadenza Descrizione adempimento Pratica", "11/03/2025 ANNUALITA' SUCCESSIVA Pratica 69",
         "Studio Rossi S.r.l. Pagina 2 di 2"},
        &mancante))
        << mancante.toStdString() << "\n"
        << righe.join("\n").toStdString();

    // A file that cannot be written is told, and nothing is opened.
    user.opened.clear();
    {
        DiscoPieno pieno(2000);
        EXPECT_EQ(s.Stampa(), QString());
    }
    EXPECT_TRUE(user.opened.empty());
    EXPECT_TRUE(user.texts().last().startsWith("Impossibile scrivere il file"))
        << user.texts().last().toStdString();
}

TEST_F(Scadenziario, EsportaIlFileEAvvisaLoStudioTecnicoSeAscolta)
{
    documento(in("Rossi.Q7V"), conScadenza(QDate(2025, 5, 2), "ANNUALITA' SUCCESSIVA"));
    documento(in("sub/Bianchi.Q7V"), conScadenza(QDate(2025, 1, 15), "PROROGA"));
    const QString canale = tmp.filePath("nusko.sock");
    ASSERT_TRUE(
        Settings::setValue(SettingsScope::User, kChiaveStudioTecnico, kValoreCanaleStudioTecnico, canale));
    EXPECT_EQ(PercorsoCanaleStudioTecnico(), canale);
    QLocalServer server;
    ASSERT_TRUE(server.listen(canale));
    QByteArray ricevuto;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket *s = server.nextPendingConnection();
        QObject::connect(s, &QLocalSocket::readyRead, [&ricevuto, s] { ricevuto += s->readAll(); });
        ricevuto += s->readAll();
    });

    ScadenziarioPratiche s(archivio);
    ASSERT_TRUE(s.CercaScadenze());
    ASSERT_TRUE(s.Esporta());
    for (int i = 0; i < 200 && !ricevuto.endsWith('\n'); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ricevuto, "ADEMPIMENTI_Q7V_TO_NUSKOSYSTRAY\n");
    EXPECT_TRUE(user.messages.empty()) << user.texts().join("|").toStdString();

    const QString file = QDir(cTempPath).filePath("ADEMPIMENTI.XML");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<?xml"));
    ClientDataSet esportato;
    loadFromFile(esportato, file);
    ASSERT_EQ(esportato.recordCount(), 2);
    esportato.first();
    EXPECT_EQ(esportato.value("IDUNICO").toInt(), 1);
    EXPECT_EQ(esportato.value("DATA").toDate(), QDate(2025, 1, 15));
    EXPECT_EQ(esportato.value("PRATICA").toString(), "sub/Bianchi");
    EXPECT_EQ(esportato.value("PRATICALINK").toString(), in("sub/Bianchi.Q7V"));
    esportato.next();
    EXPECT_EQ(esportato.value("IDUNICO").toInt(), 2);
    EXPECT_EQ(esportato.value("PRATICALINK").toString(), in("Rossi.Q7V"));

    // Another folder chosen in the window: the links lead there. Nobody listens now: the file
    // is written all the same and the user is told the suite was not told.
    server.close();
    const QString altra = tmp.filePath("Altra");
    documento(QDir(altra).filePath("Verdi.Q7V"), conScadenza(QDate(2025, 7, 1), "ANNUALITA' SUCCESSIVA"));
    s.setCartella(altra);
    ASSERT_TRUE(s.CercaScadenze());
    ASSERT_TRUE(s.Esporta());
    loadFromFile(esportato, file);
    ASSERT_EQ(esportato.recordCount(), 1);
    EXPECT_EQ(esportato.value("PRATICALINK").toString(), QDir(altra).filePath("Verdi.Q7V"));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("non risulta in esecuzione"))
        << user.messages[0].text.toStdString();
}
