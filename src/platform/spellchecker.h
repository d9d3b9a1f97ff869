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
    bool isCorrect(const QString &word) const;
    QStringList suggestions(const QString &word, int max = 8) const;

    // The one checker the editors share (the dictionary takes a while to load).
    static SpellChecker &italian();

private:
    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_ = true;
    std::string encode(const QString &word) const;
    QString decode(const std::string &word) const;
};

} // namespace qv
