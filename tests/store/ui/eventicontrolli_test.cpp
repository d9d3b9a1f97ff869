#include "store/ui/eventicontrolli.h"

#include "platform/clientdataset.h"
#include "platform/datasettablemodel.h"
#include "store/pacchettipratica.h"
#include "store/referencetables.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

bool rotella(QWidget *viewport, int delta)
{
    const QPointF centro(viewport->width() / 2.0, viewport->height() / 2.0);
    QWheelEvent ev(centro, viewport->mapToGlobal(centro), QPoint(), QPoint(0, delta), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    return QApplication::sendEvent(viewport, &ev);
}

TEST(EventiControlli, EnterWrapsAroundAndTheFullStopBecomesAComma)
{
    QWidget finestra;
    auto *layout = new QVBoxLayout(&finestra);
    auto *canone = new QLineEdit;
    auto *note = new QLineEdit;
    auto *spin = new QDoubleSpinBox;
    auto *ultimo = new QLineEdit;
    for (QWidget *w : {static_cast<QWidget *>(canone), static_cast<QWidget *>(note),
                       static_cast<QWidget *>(spin), static_cast<QWidget *>(ultimo)}) {
        layout->addWidget(w);
        EventiControlli::istanza().collegaEdit(w);
    }
    EventiControlli::segnaCampoDecimale(canone, true);
    spin->setLocale(QLocale(QLocale::Italian)); // the program's formatting
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));

    canone->setFocus();
    QTest::keyClicks(canone, "9.600");
    QTest::keyClick(canone, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(canone, "5");
    EXPECT_EQ(canone->text(), "9.600,5"); // the keyboard's point groups thousands, the keypad's is the comma
    QTest::keyClicks(note, "v.le");
    EXPECT_EQ(note->text(), "v.le");

    QTest::keyClick(canone, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), note);
    QTest::keyClick(note, Qt::Key_Enter);
    EXPECT_TRUE(spin->hasFocus());
    spin->selectAll();
    QTest::keyClicks(spin, "3.25");
    EXPECT_DOUBLE_EQ(spin->value(), 3.25); // the spin box reads the comma of the Italian locale
    ultimo->setFocus();
    QTest::keyClick(ultimo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), canone); // wrapped to the first control
}

// Scrolling a page over a combo or a spin box scrolls the page; only a focused control changes.
TEST(EventiControlli, TheWheelChangesOnlyAFocusedComboOrSpinBox)
{
    QScrollArea pagina;
    auto *contenuto = new QWidget;
    auto *layout = new QVBoxLayout(contenuto);
    auto *primo = new QLineEdit;
    auto *casi = new QComboBox;
    casi->addItems({" ", "Canone diverso per una o più annualità", "Sublocazione"});
    auto *copie = new QSpinBox;
    copie->setValue(2);
    for (QWidget *w : {static_cast<QWidget *>(primo), static_cast<QWidget *>(casi), static_cast<QWidget *>(copie)}) {
        layout->addWidget(w);
        EventiControlli::istanza().collegaEdit(w);
    }
    layout->addSpacing(2000);
    pagina.setWidget(contenuto);
    pagina.setWidgetResizable(true);
    pagina.resize(300, 200);
    pagina.show();
    QApplication::setActiveWindow(&pagina);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pagina));
    EXPECT_EQ(casi->focusPolicy(), Qt::StrongFocus) << "the wheel does not give the focus";
    primo->setFocus();

    QScrollBar *barra = pagina.verticalScrollBar();
    ASSERT_EQ(barra->value(), 0);
    rotella(casi, -120);
    EXPECT_EQ(casi->currentIndex(), 0);
    EXPECT_GT(barra->value(), 0) << "the page scrolled instead";
    const int scorso = barra->value();
    rotella(copie, -120);
    EXPECT_EQ(copie->value(), 2);
    EXPECT_GT(barra->value(), scorso);

    casi->setFocus();
    rotella(casi, -120);
    EXPECT_EQ(casi->currentIndex(), 1) << "a focused combo takes the wheel";
    copie->setFocus();
    rotella(copie, 120);
    EXPECT_EQ(copie->value(), 3);
}

TEST(EventiControlli, WheelMovesTheFocusedRowOfADataBoundGrid)
{
    ClientDataSet ds;
    ds.setFieldDefs({wideStringField("NOME", 20)});
    ds.createDataSet();
    for (const char *n : {"A", "B", "C"}) {
        ds.append();
        ds.setValue("NOME", n);
        ds.post();
    }
    ds.first();
    DataSetTableModel modello(ds, {{"NOME", "Nome", {}}});
    QTableView vista;
    vista.setModel(&modello);
    EventiControlli::istanza().collegaGriglia(&vista);
    vista.resize(200, 200);
    vista.show();

    EXPECT_TRUE(rotella(vista.viewport(), -120));
    EXPECT_EQ(ds.value("NOME").toString(), "B");
    EXPECT_EQ(modello.selectedBookmarks(), QList<Bookmark>{ds.bookmark()});
    EXPECT_EQ(vista.currentIndex().row(), 1);
    rotella(vista.viewport(), -120);
    rotella(vista.viewport(), -120); // stays on the last row
    EXPECT_EQ(ds.value("NOME").toString(), "C");
    rotella(vista.viewport(), 120);
    EXPECT_EQ(ds.value("NOME").toString(), "B");
    EXPECT_EQ(modello.selectedBookmarks().size(), 1);

    ds.emptyDataSet();
    EXPECT_TRUE(rotella(vista.viewport(), -120)); // consumed, nothing selected
    EXPECT_TRUE(modello.selectedBookmarks().isEmpty());
}

// An unbound postcode edit takes the CAP of the municipality chosen in the combo its hint
// names, when the focus leaves it.
TEST(EventiControlli, LeavingAnUnboundPostcodeEditFillsItFromTheCombo)
{
    ReferenceTables tabelle;
    ClientDataSet &comuni = tabelle.ClientDataSetCOMUNI();
    comuni.setFieldDefs(CampiDaTracciato("COMUNE:W60 PROVINCIA:W2 CAP:W5 CODICE:W4"));
    comuni.createDataSet();
    comuni.append();
    comuni.setValue("COMUNE", "PISA");
    comuni.setValue("CAP", "56121");
    comuni.post();

    QWidget finestra;
    auto *layout = new QVBoxLayout(&finestra);
    auto *combo = new QComboBox;
    combo->setObjectName("cxLookupComboBoxCOMUNE");
    combo->addItems({"LUCCA", "PISA"});
    auto *cap = new QLineEdit;
    auto *altro = new QLineEdit;
    layout->addWidget(combo);
    layout->addWidget(cap);
    layout->addWidget(altro);
    EventiControlli::istanza().collegaSuggerimento(cap, "TROVACAP;X;Y;cxLookupComboBoxCOMUNE", nullptr,
                                                   &tabelle);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));
    EXPECT_TRUE(cap->toolTip().isEmpty()); // command hints are never shown

    cap->setFocus();
    altro->setFocus();
    EXPECT_EQ(cap->text(), ""); // LUCCA is not in the table
    combo->setCurrentText("PISA");
    cap->setFocus();
    altro->setFocus();
    EXPECT_EQ(cap->text(), "56121");
}

} // namespace
