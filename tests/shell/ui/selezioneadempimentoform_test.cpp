/*
 * Exercises the dialog that picks a kind of fulfilment, both directly as a form and through
 * SelezionaTipoAdempimento, which opens it once it is installed. A default index of 0 or more
 * appends a CRONOLOGIA record, while -1 retypes the record the cursor is on. The tests keep a
 * reference to the pratica's own dataset and read what a confirmation wrote from its current
 * record. A form opened with show() is driven line by line, whereas for the modal path the actions
 * are queued first, since that call returns only when the window has closed.
 */
#include "shell/ui/selezioneadempimentoform.h"

#include "platform/clientdataset.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/selezioneadempimento.h"
#include "store/tipiadempimento.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using qvtest::euro;
using qvtest::PraticaBuilder;
using A = Adempimento;

namespace
{

// Gives the text stored in TIPOADEMPIMENTO, which is not always the caption in the list. The
// expected values are taken from here and not from the captions.
QString tipo(Adempimento a)
{
    return TestoTipoAdempimento(a);
}

// Looks at the selection and not at the current row, because a list can have a current row with
// nothing selected. Returns -1 when nothing is selected.
int rigaScelta(const TSelezioneAdempimentoForm &form)
{
    const QList<QListWidgetItem *> scelti = form.cxListBox1->selectedItems();
    return scelti.isEmpty() ? -1 : form.cxListBox1->row(scelti.first());
}

// In a single-selection list, making a row current also selects it, so this stands for a click on
// the row.
void scegli(TSelezioneAdempimentoForm &form, int riga)
{
    form.cxListBox1->setCurrentRow(riga);
}

// A plain click comes first, then the double click on the same point. Item rectangles are in
// viewport coordinates, so the form has to be shown and laid out before the call.
void doppioClic(TSelezioneAdempimentoForm &form, int riga)
{
    QListWidget *l = form.cxListBox1;
    const QPoint punto = l->visualItemRect(l->item(riga)).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, punto);
}

// A residential contract with a one-off registration of 24000 and, last, a paid transfer of
// 5000 whose amount the next fulfilment does not carry over.
std::unique_ptr<Pratica> residenziale(PraticaBuilder &b)
{
    b.dati({{"DALGIORNO", QDate(2019, 1, 1)},
            {"ALGIORNO", QDate(2022, 12, 31)},
            {"DATASTIPULA", QDate(2018, 12, 20)}});
    // The order counts: the transfer has to be the last record, so that a new fulfilment must look
    // past its 5000 to find the 24000.
    b.adempimento(tipo(A::StipulaUnicaSoluzione), QDate(2019, 1, 10), {{"IMPONIBILE", euro(24000)}});
    b.adempimento(tipo(A::CessioneConCorrispettivo), QDate(2020, 6, 1), {{"IMPONIBILE", euro(5000)}});
    return b.apri();
}

// Runs `azione` on the modal dialog once it is open.
void quandoAperto(std::function<void(TSelezioneAdempimentoForm &)> azione)
{
    // A zero timer fires only when an event loop runs, here the one of the modal dialog. Call this
    // before the function that opens the dialog, because that function blocks. The action is
    // copied into the timer's lambda and so outlives this call.
    QTimer::singleShot(0, [azione] {
        auto *form = qobject_cast<TSelezioneAdempimentoForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        azione(*form);
    });
}

} // namespace

