#pragma once
// The missing-data report "VERIFICA DATI MANCANTI FILE TELEMATICO RLI": the findings of the
// formal check grouped by category in a fixed order, written as a PDF into the temporary folder
// and opened with the desktop's program for PDF files.
#include <QStringList>

namespace qv
{

class Report;

// The categories in the order of the report; entries under any other category are not printed.
QStringList CategorieErroriFileRLI();

// Draws the report: for every category that occurs, a shaded heading box and a box with the
// lines of its entries (an entry's CR LF-joined lines on rows of their own; a row too wide for
// its box goes on below), running on across pages.
void DisegnaErroriFileRLI(Report &report, const QStringList &categorie, const QStringList &voci);

// The path to write base + ".PDF" to: that name, or base + " (n).PDF" with the first n whose file
// is not held open. An older report that is not open is deleted. Empty when no name is free
// (*errore tells why).
QString NomeFilePdfLibero(const QString &base, QString *errore);

// Writes the report into the temporary folder as "Verifica File Telematico RLI.PDF" (or a
// numbered sibling while that one is open) and opens it. Returns the path written, empty when
// nothing could be written (the user was told).
QString MostraErroriFileRLI(const QStringList &categorie, const QStringList &voci);

} // namespace qv
