#include "platform/spreadsheet.h"
#include "xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(Spreadsheet, WritesCellsFormatsAndMergesThatReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foglio.xlsx"));
    {
        Spreadsheet s(path);
        ASSERT_TRUE(s.isOpen());
        CellStyle title;
        title.fontStyle = CellStyle::Bold;
        title.halign = CellStyle::HCenter;
        s.merge(0, 0, 0, 0, 3, title);
        s.setString(0, 0, 0, QString::fromUtf16(u"Immobili in Citt\u00e0"), title);
        CellStyle amount;
        amount.builtinFormat = 4;
        s.setNumber(0, 1, 1, 1234.5, amount);
        CellStyle thousandths;
        thousandths.numberFormat = QStringLiteral("#,###0.000");
        thousandths.top = 1;
        s.setNumber(0, 2, 2, 0.125, thousandths);
        s.setString(1, 4, 0, QStringLiteral("secondo foglio"));
        QString error;
        ASSERT_TRUE(s.save(&error)) << error.toStdString();
    }
    const qvtest::XlsxSheet sheet = qvtest::readXlsx(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.sheetNames, QStringList({"Foglio1", "Foglio2"}));
    EXPECT_EQ(sheet.cell("A1"), QString::fromUtf16(u"Immobili in Citt\u00e0"));
    EXPECT_EQ(sheet.merges, QStringList{"A1:D1"});
    EXPECT_TRUE(sheet.cells.value("B2").number);
    EXPECT_EQ(sheet.cell("B2"), "1234.5");
    EXPECT_EQ(sheet.numberFormats.value(sheet.cells.value("B2").style), "4");
    EXPECT_EQ(sheet.numberFormats.value(sheet.cells.value("C3").style), "#,###0.000");
    EXPECT_EQ(qvtest::readXlsx(path, 2).cell("A5"), "secondo foglio");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"foglio.xlsx"})
        << "no temporary file is left behind";
}

TEST(Spreadsheet, UnwritableDestinationIsReportedAndLeavesNothing)
{
    QTemporaryDir dir;
    {
        Spreadsheet s(dir.filePath(QStringLiteral("manca/foglio.xlsx")));
        s.setString(0, 0, 0, QStringLiteral("x"));
        QString error;
        EXPECT_FALSE(s.save(&error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile scrivere il file"))) << error.toStdString();
    }
    {
        // Dropped without save(): the destination is not touched.
        const QString path = dir.filePath(QStringLiteral("foglio.xlsx"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vecchio");
        old.close();
        {
            Spreadsheet s(path);
            s.setString(0, 0, 0, QStringLiteral("nuovo"));
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "vecchio");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"foglio.xlsx"});
    }
}
