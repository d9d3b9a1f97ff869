#pragma once
// The ownership-shares dialog's logic: the lines of a property's QUOTE text as rows of lessor
// and percentage, packed anew on "OK". The lessors' names are read on a cursor of the pratica's
// parties; the editor's own parties dataset is left as it is. The window (TQuotePossessoForm)
// shows the rows and lets the user change the percentages only.
#include "platform/value.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qv
{

class Pratica;

class QuotePossesso
{
public:
    struct Riga {
        // The id of the line as stored, kept for writing back even when the pratica no longer
        // has the lessor (whose name then shows empty).
        std::optional<qint64> id;
        bool trovato = false;
        QString locatore;
        std::optional<Fixed> percentuale; // two decimals; none for an empty piece
    };

    QuotePossesso(Pratica &p, const QString &cElencoQuote);

    const QList<Riga> &righe() const { return righe_; }
    // The percentage as the grid shows it: two decimals with thousands separators, empty for zero.
    QString testoPercentuale(int riga) const;
    // A percentage typed in Italian ("33,33", "1.000", "12.5"); an empty text clears it. A text
    // that is no amount is refused with an Italian message in errore and changes nothing.
    bool impostaPercentuale(int riga, const QString &testo, QString *errore = nullptr);

    // Each row as id (0 when there is none) TAB the shortest percentage (0 when empty).
    QString Componi() const;

private:
    QList<Riga> righe_;
};

// The dialog on a QUOTE text of the pratica: true when the user confirmed, the text then packed
// anew; unchanged otherwise.
bool ModificaQuotePossesso(Pratica &p, QString &cElencoQuote);

using FinestraQuotePossesso = std::function<bool(QuotePossesso &)>;
void InstallaFinestraQuotePossesso(FinestraQuotePossesso finestra);

} // namespace qv
