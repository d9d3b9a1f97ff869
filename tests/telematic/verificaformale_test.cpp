// The formal check of a pratica: a table of pratiche built from one complete first registration,
// each with a gap, compared with the findings as (category, entry) texts; what the check leaves
// of the editor; and the check with its question and report.
#include "aiutirli.h"
#include "cartellatemporanea.h"
#include "pdftesto.h"
#include "praticaverifica.h"

#include "platform/packetfile.h"
#include "store/interrogazionipratica.h"
#include "store/settaggi.h"
#include "telematic/datimancanti.h"
#include "telematic/infoautoverifica.h"
#include "telematic/verificaformale.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qvtest;

namespace
{

QStringList coppie(const DatiMancanti &m)
{
    QStringList c;
    for (qsizetype i = 0; i < m.voci.size(); ++i)
        c << m.categorie.at(i) + QStringLiteral(" | ") + m.voci.at(i);
    return c;
}

struct Caso {
    const char *nome;
    Modifiche modifiche;
    bool telematico = false;
    bool obbligoAllegati = false;
    QStringList atteso;
};

// A registered contract for the later fulfilments.
const Campi kRegistrato = {{"DATAREGISTRAZIONE", QDate(2024, 1, 25)},
                           {"ESTREMIREGISTRAZIONESERIE", "3T"},
                           {"ESTREMIREGISTRAZIONENUMERO", "1234"}};

// A second lessor (id 3) for the cases of shares.
void secondoLocatore(PraticaBuilder &b)
{
    b.locatore(unisci({{"COGNOME-RAGSOC", "VERDI"}, {"NOME", "LUCA"}, {"CODFIS", "VRDLCU75B02G702Y"}},
                      kDatiNascita));
}

std::vector<Caso> casi()
{
    const QString stipula = QStringLiteral("\u2022 STIPULA DEL CONTRATTO (UNICA SOLUZIONE)");
    std::vector<Caso> c;
    c.push_back({"nothing missing, print", {}, false, false, {}});
    c.push_back({"nothing missing, telematic", {}, true, false, {}});

    // Parties.
    c.push_back(
        {"a lessor without surname, name and sex",
         {.locatore = {{"COGNOME-RAGSOC", ""}, {"NOME", ""}, {"SESSO", ""}}},
         false,
         false,
         {"SOGGETTI | \u2022 Locatore n. 1\r\n - Cognome non specificato\r\n - Nome non specificato\r\n"
          " - Sesso non specificato"}});
    c.push_back(
        {"the same gaps in a tenant",
         {.conduttore = {{"COGNOME-RAGSOC", ""}, {"NOME", ""}, {"SESSO", ""}}},
         false,
         false,
         {"SOGGETTI | \u2022 Conduttore n. 1\r\n - Cognome non specificato\r\n - Nome non specificato\r\n"
          " - Sesso non specificato"}});
    c.push_back(
        {"a person's tax code and birth data",
         {.conduttore = {{"CODFIS", "BNCNNA80A41G70"}, {"DDINAS", QDate()}, {"LDINAS", ""}, {"PDINAS", ""}}},
         false,
         false,
         {"SOGGETTI | \u2022 BIANCHI ANNA\r\n - Codice fiscale incompleto\r\n"
          " - Data di nascita non specificata\r\n - Comune di nascita non specificato\r\n"
          " - Provincia di nascita non specificata"}});
    c.push_back({"companies: VAT number missing or short, no birth data asked",
                 {.locatore = {{"NATURA", "PERSONA GIURIDICA"},
                               {"COGNOME-RAGSOC", "ROSSI S.R.L."},
                               {"CODFIS", ""},
                               {"PIVA", ""}},
                  .conduttore = {{"NATURA", ""}, {"PIVA", "0123456789"}, {"CODFIS", "01234567890"}}},
                 false,
                 false,
                 {"SOGGETTI | \u2022 ROSSI S.R.L.\r\n - Codice fiscale non specificato\r\n"
                  " - Partita IVA non specificata",
                  "SOGGETTI | \u2022 BIANCHI\r\n - Partita IVA incompleta"}});

    // Properties.
    c.push_back({"shares 50 and 49,95 pass",
                 {.immobile = {{"QUOTE", "1\t50\r\n3\t49,95"}}, .altro = secondoLocatore},
                 false,
                 false,
                 {}});
    c.push_back({"three shares of 33,3 pass",
                 {.immobile = {{"QUOTE", "1\t33,3\r\n3\t33,3\r\n2\t33,3"}}, .altro = secondoLocatore},
                 false,
                 false,
                 {}});
    c.push_back({"shares 50 and 49,8 fail",
                 {.immobile = {{"QUOTE", "1\t50\r\n3\t49,8"}}, .altro = secondoLocatore},
                 false,
                 false,
                 {"IMMOBILI | \u2022 Immobile foglio 12 particella 345 subalterno 6\r\n"
                  " - Il totale delle quote di possesso è diverso dal 100%"}});
    c.push_back({"shares 60 and 60 fail",
                 {.immobile = {{"QUOTE", "1\t60\r\n3\t60"}}, .altro = secondoLocatore},
                 false,
                 false,
                 {"IMMOBILI | \u2022 Immobile foglio 12 particella 345 subalterno 6\r\n"
                  " - Il totale delle quote di possesso è diverso dal 100%"}});
    c.push_back({"no shares, no share line", {.immobile = {{"QUOTE", ""}}}, false, false, {}});
    c.push_back({"a transfer: one line per transferor still holding a share",
                 {.dati = kRegistrato,
                  .immobile = {{"QUOTE", "1\t40\r\n3\t60\r\n4\t0"}},
                  .adempimento = {{"IDCEDENTI", "1\t3\t4\t"}, {"IDCESSIONARI", "2\t"}},
                  .tipo = kCessioneConCorrispettivo,
                  .altro =
                      [](PraticaBuilder &b) {
                          secondoLocatore(b);
                          b.locatore(unisci(
                              {{"COGNOME-RAGSOC", "NERI"}, {"NOME", "LIA"}, {"CODFIS", "NRELIA75B42G702Y"}},
                              kDatiNascita));
                      }},
                 false,
                 false,
                 {"IMMOBILI | \u2022 Immobile foglio 12 particella 345 subalterno 6\r\n"
                  " - Verificare le quote di proprietà dell'immobile (cedente ancora presente)\r\n"
                  " - Verificare le quote di proprietà dell'immobile (cedente ancora presente)"}});
    c.push_back({"the same shares on a stipula ask nothing",
                 {.immobile = {{"QUOTE", "1\t40\r\n3\t60"}},
                  .adempimento = {{"IDCEDENTI", "1\t3\t"}},
                  .altro = secondoLocatore},
                 false,
                 false,
                 {}});
    c.push_back(
        {"a land-cadastre property with no income gives no line",
         {.immobile = {{"CATASTO", "CT"}, {"RENDITA", euro(0)}, {"CATEGORIA", ""}, {"UBICAZIONE", ""}}},
         true,
         false,
         {}});
    c.push_back({"a building with no income",
                 {.immobile = {{"RENDITA", euro(0)}}},
                 false,
                 false,
                 {"IMMOBILI | \u2022 Immobile foglio 12 particella 345 subalterno 6\r\n"
                  " - Rendita catastale non specificata"}});
    c.push_back({"an F category needs no income",
                 {.immobile = {{"RENDITA", euro(0)}, {"CATEGORIA", "F/3"}}},
                 false,
                 false,
                 {}});
    c.push_back(
        {"no municipality anywhere, the heading names the parcel",
         {.dati = {{"COMUNE", ""}, {"PROVINCIA", ""}}, .immobile = {{"COMUNE", ""}, {"PROVINCIA", ""}}},
         false,
         false,
         {"IMMOBILI | \u2022 Immobile foglio 12 particella 345 subalterno 6\r\n"
          " - Comune di ubicazione non specificato\r\n - Provincia di ubicazione non specificata"}});
    c.push_back({"the contract's municipality serves the property",
                 {.immobile = {{"COMUNE", ""}, {"PROVINCIA", ""}}},
                 false,
                 false,
                 {}});
    c.push_back(
        {"without a subaltern",
         {.immobile = {{"SUB", ""}, {"RENDITA", euro(0)}}},
         false,
         false,
         {"IMMOBILI | \u2022 Immobile foglio 12 particella 345\r\n - Rendita catastale non specificata"}});
    c.push_back(
        {"without a sheet the property is numbered",
         {.immobile = {{"FOGLIO", ""}, {"MAPPALE", ""}}},
         false,
         false,
         {"IMMOBILI | \u2022 Immobile n. 1\r\n - Foglio non specificato\r\n - Particella non specificata"}});
    c.push_back({"no address anywhere",
                 {.dati = {{"INDIRIZZO", ""}}, .immobile = {{"UBICAZIONE", ""}}},
                 false,
                 false,
                 {"IMMOBILI | \u2022 Immobile foglio 12 particella 345 subalterno 6\r\n - Indirizzo non "
                  "specificato"}});
    c.push_back(
        {"the contract's address serves the property", {.immobile = {{"UBICAZIONE", ""}}}, false, false, {}});
    c.push_back({"an address without a street type",
                 {.immobile = {{"UBICAZIONE", "ROMA 1"}}},
                 false,
                 false,
                 {"IMMOBILI | \u2022 Immobile foglio 12 particella 345 subalterno 6\r\n"
                  " - Tipologia indirizzo non specificata"}});
    c.push_back({"the category is asked in telematic mode only, print",
                 {.immobile = {{"CATEGORIA", ""}}},
                 false,
                 false,
                 {}});
    c.push_back({"the category is asked in telematic mode only, telematic",
                 {.immobile = {{"CATEGORIA", ""}}},
                 true,
                 false,
                 {"IMMOBILI | \u2022 Immobile foglio 12 particella 345 subalterno 6\r\n"
                  " - Categoria catastale non specificata"}});

    // Contract.
    c.push_back(
        {"contract dates, rent, office and pages",
         {.dati = {{"CODICEUFFICIO", ""},
                   {"DALGIORNO", QDate()},
                   {"ALGIORNO", QDate()},
                   {"DATASTIPULA", QDate()},
                   {"CANONE", euro(0)},
                   {"NUMEROPAGINECONTRATTO", 0}}},
         false,
         false,
         {"DATI CONTRATTO | \u2022 Ufficio dell'Agenzia delle Entrate non specificato\r\n"
          "\u2022 Data inizio locazione non specificata\r\n\u2022 Data fine locazione non specificata\r\n"
          "\u2022 Data di stipula non specificata\r\n\u2022 Importo del canone non specificato\r\n"
          "\u2022 Numero di pagine del contratto non specificate"}});
    c.push_back({"a later fulfilment asks the registration, not the stipula",
                 {.dati = {{"DATASTIPULA", QDate()}, {"NUMEROPAGINECONTRATTO", 0}},
                  .tipo = QStringLiteral("RISOLUZIONE DEL CONTRATTO")},
                 false,
                 false,
                 {"DATI CONTRATTO | \u2022 Data di registrazione del contratto non specificata\r\n"
                  "\u2022 Serie del contratto non specificata\r\n"
                  "\u2022 Numero di registrazione del contratto non specificato"}});
    c.push_back({"the contract's identifier stands for its registration",
                 {.dati = {{"CODIDENTIFICATIVO", "TUP24T001234000AB"}},
                  .tipo = QStringLiteral("RISOLUZIONE DEL CONTRATTO")},
                 false,
                 false,
                 {}});
    c.push_back(
        {"a guarantee by third parties and variable rents",
         {.dati = {{"DEPOSITOTERZI", true}, {"RLICASIPARTICOLARI", "3"}}},
         false,
         false,
         {"DATI CONTRATTO | \u2022 Tipologia di garanzia non specificata\r\n"
          "\u2022 Codice fiscale del garante non specificato\r\n"
          "\u2022 Importo della garanzia non specificato\r\n"
          "\u2022 Non sono stati specificati i canoni variabili (opzione \"Canone diverso per una o più "
          "annualità\" attiva)"}});

    // Payment and later fulfilments.
    c.push_back(
        {"a print with taxes due asks no account", {.adempimento = {{"IBAN", ""}}}, false, false, {}});
    c.push_back({"a telematic filing with taxes due and no account",
                 {.adempimento = {{"IBAN", ""}}},
                 true,
                 false,
                 {"DATI VERSAMENTO | " + stipula + "\r\n - IBAN non specificato"}});
    c.push_back({"a wrong account",
                 {.adempimento = {{"IBAN", "IT60X0542811101000000123457"}}},
                 true,
                 false,
                 {"DATI VERSAMENTO | " + stipula + "\r\n - IBAN non valido"}});
    c.push_back({"only the interest on the stamp duty is due",
                 {.adempimento = {{"IBAN", ""},
                                  {"IMPORTOTRIBUTO1", euro(0)},
                                  {"IMPOSTABOLLO", euro(0)},
                                  {"RAVVOPEINTERESSIBOLLO", euro(0.01)}}},
                 true,
                 false,
                 {"DATI VERSAMENTO | " + stipula + "\r\n - IBAN non specificato"}});
    c.push_back({"nothing due, no account asked",
                 {.adempimento = {{"IBAN", ""}, {"IMPORTOTRIBUTO1", euro(0)}, {"IMPOSTABOLLO", euro(0)}}},
                 true,
                 false,
                 {}});
    c.push_back({"a prorogation without its end",
                 {.dati = kRegistrato, .tipo = kProrogaUnica},
                 false,
                 false,
                 {"DATI VERSAMENTO | \u2022 PROROGA DEL CONTRATTO (UNICA SOLUZIONE)\r\n"
                  " - Data fine proroga non specificata"}});
    c.push_back(
        {"a take-over without transferees, and an account missing in telematic mode",
         {.dati = kRegistrato,
          .immobile = {{"QUOTE", ""}},
          .adempimento = {{"IDCEDENTI", "1\t"}, {"IBAN", ""}},
          .tipo = kSubentro},
         true,
         false,
         {"DATI VERSAMENTO | \u2022 SUBENTRO\r\n - IBAN non specificato",
          "DATI VERSAMENTO | \u2022 SUBENTRO\r\n - \"Gestione Cessioni\" in Cronologia Adempimenti non "
          "sono stati specificati Cedenti e/o Cessionari"}});

    // Telematic data.
    c.push_back({"contract identifier and legal representative",
                 {.adempimento = {{"IDTELEMATICO", ""},
                                  {"RAPPLEGALECOGNOME", "FERRARI"},
                                  {"RAPPLEGALECODFIS", "FRRPLA65C03L21"}}},
                 true,
                 false,
                 {"REGISTRAZIONE TELEMATICA | \u2022 Numero identificativo del contratto non specificato\r\n"
                  "\u2022 Codice fiscale del Rappresentante legale incompleto\r\n"
                  "\u2022 Nome del Rappresentante legale non specificato\r\n"
                  "\u2022 Tipologia carica del Rappresentante legale non specificato"}});
    c.push_back({"the telematic data are not asked for a print",
                 {.adempimento = {{"IDTELEMATICO", ""}, {"RAPPLEGALECOGNOME", "FERRARI"}}},
                 false,
                 true,
                 {}});
    c.push_back({"an intermediary company as the requester, without its name or commitment date",
                 {.adempimento = {{"INTERMEDIARIO", true}, {"INTERMEDIARIOCODFIS", "09876543210"}}},
                 true,
                 false,
                 {"REGISTRAZIONE TELEMATICA | \u2022 Data impegno alla trasmissione non specificata\r\n"
                  "\u2022 Ragione sociale del richiedente non specificata"}});
    c.push_back(
        {"an intermediary person as the requester with a short tax code",
         {.adempimento = {{"INTERMEDIARIO", true},
                          {"INTERMEDIARIOCODFIS", "NRICRL70A41F2"},
                          {"DATAPAGAMENTOANNSUCC", QDate(2024, 1, 21)}}},
         true,
         false,
         {"REGISTRAZIONE TELEMATICA | \u2022 Codice fiscale del fornitore incompleto\r\n"
          "\u2022 Cognome del richiedente non specificata\r\n\u2022 Nome del richiedente non specificata"}});
    c.push_back({"an intermediary filing for the requesting party: the party's name",
                 {.locatore = {{"NOME", ""}},
                  .adempimento = {{"INTERMEDIARIO", true},
                                  {"INTERMEDIARIONORICH", true},
                                  {"INTERMEDIARIOCODFIS", "NRICRL70A41F205Y"},
                                  {"DATAPAGAMENTOANNSUCC", QDate(2024, 1, 21)}}},
                 true,
                 false,
                 {"SOGGETTI | \u2022 ROSSI \r\n - Nome non specificato",
                  "REGISTRAZIONE TELEMATICA | \u2022 Nome del richiedente non specificata"}});
    c.push_back({"a requesting company without its name or tax code",
                 {.locatore = {{"NATURA", "PERSONA GIURIDICA"},
                               {"COGNOME-RAGSOC", ""},
                               {"CODFIS", ""},
                               {"PIVA", "01234567890"}}},
                 true,
                 false,
                 {"SOGGETTI | \u2022 Locatore n. 1\r\n - Codice fiscale non specificato\r\n"
                  " - Cognome non specificato",
                  "REGISTRAZIONE TELEMATICA | \u2022 Codice fiscale del fornitore non specificato\r\n"
                  "\u2022 Ragione sociale del richiedente non specificata"}});
    c.push_back({"no requesting party: neither its tax code nor its name is asked",
                 {.adempimento = {{"CODFISRICHREGTELEMATICA", ""}}},
                 true,
                 false,
                 {}});
    c.push_back(
        {"the signed contract must be attached",
         {},
         true,
         true,
         {"REGISTRAZIONE TELEMATICA | \u2022 Non è stato inserito nessun allegato, obbligatorio allegare "
          "la copia del contratto sottoscritto dalle parti"}});

    // A sublease checks the parties the RLI file takes: the tenants who let and the subtenants.
    c.push_back({"a sublease",
                 {.dati = {{"RLICASIPARTICOLARI", "2"}},
                  .locatore = {{"NOME", ""}},
                  .conduttore = {{"COGNOME-RAGSOC", ""}},
                  .altro =
                      [](PraticaBuilder &b) {
                          b.soggetto(3, unisci({{"COGNOME-RAGSOC", "GIALLI"}, {"CODFIS", "GLLGNN90A01G702Z"}},
                                               kDatiNascita));
                      }},
                 false,
                 false,
                 {"SOGGETTI | \u2022 Locatore n. 1\r\n - Cognome non specificato",
                  "SOGGETTI | \u2022 GIALLI \r\n - Nome non specificato"}});

    // Modello 69 and the cadastral form print before any fulfilment exists.
    c.push_back({"no fulfilment: no line of a fulfilment or of its kind",
                 {.dati = {{"DATASTIPULA", QDate()}, {"CANONE", euro(0)}},
                  .locatore = {{"SESSO", ""}},
                  .senzaAdempimento = true},
                 false,
                 false,
                 {"SOGGETTI | \u2022 ROSSI MARIO\r\n - Sesso non specificato",
                  "DATI CONTRATTO | \u2022 Importo del canone non specificato"}});

    // The steps in their order.
    c.push_back({"every step",
                 {.dati = {{"CANONE", euro(0)}},
                  .locatore = {{"CODFIS", "X"}},
                  .conduttore = {{"SESSO", ""}},
                  .immobile = {{"FOGLIO", ""}},
                  .adempimento = {{"IBAN", ""}, {"IDTELEMATICO", ""}}},
                 true,
                 false,
                 {"SOGGETTI | \u2022 ROSSI MARIO\r\n - Codice fiscale incompleto",
                  "SOGGETTI | \u2022 BIANCHI ANNA\r\n - Sesso non specificato",
                  "IMMOBILI | \u2022 Immobile n. 1\r\n - Foglio non specificato",
                  "DATI CONTRATTO | \u2022 Importo del canone non specificato",
                  "DATI VERSAMENTO | " + stipula + "\r\n - IBAN non specificato",
                  "REGISTRAZIONE TELEMATICA | \u2022 Numero identificativo del contratto non specificato\r\n"
                  "\u2022 Codice fiscale del fornitore incompleto"}});
    return c;
}

} // namespace

