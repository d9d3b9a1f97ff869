#include "taxes/stampacalcoloimposte.h"

#include "pdftesto.h"
#include "platform/packetfile.h"
#include "platform/rtfreader.h"
#include "praticaprova.h"
#include "scripteduserinteraction.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "store/tipiadempimento.h"
#include "xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace qv;
using A = Adempimento;

namespace
{

Value F(double x)
{
    return Value(Fixed::fromDouble(x));
}

// The program folders of a print: a private temporary folder and a letterhead.
struct Cartelle {
    QTemporaryDir temp, sistema;
    QString tempSalvato = cTempPath, sistemaSalvato = cSystemPath;
    Cartelle()
    {
        cTempPath = temp.path();
        cSystemPath = sistema.path();
        PacketData intestazione = IntestazionePredefinita();
        intestazione.rows[0][size_t(intestazione.fieldIndex(QStringLiteral("RAGIONESOCIALE")))] =
            Value("Studio Rossi S.r.l.");
        savePacketFile(QDir(cSystemPath).filePath(kTabellaIntestazione), intestazione, PacketFormat::Xml);
    }
    ~Cartelle()
    {
        cTempPath = tempSalvato;
        cSystemPath = sistemaSalvato;
    }
};

// One fulfilment of a kind on the default lease (12,000.00 a year, one lessor, no copies released),
// computed by the tax engine.
struct Stampa {
    ScriptedUserInteraction user;
    Cartelle cartelle;
    PraticaProva p;
    explicit Stampa(Adempimento tipo, Campi dati = {}, Campi record = {})
    {
        p.dati["NUMEROCOPIERILASCIATE"] = 0;
        for (auto &[k, v] : dati)
            p.dati[k] = v;
        record.emplace("TIPOADEMPIMENTO", TestoTipoAdempimento(tipo));
        record.emplace("DATAADEMPIMENTO", QDate(2019, 1, 10));
        p.adempimenti = {record};
        p.apri();
    }
    void calcola() { p.calcolaEApplica(); }
    void imposta(const Campi &campi)
    {
        ClientDataSet &c = p.pratica->ClientDataSetCRONOLOGIA;
        c.edit();
        for (const auto &[k, v] : campi)
            c.setValue(k, v);
        c.post();
    }
    std::vector<RigaCalcoloImposte> righe()
    {
        DatiCalcoloImposte d;
        QString errore;
        EXPECT_TRUE(LeggiDatiCalcoloImposte(*p.pratica, d, &errore)) << errore.toStdString();
        return RigheCalcoloImposte(d);
    }
    // The rows of one section, cells joined by " | ", empty rows as "".
    QStringList sezione(SezioneCalcoloImposte s)
    {
        QStringList out;
        for (const RigaCalcoloImposte &r : righe())
            if (r.sezione == s && r.tipo == RigaCalcoloImposte::Tipo::Riga)
                out << r.celle.join(QStringLiteral(" | "));
        return out;
    }
    QStringList pdf()
    {
        const QString file = StampaCalcoloImposte(*p.pratica, 0);
        EXPECT_FALSE(file.isEmpty()) << user.texts().join(QLatin1Char('\n')).toStdString();
        return qvtest::RighePdf(file);
    }
};

void inOrdine(const QStringList &righe, const QStringList &attese)
{
    QString mancante;
    EXPECT_TRUE(qvtest::InOrdine(righe, attese, &mancante)) << "missing: " << mancante.toStdString() << "\n"
                                                            << righe.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// Without sanctions, interest or copy fees: three summary lines and the two taxes in the detail.
TEST(StampaCalcoloImposte, AFulfilmentWithoutSanctions)
{
    Stampa s(A::StipulaPrimaAnnualita);
    s.calcola();
    EXPECT_EQ(s.sezione(SezioneCalcoloImposte::Imposte),
              QStringList({"", "1500 | Imposta di registro: | € 240,00", " | Imposta di bollo: | € 16,00", "",
                           " | TOTALE: | € 256,00"}));
    EXPECT_EQ(s.sezione(SezioneCalcoloImposte::Dettaglio),
              QStringList({"", "Imposta di registro: | € 12.000,00 x 2,00% | € 240,00", "",
                           "Imposta di bollo: | 1 foglio x € 16,00 x 1 copie del contratto | € 16,00"}));
    const QStringList righe = s.pdf();
    inOrdine(righe,
             {"CALCOLO IMPOSTE Studio Rossi S.r.l.", "RIEPILOGO DATI CONTRATTUALI",
              "Tipologia del contratto: Locazione Ad Uso Abitativo",
              "Imponibile per imposta di registro: € 12.000,00", "RIEPILOGO IMPOSTE DA VERSARE",
              "1500 Imposta di registro: € 240,00", "Imposta di bollo: € 16,00", "TOTALE: € 256,00",
              "DETTAGLIO CALCOLI", "Imposta di registro: € 12.000,00 x 2,00% € 240,00",
              "Imposta di bollo: 1 foglio x € 16,00 x 1 copie del contratto € 16,00", "Pagina 1 di 1"});
    EXPECT_FALSE(righe.join(QLatin1Char('\n')).contains(QStringLiteral("Sanzioni")));
}

// A late prorogation of a pratica wholly under the flat rate: no registration sanction (and so no
// code for it); the stamp-duty sanction is listed and totalled, as the payment form adds it.
TEST(StampaCalcoloImposte, LateProrogationUnderTheWholeFlatRateWithAStampSanction)
{
    Stampa s(A::ProrogaPrimaAnnualita);
    ClientDataSet &sogg = s.p.pratica->ClientDataSetSOGGETTI;
    for (ClientDataSet *ds : {&sogg, &s.p.pratica->ClientDataSetIMMOBILI}) {
        auto c = ds->clone();
        for (c->first(); !c->eof(); c->next()) {
            c->edit();
            c->setValue(QStringLiteral("OPZIONECEDOLARE"), true);
            c->post();
        }
    }
    s.imposta({{"IMPORTOTRIBUTO1", F(0)},
               {"CODICETRIBUTO1", Value()},
               {"DESCIMPORTOTRIBUTO1", "€ 12.000,00 x 2,00% |240,00"},
               {"IMPOSTABOLLO", F(0)},
               {"ALLEGATI", true},
               {"IMPOSTABOLLOALLEGATI", F(16)},
               {"RAVVOPESANZIONIBOLLO", F(1.06)},
               {"DESCSANZIONIBOLLO", "€ 16,00 x 0,66% x 10 giorni"},
               {"RAVVOPEINTERESSIBOLLO", F(0.01)},
               {"DESCINTERESSIBOLLO", "€ 16,00 x 2,00% x 10 / 365"}});
    inOrdine(s.pdf(),
             {"RIEPILOGO IMPOSTE DA VERSARE", "Imposta di registro: € 0,00", "Imposta di bollo: € 0,00",
              "Imposta di bollo per allegati: € 16,00", "Sanzioni su imposta di bollo: € 1,06",
              "Interessi su imposta di bollo: € 0,01", "TOTALE: € 17,07", "DETTAGLIO CALCOLI",
              "Imposta di registro: € 12.000,00 x 2,00% € 240,00",
              "Imposta di registro da versare: (esenzione cedolare secca) € 0,00",
              "Sanzioni su imposta di bollo: € 16,00 x 0,66% x 10 giorni € 1,06",
              "Interessi su imposta di bollo: € 16,00 x 2,00% x 10 / 365 € 0,01"});
    for (const QString &riga : s.sezione(SezioneCalcoloImposte::Imposte))
        EXPECT_FALSE(riga.startsWith(QStringLiteral("1511"))) << riga.toStdString();
}

// The guarantee line tells what the tax computation's guarantee stage added, for registrations only.
TEST(StampaCalcoloImposte, GuaranteeByThirdPartiesAsTheComputationAddedIt)
{
    struct Caso {
        const char *nome;
        Adempimento tipo;
        Campi dati;
        std::vector<std::pair<double, bool>> immobili; // income, under the flat rate (lessor opts)
        const char *riga;                              // the line after the registration tax; "" none
        double imposta;
    };
    const Campi l3 = {{"SOGGETTOIVA", true}, {"DEPOSITOTERZI", true}, {"TIPOGARANZIA", "1"}};
    auto con = [](Campi c, std::initializer_list<std::pair<const QString, Value>> altri) {
        for (const auto &[k, v] : altri)
            c[k] = v;
        return c;
    };
    const Caso casi[] = {
        {"30,000 on an L3 lease: the minimum",
         A::StipulaUnicaSoluzione,
         con(l3, {{"IMPORTODEPOSITO", F(30000)}}),
         {},
         " | Minimo di imposta | € 200,00",
         267},
        {"50,000 on an L3 lease: 0.5 %",
         A::StipulaUnicaSoluzione,
         con(l3, {{"IMPORTODEPOSITO", F(50000)}}),
         {},
         " | € 50.000,00 x 0,50% | € 250,00",
         317},
        {"30,000 on an L1 lease: added to the tax, the sum above 200",
         A::StipulaPrimaAnnualita,
         {{"DEPOSITOTERZI", true}, {"IMPORTODEPOSITO", F(30000)}},
         {},
         " | € 30.000,00 x 0,50% | € 150,00",
         390},
        {"guarantee under VAT: the fixed tax",
         A::StipulaPrimaAnnualita,
         {{"DEPOSITOTERZI", true}, {"IMPORTODEPOSITO", F(100000)}, {"GARANZIASOGGIVA", true}},
         {},
         " | Garanzia soggetta a IVA: imposta fissa | € 200,00",
         440},
        {"half the income under the flat rate: the share not under it",
         A::StipulaPrimaAnnualita,
         {{"DEPOSITOTERZI", true}, {"IMPORTODEPOSITO", F(100000)}, {"TIPOGARANZIA", "1"}},
         {{500, true}, {500, false}},
         " | € 100.000,00 x 50,00% x 0,50% | € 250,00",
         370},
        // (a residential lease under VAT paid its fixed tax at registration: nothing later)
        {"a later yearly payment has none",
         A::StipulaAnnualitaSuccessive,
         con(l3, {{"IMPORTODEPOSITO", F(50000)}}),
         {},
         "",
         0},
    };
    for (const Caso &c : casi) {
        ScriptedUserInteraction user;
        Cartelle cartelle;
        PraticaProva p;
        p.dati["NUMEROCOPIERILASCIATE"] = 0;
        for (const auto &[k, v] : c.dati)
            p.dati[k] = v;
        if (!c.immobili.empty()) {
            p.soggetti[0]["OPZIONECEDOLARE"] = true;
            p.immobili.clear();
            int ordine = 1;
            for (const auto &[rendita, opzione] : c.immobili)
                p.immobili.push_back({{"ORDINE", ordine++},
                                      {"RENDITA", F(rendita)},
                                      {"QUOTE", "1\t100"},
                                      {"OPZIONECEDOLARE", opzione}});
        }
        Campi record = {{"TIPOADEMPIMENTO", TestoTipoAdempimento(c.tipo)},
                        {"DATAADEMPIMENTO", QDate(2019, 1, 10)}};
        p.adempimenti = {record};
        p.apri();
        p.calcolaEApplica();
        EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), c.imposta) << c.nome;
        DatiCalcoloImposte d;
        QString errore;
        ASSERT_TRUE(LeggiDatiCalcoloImposte(*p.pratica, d, &errore)) << errore.toStdString();
        QStringList dettaglio;
        for (const RigaCalcoloImposte &r : RigheCalcoloImposte(d))
            if (r.sezione == SezioneCalcoloImposte::Dettaglio && r.tipo == RigaCalcoloImposte::Tipo::Riga)
                dettaglio << r.celle.join(QStringLiteral(" | "));
        ASSERT_GE(dettaglio.size(), 3) << c.nome;
        EXPECT_TRUE(dettaglio[1].startsWith(QStringLiteral("Imposta di registro:"))) << c.nome;
        if (*c.riga)
            EXPECT_EQ(dettaglio[2], QString::fromUtf8(c.riga)) << c.nome;
        else
            EXPECT_FALSE(dettaglio.join(QLatin1Char('\n')).contains(QStringLiteral("0,50%"))) << c.nome;
    }
}

