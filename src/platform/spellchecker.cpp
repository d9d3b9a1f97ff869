#include "platform/spellchecker.h"

#include <QFileInfo>

#include <hunspell/hunspell.hxx>

namespace qv
{

SpellChecker::SpellChecker()
    : SpellChecker(QStringLiteral("/usr/share/hunspell/it_IT.aff"),
                   QStringLiteral("/usr/share/hunspell/it_IT.dic"))
{
}

SpellChecker::SpellChecker(const QString &affPath, const QString &dicPath)
{
    if (!QFileInfo(affPath).isFile() || !QFileInfo(dicPath).isFile())
        return;
    hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(affPath).constData(),
                                           QFile::encodeName(dicPath).constData());
    utf8_ = QString::fromStdString(hunspell_->get_dict_encoding())
                .compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

SpellChecker::~SpellChecker() = default;

std::string SpellChecker::encode(const QString &s) const
{
    return utf8_ ? s.toStdString() : s.toLatin1().toStdString();
}

QString SpellChecker::decode(const std::string &s) const
{
    return utf8_ ? QString::fromStdString(s) : QString::fromLatin1(s.data(), qsizetype(s.size()));
}

bool SpellChecker::lookUp(const QString &word) const
{
    return hunspell_->spell(encode(word));
}

bool SpellChecker::isCorrect(const QString &word) const
{
    if (!hunspell_ || word.isEmpty())
        return true;
    const auto hit = cache_.constFind(word);
    if (hit != cache_.constEnd())
        return *hit;
    bool ok = lookUp(word);
    if (!ok) {
        QString w = word;
        w.replace(QChar(0x2019), QLatin1Char('\''));
        const qsizetype apostrophe = w.indexOf(QLatin1Char('\''));
        if (apostrophe >= 0) {
            const QString first = w.left(apostrophe + 1);
            const QString rest = w.mid(apostrophe + 1);
            ok = lookUp(w) || (!rest.isEmpty() && lookUp(first) && lookUp(rest));
        }
    }
    cache_.insert(word, ok);
    return ok;
}

QStringList SpellChecker::suggestions(const QString &word) const
{
    QStringList out;
    if (!hunspell_ || word.isEmpty())
        return out;
    for (const std::string &s : hunspell_->suggest(encode(word)))
        out << decode(s);
    return out;
}

} // namespace qv