TEST(VerificaFormale, FindingsOfEachGap)
{
    for (const Caso &caso : casi()) {
        SCOPED_TRACE(caso.nome);
        auto b = PraticaVerificaCompleta(caso.modifiche);
        auto p = b->apri();
        const qint64 id = caso.modifiche.senzaAdempimento ? kNessunAdempimento : 1;
        const std::optional<DatiMancanti> m =
            EseguiVerificaFormale(*p, id, caso.telematico, caso.obbligoAllegati);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->categorie.size(), m->voci.size());
        EXPECT_EQ(coppie(*m), caso.atteso);
    }
}

TEST(VerificaFormale, LeavesTheEditorAsItWasAndWritesNothing)
{
    Modifiche m;
    m.conduttore = {{"NOME", ""}};
    m.altro = secondoLocatore;
    auto b = PraticaVerificaCompleta(m);
    b->adempimento(kProrogaUnica, QDate(2028, 1, 10));
    auto p = b->apri();
    p->MostraSoggetti(1); // the editor shows the tenants
    ClientDataSet &soggetti = p->ClientDataSetSOGGETTI;
    ClientDataSet &cronologia = p->ClientDataSetCRONOLOGIA;
    ClientDataSet &immobili = p->ClientDataSetIMMOBILI;
    ASSERT_TRUE(cronologia.locate("IDUNICO", {Value(int64_t(1))}));
    const int tenants = soggetti.recordCount();
    const QString soggetto = soggetti.value("COGNOME-RAGSOC").toString();
    const QStringList file = QDir(p->cArchivioPath).entryList(QDir::Files | QDir::Hidden);
    ASSERT_FALSE(p->lPraticaModificata());

    // The prorogation, not the current fulfilment, in both modes.
    for (bool telematico : {false, true}) {
        const auto trovati = EseguiVerificaFormale(*p, 2, telematico, telematico);
        ASSERT_TRUE(trovati);
        EXPECT_TRUE(coppie(*trovati).contains(
            "DATI VERSAMENTO | \u2022 PROROGA DEL CONTRATTO (UNICA SOLUZIONE)\r\n - Data fine proroga non "
            "specificata"));
    }
    EXPECT_EQ(cronologia.value("IDUNICO").toInt(), 1);
    EXPECT_EQ(soggetti.recordCount(), tenants);
    EXPECT_EQ(soggetti.value("COGNOME-RAGSOC").toString(), soggetto);
    EXPECT_EQ(immobili.value("IDUNICO").toInt(), 1);
    EXPECT_FALSE(p->lPraticaModificata());
    EXPECT_EQ(QDir(p->cArchivioPath).entryList(QDir::Files | QDir::Hidden), file);
}

