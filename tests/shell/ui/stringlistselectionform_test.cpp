/*
 * Drives the window that picks one row of a string list, by keys, buttons and double click, and
 * checks that the answer is a position, or -1 when nothing is chosen. Each test installs a Qt
 * interaction service that uses this window, queues what the user will do and then makes the
 * blocking call, during which the queued action runs.
 */
#include "shell/ui/stringlistselectionform.h"

#include "platform/ui/qtuserinteraction.h"
#include "quandoaperto.h"
#include "shell/infosistema.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

// The program's own service with its list window, installed for one test.
class ServizioDelProgramma
{
public:
    // `servizio_` is declared before `precedente_`, so it is already built when its address is
    // installed here. The destructor puts the previous service back before `servizio_` is
    // destroyed.
    ServizioDelProgramma() : precedente_(setUserInteraction(&servizio_))
    {
        servizio_.setItemChooser(MostraSelezioneDaElenco);
    }
    ~ServizioDelProgramma() { setUserInteraction(precedente_); }

private:
    QtUserInteraction servizio_;
    UserInteraction *precedente_;
};

// A double click as the window system delivers it (press, release, double click, release).
void doppioClic(QWidget *w, QPoint dove)
{
    const QPoint globale = w->mapToGlobal(dove);
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // A release reports no button held down, while the press and the double click report the
        // left one.
        const bool premuto = tipo != QEvent::MouseButtonRelease;
        QMouseEvent e(tipo, dove, globale, Qt::LeftButton, premuto ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// The first and third texts are equal, so only a position can tell them apart.
const QStringList kOmonimi = {"ROSSI MARIO", "BIANCHI ANNA", "ROSSI MARIO"};

} // namespace

TEST(StringListSelectionForm, KeysChooseAPositionEvenAmongEqualTexts)
{
    ServizioDelProgramma servizio;
    QStringList visto;
    QuandoAperto<TStringListSelectionForm>([&visto](TStringListSelectionForm *f) {
        visto << f->windowTitle() << f->cxButtonOK->text() << f->cxButtonANNULLA->text()
              << QString::number(f->elenco->currentRow());
        // From row 0, two steps down reach row 2. A search by text would find "ROSSI MARIO" at 0,
        // so the answer 2 proves that the row itself is returned.
        QTest::keyClick(f->elenco, Qt::Key_Down);
        QTest::keyClick(f->elenco, Qt::Key_Down);
        QTest::keyClick(f->elenco, Qt::Key_Return);
    });
    EXPECT_EQ(SelezionaDaElenco(kOmonimi, "Scelta del locatore"), 2);
    EXPECT_EQ(visto, QStringList({"Scelta del locatore", "OK", "Annulla", "0"}));

    // Escape and "Annulla" choose nothing.
    QuandoAperto<TStringListSelectionForm>(
        [](TStringListSelectionForm *f) { QTest::keyClick(f->elenco, Qt::Key_Escape); });
    EXPECT_EQ(SelezionaDaElenco(kOmonimi), -1);
    QuandoAperto<TStringListSelectionForm>([](TStringListSelectionForm *f) {
        // The selection moves to the last row first, so the -1 comes from cancelling and not from
        // a missing selection.
        QTest::keyClick(f->elenco, Qt::Key_End);
        QTest::mouseClick(f->cxButtonANNULLA, Qt::LeftButton);
    });
    EXPECT_EQ(SelezionaDaElenco(kOmonimi), -1);

    // An empty list asks nothing.
    EXPECT_EQ(SelezionaDaElenco({}), -1);
}

TEST(StringListSelectionForm, ADoubleClickConfirmsTheRowClicked)
{
    ServizioDelProgramma servizio;
    QString domanda;
    int selezionataAllInizio = -1;
    QuandoAperto<TStringListSelectionForm>([&](TStringListSelectionForm *f) {
        // A hidden label is recorded as an empty string, so the later comparison also proves that
        // the question was visible.
        domanda = f->etichetta->isVisible() ? f->etichetta->text() : QString();
        // The window starts on row 1 and the double click lands on row 2. The answer 2 therefore
        // comes from the click and not from the starting row.
        selezionataAllInizio = f->elenco->currentRow();
        QListWidgetItem *terza = f->elenco->item(2);
        const QPoint centro = f->elenco->visualItemRect(terza).center();
        doppioClic(f->elenco->viewport(), centro);
    });
    // The service's choice starts on the row it is given.
    EXPECT_EQ(ui().chooseItem("Selezione", "Quale dei due?", kOmonimi, 1), 2);
    EXPECT_EQ(domanda, "Quale dei due?");
    EXPECT_EQ(selezionataAllInizio, 1);

    QuandoAperto<TStringListSelectionForm>(
        [](TStringListSelectionForm *f) { QTest::mouseClick(f->cxButtonOK, Qt::LeftButton); });
    EXPECT_EQ(ui().chooseItem("Selezione", {}, kOmonimi, 2), 2) << "OK takes the row selected";
}
