#include "store/nuovapratica.h"

#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "store/aggiornamentopratica.h"
#include "store/archiviopratica.h"
#include "store/pacchettipratica.h"
#include "store/routinedataset.h"
#include "store/settaggi.h"
#include "store/tipicontratto.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace
{

class NuovaPratica : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        cSystemPath = tmp.filePath("sistema");
        cTempPath = tmp.filePath("temp");
        QDir().mkpath(cSystemPath + "/CONTRATTI");
        QDir().mkpath(cTempPath);
        scriviVariabiliProgramma({});
    }

    // The program's variables table, in binary form as the program data holds it.
    void scriviVariabiliProgramma(std::initializer_list<std::pair<const char *, const char *>> righe)
    {
        ClientDataSet ds;
        ds.setFieldDefs(CampiVariabili());
        ds.createDataSet();
        int n = 0;
        for (const auto &[nome, testo] : righe)
            AggiungiVariabileSistema(ds, "descrizione", nome, n, testo);
        saveToFile(ds, cSystemPath + "/VARIABILI.CDS", PacketFormat::Binary);
    }

    QString cartella()
    {
        const QString f = CreaCartellaLavoro();
        return f;
    }

    QTemporaryDir tmp;
};

QStringList nomiVariabili(const QString &folder)
{
    ClientDataSet ds;
    loadFromFile(ds, folder + "/VARIABILI.XML");
    QStringList out;
    int ordine = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        EXPECT_EQ(ds.value("ORDINE"), Value(++ordine));
        EXPECT_EQ(ds.value("SISTEMA"), Value(true));
        out << ds.value("NOME").toString();
    }
    return out;
}

TEST_F(NuovaPratica, TheTwelveTypesAndTheirDefaults)
{
    // Per code: deed code, rent period, the flags that are true, the system variables in order.
    const char *const composizione = "IMMOBILE-COMPOSIZIONE GIORNO-PAGAMENTO METODO-PAGAMENTO DOCUMENTAZIONE";
    const char *const garanzie = "NUMERO-MENSILITA-DEPOSITO ALTRE-FORME-GARANZIA QUOTA-ONERI-ACCESSORI";
    const char *const intera = "INTERA DURATA DEL CONTRATTO";
    const struct {
        int codice;
        const char *negozio, *canone, *veri;
        QString variabili;
    } casi[] = {
        {1, "7202", nullptr, "NEXTSCADENZACALC", composizione},
        {2, "7202", nullptr, "NEXTSCADENZACALC COMUNETENSIONE",
         QString(composizione) + " LOCATORI-ASSISTENZA CONDUTTORI-ASSISTENZA ACCORDO-DATI " + garanzie +
             " CONVIVENTI DESCRIZIONE-STATO-UNITA"},
        {3, "7202", nullptr, "NEXTSCADENZACALC",
         QString(composizione) + " ESIGENZA-LOCATORE ESIGENZA-CONDUTTORE " + garanzie +
             " CONVIVENTI DESCRIZIONE-STATO-UNITA MESI-RECESSO ALLEGATI-ESIGENZA"},
        {4, "7202", nullptr, "NEXTSCADENZACALC COMUNETENSIONE",
         QString(composizione) +
             " DURATA-MASSIMA CORSO-STUDI SEDE-UNIVERSITA ACCORDO-DATI SPESE-FORFETTARIE " + garanzie +
             " DESCRIZIONE-STATO-UNITA MODALITA-SUBENTRO"},
        {5, "7202", nullptr, "NEXTSCADENZACALC", composizione},
        {6, "7202", nullptr, "NEXTSCADENZACALC",
         "IMMOBILE-COMPOSIZIONE GIORNO-PAGAMENTO METODO-PAGAMENTO SPESE-FORFETTARIE"},
        {7, "7202", nullptr, "NEXTSCADENZACALC", QString(composizione) + " IMMOBILE-USO"},
        {8, "7202", nullptr, "NEXTSCADENZACALC", QString(composizione) + " IMMOBILE-USO"},
        {9, "7201", intera, "NEXTSCADENZACALC ESENTEBOLLO", "METODO-PAGAMENTO COLTIVAZIONE"},
        {10, "8001", intera, "", "IMMOBILE-COMPOSIZIONE VALORE-BENE-COMODATO"},
        {14, nullptr, nullptr, "NEXTSCADENZACALC", "METODO-PAGAMENTO"},
        {15, nullptr, nullptr, "NEXTSCADENZACALC SOGGETTOIVA", "METODO-PAGAMENTO"},
    };
    auto nullOr = [](const char *s) { return s ? Value(QString::fromUtf8(s)) : Value(); };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.codice);
        const QString folder = cartella();
        CreaNuovaPratica(folder, c.codice);
        ClientDataSet dati;
        loadFromFile(dati, folder + "/DATI.XML");
        ASSERT_EQ(dati.recordCount(), 1);
        EXPECT_EQ(dati.fieldDefs(), CampiDati());
        EXPECT_EQ(dati.value("TIPOCONTRATTO").toString(),
                  QString::fromUtf16(TipiContratto()[size_t(IndiceCodiceNuovaPratica(c.codice))].tipo));
        EXPECT_EQ(dati.value("CODICENEGOZIO"), nullOr(c.negozio));
        const QStringList veri = QString(c.veri).split(' ', Qt::SkipEmptyParts);
        EXPECT_EQ(dati.value("NEXTSCADENZACALC"), Value(veri.contains("NEXTSCADENZACALC")));
        for (const char *f : {"COMUNETENSIONE", "ESENTEBOLLO", "SOGGETTOIVA"})
            EXPECT_EQ(dati.value(f), veri.contains(f) ? Value(true) : Value()) << f;
        EXPECT_EQ(dati.value("TIPOCANONE"), nullOr(c.canone));
        EXPECT_EQ(dati.value("NUMEROCOPIECONTRATTO"), Value(2));
        EXPECT_EQ(dati.value("NUMEROCOPIERILASCIATE"), Value(1));
        for (const char *empty :
             {"DATASTIPULA", "DALGIORNO", "ALGIORNO", "NEXTSCADENZADATE", "CANONE", "COMUNE"})
            EXPECT_TRUE(dati.value(empty).isNull()) << empty;
        EXPECT_EQ(nomiVariabili(folder), c.variabili.split(' '));
    }
}

