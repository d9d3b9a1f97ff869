/*
 * Checks two actions on an open pratica: replacing the text of its current variable with the
 * archive's text of the same name, and asking the user for a new shop code. The tests build an
 * Archivio, which opens a pratica, then points the global cSystemPath at a temporary folder
 * holding a small archive file. A scripted user supplies the answers and keeps the messages, so
 * the tests compare both the dataset and what the user was told. The archive lookup is run
 * directly and through its command number.
 */
#include "shell/comandipagine.h"

#include "platform/packetfile.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/comandipratica.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// A pratica with a variable of its own, and a variables archive in a program-data folder.
struct Archivio {
    QTemporaryDir sistema;
    // Copied before the constructor redirects the global; the destructor puts it back before the
    // temporary folder is deleted, so later tests don't inherit a dead path.
    QString salvato = cSystemPath;
    PraticaBuilder b{1};
    std::unique_ptr<Pratica> p;
    ScriptedUserInteraction user;

    Archivio()
    {
        p = b.apri();
        cSystemPath = sistema.path();
        ClientDataSet archivio;
        archivio.setFieldDefs(CampiVariabili());
        archivio.createDataSet();
        int ordine = 0;
        // ORDINE becomes 1, 2, 3 in this sequence. PARCHEGGIO sits at 1 and 3, so a lookup that
        // took the last match would return the wrong text and be noticed.
        for (const auto &[nome, testo] : {std::pair{"PARCHEGGIO", "Il posto auto n. 4 del cortile."},
                                          {"Cantina", "La cantina al piano interrato."},
                                          {"PARCHEGGIO", "Un secondo testo con lo stesso nome."}}) {
            archivio.append();
            archivio.setValue("ORDINE", ++ordine);
            archivio.setValue("NOME", nome);
            archivio.setValue("TESTO", testo);
            archivio.post();
        }
        saveToFile(archivio, sistema.filePath("VARIABILI.CDS"), PacketFormat::Binary);
    }
    ~Archivio() { cSystemPath = salvato; }

    // Adds a variable to the pratica and makes it the current one.
    void variabile(const QString &nome)
    {
        ClientDataSet &v = p->ClientDataSetVARIABILI;
        v.append();
        v.setValue("NOME", nome);
        v.setValue("DESCRIZIONE", "Aggiunta dall'utente");
        v.setValue("TESTO", "testo dell'utente");
        v.post();
        // Posting alone doesn't guarantee which row is current, and testo() reads the current one.
        // A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(v.locate("NOME", {Value(nome)}));
    }
    QString testo() const { return p->ClientDataSetVARIABILI.value("TESTO").toString(); }
};

TEST(PrelevaTestoVariabile, TheArchiveTextOfTheSameNameOnly)
{
    const struct {
        const char *nome;
        bool trovata;
        const char *testo;
    } casi[] = {
        {"PARCHEGGIO", true, "Il posto auto n. 4 del cortile."}, // the first of two in archive order
        {"CANTINA", false, "testo dell'utente"},                 // the archive writes it "Cantina"
        {"SOFFITTA", false, "testo dell'utente"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // A new fixture for each case keeps the message count at one and the archive text of one
        // case out of the next.
        Archivio a;
        a.variabile(c.nome);
        EXPECT_EQ(PrelevaTestoVariabileDaArchivio(*a.p), c.trovata);
        EXPECT_EQ(a.testo(), c.testo);
        // Found or not, no edit may be left pending on the row.
        EXPECT_EQ(a.p->ClientDataSetVARIABILI.state(), DataSetState::Browse);
        ASSERT_EQ(a.user.messages.size(), 1u);
        if (c.trovata)
            EXPECT_EQ(a.user.messages[0].text, "Operazione completata.");
        else
            EXPECT_EQ(a.user.messages[0].text,
                      QStringLiteral("La variabile \"%1\" non è presente nell'archivio delle variabili: il testo "
                                     "non è stato modificato.")
                          .arg(c.nome));
    }
}

TEST(PrelevaTestoVariabile, ThroughCommand50AndWithoutAnArchive)
{
    Archivio a;
    a.variabile("PARCHEGGIO");
    // The callbacks do nothing, so the command's effect shows only in the pratica and in the
    // messages.
    struct Editor : EditorPratica {
        Pratica &p;
        explicit Editor(Pratica &p) : p(p) {}
        Pratica &pratica() override { return p; }
        void AggiornaElencoAllegati() override {}
        void AggiornaLayoutAdempimento() override {}
        void ApplicaRegoleTipoContratto() override {}
        void ChiudiEditor() override {}
    } editor(*a.p);
    ComandiPratica comandi(editor);
    ASSERT_TRUE(comandi.Trafficator(int(CodiceComandoPratica::PrelevaTestoVariabileDaArchivio)));
    EXPECT_EQ(a.testo(), "Il posto auto n. 4 del cortile.");
    EXPECT_EQ(a.user.texts(), QStringList{"Operazione completata."});

    // No archive, or a damaged one: told, the text stays.
    a.user.messages.clear();
    // This new row becomes current with its own text; the single check after both failing calls
    // covers them together.
    a.variabile("CANTINA");
    QFile::remove(a.sistema.filePath("VARIABILI.CDS"));
    EXPECT_FALSE(PrelevaTestoVariabileDaArchivio(*a.p));
    QFile rotto(a.sistema.filePath("VARIABILI.CDS"));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("non un pacchetto");
    rotto.close();
    EXPECT_FALSE(PrelevaTestoVariabileDaArchivio(*a.p));
    EXPECT_EQ(a.testo(), "testo dell'utente");
    ASSERT_EQ(a.user.messages.size(), 2u);
    EXPECT_TRUE(a.user.messages[0].text.contains("VARIABILI.CDS"));
    EXPECT_TRUE(a.user.messages[1].text.contains("VARIABILI.CDS")) << a.user.messages[1].text.toStdString();
}

TEST(CodiceNegozio, TakesAtMostTheFieldsWidthAndStaysOnCancel)
{
    Archivio a;
    ClientDataSet &d = a.p->ClientDataSetDATI;
    const QString prima = d.value("CODICENEGOZIO").toString();
    // One answer is used per call: a cancel, a code of six characters, then an empty one.
    a.user.textAnswers = {std::nullopt, QString("720199"), QString("")};
    EXPECT_FALSE(ModificaCodiceNegozio(*a.p));
    EXPECT_EQ(d.value("CODICENEGOZIO").toString(), prima);
    EXPECT_TRUE(ModificaCodiceNegozio(*a.p));
    ASSERT_EQ(a.user.textQuestions.size(), 2u);
    EXPECT_EQ(a.user.textQuestions[1].title, "Codice negozio Mod. 69");
    EXPECT_EQ(a.user.textQuestions[1].prompt, "Codice negozio:");
    EXPECT_EQ(a.user.textQuestions[1].text, prima);
    EXPECT_EQ(a.user.textQuestions[1].maxLength, 4);
    // Of the six characters in 720199 only the first four may reach the field.
    EXPECT_EQ(d.value("CODICENEGOZIO").toString(), "7201");
    // The change is not posted, so the third call works on a dataset already in Edit.
    EXPECT_EQ(d.state(), DataSetState::Edit);
    EXPECT_TRUE(ModificaCodiceNegozio(*a.p)); // an empty code clears it
    EXPECT_EQ(d.value("CODICENEGOZIO").toString(), "");
}

} // namespace
