#pragma once
// The fixed Italian sentences that describe a pratica's parties and leased properties in
// contract texts and letters. Without the bold or rich-text flag the result is plain text; with
// it, an RTF fragment whose values are all escaped, ready to be placed into a rich text.
// The cursors of the editor's datasets are not moved (the work is done on clones).
#include <QString>

namespace qv
{

class ClientDataSet;
class Pratica;

struct OpzioniDescrizioneSoggetto {
    bool documentoIdentita = false; // identity-document details of natural persons
    bool permessoSoggiorno = false; // residence-permit details
    bool provinciaEstera = false;   // write the province "EE" of a foreign state in brackets
    bool soloNomi = false;          // the name only
    QString etichettaCodiceFiscale = QStringLiteral("codice fiscale");
};

// The sentence of the current party of the editor's parties dataset.
QString DescrizioneSoggetto(Pratica &p, bool grassetto, const OpzioniDescrizioneSoggetto &o);
// The same for the current record of any dataset with the parties' fields.
QString DescrizioneSoggetto(const ClientDataSet &soggetti, bool grassetto,
                            const OpzioniDescrizioneSoggetto &o);

// The parties of one side (lessors, else tenants; sublessors and subtenants in a sublease;
// always the owners with soloProprietari) joined into one text, in the editor's order. Parties
// not named in the contract are left out.
QString ElencoSoggetti(Pratica &p, bool locatori, bool rtf, const OpzioniDescrizioneSoggetto &o,
                       bool soloProprietari, bool elenco);
// Agreement of one side's named parties: "SM", "SF", "PM" or "PF".
QString GenereNumeroSoggetti(Pratica &p, bool locatori, bool soloProprietari);

// Location (and cadastral data, unless soloUbicazione) of the leased properties, agreeing with
// a feminine noun with femminile ("sita in ...") or a masculine one ("sito in ...").
QString DescrizioneImmobili(Pratica &p, bool soloUbicazione, bool femminile);
// Cadastral data of all properties; empty without properties.
QString DatiCatastaliImmobili(Pratica &p);
// "l'unità immobiliare", "l'immobile", "del terreno", "il box auto" (kinds 1..4), plural with
// two or more municipalities; empty for another kind.
QString OggettoLocazione(Pratica &p, int tipo);

} // namespace qv
