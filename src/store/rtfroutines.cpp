#include "store/rtfroutines.h"

#include "platform/richtext.h"
#include "platform/rtfreader.h"

#include <QTextCursor>
#include <QTextDocument>
#include <stdexcept>

namespace qv
{

void InserisciTestoRtf(const QTextDocument &source, QTextCursor &target)
{
    target.beginEditBlock();
    insertRichText(target, source);
    target.endEditBlock();
}

void InserisciTestoRtf(const QByteArray &sourceRtf, QTextCursor &target)
{
    QTextDocument source;
    if (!readRtf(sourceRtf, source))
        throw std::runtime_error("Errore nell'inserimento del testo RTF.");
    InserisciTestoRtf(source, target);
}

namespace
{

enum class CaseChange { FirstUpper, Upper, Lower };

// The original searched the first 999,999 characters only.
constexpr qsizetype kSearchLimit = 999999;

void replaceChar(QTextDocument &doc, qsizetype pos, QChar c)
{
    QTextCursor at(&doc);
    at.setPosition(int(pos + 1));
    const QTextCharFormat fmt = at.charFormat(); // the format of the character being replaced
    at.setPosition(int(pos), QTextCursor::KeepAnchor);
    at.insertText(QString(c), fmt);
}

void removeRange(QTextDocument &doc, qsizetype from, qsizetype to)
{
    QTextCursor c(&doc);
    c.setPosition(int(from));
    c.setPosition(int(to), QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

} // namespace

void ApplicaMarcatoriMaiuscole(QTextDocument &doc)
{
    static const struct {
        QLatin1StringView marker;
        CaseChange change;
    } markers[] = {
        {QLatin1StringView("PrimaLetteraMaiuscola["), CaseChange::FirstUpper},
        {QLatin1StringView("TuttoMaiuscolo["), CaseChange::Upper},
        {QLatin1StringView("TuttoMinuscolo["), CaseChange::Lower},
    };
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    for (const auto &m : markers) {
        for (;;) {
            // Document positions and plain-text indexes agree: one character per position.
            const QString text = doc.toPlainText();
            if (!text.contains(u']'))
                break;
            const qsizetype at = text.indexOf(m.marker, 0, Qt::CaseInsensitive);
            if (at < 0 || at + m.marker.size() > kSearchLimit)
                break;
            const qsizetype begin = at + m.marker.size();
            const qsizetype close = text.indexOf(u']', begin);
            if (close < 0)
                break;
            for (qsizetype i = begin; i < close; ++i) {
                const QChar c = text[i];
                QChar changed = c;
                if (m.change == CaseChange::Upper || (m.change == CaseChange::FirstUpper && i == begin))
                    changed = c.toUpper();
                else if (m.change == CaseChange::Lower)
                    changed = c.toLower();
                if (changed != c && c.isLetter())
                    replaceChar(doc, i, changed);
            }
            removeRange(doc, close, close + 1);
            removeRange(doc, at, begin);
        }
    }
    edit.endEditBlock();
}

} // namespace qv
