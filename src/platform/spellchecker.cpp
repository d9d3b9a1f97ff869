#include "platform/spellchecker.h"

#include <QFile>
#include <utility>
#include <hunspell.hxx>

namespace qv
{

namespace
{
const char *const kDefaultDictionary = "/usr/share/hunspell/it_IT";
// Longer "words" are no words; Hunspell is not given them.
constexpr qsizetype kMaxWord = 100;
} // namespace

SpellChecker::SpellChecker(const QString &affPath, const QString &dicPath)
{
    const QString aff = affPath.isEmpty() ? QString::fromLatin1(kDefaultDictionary) + ".aff" : affPath;
    const QString dic = dicPath.isEmpty() ? QString::fromLatin1(kDefaultDictionary) + ".dic" : dicPath;
    if (!QFile::exists(aff) || !QFile::exists(dic))
        return;
    hunspell_ =
        std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    const QByteArray enc = QByteArray(hunspell_->get_dic_encoding()).toUpper();
    utf8_ = enc == "UTF-8" || enc == "UTF8";
}

SpellChecker::~SpellChecker() = default;

std::string SpellChecker::encode(const QString &word) const
{
    // Dictionaries not in UTF-8 are in an ISO-8859 page; Latin-1 covers Italian.
    return utf8_ ? word.toStdString() : word.toLatin1().toStdString();
}

QString SpellChecker::decode(const std::string &word) const
{
    return utf8_ ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

namespace
{

// The two halves of an elided word, the typographic apostrophe read as the typewriter one:
// "dell’immobile" gives "dell'" and "immobile". Empty halves when there is no apostrophe, or
// nothing before or after it.
std::pair<QString, QString> halves(const QString &word)
{
    const QString w = QString(word).replace(u'\u2019', u'\'');
    const qsizetype at = w.indexOf(u'\'');
    if (at <= 0 || at + 1 >= w.size())
        return {};
    return {w.left(at + 1), w.mid(at + 1)};
}

} // namespace

bool SpellChecker::spell(const QString &word) const
{
    return hunspell_->spell(encode(word));
}

QStringList SpellChecker::suggest(const QString &word) const
{
    QStringList out;
    for (const std::string &s : hunspell_->suggest(encode(word)))
        out << decode(s);
    return out;
}

bool SpellChecker::isCorrect(const QString &word) const
{
    if (!hunspell_ || word.isEmpty() || word.size() > kMaxWord)
        return true;
    if (spell(word))
        return true;
    // The dictionary knows elided words with the typewriter apostrophe only.
    if (word.contains(u'\u2019') && spell(QString(word).replace(u'\u2019', u'\'')))
        return true;
    // The halves are looked up in the dictionary itself, never through this rule again.
    const auto [first, rest] = halves(word);
    return !first.isEmpty() && spell(first) && spell(rest);
}

QStringList SpellChecker::suggestions(const QString &word, int max) const
{
    QStringList out;
    if (!hunspell_ || word.isEmpty() || word.size() > kMaxWord)
        return out;
    out = suggest(word);
    const auto [first, rest] = halves(word);
    if (!first.isEmpty() && spell(first) && !spell(rest)) {
        // Written back with the apostrophe the user typed.
        const QString prefix = word.left(first.size());
        for (const QString &s : suggest(rest))
            if (!out.contains(prefix + s))
                out << prefix + s;
    }
    if (out.size() > max)
        out.resize(max);
    return out;
}

SpellChecker &SpellChecker::italian()
{
    static SpellChecker checker;
    return checker;
}

} // namespace qv
