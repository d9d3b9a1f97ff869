#include "platform/clientdataset.h"

#include <gtest/gtest.h>

using namespace qv;

namespace
{

// A parties-like table: IDUNICO, TIPO, COGNOME-RAGSOC, NOME, ORDINE, PADRE, IMPORTO, DATA.
void makeParties(ClientDataSet &ds)
{
    ds.setName(QStringLiteral("SOGGETTI.XML"));
    ds.setFieldDefs({autoIncField("IDUNICO"), integerField("TIPO"), wideStringField("COGNOME-RAGSOC", 10),
                     wideStringField("NOME", 10), integerField("ORDINE"), integerField("PADRE"),
                     bcdField("IMPORTO"), dateField("DATA")});
    ds.createDataSet();
}

void add(ClientDataSet &ds, int tipo, const QString &cognome, const QString &nome = {})
{
    ds.append();
    ds.setValue("TIPO", tipo);
    ds.setValue("COGNOME-RAGSOC", cognome);
    if (!nome.isNull())
        ds.setValue("NOME", nome);
    ds.post();
}

QStringList column(ClientDataSet &ds, const char *field)
{
    QStringList out;
    const Bookmark keep = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.value(QString::fromLatin1(field)).toString();
    if (keep != NoBookmark && ds.bookmarkValid(keep))
        ds.gotoBookmark(keep);
    return out;
}

} // namespace

TEST(ClientDataSet, StateMachine)
{
    ClientDataSet ds;
    makeParties(ds);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    EXPECT_THROW(ds.setValue("NOME", QStringLiteral("x")), DataSetError) << "writing in browse state";

    ds.append();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    ds.setValue("COGNOME-RAGSOC", QStringLiteral("ROSSI"));
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 0) << "a cancelled insert leaves nothing";

    add(ds, 1, QStringLiteral("ROSSI"));
    add(ds, 2, QStringLiteral("BIANCHI"));
    ds.first();
    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.setValue("NOME", QStringLiteral("MARIO"));
    EXPECT_EQ(ds.value("NOME").toString(), QStringLiteral("MARIO")) << "reads see the edit buffer";
    ds.cancel();
    EXPECT_TRUE(ds.value("NOME").isNull());

    ds.edit();
    ds.setValue("NOME", QStringLiteral("MARIO"));
    ds.next(); // moving posts the pending edit
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    ds.first();
    EXPECT_EQ(ds.value("NOME").toString(), QStringLiteral("MARIO"));

    // insert() places the record before the current one in the stored order
    ds.last();
    ds.insert();
    ds.setValue("COGNOME-RAGSOC", QStringLiteral("VERDI"));
    ds.post();
    EXPECT_EQ(column(ds, "COGNOME-RAGSOC"), (QStringList{"ROSSI", "VERDI", "BIANCHI"}));

    ds.first();
    ds.deleteRecord();
    EXPECT_EQ(ds.value("COGNOME-RAGSOC").toString(), QStringLiteral("VERDI")) << "delete moves to the next";
    EXPECT_EQ(ds.recordCount(), 2);

    // Editing an empty dataset appends, as the original engine did.
    ClientDataSet e;
    makeParties(e);
    e.edit();
    EXPECT_EQ(e.state(), DataSetState::Insert);
}

