#pragma once
// What the fulfilments page shows for the current fulfilment: visible, editable and read-only
// fields, captions and buttons. A pure function of the fulfilment and the general data; the
// editor window applies the result on every scroll and after every change of a fulfilment.
#include "store/tipiadempimento.h"

#include <QString>

namespace qv
{

class ClientDataSet;
class Pratica;

struct LayoutAdempimento {
    Adempimento tipo = Adempimento::Nessuno; // Nessuno with no fulfilment or an unknown text

    // "Tributi speciali" (IMPORTOTRIBUTO2) and its switch cxButtonSBLOCCA.
    bool tributiSpecialiSolaLettura = false;
    QString didascaliaSblocca;
    // The switch is on manual: the formula text of the special taxes says so.
    bool valoreInseritoUtente = false;

    bool dataFineProrogaVisibile = false;
    QString didascaliaDataFineProroga;
    bool periodoPrecedenteVisibile = false;
    QString didascaliaPeriodoPrecedente;

    bool istatVisibile = false;  // "Applica aggiornamento ISTAT"
    bool canoneVisibile = false; // "Canone:" (CANONEADEMPIMENTO)

    bool allegatiAbilitato = false;          // check box "Allegati:"
    bool bolloAllegatiSolaLettura = true;    // IMPOSTABOLLOALLEGATI
    bool inserisciAllegatiAbilitato = false; // "Inserisci allegati"
    bool imponibileSolaLettura = true;       // "Imponibile:"

    bool gestioneCessioneVisibile = false;
    QString didascaliaGestioneCessione;
    bool subentroLeggeVisibile = false; // always hidden
    bool tipologiaSubentroVisibile = false;

    bool ravvedimentoVisibile = false; // "Calcola ravvedimento operoso"
    // IMPORTOTRIBUTO1, RAVVOPESANZIONI, RAVVOPEINTERESSI, IMPOSTABOLLO, RAVVOPESANZIONIBOLLO,
    // RAVVOPEINTERESSIBOLLO.
    bool importiSolaLettura = true;

    // cxButtonAGGIORNAMENTOCANONE
    bool aggiornamentoCanoneVisibile = false;
    QString didascaliaAggiornamentoCanone;
    int immagineAggiornamentoCanone = 7;

    bool canonePrecedenteVisibile = false;

    // The receipts grid shows the rows whose IDADEMPIMENTO is this id (-1: none).
    qint64 idAdempimentoRicevute = -1;
    QString filtroRicevute; // "IDADEMPIMENTO=12"

    bool ufficioF23Abilitato = false;

    // Next deadline (DATI NEXTSCADENZADATE, NEXTSCADENZADESC) and cxButtonSBLOCCASCADENZE.
    bool scadenzaSolaLettura = false;
    QString didascaliaSbloccaScadenze;
};

// The layout of the current record of `cronologia` under the general data of `dati`.
LayoutAdempimento CalcolaLayoutAdempimento(const ClientDataSet &cronologia, const ClientDataSet &dati);

// The layout of the pratica's current fulfilment. While its special taxes are typed by hand the
// fulfilment is put in edit state with DESCIMPORTOTRIBUTO2 "Valore inserito dall'utente", as
// the page shows it.
LayoutAdempimento AggiornaLayoutAdempimento(Pratica &p);

// "Input manuale" / "Calcolo automatico" of the special taxes: flips CALCTRIBSPEC and
// recomputes the fulfilment when they are computed again. False with no fulfilment.
bool InvertiCalcoloTributiSpeciali(Pratica &p);
// The same for the next deadline: flips DATI NEXTSCADENZACALC, recomputing when it is computed
// again.
bool InvertiCalcoloScadenza(Pratica &p);

} // namespace qv
