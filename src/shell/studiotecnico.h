#pragma once
// The exchange with the maker's technical-office suite: the pratica's deadline into the suite's
// agenda (SCADENZA.XML in the suite's temporary folder, then its message), the request for
// landlords or tenants and the parties file the suite writes in answer (NUSKOSTUDIO.XML in the
// program's temporary root), and parties dragged from the suite (the "BrezzamarDrag" text that
// names a folder holding the table NUSKO_COPY_SOGGETTI.XML). Messages travel on the suite's
// socket (CanaleMessaggi); no answer is awaited.
#include <QString>

namespace qv
{

class Pratica;
class ServiziComandiPratica;

// The messages, the exchange files and the drag format.
inline const QString kMessaggioScadenzaStudioTecnico = QStringLiteral("SOFTWAREVYX_TO_NUSKOSYSTRAY");
inline const QString kMessaggioRichiestaSoggetti = QStringLiteral("CALL_Q7V_TO_NUSKOSYSTRAY");
inline const QString kFileScadenzaStudioTecnico = QStringLiteral("SCADENZA.XML");
inline const QString kFileSoggettiStudioTecnico = QStringLiteral("NUSKOSTUDIO.XML");
inline const QString kFormatoTrascinamentoSoggetti = QStringLiteral("BrezzamarDrag");
inline const QString kTabellaTrascinamentoSoggetti = QStringLiteral("NUSKO_COPY_SOGGETTI.XML");
// The value of the suite's settings key that names its temporary folder.
inline const QString kValoreCartellaStudioTecnico = QStringLiteral("TempPath");

// Before the suite is called: programs known to interfere are offered to be stopped; true when
// the command may go on (SETPOINT.EXE no longer runs).
bool ProgrammiInterferentiFermati();

// The suite's temporary folder; empty, with the Italian reason in *errore, when the suite's
// settings do not name an existing folder.
QString CartellaStudioTecnico(QString *errore);

// Command 38: writes SCADENZA.XML (TIPOLINK 100, PRATICALINK the document) into the suite's
// folder and tells the suite. Without the folder nothing is written nor sent. False, after the
// message, when it failed or the suite does not listen.
bool InserisciScadenzaStudioTecnico(Pratica &p);

// Commands 20 and 21 once the page is shown: asks the suite for the parties of kind tipo (0
// landlords, 1 tenants) for this pratica. A parties file left by an earlier exchange is removed
// first. False, after the message, when the suite does not listen (nothing is then pending).
bool RichiediSoggettiStudioTecnico(Pratica &p, int tipo);
// A request of this pratica (any pratica with nullptr) waits for the suite's answer.
bool RichiestaSoggettiInAttesa(const Pratica *p = nullptr);
void AnnullaRichiestaSoggetti();
// The suite's message: the parties file goes into the pratica that asked, as the kind it asked
// for, and is removed once imported. Without a request waiting the message changes nothing (a
// stray or repeated message never adds parties); while the file is not there yet the request
// keeps waiting. Installed as AppController::ImportaDatiDaNuskoStudioTecnico.
void RispostaStudioTecnico(Pratica &attiva);

// Reads NUSKOSTUDIO.XML of cTempPath into SOGGETTI as parties of kind tipo (TIPO = tipo + 1).
// Every value is checked against its SOGGETTI field before any party is appended: one that does
// not fit stops the import with a message naming the file, the record and the field. Nothing
// happens when the file is missing. True when parties were appended.
bool ImportaDatiDaNuskoStudioTecnico(Pratica &p, int tipo);

// Parties dragged from the suite: the drop's text, two lines (the sender's process id and a
// folder). Drops of another shape, from this program itself, or naming a folder without the
// table are ignored; the rows become parties of the kind shown (same checks as above). True
// when parties were appended.
bool DMTextTargetSOGGETTIDrop(Pratica &p, const QString &testo);

// Registers the routines of commands 20, 21 and 38.
void RegistraComandiStudioTecnico(ServiziComandiPratica &s);

} // namespace qv
