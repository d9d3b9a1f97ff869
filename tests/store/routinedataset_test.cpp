#include "store/routinedataset.h"

#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "store/pacchettipratica.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace
{

// A tree packet: rows of (IDUNICO, PADRE, ORDINE, DESCRIZIONE).
void albero(ClientDataSet &ds, std::initializer_list<std::tuple<int, int, int, const char *>> rows)
{
    ds.setFieldDefs(CampiDaTracciato("IDUNICO:A PADRE:I ORDINE:I DESCRIZIONE:W40"));
    ds.createDataSet();
    for (const auto &[id, padre, ordine, descr] : rows) {
        ds.append();
        ds.setValue("IDUNICO", id);
        ds.setValue("PADRE", padre);
        ds.setValue("ORDINE", ordine);
        ds.setValue("DESCRIZIONE", descr);
        ds.post();
    }
}

TEST(RoutineDataset, CopiaRecordBetweenVersionsCopiesSharedFieldsOnly)
{
    // An older layout: CODICENEGOZIO five wide, no NEXTSCADENZACALC, an obsolete field.
    ClientDataSet vecchio;
    vecchio.setFieldDefs(
        CampiDaTracciato("IDUNICO:A TIPOCONTRATTO:W63 CODICENEGOZIO:S5 NOTE:M OBSOLETO:W10"));
    vecchio.createDataSet();
    vecchio.append();
    vecchio.setValue("IDUNICO", 41);
    vecchio.setValue("TIPOCONTRATTO", "AFFITTO DI FONDO RUSTICO");
    vecchio.setValue("CODICENEGOZIO", "7201");
    vecchio.setValue("OBSOLETO", "x");
    vecchio.post();

    ClientDataSet nuovo;
    nuovo.setFieldDefs(
        CampiDaTracciato("IDUNICO:A TIPOCONTRATTO:W63 CODICENEGOZIO:S4 NOTE:M NEXTSCADENZACALC:B"));
    nuovo.createDataSet();
    nuovo.append();
    nuovo.setValue("NOTE", "resta?");
    nuovo.post();

    CopiaRecord(vecchio, nuovo, true, true);
    EXPECT_EQ(nuovo.recordCount(), 2);
    EXPECT_EQ(nuovo.value("IDUNICO"), Value(2)) << "a new id, never the source's";
    EXPECT_EQ(nuovo.value("CODICENEGOZIO"), Value("7201"));
    EXPECT_TRUE(nuovo.value("NOTE").isNull()) << "null is copied too";
    EXPECT_TRUE(nuovo.value("NEXTSCADENZACALC").isNull());

    // Over the current record: fields without namesake keep their values; no post leaves edit.
    nuovo.first();
    nuovo.edit();
    nuovo.setValue("NEXTSCADENZACALC", true);
    nuovo.post();
    CopiaRecord(vecchio, nuovo, false, false);
    EXPECT_EQ(nuovo.state(), DataSetState::Edit);
    EXPECT_EQ(nuovo.value("NEXTSCADENZACALC"), Value(true));
    EXPECT_EQ(nuovo.value("IDUNICO"), Value(1));
    nuovo.post();
}

TEST(RoutineDataset, DuplicaRecord)
{
    ClientDataSet vuoto;
    albero(vuoto, {});
    EXPECT_FALSE(DuplicaRecord(vuoto));
    EXPECT_EQ(vuoto.recordCount(), 0);

    ClientDataSet ds;
    albero(ds, {{1, 0, 1, "TITOLO"}, {2, 1, 1, "ART. 1"}, {7, 1, 2, "ART. 2"}});
    ds.addIndex("PrimaryIndex", "PADRE;ORDINE;IDUNICO", true);
    ds.setIndexName("PrimaryIndex");
    ds.locate("IDUNICO", {2});
    ASSERT_TRUE(DuplicaRecord(ds));
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.value("IDUNICO"), Value(8)) << "numbering continues after the highest id";
    EXPECT_EQ(ds.value("ORDINE"), Value(8));
    EXPECT_EQ(ds.value("DESCRIZIONE"), Value("ART. 1"));
    EXPECT_EQ(ds.value("PADRE"), Value(1));
    EXPECT_EQ(ds.recNo(), 4) << "the copy sorts after every record of its level";

    ClientDataSet senzaOrdine;
    senzaOrdine.setFieldDefs(CampiDaTracciato("IDUNICO:A NOME:W10"));
    senzaOrdine.createDataSet();
    senzaOrdine.append();
    senzaOrdine.setValue("NOME", "a");
    senzaOrdine.post();
    ASSERT_TRUE(DuplicaRecord(senzaOrdine));
    EXPECT_EQ(senzaOrdine.value("IDUNICO"), Value(2));
    EXPECT_EQ(senzaOrdine.value("NOME"), Value("a"));
}

