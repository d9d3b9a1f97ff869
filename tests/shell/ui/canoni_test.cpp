// The rent buttons of the editor driven as a user does: variable rents of the contract and of a
// prorogation, the renegotiation, the ISTAT update and the annuity chooser the computation opens.
#include "ambiente.h"

#include "fotografia.h"
#include "platform/packetfile.h"
#include "quandoaperto.h"
#include "shell/canonivariabili.h"
#include "shell/rinegoziazione.h"
#include "shell/ui/aggiornamentocanonediversoform.h"
#include "shell/ui/canonivariabiliform.h"
#include "store/tipiadempimento.h"
#include "taxes/aggiornamentoistat.h"
#include "taxes/calcoloadempimento.h"
#include "taxes/sceltaannualita.h"
#include "taxes/ui/aggiornamentoistatform.h"
#include "taxes/ui/scegliannualitacanonivariabiliform.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace qv;
using qvtest::euro;

namespace
{

// The dialogs the program installs at start, for one test.
struct Finestre {
    // The dialogs are hooks shared by the whole process. They are installed before the editor can
    // ask for one and taken out again in the destructor, so that the next test does not inherit
    // them.
    Finestre()
    {
        InstallaFinestraCanoniVariabili(MostraCanoniVariabili);
        InstallaFinestraSceltaAnnualita(MostraSceltaAnnualita);
        InstallaFinestraRinegoziazione(MostraRinegoziazioneCanone);
        InstallaFinestraAggiornamentoIstat(MostraAggiornamentoIstat);
    }
    ~Finestre()
    {
        InstallaFinestraCanoniVariabili({});
        InstallaFinestraSceltaAnnualita({});
        InstallaFinestraRinegoziazione({});
        InstallaFinestraAggiornamentoIstat({});
    }
};

// Looks the button up by its object name. The ASSERT macros cannot be used in a function that
// returns a value, so a missing button throws, and googletest reports the exception as a failure
// of that test.
QPushButton *pulsante(TPraticaForm &f, const char *nome)
{
    auto *b = f.findChild<QPushButton *>(QString::fromLatin1(nome));
    if (!b)
        throw std::runtime_error(std::string("button missing: ") + nome);
    return b;
}

// Types into an edit as a user does: the text replaced key by key, then Enter.
void scrivi(QLineEdit *e, const QString &testo)
{
    // Selecting the old text first lets the first key replace it. Enter then confirms the value;
    // the tests rely on this, because the checks made right after expect it to be taken over.
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

// The dialog a user sees in front, with the keyboard focus in it.
void attiva(QWidget *d)
{
    // The click that opened it may still be activating the editor behind.
    QTest::qWait(20);
    // Tries up to five times, waiting at most 500 ms for each activation. Once the dialog is
    // active it waits 20 ms more and the loop condition looks again, in case the editor behind has
    // taken the activation back. Failure is recorded at the end but does not stop the test, so the
    // dialog still gets its clicks and is closed.
    for (int i = 0; i < 5 && QApplication::activeWindow() != d; ++i) {
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d, 500))
            continue;
        QTest::qWait(20);
    }
    EXPECT_EQ(QApplication::activeWindow(), d);
}

// Amounts are compared at two decimals, in the fixed-point form that F gives to the expected
// value.
Fixed importo(ClientDataSet &ds, const char *campo)
{
    return ds.value(QString::fromLatin1(campo)).toFixed(2);
}

Fixed F(double x)
{
    return Fixed::fromDouble(x);
}

// Members are destroyed from the last to the first: the form goes before the dialog hooks and
// before the environment it works on. A test fills the records through a.b and then calls apri,
// which builds the form on them.
struct Editor {
    qvtest::Ambiente a{1, false};
    Finestre finestre;
    std::unique_ptr<TPraticaForm> f;
    int calcoli = 0;

    void apri(int voce, std::function<void(Pratica &)> calcolo = {})
    {
        // Without a computation of its own a test gets one that just counts its calls, so no tax
        // is worked out and no chooser can open. The lambda keeps a pointer to this Editor, which
        // must therefore stay where it is while the form lives.
        f = a.editor(calcolo ? std::move(calcolo) : [this](Pratica &) { ++calcoli; });
        f->resize(1280, 900);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        f->dxNavBar1LinkClick(TPraticaForm::Voce(voce));
    }
    // Usable after apri; before it f is null.
    Pratica &p() { return f->pratica(); }
};

} // namespace