TEST(SelezioneAdempimentoForm, ShowsTheThirteenCaptionsAndPreselectsTheDefault)
{
    PraticaBuilder b(1);
    auto p = b.apri();
    // The position in this list is the row number used throughout the tests: row 5 is "ANNUALITA'
    // SUCCESSIVA (PROROGA)", row 12 the last one.
    const QStringList attese = {
        "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
        "STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)",
        "ANNUALITA' SUCCESSIVA (STIPULA)",
        "PROROGA DEL CONTRATTO (UNICA SOLUZIONE)",
        "PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)",
        "ANNUALITA' SUCCESSIVA (PROROGA)",
        "CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO",
        "CESSIONE DEL CONTRATTO CON CORRISPETTIVO",
        "RISOLUZIONE DEL CONTRATTO",
        "CONGUAGLIO DI IMPOSTA",
        "SUBENTRO",
        "RISOLUZIONE DEL CONTRATTO CON CORRISPETTIVO",
        "RINEGOZIAZIONE DEL CANONE",
    };
    // {default index, title, row selected}
    const struct {
        int predefinito;
        const char *titolo;
        int riga;
    } casi[] = {{0, "Selezione tipologia di adempimento", 0},
                {5, "Selezione tipologia di adempimento", 5},
                {12, "Selezione tipologia di adempimento", 12},
                {-1, "Modifica tipologia di adempimento", -1}};
    for (const auto &c : casi) {
        TSelezioneAdempimentoForm form(*p, c.predefinito);
        form.show();
        QStringList mostrate;
        for (int i = 0; i < form.cxListBox1->count(); ++i)
            mostrate << form.cxListBox1->item(i)->text();
        EXPECT_EQ(mostrate, attese);
        EXPECT_EQ(form.windowTitle(), c.titolo);
        EXPECT_EQ(rigaScelta(form), c.riga) << c.predefinito;
        EXPECT_EQ(form.cxButtonOK->text(), "Conferma");
        EXPECT_EQ(form.cxButtonCHIUDI->text(), "Chiudi");
        // Every kind is visible without scrolling, the longest caption whole.
        const QRect vista = form.cxListBox1->viewport()->rect();
        // An item's rectangle has to lie entirely inside the viewport. A row that needs scrolling,
        // or a caption wider than the list, would stick out of it.
        for (int i = 0; i < form.cxListBox1->count(); ++i)
            EXPECT_TRUE(vista.contains(form.cxListBox1->visualItemRect(form.cxListBox1->item(i)))) << i;
    }
}

TEST(SelezioneAdempimentoForm, ConfirmingAppendsTheStoredTextWithItsDefaults)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    auto p = residenziale(b);
    auto &cr = p->ClientDataSetCRONOLOGIA;
    {
        // The list caption of row 5 is short; the long stored text is written.
        TSelezioneAdempimentoForm form(*p, 3);
        form.show();
        // Row 5 replaces the preselected row 3, so the record written shows that the user's choice
        // wins over the default.
        scegli(form, 5);
        form.cxButtonOK->click();
        EXPECT_TRUE(form.lResult);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // The two fulfilments of the contract plus the new one.
    ASSERT_EQ(cr.recordCount(), 3);
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(),
              "PROROGA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)");
    // An extension takes today's date, unlike the registration confirmed further down.
    EXPECT_EQ(cr.value("DATAADEMPIMENTO").toDate(), QDate::currentDate());
    // The last record before this one is the transfer with 5000, yet the amount comes from the
    // registration before it: 24000.
    EXPECT_EQ(cr.value("IMPONIBILE").toFixed(), Fixed::fromDouble(24000, 2)); // the transfer skipped
    {
        // A double click confirms the row clicked; a registration takes the stipulation date.
        TSelezioneAdempimentoForm form(*p, 3);
        form.show();
        // Mouse events need a window that is really on screen, with its rows in their final place.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        doppioClic(form, 1);
        EXPECT_TRUE(form.lResult);
        EXPECT_FALSE(form.isVisible());
    }
    ASSERT_EQ(cr.recordCount(), 4);
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), tipo(A::StipulaPrimaAnnualita));
    // The date is DATASTIPULA, 20 December 2018, and neither today nor the 10 January 2019 of the
    // first registration.
    EXPECT_EQ(cr.value("DATAADEMPIMENTO").toDate(), QDate(2018, 12, 20));
    EXPECT_TRUE(user.messages.empty());
}

TEST(SelezioneAdempimentoForm, CancellingOrConfirmingNothingWritesNothing)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    auto p = residenziale(b);
    // Building the contract may have marked the pratica as modified. Clearing the mark here means
    // that the check at the end sees only what the dialogs did.
    p->setPraticaModificata(false);
    auto &cr = p->ClientDataSetCRONOLOGIA;
    const auto chiudi = [](TSelezioneAdempimentoForm &form) { form.cxButtonCHIUDI->click(); };
    const auto esc = [](TSelezioneAdempimentoForm &form) {
        QTest::keyClick(form.cxListBox1, Qt::Key_Escape);
    };
    // The two lambdas have different types, so both are wrapped in std::function to share one
    // list.
    for (const auto &annulla : {std::function<void(TSelezioneAdempimentoForm &)>(chiudi),
                                std::function<void(TSelezioneAdempimentoForm &)>(esc)}) {
        TSelezioneAdempimentoForm form(*p, 4);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // A row other than the default is chosen before leaving, so a cancel that still wrote the
        // choice would show up in the record count or in the kind.
        scegli(form, 2);
        annulla(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.lResult);
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    {
        // Retyping opens with no row selected: "Conferma" then leaves the dialog open.
        TSelezioneAdempimentoForm form(*p, -1);
        form.show();
        form.cxButtonOK->click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.lResult);
    }
    EXPECT_EQ(cr.recordCount(), 2);
    // The cursor is still on the transfer, the last record built.
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), tipo(A::CessioneConCorrispettivo));
    EXPECT_FALSE(p->lPraticaModificata());
    EXPECT_TRUE(user.messages.empty());
}

