#include "platform/ui/databinding.h"

#include "platform/componenttexts.h"
#include "platform/datasettablemodel.h"
#include "scripteduserinteraction.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

struct Tabella {
    ClientDataSet ds;
    Tabella()
    {
        ds.setFieldDefs({autoIncField("IDUNICO"), wideStringField("NOME", 5), bcdField("CANONE"),
                         dateField("DATA"), booleanField("FLAG"), wideStringField("TIPO", 30),
                         integerField("COPIE"), wideMemoField("NOTE")});
        ds.createDataSet();
        for (const char *nome : {"ROSSI", "BIANC"}) {
            ds.append();
            ds.setValue("NOME", QString::fromLatin1(nome));
            ds.setValue("CANONE", Fixed::fromUnits(123456));
            ds.post();
        }
        ds.first();
    }
};

void digita(QLineEdit *e, const QString &testo)
{
    e->clear();
    e->setModified(true);
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

TEST(DataBinding, TextFieldsLimitToTheWidthFollowTheCursorAndWriteIntoTheRecord)
{
    Tabella t;
    DataBindingGroup g;
    QLineEdit nome;
    g.lineEdit(t.ds, "NOME", &nome, true);
    EXPECT_EQ(nome.maxLength(), 5);
    EXPECT_EQ(nome.text(), "ROSSI");
    t.ds.next();
    EXPECT_EQ(nome.text(), "BIANC");

    digita(&nome, "verdissimo");
    EXPECT_EQ(nome.text(), "VERDI"); // typed upper case, cut at the width by the control
    EXPECT_EQ(t.ds.state(), DataSetState::Edit);
    EXPECT_EQ(t.ds.value("NOME").toString(), "VERDI");
    t.ds.first(); // leaving the record posts it
    EXPECT_EQ(t.ds.state(), DataSetState::Browse);
    t.ds.last();
    EXPECT_EQ(t.ds.value("NOME").toString(), "VERDI");

    digita(&nome, "");
    EXPECT_TRUE(t.ds.value("NOME").isNull());
}

TEST(DataBinding, AmountsReadAndTypeTheItalianWay)
{
    Tabella t;
    ScriptedUserInteraction user;
    DataBindingGroup g;
    QLineEdit canone, copie;
    g.amountEdit(t.ds, "CANONE", &canone);
    g.amountEdit(t.ds, "COPIE", &copie);
    EXPECT_EQ(canone.text(), "1.234,56");
    EXPECT_TRUE(copie.text().isEmpty());

    const std::vector<std::pair<QString, int64_t>> casi = {
        {"2500.5", 250050}, {"2500,50", 250050}, {"-3.7", -370}, {"0", 0}};
    for (const auto &[testo, centesimi] : casi) {
        digita(&canone, testo);
        EXPECT_EQ(t.ds.value("CANONE").toFixed(2).units, centesimi) << testo.toStdString();
    }
    canone.setText("1.000.000"); // pasted with thousands
    canone.setModified(true);
    EXPECT_TRUE(g.scriviTutti());
    EXPECT_EQ(t.ds.value("CANONE").toFixed(2).units, 100000000);
    canone.clear();
    QTest::keyClicks(&canone, "2500");
    QTest::keyClick(&canone, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(&canone, "5");
    EXPECT_EQ(canone.text(), "2500,5"); // the keypad's point typed the decimal comma
    QTest::keyClick(&canone, Qt::Key_Return);
    EXPECT_EQ(canone.text(), "2.500,50");

    digita(&copie, "3");
    EXPECT_EQ(t.ds.value("COPIE").toInt(), 3);
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(testoImporto(Fixed::fromUnits(-123456789)), "-1.234.567,89");
    EXPECT_EQ(testoImporto(Fixed::fromUnits(5, 3)), "0,005");
}

TEST(DataBinding, DatesAreNullableAndBadOnesAreRefused)
{
    Tabella t;
    ScriptedUserInteraction user;
    DataBindingGroup g;
    QLineEdit data;
    g.dateEdit(t.ds, "DATA", &data);
    EXPECT_TRUE(data.text().isEmpty());
    digita(&data, "5/3/2021");
    EXPECT_EQ(t.ds.value("DATA").toDate(), QDate(2021, 3, 5));
    EXPECT_EQ(data.text(), "05/03/2021");

    digita(&data, "31/02/2021");
    EXPECT_EQ(t.ds.value("DATA").toDate(), QDate(2021, 3, 5)); // kept
    EXPECT_EQ(data.text(), "05/03/2021");
    EXPECT_EQ(user.texts(), QStringList({componentTexts().invalidDate + ": \"31/02/2021\"."}));

    digita(&data, "");
    EXPECT_TRUE(t.ds.value("DATA").isNull());
}

QPushButton *pulsante(QWidget *w, const QString &testo)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == testo)
            return b;
    return nullptr;
}

