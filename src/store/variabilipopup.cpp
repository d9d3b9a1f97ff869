#include "store/variabilipopup.h"

#include "platform/packetfile.h"

#include <QDir>
#include <algorithm>
#include <numeric>

namespace qv
{

namespace
{

// Files of a working folder are matched without regard to case (documents from Windows).
QString findFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QString &f : dir.entryList(QDir::Files))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return {};
}

struct Table {
    PacketData packet;
    std::vector<size_t> order; // rows by ORDINE, then IDUNICO
    int field(const char *name) const { return packet.fieldIndex(QLatin1String(name)); }
    QString text(size_t row, int field) const
    {
        return field >= 0 ? packet.rows[row][size_t(field)].toString() : QString();
    }
};

bool load(const QString &path, Table &t, QString *errore)
{
    try {
        t.packet = loadPacketFile(path);
    } catch (const PacketError &e) {
        if (errore)
            *errore = e.message();
        return false;
    }
    t.order.resize(t.packet.rows.size());
    std::iota(t.order.begin(), t.order.end(), size_t(0));
    const int ordine = t.field("ORDINE"), id = t.field("IDUNICO");
    std::stable_sort(t.order.begin(), t.order.end(), [&](size_t a, size_t b) {
        for (int f : {ordine, id}) {
            if (f < 0)
                continue;
            if (const int c = compareValues(t.packet.rows[a][size_t(f)], t.packet.rows[b][size_t(f)]); c != 0)
                return c < 0;
        }
        return false;
    });
    return true;
}

} // namespace

std::vector<VoceMenuVariabili> VociMenuVariabili(const QString &tipo, const QString &tableFolder,
                                                 const QString &praticaFolder, QString *errore)
{
    std::vector<VoceMenuVariabili> voci;
    const QString popup = findFile(tableFolder, QStringLiteral("VARIABILIPOPUP.CDS"));
    Table t;
    if (!popup.isEmpty() && load(popup, t, errore)) {
        const int fTipo = t.field("TIPO"), fSep = t.field("SEPARATOR"), fNome = t.field("NOME"),
                  fDescr = t.field("DESCRIZIONE");
        for (size_t r : t.order) {
            const QString k = t.text(r, fTipo);
            if (k != QLatin1String("11") && k != tipo)
                continue;
            const bool sep = fSep >= 0 && t.packet.rows[r][size_t(fSep)].toBool();
            voci.push_back({sep, t.text(r, fNome), sep ? QString() : t.text(r, fDescr)});
        }
    }
    if (tipo == kTipoEditorClausole && !praticaFolder.isEmpty()) {
        const QString own = findFile(praticaFolder, QStringLiteral("VARIABILI.XML"));
        Table v;
        if (!own.isEmpty() && load(own, v, errore) && !v.order.empty()) {
            voci.push_back({true, QStringLiteral("Variabili pratica"), QString()});
            const int fNome = v.field("NOME"), fDescr = v.field("DESCRIZIONE");
            for (size_t r : v.order)
                voci.push_back({false, u'$' + v.text(r, fNome) + u'$', v.text(r, fDescr)});
        }
    }
    return voci;
}

} // namespace qv
