#include "store/metodicontrolli.h"

#include "platform/clientdataset.h"
#include "platform/datasettablemodel.h"
#include "scripteduserinteraction.h"

#include <gtest/gtest.h>

using namespace qv;

namespace
{

TEST(MetodiControlli, NumericAndMemoTexts)
{
    struct Caso {
        FieldDef def;
        Value valore;
        const char *visualizzato, *modifica;
    } casi[] = {
        {bcdField("CANONE"), Value(Fixed::fromUnits(123456789)), "1.234.567,89", "1234567,89"},
        {bcdField("ISTAT", 3), Value(Fixed::fromUnits(1500, 3)), "1,500", "1,500"},
        {bcdField("CANONE"), Value(Fixed::fromUnits(0)), "", "0,00"},
        {bcdField("CANONE"), Value(), "", ""},
        {FieldDef{"RENDITA", FieldType::Real}, Value(1234.6), "1.235", "1234,6"},
        {integerField("NUMERO"), Value(12000), "12.000", "12000"},
        {integerField("NUMERO"), Value(0), "", "0"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.visualizzato);
        EXPECT_EQ(CampoNumericoGetText(c.valore, c.def, true), QString::fromUtf8(c.visualizzato));
        EXPECT_EQ(CampoNumericoGetText(c.valore, c.def, false), QString::fromUtf8(c.modifica));
    }
    EXPECT_TRUE(IsCampoDecimale(bcdField("CANONE")));
    EXPECT_TRUE(IsCampoDecimale(FieldDef{"RENDITA", FieldType::Real}));
    EXPECT_FALSE(IsCampoDecimale(wideStringField("NOTE", 10)));
    EXPECT_EQ(CampoMemoGetText("foglio 1\r\nfoglio 2\nx\r"), "foglio 1foglio 2\nx\r");
}

struct Righe : ::testing::Test {
    ClientDataSet ds;
    std::unique_ptr<DataSetTableModel> griglia;
    ScriptedUserInteraction user;

    void SetUp() override
    {
        ds.setFieldDefs({wideStringField("NOME", 20)});
        ds.createDataSet();
        for (const char *n : {"A", "B", "C", "D"}) {
            ds.append();
            ds.setValue("NOME", n);
            ds.post();
        }
        griglia = std::make_unique<DataSetTableModel>(ds, QList<DataSetColumn>{{"NOME", "Nome", {}}});
    }
    QStringList nomi()
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value("NOME").toString();
        return out;
    }
};

TEST_F(Righe, DeletesAfterTheRightQuestion)
{
    ds.first();
    griglia->setRowSelected(1, true);
    griglia->setRowSelected(2, true);
    user.answers.push_back(MessageButton::Cancel);
    EXPECT_FALSE(EliminaRigheSelezionate(ds, *griglia, "Eliminare la riga?", "Eliminare le righe?"));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "Eliminare le righe?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::Cancel);
    EXPECT_EQ(nomi().size(), 4);

    user.answers.push_back(MessageButton::Ok);
    EXPECT_TRUE(EliminaRigheSelezionate(ds, *griglia, "Eliminare la riga?", "Eliminare le righe?"));
    EXPECT_EQ(nomi(), QStringList({"A", "D"}));

    // An empty question deletes without asking; with nothing selected the focused row goes.
    ds.first();
    griglia->clearSelection();
    EXPECT_TRUE(EliminaRigheSelezionate(ds, *griglia, "", "Eliminare le righe?"));
    EXPECT_EQ(nomi(), QStringList({"D"}));
    EXPECT_EQ(user.messages.size(), 2u);
    ds.emptyDataSet();
    EXPECT_FALSE(EliminaRigheSelezionate(ds, *griglia, "", ""));
}

TEST_F(Righe, FocusedRowAloneSelected)
{
    ds.first();
    ds.next();
    griglia->setRowSelected(3, true);
    SelezionaRigaFocalizzata(*griglia);
    EXPECT_EQ(griglia->selectedBookmarks(), QList<Bookmark>{ds.bookmark()});
    RotellaGriglia(*griglia, 120);
    EXPECT_EQ(ds.value("NOME").toString(), "A");
    RotellaGriglia(*griglia, 120);
    EXPECT_EQ(ds.value("NOME").toString(), "A");
    EXPECT_EQ(griglia->selectedBookmarks(), QList<Bookmark>{ds.bookmark()});
}

} // namespace