TEST(DataBinding, TheDateCalendarPicksTodayADayOrNothing)
{
    Tabella t;
    ScriptedUserInteraction user;
    DataBindingGroup g;
    QLineEdit data;
    auto *b = g.dateEdit(t.ds, "DATA", &data);
    data.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&data));
    const ComponentTexts &testi = componentTexts();

    // The button at the right of the control; "today" writes today's date.
    ASSERT_NE(b->calendarAction(), nullptr);
    b->calendarAction()->trigger();
    QWidget *calendario = QApplication::activePopupWidget();
    ASSERT_NE(calendario, nullptr);
    ASSERT_NE(pulsante(calendario, testi.today), nullptr);
    QTest::mouseClick(pulsante(calendario, testi.today), Qt::LeftButton);
    EXPECT_EQ(t.ds.value("DATA").toDate(), QDate::currentDate());
    EXPECT_EQ(data.text(), QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // F4 opens it on the stored date; Enter on the calendar takes the day moved to.
    digita(&data, "10/01/2022");
    data.setFocus();
    QTest::keyClick(&data, Qt::Key_F4);
    calendario = QApplication::activePopupWidget();
    ASSERT_NE(calendario, nullptr);
    auto *mese = calendario->findChild<QCalendarWidget *>();
    ASSERT_NE(mese, nullptr);
    EXPECT_EQ(mese->selectedDate(), QDate(2022, 1, 10));
    QWidget *giorni = mese->findChild<QAbstractItemView *>();
    ASSERT_NE(giorni, nullptr);
    QTest::keyClick(giorni, Qt::Key_Right);
    QTest::keyClick(giorni, Qt::Key_Return);
    EXPECT_EQ(t.ds.value("DATA").toDate(), QDate(2022, 1, 11));

    // The clear button leaves no date.
    QTest::keyClick(&data, Qt::Key_Down, Qt::AltModifier);
    calendario = QApplication::activePopupWidget();
    ASSERT_NE(calendario, nullptr);
    QTest::mouseClick(pulsante(calendario, testi.clearDate), Qt::LeftButton);
    EXPECT_TRUE(t.ds.value("DATA").isNull());
    EXPECT_TRUE(data.text().isEmpty());

    // A locked control opens no calendar.
    g.setLocked(true);
    EXPECT_FALSE(b->calendarAction()->isEnabled());
    EXPECT_EQ(b->openCalendar(), nullptr);
    EXPECT_TRUE(user.messages.empty());
}