TEST(VerificaFormale, AnIdThePraticaDoesNotHold)
{
    auto b = PraticaVerificaCompleta({});
    auto p = b->apri();
    EXPECT_FALSE(EseguiVerificaFormale(*p, 7, true, false));
    ScriptedUserInteraction user;
    EXPECT_TRUE(VerificaFormalePratica(*p, 7, false, false));
    EXPECT_EQ(user.texts(), QStringList({MessaggioAdempimentoNonPresente() + "."}));
}

namespace
{

// The program's temporary folder for one test.
class VerificaConDomanda : public ::testing::Test
{
protected:
    QStringList report() const { return temp_.elenco(); }

    ScriptedUserInteraction user;

private:
    CartellaTemporanea temp_;
};

} // namespace

// Without the dialog installed the question comes as a message with the same two buttons.
TEST_F(VerificaConDomanda, GoOnOrStop)
{
    Modifiche gap;
    gap.locatore = {{"NOME", ""}};
    auto b = PraticaVerificaCompleta(gap);
    auto p = b->apri();

    user.answers.push_back(MessageButton::Ok); // "Prosegui"
    EXPECT_FALSE(VerificaFormalePratica(*p, 1, false, false));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].title, "Attenzione");
    EXPECT_EQ(user.messages[0].caption(MessageButton::Ok), "&Prosegui");
    EXPECT_EQ(user.messages[0].caption(MessageButton::Cancel), "&Interrompi");
    EXPECT_EQ(report(), QStringList());
    EXPECT_TRUE(user.opened.empty());

    user.answers.push_back(MessageButton::Cancel); // "Interrompi"
    EXPECT_TRUE(VerificaFormalePratica(*p, 1, false, false));
    EXPECT_EQ(report(), QStringList({"Verifica File Telematico RLI.PDF"}));
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0].toLocalFile(), QDir(cTempPath).filePath("Verifica File Telematico RLI.PDF"));
    EXPECT_TRUE(InOrdine(RighePdf(QDir(cTempPath).filePath("Verifica File Telematico RLI.PDF")),
                         {"SOGGETTI", "\u2022 ROSSI", "- Nome non specificato"}));
    EXPECT_EQ(user.messages.size(), 2u);
}

