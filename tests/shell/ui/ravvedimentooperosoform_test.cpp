// The late-payment dialog driven as a user does: dates typed, "Input manuale", "Conferma",
// "Annulla", the due-date mode; and the editor that opens it from its button and when a
// fulfilment is appended to a pratica without a next deadline.
#include "taxes/ui/ravvedimentooperosoform.h"

#include "ambiente.h"
#include "fotografia.h"
#include "quandoaperto.h"
#include "shell/selezioneadempimento.h"
#include "shell/ui/selezioneadempimentoform.h"
#include "store/settaggi.h"
#include "store/tipiadempimento.h"
#include "taxes/calcoloadempimento.h"
#include "taxes/ravvedimento.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// The program data of the test: the shipped tables, no options table.
struct CartellaDati {
    // The destructor body runs before the members are destroyed, so cSystemPath points back to the
    // old folder before this one is deleted.
    QTemporaryDir dir;
    // Initialised before the constructor body changes cSystemPath, so it holds the path to
    // restore.
    QString salvata = cSystemPath;
    CartellaDati() { cSystemPath = dir.path(); }
    ~CartellaDati() { cSystemPath = salvata; }
};

// Selecting everything first makes the typed text replace the old value, and Return ends the
// entry, so a test can read the computed results on its next line.
void scrivi(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

void clic(QPushButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

// A yearly lease of 12,000.00 from 2020 with its registration and its second year, the engine
// installed and counting its runs.
struct Prova {
    // Declared before the Ambiente so that the program-data path is already switched when that is
    // built and is restored only after it is gone.
    CartellaDati dati;
    // Starts without fulfilments, so the two added below are the ones the tests find as IDUNICO 1
    // and 2.
    Ambiente a{1, false};
    int ricalcoli = 0;
    Prova()
    {
        // These figures feed the expected amounts: 2 % of 12,000.00 is the 240.00 of tax, and 8
        // pages make 2 sheets, which in 3 copies at 16.00 each give 96.00 of stamp duty.
        a.b.dati({{"DALGIORNO", Value(QDate(2020, 1, 1))},
                  {"ALGIORNO", Value(QDate(2023, 12, 31))},
                  {"DATASTIPULA", Value(QDate(2019, 12, 20))},
                  {"TIPOCANONE", Value("ANNUALE")},
                  {"CANONE", euro(12000)},
                  {"NUMEROPAGINECONTRATTO", Value(8)},
                  {"NUMEROCOPIECONTRATTO", Value(3)},
                  {"NEXTSCADENZACALC", Value(true)}});
        a.b.adempimento(TestoTipoAdempimento(Adempimento::StipulaPrimaAnnualita), QDate(2020, 1, 15), {{"CALCTRIBSPEC", Value(true)}});
        a.b.adempimento(TestoTipoAdempimento(Adempimento::StipulaAnnualitaSuccessive), QDate(2021, 2, 20), {{"CALCTRIBSPEC", Value(true)}});
    }
    std::unique_ptr<TPraticaForm> editor()
    {
        auto f = a.editor();
        Pratica &p = f->pratica();
        InstallaCalcoloTributi(p, {});
        // The installed engine is copied before the member is replaced; the wrapper calls this
        // copy, since going through the member would call itself without end. The wrapper also
        // keeps a pointer to this Prova, which must outlive the editor.
        auto motore = p.CalcolaAdempimento;
        p.CalcolaAdempimento = [this, motore](Pratica &q) {
            ++ricalcoli;
            motore(q);
        };
        return f;
    }
};

// Makes the dialog available to the editor for the length of a test. The destructor removes it
// even when a failed ASSERT leaves the test early.
struct Installata {
    Installata() { InstallaFinestraRavvedimento(MostraRavvedimentoOperoso); }
    ~Installata() { InstallaFinestraRavvedimento({}); }
};

} // namespace

TEST(RavvedimentoOperosoForm, TypingThePaymentDateFillsTheAmountsAndConfermaKeepsThem)
{
    Prova t;
    auto f = t.editor();
    Pratica &p = f->pratica();
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    // The calculation and the dialog both work on the current fulfilment, so the cursor must be
    // placed before either is used.
    ASSERT_TRUE(c.locate("IDUNICO", {Value(1)})); // the registration, due 30 days after the signing
    p.RicalcolaAdempimento();
    // With false the dialog does the full calculation; with true it asks only for the due date. It
    // is declared before the form built on it, so it is destroyed after it.
    RavvedimentoOperoso r(p, false);
    QString errore;
    ASSERT_TRUE(r.Apri(&errore)) << errore.toStdString();
    TRavvedimentoOperosoForm form(r);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Calcola ravvedimento operoso");
    // Signed on 20/12/2019: 30 days later is 19/01/2020.
    EXPECT_EQ(form.cxDBDateEditRAVVOPEDDISCA->text(), "19/01/2020");
    EXPECT_TRUE(form.cxDBTextEditRAVVOPEGG->isReadOnly());
    EXPECT_FALSE(form.cxDBCurrencyEditRAVVOPESANZIONI->isEnabled());

    scrivi(form.cxDBDateEditRAVVOPEDDIVER, "18/03/2020"); // 59 days late
    // From 19/01/2020: 12 days left in January, 29 in February of a leap year and 18 in March make
    // 59.
    EXPECT_EQ(form.cxDBTextEditRAVVOPEGG->text(), "59");
    EXPECT_EQ(c.value("RAVVOPEGG").toInt(), 59);
    // 240.00 x 1/10 x 120 %; the stamp duty of 2 sheets in 3 copies, 96.00, x 11.11 %.
    EXPECT_EQ(form.cxDBCurrencyEditRAVVOPESANZIONI->text(), "28,80");
    // 96.00 x 11.11 % is 10.6656, rounded to 10.67.
    EXPECT_EQ(form.cxDBCurrencyEditRAVVOPESANZIONIBOLLO->text(), "10,67");
    EXPECT_EQ(c.value("DESCSANZIONI").toString(), "€ 240,00 x (1/10 x 120%) ");
    EXPECT_EQ(c.value("DESCSANZIONIBOLLO").toString(), "€ 96,00 x 11,11%");
    EXPECT_EQ(c.value("DESCINTERESSI").toString(), "€ 240,00 x (59/365 x 0,05%)");
    // 240.00 x 59/365 x 0.05 % is about 0.0194, which rounds to 0.02. The divisor stays 365 in a
    // leap year too.
    EXPECT_EQ(form.cxDBCurrencyEditRAVVOPEINTERESSI->text(), "0,02");
    EXPECT_FALSE(form.cxLabelAVVISO->isVisible());
    Fotografa(form, "ravvedimento-calcolato");

    // Typed by hand: the four texts say so, Conferma keeps the figure.
    clic(form.cxButtonSBLOCCA);
    EXPECT_TRUE(form.cxDBCurrencyEditRAVVOPESANZIONI->isEnabled());
    // The same button now offers the way back to the automatic calculation.
    EXPECT_EQ(form.cxButtonSBLOCCA->text(), "Calcolo automatico");
    scrivi(form.cxDBCurrencyEditRAVVOPESANZIONI, "30,5");
    Fotografa(form, "ravvedimento-manuale");
    clic(form.cxButtonOKRAVVEDIMENTO);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The units count hundredths, so 30,5 typed by hand is 3050.
    EXPECT_EQ(c.value("RAVVOPESANZIONI").toFixed(2).units, 3050);
    for (const char *campo : {"DESCSANZIONI", "DESCINTERESSI", "DESCSANZIONIBOLLO", "DESCINTERESSIBOLLO"})
        EXPECT_EQ(c.value(campo).toString(), "Valore inserito dall'utente") << campo;
}

// Covers a delay for which no reduced penalty is allowed, and shows that Annulla closes the dialog
// without undoing what was typed.
TEST(RavvedimentoOperosoForm, AnnullaKeepsWhatWasWrittenAndANoCorrectionDelayIsShown)
{
    Prova t;
    auto f = t.editor();
    Pratica &p = f->pratica();
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    ASSERT_TRUE(c.locate("IDUNICO", {Value(2)}));
    RavvedimentoOperoso r(p, false);
    QString errore;
    ASSERT_TRUE(r.Apri(&errore));
    TRavvedimentoOperosoForm form(r);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.focusWidget(), form.cxDBDateEditRAVVOPEDDISCA) << "no due date yet: it is asked first";
    scrivi(form.cxDBDateEditRAVVOPEDDISCA, "31/01/2012");
    scrivi(form.cxDBDateEditRAVVOPEDDIVER, "01/06/2014"); // over two years, paid before 2015
    EXPECT_TRUE(form.cxLabelAVVISO->isVisible());
    EXPECT_TRUE(form.cxLabelAVVISO->text().contains("non è ammesso"))
        << form.cxLabelAVVISO->text().toStdString();
    // The penalty stays empty, while interest is still worked out for the same delay.
    EXPECT_EQ(form.cxDBCurrencyEditRAVVOPESANZIONI->text(), "");
    EXPECT_NE(form.cxDBCurrencyEditRAVVOPEINTERESSI->text(), "");
    Fotografa(form, "ravvedimento-non-ammesso");
    clic(form.cxButtonANNULLA);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Dates and amounts go to the dataset as they are typed, so they are still there after a
    // Rejected result.
    EXPECT_EQ(c.value("RAVVOPEDDIVER").toDate(), QDate(2014, 6, 1));
    EXPECT_GT(c.value("RAVVOPEINTERESSI").toDouble(), 0);
}

