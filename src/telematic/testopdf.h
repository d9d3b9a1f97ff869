#pragma once
// The text of a PDF as the receipt parser reads it, and short texts written as a PDF (the
// confirmation of a sending).
//
// The text: for each page, first to last (at most kPagineTestoPdf), CR LF and then the page's
// lines top to bottom, joined by CR LF. The words of a line are those whose baselines meet;
// where the gap between two words is wider than two blanks a new block begins, and each line
// is written as its blocks between double quotes, separated by commas: "block","block".
#include <QString>
#include <QStringList>

namespace qv
{

inline constexpr int kPagineTestoPdf = 50;

// False with an Italian message naming the file when it is missing, damaged, not a PDF or
// protected by a password.
bool LeggiTestoPdf(const QString &file, QString &testo, QString *errore = nullptr);

// Writes the lines as an A4 PDF: the title (when not empty) in blue above a rule, then one line
// every 9 mm in a fixed-pitch font, going on on new pages when a page is full. The file's
// extension becomes ".PDF" (added when it has none); the document is written whole or not at
// all. False with an Italian message.
bool ScriviTestoPdf(const QString &file, const QStringList &righe, const QString &titolo,
                    QString *errore = nullptr);
// The name ScriviTestoPdf writes for file.
QString NomeFileTestoPdf(const QString &file);

} // namespace qv