TEST(ClientDataSet, NullsWidthsAndConversions)
{
    ClientDataSet ds;
    makeParties(ds);
    ds.append();
    ds.setValue("NOME", QString(""));
    ds.setValue("IMPORTO", QStringLiteral("1.234,565"));
    ds.setValue("TIPO", QString()); // empty text into a number is null
    ds.setValue("COGNOME-RAGSOC", QStringLiteral("ABCDEFGHIJKLMNOP"));
    ds.setValue("DATA", QStringLiteral("31/12/2026"));
    ds.post();
    EXPECT_FALSE(ds.value("NOME").isNull()) << "empty text stays apart from null";
    EXPECT_TRUE(ds.value("TIPO").isNull());
    EXPECT_EQ(ds.value("IMPORTO").toFixed().units, 123457);
    EXPECT_EQ(ds.value("COGNOME-RAGSOC").toString(), QStringLiteral("ABCDEFGHIJ")) << "cut to the width";
    EXPECT_EQ(ds.value("DATA").toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(ds.field("importo").asFixed().units, 123457) << "field names ignore case";

    ds.edit();
    EXPECT_THROW(ds.setValue("TIPO", QStringLiteral("abc")), DataSetError);
    EXPECT_THROW(ds.setValue("DATA", QStringLiteral("32/13/2026")), DataSetError);
    ds.cancel();

    try {
        ds.field("MANCANTE");
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_TRUE(e.message().contains("MANCANTE"));
        EXPECT_TRUE(e.message().contains("SOGGETTI.XML"));
    }
}

TEST(ClientDataSet, DefinitionsOnAnOpenDataset)
{
    ClientDataSet ds;
    ds.setFieldDefs({autoIncField("IDUNICO"), wideStringField("CODICE", 10), wideStringField("NOTE", 20)});
    ds.createDataSet();
    ds.append();
    ds.setValue("CODICE", QStringLiteral("12"));
    ds.post();
    ds.append();
    ds.setValue("CODICE", QStringLiteral("x"));
    ds.post();

    ds.addFieldDef(booleanField("NUOVO"));
    EXPECT_TRUE(ds.value("NUOVO").isNull());
    ds.retypeField("CODICE", integerField("CODICE"));
    EXPECT_EQ(ds.fieldDefs().last().name, QStringLiteral("CODICE")) << "a retyped field moves to the end";
    ds.first();
    EXPECT_EQ(ds.value("CODICE").toInt(), 12);
    EXPECT_TRUE(ds.value("CODICE").isInt());
    ds.next();
    EXPECT_TRUE(ds.value("CODICE").isNull()) << "text that is no number becomes null";
    ds.removeFieldDef("NOTE");
    EXPECT_FALSE(ds.hasField("NOTE"));
    EXPECT_EQ(ds.fieldCount(), 3);
}

TEST(ClientDataSet, AutoIncrementContinuesAfterExplicitIds)
{
    ClientDataSet ds;
    makeParties(ds);
    add(ds, 1, "A");
    add(ds, 1, "B");
    add(ds, 1, "C");
    EXPECT_EQ(column(ds, "IDUNICO"), (QStringList{"1", "2", "3"}));

    ds.append(); // a copier writes an id of its own
    ds.setValue("IDUNICO", 40);
    ds.post();
    add(ds, 1, "D");
    EXPECT_EQ(ds.value("IDUNICO").toInt(), 41);

    ds.last();
    ds.deleteRecord();
    add(ds, 1, "E");
    EXPECT_EQ(ds.value("IDUNICO").toInt(), 42) << "ids of deleted records are not reused";

    // A loaded packet continues after its highest id even when its seed is lower.
    PacketData p = ds.toPacket();
    p.autoIncSeed = 2;
    ClientDataSet other;
    other.loadPacket(p);
    add(other, 1, "F");
    EXPECT_EQ(other.value("IDUNICO").toInt(), 43);
}

TEST(ClientDataSet, IndexOrderWithTiesAndUniqueKeys)
{
    ClientDataSet ds;
    makeParties(ds);
    add(ds, 2, "ROSSI", "B");
    add(ds, 1, "VERDI");
    add(ds, 2, "ROSSI", "B"); // a tie with the first: creation order decides
    add(ds, 1, "bianchi");
    ds.addIndex("Tipo", "TIPO;COGNOME-RAGSOC;NOME;IDUNICO");
    ds.setIndexName("Tipo");
    EXPECT_EQ(column(ds, "IDUNICO"), (QStringList{"2", "4", "1", "3"}));

    IndexDef ci;
    ci.name = "Nome";
    ci.fields = "COGNOME-RAGSOC;IDUNICO";
    ci.caseInsensitive = true;
    ci.descFields = "IDUNICO";
    ds.addIndex(ci);
    ds.setIndexName("Nome");
    EXPECT_EQ(column(ds, "IDUNICO"), (QStringList{"4", "3", "1", "2"}));

    EXPECT_THROW(ds.addIndex("Doppio", "TIPO;COGNOME-RAGSOC", true), DataSetError)
        << "records already break the unique key";
    ds.addIndex("Unico", "TIPO;IDUNICO", true);
    ds.first();
    ds.edit();
    ds.setValue("IDUNICO", 2);
    ds.setValue("TIPO", 1);
    EXPECT_THROW(ds.post(), DataSetError);
    ds.cancel();

    // Changing a key field moves the record in every index of every cursor.
    ds.setIndexName("Tipo");
    ASSERT_TRUE(ds.findKey({1, QStringLiteral("VERDI")}));
    ds.edit();
    ds.setValue("TIPO", 3);
    ds.post();
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(column(ds, "IDUNICO"), (QStringList{"4", "1", "3", "2"}));

    ds.setIndexName({});
    EXPECT_EQ(column(ds, "IDUNICO"), (QStringList{"1", "2", "3", "4"})) << "back to the stored order";
    EXPECT_THROW(ds.setIndexName("Nessuno"), DataSetError);
}

TEST(ClientDataSet, FindKeyLocateAndLookup)
{
    ClientDataSet ds;
    makeParties(ds);
    add(ds, 1, "Rossi", "Mario");
    add(ds, 1, "ROSSINI", "Luca");
    add(ds, 2, "Bianchi");
    ds.setIndexFieldNames("COGNOME-RAGSOC");
    EXPECT_TRUE(ds.findKey({QStringLiteral("ROSSINI")}));
    EXPECT_EQ(ds.value("NOME").toString(), QStringLiteral("Luca"));
    EXPECT_FALSE(ds.findKey({QStringLiteral("rossini")})) << "the ad-hoc index is case-sensitive";
    EXPECT_EQ(ds.value("NOME").toString(), QStringLiteral("Luca")) << "a failed search does not move";

    ds.findNearest({QStringLiteral("C")});
    EXPECT_EQ(ds.value("COGNOME-RAGSOC").toString(), QStringLiteral("ROSSINI"));

    EXPECT_TRUE(ds.locate("COGNOME-RAGSOC", {QStringLiteral("rossi")}, {.caseInsensitive = true}));
    EXPECT_EQ(ds.value("NOME").toString(), QStringLiteral("Mario"));
    EXPECT_FALSE(ds.locate("COGNOME-RAGSOC", {QStringLiteral("rossi")}));
    EXPECT_TRUE(ds.locate("COGNOME-RAGSOC;TIPO", {QStringLiteral("Bian"), QStringLiteral("2")},
                          {.caseInsensitive = false, .partialKey = true}));
    EXPECT_EQ(ds.value("COGNOME-RAGSOC").toString(), QStringLiteral("Bianchi"));
    EXPECT_EQ(ds.lookup("TIPO;NOME", {1, QStringLiteral("Luca")}, "IDUNICO").toInt(), 2);
    EXPECT_TRUE(ds.lookup("TIPO", {9}, "IDUNICO").isNull());
    EXPECT_EQ(ds.value("COGNOME-RAGSOC").toString(), QStringLiteral("Bianchi")) << "lookup does not move";
    EXPECT_THROW(ds.locate("TIPO;NOME", {1}), DataSetError);
}

TEST(ClientDataSet, RangesAndFilters)
{
    ClientDataSet ds;
    makeParties(ds);
    for (int i = 0; i < 6; ++i) {
        ds.append();
        ds.setValue("PADRE", i % 3);
        ds.setValue("ORDINE", 10 - i);
        ds.post();
    }
    ds.addIndex("Albero", "PADRE;ORDINE;IDUNICO");
    ds.setIndexName("Albero");
    ds.setRange({1}, {1});
    EXPECT_EQ(column(ds, "IDUNICO"), (QStringList{"5", "2"}));
    ds.setRange({1}, {2});
    EXPECT_EQ(ds.recordCount(), 4);

    // A record edited out of the range disappears and the cursor moves on.
    ds.first();
    ds.edit();
    ds.setValue("PADRE", 0);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_TRUE(ds.bookmarkValid(ds.bookmark()));
    ds.cancelRange();
    EXPECT_EQ(ds.recordCount(), 6);

    ds.setIndexName({});
    ds.setFilter([](const ClientDataSet &d) { return d.value("ORDINE").toInt() % 2 == 0; });
    ds.setFiltered(true);
    EXPECT_EQ(column(ds, "ORDINE"), (QStringList{"10", "8", "6"}));
    ds.append();
    ds.setValue("ORDINE", 3);
    ds.post();
    EXPECT_EQ(ds.recordCount(), 3) << "a new record the filter refuses is not shown";
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 7);
    EXPECT_THROW(ds.setRange({1}, {1}), DataSetError) << "a range needs an index";
}

