#pragma once
// The pratiche of the RLI golden files, built on PraticaBuilder so that every test of the RLI
// file starts from the same records. In each, the last fulfilment (the one the opened pratica
// stands on) is the one filed.
//
//   auto b = PraticaRLIPrimaRegistrazione();
//   auto pratica = b->apri();
//   ScriviFileRLI(*pratica, ...);
#include "praticabuilder.h"

#include <QDate>

#include <memory>

namespace qvtest
{

// The day the golden files are written.
inline const QDate kGiornoInvioRLI = QDate(2024, 2, 26);

// A residential lease (L1) registered once for its whole term by one of its two lessors, both
// opting for the flat-rate tax: nothing to pay. One tenant, one flat.
std::unique_ptr<PraticaBuilder> PraticaRLIPrimaRegistrazione();

// A shop lease (S1) filed through a company intermediary that is also the requester and pays
// from its own account: first yearly payment with registration tax, stamp duty, late-payment
// penalties and interest, a guarantee given by a third party, numbered annexes, a legal
// representative and the attachment's Base64 work file (kAllegatoRLIIntermediario) in the
// working folder. The RLI window lists one attachment row.
std::unique_ptr<PraticaBuilder> PraticaRLIIntermediario();
inline const char *const kIdTelematicoIntermediario = "RLI2024A";
// The Base64 text of the work file, with the line breaks it is written with.
QByteArray AllegatoRLIIntermediario();

// The early termination of a registered residential lease (L1) whose only lessor keeps the
// flat-rate tax (option "1"): no party or property module is due.
std::unique_ptr<PraticaBuilder> PraticaRLIRisoluzione();

// A residential lease (L1) in the province of Bolzano registered at once: five lessors, all
// opting for the flat-rate tax, one born in a municipality with a German name and one not
// present at the signing; two tenants, one of them a company with a VAT number; five
// properties with the parcels "123/4", "123 4", "123/", "123" and a land parcel with a
// one-letter section; twelve relations over two relation modules (shares of 20,00 for the
// property without shares, 33,33 three times, 50,00, 100,00).
std::unique_ptr<PraticaBuilder> PraticaRLICinqueLocatori();

// A later yearly payment of a residential lease filed by the company that took over as tenant:
// the successor alone in the parties section.
std::unique_ptr<PraticaBuilder> PraticaRLISubentro();

// The assignment of a residential lease for a consideration: the outgoing tenant gives the
// contract to the incoming one; only the two of them are listed.
std::unique_ptr<PraticaBuilder> PraticaRLICessione();

} // namespace qvtest
