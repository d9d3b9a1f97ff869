// An RLI file to import comes from anywhere: whatever its bytes, the reading through the
// shipped table either refuses it with a message or stages it; it never touches the pratica,
// and every staged share names a staged lessor.
#include "../../bench/silenziosa.h"

#include "store/listecampi.h"
#include "store/nuovapratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/importarli.h"
#include "telematic/importarlivalori.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace
{

// A new pratica as the main window creates it, over the shipped program data.
struct Ambiente {
    QTemporaryDir radice;
    qv::MappaRLI mappa;
    qv::Pratica pratica;
    int conteggi[4] = {};

    Ambiente()
    {
        qv::cSystemPath = QStringLiteral(QV_SOURCE_DIR "/data");
        qv::cTempPath = radice.filePath(QStringLiteral("temp"));
        const QString cartella = radice.filePath(QStringLiteral("pratica"));
        QDir().mkpath(qv::cTempPath);
        QDir().mkpath(cartella);
        QString errore;
        if (!qv::CaricaMappaRLI(QDir(qv::cSystemPath).filePath(qv::kFileMappaRLI), &mappa, &errore))
            std::abort();
        qv::CreaNuovaPratica(cartella, 1);
        pratica.InizializzaDocumento(cartella, QDir(cartella).filePath(QStringLiteral("Nuova.Q7V")));
        for (int i = 0; i < 4; ++i)
            conteggi[i] = pacchetti()[i]->recordCount();
    }
    std::array<qv::ClientDataSet *, 4> pacchetti()
    {
        return {&pratica.ClientDataSetDATI, &pratica.ClientDataSetSOGGETTI, &pratica.ClientDataSetIMMOBILI,
                &pratica.ClientDataSetCRONOLOGIA};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char nome[] = "fuzz_importarli";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    static Silenziosa muta;
    static qv::UserInteraction *installata = qv::setUserInteraction(&muta);
    (void)installata;
    static Ambiente a;
    if (size > (1 << 20))
        return 0;

    qv::ImportazioneFileRLI imp(a.pratica, QStringLiteral("fuzz.RLI"));
    imp.PreparaDatiSorgente();
    imp.ImpostaMappa(a.mappa);
    try {
        imp.LeggiFileRLI(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const qv::ErroreImportazioneRLI &e) {
        if (e.messaggio().isEmpty())
            std::abort();
        return 0;
    }
    // Only the staging copies were read into.
    for (int i = 0; i < 4; ++i)
        if (a.pacchetti()[i]->recordCount() != a.conteggi[i])
            std::abort();
    if (imp.ClientDataSetSOGGETTISRC.recordCount() < 1 || imp.tipiContratto().isEmpty())
        std::abort();
    imp.ScegliTipoContratto(int(imp.tipiContratto().size()) - 1);

    qv::ClientDataSet &soggetti = imp.ClientDataSetSOGGETTISRC;
    qv::ClientDataSet &immobili = imp.ClientDataSetIMMOBILISRC;
    for (immobili.first(); !immobili.eof(); immobili.next())
        for (const qv::RigaQuota &r : qv::ScomponiQuote(immobili.value(QStringLiteral("QUOTE")).toString())) {
            if (!r.id || soggetti.lookup(QStringLiteral("IDUNICO"), {qv::Value(int64_t(*r.id))},
                                         QStringLiteral("TIPO"))
                                 .toInt() != 1)
                std::abort();
        }
    return 0;
}
