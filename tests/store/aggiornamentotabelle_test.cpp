#include "store/aggiornamentotabelle.h"

#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "store/pacchettipratica.h"
#include "store/settaggi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>

using namespace qv;

namespace
{

using Righe = std::function<void(ClientDataSet &)>;

void scrivi(const QString &file, const char *tracciato, const Righe &righe = {},
            PacketFormat forma = PacketFormat::Binary)
{
    ClientDataSet ds;
    ds.setFieldDefs(CampiDaTracciato(tracciato));
    ds.createDataSet();
    if (righe)
        righe(ds);
    saveToFile(ds, file, forma);
}

void carica(ClientDataSet &ds, const QString &file)
{
    loadFromFile(ds, file);
}

void scriviRtf(const QString &file, const QString &testo)
{
    QTextDocument doc;
    doc.setPlainText(testo);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(writeRtf(doc));
}

QString testoRtf(const QString &file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    EXPECT_TRUE(readRtf(f.readAll(), doc));
    return doc.toPlainText();
}

const char *const kTracciatoModello = "IDUNICO:A PADRE:I ORDINE:I TIPONODO:I DESCRIZIONE:W80 TESTO:M";

// A model with a title node, the flat-rate-related clauses and the signatures at position 5.
void scriviModello(const QString &file)
{
    scrivi(file, kTracciatoModello, [](ClientDataSet &ds) {
        const struct {
            int padre, ordine;
            const char *descrizione, *testo;
        } nodi[] = {
            {0, 1, "CONTRATTO", ""},
            {1, 2, "OGGETTO", "concede la seguente unit\\'e0 immobiliare: in via Roma"},
            {1, 3, "AGGIORNAMENTO ISTAT", "aggiornamento"},
            {1, 4, "REGISTRAZIONE DEL CONTRATTO", "registrazione"},
            {1, 5, "FIRME", "firme"},
        };
        for (const auto &n : nodi) {
            ds.append();
            ds.setValue("PADRE", n.padre);
            ds.setValue("ORDINE", n.ordine);
            ds.setValue("TIPONODO", n.padre == 0 ? 0 : 1);
            ds.setValue("DESCRIZIONE", n.descrizione);
            ds.setValue("TESTO", n.testo);
            ds.post();
        }
    });
}

// An old program-data folder, as an installation several versions back would have it.
class AggiornamentoTabelle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        saved = {cSystemPath, cTestiPath, cCommonPath};
        cSystemPath = tmp.filePath("sistema");
        cTestiPath = tmp.filePath("testi");
        cCommonPath = tmp.filePath("comune");
        QDir().mkpath(cSystemPath + "/CONTRATTI/Vecchi");
        QDir().mkpath(cTestiPath);
        QDir().mkpath(cCommonPath +
                      "/Entratel-Multifile/Entratel_MF_cartelle/certificato_utente/RSSMRA80A01H501U");
        QFile(cCommonPath +
              "/Entratel-Multifile/Entratel_MF_cartelle/certificato_utente/RSSMRA80A01H501U/UTEC.P12")
            .open(QIODevice::WriteOnly);

