// The rich-text editor as a user drives it: RTF in, the format bar, RTF out and read back; the
// undo and redo buttons; the colour menu; spelling suggestions in the Italian context menu; the
// variables menu of a clause built from the shipped table and a pratica's variables.
#include "platform/fielddef.h"
#include "platform/packetfile.h"
#include "platform/rtfreader.h"
#include "platform/spellchecker.h"
#include "platform/ui/richtexteditor.h"
#include "store/ui/menuvariabili.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace qv;

namespace
{

void select(QTextEdit *edit, const QString &word)
{
    QTextCursor c = edit->document()->find(word);
    ASSERT_FALSE(c.isNull()) << word.toStdString();
    edit->setTextCursor(c);
}

QTextCharFormat formatOf(const QTextDocument &doc, const QString &word)
{
    QTextCursor c = doc.find(word);
    EXPECT_FALSE(c.isNull()) << word.toStdString();
    c.setPosition(c.selectionStart() + 1);
    return c.charFormat();
}

QStringList captions(QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("--") + a->text() : a->text());
    return out;
}

} // namespace

TEST(RichTextUi, BoldThroughTheBarIsSavedAndReadBack)
{
    RichTextEditor e;
    e.show();
    ASSERT_TRUE(
        e.setRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Il canone \\i mensile\\i0  \\'e8 dovuto.\\par}"));
    EXPECT_FALSE(e.button("cxButtonANNULLA")->isEnabled()) << "a loaded text has nothing to undo";

    select(e.edit(), QStringLiteral("canone"));
    QTest::mouseClick(e.button("cxButtonBOLD"), Qt::LeftButton);
    select(e.edit(), QStringLiteral("mensile"));
    QTest::mouseClick(e.button("cxButtonBOLD"), Qt::LeftButton);

    QTextDocument back;
    ASSERT_TRUE(readRtf(e.rtf(), back));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Il canone mensile \u00e8 dovuto."));
    EXPECT_GE(formatOf(back, QStringLiteral("canone")).fontWeight(), QFont::Bold);
    EXPECT_GE(formatOf(back, QStringLiteral("mensile")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(back, QStringLiteral("mensile")).fontItalic());
    EXPECT_LT(formatOf(back, QStringLiteral("dovuto")).fontWeight(), QFont::Bold);
    EXPECT_LT(formatOf(back, QStringLiteral("Il")).fontWeight(), QFont::Bold);

    // Undo takes the last bold back, redo puts it again.
    ASSERT_TRUE(e.button("cxButtonANNULLA")->isEnabled());
    QTest::mouseClick(e.button("cxButtonANNULLA"), Qt::LeftButton);
    EXPECT_LT(formatOf(*e.edit()->document(), QStringLiteral("mensile")).fontWeight(), QFont::Bold);
    EXPECT_GE(formatOf(*e.edit()->document(), QStringLiteral("canone")).fontWeight(), QFont::Bold);
    ASSERT_TRUE(e.button("cxButtonRIPRISTINA")->isEnabled());
    QTest::mouseClick(e.button("cxButtonRIPRISTINA"), Qt::LeftButton);
    EXPECT_GE(formatOf(*e.edit()->document(), QStringLiteral("mensile")).fontWeight(), QFont::Bold);
}

TEST(RichTextUi, ColourMenuOffersTheSixteenNamedColours)
{
    RichTextEditor e;
    const QList<QAction *> items = e.colourMenu()->actions();
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Nero"));
    EXPECT_EQ(items[6]->text(), QStringLiteral("Verde azzuro"));
    EXPECT_EQ(items[6]->data().value<QColor>(), QColor(0, 128, 128));
    EXPECT_EQ(items[15]->data().value<QColor>(), QColor(255, 255, 255));

    e.setAlignmentButtonsVisible(false);
    EXPECT_TRUE(e.button("cxButtonCENTER")->isHidden());
    EXPECT_FALSE(e.button("cxButtonBOLD")->isHidden());
}

TEST(RichTextUi, MisspeltWordGetsSuggestionsInTheContextMenu)
{
    if (!SpellChecker::italian().isValid())
        GTEST_SKIP() << "hunspell-it is not installed";
    RichTextEditor e;
    e.resize(400, 300);
    e.show();
    ASSERT_TRUE(e.setRtf("{\\rtf1\\ansi Il {\\b contrato} di locazione\\par}"));
    QTextCursor c = e.edit()->document()->find(QStringLiteral("contrato"));
    c.setPosition(c.selectionStart() + 2);
    std::unique_ptr<QMenu> menu(e.createContextMenu(e.edit()->cursorRect(c).center()));
    QAction *fix = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("contratto"))
            fix = a;
    ASSERT_NE(fix, nullptr) << captions(menu.get()).join(' ').toStdString();
    fix->trigger();
    EXPECT_EQ(e.edit()->toPlainText(), QStringLiteral("Il contratto di locazione"));
    EXPECT_GE(formatOf(*e.edit()->document(), QStringLiteral("contratto")).fontWeight(), QFont::Bold);

    // On a correct word only the editing commands, in Italian.
    c = e.edit()->document()->find(QStringLiteral("locazione"));
    menu.reset(e.createContextMenu(e.edit()->cursorRect(c).center()));
    EXPECT_EQ(captions(menu.get()), (QStringList{"Annulla", "--", "Taglia", "Copia", "Incolla",
                                                 "Incolla come testo", "--", "Seleziona tutto"}));
}

TEST(RichTextUi, ClauseVariablesMenuFromTheShippedTableAndThePratica)
{
    QTemporaryDir pratica;
    PacketData v;
    v.fields = {integerField("ORDINE"),      autoIncField("IDUNICO"), wideStringField("DESCRIZIONE", 80),
                wideStringField("NOME", 30), wideMemoField("TESTO"),  booleanField("SISTEMA")};
    v.rows.push_back({Value(2), Value(1), Value("Uso"), Value("IMMOBILE-USO"), Value(""), Value(true)});
    v.rows.push_back(
        {Value(1), Value(2), Value("Composizione"), Value("IMMOBILE-COMPOSIZIONE"), Value(""), Value(true)});
    savePacketFile(pratica.filePath("VARIABILI.XML"), v, PacketFormat::Xml);

    RichTextEditor e;
    PopolaMenuVariabili(e, QStringLiteral("01"), QStringLiteral(QV_SOURCE_DIR "/data"), pratica.path());
    const QStringList voci = captions(e.variablesMenu());
    ASSERT_GT(voci.size(), 30);
    EXPECT_EQ(voci.mid(0, 3), (QStringList{"--Articolo", "$ARTICOLO$", "$TITOLO$"}));
    EXPECT_TRUE(voci.contains(QStringLiteral("$DATI-IMMOBILE$")));
    EXPECT_TRUE(voci.contains(QStringLiteral("$CANONEANNUALE$ ($CANONEANNUALE-IN-LETTERE$)")));
    EXPECT_FALSE(voci.contains(QStringLiteral("$ILSIGNORE$"))) << "a letter variable";
    EXPECT_EQ(voci.mid(voci.size() - 3),
              (QStringList{"--Variabili pratica", "$IMMOBILE-COMPOSIZIONE$", "$IMMOBILE-USO$"}));

    // A click puts the token in place of the selection.
    ASSERT_TRUE(e.setRtf("{\\rtf1\\ansi Stipulato il XX.\\par}"));
    select(e.edit(), QStringLiteral("XX"));
    for (QAction *a : e.variablesMenu()->actions())
        if (a->text() == QStringLiteral("$DATASTIPULA$"))
            a->trigger();
    EXPECT_EQ(e.edit()->toPlainText(), QStringLiteral("Stipulato il $DATASTIPULA$."));
}