TEST(CanoniForm, VariableRentsOfTheContractBecomeItsRent)
{
    Editor e;
    // The contract lasts four years, 2020 to 2023, and its rent is stated for the whole duration,
    // so the total of the yearly rents is what should end up in CANONE.
    e.a.b.dati({{"DALGIORNO", Value(QDate(2020, 1, 1))},
                {"ALGIORNO", Value(QDate(2023, 12, 31))},
                {"RLICASIPARTICOLARI", Value("3")},
                {"TIPOCANONE", Value("INTERA DURATA DEL CONTRATTO")}});
    e.a.b.adempimento(TestoTipoAdempimento(Adempimento::StipulaUnicaSoluzione), QDate(2020, 1, 10),
                      {{"CALCTRIBSPEC", Value(true)}});
    e.apri(TPraticaForm::VoceDatiGenerali);
    QPushButton *b = pulsante(*e.f, "cxButtonCANONIVARIABILI");
    ASSERT_TRUE(b->isVisible() && b->isEnabled());
    // Opening the editor may already have computed something, so the test looks for an increase
    // and not for a fixed count.
    const int calcoliPrima = e.calcoli;

    // If the dialog never opened, the function below would not run and its checks would pass
    // unseen. This flag, asserted after the click, rules that out.
    bool visto = false;
    // Arranged before the click, which returns when the dialog is closed.
    QuandoAperto<TCanoniVariabiliForm>([&](TCanoniVariabiliForm *d) {
        attiva(d);
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Canoni annuali variabili"));
        // Plain digits and the Italian form with dot and comma are both accepted: "1.100,00" is
        // read as 1100.
        scrivi(d->canoni[0], QStringLiteral("1000"));
        scrivi(d->canoni[1], QStringLiteral("1.100,00"));
        scrivi(d->canoni[2], QStringLiteral("1200"));
        EXPECT_EQ(QApplication::focusWidget(), d->canoni[3]); // Enter moved on
        Fotografa(*d, "canoni-variabili");
        // Three rents for a four-year contract: told, and the dialog stays.
        QTest::mouseClick(d->cxButton1, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        // value(0) gives an empty string when there is no message, so a missing warning fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(e.a.user.texts().value(0),
                  QStringLiteral("Attenzione! Il numero di annualità è diverso rispetto al "
                                 "periodo di durata del contratto (4 anni)."));
        scrivi(d->canoni[3], QStringLiteral("1300"));
        QTest::mouseClick(d->cxButton1, Qt::LeftButton);
    });
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(visto);
    ClientDataSet &dati = e.p().ClientDataSetDATI;
    // 1000 + 1100 + 1200 + 1300 = 4600. The boxes count from zero and the fields from one, so
    // canoni[3] is CANONEANNUALITA4.
    EXPECT_EQ(importo(dati, "CANONE"), F(4600));
    EXPECT_EQ(importo(dati, "CANONEANNUALITA2"), F(1100));
    EXPECT_EQ(importo(dati, "CANONEANNUALITA4"), F(1300));
    // The record has been posted, not left in edit, and the computation has run again; the change
    // is still pending, as the modified flag shows.
    EXPECT_EQ(dati.state(), DataSetState::Browse);
    EXPECT_GT(e.calcoli, calcoliPrima);
    EXPECT_TRUE(e.p().lPraticaModificata());

    // "Annulla" keeps the rents typed and leaves the rent alone.
    QuandoAperto<TCanoniVariabiliForm>([&](TCanoniVariabiliForm *d) {
        attiva(d);
        // A fifth rent would bring the sum to 6000. It is kept in its field after Annulla, while
        // CANONE stays at 4600, and the mismatch with the four years raises no obstacle to
        // leaving.
        scrivi(d->canoni[4], QStringLiteral("1400"));
        QTest::mouseClick(d->cxButton2, Qt::LeftButton);
    });
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(importo(dati, "CANONE"), F(4600));
    EXPECT_EQ(importo(dati, "CANONEANNUALITA5"), F(1400));
}

