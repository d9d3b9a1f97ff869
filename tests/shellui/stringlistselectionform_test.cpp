#include "shell/ui/stringlistselectionform.h"

#include "platform/ui/qtuserinteraction.h"
#include "shell/infosistema.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace qv;

namespace
{

// The program's own service with its list window, installed for one test.
class ServizioDelProgramma
{
public:
    ServizioDelProgramma() : precedente_(setUserInteraction(&servizio_))
    {
        servizio_.setItemChooser(MostraSelezioneDaElenco);
    }
    ~ServizioDelProgramma() { setUserInteraction(precedente_); }

private:
    QtUserInteraction servizio_;
    UserInteraction *precedente_;
};

// Runs `azione` on the list window once it is open.
void quandoAperta(std::function<void(TStringListSelectionForm *)> azione)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, azione, giri = 0]() mutable {
        if (auto *f = qobject_cast<TStringListSelectionForm *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            azione(f);
        } else if (++giri > 300) { // another window, or none: the test fails instead of waiting
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the list window did not open";
            if (auto *altra = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                altra->reject();
        }
    });
    timer->start();
}

// A double click as the window system delivers it (press, release, double click, release).
void doppioClic(QWidget *w, QPoint dove)
{
    const QPoint globale = w->mapToGlobal(dove);
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool premuto = tipo != QEvent::MouseButtonRelease;
        QMouseEvent e(tipo, dove, globale, Qt::LeftButton, premuto ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

const QStringList kOmonimi = {"ROSSI MARIO", "BIANCHI ANNA", "ROSSI MARIO"};

} // namespace

TEST(StringListSelectionForm, KeysChooseAPositionEvenAmongEqualTexts)
{
    ServizioDelProgramma servizio;
    QStringList visto;
    quandoAperta([&visto](TStringListSelectionForm *f) {
        visto << f->windowTitle() << f->cxButtonOK->text() << f->cxButtonANNULLA->text()
              << QString::number(f->elenco->currentRow());
        QTest::keyClick(f->elenco, Qt::Key_Down);
        QTest::keyClick(f->elenco, Qt::Key_Down);
        QTest::keyClick(f->elenco, Qt::Key_Return);
    });
    EXPECT_EQ(SelezionaDaElenco(kOmonimi, "Scelta del locatore"), 2);
    EXPECT_EQ(visto, QStringList({"Scelta del locatore", "OK", "Annulla", "0"}));

    // Escape and "Annulla" choose nothing.
    quandoAperta([](TStringListSelectionForm *f) { QTest::keyClick(f->elenco, Qt::Key_Escape); });
    EXPECT_EQ(SelezionaDaElenco(kOmonimi), -1);
    quandoAperta([](TStringListSelectionForm *f) {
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
    quandoAperta([&](TStringListSelectionForm *f) {
        domanda = f->etichetta->isVisible() ? f->etichetta->text() : QString();
        selezionataAllInizio = f->elenco->currentRow();
        QListWidgetItem *terza = f->elenco->item(2);
        const QPoint centro = f->elenco->visualItemRect(terza).center();
        doppioClic(f->elenco->viewport(), centro);
    });
    // The service's choice starts on the row it is given.
    EXPECT_EQ(ui().chooseItem("Selezione", "Quale dei due?", kOmonimi, 1), 2);
    EXPECT_EQ(domanda, "Quale dei due?");
    EXPECT_EQ(selezionataAllInizio, 1);

    quandoAperta([](TStringListSelectionForm *f) { QTest::mouseClick(f->cxButtonOK, Qt::LeftButton); });
    EXPECT_EQ(ui().chooseItem("Selezione", {}, kOmonimi, 2), 2) << "OK takes the row selected";
}
