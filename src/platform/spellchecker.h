#pragma once
// Italian spelling on Hunspell with the hunspell-it dictionary.
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

namespace qv
{

class SpellChecker
{
public:
    // Without paths, the system's Italian dictionary (/usr/share/hunspell/it_IT).
    explicit SpellChecker(const QString &affPath = {}, const QString &dicPath = {});
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // False when the dictionary is not installed; every word is then taken as correct.
    bool isValid() const { return bool(hunspell_); }
    // An elided word ("dell'immobile", also with the typographic apostrophe "dell’immobile")
    // the dictionary does not hold whole is correct when both its halves are: the part up to and
    // including the first apostrophe ("dell'") and the rest ("immobile").
    bool isCorrect(const QString &word) const;
    // For an elided word whose first half is correct, the suggestions for the rest follow the
    // dictionary's own, each with the same first half.
    QStringList suggestions(const QString &word, int max = 8) const;

    // The one checker the editors share (the dictionary takes a while to load).
    static SpellChecker &italian();

private:
    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_ = true;
    bool spell(const QString &word) const;
    QStringList suggest(const QString &word) const;
    std::string encode(const QString &word) const;
    QString decode(const std::string &word) const;
};

} // namespace qv
