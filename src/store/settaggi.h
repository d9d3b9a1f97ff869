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
extern QString cFileInUso;   // "- " + name + CR LF per file left out of the last archive

} // namespace qv
