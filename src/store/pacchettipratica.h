#pragma once
// Field layouts of the pratica packets as their creators write them, and the packed party-id
// lists of CRONOLOGIA.
#include "platform/fielddef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qv
{

// Builds definitions from a compact layout: names with a type after the colon, separated by
// blanks. W40 wide string 40, S5 string 5, I integer, SI small integer, A auto-increment,
// B boolean, D date, C bcd 2 decimals, C3 bcd 3 decimals, M wide memo.
FieldDefs CampiDaTracciato(const char *tracciato);

FieldDefs CampiDati();       // "DATI.XML", 79 fields
FieldDefs CampiImmobili();   // "IMMOBILI.XML" as created, 26 fields
FieldDefs CampiCronologia(); // "CRONOLOGIA.XML", 107 fields
FieldDefs CampiVariabili();  // "VARIABILI.XML", 6 fields
FieldDefs CampiCedolare();   // "CEDOLARE.XML", 20 fields
FieldDefs CampiRicevute();   // "RICEVUTE.XML", 6 fields
// Clears the list and gives it the 52 fields of "SOGGETTI.XML".
void DefinisciCampiSoggetti(FieldDefs &defs);

// A party-id list: each id followed by one TAB ("3\t7\t"); empty for no id.
QString ComponiListaId(const QList<qint64> &ids);
// The ids of a packed list; empty pieces and pieces that are no whole number are dropped.
QList<qint64> ScomponiListaId(const QString &lista);

// A number of a packed list (a share, an id) read leniently, as the lists were always read:
// blanks, brackets and plus signs before it are skipped and a minus among them negates it;
// after that only the digits and the decimal comma count (thousands dots and stray characters
// are dropped, a second comma too). Nothing left reads as 0.
double NumeroDaLista(const QString &testo);
// The same, truncated to a whole number.
qint64 InteroDaLista(const QString &testo);
// The lines of a property's QUOTE text (a lessor's IDUNICO, a TAB, the share), split at CR LF
// or at a lone LF or CR; empty lines are dropped.
QStringList RigheQuote(const QString &quote);

// One lessor's flat-rate choice in IDLOCATORICS: the lessor's IDUNICO as text, a middle dot
// and the letter 'S' (apply the flat-rate tax), 'R' (revoke it) or 'N' (no action).
struct SceltaCedolareLocatore {
    QString id;
    QChar scelta; // null when the item has no middle dot or nothing after it
    bool operator==(const SceltaCedolareLocatore &) const = default;
};
inline constexpr char16_t kPuntoCedolare = u'\u00B7';
// The items in order, each id + "·" + letter + TAB; an item without a letter gives no item.
QString ComponiListaLocatoriCS(const QList<SceltaCedolareLocatore> &scelte);
// The items of a stored list; empty pieces between the tabs are dropped. The id is the text
// before the first middle dot, the letter the last character after it.
QList<SceltaCedolareLocatore> ScomponiListaLocatoriCS(const QString &lista);

} // namespace qv