TEST(StampaCalcoloImposte, AttachmentsStampDutyOnlyWhenThereAreAttachments)
{
    Stampa s(A::StipulaPrimaAnnualita);
    s.calcola();
    s.imposta({{"ALLEGATI", false}, {"IMPOSTABOLLOALLEGATI", F(32)}});
    QStringList imposte = s.sezione(SezioneCalcoloImposte::Imposte);
    EXPECT_FALSE(imposte.join(QLatin1Char('\n')).contains(QStringLiteral("allegati")));
    EXPECT_EQ(imposte.last(), QStringLiteral(" | TOTALE: | € 256,00"));
    s.imposta({{"ALLEGATI", true}});
    imposte = s.sezione(SezioneCalcoloImposte::Imposte);
    EXPECT_TRUE(imposte.contains(QStringLiteral(" | Imposta di bollo per allegati: | € 32,00")));
    EXPECT_EQ(imposte.last(), QStringLiteral(" | TOTALE: | € 288,00"));
}

// The agency's codes: 1507/1508 for a late registration, 1509/1510 for every later payment, 1511
// for the sanction of a flat-rate prorogation or termination not communicated in time.
TEST(StampaCalcoloImposte, SanctionAndInterestCodesByKind)
{
    struct Caso {
        Adempimento tipo;
        bool cedolareTotale;
        const char *sanzioni, *interessi;
    };
    const Caso casi[] = {
        {A::StipulaUnicaSoluzione, false, "1507", "1508"},
        {A::StipulaPrimaAnnualita, true, "1507", "1508"},
        {A::StipulaAnnualitaSuccessive, false, "1509", "1510"},
        {A::StipulaAnnualitaSuccessive, true, "1509", "1510"},
        {A::ProrogaUnicaSoluzione, true, "1511", "1510"},
        {A::ProrogaPrimaAnnualita, true, "1511", "1510"},
        {A::ProrogaPrimaAnnualita, false, "1509", "1510"},
        {A::CessioneSenzaCorrispettivo, true, "1509", "1510"},
        {A::Risoluzione, true, "1511", "1510"},
        {A::RisoluzioneConCorrispettivo, true, "1511", "1510"},
        {A::Rinegoziazione, true, "1509", "1510"},
        {A::Rinegoziazione, false, "1509", "1510"},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(CodiceSanzioni(TestoTipoAdempimento(c.tipo), c.cedolareTotale),
                  QString::fromLatin1(c.sanzioni))
            << int(c.tipo) << " " << c.cedolareTotale;
        EXPECT_EQ(CodiceInteressi(TestoTipoAdempimento(c.tipo)), QString::fromLatin1(c.interessi))
            << int(c.tipo);
    }

    // A renegotiation paid late, printed with its codes and both amounts in the total.
    Stampa s(A::Rinegoziazione);
    s.imposta({{"IMPORTOTRIBUTO1", F(240)},
               {"CODICETRIBUTO1", "1501"},
               {"DESCIMPORTOTRIBUTO1", "Valore inserito dall'utente"},
               {"RAVVOPESANZIONI", F(3.6)},
               {"DESCSANZIONI", "€ 240,00 x (1/10 x 15%) "},
               {"RAVVOPEINTERESSI", F(0.26)},
               {"DESCINTERESSI", "€ 240,00 x 2,00% x 20 / 365"}});
    inOrdine(s.pdf(), {"Tipologia adempimento: Rinegoziazione Del Canone",
                       "1501 Imposta di registro: € 240,00", "1509 Sanzioni su imposta di registro: € 3,60",
                       "1510 Interessi su imposta di registro: € 0,26", "TOTALE: € 243,86",
                       // a formula text without "|" prints whole beside the stored amount
                       "Imposta di registro: Valore inserito dall'utente € 240,00",
                       "Sanzioni su imposta di registro: € 240,00 x (1/10 x 15%) € 3,60",
                       "Interessi su imposta di registro: € 240,00 x 2,00% x 20 / 365 € 0,26"});
}

