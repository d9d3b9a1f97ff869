#pragma once
// The table "mapRLI.txt" of the program-data folder, which tells the RLI import which element
// of the file fills which field: one mapping a line, TABLE, FIELD and the element names of the
// path from the section's start element, separated by TABs (empty fields between TABs do not
// count). The general data come first, then, from the first line beginning "CRONOLOGIA", the
// fulfilment; each line beginning "START" opens a section of records whose third field names
// its element under "loc:Documento". In those sections a line beginning "*" is a comment.
#include <QList>
#include <QString>
#include <QStringList>

namespace qv
{

class NodoXml;

inline const QString kFileMappaRLI = QStringLiteral("mapRLI.txt");

struct RigaMappaRLI {
    int numero = 0; // its line in the table, from 1
    QString tabella;
    QString campo;
    QStringList percorso; // element names, from the section's start element
};

// The sections of records, by their element under "loc:Documento".
enum class TipoSezioneRLI { Soggetti, Immobili, Relazioni, CanoniVariabili };

struct SezioneNodiRLI {
    TipoSezioneRLI tipo = TipoSezioneRLI::Soggetti;
    QString elemento; // "loc:Soggetti", "loc:Immobili", "loc:Relazioni", "loc:CanoniVariabili"
    int numero = 0;   // the line of its START marker
    QList<RigaMappaRLI> righe;
};

struct MappaRLI {
    QList<RigaMappaRLI> datiGenerali; // start element "loc:Documento", into DATI
    QList<RigaMappaRLI> adempimento;  // start element "loc:Documento", into the new fulfilment
    QList<SezioneNodiRLI> sezioni;    // in the table's order
};

// Reads the table's text (line ends CR LF or LF). A line with a TABLE but no FIELD, a START
// marker without an element or with an element the import does not know: false with an
// Italian message naming the line.
bool LeggiMappaRLI(const QString &testo, MappaRLI *mappa, QString *errore);
// The same from the file; a missing or unreadable file gives its own message.
bool CaricaMappaRLI(const QString &file, MappaRLI *mappa, QString *errore);

// The text a mapping line reads from its start element: the path is walked from the start
// element as far as the file has it (the first child of each name); the text is that of the
// element the walk reached. A container's text is empty, so a path whose element is missing
// from the file reads empty. Without a start element (null) the text is "ERRORE".
QString TestoMappaRLI(const NodoXml *inizio, const QStringList &percorso);
// TABLE + "." + FIELD + ": " + that text.
QString ValoreMappaRLI(const NodoXml *inizio, const RigaMappaRLI &riga);

// "riga 12 della tabella mapRLI.txt (DATI DATASTIPULA)", for the messages.
QString DescrizioneRigaMappaRLI(const RigaMappaRLI &riga);

} // namespace qv
