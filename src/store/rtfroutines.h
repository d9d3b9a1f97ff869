#pragma once
// Routines on rich texts used when contracts and letters are composed.
#include <QByteArray>

class QTextCursor;
class QTextDocument;

namespace qv
{

// Inserts the whole source rich text in place of the target's selection, as one undo step.
void InserisciTestoRtf(const QTextDocument &source, QTextCursor &target);
// The same from RTF bytes; throws std::runtime_error "Errore nell'inserimento del testo RTF."
// when they cannot be read (the target is then unchanged).
void InserisciTestoRtf(const QByteArray &sourceRtf, QTextCursor &target);

// Applies the case markers "PrimaLetteraMaiuscola[...]", "TuttoMaiuscolo[...]" and
// "TuttoMinuscolo[...]" (written in any case) in that order: each marker and its "]" are
// removed and the enclosed text changes case, keeping its formatting. A marker without a "]"
// after it ends the processing of that marker.
void ApplicaMarcatoriMaiuscole(QTextDocument &doc);

} // namespace qv
