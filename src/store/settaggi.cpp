#include "store/settaggi.h"

namespace qv
{

QString cSystemPath;
QString cDataPath;
QString cBinPath;
QString cTempPath;
QString cTestiPath;
QString cCommonPath;
QString cTelematicaPath;
QString cMyDocumentsPath;
bool lUseSkin = true;
int nSkin = 0;
bool lWin9x = false;
bool lAmministratore = false;
QString cFileInUso;

} // namespace qv