TEST(ClientDataSet, BookmarksSurviveOtherEditsAndReportGoneRecords)
{
    ClientDataSet ds;
    makeParties(ds);
    for (const char *n : {"A", "B", "C", "D"})
        add(ds, 1, n);
    ds.setIndexFieldNames("COGNOME-RAGSOC");
    ds.findKey({QStringLiteral("C")});
    const Bookmark c = ds.bookmark();
    ds.findKey({QStringLiteral("A")});
    ds.edit();
    ds.setValue("COGNOME-RAGSOC", QStringLiteral("Z"));
    ds.post();
    ds.findKey({QStringLiteral("B")});
    ds.deleteRecord();
    ASSERT_TRUE(ds.bookmarkValid(c));
    ds.gotoBookmark(c);
    EXPECT_EQ(ds.value("COGNOME-RAGSOC").toString(), QStringLiteral("C"));
    ds.deleteRecord();
    EXPECT_FALSE(ds.bookmarkValid(c));
    EXPECT_THROW(ds.gotoBookmark(c), DataSetError);
    EXPECT_EQ(column(ds, "COGNOME-RAGSOC"), (QStringList{"D", "Z"}));
}

TEST(ClientDataSet, ClonesShareRecordsWithTheirOwnCursor)
{
    ClientDataSet ds;
    makeParties(ds);
    for (const char *n : {"C", "A", "B"})
        add(ds, 1, n);
    ds.setIndexFieldNames("COGNOME-RAGSOC");
    ds.findKey({QStringLiteral("B")});

    auto cl = ds.clone();
    EXPECT_EQ(cl->indexFieldNames(), QString()) << "a reset clone walks the stored order";
    EXPECT_EQ(column(*cl, "COGNOME-RAGSOC"), (QStringList{"C", "A", "B"}));
    cl->first();
    cl->edit();
    cl->setValue("COGNOME-RAGSOC", QStringLiteral("D"));
    cl->post();
    cl->append();
    cl->setValue("COGNOME-RAGSOC", QStringLiteral("0"));
    cl->post();

    EXPECT_EQ(ds.value("COGNOME-RAGSOC").toString(), QStringLiteral("B")) << "the source did not move";
    EXPECT_EQ(column(ds, "COGNOME-RAGSOC"), (QStringList{"0", "A", "B", "D"}))
        << "and sees the clone's writes";
    EXPECT_EQ(ds.value("COGNOME-RAGSOC").toString(), QStringLiteral("B"));

    auto kept = ds.clone(true);
    EXPECT_EQ(kept->indexFieldNames(), QStringLiteral("COGNOME-RAGSOC"));
    kept->last();
    kept->deleteRecord();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.value("COGNOME-RAGSOC").toString(), QStringLiteral("B"));

    // Closing a clone leaves the source's records alone.
    cl->close();
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST(ClientDataSet, ChangeLogUndoAndMerge)
{
    ClientDataSet ds;
    makeParties(ds);
    add(ds, 1, "A");
    add(ds, 1, "B");
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);

    ds.first();
    ds.edit();
    ds.setValue("NOME", QStringLiteral("X"));
    ds.post();
    ds.last();
    ds.deleteRecord();
    add(ds, 1, "C");
    EXPECT_EQ(ds.changeCount(), 3);

    EXPECT_TRUE(ds.undoLastChange());
    EXPECT_EQ(column(ds, "COGNOME-RAGSOC"), (QStringList{"A"}));
    EXPECT_TRUE(ds.undoLastChange());
    EXPECT_EQ(column(ds, "COGNOME-RAGSOC"), (QStringList{"A", "B"}))
        << "the deleted record is back in its place";
    EXPECT_TRUE(ds.undoLastChange());
    ds.first();
    EXPECT_TRUE(ds.value("NOME").isNull());
    EXPECT_FALSE(ds.undoLastChange());

    // A post that changes nothing is no change.
    ds.edit();
    ds.setValue("NOME", Value());
    ds.post();
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST(ClientDataSet, ReadOnlyRefusesWrites)
{
    ClientDataSet ds;
    makeParties(ds);
    add(ds, 1, "A");
    ds.setReadOnly(true);
    EXPECT_THROW(ds.edit(), DataSetError);
    EXPECT_THROW(ds.append(), DataSetError);
    EXPECT_THROW(ds.deleteRecord(), DataSetError);
}

