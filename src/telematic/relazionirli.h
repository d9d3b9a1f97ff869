#pragma once
// Which lessor owns which share of which property (loc:Relazioni, ten relations and four
// lessors' declarations a module), the rents of the later annuities (loc:CanoniVariabili), and
// the attachment check that settles, last of all, whether the signed contract must travel.
#include "telematic/contestorli.h"
#include "telematic/xmlrli.h"

#include <QList>

namespace qv
{

// One property-lessor relation.
struct TQuoteImmobili {
    qint32 nIDLocatore = 0;   // the lessor's IDUNICO
    qint32 nImmobile = 0;     // the property's progressive number
    qint32 nLocatore = 0;     // the lessor's number in loc:Soggetti, 0 when not written
    double nPercPossesso = 0; // the share in percent
    bool lCedolare = false;
};

// The relations of every property in the dataset's order: the QUOTE lines with a share above
// zero, or, for a property without shares, the first lessors written sharing it equally.
QList<TQuoteImmobili> QuoteImmobiliRLI(ContestoRLI &c);

// Rewrites loc:NumeroModuliCompilati: the party modules and the larger of the property and
// relation modules.
void SezioneRelazioni(ContestoRLI &c, NodoXml &documento);
void SezioneCanoniVariabili(ContestoRLI &c, NodoXml &documento);

// A later fulfilment never carries the contract, and a listed attachment carries it; a first
// registration that needs it without one gets its missing-data entry.
void ControllaAllegatiRLI(ContestoRLI &c);

} // namespace qv