TEST(SelezioneAdempimentoForm, ARefusedKindShowsTheMessageAndClearsTheChoice)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(9); // "AFFITTO DI FONDO RUSTICO"
    auto p = b.apri();
    auto &cr = p->ClientDataSetCRONOLOGIA;
    TSelezioneAdempimentoForm form(*p, 0);
    form.show();
    // "ANNUALITA' SUCCESSIVA (STIPULA)" stores a yearly text although its caption lacks "ANNUALE".
    scegli(form, 2);
    form.cxButtonOK->click();
    // The refusal depends on the kind chosen together with the type of contract. It leaves the
    // dataset empty and the dialog open with no row selected, so a second "Conferma" cannot repeat
    // the refused kind by accident.
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text,
              "Attenzione! In caso di tipologia di contratto AFFITTO DI FONDO RUSTICO è "
              "obbligatorio il pagamento in UNICA SOLUZIONE.");
    EXPECT_TRUE(cr.isEmpty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.lResult);
    EXPECT_EQ(rigaScelta(form), -1);
    // The user chooses again.
    scegli(form, 0);
    form.cxButtonOK->click();
    EXPECT_TRUE(form.lResult);
    EXPECT_FALSE(form.isVisible());
    // One record in all: the refused attempt left nothing behind.
    ASSERT_EQ(cr.recordCount(), 1);
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), tipo(A::StipulaUnicaSoluzione));
}

TEST(SelezioneAdempimentoForm, RetypingChangesTheCurrentFulfilmentOnly)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    auto p = residenziale(b);
    auto &cr = p->ClientDataSetCRONOLOGIA;
    // Retyping acts on the current record, so the cursor is put on the transfer first.
    cr.last();
    TSelezioneAdempimentoForm form(*p, -1);
    form.show();
    scegli(form, 6);
    form.cxButtonOK->click();
    EXPECT_TRUE(form.lResult);
    EXPECT_EQ(cr.recordCount(), 2);
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), tipo(A::CessioneSenzaCorrispettivo));
    // The record keeps its own date. An appended one would carry new defaults, and the count would
    // be 3.
    EXPECT_EQ(cr.value("DATAADEMPIMENTO").toDate(), QDate(2020, 6, 1));
}

TEST(SelezioneAdempimentoForm, TheInstalledWindowServesTheCoreChoice)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    auto p = residenziale(b);
    auto &cr = p->ClientDataSetCRONOLOGIA;
    // The window is installed for the whole program, which is why the test removes it again before
    // its end.
    InstallaFinestraTipoAdempimento(MostraSelezioneAdempimento);
    quandoAperto([](TSelezioneAdempimentoForm &form) {
        EXPECT_EQ(rigaScelta(form), 4);
        scegli(form, 3);
        form.cxButtonOK->click();
    });
    EXPECT_TRUE(SelezionaTipoAdempimento(*p, 4));
    EXPECT_EQ(cr.recordCount(), 3);
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), tipo(A::ProrogaUnicaSoluzione));
    quandoAperto([](TSelezioneAdempimentoForm &form) { form.close(); }); // the close box
    // Closing the window by its box counts as a cancel: the result is false and the count stays at
    // 3.
    EXPECT_FALSE(SelezionaTipoAdempimento(*p, 4));
    EXPECT_EQ(cr.recordCount(), 3);
    // Both choices went through the window, so the interaction service was never asked.
    EXPECT_TRUE(user.choicePrompts.empty());

    // A failing dataset reaches the caller as its error, after the window is gone.
    cr.close();
    // Row 0 is preselected, so "Conferma" goes straight to writing on the dataset just closed.
    quandoAperto([](TSelezioneAdempimentoForm &form) { form.cxButtonOK->click(); });
    EXPECT_THROW(SelezionaTipoAdempimento(*p, 0), DataSetError);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Uninstalled, the choice goes through the user-interaction service again.
    InstallaFinestraTipoAdempimento({});
    // A second pratica is opened because the dataset of the first one is closed.
    auto altra = b.apri();
    // The scripted answer -1 means that nothing was chosen, hence the false result after a single
    // prompt.
    user.choices = {-1};
    EXPECT_FALSE(SelezionaTipoAdempimento(*altra, 0));
    EXPECT_EQ(user.choicePrompts.size(), 1u);
}
