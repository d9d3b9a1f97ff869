#pragma once
// Reads back what a report wrote as PDF: its text as lines, top to bottom and left to right on
// each page, and its document information.
#include <QString>
#include <QStringList>

namespace qvtest
{

// The words of each line joined by one blank, every page in order; a page ends with "".
QStringList RighePdf(const QString &path);
// A key of the document information dictionary ("Title", "Author", ...); empty when missing.
QString InfoPdf(const QString &path, const char *chiave);
// Where `attese` appear in `righe`, each after the one before; true when all are found in order.
// On failure *mancante is the first one not found.
bool InOrdine(const QStringList &righe, const QStringList &attese, QString *mancante = nullptr);

} // namespace qvtest
