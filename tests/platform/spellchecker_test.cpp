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
