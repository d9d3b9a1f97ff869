#pragma once
// The empty packets of a new pratica, written into the empty working folder of a new
// document, and the creators of single packets that the upgrade steps also use.
#include "platform/value.h"

#include <QString>

#include <optional>

namespace qv
{

class ClientDataSet;

// Writes DATI, IMMOBILI, SOGGETTI, CRONOLOGIA, CONTRATTO, VARIABILI and CEDOLARE for the
// contract of a CodiceNuovaPratica. Returns a notice for the user when the contract model is
// missing (the pratica then gets a contract with its title node only), else an empty text.
QString CreaNuovaPratica(const QString &folder, int codice);

void CreaFileDati(const QString &folder, int codice);
void CreaFileImmobili(const QString &folder);
// With a dataset: gives it the parties layout, empty and open (the parties copy buffer).
// Without: writes folder/SOGGETTI.XML.
void CreaFileSoggetti(ClientDataSet *ds, const QString &folder);
void CreaFileCronologia(const QString &folder);
// Copies the contract model of the code into folder/CONTRATTO.XML, never over an existing
// file. False when the code has no model file.
bool CreaFileContratto(const QString &folder, int codice);
// Writes a contract with its title node only, for a pratica whose model is missing.
void CreaFileContrattoVuoto(const QString &folder, int codice);
void CreaFileVariabili(const QString &folder, int codice);
void CreaFileCedolare(const QString &folder);
void CreaFileRicevute(const QString &folder);

// Fills a new DATI record (the dataset open with the DATI fields) with the defaults of a code.
void ImpostaDefaultDati(ClientDataSet &dati, int codice);
// Appends the system variables that suit a code (the dataset open with the VARIABILI fields).
void AggiungiVariabiliSistema(ClientDataSet &variabili, int codice);
void AggiungiVariabileSistema(ClientDataSet &ds, const QString &descrizione, const QString &nome,
                              int &contatore, const QString &testo);
// Replaces the text of every row whose NOME the program's variables table also has.
void CopiaTestiVariabiliSistema(ClientDataSet &ds);
// The program's variables archive "VARIABILI.CDS" of cSystemPath, opened on its index
// "ORDINE;IDUNICO"; false when there is none. A damaged table raises the loader's error.
bool ApriArchivioVariabili(ClientDataSet &archivio);
// The TESTO of the archive's first row (in index order) whose NOME is exactly `nome`.
std::optional<Value> TestoInArchivio(ClientDataSet &archivio, const QString &nome);

} // namespace qv