TEST(CanoniForm, AProrogationsYearlyRentsGoToItsRecord)
{
    Editor e;
    e.a.b.dati({{"DALGIORNO", Value(QDate(2016, 1, 1))},
                {"ALGIORNO", Value(QDate(2019, 12, 31))},
                {"RLICASIPARTICOLARI", Value("1")},
                {"TIPOCANONE", Value("MENSILE")}});
    e.a.b.adempimento(TestoTipoAdempimento(Adempimento::StipulaPrimaAnnualita), QDate(2016, 1, 10),
                      {{"CALCTRIBSPEC", Value(true)}});
    e.a.b.adempimento(TestoTipoAdempimento(Adempimento::ProrogaPrimaAnnualita), QDate(2020, 1, 10),
                      {{"CALCTRIBSPEC", Value(true)},
                       {"DATAFINEPROROGA", Value(QDate(2023, 12, 31))},
                       {"IMPONIBILE", euro(100)}});
    e.apri(TPraticaForm::VoceCronologia);
    // The same button serves prorogations and renegotiations; its caption follows the record
    // selected, as this test and the next one show.
    QPushButton *b = pulsante(*e.f, "cxButtonAGGIORNAMENTOCANONE");
    ASSERT_TRUE(b->isVisible());
    EXPECT_EQ(b->text(), QStringLiteral("Imposta canoni variabili"));
    Fotografa(*e.f, "editor-imposta-canoni-variabili");

    bool visto = false;
    QuandoAperto<TCanoniVariabiliForm>([&](TCanoniVariabiliForm *d) {
        attiva(d);
        visto = true;
        // Types 12000, 12600, 13200 and 13800, four rents for the years 2020 to 2023 that the
        // prorogation covers.
        for (int n = 0; n < 4; ++n)
            scrivi(d->canoni[size_t(n)], QString::number(12000 + 600 * n));
        QTest::mouseClick(d->cxButton1, Qt::LeftButton);
    });
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(visto);
    ClientDataSet &c = e.p().ClientDataSetCRONOLOGIA;
    // The amounts below are read from the current record, so it has to be the prorogation for them
    // to mean anything.
    EXPECT_EQ(c.value(QStringLiteral("TIPOADEMPIMENTO")).toString(),
              TestoTipoAdempimento(Adempimento::ProrogaPrimaAnnualita));
    EXPECT_EQ(importo(c, "CANONEANNUALITA4"), F(13800));
    // The contract's rent is monthly, so the first year's 12000 becomes 12000 / 12 = 1000 here,
    // while the taxable amount is the full 12000 and replaces the 100 stored at the start.
    EXPECT_EQ(importo(c, "CANONEADEMPIMENTO"), F(1000)); // the first annuity's month
    EXPECT_EQ(importo(c, "IMPONIBILE"), F(12000));
    // The contract's own record must stay without yearly rents: those typed belong to the
    // prorogation.
    EXPECT_TRUE(e.p().ClientDataSetDATI.value(QStringLiteral("CANONEANNUALITA1")).isNull());
}