TEST_F(NuovaPratica, WritesTheEmptyPacketsAndNoReceipts)
{
    const QByteArray modello = "un modello qualunque, copiato byte per byte";
    QFile m(cSystemPath + "/CONTRATTI/01 - ABITATIVO.XML");
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write(modello);
    m.close();

    const QString folder = cartella();
    EXPECT_EQ(CreaNuovaPratica(folder, 1), "");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"CEDOLARE.XML", "CONTRATTO.XML", "CRONOLOGIA.XML", "DATI.XML", "IMMOBILI.XML",
                           "SOGGETTI.XML", "VARIABILI.XML"}));
    QFile c(folder + "/CONTRATTO.XML");
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), modello);

    const struct {
        const char *file;
        FieldDefs defs;
    } vuoti[] = {{"IMMOBILI.XML", CampiImmobili()},
                 {"CRONOLOGIA.XML", CampiCronologia()},
                 {"CEDOLARE.XML", CampiCedolare()}};
    for (const auto &v : vuoti) {
        ClientDataSet ds;
        loadFromFile(ds, folder + "/" + v.file);
        EXPECT_EQ(ds.recordCount(), 0) << v.file;
        EXPECT_EQ(ds.fieldDefs(), v.defs) << v.file;
    }
    ClientDataSet soggetti;
    loadFromFile(soggetti, folder + "/SOGGETTI.XML");
    EXPECT_EQ(soggetti.fieldCount(), 52);

    // An existing contract is never overwritten.
    QFile::remove(folder + "/CONTRATTO.XML");
    QFile mio(folder + "/CONTRATTO.XML");
    ASSERT_TRUE(mio.open(QIODevice::WriteOnly));
    mio.write("mio");
    mio.close();
    EXPECT_TRUE(CreaFileContratto(folder, 1));
    ASSERT_TRUE(mio.open(QIODevice::ReadOnly));
    EXPECT_EQ(mio.readAll(), "mio");

    CreaFileRicevute(folder);
    ClientDataSet ricevute;
    loadFromFile(ricevute, folder + "/RICEVUTE.XML");
    EXPECT_EQ(ricevute.fieldDefs(), CampiRicevute());
}

TEST_F(NuovaPratica, MissingModelGivesATitleOnlyContractAndANotice)
{
    const QString folder = cartella();
    const QString avviso = CreaNuovaPratica(folder, 9);
    EXPECT_TRUE(avviso.contains("09 - FONDO RUSTICO.XML")) << avviso.toStdString();
    ClientDataSet contratto;
    loadFromFile(contratto, folder + "/CONTRATTO.XML");
    ASSERT_EQ(contratto.recordCount(), 1);
    EXPECT_EQ(contratto.value("IDUNICO"), Value(1));
    EXPECT_EQ(contratto.value("PADRE"), Value(0));
    EXPECT_EQ(contratto.value("TIPONODO"), Value(0));
    EXPECT_EQ(contratto.value("DASTAMPARE"), Value(1));
    for (const char *f : {"ORDINE", "DESCRIZIONE", "TESTO"})
        EXPECT_TRUE(contratto.hasField(f)) << f;
}

