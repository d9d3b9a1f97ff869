#pragma once
// The editor's work on a property's merged parcels and ownership shares: the buttons of the
// properties page, the reassignment of every share from the lessors' percentages (command 26),
// the flat-rate option on the eligible properties (33) and one set of shares for several
// properties (44).
#include <QList>
#include <QString>

namespace qv
{

class Pratica;
class ServiziComandiPratica;

// The shares of every lessor as the parties page gives them (PERCPOSSESSO), in the parties'
// order.
QString QuoteDaLocatori(Pratica &p);
// What the shares dialog opens on: the shares given, built from the lessors when there are
// none, and every lessor they do not name added with 0.
QString QuoteConTuttiILocatori(Pratica &p, const QString &quote);

// The "..." buttons of the current property: the dialog on its GRAFFATI or QUOTE; when
// confirmed, the text and its sentence are stored and the property posted. False when nothing
// changed (no property, or the dialog cancelled).
bool ModificaGraffatiImmobile(Pratica &p);
bool ModificaQuoteImmobile(Pratica &p);

// Command 26: after the user's OK every property's shares are rebuilt from the lessors'
// percentages, then the current fulfilment is computed again.
void RiassegnaQuote(Pratica &p);
// Command 33: after the user's OK the flat-rate option is set on every property of a dwelling
// or appurtenance category; other properties keep theirs.
void SettaImmobiliCedolare(Pratica &p);
// Command 44 on the properties given by IDUNICO: the dialog on their common shares (built from
// the lessors when they differ); when confirmed, every one of them takes the result.
void QuoteMultiple(Pratica &p, const QList<qint64> &immobili);

// The routines of commands 26, 33 and 44 and the registration kind of command 24.
void RegistraServiziImmobili(ServiziComandiPratica &s);

} // namespace qv
