#pragma once
// The sections of the RLI file. Each section is one function that appends its elements under
// the parent it is given, reads the records and derived values of the context and leaves there
// the attachment obligation, the missing data and the work files it consumed. The document is
// the root with its header and general data, then loc:Documento with the sections of
// SezioniDocumento() in their order: the frontispiece, the parties, the properties, the
// relations and the variable rents (soggettirli.h, immobilirli.h, relazionirli.h).
#include "telematic/contestorli.h"
#include "telematic/xmlrli.h"

#include <vector>

namespace qv
{

// The agency's schemas, declared on the root in this order.
inline const QString kNamespaceLoc =
    QStringLiteral("urn:www.agenziaentrate.gov.it:specificheTecniche:sco:loc:v1");
inline const QString kNamespaceCm =
    QStringLiteral("urn:www.agenziaentrate.gov.it:specificheTecniche:common:v2");
inline const QString kNamespaceReg =
    QStringLiteral("urn:www.agenziaentrate.gov.it:specificheTecniche:sco:reg:v1");
inline const QString kNamespaceSc =
    QStringLiteral("urn:www.agenziaentrate.gov.it:specificheTecniche:sco:common:v2");

using SezioneRLI = void (*)(ContestoRLI &c, NodoXml &padre);

// Children of loc:Fornitura.
void SezioneIntestazione(ContestoRLI &c, NodoXml &fornitura); // loc:Intestazione
void SezioneDatiGenerali(ContestoRLI &c, NodoXml &fornitura); // loc:DatiGenerali

// Children of loc:Documento: loc:Frontespizio, made of its two halves.
void SezioneFrontespizio(ContestoRLI &c, NodoXml &documento);
// From loc:IdentificativoProdSoftware to loc:Richiedente.
void FrontespizioRichiedente(ContestoRLI &c, NodoXml &frontespizio);
// From loc:TipologiaContratto to loc:DataInvio, with the parts below.
void FrontespizioContratto(ContestoRLI &c, NodoXml &frontespizio);
void SezioneGaranzia(ContestoRLI &c, NodoXml &frontespizio);      // loc:Garanzia
void SezioneImporti(ContestoRLI &c, NodoXml &frontespizio);       // loc:Importi
void SezioneRegistrazione(ContestoRLI &c, NodoXml &frontespizio); // loc:Registrazione (first registration)
void SezioneAdempimentoSuccessivo(ContestoRLI &c, NodoXml &frontespizio); // loc:AdempSucc (later fulfilment)
void SezioneImpegnoATrasmettere(ContestoRLI &c, NodoXml &frontespizio);   // loc:ImpegnoATrasmettere

// The sections of loc:Documento, in the order of the file.
const std::vector<SezioneRLI> &SezioniDocumento();

// The whole document of the context's fulfilment, ending with the attachment check.
NodoXml CostruisciFornituraRLI(ContestoRLI &c);
// Rewrites loc:NumeroModuliCompilati (at least 1) below the root or below loc:Documento.
void ImpostaNumeroModuliCompilati(NodoXml &radice, int moduli);

// The yearly rent of loc:ImportoCanone, in floating point (rounded only when written).
double CanoneAnnuoRLI(ContestoRLI &c);

} // namespace qv
