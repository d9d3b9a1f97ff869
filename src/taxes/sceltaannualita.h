#pragma once
// The choice of the annuity of a yearly payment under variable rents, asked when the tax
// computation cannot count it from the first yearly payment.
#include "platform/value.h"

#include <QStringList>

#include <functional>

namespace qv
{

class Pratica;

// Offers the annuities 2 to 9 with a rent, from DATI (registration) or from the nearest first
// yearly prorogation at or before fulfilment id. Returns the annuity chosen with its rent in
// `annuo`; their rents are added to `totale`. With no rent to offer the user is told how to
// type them and the result is annuity 1 with the rent of annuity 1 of that record.
int ScegliAnnualitaCanoneVariabile(Pratica &p, int64_t id, bool stipula, Fixed &annuo, Fixed &totale);

// The rent of annuity n from the same source, and the rents of annuities 2 to 9 added to
// `totale`; false (outputs unchanged) when there is no source.
bool CanoneAnnualitaVariabile(Pratica &p, int64_t id, bool stipula, int n, Fixed &annuo, Fixed &totale);

// The choice window the program installs at start: it offers the rows and returns the row shown
// when it closed, however it closed. Without one the user-interaction service's list choice asks.
using FinestraSceltaAnnualita = std::function<int(const QStringList &righe)>;
void InstallaFinestraSceltaAnnualita(FinestraSceltaAnnualita finestra);

} // namespace qv