namespace
{
struct CountingView : DataSetObserver {
    int changed = 0, records = 0, moved = 0;
    void dataSetChanged(ClientDataSet &) override { ++changed; }
    void recordChanged(ClientDataSet &, Bookmark) override { ++records; }
    void cursorMoved(ClientDataSet &) override { ++moved; }
};
} // namespace

TEST(ClientDataSet, HandlersFireUnderDisableControlsButViewsWait)
{
    ClientDataSet ds;
    makeParties(ds);
    CountingView view;
    ds.addObserver(&view);
    int posts = 0, changes = 0, newRecords = 0;
    ds.afterPost.attach([&](ClientDataSet &) { ++posts; });
    ds.fieldOnChange("NOME").attach([&](ClientDataSet &, const QString &f) {
        EXPECT_EQ(f, QStringLiteral("NOME"));
        ++changes;
    });
    ds.onNewRecord.attach([&](ClientDataSet &d) {
        ++newRecords;
        d.setValue("TIPO", 1); // defaults set in the handler
    });

    ds.disableControls();
    ds.disableControls();
    add(ds, 0, "A", "X");
    ds.enableControls();
    EXPECT_EQ(view.changed + view.records + view.moved, 0) << "still disabled once";
    ds.enableControls();
    EXPECT_EQ(view.changed, 1) << "one refresh when the last disable ends";
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(newRecords, 1);

    ds.append();
    EXPECT_EQ(ds.value("TIPO").toInt(), 1);
    ds.cancel();
    ds.removeObserver(&view);
}

