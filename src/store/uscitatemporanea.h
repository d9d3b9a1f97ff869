#pragma once
// Where the reports that are only shown (computations, calendars, worksheets) are written: the
// program's private temporary folder, under a fixed base name.
#include "platform/pdfinfo.h"

#include <QString>

namespace qv
{

// The file cTempPath + "/" + base + "." + estensione, an older one of that name removed first
// (NomeDocumentoUnivoco in overwrite mode). The temporary folder is made again, private to the
// user, when it is missing. Empty with an Italian message in *errore when no name can be had.
QString NomeUscitaTemporanea(const QString &base, const QString &estensione, QString *errore);

// The document information of the program's printed reports: the title, the program as
// creator, its maker as author and producer.
PdfInfo InfoDocumentoProgramma(const QString &titolo);

} // namespace qv
