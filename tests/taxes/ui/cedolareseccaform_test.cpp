#include "taxes/ui/calcolocedolareseccaform.h"

#include "aiuticedolare.h"
#include "irpefspedita.h"
#include "platform/packetfile.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "store/pratica.h"
#include "taxes/calcolocedolaresecca.h"
#include "taxes/tabellairpef.h"
#include "taxes/ui/calcolodetrazioniform.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using qvtest::cedolare::digita;
using qvtest::euro;
using qvtest::cedolare::leggi;
using qvtest::PraticaBuilder;
using qvtest::cedolare::quandoAperto;
using qvtest::cedolare::valore;

namespace
{

const BloccoIrpef &anno2007()
{
    return qvtest::TabellaIrpefSpedita().blocco(2007);
}

bool cedolareSegnata(TCalcoloCedolareSeccaForm &f)
{
    const QString piu = QStringLiteral("Regime più conveniente");
    EXPECT_NE(f.cxImageSTANDARD->toolTip() == piu, f.cxImageCEDOLARE->toolTip() == piu);
    EXPECT_FALSE(f.cxImageCEDOLARE->pixmap().isNull());
    return f.cxImageCEDOLARE->toolTip() == piu;
}

// An agreed rent of 500.00 a month in a high-tension municipality, its comparison open.
struct Confronto {
    ScriptedUserInteraction user;
    PraticaBuilder b{2};
    std::unique_ptr<Pratica> p;
    std::unique_ptr<CalcoloCedolareSecca> calcolo;
    std::unique_ptr<TCalcoloCedolareSeccaForm> form;

