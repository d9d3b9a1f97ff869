#pragma once
// The upgrade chain of the program tables in the program-data folder (cSystemPath): like the
// pratica packets, a table's version is the presence of its fields. Some steps also revise the
// shipped contract models, variables and base texts; two of them run while a marker file left
// by a program update exists, and delete it when done.
//
// A table the installation does not have is skipped (nothing to upgrade: the table editors
// create it with today's layout); a table that exists but cannot be read raises the engine's
// DataSetError, which the start-up reports.
#include <QString>

namespace qv
{

inline const QString kMarcatoreCedolareSecca = QStringLiteral("AGG111E.XML");
inline const QString kMarcatoreDaStampare = QStringLiteral("AGG201C.XML");

// Runs every step below, in the order of the start-up.
void AggiornaTabelleProgramma();

// The banks-table part of AggiornaBancheAzienda (called with the program-data folder and true).
void AggiornaTabellaBancheAzienda(const QString &cartella);
void AggiornaOpzioniEstremiDocumento();
void AggiornaOpzioniEuroEsteso();
void AggiornaParametriContratti();
void AggiornaOpzioniSiglaCF();
void AggiornaOpzioniUsaSkin();
void AggiornaBancheCin();
void AggiornaVariabiliDocumentazione();
void AggiornaVariabiliSistema();
void AggiornaOpzioniSkin();
void AggiornaDelegatiArchivioDT();
void AggiornaDelegatiEntratel();
// Adds CREDENZIALIPROTETTE (boolean): set on a record once its Entratel secrets are stored in the
// credential vault; without it the secrets are the scrambled values of earlier versions.
void AggiornaDelegatiCredenzialiProtette();
void AggiornaModelliCedolareSecca();
void AggiornaModelliDaStampare();

} // namespace qv