        scrivi(sistema("BANCHE.CDS"), "IDUNICO:A DESCRIZIONE:W60 ABI:W5", [](ClientDataSet &ds) {
            for (const char *b : {"BANCA UNO", "BANCA DUE", "BANCA TRE"}) {
                ds.append();
                ds.setValue("DESCRIZIONE", b);
                ds.post();
            }
        });
        scrivi(sistema("OPZIONI.CDS"), "IDUNICO:A ESTREMIDOCCCF:B ESTREMIDOCPDS:B", [](ClientDataSet &ds) {
            ds.append();
            ds.setValue("ESTREMIDOCCCF", true);
            ds.setValue("ESTREMIDOCPDS", false);
            ds.post();
        });
        scrivi(sistema("CONTRATTI/PARAMETRI.CDS"), "IDUNICO:A NOME:W40", [](ClientDataSet &ds) {
            ds.append();
            ds.setValue("NOME", "A4");
            ds.post();
        });
        scrivi(sistema("VARIABILI.CDS"), "ORDINE:I IDUNICO:A DESCRIZIONE:W100 NOME:W40 TESTO:M SISTEMA:B",
               [](ClientDataSet &ds) {
                   for (auto [nome, testo] : {std::pair{"DOCUMENTAZIONE", "Tabelle millesimali"},
                                              std::pair{"MESI-RECESSO", "sei mesi"}}) {
                       ds.append();
                       ds.setValue("NOME", nome);
                       ds.setValue("TESTO", testo);
                       ds.post();
                       ds.edit();
                       ds.setValue("ORDINE", ds.value("IDUNICO"));
                       ds.post();
                   }
               });
        scrivi(sistema("DELEGATI.CDS"), "IDUNICO:A COGNOME:S40 CODFIS:S16", [](ClientDataSet &ds) {
            for (const char *cf : {"RSSMRA80A01H501U", "BNCLRA70A41F205X", ""}) {
                ds.append();
                ds.setValue("CODFIS", cf);
                ds.post();
            }
        });
        scriviModello(sistema("CONTRATTI/Abitativo libero.XML"));
        scriviModello(sistema("CONTRATTI/Vecchi/Abitativo concordato.xml"));
        scriviModello(sistema("CONTRATTI/Abitativo Sublocazione.XML"));
        scriviModello(sistema("CONTRATTI/Commerciale.XML"));
        scrivi(sistema(kMarcatoreCedolareSecca), kTracciatoModello, [](ClientDataSet &ds) {
            ds.append();
            ds.setValue("DESCRIZIONE", "ALTRO");
            ds.post();
            ds.append();
            ds.setValue("DESCRIZIONE", "CEDOLARE SECCA");
            ds.setValue("TESTO", "Il locatore opta per la cedolare secca.");
            ds.post();
        });
        QFile(sistema(kMarcatoreDaStampare)).open(QIODevice::WriteOnly);

        scriviRtf(
            testi("Informativa relativa al trattamento dei dati personali.rtf"),
            "Il sottoscritto.\n$ILSOTTOSCRITTO$, presa visione dell'informativa di cui sopra, acconsente.");
        scriviRtf(testi("Comunicazione aggiornamento ISTAT.rtf"), "lettera nuova");
        scriviRtf(testi("Comunicazione aggiornamento ISTAT e registrazione del contratto.rtf"),
                  "lettera vecchia");
    }
    void TearDown() override
    {
        cSystemPath = saved[0];
        cTestiPath = saved[1];
        cCommonPath = saved[2];
    }
    QString sistema(const QString &nome) const { return cSystemPath + "/" + nome; }
    QString testi(const QString &nome) const { return cTestiPath + "/" + nome; }

    // Every file under the temporary folder with a digest of its content.
    QMap<QString, QByteArray> istantanea() const
    {
        QMap<QString, QByteArray> out;
        QDirIterator it(tmp.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            QFile file(f);
            file.open(QIODevice::ReadOnly);
            out[f] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
        }
        return out;
    }

    QTemporaryDir tmp;
    QStringList saved;
};