    explicit Confronto(const std::function<void(ClientDataSet &)> &figure = {})
    {
        b.dati({{"TIPOCANONE", Value("MENSILE")}, {"CANONE", euro(500)}});
        p = b.apri();
        if (figure) {
            ClientDataSet ds;
            loadFromFile(ds, file());
            ds.append();
            figure(ds);
            ds.post();
            saveToFile(ds, file(), PacketFormat::Xml);
        }
        calcolo = std::make_unique<CalcoloCedolareSecca>(*p, anno2007());
        QString errore;
        EXPECT_TRUE(calcolo->Apri(&errore)) << errore.toStdString();
        form = std::make_unique<TCalcoloCedolareSeccaForm>(*calcolo);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    QString file() const { return QDir(p->cArchivioPath).filePath(QStringLiteral("CEDOLARE.XML")); }
    double campo(const char *nome)
    {
        return calcolo->ClientDataSetCEDOLARE.value(QString::fromLatin1(nome)).toDouble();
    }
};

} // namespace

TEST(CedolareSeccaForm, TypedIncomeMovesTheTick)
{
    // The employee's deduction of an earlier comparison is read back from the packet.
    Confronto c([](ClientDataSet &ds) {
        ds.setValue(QStringLiteral("DETRAZIONILAVOROSTANDARD"), euro(1840));
        ds.setValue(QStringLiteral("DETRAZIONILAVOROCEDOLARE"), euro(1840));
    });
    TCalcoloCedolareSeccaForm &f = *c.form;
    EXPECT_EQ(f.edit(QStringLiteral("REDDITOLOCAZIONE"))->text(), QStringLiteral("3.990,00"));
    EXPECT_EQ(valore(f, "DETRAZIONILAVORO", 0), QStringLiteral("-1.840,00"));
    // No other income: the deduction wipes the ordinary IRPEF, which beats the flat tax.
    EXPECT_EQ(valore(f, "TOTALEDETRAZIONI", 0), QStringLiteral("-918,00")); // never below the gross tax
    EXPECT_EQ(valore(f, "TOTALE", 0), QStringLiteral("42,00"));
    EXPECT_EQ(valore(f, "TOTALE", 1), QStringLiteral("600,00"));
    EXPECT_FALSE(cedolareSegnata(f));

    digita(f.edit(QStringLiteral("REDDITOCOMPLESSIVO")), QStringLiteral("30000"));
    EXPECT_EQ(valore(f, "REDDITOCOMPLESSIVO", 1), QStringLiteral("30.000,00"));
    EXPECT_EQ(valore(f, "IMPOSTALORDA", 0), QStringLiteral("9.236,00")); // 33,990: 3,450 + 3,510 + 2,276
    EXPECT_EQ(valore(f, "IMPOSTALORDA", 1), QStringLiteral("7.720,00"));
    EXPECT_EQ(valore(f, "TOTALE", 0), QStringLiteral("7.438,00"));
    EXPECT_EQ(valore(f, "TOTALE", 1), QStringLiteral("6.480,00"));
    EXPECT_TRUE(cedolareSegnata(f));
    EXPECT_EQ(QApplication::focusWidget(), f.edit(QStringLiteral("REDDITOLOCAZIONE"))); // Enter moved on

    // A large enough ISTAT update given up tips it back.
    digita(f.edit(QStringLiteral("ADEGUAMENTOISTAT")), QStringLiteral("16"));
    EXPECT_EQ(valore(f, "ADEGUAMENTOISTAT", 0), QStringLiteral("-960,00"));
    EXPECT_EQ(valore(f, "TOTALE", 0), QStringLiteral("6.478,00"));
    EXPECT_FALSE(cedolareSegnata(f));

    // Letters never reach an amount: refused with a word, the amount kept; a lone point is decimal.
    EXPECT_TRUE(c.user.messages.empty()) << c.user.texts().join(QLatin1Char('\n')).toStdString();
    digita(f.edit(QStringLiteral("ONERIDEDUCIBILI")), QStringLiteral("mille"));
    EXPECT_DOUBLE_EQ(c.campo("ONERIDEDUCIBILI"), 0);
    ASSERT_EQ(c.user.messages.size(), 1u);
    EXPECT_TRUE(c.user.messages[0].text.contains(QStringLiteral("non è un importo valido")));
    f.edit(QStringLiteral("ONERIDEDUCIBILI"))->clear();
    digita(f.edit(QStringLiteral("ONERIDEDUCIBILI")), QStringLiteral("1000.5"));
    EXPECT_DOUBLE_EQ(c.campo("ONERIDEDUCIBILI"), 1000.5);
    EXPECT_EQ(valore(f, "ONERIDEDUCIBILI", 1), QStringLiteral("-1.000,50"));
    EXPECT_EQ(c.user.messages.size(), 1u);
}

// "Calcola detrazioni" on 23,990.00 of income: the employee's 1,047; a pension shows the age row;
// "OK" fills both columns, "Annulla" keeps them; a typed total must be an amount.
TEST(CedolareSeccaForm, DeductionsDialogFillsBothColumns)
{
    Confronto c;
    TCalcoloCedolareSeccaForm &f = *c.form;
    digita(f.edit(QStringLiteral("REDDITOCOMPLESSIVO")), QStringLiteral("20000"));

    quandoAperto<TCalcoloDetrazioniForm>([](TCalcoloDetrazioniForm &d) {
        EXPECT_EQ(d.windowTitle(),
                  QStringLiteral("Detrazioni da lavoro dipendente, pensioni e altri redditi"));
        EXPECT_EQ(d.cxEditREDDITO->text(), QStringLiteral("23.990,00"));
        EXPECT_TRUE(d.cxEditREDDITO->isReadOnly());
        EXPECT_EQ(d.cxComboBoxTIPO->currentText(), QStringLiteral("Lavoro dipendente"));
        EXPECT_FALSE(d.cxComboBoxETA->isVisible());
        EXPECT_FALSE(d.cxLabelETA->isVisible());
        EXPECT_EQ(d.cxEditTOTALE->text(), QStringLiteral("1.047,00"));
        EXPECT_TRUE(d.cxEditTOTALE->isReadOnly());
        EXPECT_EQ(d.cxEditTOTALE->palette().color(QPalette::Base), QColor(240, 202, 166));

        d.cxComboBoxTIPO->setFocus();
        QTest::keyClick(d.cxComboBoxTIPO, Qt::Key_Down); // "Pensione"
        EXPECT_EQ(d.cxComboBoxTIPO->currentText(), QStringLiteral("Pensione"));
        EXPECT_TRUE(d.cxComboBoxETA->isVisible());
        EXPECT_TRUE(d.cxLabelETA->isVisible());
        EXPECT_EQ(d.cxEditTOTALE->text(), QStringLiteral("973,00")); // 1,255 x 31,010 / 40,000
        d.cxComboBoxETA->setFocus();
        QTest::keyClick(d.cxComboBoxETA, Qt::Key_Down); // over 75
        EXPECT_EQ(d.cxEditTOTALE->text(), QStringLiteral("1.005,00"));
        QTest::mouseClick(d.cxButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(f.cxButtonDETRAZIONILAVORO, Qt::LeftButton);
    EXPECT_EQ(valore(f, "DETRAZIONILAVORO", 0), QStringLiteral("-1.005,00"));
    EXPECT_EQ(valore(f, "DETRAZIONILAVORO", 1), QStringLiteral("-1.005,00"));
    EXPECT_DOUBLE_EQ(c.campo("DETRAZIONILAVOROSTANDARD"), 1005);
    EXPECT_DOUBLE_EQ(c.campo("DETRAZIONILAVOROCEDOLARE"), 1005);

    // "Annulla" keeps what the columns hold.
    quandoAperto<TCalcoloDetrazioniForm>(
        [](TCalcoloDetrazioniForm &d) { QTest::mouseClick(d.cxButtonANNULLA, Qt::LeftButton); });
    QTest::mouseClick(f.cxButtonDETRAZIONILAVORO, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(c.campo("DETRAZIONILAVOROSTANDARD"), 1005);

    // By hand: a text that is no amount keeps the dialog open; an amount is taken to whole euros.
    quandoAperto<TCalcoloDetrazioniForm>([&c](TCalcoloDetrazioniForm &d) {
        QTest::mouseClick(d.cxButtonSBLOCCA, Qt::LeftButton);
        EXPECT_EQ(d.cxButtonSBLOCCA->text(), QStringLiteral("Calcolo automatico"));
        EXPECT_FALSE(d.cxEditTOTALE->isReadOnly());
        d.cxEditTOTALE->clear();
        QTest::keyClicks(d.cxEditTOTALE, QStringLiteral("mille"));
        const size_t messaggi = c.user.messages.size();
        QTest::mouseClick(d.cxButtonOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(c.user.messages.size(), messaggi + 1);
        EXPECT_TRUE(
            c.user.messages.back().text.contains(QStringLiteral("\"mille\" non è un importo valido")));
        d.cxEditTOTALE->clear();
        QTest::keyClicks(d.cxEditTOTALE, QStringLiteral("1200.6")); // a lone point is the decimal one
        EXPECT_EQ(d.cxEditTOTALE->text(), QStringLiteral("1200.6"));
        QTest::mouseClick(d.cxButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(f.cxButtonDETRAZIONILAVORO, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(c.campo("DETRAZIONILAVOROSTANDARD"), 1201);
    EXPECT_EQ(valore(f, "DETRAZIONILAVORO", 1), QStringLiteral("-1.201,00"));

    // Above the last band the deduction is 0, and 0 is what the columns then hold.
    digita(f.edit(QStringLiteral("REDDITOCOMPLESSIVO")), QStringLiteral("60000"));
    quandoAperto<TCalcoloDetrazioniForm>([](TCalcoloDetrazioniForm &d) {
        EXPECT_EQ(d.cxEditTOTALE->text(), QStringLiteral("0,00"));
        QTest::mouseClick(d.cxButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(f.cxButtonDETRAZIONILAVORO, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(c.campo("DETRAZIONILAVOROSTANDARD"), 0);
    EXPECT_EQ(valore(f, "DETRAZIONILAVORO", 0), QString());
}

TEST(CedolareSeccaForm, ChiudiAndEscapeWriteNothing)
{
    for (int modo : {0, 1, 2}) {
        Confronto c;
        const QByteArray prima = c.file().isEmpty() ? QByteArray() : leggi(c.file());
        ASSERT_FALSE(prima.isEmpty());
        TCalcoloCedolareSeccaForm &f = *c.form;
        digita(f.edit(QStringLiteral("REDDITOCOMPLESSIVO")), QStringLiteral("25000"));
        digita(f.edit(QStringLiteral("ADDIZIONALEREGIONALE")), QStringLiteral("1,5"));
        if (modo == 0)
            QTest::mouseClick(f.cxButtonANNULLA, Qt::LeftButton);
        else if (modo == 1)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.close();
        EXPECT_FALSE(f.isVisible()) << modo;
        EXPECT_EQ(f.result(), QDialog::Rejected) << modo;
        c.form.reset();
        c.calcolo.reset();
        EXPECT_EQ(leggi(c.file()), prima) << modo;
        EXPECT_FALSE(c.p->lPraticaModificata()) << modo;
    }
}

// "OK" saves what is being typed too; the figures are there at the next opening.
TEST(CedolareSeccaForm, OkKeepsTheFiguresForTheNextOpening)
{
    Confronto c;
    TCalcoloCedolareSeccaForm &f = *c.form;
    digita(f.edit(QStringLiteral("REDDITOCOMPLESSIVO")), QStringLiteral("20000"));
    QLineEdit *oneri = f.edit(QStringLiteral("ONERIDEDUCIBILI"));
    oneri->setFocus();
    QTest::keyClicks(oneri, QStringLiteral("1500")); // no Enter: still being typed
    QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(c.p->lPraticaModificata());
    c.form.reset();
    c.calcolo = std::make_unique<CalcoloCedolareSecca>(*c.p, anno2007());
    QString errore;
    ASSERT_TRUE(c.calcolo->Apri(&errore));
    TCalcoloCedolareSeccaForm di_nuovo(*c.calcolo);
    EXPECT_EQ(di_nuovo.edit(QStringLiteral("REDDITOCOMPLESSIVO"))->text(), QStringLiteral("20.000,00"));
    EXPECT_EQ(di_nuovo.edit(QStringLiteral("ONERIDEDUCIBILI"))->text(), QStringLiteral("1.500,00"));
    EXPECT_EQ(valore(di_nuovo, "REDDITONETTO", 0), QStringLiteral("22.490,00"));
}
