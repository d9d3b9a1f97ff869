// The base-text windows as the user works them: a new letter copied from a shipped one,
// edited and saved, closed with and without changes; a text deleted from the list.
#include "fotografia.h"
#include "platform/rtfreader.h"
#include "platform/ui/richtexteditor.h"
#include "scripteduserinteraction.h"
#include "shell/testibase.h"
#include "shell/ui/testibaseform.h"
#include "store/settaggi.h"
#include "testoricco.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// The shipped letters in a base-text folder of their own, the program data read from the
// shipped tables (the variables menu).
struct Testi {
    QTemporaryDir dir;
    QString testiSalvati = cTestiPath, sistemaSalvato = cSystemPath;
    ScriptedUserInteraction user;
    int menu = 0;

    Testi()
    {
        cTestiPath = dir.path();
        cSystemPath = QStringLiteral(QV_SOURCE_DIR "/data");
        const QDir spediti(QStringLiteral(QV_SOURCE_DIR "/data/TESTI"));
        for (const QString &f : spediti.entryList(QDir::Files))
            QFile::copy(spediti.filePath(f), dir.filePath(f));
        QFile altro(dir.filePath("Lettera al conduttore.rtf"));
        if (altro.open(QIODevice::WriteOnly))
            altro.write("{\\rtf1\\ansi Gentile conduttore\\par}");
    }
    ~Testi()
    {
        cTestiPath = testiSalvati;
        cSystemPath = sistemaSalvato;
    }
    QByteArray leggi(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

void scegli(QListWidget *lista, const QString &nome)
{
    const QList<QListWidgetItem *> trovati = lista->findItems(nome, Qt::MatchExactly);
    ASSERT_EQ(trovati.size(), 1) << nome.toStdString();
    lista->scrollToItem(trovati.first());
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(trovati.first()).center());
    ASSERT_EQ(lista->currentItem(), trovati.first());
}

TEST(TestiBaseForm, LetteraDisdettaIsCreatedFromADelegationAndEdited)
{
    Testi t;
    TSelezioneTestoBaseForm selezione([&t] { ++t.menu; });
    selezione.show();
    EXPECT_EQ(selezione.windowTitle(), "Selezione testo base di riferimento");
    ASSERT_EQ(selezione.cxListBoxTESTI->count(), 5);
    EXPECT_EQ(selezione.cxListBoxTESTI->currentRow(), 0); // the first name is selected
    scegli(selezione.cxListBoxTESTI, "Delega per la registrazione del contratto");

    // A name already there (in another case) keeps the dialog open for another one.
    t.user.textAnswers = {QStringLiteral("lettera al CONDUTTORE"), QStringLiteral("Lettera disdetta")};
    QTest::mouseClick(selezione.cxButtonOK, Qt::LeftButton);
    EXPECT_TRUE(selezione.isVisible());
    EXPECT_EQ(t.user.texts(), QStringList{"Testo base già esistente. Impossibile proseguire."});
    QTest::mouseClick(selezione.cxButtonOK, Qt::LeftButton);
    EXPECT_FALSE(selezione.isVisible());
    EXPECT_EQ(selezione.result(), QDialog::Accepted);
    const QString nuovo = t.dir.filePath("Lettera disdetta.RTF");
    EXPECT_EQ(selezione.cResult, nuovo);
    EXPECT_EQ(t.leggi(nuovo), t.leggi(t.dir.filePath("Delega per la registrazione del contratto.rtf")));
    EXPECT_EQ(t.menu, 1);

    // The editor on the new text: typed, a word made bold, saved.
    TModificaTestiBaseForm editor(nuovo);
    ASSERT_TRUE(editor.carica());
    editor.show();
    QTextEdit *edit = editor.cxRichEditTESTO->edit();
    EXPECT_TRUE(edit->toPlainText().contains("$MF-DELEGA-LOCATORI$"));
    // The letter variables are offered.
    EXPECT_TRUE(captions(editor.cxRichEditTESTO->variablesMenu()).contains("$DATASTAMPA$"));
    EXPECT_FALSE(captions(editor.cxRichEditTESTO->variablesMenu()).contains("$ARTICOLO$")); // clauses only
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, " Disdetta del contratto.");
    select(*editor.cxRichEditTESTO, "Disdetta");
    QTest::mouseClick(editor.cxRichEditTESTO->button("cxButtonBOLD"), Qt::LeftButton);
    t.user.messages.clear();
    QTest::mouseClick(editor.cxButtonSALVA, Qt::LeftButton);
    EXPECT_TRUE(t.user.messages.empty()); // "Salva" asks nothing
    QTextDocument salvato;
    ASSERT_TRUE(readRtf(t.leggi(nuovo), salvato));
    EXPECT_TRUE(salvato.toPlainText().endsWith(" Disdetta del contratto."));
    EXPECT_TRUE(formatOf(salvato, "Disdetta").font().bold());
    EXPECT_TRUE(salvato.toPlainText().contains("$DATI-DELEGATO$"));
    const QByteArray dopoSalva = t.leggi(nuovo);