// In this mode the payment date, the results and Annulla are hidden, and Conferma is refused until
// a due date has been given.
TEST(RavvedimentoOperosoForm, DueDateModeAsksOnlyTheDueDate)
{
    Prova t;
    auto f = t.editor();
    Pratica &p = f->pratica();
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    ASSERT_TRUE(c.locate("IDUNICO", {Value(2)}));
    RavvedimentoOperoso r(p, true);
    QString errore;
    ASSERT_TRUE(r.Apri(&errore));
    TRavvedimentoOperosoForm form(r);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Data di scadenza adempimento");
    EXPECT_TRUE(form.cxGroupBoxPARAMETRI->title().isEmpty());
    EXPECT_FALSE(form.cxDBDateEditRAVVOPEDDIVER->isVisible());
    EXPECT_FALSE(form.cxGroupBoxRISULTATI->isVisible());
    EXPECT_FALSE(form.cxButtonANNULLA->isVisible());
    Fotografa(form, "ravvedimento-scadenza");
    // The due date is still empty, so this click must produce the message and leave the dialog
    // open for the second attempt.
    clic(form.cxButtonOKRAVVEDIMENTO);
    ASSERT_EQ(t.a.user.messages.size(), 1u);
    EXPECT_EQ(t.a.user.messages[0].text, "E necessario inserire la data di scadenza dell'adempimento.");
    EXPECT_TRUE(form.isVisible());
    scrivi(form.cxDBDateEditRAVVOPEDDISCA, "30/01/2021");
    clic(form.cxButtonOKRAVVEDIMENTO);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(c.value("RAVVOPEDDISCA").toDate(), QDate(2021, 1, 30));
}