TEST_F(AggiornamentoTabelle, OldFolderIsBroughtUpToDateAndASecondRunChangesNothing)
{
    AggiornaTabelleProgramma();

    ClientDataSet banche;
    carica(banche, sistema("BANCHE.CDS"));
    ASSERT_EQ(banche.recordCount(), 3);
    for (const char *f : {"AZIENDA", "AZIENDACAB", "CIN"})
        ASSERT_TRUE(banche.hasField(f)) << f;
    banche.last();
    EXPECT_EQ(banche.value("DESCRIZIONE").toString(), "BANCA TRE");
    EXPECT_TRUE(banche.value("AZIENDA").isNull());
    EXPECT_EQ(banche.value("IDUNICO"), Value(3));

    ClientDataSet opzioni;
    carica(opzioni, sistema("OPZIONI.CDS"));
    opzioni.first();
    const struct {
        const char *campo;
        Value valore;
    } attese[] = {
        {"ESTREMIDOCCCF", true},       {"ESTREMIDOCPDS", false},    {"STAMPAEUROESTESO", false},
        {"ESTREMIDOCCCFLOC", true},    {"ESTREMIDOCPDSLOC", false}, {"INDICAEE", true},
        {"SIGLACF", "codice fiscale"}, {"USESKIN", true},           {"SKIN", 0},
    };
    for (const auto &a : attese)
        EXPECT_EQ(opzioni.value(a.campo), a.valore) << a.campo;

    ClientDataSet parametri;
    carica(parametri, sistema("CONTRATTI/PARAMETRI.CDS"));
    parametri.first();
    EXPECT_EQ(parametri.value("STAMPANUMEROPAGINE"), Value(false));
    EXPECT_TRUE(
        testoRtf(testi("Informativa relativa al trattamento dei dati personali.rtf"))
            .contains(
                "PrimaLetteraMaiuscola[$ILSOTTOSCRITTO$], presa visione dell'informativa di cui sopra,"));

    EXPECT_FALSE(QFile::exists(testi("Comunicazione aggiornamento ISTAT.rtf")));
    EXPECT_EQ(testoRtf(testi("Comunicazione aggiornamento ISTAT e registrazione del contratto.rtf")),
              "lettera nuova");

    ClientDataSet variabili;
    carica(variabili, sistema("VARIABILI.CDS"));
    EXPECT_EQ(variabili.recordCount(), 2 + 7) << "MESI-RECESSO was there already";
    ASSERT_TRUE(variabili.locate("NOME", {Value("DOCUMENTAZIONE")}));
    EXPECT_EQ(variabili.value("TESTO").toString(), "Tabelle millesimali. La parte conduttrice dichiara di "
                                                   "aver ricevuto le informazioni e la documentazione "
                                                   "comprensiva dell'attestato relativo alla prestazione "
                                                   "energetica dell'edificio o dell'unità immobiliare");
    ASSERT_TRUE(variabili.locate("NOME", {Value("MODALITA-SUBENTRO")}));
    EXPECT_EQ(variabili.value("ORDINE"), variabili.value("IDUNICO"));
    EXPECT_EQ(variabili.value("SISTEMA"), Value(true));
    ASSERT_TRUE(variabili.locate("NOME", {Value("MESI-RECESSO")}));
    EXPECT_EQ(variabili.value("TESTO").toString(), "sei mesi");

    ClientDataSet delegati;
    carica(delegati, sistema("DELEGATI.CDS"));
    ASSERT_TRUE(delegati.hasField("ARCHIVIODT"));
    std::vector<bool> salvato;
    for (delegati.first(); !delegati.eof(); delegati.next()) {
        EXPECT_EQ(delegati.value("NATURA").toString(), "PERSONA FISICA");
        salvato.push_back(delegati.value("AMBIENTESICSAVED").toBool());
    }
    EXPECT_EQ(salvato, (std::vector<bool>{true, false, false})) << "only the tax code with a certificate";
    ASSERT_TRUE(delegati.hasField("CREDENZIALIPROTETTE")) << "added after the Entratel fields";
    EXPECT_EQ(delegati.fieldDefs().last().name, "CREDENZIALIPROTETTE");
    for (delegati.first(); !delegati.eof(); delegati.next())
        EXPECT_TRUE(delegati.value("CREDENZIALIPROTETTE").isNull()) << "old records keep their old values";

    // The residential models get the flat-rate clause where the signatures were.
    for (const char *modello :
         {"CONTRATTI/Abitativo libero.XML", "CONTRATTI/Vecchi/Abitativo concordato.xml"}) {
        ClientDataSet m;
        carica(m, sistema(modello));
        ASSERT_EQ(m.recordCount(), 6) << modello;
        ASSERT_TRUE(m.locate("DESCRIZIONE", {Value("CEDOLARE SECCA")}));
        EXPECT_EQ(m.value("ORDINE"), Value(5));
        EXPECT_EQ(m.value("PADRE"), Value(1));
        EXPECT_EQ(m.value("DASTAMPARE"), Value(2));
        EXPECT_EQ(m.value("TESTO").toString(), "Il locatore opta per la cedolare secca.");
        ASSERT_TRUE(m.locate("DESCRIZIONE", {Value("FIRME")}));
        EXPECT_EQ(m.value("ORDINE"), Value(6));
        EXPECT_EQ(m.value("DASTAMPARE"), Value(1));
        for (const char *tre : {"AGGIORNAMENTO ISTAT", "REGISTRAZIONE DEL CONTRATTO"}) {
            ASSERT_TRUE(m.locate("DESCRIZIONE", {Value(tre)}));
            EXPECT_EQ(m.value("DASTAMPARE"), Value(3)) << tre;
        }
    }
    // The sub-lease model is left alone by both marker steps; the others only get the print option.
    ClientDataSet sub;
    carica(sub, sistema("CONTRATTI/Abitativo Sublocazione.XML"));
    EXPECT_EQ(sub.recordCount(), 5);
    EXPECT_FALSE(sub.hasField("DASTAMPARE"));
    ClientDataSet commerciale;
    carica(commerciale, sistema("CONTRATTI/Commerciale.XML"));
    EXPECT_EQ(commerciale.recordCount(), 5);
    for (commerciale.first(); !commerciale.eof(); commerciale.next())
        EXPECT_EQ(commerciale.value("DASTAMPARE"), Value(1));
    // The property phrases of the top-level models became variables (sub-folders are not revised).
    ASSERT_TRUE(commerciale.locate("DESCRIZIONE", {Value("OGGETTO")}));
    EXPECT_EQ(commerciale.value("TESTO").toString(), "concede $SEGG-UI$ in via Roma");

    EXPECT_FALSE(QFile::exists(sistema(kMarcatoreCedolareSecca)));
    EXPECT_FALSE(QFile::exists(sistema(kMarcatoreDaStampare)));

    const auto prima = istantanea();
    AggiornaTabelleProgramma();
    EXPECT_EQ(istantanea(), prima);
}

