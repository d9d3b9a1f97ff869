#pragma once
// The packed texts the pratica keeps in memo fields, read and written in one place: a
// property's merged parcels (GRAFFATI) and ownership shares (QUOTE), and the party-id lists of
// a fulfilment (IDCEDENTI, IDCESSIONARI, IDLOCATORICS).
//
// The writers give the one form the program stores: lines joined by CR LF with none after the
// last, fields by TAB, each id of a list followed by a TAB. The readers take what older
// versions, imports and hand edits left: a lone LF or CR also ends a line, numbers are read
// leniently.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv
{

// The lines of a packed text: split at CR LF, or at a lone LF or CR; empty lines are dropped.
QStringList RigheLista(const QString &testo);

// A percentage as users and older versions wrote it: the digits, a minus sign before them
// making it negative, and one decimal mark, the comma when there is one (dots are then
// thousands separators), else a single dot; every other character is dropped ("(50%)",
// "1.234,5", "33.33", "[-3,5]"). No digit at all: no number.
std::optional<double> LeggiPercentuale(const QString &testo);
// An id of a list or of a share line: a whole number, blanks around it allowed; other text is
// read as a number and truncated ("12,9" is 12). No digit, or a number no id can be: no id.
std::optional<qint64> LeggiId(const QString &testo);
// The same, 0 when there is no number.
double NumeroPercentuale(const QString &testo);
// The shortest form of a percentage with two decimals at most, decimal comma and no thousands
// separators, so that it reads back the same: "50", "33,33", "-5", "1000".
QString TestoPercentuale(double percentuale);

// --- merged parcels ---------------------------------------------------------------------

struct ParticellaGraffata {
    QString foglio, mappale, sub;
    bool vuota() const;
    bool operator==(const ParticellaGraffata &) const = default;
};
// Each line is sheet TAB parcel TAB sub, missing pieces empty; a line of three empty (or blank)
// pieces is no parcel.
QList<ParticellaGraffata> ScomponiGraffati(const QString &graffati);
// Every parcel is written, an empty one as two TABs (which reading drops); a TAB or a line
// break inside a value becomes a blank, as the format cannot carry it.
QString ComponiGraffati(const QList<ParticellaGraffata> &particelle);

// --- ownership shares -------------------------------------------------------------------

// A share line as stored: the lessor's id when the first piece is one, and the percentage as
// written (read it with LeggiPercentuale).
struct RigaQuota {
    std::optional<qint64> id;
    QString percentuale;
    bool operator==(const RigaQuota &) const = default;
};
// Each line is id TAB percentage; a line whose two pieces are empty (or blank) is skipped.
QList<RigaQuota> ScomponiQuote(const QString &quote);

struct QuotaLocatore {
    qint64 id = 0;
    double percentuale = 0;
};
// "7\t50\r\n9\t33,33": id TAB TestoPercentuale per line.
QString ComponiQuote(const QList<QuotaLocatore> &quote);

// --- party-id lists ---------------------------------------------------------------------

// A party-id list: each id followed by one TAB ("3\t7\t"); empty for no id.
QString ComponiListaId(const QList<qint64> &ids);
// The ids of a packed list, in order; empty pieces and pieces that are no whole number are
// dropped, so "13" without its TAB still names 13.
QList<qint64> ScomponiListaId(const QString &lista);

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
