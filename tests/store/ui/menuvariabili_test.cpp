// The variables popup of the rich-text editor filled from the variables tables: the entries of
// every editor and of the editor's kind, and in a clause those of the shipped table and the
// pratica's own variables; a click puts the variable in place of the selection.
#include "store/ui/menuvariabili.h"

#include "platform/fielddef.h"
#include "platform/packetfile.h"
#include "platform/ui/richtexteditor.h"
#include "testoricco.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace qv;
using qvtest::captions;
using qvtest::formatOf;
using qvtest::select;

TEST(RichTextEditor, VariablesPopupInsertsTheCaptionInPlaceOfTheSelection)
{
    QTemporaryDir system;
    PacketData p;
    p.fields = {{"TIPO", FieldType::String, 2},  {"ORDINE", FieldType::Integer},
                {"IDUNICO", FieldType::Integer}, {"SEPARATOR", FieldType::Boolean},
                {"NOME", FieldType::String, 40}, {"DESCRIZIONE", FieldType::Memo}};
    p.rows.push_back(
        {Value("11"), Value(1), Value(1), Value(false), Value("$DATAODIERNA$"), Value("la data")});
    p.rows.push_back({Value("01"), Value(2), Value(2), Value(true), Value("Parti"), Value("")});
    p.rows.push_back({Value("01"), Value(3), Value(3), Value(false), Value("$LOCATORE$"), Value("chi loca")});
    savePacketFile(system.filePath("VARIABILIPOPUP.CDS"), p, PacketFormat::Xml);

    RichTextEditor e;
    PopolaMenuVariabili(e, "01", system.path(), QString());
    QStringList captions;
    for (QAction *a : e.variablesMenu()->actions())
        captions << (a->isSeparator() ? "--" + a->text() : a->text());
    EXPECT_EQ(captions, QStringList({"$DATAODIERNA$", "--Parti", "$LOCATORE$"}));
    EXPECT_EQ(e.variablesMenu()->actions().first()->toolTip(), "la data");

    ASSERT_TRUE(e.setRtf(R"({\rtf1 Il {\b XXX} dichiara})"));
    select(e, "XXX");
    e.variablesMenu()->actions().last()->trigger();
    EXPECT_EQ(e.edit()->toPlainText(), "Il $LOCATORE$ dichiara");
    EXPECT_EQ(formatOf(e, "$LOCATORE$").fontWeight(), QFont::Bold);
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
