#include "store/menuvariabili.h"

#include "platform/packetfile.h"
#include "store/cartellalavoro.h"

#include <QFileInfo>

#include <algorithm>

namespace qv
{

namespace
{

// The rows of a packet in ORDINE;IDUNICO order, the primary index both tables are opened with.
std::vector<const std::vector<Value> *> righeInOrdine(const PacketData &p)
{
    const int ordine = p.fieldIndex(QStringLiteral("ORDINE"));
    const int id = p.fieldIndex(QStringLiteral("IDUNICO"));
    std::vector<const std::vector<Value> *> righe;
    for (const auto &r : p.rows)
        righe.push_back(&r);
    auto chiave = [&](const std::vector<Value> *r, int i) { return i < 0 ? 0 : (*r)[size_t(i)].toInt(); };
    std::stable_sort(righe.begin(), righe.end(), [&](auto *a, auto *b) {
        return std::pair(chiave(a, ordine), chiave(a, id)) < std::pair(chiave(b, ordine), chiave(b, id));
    });
    return righe;
}

QString testo(const PacketData &p, const std::vector<Value> &riga, const char *campo)
{
    const int i = p.fieldIndex(QLatin1String(campo));
    return i < 0 ? QString() : riga[size_t(i)].toString();
}

} // namespace

QList<VoceMenuVariabili> VociMenuVariabili(const QString &tipo, const QString &cartellaSistema,
                                           const QString &cartellaPratica)
{
    QList<VoceMenuVariabili> voci;
    const QString tabella = PercorsoInCartella(cartellaSistema, QStringLiteral("VARIABILIPOPUP.CDS"));
    if (QFileInfo(tabella).isFile()) {
        const PacketData p = loadPacketFile(tabella);
        const int separatore = p.fieldIndex(QStringLiteral("SEPARATOR"));
        for (const auto *r : righeInOrdine(p)) {
            const QString t = testo(p, *r, "TIPO");
            if (t != kTipoEditorComune && t != tipo)
                continue;
            const bool sep = separatore >= 0 && (*r)[size_t(separatore)].toBool();
            voci.append({sep, testo(p, *r, "NOME"), sep ? QString() : testo(p, *r, "DESCRIZIONE")});
        }
    }
    if (tipo != kTipoEditorContratto || cartellaPratica.isEmpty())
        return voci;
    const QString variabili = PercorsoInCartella(cartellaPratica, QStringLiteral("VARIABILI.XML"));
    if (!QFileInfo(variabili).isFile())
        return voci;
    const PacketData p = loadPacketFile(variabili);
    if (p.rows.empty())
        return voci;
    voci.append({true, QStringLiteral("Variabili pratica"), {}});
    for (const auto *r : righeInOrdine(p))
        voci.append(
            {false, QLatin1Char('$') + testo(p, *r, "NOME") + QLatin1Char('$'), testo(p, *r, "DESCRIZIONE")});
    return voci;
}

} // namespace qv
