#pragma once
// Spelling of single words with a Hunspell dictionary (Italian by default). Without the
// dictionary files the checker is off: every word passes and nothing is suggested, so an
// installation without hunspell-it still edits texts.
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

namespace qv
{

class SpellChecker
{
public:
    // The dictionary of the system: /usr/share/hunspell/it_IT.{aff,dic}.
    SpellChecker();
    SpellChecker(const QString &affPath, const QString &dicPath);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    bool isEnabled() const { return hunspell_ != nullptr; }

    // A word with an apostrophe that the dictionary rejects as a whole passes when both halves
    // do, split after the first apostrophe ("dell'" and "immobile"); the typographic
    // apostrophe counts as the typewriter one.
    bool isCorrect(const QString &word) const;
    QStringList suggestions(const QString &word) const;

private:
    bool lookUp(const QString &word) const;
    std::string encode(const QString &s) const;
    QString decode(const std::string &s) const;

    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_ = true;
    mutable QHash<QString, bool> cache_; // highlighting asks for the same words again and again
};

} // namespace qv
