// The desktop application's preferences file is outside text: the folder it names comes back
// without line breaks, and the preferences path of any archive text stays an archive's relative.
#include "telematic/toolkitlayout.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString testo = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString cartella = qv::ToolkitLayout::CartellaAmbienteDaPreferenze(testo);
    if (cartella.contains(QLatin1Char('\n')) || cartella.contains(QLatin1Char('\r')))
        std::abort();
    const QString preferenze = qv::ToolkitLayout::PercorsoPreferenzeDesktop(testo);
    if (!preferenze.isEmpty() && !preferenze.endsWith(QLatin1String("it.sogei.rcp.ui.preferences.prefs")))
        std::abort();
    return 0;
}
