#pragma once
// The transmission of an authenticated RLI file (<base>.ccf, alone in file_da_inviare): the last
// confirmation with what will be charged, five seconds to change one's mind, the toolkit's
// transmission run (access password and PIN on its standard input), and the protocol recorded
// in the pratica: the RICEVUTE row of the current fulfilment with its one-page confirmation PDF,
// PROTOCOLLOTELEMATICO, and a copy of the sent file in the desktop archive's INVIATI.
//
// A wait for the run that reaches its time limit, or that the user cancels, does not know
// whether the file went: the log is read once more, and without a protocol in it the user is
// told to look at the receipts before sending again; nothing is changed (Sconosciuto).
#include "telematic/controllorli.h"
#include "telematic/sessioneentratel.h"

#include <QDate>
#include <QString>

#include <functional>

namespace qv
{

class Pratica;

// What the transmission log says of a protocolled file.
struct ProtocolloInvio {
    bool protocollato = false; // the log holds "stato protocollato con il numero"
    QString protocollo;        // the number after it, up to "in data" or the end of its line
    QString data, ora;         // from "FINE OPERAZIONE DI INVIO - dd/MM/yyyy hh:mm:ss"
};
ProtocolloInvio ProtocolloDaLog(const QString &log);

// The two lines of the confirmation PDF.
QStringList RigheConfermaInvio(const QString &nomeBase, const ProtocolloInvio &p);
inline const QString kTitoloConfermaInvio = QStringLiteral("Conferma ricezione invio");

// Records a protocol in the pratica: the RICEVUTE row (TIPORICEVUTA -1, DATA when the log's date
// is one) of the current fulfilment, its PDF at the row's FileRicevuta name, the fulfilment's
// PROTOCOLLOTELEMATICO. The pratica is changed in memory; the user saves it. False, with the
// user told, when the PDF could not be written (the row and the protocol are recorded all the
// same: the protocol matters more).
bool RegistraProtocolloInvio(Pratica &pratica, const QString &nomeBase, const ProtocolloInvio &p);

// The credentials and the sending-on-behalf pair of one transmission.
struct DatiInvio {
    QString utente;
    QString passwordAccesso;
    QString pin;
    QString codiceFiscaleContoTerzi;
    QString sedeContoTerzi;
    QString cartellaInviati; // the desktop archive's INVIATI, may be empty
};

// The confirmation dialog " Invio telematico della dichiarazione": edits the values in place
// (its third button runs ImpostaInvioContoTerzi on the pair), true on "Conferma". Installed by
// the program.
using FinestraConfermaInvio = std::function<bool(const QString &testo, DatiInvio &dati)>;
void InstallaFinestraConfermaInvio(FinestraConfermaInvio finestra);
// True on "Conferma"; the five values come back however the dialog was closed.
bool ConfermaInvioTelematico(const QString &testo, QString &utente, QString &passwordAccesso, QString &sede,
                             QString &codiceFiscaleContoTerzi, QString &pin);

// The run itself, on the files the authentication left.
EsitoFiling TrasmettiFile(Pratica &pratica, const ToolkitLayout &kit, const QString &nomeBase,
                          const DatiInvio &dati);

enum class StatoInvioFile { Conteggio, Annullato, Invio, Chiuso };

// The countdown window "Invia file": counting 5 to 1 a second apart (the first at once), then
// the sending; "ANNULLA" while the count is above 0 cancels (the button becomes "Chiudi"), a
// press after 1 was shown does nothing; closing before the sending cancels. The view drives it
// with timers at the intervals it returns.
class InvioFileEntratel
{
public:
    InvioFileEntratel(std::function<EsitoFiling()> trasmetti, Orologio orologio = {});

    // The window is shown: the first countdown tick is due after the interval returned (ms).
    int Mostra();
    // A countdown tick; the interval to the next one, or -1 when the countdown stopped.
    int TickConteggio();
    // A tick of the progress bar while the run is awaited: the elapsed time on the bar.
    void TickProgresso();
    // "ANNULLA" / "Chiudi".
    void Annulla();
    // The window's close box; false while sending (the window stays).
    bool Chiusura();

    StatoInvioFile stato() const { return stato_; }
    EsitoFiling esito() const { return esito_; }
    int nSecondi() const { return nSecondi_; }

    QString etichetta;    // cxLabelCOUNTDOWN
    QString suggerimento; // cxLabelANNULLA
    QString pulsante;     // cxButtonANNULLA
    bool pulsanteAttivo = true;
    bool progressoVisibile = false;
    QString testoProgresso;
    // The view repaints after every change, and closes when asked.
    std::function<void()> aggiornata = [] {};
    std::function<void()> chiudi = [] {};

private:
    std::function<EsitoFiling()> trasmetti_;
    Orologio orologio_;
    StatoInvioFile stato_ = StatoInvioFile::Conteggio;
    EsitoFiling esito_ = EsitoFiling::Fallito;
    int nSecondi_ = 5;
    qint64 inizioInvio_ = 0;
};

using FinestraInvioFile = std::function<void(InvioFileEntratel &invio)>;
void InstallaFinestraInvioFile(FinestraInvioFile finestra);

// The countdown window shown for the transmission; Concluso when the file was protocolled.
EsitoFiling InviaFileEntratel(Pratica &pratica, const ToolkitLayout &kit, const QString &nomeBase,
                              const DatiInvio &dati, const Orologio &orologio = {});

// The flow after an authentication: the question with the charge summary, the confirmation
// dialog, the countdown. Nothing typed in the dialog is stored back.
EsitoFiling TrasmissioneRLI(Pratica &pratica, const ToolkitLayout &kit, const QString &nomeBase,
                            const QString &riepilogoAddebiti, const ContestoInvio &contesto,
                            const Orologio &orologio);

} // namespace qv
