// Public CSV lists come from outside: reading ends in a table or a message, and a table read
// holds only values within their fields' widths, in capitals.
#include "platform/packet.h"
#include "store/tabellecsv.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString testo = qv::DecodificaCsv(bytes);
    const qv::FieldDefs campi = qv::CampiTabellaComuni();
    const qv::MappaColonne mappa = {
        {"CODICE", "#1"}, {"COMUNE", "#2"}, {"PROVINCIA", "#3"}, {"SOPPRESSO", "#4"}};
    for (QChar separatore : {QChar(';'), QChar(',')}) {
        qv::PacketData p;
        QString errore;
        if (!qv::ConvertiCsvInTabella(testo, campi, mappa, separatore, &p, &errore)) {
            if (errore.isEmpty())
                std::abort();
            continue;
        }
        for (const auto &riga : p.rows) {
            if (riga.size() != size_t(campi.size()))
                std::abort();
            for (qsizetype f = 0; f < campi.size(); ++f) {
                const qv::Value &v = riga[size_t(f)];
                if (!v.isString())
                    continue;
                const QString s = v.toString();
                if (s.size() > campi[f].size || s != s.toUpper())
                    std::abort();
            }
        }
    }
    return 0;
}
