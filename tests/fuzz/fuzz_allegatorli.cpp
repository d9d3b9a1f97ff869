// Attachments come from anywhere: whatever the bytes of an attachment PDF or of a picture, the
// preparation either writes a whole document and its text or tells the user and leaves no text;
// the picture conversion either writes a one-page PDF and removes the picture or leaves the
// picture and no PDF. Nothing appears outside the working folder.
#include "../../bench/silenziosa.h"

#include "store/fileroutines.h"
#include "telematic/immaginepdf.h"
#include "telematic/pdfa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <poppler/cpp/poppler-document.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

void scrivi(const QString &file, const uint8_t *data, size_t size)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write(reinterpret_cast<const char *>(data), qint64(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char nome[] = "fuzz_allegatorli";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    static Silenziosa muta;
    static qv::UserInteraction *installata = qv::setUserInteraction(&muta);
    (void)installata;
    if (size < 1 || size > (1 << 20))
        return 0;
    QTemporaryDir radice;
    const QString cartella = radice.filePath("pratica");
    QDir().mkpath(cartella);
    const bool immagine = data[0] & 1;
    ++data, --size;

    if (immagine) {
        const QString foto = QDir(cartella).filePath("$RLI$-001-foto.png");
        scrivi(foto, data, size);
        try {
            qv::ConvertiImmagineInPdf(foto);
        } catch (const qv::ErroreFile &) {
            if (!QFile::exists(foto) || QFile::exists(qv::NomePdfImmagine(foto)))
                std::abort();
            return 0;
        }
        const std::unique_ptr<poppler::document> pdf(
            poppler::document::load_from_file(qv::NomePdfImmagine(foto).toStdString()));
        if (QFile::exists(foto) || !pdf || pdf->pages() != 1)
            std::abort();
        return 0;
    }

    scrivi(QDir(cartella).filePath("$RLI$-001-contratto.pdf"), data, size);
    const qv::RisultatoAllegatoPdfA r = qv::PreparaAllegatoPdfA(cartella, "RLI1");
    const bool testo = QFile::exists(QDir(cartella).filePath("RLI1.TXT"));
    if (r.riuscito != testo || (r.riuscito && r.pagine < 1))
        std::abort();
    if (QDir(radice.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 1)
        std::abort();
    return 0;
}
