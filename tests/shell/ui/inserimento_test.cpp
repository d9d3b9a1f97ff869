// Typing into the editor as a user does: amounts in the Italian form, the wheel over the general
// page, the tax code and the municipality lists.
#include "ambiente.h"
#include "store/pacchettipratica.h"
#include "store/referencetables.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// Leaving a field is what writes it, and focus moves properly in an active window, so the tests
// wait here until it is active.
void mostra(QWidget &w)
{
    w.resize(1100, 500); // shorter than the general page, which then scrolls
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Types amounts key by key and checks three places: the field's text, the record in cents and the
// messages shown. Text that is not an amount must leave the record alone and be named in the
// message.
TEST(InserimentoEditor, AmountsAreReadAsItaliansWriteThem)
{
    Ambiente a;
    auto f = a.editor();
    mostra(*f);
    Pratica &p = f->pratica();
    auto *canone = campo<QLineEdit>(*f, p.ClientDataSetDATI, "CANONE");
    auto *luogo = campo<QLineEdit>(*f, p.ClientDataSetDATI, "LUOGOSTIPULA");

    struct Caso {
        const char *testo;
        int64_t centesimi; // what the record holds afterwards
        const char *mostrato;
        bool rifiutato;
    };
    // The order matters: the rejected texts expect 960000, the value left by "9600" just before
    // them. "abc9x" contains a digit and is still refused whole, as is "9,60,00" with its two
    // commas.
    const std::vector<Caso> casi = {
        {"9.600,00", 960000, "9.600,00", false},
        {"1.234.567,89", 123456789, "1.234.567,89", false},
        {"9600", 960000, "9.600,00", false},
        {"abc", 960000, "9.600,00", true},
        {"abc9x", 960000, "9.600,00", true},
        {"9,60,00", 960000, "9.600,00", true},
    };
    for (const Caso &c : casi) {
        // Cleared in each round, so that the message count belongs to this text alone.
        a.user.messages.clear();
        canone->setFocus();
        canone->selectAll();
        QTest::keyClicks(canone, QString::fromUtf8(c.testo));
        EXPECT_EQ(canone->text(), QString::fromUtf8(c.testo)) << "typed as it stands";
        luogo->setFocus(); // leaving the field writes it
        EXPECT_EQ(p.ClientDataSetDATI.value("CANONE").toFixed(2).units, c.centesimi) << c.testo;
        EXPECT_EQ(canone->text(), QString::fromUtf8(c.mostrato)) << c.testo;
        if (c.rifiutato) {
            ASSERT_EQ(a.user.messages.size(), 1u) << c.testo;
            EXPECT_EQ(a.user.messages[0].text,
                      QStringLiteral("\"%1\" non è un importo valido: scriverlo come 1.234,56.")
                          .arg(QString::fromUtf8(c.testo)));
        } else {
            EXPECT_TRUE(a.user.messages.empty()) << a.user.texts().join("|").toStdString();
        }
    }

    // Pasted, a value shown elsewhere reads back whole.
    QApplication::clipboard()->setText(QStringLiteral("1.250,50"));
    canone->setFocus();
    canone->selectAll();
    QTest::keyClick(canone, Qt::Key_V, Qt::ControlModifier);
    // Return writes the field just as leaving it does, without moving the focus first.
    QTest::keyClick(canone, Qt::Key_Return);
    EXPECT_EQ(p.ClientDataSetDATI.value("CANONE").toFixed(2).units, 125050);
    QApplication::clipboard()->setText(QStringLiteral("circa mille"));
    canone->setFocus();
    canone->selectAll();
    a.user.messages.clear();
    QTest::keyClick(canone, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(canone->text(), "circa mille") << "nothing is dropped unseen";
    QTest::keyClick(canone, Qt::Key_Return);
    EXPECT_EQ(a.user.messages.size(), 1u);
    // The refused paste leaves the 1.250,50 from the paste before it.
    EXPECT_EQ(p.ClientDataSetDATI.value("CANONE").toFixed(2).units, 125050);
}

// Sends one wheel event to the widget's centre; 120 is one notch and a negative delta scrolls
// down. When the widget ignores the event, Qt passes it on to the parents, which is how a notch
// over a combo can reach the scroll area.
bool rotella(QWidget *w, int delta)
{
    const QPointF centro(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent ev(centro, w->mapToGlobal(centro), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    return QApplication::sendEvent(w, &ev);
}

TEST(InserimentoEditor, ScrollingTheGeneralPageChangesNoChoice)
{
    Ambiente a;
    auto f = a.editor();
    mostra(*f);
    Pratica &p = f->pratica();
    auto *casi = campo<QComboBox>(*f, p.ClientDataSetDATI, "RLICASIPARTICOLARI");
    auto *eventi = campo<QComboBox>(*f, p.ClientDataSetDATI, "RLIEVENTIECCEZIO");
    auto *area = qobject_cast<QScrollArea *>(f->pagina(TPraticaForm::PaginaDatiGenerali));
    ASSERT_NE(area, nullptr);
    // The combo is brought into view before the scroll position is noted, so the later comparison
    // measures the wheel and not this step.
    area->ensureWidgetVisible(casi);
    QApplication::processEvents();
    const int prima = area->verticalScrollBar()->value();
    const QString casiPrima = p.ClientDataSetDATI.value("RLICASIPARTICOLARI").toString();
    const QString eventiPrima = p.ClientDataSetDATI.value("RLIEVENTIECCEZIO").toString();
    // Three notches over two combos that do not have the focus: their values have to stay while
    // the page moves.
    for (int i = 0; i < 3; ++i) {
        rotella(casi, -120);
        rotella(eventi, -120);
    }
    EXPECT_EQ(p.ClientDataSetDATI.value("RLICASIPARTICOLARI").toString(), casiPrima);
    EXPECT_EQ(p.ClientDataSetDATI.value("RLIEVENTIECCEZIO").toString(), eventiPrima);
    EXPECT_EQ(f->didascaliaVoce(TPraticaForm::VoceLocatori), "Locatori") << "no sublease slipped in";
    EXPECT_GT(area->verticalScrollBar()->value(), prima) << "the page scrolled";

    // Chosen with the focus, the wheel does change the choice, as the user then means it.
    casi->setFocus();
    rotella(casi, -120);
    EXPECT_NE(p.ClientDataSetDATI.value("RLICASIPARTICOLARI").toString(), casiPrima);
}

// A party's page with a municipality table to look up in.
struct AmbienteComuni : Ambiente {
    // The form receives a pointer to these tables, so this object has to outlive the editors made
    // from it. The test declares it first for that reason.
    ReferenceTables tabelle;
    AmbienteComuni()
    {
        // Both municipality datasets get the same rows. The fields are defined before the dataset
        // is created, and the sort order and the first position are set once the rows are in.
        for (ClientDataSet *ds : {&tabelle.ClientDataSetCOMUNI(), &tabelle.ClientDataSetCOMUNIFORLOOKUP()}) {
            ds->setFieldDefs(CampiDaTracciato("COMUNE:W60 PROVINCIA:W2 CAP:W5 CODICE:W4"));
            ds->createDataSet();
            // MILANO and MILAZZO begin with "MILA", while MILETO shares three letters and must not
            // match.
            for (const char *c : {"ABANO TERME", "AGRIGENTO", "MILANO", "MILAZZO", "MILETO", "PISA", "ROMA"}) {
                ds->append();
                ds->setValue("COMUNE", QString::fromLatin1(c));
                ds->post();
            }
            ds->setIndexFieldNames("COMUNE");
            ds->first();
        }
    }
    // Opens the pratica with the tables attached and gives it a document name before the form
    // takes it over.
    std::unique_ptr<TPraticaForm> editorConTabelle()
    {
        auto p = b.apri();
        p->cNomeFilePraticaQ7 = QDir(cTempPath).filePath("Contratto Rossi.Q7V");
        return std::make_unique<TPraticaForm>(std::move(p), &tabelle);
    }
};

TEST(InserimentoEditor, TypedMunicipalityIsPickedFromItsCompletionsAndTheTaxCodeShowsWhole)
{
    AmbienteComuni a;
    auto f = a.editorConTabelle();
    mostra(*f);
    f->dxNavBar1LinkClick(TPraticaForm::VoceLocatori);
    Pratica &p = f->pratica();
    auto *nascita = campo<QComboBox>(*f, p.ClientDataSetSOGGETTI, "LDINAS");
    nascita->setFocus();
    // Selecting the text first makes the typed letters replace what the record holds.
    nascita->lineEdit()->selectAll();
    QTest::keyClicks(nascita->lineEdit(), "MILA");
    QAbstractItemView *proposte = nascita->completer()->popup();
    ASSERT_TRUE(proposte->isVisible()) << "the completions are offered";
    // Down moves to the first completion, MILANO in alphabetical order, and Return takes it.
    QTest::keyClick(proposte, Qt::Key_Down);
    QTest::keyClick(proposte, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(nascita->currentText(), "MILANO");
    // Moving the focus away writes the chosen name into the record.
    campo<QLineEdit>(*f, p.ClientDataSetSOGGETTI, "NOME")->setFocus();
    EXPECT_EQ(p.ClientDataSetSOGGETTI.value("LDINAS").toString(), "MILANO");

    // Sixteen characters of a tax code fit its field.
    auto *cf = campo<QLineEdit>(*f, p.ClientDataSetSOGGETTI, "CODFIS");
    cf->setText("WWWMMM80A01F205W");
    // The text's own width plus 8 pixels for the frame and margins, measured in the field's font
    // so that it holds on different systems.
    EXPECT_GE(cf->width(), cf->fontMetrics().horizontalAdvance(cf->text()) + 8);
}

} // namespace