// The fulfilment page's button opens the dialog; Conferma writes the amounts and the editor
// computes the fulfilment again.
TEST(RavvedimentoOperosoForm, OpenedFromTheFulfilmentPage)
{
    Prova t;
    Installata finestra;
    auto f = t.editor();
    f->show();
    Pratica &p = f->pratica();
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    ASSERT_TRUE(c.locate("IDUNICO", {Value(2)})); // the second year, 240.00
    auto *pulsante = f->findChild<QPushButton *>("cxButtonRAVVOPE");
    ASSERT_NE(pulsante, nullptr);
    ASSERT_TRUE(pulsante->isVisible());
    int prima = 0;
    // Registered before the click on the button, because the dialog is modal and that click
    // returns only once it has been closed.
    QuandoAperto<TRavvedimentoOperosoForm>([&](TRavvedimentoOperosoForm *d) {
        scrivi(d->cxDBDateEditRAVVOPEDDISCA, "31/01/2021");
        scrivi(d->cxDBDateEditRAVVOPEDDIVER, "20/02/2021"); // 20 days
        EXPECT_EQ(d->cxDBCurrencyEditRAVVOPESANZIONI->text(), "3,60");
        // Read just before Conferma, so runs caused by opening the dialog or typing the dates do
        // not count as the one expected afterwards.
        prima = t.ricalcoli;
        clic(d->cxButtonOKRAVVEDIMENTO);
    });
    clic(pulsante);
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
    EXPECT_GT(t.ricalcoli, prima) << "the fulfilment is computed again after the dialog";
    // Finds the second year again, so the checks do not depend on where the dialog and the new
    // calculation leave the cursor.
    ASSERT_TRUE(c.locate("IDUNICO", {Value(2)}));
    EXPECT_EQ(c.value("RAVVOPEGG").toInt(), 20);
    EXPECT_EQ(c.value("RAVVOPESANZIONI").toFixed(2).units, 360); // 240.00 x 1/10 x 15 %
    EXPECT_EQ(c.value("DESCSANZIONI").toString(), "€ 240,00 x (1/10 x 15%) ");
    // The page's own input must show the new amount as well, not just the dataset.
    EXPECT_EQ(campo<QLineEdit>(*f, c, "RAVVOPESANZIONI")->text(), "3,60");
    f->resize(1300, 900);
    Fotografa(*f, "cronologia-dopo-ravvedimento");
    EXPECT_TRUE(t.a.user.messages.empty()) << t.a.user.texts().join('|').toStdString();
}

