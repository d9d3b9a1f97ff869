#pragma once
// The properties of the RLI file (loc:Immobili): four a module, each with its cadastral data,
// municipality and address. The properties counted here decide part of the attachment
// obligation.
#include "telematic/contestorli.h"
#include "telematic/xmlrli.h"

namespace qv
{

void SezioneImmobili(ContestoRLI &c, NodoXml &documento);

} // namespace qv
