#include "platform/spellchecker.h"

#include <QFile>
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

bool SpellChecker::isCorrect(const QString &word) const
{
    if (!hunspell_ || word.isEmpty() || word.size() > kMaxWord)
        return true;
    return hunspell_->spell(encode(word));
}

QStringList SpellChecker::suggestions(const QString &word, int max) const
{
    QStringList out;
    if (!hunspell_ || word.isEmpty() || word.size() > kMaxWord)
        return out;
    for (const std::string &s : hunspell_->suggest(encode(word))) {
        if (out.size() >= max)
            break;
        out << decode(s);
    }
    return out;
}

SpellChecker &SpellChecker::italian()
{
    static SpellChecker checker;
    return checker;
}

} // namespace qv