TEST_F(NuovaPratica, ProgramVariablesReplaceTheExamples)
{
    scriviVariabiliProgramma(
        {{"METODO-PAGAMENTO", "bonifico su conto 123"}, {"metodo-pagamento", "no"}, {"ALTRA", "ignorata"}});
    const QString folder = cartella();
    CreaNuovaPratica(folder, 14);
    ClientDataSet ds;
    loadFromFile(ds, folder + "/VARIABILI.XML");
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value("TESTO"), Value("bonifico su conto 123"));
    EXPECT_EQ(ds.value("DESCRIZIONE"), Value("Metodo di pagamento del canone"));

    // Without the program's table the proposed texts stay and the pratica is still created.
    QFile::remove(cSystemPath + "/VARIABILI.CDS");
    const QString altra = cartella();
    EXPECT_NO_THROW(CreaFileVariabili(altra, 1));
    ClientDataSet proposte;
    loadFromFile(proposte, altra + "/VARIABILI.XML");
    EXPECT_TRUE(proposte.locate("NOME", {QStringLiteral("METODO-PAGAMENTO")}));
    EXPECT_EQ(proposte.value("TESTO"), Value("(es. bonifico bancario)"));
}

TEST_F(NuovaPratica, SavedAndReopenedThroughTheContainer)
{
    const QString docs = tmp.filePath("docs");
    QDir().mkpath(docs);
    const QString doc = docs + "/Nuova pratica 1.Q7V";
    const QString folder = ApriPratica(doc);
    CreaNuovaPratica(folder, 2);
    SalvaPratica(folder, doc);
    const auto voci = LeggiVociPratica(doc, {"DATI.XML", "CRONOLOGIA.XML"});
    ASSERT_EQ(voci.size(), 2);
    ClientDataSet dati;
    dati.loadPacket(readPacket(voci.value("DATI.XML"), "DATI.XML"));
    EXPECT_EQ(dati.value("TIPOCONTRATTO"), Value("LOCAZIONE AD USO ABITATIVO AGEVOLATA"));
    const QString back = ApriPratica(doc);
    ClientDataSet variabili;
    loadFromFile(variabili, back + "/VARIABILI.XML");
    EXPECT_EQ(variabili.recordCount(), 12);
}

TEST_F(NuovaPratica, EveryTypeGoesThroughTheUpgradeChain)
{
    for (const TipoContratto &t : TipiContratto()) {
        SCOPED_TRACE(t.codice);
        const QString folder = cartella();
        CreaNuovaPratica(folder, t.codice);
        ASSERT_NO_THROW(AggiornaPratica(folder));
        EXPECT_TRUE(QFileInfo::exists(folder + "/RICEVUTE.XML"));
        ClientDataSet immobili, contratto, dati;
        loadFromFile(immobili, folder + "/IMMOBILI.XML");
        EXPECT_TRUE(immobili.hasField("INVIADIACCATASTAMENTO"));
        loadFromFile(contratto, folder + "/CONTRATTO.XML");
        EXPECT_EQ(contratto.recordCount(), 1);
        loadFromFile(dati, folder + "/DATI.XML");
        EXPECT_EQ(dati.value("TIPOCONTRATTO").toString(), QString::fromUtf16(t.tipo));
    }
}

TEST(NuovaPraticaCodici, PartiesBufferTakesAPartyFieldByField)
{
    FieldDefs defs;
    DefinisciCampiSoggetti(defs);
    ClientDataSet soggetti;
    soggetti.setFieldDefs(defs);
    soggetti.createDataSet();
    soggetti.append();
    soggetti.setValue("TIPO", 1);
    soggetti.setValue("COGNOME-RAGSOC", "ROSSI");
    soggetti.setValue("DDINAS", QDate(1970, 5, 1));
    soggetti.post();
    ClientDataSet buffer;
    CreaFileSoggetti(&buffer, QString());
    ASSERT_TRUE(buffer.active());
    EXPECT_EQ(buffer.fieldDefs(), defs);
    CopiaRecord(soggetti, buffer, true, true);
    EXPECT_EQ(buffer.value("COGNOME-RAGSOC"), Value("ROSSI"));
    EXPECT_EQ(buffer.value("DDINAS"), Value(QDate(1970, 5, 1)));
}

TEST(NuovaPraticaCodici, UnknownCodeIsAProgrammingError)
{
    QTemporaryDir tmp;
    EXPECT_THROW(CreaNuovaPratica(tmp.path(), 12), std::invalid_argument);
    EXPECT_TRUE(QDir(tmp.path()).isEmpty());
}

} // namespace