TEST(ClientDataSet, DetachGuardReattachesOnException)
{
    ClientDataSet ds;
    makeParties(ds);
    int calls = 0;
    ds.afterPost.attach([&](ClientDataSet &) { ++calls; });
    try {
        DetachGuard guard(ds.afterPost);
        add(ds, 1, "A");
        EXPECT_FALSE(ds.afterPost.attached());
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(ds.afterPost.attached());
    add(ds, 1, "B");
    EXPECT_EQ(calls, 1);

    {
        DetachGuard g(ds.fieldOnChange("NOME"));
        ds.first();
        ds.edit();
        ds.setValue("NOME", QStringLiteral("Z"));
        ds.post();
    }
}

TEST(ClientDataSet, ChangeListenerSeesWritesThroughClones)
{
    ClientDataSet ds;
    makeParties(ds);
    int n = 0;
    ds.setChangeListener([&] { ++n; });
    auto cl = ds.clone();
    add(*cl, 1, "A");
    EXPECT_EQ(n, 1);
    cl->first();
    cl->edit();
    cl->post(); // nothing changed
    EXPECT_EQ(n, 1);
    cl->deleteRecord();
    EXPECT_EQ(n, 2);
}

TEST(ClientDataSet, DeletingToTheEnd)
{
    ClientDataSet ds;
    makeParties(ds);
    for (const char *n : {"A", "B", "C"})
        add(ds, 1, n);
    ds.first();
    ds.next();
    while (!ds.eof())
        ds.deleteRecord();
    EXPECT_EQ(column(ds, "COGNOME-RAGSOC"), (QStringList{"A"}));
    ds.first();
    ds.deleteRecord();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.bookmark(), NoBookmark);
    EXPECT_THROW(ds.deleteRecord(), DataSetError);
}