    // More typing, then "Chiudi" answered No: the file stays as at the last "Salva".
    QTest::keyClicks(edit, "Da non tenere. ");
    t.user.messages.clear();
    t.user.answers.push_back(MessageButton::No);
    QTest::mouseClick(editor.cxButtonCHIUDI, Qt::LeftButton);
    ASSERT_EQ(t.user.messages.size(), 1u);
    EXPECT_EQ(t.user.messages[0].text, "Salvare le modifiche?");
    EXPECT_EQ(t.user.messages[0].defaultButton, MessageButton::Yes);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(t.leggi(nuovo), dopoSalva);
}

TEST(TestiBaseForm, ClosingAnUntouchedTextAsksNothingAndWritesNothing)
{
    Testi t;
    const QString file = t.dir.filePath("Comunicazione cedolare secca.rtf");
    const QByteArray prima = t.leggi(file);
    const QDateTime quando = QFileInfo(file).lastModified();
    {
        TModificaTestiBaseForm editor(file);
        ASSERT_TRUE(editor.carica());
        editor.show();
        Fotografa(editor, "testo-base-cedolare");
        // Moving about and selecting is no change.
        QTest::keyClick(editor.cxRichEditTESTO->edit(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(editor.cxRichEditTESTO->edit(), Qt::Key_Home, Qt::ShiftModifier);
        editor.close(); // the close box
        EXPECT_FALSE(editor.isVisible());
    }
    EXPECT_TRUE(t.user.messages.empty());
    EXPECT_EQ(t.leggi(file), prima);
    EXPECT_EQ(QFileInfo(file).lastModified(), quando);

    // Changed and closed with the close box: Yes saves, Escape the same way.
    TModificaTestiBaseForm editor(file);
    ASSERT_TRUE(editor.carica());
    editor.show();
    QTest::keyClicks(editor.cxRichEditTESTO->edit(), "Nota. ");
    t.user.answers.push_back(MessageButton::Yes);
    QTest::keyClick(editor.cxRichEditTESTO->edit(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    QTextDocument salvato;
    ASSERT_TRUE(readRtf(t.leggi(file), salvato));
    EXPECT_TRUE(salvato.toPlainText().startsWith("Nota. "));
}

TEST(TestiBaseForm, AnUnreadableTextIsNotOpened)
{
    Testi t;
    QFile guasto(t.dir.filePath("Guasta.rtf"));
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly));
    guasto.write("{\\rtf1 dati\\bin99999 persi}");
    guasto.close();
    TModificaTestiBaseForm editor(guasto.fileName());
    EXPECT_FALSE(editor.carica());
    ASSERT_EQ(t.user.messages.size(), 1u);
    EXPECT_EQ(t.user.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(t.leggi(guasto.fileName()), "{\\rtf1 dati\\bin99999 persi}");
}

TEST(TestiBaseForm, EliminaRemovesOtherTextsButNeverAProtectedOne)
{
    Testi t;
    TSelezioneTestoBaseForm selezione([&t] { ++t.menu; });
    selezione.show();
    selezione.activateWindow();
    (void)QTest::qWaitForWindowActive(&selezione);
    QListWidget *lista = selezione.cxListBoxTESTI;
    scegli(lista, "Comunicazione cedolare secca");
    QTest::keyClick(lista, Qt::Key_Delete);
    EXPECT_EQ(t.user.texts(), QStringList{"Impossibile eliminare il testo base selezionato."});
    EXPECT_EQ(lista->count(), 5);

    scegli(lista, "Lettera al conduttore");
    t.user.messages.clear();
    t.user.answers.push_back(MessageButton::Ok);
    QTest::keyClick(lista, Qt::Key_Delete);
    ASSERT_EQ(t.user.messages.size(), 1u);
    EXPECT_EQ(t.user.messages[0].text, "Eliminare il testo base \"Lettera al conduttore\"?");
    EXPECT_EQ(lista->count(), 4);
    EXPECT_TRUE(lista->findItems("Lettera al conduttore", Qt::MatchExactly).isEmpty());
    EXPECT_FALSE(QFile::exists(t.dir.filePath("Lettera al conduttore.rtf")));
    EXPECT_EQ(t.menu, 1);

    // "Chiudi" closes without a result.
    QTest::mouseClick(selezione.cxButtonCHIUDI, Qt::LeftButton);
    EXPECT_FALSE(selezione.isVisible());
    EXPECT_TRUE(selezione.cResult.isEmpty());
}

} // namespace
