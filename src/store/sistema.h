#pragma once
// System-level services: administrator rights, the program's version, running processes, the
// resolution of scanned pictures and the IBAN check.
#include <QImage>
#include <QString>

namespace qv
{

// The machine settings file can be written.
bool IsAmministratore();
// "major.minor.release.build" of this build.
QString VersioneProgramma();

// A process of the user's whose executable name (without folder) equals the argument without
// regard to case. Reads /proc; false on any error.
bool ProcessoAttivo(const QString &nomeEseguibile);
// Asks every such process (by name, or by full executable path) to end. The result is that of
// the last attempt, false when none matched. The program itself is never among them.
bool TerminaProcesso(const QString &nomeOPercorso);
// Asks the user, then ends the program that clashes with the feature; false when the user
// declined or the program still runs after attesaMs.
bool TerminaSetPoint(int attesaMs = 5000);
bool TerminaSplwow64(int attesaMs = 5000);

// Dots per inch from the pixels per metre; 72 when the picture has none.
int RisoluzioneBitmap(const QImage &bitmap);
double LarghezzaBitmapMm(const QImage &bitmap);
double AltezzaBitmapMm(const QImage &bitmap);
// Fits larghezza x altezza within the maxima (0: no limit), keeping the ratio.
void AdattaDimensioni(double &larghezza, double &altezza, double larghezzaMax, double altezzaMax);

QString LettereInNumeri(const QString &testo);
int ResiduoIBAN(const QString &iban);
bool VerificaIBAN(const QString &iban);

} // namespace qv
