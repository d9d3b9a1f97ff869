#include "platform/spellchecker.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(SpellChecker, ItalianWordsAndSuggestions)
{
    SpellChecker &it = SpellChecker::italian();
    if (!it.isValid())
        GTEST_SKIP() << "hunspell-it is not installed";
    for (const char *ok : {"locazione", "conduttore", "immobile", "città", "perché", "Roma"})
        EXPECT_TRUE(it.isCorrect(QString::fromUtf8(ok))) << ok;
    for (const char *bad : {"locazzione", "condutore", "immobbile"})
        EXPECT_FALSE(it.isCorrect(QString::fromUtf8(bad))) << bad;
    EXPECT_TRUE(it.suggestions("locazzione").contains("locazione"));
    EXPECT_TRUE(it.isCorrect(QString(500, u'x'))) << "no word is that long";
}

TEST(SpellChecker, MissingDictionaryTakesEveryWordAsCorrect)
{
    SpellChecker none("/nonexistent/xx.aff", "/nonexistent/xx.dic");
    EXPECT_FALSE(none.isValid());
    EXPECT_TRUE(none.isCorrect("qwzx"));
    EXPECT_TRUE(none.suggestions("qwzx").isEmpty());
}

TEST(SpellChecker, ElidedWordsAreCorrectWhenBothHalvesAre)
{
    // The dictionary holds "dell'" and "l'" and the nouns, never the elided forms whole.
    SpellChecker mini(QStringLiteral(QV_FIXTURES_DIR "/spelling/mini.aff"),
                      QStringLiteral(QV_FIXTURES_DIR "/spelling/mini.dic"));
    ASSERT_TRUE(mini.isValid());
    const struct {
        const char *parola;
        bool corretta;
    } casi[] = {
        {"dell'immobile", true},
        {"dell\u2019immobile", true}, // the typographic apostrophe
        {"l\u2019affitto", true},
        {"l'affitto", true},
        {"dell'", true},
        {"immobile", true},
        {"dell'immobbile", false},    // the second half is wrong
        {"dall'immobile", false},     // the first half is wrong
        {"'immobile", false},         // nothing before the apostrophe
        {"dell''immobile", false},    // split after the first apostrophe only
        {"l'affitto'stanza", false},  // the rest is no word
        {"immobbile", false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(mini.isCorrect(QString::fromUtf8(c.parola)), c.corretta) << c.parola;

    // Suggestions for a wrong rest keep the first half as the user wrote it.
    EXPECT_TRUE(mini.suggestions(QStringLiteral("dell'immobbile")).contains(QStringLiteral("dell'immobile")));
    EXPECT_TRUE(mini.suggestions(QString::fromUtf8("dell\u2019immobbile"))
                    .contains(QString::fromUtf8("dell\u2019immobile")));
    EXPECT_LE(mini.suggestions(QStringLiteral("dell'immobbile"), 1).size(), 1);
}