TEST(DataBinding, ChoicesStoreTheirValuesAndReadOnlyControlsWriteNothing)
{
    Tabella t;
    DataBindingGroup g;
    QComboBox tipo;
    QCheckBox flag;
    QPlainTextEdit note;
    g.combo(t.ds, "TIPO", &tipo, {{"0", ""}, {"1", "Canone diverso"}, {"2", "Sublocazione"}});
    g.checkBox(t.ds, "FLAG", &flag);
    g.memo(t.ds, "NOTE", &note);
    EXPECT_EQ(tipo.currentIndex(), -1); // no stored value: nothing chosen
    tipo.setCurrentIndex(2);
    Q_EMIT tipo.activated(2);
    EXPECT_EQ(t.ds.value("TIPO").toString(), "2");
    EXPECT_EQ(tipo.currentText(), "Sublocazione");

    flag.click();
    EXPECT_TRUE(t.ds.value("FLAG").toBool());

    note.setPlainText("riga uno\nriga due");
    note.document()->setModified(true); // as typed
    EXPECT_TRUE(g.scriviTutti());
    EXPECT_EQ(t.ds.value("NOTE").toString(), "riga uno\nriga due");
    t.ds.post();

    // Frozen: the controls take nothing.
    g.setLocked(true);
    EXPECT_FALSE(tipo.isEnabled());
    note.setPlainText("altro");
    note.document()->setModified(true);
    g.scriviTutti();
    EXPECT_EQ(t.ds.value("NOTE").toString(), "riga uno\nriga due");
    EXPECT_EQ(t.ds.state(), DataSetState::Browse);
    g.setLocked(false);
    EXPECT_EQ(note.toPlainText(), "riga uno\nriga due");
}

TEST(DataBinding, LookupStoresTheTableSpellingAndRefusesUnknownTexts)
{
    Tabella t;
    ScriptedUserInteraction user;
    ClientDataSet comuni;
    comuni.setFieldDefs({wideStringField("COMUNE", 40)});
    comuni.createDataSet();
    for (const char *c : {"PISA", "PISTOIA", "ROMA"}) {
        comuni.append();
        comuni.setValue("COMUNE", QString::fromLatin1(c));
        comuni.post();
    }
    DataBindingGroup g;
    QComboBox combo;
    g.lookup(t.ds, "TIPO", &combo, comuni, "COMUNE");
    combo.setEditText("pistoia");
    combo.lineEdit()->setModified(true);
    EXPECT_TRUE(g.scriviTutti());
    EXPECT_EQ(t.ds.value("TIPO").toString(), "PISTOIA");
    combo.setEditText("Atlantide");
    combo.lineEdit()->setModified(true);
    EXPECT_FALSE(g.scriviTutti());
    EXPECT_EQ(t.ds.value("TIPO").toString(), "PISTOIA");
    EXPECT_EQ(combo.currentText(), "PISTOIA");
    EXPECT_EQ(user.messages.size(), 1u);
}

// Reads the record when the control is left, as the program's edit-exit commands do.
class LettoreUscita : public QObject
{
public:
    explicit LettoreUscita(ClientDataSet &ds) : ds_(ds) {}
    QString letto;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut)
            letto = ds_.value("NOME").toString();
        return false;
    }

private:
    ClientDataSet &ds_;
};

TEST(DataBinding, LeavingTheControlWritesBeforeOtherFiltersReadTheRecord)
{
    Tabella t;
    DataBindingGroup g;
    QLineEdit nome;
    auto *b = g.lineEdit(t.ds, "NOME", &nome);
    LettoreUscita lettore(t.ds);
    nome.installEventFilter(&lettore);
    b->filtraPerPrimo();
    nome.setText("NERI");
    nome.setModified(true);
    QFocusEvent uscita(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&nome, &uscita);
    EXPECT_EQ(lettore.letto, "NERI");
}

TEST(DataBinding, GridRowAndCursorMoveTogether)
{
    Tabella t;
    DataSetTableModel model(t.ds, {{"NOME", "Nome", {}}});
    QTableView view;
    collegaGriglia(&view, &model);
    EXPECT_EQ(view.currentIndex().row(), 0);
    view.setCurrentIndex(model.index(1, 0));
    EXPECT_EQ(t.ds.recNo(), 2);
    t.ds.first();
    EXPECT_EQ(view.currentIndex().row(), 0);
}

} // namespace