TEST(StampaCalcoloImposte, DiscountAndNetTax)
{
    Stampa s(A::StipulaUnicaSoluzione);
    s.calcola();
    inOrdine(s.pdf(), {"Imposta di registro: € 48.000,00 x 2,00% € 960,00",
                       "Sconto per versamento unico: € 960,00 x (1/2 x 0,80%) x 4 anni - € 15,36",
                       "Imposta di registro netta: (valore arrotondato) € 945,00"});
}

TEST(StampaCalcoloImposte, DocumentInformationAndTheTemporaryFolder)
{
    Stampa s(A::StipulaPrimaAnnualita);
    s.calcola();
    const QString pdf = StampaCalcoloImposte(*s.p.pratica, 0);
    EXPECT_EQ(pdf, QDir(cTempPath).filePath(QStringLiteral("CALCOLO IMPOSTE.PDF")));
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Title"), QStringLiteral("Calcolo delle imposte"));
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Author"), QStringLiteral("Brezzamar"));
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Producer"), QStringLiteral("Brezzamar"));
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Creator"), QStringLiteral("Qualtavo"));
    ASSERT_EQ(s.user.opened.size(), 1u);
    EXPECT_EQ(s.user.opened[0].toLocalFile(), QFileInfo(pdf).canonicalFilePath());
    // Printed again: written over, never numbered.
    EXPECT_EQ(StampaCalcoloImposte(*s.p.pratica, 0), pdf);
    EXPECT_EQ(QDir(cTempPath).entryList(QDir::Files), QStringList({"CALCOLO IMPOSTE.PDF"}));
    EXPECT_TRUE(s.user.messages.empty()) << s.user.texts().join(QLatin1Char('\n')).toStdString();

    // No fulfilment: told, nothing written.
    PraticaProva vuota;
    vuota.apri();
    EXPECT_TRUE(StampaCalcoloImposte(*vuota.pratica, 0).isEmpty());
    ASSERT_EQ(s.user.messages.size(), 1u);
    EXPECT_EQ(s.user.messages[0].kind, MessageKind::Error);
}

