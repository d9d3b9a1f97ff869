#pragma once
// Program-wide variables: the folders of the installation, the skin options, the platform
// facts and the list of files left out of the last save. Filled once at start-up, read
// everywhere. Tests set them to temporary folders.
#include <QString>

namespace qv
{

extern QString cSystemPath;     // program data: tables (*.CDS), CONTRATTI, DOCUMENTAZIONE, markers
extern QString cDataPath;       // default folder of pratica documents
extern QString cBinPath;        // program folder
extern QString cTempPath;       // root of the working folders and temporary outputs (mode 0700)
extern QString cTestiPath;      // base texts (RTF)
extern QString cCommonPath;     // folder shared with the agency's toolkit and sibling programs
extern QString cTelematicaPath; // output of the telematic registration files
extern QString cMyDocumentsPath;
extern bool lUseSkin;
extern int nSkin;
extern bool lWin9x;          // always false here
extern bool lAmministratore; // the machine settings file is writable

} // namespace qv

#include <QStringList>

namespace qv
{

// Fills the variables above from the settings (machine and user files), with sound defaults
// for every value that is missing: the program-data folder is seeded from the shipped data
// on first start, the temporary root is created private to the user, the program settings
// tables are created when missing and the skin options read from them. False, with an Italian
// message in *errore, when the program cannot work (an unsafe temporary folder, a program-data
// folder that cannot be prepared).
bool InizializzaSettaggi(QString *errore);

// The folder of the data shipped with the program (next to the binary when installed, the
// source tree's data/ in a build); empty when there is none.
QString CartellaDatiDistribuiti();
// Copies into destinazione the shipped files it lacks (all of them on the first start, the
// ones a new version adds later); files already there are never overwritten.
bool SeminaCartellaDati(const QString &origine, const QString &destinazione, QString *errore);
// Makes sure percorso is a folder of the user's own, mode 0700 and not a symbolic link,
// creating it when missing; false with an Italian message otherwise.
bool PreparaCartellaPrivata(const QString &percorso, QString *errore);

// Self-inverse scramble of the intermediaries' stored credentials (kept to read values written
// by earlier versions): the key runs backwards from its last character, wrapping, and each
// character is XORed on its low byte with the key character unless the two are equal.
QString OffuscaCredenziale(const QString &testo, const QString &chiave);
// The installation's 11-character scramble key ("ChiaveCredenziali" of the program key): made
// on first start and kept in the machine file (the user file when the machine file cannot be
// written). Empty, with an Italian message, when it can be neither read nor stored.
QString ChiaveCredenziali(QString *errore = nullptr);


// The recent documents of the user ("MAIN" of the MRU key, paths joined by CR LF), most recent
// first; the key and an empty value are created when missing.
QStringList LeggiFileRecenti();
void ScriviFileRecenti(const QStringList &files);

} // namespace qv
