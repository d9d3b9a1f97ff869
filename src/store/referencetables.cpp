#include "store/referencetables.h"

#include "platform/packetfile.h"

#include <QDir>

namespace qv
{

QString ComuniDataSet::CodiceComune(const QString &comune, const QString &provincia)
{
    const QString nome = QStringLiteral("COMUNE"), codice = QStringLiteral("CODICE");
    if (!ds_.active() || !ds_.hasField(nome) || !ds_.hasField(codice))
        return {};
    LocateOptions opt;
    opt.caseInsensitive = true;
    const bool conProvincia = !provincia.isEmpty() && ds_.hasField(QStringLiteral("PROVINCIA"));
    if (conProvincia &&
        ds_.locate(QStringLiteral("COMUNE;PROVINCIA"), {Value(comune), Value(provincia)}, opt))
        return ds_.value(codice).toString();
    if (!ds_.locate(nome, {Value(comune)}, opt))
        return {};
    if (conProvincia) {
        // A province that is none of theirs cannot tell apart two places of the same name.
        const int campo = ds_.field(nome).index();
        const Bookmark trovato = ds_.bookmark();
        for (int i = 0, n = ds_.recordCount(); i < n; ++i) {
            const Bookmark b = ds_.bookmarkAt(i);
            if (b != trovato && ds_.valueAt(b, campo).toString().compare(comune, Qt::CaseInsensitive) == 0)
                return {};
        }
    }
    return ds_.value(codice).toString();
}

ReferenceTables::ReferenceTables() : elenco_(comuni_)
{
    comuni_.setName(QLatin1String(FileComuni));
    comuniLookup_.setName(QLatin1String(FileComuni));
    uffici_.setName(QLatin1String(FileUffici));
    qualita_.setName(QLatin1String(FileQualitaTerreni));
}

QStringList ReferenceTables::carica(const QString &cartella)
{
    QStringList errori;
    // Reads one table into its datasets (both municipality datasets from one reading: two
    // independent copies of the same records) and sets their order.
    const auto leggi = [&](const char *nome, std::initializer_list<ClientDataSet *> dataset,
                           const std::function<void(ClientDataSet &)> &indici) {
        const QString percorso = QDir(cartella).filePath(QLatin1String(nome));
        try {
            const PacketData packet = loadPacketFile(percorso);
            for (ClientDataSet *ds : dataset) {
                ds->close();
                ds->loadPacket(packet);
                ds->setFileName(percorso);
                indici(*ds);
            }
        } catch (const DataSetError &e) {
            for (ClientDataSet *ds : dataset)
                ds->close();
            errori << e.message();
        }
    };
    leggi(FileComuni, {&comuni_, &comuniLookup_},
          [](ClientDataSet &ds) { ds.setIndexFieldNames(QStringLiteral("COMUNE")); });
    leggi(FileUffici, {&uffici_}, [](ClientDataSet &ds) { ds.setIndexFieldNames(QStringLiteral("CITTA")); });
    leggi(FileQualitaTerreni, {&qualita_}, [](ClientDataSet &ds) {
        ds.setIndexFieldNames(QStringLiteral("DESCRIZIONE;IDUNICO"));
        ds.setReadOnly(true);
    });
    return errori;
}

void ReferenceTables::AggiornaCopiaComuni()
{
    if (!comuni_.active())
        return;
    comuniLookup_.loadPacket(comuni_.toPacket());
    comuniLookup_.setFileName(comuni_.fileName());
    comuniLookup_.setIndexFieldNames(QStringLiteral("COMUNE"));
}

} // namespace qv