// Word and the spreadsheet get the same lines, under the same name, and are opened like the PDF.
TEST(StampaCalcoloImposte, RtfAndSpreadsheetReadBack)
{
    Stampa s(A::StipulaPrimaAnnualita);
    s.calcola();
    const QString rtf = StampaCalcoloImposte(*s.p.pratica, 1);
    EXPECT_EQ(rtf, QDir(cTempPath).filePath(QStringLiteral("CALCOLO IMPOSTE.RTF")));
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    ASSERT_TRUE(readRtf(f.readAll(), doc));
    const QString testo = doc.toPlainText();
    for (const char *atteso :
         {"RIEPILOGO IMPOSTE DA VERSARE", "1500\tImposta di registro:\t€ 240,00", "TOTALE:\t€ 256,00",
          "Imposta di registro:\t€ 12.000,00 x 2,00%\t€ 240,00", "Pagina 1 di 1"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();

    const QString xlsx = StampaCalcoloImposte(*s.p.pratica, 2);
    EXPECT_EQ(xlsx, QDir(cTempPath).filePath(QStringLiteral("CALCOLO IMPOSTE.XLSX")));
    const qvtest::XlsxSheet foglio = qvtest::readXlsx(xlsx);
    ASSERT_TRUE(foglio.ok);
    QStringList celle;
    for (const qvtest::XlsxCell &c : foglio.cells)
        celle << c.value;
    for (const char *atteso : {"CALCOLO IMPOSTE", "Studio Rossi S.r.l.", "RIEPILOGO IMPOSTE DA VERSARE",
                               "1500", "Imposta di registro:", "€ 240,00", "TOTALE:", "€ 256,00"})
        EXPECT_TRUE(celle.contains(QString::fromUtf8(atteso))) << atteso << "\n"
                                                               << celle.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(s.user.opened.size(), 2u);
    EXPECT_EQ(s.user.opened[0].toLocalFile(), QFileInfo(rtf).canonicalFilePath());
    EXPECT_EQ(s.user.opened[1].toLocalFile(), QFileInfo(xlsx).canonicalFilePath());
}