TEST(RoutineDataset, CopiaCampoAndPostSeInModifica)
{
    ClientDataSet ds;
    albero(ds, {{5, 0, 0, "A"}});
    EXPECT_EQ(CopiaCampo(ds, "IDUNICO", "ORDINE"), Value(5));
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.value("ORDINE"), Value(5));

    ClientDataSet chiuso;
    EXPECT_NO_THROW(PostSeInModifica(chiuso));
    ds.edit();
    ds.setValue("DESCRIZIONE", "B");
    ClientDataSet altro;
    albero(altro, {});
    altro.append();
    PostTuttiIDataset({&chiuso, &ds, &altro});
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.value("DESCRIZIONE"), Value("B"));
    EXPECT_EQ(altro.recordCount(), 1);
}

TEST(RoutineDataset, VarianteBooleana)
{
    EXPECT_FALSE(VarianteBooleana(Value()));
    EXPECT_FALSE(VarianteBooleana(Value(false)));
    EXPECT_TRUE(VarianteBooleana(Value(true)));
    EXPECT_TRUE(VarianteBooleana(Value(1)));
    EXPECT_FALSE(VarianteBooleana(Value(0)));
}

TEST(RoutineDataset, DiscendentiNodo)
{
    ClientDataSet ds;
    albero(ds, {{1, 0, 1, "radice"},
                {2, 1, 1, "a"},
                {3, 2, 1, "a1"},
                {4, 1, 2, "b"},
                {5, 3, 1, "a1x"},
                {6, 0, 2, "altro"}});
    ds.addIndex("PerId", "IDUNICO");
    ds.setIndexName("PerId");
    ds.locate("IDUNICO", {6});
    QStringList lista;
    DiscendentiNodo(ds, 1, lista);
    EXPECT_EQ(lista, (QStringList{"1", "2", "3", "5", "4"})) << "depth first, parents before children";
    EXPECT_EQ(ds.indexName(), "PerId");
    EXPECT_EQ(ds.value("IDUNICO"), Value(6)) << "the cursor is left where it was";

    QStringList foglia;
    DiscendentiNodo(ds, 5, foglia);
    EXPECT_EQ(foglia, QStringList{"5"});

    // Records that point at each other: the walk still ends, each id once.
    ClientDataSet ciclo;
    albero(ciclo, {{1, 3, 1, "x"}, {2, 1, 1, "y"}, {3, 2, 1, "z"}, {4, 4, 1, "se stesso"}});
    QStringList giro;
    DiscendentiNodo(ciclo, 1, giro);
    EXPECT_EQ(giro, (QStringList{"1", "2", "3"}));
    QStringList se;
    DiscendentiNodo(ciclo, 4, se);
    EXPECT_EQ(se, QStringList{"4"});
}

TEST(RoutineDataset, SpostaRecordWithinItsGroup)
{
    // Two groups (PADRE 1 and 2), ordered by PADRE;ORDINE.
    auto gruppi = [](ClientDataSet &ds) {
        albero(ds, {{10, 1, 1, "a"}, {11, 1, 2, "b"}, {12, 1, 3, "c"}, {20, 2, 1, "x"}, {21, 2, 2, "y"}});
        ds.addIndex("Ordine", "PADRE;ORDINE;IDUNICO", true);
        ds.setIndexName("Ordine");
    };
    auto ordine = [](ClientDataSet &ds) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value("DESCRIZIONE").toString();
        return out.join(',');
    };
    const struct {
        int id;
        bool su;
        const char *gruppo, *atteso;
    } casi[] = {
        {11, true, "PADRE", "b,a,c,x,y"},
        {11, false, "PADRE", "a,c,b,x,y"},
        {10, true, "PADRE", "a,b,c,x,y"},
        {12, false, "PADRE", "a,b,c,x,y"},
        {20, true, "PADRE", "a,b,c,x,y"},
        {21, false, "PADRE", "a,b,c,x,y"},
        // Without a group the neighbour of another parent is swapped with.
        {20, true, "", "a,c,b,y,x"},
    };
    for (const auto &c : casi) {
        ClientDataSet ds;
        gruppi(ds);
        ds.locate("IDUNICO", {c.id});
        SpostaRecord(ds, c.su, "IDUNICO", "ORDINE", c.gruppo);
        EXPECT_EQ(ds.value("IDUNICO"), Value(c.id)) << "the moved record stays current";
        EXPECT_EQ(ordine(ds), c.atteso) << c.id << (c.su ? " su " : " giu ") << c.gruppo;
        EXPECT_FALSE(ds.controlsDisabled());
    }
}

TEST(RoutineDataset, SalvaTabellaBinariaWritesTheFileItCameFrom)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("OPZIONI.CDS");
    {
        ClientDataSet ds;
        albero(ds, {{1, 0, 1, "a"}});
        saveToFile(ds, path, PacketFormat::Xml);
    }
    ClientDataSet ds;
    loadFromFile(ds, path);
    ds.setLogChanges(true);
    ds.edit();
    ds.setValue("DESCRIZIONE", "b");
    SalvaTabellaBinaria(ds);
    EXPECT_EQ(ds.changeCount(), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4).startsWith("\x96\x19\xE0\xBD")) << "binary packet form";
    ClientDataSet back;
    loadFromFile(back, path);
    EXPECT_EQ(back.value("DESCRIZIONE"), Value("b"));

    ClientDataSet senzaFile;
    albero(senzaFile, {});
    EXPECT_THROW(SalvaTabellaBinaria(senzaFile), DataSetError);
}

} // namespace