TEST_F(VerificaConDomanda, NothingFoundOrExemptAsksNothing)
{
    auto b = PraticaVerificaCompleta({});
    auto p = b->apri();
    EXPECT_FALSE(VerificaFormalePratica(*p, 1, true, false));

    Modifiche gap;
    gap.locatore = {{"NOME", ""}};
    gap.dati = {{"AUTOVERIFICA", true}};
    auto esente = PraticaVerificaCompleta(gap);
    p = esente->apri();
    EXPECT_FALSE(VerificaFormalePratica(*p, 1, true, true));
    EXPECT_FALSE(VerificaFormalePratica(*p, 9, true, true)); // exempt before anything is looked up
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(report(), QStringList());
}

TEST(InfoAutoVerifica, TheExemptionIsPostedAndKept)
{
    auto b = PraticaVerificaCompleta({});
    auto p = b->apri();
    InfoAutoVerifica d(*p);
    EXPECT_FALSE(d.lResult);
    EXPECT_FALSE(d.AutoVerifica());
    EXPECT_TRUE(d.ImpostaAutoVerifica(true));
    EXPECT_EQ(p->ClientDataSetDATI.state(), DataSetState::Browse);
    EXPECT_TRUE(p->ClientDataSetDATI.value("AUTOVERIFICA").toBool());
    EXPECT_TRUE(p->lPraticaModificata());
    p->SalvaTutto();
    ClientDataSet salvati;
    loadFromFile(salvati, QDir(p->cArchivioPath).filePath("DATI.XML"));
    EXPECT_TRUE(salvati.value("AUTOVERIFICA").toBool());
    EXPECT_TRUE(InfoAutoVerifica(*p).AutoVerifica());
    EXPECT_TRUE(d.ImpostaAutoVerifica(false));
    EXPECT_FALSE(p->ClientDataSetDATI.value("AUTOVERIFICA").toBool());
}
