// The municipalities, offices and banks tables as their windows use them: quick search, the
// questions before appending and deleting, the save on closing, the banks picker.
#include "discopieno.h"
#include "platform/packetfile.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "store/referencetables.h"
#include "shell/tabellabanche.h"
#include "shell/tabellacomuni.h"
#include "shell/tabellauffici.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using qvtest::PraticaBuilder;

namespace
{

QByteArray leggi(const QString &f)
{
    QFile file(f);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

bool binario(const QString &f)
{
    return leggi(f).startsWith(QByteArray::fromHex("9619E0BD"));
}

// A program-data folder with a small municipalities table and an offices table, loaded as the
// program loads them at start-up.
class Tabelle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        salvato = cSystemPath;
        cSystemPath = tmp.path();
        ClientDataSet comuni;
        comuni.setFieldDefs(CampiDaTracciato("CODICE:W4 COMUNE:W60 PROVINCIA:W2 CAP:W5 SOPPRESSO:B"));
        comuni.createDataSet();
        const struct {
            const char *codice, *comune, *provincia;
            bool soppresso;
        } righe[] = {{"H501", "ROMA", "RM", false},          {"H502", "ROMAGNANO SESIA", "NO", false},
                     {"D704", "FORLÌ", "FC", false},         {"D705", "FORLIMPOPOLI", "FC", false},
                     {"A001", "ABANO TERME", "PD", false},   {"H410", "ROCCA DI PAPA", "RM", false},
                     {"Z999", "ROMANO CANAVESE", "TO", true}};
        for (const auto &r : righe) {
            comuni.append();
            comuni.setValue("CODICE", r.codice);
            comuni.setValue("COMUNE", QString::fromUtf8(r.comune));
            comuni.setValue("PROVINCIA", r.provincia);
            if (r.soppresso)
                comuni.setValue("SOPPRESSO", true);
            comuni.post();
        }
        saveToFile(comuni, tmp.filePath("COMUNI.CDS"), PacketFormat::Xml);
        ClientDataSet uffici;
        uffici.setFieldDefs(CampiDaTracciato("CODICE:W5 CITTA:W150 PROVINCIA:W2"));
        uffici.createDataSet();
        uffici.append();
        uffici.setValue("CODICE", "TJN");
        uffici.setValue("CITTA", "ROMA");
        uffici.post();
        saveToFile(uffici, tmp.filePath("UFFICI.CDS"), PacketFormat::Xml);
        ClientDataSet qualita;
        qualita.setFieldDefs(CampiDaTracciato("IDUNICO:A DESCRIZIONE:W60"));
        qualita.createDataSet();
        saveToFile(qualita, tmp.filePath("QUALITATERRENI.CDS"), PacketFormat::Xml);
        ASSERT_EQ(tabelle.carica(tmp.path()), QStringList());
    }
    void TearDown() override { cSystemPath = salvato; }

    QTemporaryDir tmp;
    QString salvato;
    ReferenceTables tabelle;
    ScriptedUserInteraction user;
};

} // namespace

