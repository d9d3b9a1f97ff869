// The editor's command of the flat-rate comparison: the window the taxes install opens on the
// pratica, and what it keeps and prints lands in the pratica.
#include "../../taxes/ui/aiuticedolare.h"
#include "ambiente.h"
#include "platform/packetfile.h"
#include "taxes/calcolocedolaresecca.h"
#include "taxes/tabellairpef.h"
#include "taxes/ui/calcolocedolareseccaform.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using qvtest::euro;
using qvtest::cedolare::digita;
using qvtest::cedolare::leggi;
using qvtest::cedolare::quandoAperto;
using qvtest::cedolare::valore;

// The editor's command opens the dialog; "OK" keeps the figures in the pratica and "Stampa" puts
// the comparison among the pratica's documents.
TEST(CedolareSeccaForm, CommandOfTheEditorSavesAndPrintsIntoThePratica)
{
    qvtest::Ambiente a;
    a.b.dati({{"TIPOCANONE", Value("MENSILE")}, {"CANONE", euro(700)}, {"COMUNETENSIONE", Value(false)}});
    // The clock is pinned because the name of the printed PDF, checked at the end, starts with
    // this date as 2010.05.04.
    ImpostaOrologioImposte([] { return QDate(2010, 5, 4); });
    InstallaFinestraCedolareSecca(MostraCalcoloCedolareSecca);
    auto f = a.editor();
    Pratica &p = f->pratica();
    // Cleared here so that the flag found set after the command can only come from what the
    // command did.
    p.setPraticaModificata(false);
    const QString file = QDir(p.cArchivioPath).filePath(QStringLiteral("CEDOLARE.XML"));

    // Set inside the callback: without it, a dialog that never opened would skip every check in
    // there unnoticed.
    bool visto = false;
    // Registered before the command runs, since the file and flag checks after Trafficator rely on
    // the clicks made in here.
    quandoAperto<TCalcoloCedolareSeccaForm>([&](TCalcoloCedolareSeccaForm &d) {
        visto = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Calcolo convenienza cedolare secca"));
        EXPECT_EQ(d.edit(QStringLiteral("REDDITOLOCAZIONE"))->text(),
                  QStringLiteral("7.980,00")); // 8,400 x 95 %
        EXPECT_EQ(d.cxLabelANNO->text(),
                  QStringLiteral("Scaglioni IRPEF e detrazioni della legge in vigore nel 2007"));
        digita(d.edit(QStringLiteral("REDDITOCOMPLESSIVO")), QStringLiteral("20000"));
        EXPECT_EQ(valore(d, "REDDITONETTO", 0), QStringLiteral("27.980,00"));
        // The exact sum is 3,450 + 3,504.60 = 6,954.60, shown rounded to the whole euro.
        EXPECT_EQ(valore(d, "IMPOSTALORDA", 0), QStringLiteral("6.955,00")); // 3,450 + 12,980 x 27 %
        EXPECT_EQ(valore(d, "IMPOSTAREGISTRO", 0), QStringLiteral("84,00"));
        // 21 % of the full yearly rent of 8,400, not of the 7,980 used for the ordinary tax.
        EXPECT_EQ(valore(d, "IMPOSTACEDOLARE", 1), QStringLiteral("1.764,00"));
        // Printing must leave the dialog open, as OK is still to be clicked to keep the figures.
        QTest::mouseClick(d.cxButtonStampa, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.cxButtonOK, Qt::LeftButton);
    });
    ASSERT_TRUE(f->Trafficator(34));
    // Clock and window hook outlive this test's objects, so both are emptied again before the
    // remaining checks.
    ImpostaOrologioImposte({});
    InstallaFinestraCedolareSecca({});
    ASSERT_TRUE(visto);

    EXPECT_TRUE(leggi(file).startsWith(QByteArray::fromHex("9619E0BD")));
    const PacketData salvato = loadPacketFile(file);
    ASSERT_EQ(salvato.rows.size(), 1u);
    auto figura = [&](const char *nome) {
        return salvato.rows[0][size_t(salvato.fieldIndex(QString::fromLatin1(nome)))].toDouble();
    };
    EXPECT_DOUBLE_EQ(figura("REDDITOCOMPLESSIVO"), 20000);
    EXPECT_DOUBLE_EQ(figura("REDDITOLOCAZIONE"), 7980);
    EXPECT_DOUBLE_EQ(figura("TOTALEIMPOSTASTANDARD"), 6955 + 84);
    // 4,800 is the income tax on the 20,000 alone, 3,450 + 5,000 x 27 %: under the flat rate the
    // rent stays out of the brackets.
    EXPECT_DOUBLE_EQ(figura("TOTALEIMPOSTACEDOLARE"), 4800 + 1764);
    EXPECT_TRUE(p.lPraticaModificata());

    const QString pdf = QStringLiteral("2010.05.04.CONVENIENZA CEDOLARE SECCA.PDF");
    auto *allegati = f->findChild<QTreeWidget *>(QStringLiteral("ShellListViewALLEGATI"));
    ASSERT_NE(allegati, nullptr);
    EXPECT_EQ(allegati->findItems(pdf, Qt::MatchExactly, 0).size(), 1);
    // Stops the test here when nothing was opened, because back() on an empty container is
    // undefined.
    ASSERT_FALSE(a.user.opened.empty());
    EXPECT_EQ(a.user.opened.back().toLocalFile(),
              QFileInfo(QDir(p.cArchivioPath).filePath(pdf)).canonicalFilePath());
}
