#pragma once
// The editor's field-change rules: derived values (the contract end, the taxable amount of a
// fulfilment), recomputations, and the layouts of the general-data, property and party pages
// that follow the contract's special case, the property register and a party's nature.
//
// RegistraRegoleEditor attaches the rules to the fields of a loaded pratica. Each rule runs
// under the pratica's counted guard, so the fields it writes fire no rule of their own; loading
// and copying records fire none either (the list commands copy under the same guard). The
// rules that only change what a page shows call the window back through NotificheRegole.
#include <QDate>
#include <QString>

#include <functional>

namespace qv
{

class ClientDataSet;
class Pratica;

// Window call-backs of the rules; any may be empty.
struct NotificheRegole {
    std::function<void()> layoutDatiGenerali; // RLICASIPARTICOLARI or DEPOSITOTERZI changed
    std::function<void()> layoutImmobile;     // CATASTO or COMUNE of the current property changed
    std::function<void()> layoutAdempimento;  // ALLEGATI changed: rebuild the fulfilments page
    std::function<void()> layoutSoggetto;     // NATURA of the current party changed
};

// Attaches every rule to its field (after loading the packets).
void RegistraRegoleEditor(Pratica &p, NotificheRegole notifiche = {});

// --- rules with data effects (public: callers run them directly too) ------------------------
// DALGIORNO: the contract end ALGIORNO by the contract type's default length.
void FieldChangeDATAINIZIALE(Pratica &p);
// RLICASIPARTICOLARI "3" forces TIPOCANONE "INTERA DURATA DEL CONTRATTO".
void FieldChangeRLICASIPARTICOLARI(Pratica &p);
// DATAFINEPROROGA: taxable amount of a one-off prorogation from its end and the rent.
void FieldChangeDATAFINEPROROGA(Pratica &p);
// IMPONIBILE: recomputes transfers and terminations with consideration.
void FieldChangeIMPONIBILE(Pratica &p);
// TIPOLOGIASUBENTRO: recomputes transfers and take-overs.
void FieldChangeSUBENTROLEGGE(Pratica &p);
// DATAADEMPIMENTO: yearly taxable amount under a renegotiated monthly rent. The fulfilment-type
// selection calls it after filling a new fulfilment.
void FieldChangeDATAADEMPIMENTO(Pratica &p);

// The contract end of a start date for a contract type: the same day Y years later, less one
// day, or the day before a missing anniversary; invalid for a type without a default length.
QDate FineContrattoPredefinita(const QString &tipoContratto, const QDate &inizio);

// --- layouts of the other pages ---------------------------------------------------------
struct LayoutDatiGenerali {
    QString didascaliaLocatori;   // "Locatori" / "Proprietari"
    QString didascaliaConduttori; // "Conduttori" / "Sublocatori"
    bool subconduttoriVisibile = false;
    bool codiceAttoVisibile = true;
    bool canoniVariabiliAbilitato = false;
    bool tipoCanoneAbilitato = true;
    bool canoneAbilitato = true;
    bool garanziaAbilitato = false; // "Inserisci dati garanzia" while DEPOSITOTERZI
};
LayoutDatiGenerali CalcolaLayoutDatiGenerali(const ClientDataSet &dati);

struct LayoutImmobile {
    bool catastoTerreni = false; // "CT"
    bool qualitaVisibile = false, redditoAgrarioVisibile = false, consistenzaTerreniVisibile = false;
    bool ubicazioneVisibile = true, categoriaVisibile = true, consistenzaUrbanaVisibile = true;
    QString didascaliaRendita;         // "Reddito dominicale:" / "Rendita:"
    QString didascaliaSub;             // "Sub.:" / "Subalterno:"
    bool codiceComuneVisibile = false; // COMUNECATASTALE typed by hand
    QString didascaliaSezione;         // "Comune catastale:" / "Sezione:"
};
// `comuni`: the municipalities table with COMUNE, CODCF, SOPPRESSO and PROVINCIA (may be null).
LayoutImmobile CalcolaLayoutImmobile(const ClientDataSet &immobili, ClientDataSet *comuni);

// The party detail shows the company page for "PERSONA GIURIDICA", the person page otherwise.
bool PaginaPersonaGiuridica(const ClientDataSet &soggetti);

} // namespace qv