TEST(CanoniForm, TheRenegotiationShowsTheTaxableAmountAsTheRentIsTyped)
{
    Editor e;
    e.a.b.dati({{"DALGIORNO", Value(QDate(2020, 1, 1))},
                {"ALGIORNO", Value(QDate(2023, 12, 31))},
                {"TIPOCANONE", Value("ANNUALE")},
                {"CANONE", euro(6000)}});
    e.a.b.adempimento(TestoTipoAdempimento(Adempimento::StipulaUnicaSoluzione), QDate(2020, 1, 10),
                      {{"CALCTRIBSPEC", Value(true)}});
    e.a.b.adempimento(TestoTipoAdempimento(Adempimento::Rinegoziazione), QDate(2021, 7, 1),
                      {{"CALCTRIBSPEC", Value(true)},
                       {"CANONEPRECEDENTE", euro(6000)},
                       {"CANONEADEMPIMENTO", euro(6000)},
                       {"IMPONIBILE", euro(6000)}});
    e.apri(TPraticaForm::VoceCronologia);
    QPushButton *b = pulsante(*e.f, "cxButtonAGGIORNAMENTOCANONE");
    ASSERT_TRUE(b->isVisible());
    EXPECT_EQ(b->text(), QStringLiteral("Applica aggiornamento canone"));
    ClientDataSet &c = e.p().ClientDataSetCRONOLOGIA;

    // Cancelled, or closed, nothing is written.
    QuandoAperto<TAggiornamentoCanoneDiversoForm>([&](TAggiornamentoCanoneDiversoForm *d) {
        attiva(d);
        // Both fields are filled in before Escape, so the checks below show that typing alone does
        // not touch the record.
        scrivi(d->cxSpinEditCANONEAGGIORNATO, QStringLiteral("9000"));
        scrivi(d->cxDateEditDATAFINE, QStringLiteral("30/06/2022"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(importo(c, "CANONEADEMPIMENTO"), F(6000));
    EXPECT_TRUE(c.value(QStringLiteral("DATAFINERINEGOZIAZIONE")).isNull());

    bool visto = false;
    QuandoAperto<TAggiornamentoCanoneDiversoForm>([&](TAggiornamentoCanoneDiversoForm *d) {
        attiva(d);
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Rinegoziazione canone"));
        EXPECT_EQ(d->cxTextEditTIPOCANONE->text(), QStringLiteral("ANNUALE"));
        // The new rent starts equal to the old one, so there is no raise and the amount shown is a
        // year's rent. The start date is proposed from the fulfilment's own date.
        EXPECT_EQ(d->cxSpinEditIMPONIBILERIVALUTATO->text(), QStringLiteral("6.000,00"));
        EXPECT_EQ(d->cxDateEditDATAINIZIO->text(), QStringLiteral("01/07/2021"));
        EXPECT_EQ(QApplication::focusWidget(), d->cxSpinEditCANONEAGGIORNATO);
        d->cxSpinEditCANONEAGGIORNATO->selectAll();
        // Below the old rent a year's rent, above it the raise for the six months left.
        const std::pair<const char *, const char *> passi[] = {
            {"7", "7,00"}, {"72", "72,00"}, {"720", "720,00"}, {"7200", "600,00"}};
        // Each round types the last character of its string, so the field grows from 7 to 7200 and
        // the taxable amount is checked after each key. For 7200 the raise is 1200 a year, and
        // July to December makes 1200 * 6 / 12 = 600. The typed text itself is not reformatted
        // while the field is being edited.
        for (const auto &[tasto, imponibile] : passi) {
            QTest::keyClick(d->cxSpinEditCANONEAGGIORNATO, tasto[strlen(tasto) - 1]);
            EXPECT_EQ(d->cxSpinEditCANONEAGGIORNATO->text(), QString::fromLatin1(tasto));
            EXPECT_EQ(d->cxSpinEditIMPONIBILERIVALUTATO->text(), QString::fromLatin1(imponibile)) << tasto;
        }
        QTest::keyClick(d->cxSpinEditCANONEAGGIORNATO, Qt::Key_Return);
        scrivi(d->cxTextEditNUMEROPAGINERINEGOZIAZIONE, QStringLiteral("3"));
        // The deed's end is still missing: told, and the dialog stays.
        QTest::mouseClick(d->cxButtonOK, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        // Opening and cancelling the dialog earlier gave no message, so this is the first one
        // recorded.
        EXPECT_EQ(e.a.user.texts().value(0),
                  QStringLiteral("Impossibile confermare la rinegoziazione: manca la data "
                                 "di fine (\"Data fine rinegoziazione\")."));
        // Without a start the raise cannot be counted: the dialog says which date it needs.
        d->cxDateEditDATAINIZIO->setFocus();
        d->cxDateEditDATAINIZIO->selectAll();
        QTest::keyClick(d->cxDateEditDATAINIZIO, Qt::Key_Backspace);
        QTest::keyClick(d->cxDateEditDATAINIZIO, Qt::Key_Return);
        // The field is emptied and not set to zero, so the user cannot mistake a missing date for
        // an amount of nothing.
        EXPECT_TRUE(d->cxSpinEditIMPONIBILERIVALUTATO->text().isEmpty());
        EXPECT_TRUE(d->cxLabelAVVISO->isVisible());
        EXPECT_EQ(d->cxLabelAVVISO->text(),
                  QStringLiteral("Impossibile calcolare l'imponibile della rinegoziazione: "
                                 "manca la data di inizio della rinegoziazione (\"Data "
                                 "inizio rinegoziazione\")."));
        Fotografa(*d, "rinegoziazione-data-mancante");
        // A later start moves the taxable amount once written.
        scrivi(d->cxDateEditDATAINIZIO, QStringLiteral("01/10/2021"));
        EXPECT_FALSE(d->cxLabelAVVISO->isVisible());
        // From 1 October three months of the year are left: 1200 * 3 / 12 = 300. The warning goes
        // away as soon as the date is back.
        EXPECT_EQ(d->cxSpinEditIMPONIBILERIVALUTATO->text(), QStringLiteral("300,00"));
        scrivi(d->cxDateEditDATAFINE, QStringLiteral("30/06/2022"));
        Fotografa(*d, "rinegoziazione-canone");
        QTest::mouseClick(d->cxButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(visto);
    EXPECT_EQ(importo(c, "CANONEADEMPIMENTO"), F(7200));
    EXPECT_EQ(importo(c, "IMPONIBILE"), F(300));
    EXPECT_EQ(c.value(QStringLiteral("DATAINIZIORINEGOZIAZIONE")).toDate(), QDate(2021, 10, 1));
    EXPECT_EQ(c.value(QStringLiteral("DATAFINERINEGOZIAZIONE")).toDate(), QDate(2022, 6, 30));
    // The date of the deed stays at the fulfilment's 1 July although the start was moved to
    // October. The single copy was not typed either: it is the value the dialog proposes.
    EXPECT_EQ(c.value(QStringLiteral("DATASTIPULARINEGOZIAZIONE")).toDate(), QDate(2021, 7, 1));
    EXPECT_EQ(c.value(QStringLiteral("NUMEROPAGINERINEGOZIAZIONE")).toInt(), 3);
    EXPECT_EQ(c.value(QStringLiteral("NUMEROCOPIERINEGOZIAZIONE")).toInt(), 1);
    EXPECT_EQ(c.state(), DataSetState::Browse);
}

TEST(CanoniForm, TheIstatUpdateRevaluesTheTaxableAmount)
{
    Editor e;
    e.a.b.dati({{"DALGIORNO", Value(QDate(2022, 1, 1))},
                {"ALGIORNO", Value(QDate(2025, 12, 31))},
                {"TIPOCANONE", Value("ANNUALE")},
                {"CANONE", euro(6000)}});
    e.a.b.adempimento(TestoTipoAdempimento(Adempimento::StipulaPrimaAnnualita), QDate(2022, 1, 10),
                      {{"CALCTRIBSPEC", Value(true)}});
    e.a.b.adempimento(TestoTipoAdempimento(Adempimento::StipulaAnnualitaSuccessive), QDate(2024, 11, 15),
                      {{"CALCTRIBSPEC", Value(true)}, {"IMPONIBILE", euro(6000)}});
    e.apri(TPraticaForm::VoceCronologia);
    QPushButton *b = pulsante(*e.f, "cxButtonISTAT");
    ASSERT_TRUE(b->isVisible());
    Fotografa(*e.f, "editor-aggiornamento-istat");
    ClientDataSet &c = e.p().ClientDataSetCRONOLOGIA;
    const int calcoliPrima = e.calcoli;

    bool visto = false;
    QuandoAperto<TAggiornamentoISTATForm>([&](TAggiornamentoISTATForm *d) {
        attiva(d);
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Calcola adeguamento annuale ISTAT"));
        // October 2024, the month before the fulfilment's: ISTAT's +0.8 %, three quarters of it.
        EXPECT_EQ(d->cxDBComboBoxMESE->currentText(), QStringLiteral("Ottobre 2024"));
        EXPECT_EQ(d->cxDBComboBoxMESE->itemText(0), QStringLiteral("Gennaio 2024"));
        EXPECT_EQ(d->cxDBComboBoxPERCENTUALE->currentText(), QStringLiteral("75"));
        // Three quarters of 0.8 are 0.6, and 0.6 % of 6000 is 36, which gives the revalued rent of
        // 6036.
        EXPECT_EQ(d->cxTextEditVARIAZIONE->text(), QStringLiteral("0,8"));
        EXPECT_EQ(d->cxDBTextEditAGGIORNAMENTOISTAT->text(), QStringLiteral("0,600"));
        EXPECT_EQ(d->cxTextEditIMPORTORIVALUTAZIONE->text(), QStringLiteral("36,00"));
        EXPECT_EQ(d->cxTextEditCANONERIVALUTATO->text(), QStringLiteral("6.036,00"));
        EXPECT_TRUE(d->cxTextEditCANONERIVALUTATO->isReadOnly());
        // The month before, by the keyboard: kept in the record at once.
        d->cxDBComboBoxMESE->setFocus();
        QTest::keyClick(d->cxDBComboBoxMESE, Qt::Key_Up);
        EXPECT_EQ(d->cxDBComboBoxMESE->currentText(), QStringLiteral("Settembre 2024"));
        // The month is stored as its number in text form, without the year shown in the list.
        EXPECT_EQ(c.value(QStringLiteral("AGGIORNAMENTOISTATMESE")).toString(), QStringLiteral("9"));
        EXPECT_EQ(d->cxTextEditVARIAZIONE->text(), QStringLiteral("0,6"));
        // The whole variation.
        QLineEdit *quota = d->cxDBComboBoxPERCENTUALE->lineEdit();
        scrivi(quota, QStringLiteral("100"));
        EXPECT_EQ(c.value(QStringLiteral("AGGIORNAMENTOISTATPERC")).toInt(), 100);
        // September's 0.6 taken whole gives the same 0.600 as October's 0.8 at 75 %, so this
        // figure alone would not show that the share changed; the stored 100 does.
        EXPECT_EQ(d->cxDBTextEditAGGIORNAMENTOISTAT->text(), QStringLiteral("0,600"));
        // A share that is no whole percent is refused and the record keeps its own.
        scrivi(quota, QStringLiteral("7,5"));
        EXPECT_EQ(
            e.a.user.texts().value(0),
            QStringLiteral("\"7,5\" non è una percentuale valida: scrivere un numero intero da 1 a 100."));
        EXPECT_EQ(c.value(QStringLiteral("AGGIORNAMENTOISTATPERC")).toInt(), 100);
        // The refused text is put back to the last valid share, so the field and the record agree
        // again.
        EXPECT_EQ(quota->text(), QStringLiteral("100"));
        Fotografa(*d, "aggiornamento-istat");
        // The revalued rent typed by hand.
        QTest::mouseClick(d->cxButtonSBLOCCA, Qt::LeftButton);
        EXPECT_FALSE(d->cxTextEditCANONERIVALUTATO->isReadOnly());
        EXPECT_EQ(QApplication::focusWidget(), d->cxTextEditCANONERIVALUTATO);
        QTest::keyClicks(d->cxTextEditCANONERIVALUTATO, QStringLiteral("6.100,00"));
        Fotografa(*d, "aggiornamento-istat-manuale");
        QTest::mouseClick(d->cxButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(visto);
    EXPECT_EQ(importo(c, "IMPONIBILE"), F(6100));
    // The manual rent changes the taxable amount but not the percentage, which stays at the
    // computed 0.6 and is not derived back from 6100.
    EXPECT_EQ(c.value(QStringLiteral("AGGIORNAMENTOISTAT")).toFixed(3), Fixed::fromDouble(0.6, 3));
    EXPECT_EQ(c.state(), DataSetState::Browse);
    EXPECT_GT(e.calcoli, calcoliPrima);

    // Esc leaves the taxable amount as it is.
    visto = false;
    QuandoAperto<TAggiornamentoISTATForm>([&](TAggiornamentoISTATForm *d) {
        attiva(d);
        visto = true;
        // Unlocking lasts for one opening of the dialog.
        EXPECT_TRUE(d->cxTextEditCANONERIVALUTATO->isReadOnly()); // automatic again
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(b, Qt::LeftButton);
    ASSERT_TRUE(visto);
    EXPECT_EQ(importo(c, "IMPONIBILE"), F(6100));
}

TEST(CanoniForm, RentsTypedButNotSavedReachTheAnnuityChooser)
{
    Editor e;
    e.a.b.dati({{"DALGIORNO", Value(QDate(2020, 1, 1))},
                {"ALGIORNO", Value(QDate(2023, 12, 31))},
                {"RLICASIPARTICOLARI", Value("1")},
                {"TIPOCANONE", Value("ANNUALE")}});
    // A later-year payment with no first-year payment before it: the computation cannot count
    // its annuity and asks.
    e.a.b.adempimento(TestoTipoAdempimento(Adempimento::StipulaAnnualitaSuccessive), QDate(2022, 1, 10),
                      {{"CALCTRIBSPEC", Value(true)}});
    // The editor opens with a computation that does nothing, and the real one is installed
    // afterwards. Otherwise the chooser could appear during the opening, with nothing yet waiting
    // to answer it.
    e.apri(TPraticaForm::VoceDatiGenerali, [](Pratica &) {});
    InstallaCalcoloTributi(e.p(), {});

    QStringList righe;
    QuandoAperto<TCanoniVariabiliForm>([&](TCanoniVariabiliForm *d) {
        attiva(d);
        for (int n = 0; n < 4; ++n)
            scrivi(d->canoni[size_t(n)], QString::number(1000 + 100 * n));
        QTest::mouseClick(d->cxButton1, Qt::LeftButton);
    });
    // Both dialogs have to be awaited before the single click below: confirming the rents starts
    // the computation, and that opens the chooser before the click returns.
    QuandoAperto<TScegliAnnualitaCanoniVariabiliForm>([&](TScegliAnnualitaCanoniVariabiliForm *d) {
        attiva(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Scegli annualità canoni variabili"));
        // The rows start from the second annuity, since this fulfilment pays for a later year. The
        // amounts are those just typed, 1100 to 1300, which shows that the chooser reads the rents
        // in memory.
        for (int i = 0; i < d->cxComboBoxANNUALITA->count(); ++i)
            righe << d->cxComboBoxANNUALITA->itemText(i);
        EXPECT_EQ(QApplication::focusWidget(), d->cxComboBoxANNUALITA);
        // The first row is the second annuity, so two steps down reach the fourth.
        QTest::keyClick(d->cxComboBoxANNUALITA, Qt::Key_Down);
        QTest::keyClick(d->cxComboBoxANNUALITA, Qt::Key_Down);
        Fotografa(*d, "scegli-annualita");
        d->close(); // the close box: the row shown is taken
    });
    QTest::mouseClick(pulsante(*e.f, "cxButtonCANONIVARIABILI"), Qt::LeftButton);
    EXPECT_EQ(righe, QStringList({"2° annualità - canone annuale € 1.100,00",
                                  "3° annualità - canone annuale € 1.200,00",
                                  "4° annualità - canone annuale € 1.300,00"}));
    ClientDataSet &c = e.p().ClientDataSetCRONOLOGIA;
    EXPECT_EQ(c.value(QStringLiteral("ANNUALITACANONEVARIABILE")).toInt(), 4);
    // With a yearly rent CANONE takes the first year's amount, 1000, and not the sum as in the
    // contract stated for its whole duration.
    EXPECT_EQ(importo(e.p().ClientDataSetDATI, "CANONE"), F(1000));
    EXPECT_EQ(importo(c, "IMPONIBILE"), F(1300)); // the fourth year's rent
    // Nothing was saved on the way: the working folder still has no rents.
    ClientDataSet salvati;
    // Loads the file on disk into a separate data set, so that the comparison is with what was
    // saved and not with the records the editor holds.
    loadFromFile(salvati, QDir(e.p().cArchivioPath).filePath(QStringLiteral("DATI.XML")));
    salvati.first();
    EXPECT_TRUE(salvati.value(QStringLiteral("CANONEANNUALITA2")).isNull());
    EXPECT_TRUE(e.p().lPraticaModificata());

    // "Chiudi" takes the row shown too.
    QuandoAperto<TScegliAnnualitaCanoniVariabiliForm>([](TScegliAnnualitaCanoniVariabiliForm *d) {
        attiva(d);
        QTest::keyClick(d->cxComboBoxANNUALITA, Qt::Key_Down);
        QTest::mouseClick(d->cxButtonCHIUDI, Qt::LeftButton);
    });
    // The annuity already chosen is cleared so that the computation has to ask again. A data set
    // takes new values after edit(). One step down from the first row gives the third annuity.
    c.edit();
    c.setValue(QStringLiteral("ANNUALITACANONEVARIABILE"), Value());
    e.p().RicalcolaAdempimento();
    EXPECT_EQ(c.value(QStringLiteral("ANNUALITACANONEVARIABILE")).toInt(), 3);
}