TEST_F(AggiornamentoTabelle, MarkerStaysWhenItsClauseIsMissing)
{
    scrivi(sistema(kMarcatoreCedolareSecca), kTracciatoModello);
    EXPECT_THROW(AggiornaModelliCedolareSecca(), DataSetError);
    EXPECT_TRUE(QFile::exists(sistema(kMarcatoreCedolareSecca))) << "the step runs again at the next start";
}

TEST_F(AggiornamentoTabelle, DamagedTableStopsTheChainMissingOneIsSkipped)
{
    QFile::remove(sistema("BANCHE.CDS"));
    QFile::remove(sistema("DELEGATI.CDS"));
    EXPECT_NO_THROW(AggiornaTabelleProgramma());
    QFile f(sistema("OPZIONI.CDS"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non è una tabella");
    f.close();
    EXPECT_THROW(AggiornaTabelleProgramma(), DataSetError);
}

// The residential filter compares "Abitativo" with case: the models the program ships are
// named in capitals ("01 - ABITATIVO", "07 - NON ABITATIVO") and already carry the flat-rate
// clause, so neither step adds a clause to them; a model without print options still gets them.
TEST_F(AggiornamentoTabelle, CapitalModelNamesTakeOnlyThePrintOptions)
{
    for (const char *nome : {"CONTRATTI/01 - ABITATIVO.XML", "CONTRATTI/07 - NON ABITATIVO.XML"})
        scriviModello(sistema(nome));
    AggiornaModelliCedolareSecca();
    AggiornaModelliDaStampare();
    for (const char *nome : {"CONTRATTI/01 - ABITATIVO.XML", "CONTRATTI/07 - NON ABITATIVO.XML"}) {
        ClientDataSet m;
        carica(m, sistema(nome));
        EXPECT_EQ(m.recordCount(), 5) << nome;
        EXPECT_FALSE(m.locate("DESCRIZIONE", {Value("CEDOLARE SECCA")})) << nome;
        for (m.first(); !m.eof(); m.next())
            EXPECT_EQ(m.value("DASTAMPARE"), Value(1)) << nome;
    }
    EXPECT_FALSE(QFile::exists(sistema(kMarcatoreCedolareSecca)));
    EXPECT_FALSE(QFile::exists(sistema(kMarcatoreDaStampare)));
}

TEST_F(AggiornamentoTabelle, MissingDataProtectionTextIsAnError)
{
    QFile::remove(testi("Informativa relativa al trattamento dei dati personali.rtf"));
    EXPECT_THROW(AggiornaParametriContratti(), DataSetError);
}

} // namespace
