#pragma once
// Public lists in CSV form (municipalities, revenue-agency offices) turned into the program's
// reference tables "COMUNI.CDS" and "UFFICI.CDS". The files come from outside: ";" or ","
// separators, quoted fields, a header row, UTF-8 (with or without its mark) or Windows-1252.
// Nothing is written unless every row converts whole: a missing column or a value wider than
// its field stops the conversion with an Italian message naming the line.
#include "platform/fielddef.h"
#include "platform/packet.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qv
{

// The layouts of the two tables, as the program ships them.
FieldDefs CampiTabellaComuni(); // CODICE, COMUNE, PROVINCIA, CAP, SOPPRESSO
FieldDefs CampiTabellaUffici(); // CODICE, CITTA, PROVINCIA

enum class CodificaCsv { Automatica, Utf8, Windows1252 };

// The text of a CSV file: UTF-8 when the bytes are (its mark removed), else Windows-1252,
// unless the encoding is given.
QString DecodificaCsv(const QByteArray &bytes, CodificaCsv codifica = CodificaCsv::Automatica);
// The separator of a header line: ";" when it has more of them than of ",", else ",".
QChar SeparatoreCsv(const QString &primaRiga);
// The records of a CSV text: fields split at the separator outside double quotes, quotes
// doubled inside a quoted field, line breaks inside quotes kept; empty lines skipped. *righe
// receives the line where each record begins (from 1). False with *errore on an unclosed quote.
bool LeggiCsv(const QString &testo, QChar separatore, QList<QStringList> *record, QList<int> *righe,
              QString *errore);

// How the table's fields come from the CSV's columns: field name and column header (compared
// without regard to case and surrounding blanks) or "#n" for the n-th column from 1.
using MappaColonne = QList<QPair<QString, QString>>;

// The packet of the table from the CSV text: every text value trimmed and in upper case;
// SOPPRESSO true for "1", "S", "SI", "SÌ", "TRUE", "VERO", "X" (any case), false otherwise or
// when not mapped. Fields not mapped are left empty, except that CODICE and the name field
// must be mapped. False with an Italian message and *pacchetto untouched on any fault.
bool ConvertiCsvInTabella(const QString &testo, const FieldDefs &campi, const MappaColonne &mappa,
                          QChar separatore, PacketData *pacchetto, QString *errore);

// The command line of tools/convertitabella, arguments without the program's name:
//   comuni|uffici FILE.csv TABELLA.CDS CAMPO=colonna ... [--separatore=;|,]
//   [--codifica=utf-8|windows-1252] [--binario]
// Writes the table (XML unless --binario) whole or not at all. Returns the exit code: 0 done,
// 1 the input was refused, 2 wrong arguments; *messaggio tells what happened.
int EseguiConvertiTabella(const QStringList &argomenti, QString *messaggio);

} // namespace qv
