#pragma once
// The pieces of the RLI import that stand alone: the file read into an element tree within
// its limits, the two code tables back from the file's codes, the values of amounts, dates and
// shares as the file writes them, the readable text of a share list, and the attachment's name
// and file in the pratica's working folder.
#include "platform/errore.h"
#include "platform/value.h"
#include "telematic/xmlrli.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>

namespace qv
{

class ClientDataSet;

// A file the import refuses or a value it cannot take; the message is complete and Italian.
class ErroreImportazioneRLI : public Errore
{
public:
    explicit ErroreImportazioneRLI(const QString &messaggio) : Errore(messaggio) {}
};

// Bounds of what the import reads: an RLI file is at most 5 MB; the elements bound the memory
// the tree takes (an ordinary file has a few thousand).
inline constexpr qint64 kMassimoByteFileRLI = 8 * 1024 * 1024;
inline constexpr int kMassimaProfonditaRLI = 32;
inline constexpr int kMassimoElementiRLI = 200000;

// The file's bytes as an element tree whose root is "loc:Fornitura" holding "loc:Documento".
// Names are kept with their prefixes ("loc:Frontespizio"); an element's text is its character
// data when it has no child element, else empty (the indentation between children is no value).
// Attributes are not kept. Throws ErroreImportazioneRLI for a document with a DTD or an entity
// reference, one that is not well-formed, too large, too deep or with too many elements, or
// whose root or "loc:Documento" is not there.
std::unique_ptr<NodoXml> LeggiAlberoRLI(const QByteArray &byte);

// The contract types an RLI contract code ("L1" ... "T4") may stand for, in the order offered;
// none for any other code.
QStringList TipoContrattoDaCodice(const QString &codice);
// The fulfilment kind of a later fulfilment's code ("1" ... "8"): the whole-term payment and
// the consideration choose between the two kinds of codes 2 and 3. Empty for any other code.
QString AdempimentoDaCodice(const QString &codice, bool interaDurata, bool corrispettivo);

// An amount as the file writes it: digits with a decimal comma, or a decimal point, at most two
// decimals (more only as zeros), an optional sign; no thousands separator.
bool ImportoDaRLI(const QString &testo, Fixed *importo);
// A date as the file writes it: DDMMYYYY, a day that exists.
bool DataDaRLI(const QString &testo, QDate *data);

// The readable text of a QUOTE list: for each line (a lessor's IDUNICO, a TAB, the share) the
// lessor's COGNOME-RAGSOC, a blank and NOME, then " (" + share + "%) " when a share is given;
// an entry is empty for a lessor not in locatori or a share of "0"; a line without id and share
// is left out. Entries joined with CR LF, the whole trimmed. The lessors are found by IDUNICO
// without moving the dataset's cursor.
QString TestoQuotePossesso(const QString &quote, ClientDataSet &locatori);

// The attachment's name as the file gives it, made into a plain file name of the working
// folder: cut to what follows the last "/" or "\", every character other than a letter, a
// digit, a blank and . - _ ( ) replaced by "_", at most 120 characters, ".PDF" added when it
// has no PDF extension. Empty for a name that is empty, "." or ".." (no name of its own).
QString NomeAllegatoImportato(const QString &nome);
// Where the attachment goes in the folder: "$RLI$-001-" + the name, unless a file of the name
// or of that attachment name is there already; then "ALLEGATO_" + the first free number +
// ".PDF". A refused name goes straight to the numbered name. Names are compared without regard
// to case; an existing file is never the answer.
QString FileAllegatoImportato(const QString &cartella, const QString &nome);

// The attachment's standard Base64 text decoded strictly: anything that is not Base64 (a
// line break included) or a text longer than an RLI file can carry throws
// ErroreImportazioneRLI.
QByteArray DecodificaAllegatoRLI(const QString &base64);
// Decodes the text as DecodificaAllegatoRLI does and writes it to a file of that name that does
// not exist yet, whole or not at all; returns the file. Throws ErroreImportazioneRLI for the
// text, ErroreFile naming the file for the writing.
QString SalvaAllegatoBase64(const QString &base64, const QString &file);

} // namespace qv