TEST_F(Tabelle, LaRicercaVeloceVaAlPrimoComuneCheIniziaColTestoInQualunqueMaiuscolo)
{
    TabellaRiferimento t = TabellaComuni(tabelle, tmp.path());
    ClientDataSet &ds = t.dataSet();
    const struct {
        const char *testo;
        const char *atteso; // nullptr: nothing matches, the cursor stays
        bool trovato;
    } casi[] = {
        {"ROM", "ROMA", true},     {"rom", "ROMA", true},    {"ROMAN", "ROMANO CANAVESE", true},
        {"FORLÌ", "FORLÌ", true},  {"forlì", "FORLÌ", true}, {"FORLI", "FORLIMPOPOLI", true},
        {"", "ABANO TERME", true}, {"XYZ", nullptr, false},  {"roca", nullptr, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        ds.last();
        const QString prima = ds.value("COMUNE").toString();
        EXPECT_EQ(t.RicercaVeloce(QString::fromUtf8(c.testo)), c.trovato);
        EXPECT_EQ(ds.value("COMUNE").toString(), c.atteso ? QString::fromUtf8(c.atteso) : prima);
    }
}

TEST_F(Tabelle, AppendiEdEliminaChiedonoConAnnullaPreselezionato)
{
    TabellaRiferimento t = TabellaComuni(tabelle, tmp.path());
    ClientDataSet &ds = t.dataSet();
    const int n = ds.recordCount();
    user.answers = {MessageButton::Cancel, MessageButton::Ok};
    EXPECT_FALSE(t.Appendi());
    EXPECT_EQ(ds.recordCount(), n);
    EXPECT_TRUE(t.Appendi());
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(user.messages[0].text, "Inserire un nuovo comune?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::Cancel);
    EXPECT_EQ(ds.recordCount(), n + 1);
    EXPECT_EQ(ds.value("COMUNE").toString(), "Nuovo comune ...");
    EXPECT_EQ(ds.state(), DataSetState::Browse);

    ASSERT_TRUE(t.RicercaVeloce("ROMA"));
    user.messages.clear();
    user.answers = {MessageButton::Cancel, MessageButton::Ok};
    EXPECT_FALSE(t.Elimina());
    EXPECT_TRUE(t.Elimina());
    EXPECT_EQ(user.messages[0].text, "Eliminare dalla tabella il comune\r\nROMA?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::Cancel);
    EXPECT_FALSE(ds.locate("COMUNE", {Value("ROMA")}));
    EXPECT_EQ(ds.recordCount(), n);

    TabellaRiferimento u = TabellaUffici(tabelle, tmp.path());
    user.messages.clear();
    user.answers = {MessageButton::Ok, MessageButton::Ok, MessageButton::Ok};
    EXPECT_TRUE(u.Appendi());
    EXPECT_EQ(u.dataSet().value("CITTA").toString(), "Nuovo ufficio ...");
    ASSERT_TRUE(u.RicercaVeloce("rom"));
    EXPECT_TRUE(u.Elimina());
    ASSERT_TRUE(u.RicercaVeloce(""));
    EXPECT_TRUE(u.Elimina());
    EXPECT_EQ(user.texts(),
              (QStringList{"Inserire un nuovo ufficio?",
                           "Eliminare dalla tabella l'ufficio delle entrate di \r\nROMA?",
                           "Eliminare dalla tabella l'ufficio delle entrate di \r\nNuovo ufficio ...?"}));
    // Nothing to delete in an empty table, and nothing asked.
    user.messages.clear();
    EXPECT_FALSE(u.Elimina());
    EXPECT_FALSE(u.RicercaVeloce(""));
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(Tabelle, ChiudereSalvaInFormaBinariaAncheSenzaModifiche)
{
    TabellaRiferimento u = TabellaUffici(tabelle, tmp.path());
    ASSERT_FALSE(binario(tmp.filePath("UFFICI.CDS")));
    EXPECT_TRUE(u.Chiudi());
    ASSERT_TRUE(binario(tmp.filePath("UFFICI.CDS")));
    ClientDataSet letto;
    loadFromFile(letto, tmp.filePath("UFFICI.CDS"));
    ASSERT_EQ(letto.recordCount(), 1);
    EXPECT_EQ(letto.value("CODICE").toString(), "TJN");

    // A value being typed is posted before the save; a suppressed place keeps its flag.
    TabellaRiferimento c = TabellaComuni(tabelle, tmp.path());
    ASSERT_TRUE(c.RicercaVeloce("ROMANO"));
    EXPECT_TRUE(ComuneSoppresso(c.dataSet(), c.dataSet().bookmark()));
    c.dataSet().edit();
    c.dataSet().setValue("CAP", "10090");
    EXPECT_TRUE(c.Chiudi());
    ClientDataSet comuni;
    loadFromFile(comuni, tmp.filePath("COMUNI.CDS"));
    ASSERT_TRUE(comuni.locate("COMUNE", {Value("ROMANO CANAVESE")}));
    EXPECT_EQ(comuni.value("CAP").toString(), "10090");
    EXPECT_TRUE(comuni.value("SOPPRESSO").toBool());
    ASSERT_TRUE(comuni.locate("COMUNE", {Value("ROMA")}));
    EXPECT_FALSE(ComuneSoppresso(comuni, comuni.bookmark())); // null counts as false
}

TEST_F(Tabelle, UnSalvataggioFallitoLoDiceELasciaIlFileComEra)
{
    TabellaRiferimento c = TabellaComuni(tabelle, tmp.path());
    const QByteArray prima = leggi(tmp.filePath("COMUNI.CDS"));
    user.answers = {MessageButton::Ok};
    ASSERT_TRUE(c.Appendi());
    user.messages.clear();
    {
        DiscoPieno pieno(64);
        user.answers = {MessageButton::No};
        EXPECT_FALSE(c.Chiudi()); // the window stays
        user.answers = {MessageButton::Yes};
        EXPECT_TRUE(c.Chiudi()); // closed all the same
    }
    EXPECT_EQ(leggi(tmp.filePath("COMUNI.CDS")), prima);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // no leftovers
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_TRUE(user.messages[0].text.contains("COMUNI.CDS")) << user.messages[0].text.toStdString();
    EXPECT_TRUE(user.messages[0].text.contains("Il file precedente non è stato modificato"));
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::No);
    // The drop-downs were not given a table that is not on disk.
    EXPECT_FALSE(tabelle.ClientDataSetCOMUNIFORLOOKUP().locate("COMUNE", {Value("Nuovo comune ...")}));
}

TEST_F(Tabelle, UnComuneAggiuntoSiScegliePrestoNeiMenuATendina)
{
    TabellaRiferimento c = TabellaComuni(tabelle, tmp.path());
    user.answers = {MessageButton::Ok};
    ASSERT_TRUE(c.Appendi());
    ClientDataSet &lookup = tabelle.ClientDataSetCOMUNIFORLOOKUP();
    EXPECT_FALSE(lookup.locate("COMUNE", {Value("Nuovo comune ...")}));
    ASSERT_TRUE(c.Chiudi());
    EXPECT_TRUE(lookup.locate("COMUNE", {Value("Nuovo comune ...")}));
    EXPECT_EQ(lookup.indexFieldNames(), "COMUNE");
    // Two copies still: a change of one is not a change of the other.
    lookup.edit();
    lookup.setValue("CAP", "99999");
    lookup.post();
    EXPECT_TRUE(c.RicercaVeloce("Nuovo"));
    EXPECT_TRUE(c.dataSet().value("CAP").isNull());
}

TEST_F(Tabelle, UnaTabellaNonLettaAllAvvioNonSiApreENonSiRiscrive)
{
    ReferenceTables vuote;
    TabellaRiferimento c = TabellaComuni(vuote, tmp.path());
    QString errore;
    EXPECT_FALSE(c.Disponibile(&errore));
    EXPECT_TRUE(errore.contains("COMUNI.CDS")) << errore.toStdString();
    TabellaRiferimento u = TabellaUffici(tabelle, tmp.path());
    EXPECT_TRUE(u.Disponibile(&errore));
}

// --- banks ------------------------------------------------------------------------------------

TEST(CampiBanche, IDatiDiPagamentoSonoLarghiComeQuelliDellAdempimento)
{
    const FieldDefs banche = CampiBanche(), cronologia = CampiCronologia();
    ASSERT_EQ(CampiPagamentoBanca().size(), 11);
    for (const QString &campo : CampiPagamentoBanca()) {
        SCOPED_TRACE(campo.toStdString());
        auto trova = [&](const FieldDefs &defs) {
            for (const FieldDef &d : defs)
                if (d.name == campo)
                    return d;
            return FieldDef();
        };
        const FieldDef b = trova(banche), c = trova(cronologia);
        ASSERT_FALSE(b.name.isEmpty());
        ASSERT_FALSE(c.name.isEmpty());
        EXPECT_EQ(b.type, c.type);
        EXPECT_EQ(b.size, c.size);
    }
    // The installation ships the table empty, with these fields.
    ClientDataSet spedita;
    loadFromFile(spedita, QStringLiteral(QV_SOURCE_DIR "/data/BANCHE.CDS"));
    EXPECT_EQ(spedita.fieldDefs(), banche);
    EXPECT_EQ(spedita.recordCount(), 0);
}

namespace
{

class Banche : public ::testing::Test
{
protected:
    void SetUp() override
    {
        salvato = cSystemPath;
        cSystemPath = tmp.path();
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(QV_SOURCE_DIR "/data/BANCHE.CDS"), tmp.filePath("BANCHE.CDS")));
        QFile::setPermissions(tmp.filePath("BANCHE.CDS"), QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override { cSystemPath = salvato; }

    // A table with one bank whose every payment field is filled.
    void unaBanca()
    {
        ClientDataSet ds;
        loadFromFile(ds, tmp.filePath("BANCHE.CDS"));
        ds.append();
        ds.setValue("PADRE", 0);
        ds.setValue("ICONA", 1);
        ds.setValue("DESCRIZIONE", "BANCA DI PROVA");
        for (const QString &c : CampiPagamentoBanca())
            ds.setValue(c, c == "IBAN" ? QString("IT60X0542811101000000123456") : c.left(1));
        ds.post();
        saveToFile(ds, tmp.filePath("BANCHE.CDS"), PacketFormat::Binary);
    }

    QTemporaryDir tmp;
    QString salvato;
    ScriptedUserInteraction user;
};

} // namespace

TEST_F(Banche, UnaTabellaVuotaSiApreColDettaglioSpento)
{
    TabellaBanche t(nullptr, false);
    QString errore;
    ASSERT_TRUE(t.Apri(&errore)) << errore.toStdString();
    EXPECT_FALSE(t.DettaglioAbilitato());
    EXPECT_EQ(t.TitoloDettaglio(),
              "Nessuna banca inserita. Utilizzare il tasto destro del mouse per aggiungere una nuova banca");
    EXPECT_EQ(t.Titolo(), "Tabella delle banche");
    EXPECT_EQ(t.TestoChiusura(), "Chiudi");
    EXPECT_EQ(t.ClientDataSetBANCHE.indexName(), "PrimaryIndex");

    user.answers = {MessageButton::Ok};
    ASSERT_TRUE(t.AppendiBanca());
    EXPECT_EQ(user.messages[0].text, "Inserire una nuova banca?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::Cancel);
    EXPECT_TRUE(t.DettaglioAbilitato());
    EXPECT_EQ(t.TitoloDettaglio(), "Dati della banca selezionata");
    EXPECT_EQ(t.ClientDataSetBANCHE.value("DESCRIZIONE").toString(), "Nuova banca");
    EXPECT_EQ(t.ClientDataSetBANCHE.value("ICONA").toInt(), 0);
    EXPECT_TRUE(t.ClientDataSetBANCHE.value("PADRE").isNull());

    user.answers = {MessageButton::Ok};
    ASSERT_TRUE(t.EliminaBanca());
    EXPECT_EQ(user.messages[1].text, "Eliminare dalla tabella la banca\r\nNuova banca?");
    EXPECT_FALSE(t.DettaglioAbilitato());
    EXPECT_FALSE(t.EliminaBanca()); // nothing left: nothing asked
    EXPECT_EQ(user.messages.size(), 2u);
    EXPECT_TRUE(t.Chiudi());
    EXPECT_TRUE(binario(tmp.filePath("BANCHE.CDS")));
}

TEST_F(Banche, UnaTabellaPersaSiRifaVuotaEUnaVecchiaRiceveICampiNuovi)
{
    QFile::remove(tmp.filePath("BANCHE.CDS"));
    {
        TabellaBanche t(nullptr, false);
        QString errore;
        ASSERT_TRUE(t.Apri(&errore)) << errore.toStdString();
        EXPECT_EQ(t.ClientDataSetBANCHE.recordCount(), 0);
    }
    ClientDataSet vecchia;
    vecchia.setFieldDefs(CampiDaTracciato("IDUNICO:A PADRE:I ICONA:I DESCRIZIONE:W100 CONCESSIONARIOF23:W60"
                                          " DELEGAF23:W60 AGENZIAF23:W50 PROVINCIAF23:W2 CCBANCARIOF23:W20"
                                          " ABIF23:W6 CABF23:W6 IBAN:W27"));
    vecchia.createDataSet();
    saveToFile(vecchia, tmp.filePath("BANCHE.CDS"), PacketFormat::Binary);
    TabellaBanche t(nullptr, false);
    QString errore;
    ASSERT_TRUE(t.Apri(&errore)) << errore.toStdString();
    for (const char *c : {"AZIENDA", "AZIENDACAB", "CIN"})
        EXPECT_TRUE(t.ClientDataSetBANCHE.hasField(c)) << c;

    // A damaged table is not opened, and so never saved over.
    QFile f(tmp.filePath("BANCHE.CDS"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non è una tabella");
    f.close();
    TabellaBanche guasta(nullptr, false);
    EXPECT_FALSE(guasta.Apri(&errore));
    EXPECT_TRUE(errore.contains("BANCHE.CDS")) << errore.toStdString();
    EXPECT_TRUE(guasta.Chiudi());
    EXPECT_EQ(leggi(tmp.filePath("BANCHE.CDS")), QByteArray("non è una tabella"));
}

TEST_F(Banche, LaSceltaCopiaLIbanOppureLUndiciDatiDiPagamento)
{
    unaBanca();
    PraticaBuilder b(1);
    b.adempimento("STIPULA DEL CONTRATTO (PRIMA ANNUALITA')", QDate(2024, 1, 10),
                  {{"IBAN", Value("IT00VECCHIO")},
                   {"CONCESSIONARIOF23", Value("VECCHIO")},
                   {"DESCIMPORTOTRIBUTO1", Value("formula")}});
    auto p = b.apri();
    ClientDataSet &c = p->ClientDataSetCRONOLOGIA;
    auto valori = [&] {
        std::map<QString, QString> v;
        for (const FieldDef &d : c.fieldDefs())
            v[d.name] = c.value(d.name).toString();
        return v;
    };
    const auto prima = valori();

    for (const bool soloIban : {true, false}) {
        SCOPED_TRACE(soloIban);
        c.cancel();
        TabellaBanche t(p.get(), soloIban);
        QString errore;
        ASSERT_TRUE(t.Apri(&errore)) << errore.toStdString();
        EXPECT_EQ(t.Titolo(), "Selezione della banca utilizzata per il versamento");
        EXPECT_EQ(t.TestoChiusura(), "Annulla");
        ASSERT_TRUE(t.Conferma());
        // Left in edit for the editor to post.
        EXPECT_EQ(c.state(), DataSetState::Edit);
        const auto dopo = valori();
        for (const auto &[campo, valore] : dopo) {
            SCOPED_TRACE(campo.toStdString());
            const bool pagamento = CampiPagamentoBanca().contains(campo);
            if (campo == "IBAN")
                EXPECT_EQ(valore, "IT60X0542811101000000123456");
            else if (pagamento && !soloIban)
                EXPECT_EQ(valore, campo.left(1));
            else
                EXPECT_EQ(valore, prima.at(campo)); // IDUNICO, DESCRIZIONE... of the fulfilment kept
        }
    }
}

TEST_F(Banche, SenzaBancaOSenzaAdempimentoNienteVieneToccato)
{
    PraticaBuilder b(1);
    b.adempimento("STIPULA DEL CONTRATTO (PRIMA ANNUALITA')", QDate(2024, 1, 10),
                  {{"IBAN", Value("IT00VECCHIO")}});
    auto p = b.apri();
    {
        TabellaBanche t(p.get(), false);
        QString errore;
        ASSERT_TRUE(t.Apri(&errore));
        EXPECT_FALSE(t.Conferma());
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("IBAN").toString(), "IT00VECCHIO");
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.state(), DataSetState::Browse);
        EXPECT_EQ(user.texts(), QStringList{"Nessuna banca selezionata."});
    }
    unaBanca();
    PraticaBuilder senza(1);
    auto q = senza.apri();
    TabellaBanche t(q.get(), false);
    QString errore;
    ASSERT_TRUE(t.Apri(&errore));
    EXPECT_FALSE(t.Conferma());
    EXPECT_EQ(q->ClientDataSetCRONOLOGIA.recordCount(), 0);
    EXPECT_EQ(user.texts().last(),
              "La pratica non ha alcun adempimento in cui riportare i dati della banca scelta.");
}