// Appending a prorogation to a pratica that has no next deadline asks the due date.
TEST(RavvedimentoOperosoForm, AppendingWithoutANextDeadlineAsksTheDueDate)
{
    Prova t;
    // Overrides the true set by Prova, and does so before the editor is created.
    t.a.b.dati({{"NEXTSCADENZACALC", Value(false)}}); // and no deadline typed
    Installata finestra;
    InstallaFinestraTipoAdempimento(MostraSelezioneAdempimento);
    auto f = t.editor();
    f->show();
    Pratica &p = f->pratica();
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    const int adempimenti = c.recordCount();
    bool chiesta = false;
    // Two windows open one after the other during the same command: first the choice of type,
    // accepted as proposed, then the due date. Both handlers must be waiting before the command
    // starts.
    QuandoAperto<TSelezioneAdempimentoForm>([](TSelezioneAdempimentoForm *d) { clic(d->cxButtonOK); });
    QuandoAperto<TRavvedimentoOperosoForm>([&](TRavvedimentoOperosoForm *d) {
        chiesta = true;
        EXPECT_EQ(d->windowTitle(), "Data di scadenza adempimento");
        // The lease ends on 31/12/2023, so this date is 30 days after its end.
        scrivi(d->cxDBDateEditRAVVOPEDDISCA, "30/01/2024");
        clic(d->cxButtonOKRAVVEDIMENTO);
    });
    // Appendi acts on the list that has the focus; from the receipts grid it would add a receipt
    // and not a fulfilment.
    f->findChild<QWidget *>("cxGridCRONOLOGIA")->setFocus();
    f->Trafficator(int(CodiceComandoPratica::Appendi));
    InstallaFinestraTipoAdempimento({});
    // Without this flag the test could not tell a dialog that never opened from one that was
    // answered.
    EXPECT_TRUE(chiesta);
    ASSERT_EQ(c.recordCount(), adempimenti + 1);
    c.last();
    // The type was accepted as proposed, so this also checks that a prorogation is what the editor
    // suggests after the second year.
    EXPECT_TRUE(IsProroga(c.value("TIPOADEMPIMENTO").toString()))
        << c.value("TIPOADEMPIMENTO").toString().toStdString();
    EXPECT_EQ(c.value("RAVVOPEDDISCA").toDate(), QDate(2024, 1, 30));
}
