#include "platform/datasettablemodel.h"
#include "platform/datasettreemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

void makeTree(ClientDataSet &ds)
{
    ds.setFieldDefs({autoIncField("IDUNICO"), integerField("PADRE"), integerField("ORDINE"),
                     wideStringField("TITOLO", 20), bcdField("IMPORTO"), booleanField("ATTIVO"),
                     dateField("DATA")});
    ds.createDataSet();
}

void node(ClientDataSet &ds, int padre, int ordine, const QString &titolo)
{
    ds.append();
    ds.setValue("PADRE", padre);
    ds.setValue("ORDINE", ordine);
    ds.setValue("TITOLO", titolo);
    ds.post();
}

QStringList childTitles(const QAbstractItemModel &m, const QModelIndex &parent)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r)
        out << m.index(r, 0, parent).data().toString();
    return out;
}

} // namespace

TEST(DataSetTableModel, RowsDisplayEditAndFocus)
{
    ClientDataSet ds;
    makeTree(ds);
    DataSetTableModel model(ds, {{"TITOLO", "Titolo", {}},
                                 {"IMPORTO", "Importo", {}},
                                 {"ATTIVO", "", {}},
                                 {"DATA", "Data", {}},
                                 {"IDUNICO", "Id", {}}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy focus(&model, &DataSetTableModel::focusedRowChanged);

    node(ds, 0, 1, "Primo");
    node(ds, 0, 2, "Secondo");
    ds.edit();
    ds.setValue("IMPORTO", QStringLiteral("1234,5"));
    ds.setValue("DATA", QDate(2026, 3, 1));
    ds.setValue("ATTIVO", true);
    ds.post();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("1.234,50")) << "Italian amount";
    EXPECT_DOUBLE_EQ(model.index(1, 1).data(Qt::EditRole).toDouble(), 1234.5) << "edit value apart from text";
    EXPECT_EQ(model.index(1, 3).data().toString(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(model.index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable) << "ids are not typed";
    EXPECT_EQ(model.focusedRow(), 1);

    // Edits go straight into the dataset.
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Uno")));
    EXPECT_EQ(model.focusedRow(), 0);
    ds.first();
    EXPECT_EQ(ds.value("TITOLO").toString(), QStringLiteral("Uno"));
    EXPECT_FALSE(model.setData(model.index(0, 3), QStringLiteral("non una data")));
    EXPECT_FALSE(model.lastError().isEmpty());
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    // An amount typed or pasted into a cell reads as the cell shows amounts.
    EXPECT_TRUE(model.setData(model.index(0, 1), QStringLiteral("9.600,00")));
    EXPECT_EQ(ds.value("IMPORTO").toFixed(2).units, 960000);
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("abc9x")));
    EXPECT_TRUE(model.lastError().contains("non è un importo valido")) << model.lastError().toStdString();
    EXPECT_EQ(ds.value("IMPORTO").toFixed(2).units, 960000) << "the stored amount stays";

    // The selection is kept by record, whatever the order.
    model.setRowSelected(0, true);
    model.setRowSelected(1, true);
    ds.setIndexFieldNames("TITOLO");
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Secondo"));
    EXPECT_EQ(model.selectedBookmarks().size(), 2);
    ds.first();
    ds.deleteRecord();
    EXPECT_EQ(model.selectedBookmarks().size(), 1) << "a deleted record leaves the selection";

    model.setFocusedRow(0);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_GT(focus.count(), 0);
}

TEST(DataSetTreeModel, ParentsOrderAndCycles)
{
    ClientDataSet ds;
    makeTree(ds);
    node(ds, 0, 2, "Capo B");  // 1
    node(ds, 0, 1, "Capo A");  // 2
    node(ds, 2, 2, "Art. 2");  // 3
    node(ds, 2, 1, "Art. 1");  // 4
    node(ds, 4, 1, "Comma");   // 5
    node(ds, 7, 5, "Ciclo 6"); // 6 -> 7 -> 6
    node(ds, 6, 5, "Ciclo 7"); // 7
    node(ds, 99, 5, "Orfano"); // 8: parent missing
    DataSetTreeModel model(ds, {{"TITOLO", "Titolo", {}}, {"IDUNICO", "Id", {}}});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    const QStringList roots = childTitles(model, {});
    EXPECT_EQ(roots.mid(0, 2), (QStringList{"Capo A", "Capo B"}));
    EXPECT_TRUE(roots.contains("Orfano"));
    // Of a cycle, one record is linked under the other and the first is a root: none is lost.
    int cycleShown = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex i = model.index(r, 0);
        if (i.data().toString().startsWith("Ciclo"))
            cycleShown += 1 + model.rowCount(i);
    }
    EXPECT_EQ(cycleShown, 2);

    const QModelIndex capoA = model.index(0, 0);
    EXPECT_EQ(childTitles(model, capoA), (QStringList{"Art. 1", "Art. 2"}));
    const QModelIndex art1 = model.index(0, 0, capoA);
    EXPECT_EQ(childTitles(model, art1), QStringList{"Comma"});
    EXPECT_EQ(model.parent(model.index(0, 0, art1)), art1);

    // Moving a record under another parent rebuilds the tree.
    ds.locate("TITOLO", {QStringLiteral("Comma")});
    ds.edit();
    ds.setValue("PADRE", 1);
    ds.post();
    EXPECT_EQ(childTitles(model, model.index(1, 0)), QStringList{"Comma"});
    EXPECT_EQ(model.focusedIndex().data().toString(), QStringLiteral("Comma"));

    model.setFocusedIndex(model.index(0, 0));
    EXPECT_EQ(ds.value("TITOLO").toString(), QStringLiteral("Capo A"));
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Capo Primo")));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Capo Primo"));
}
