#include "store/routinedataset.h"

#include "platform/clientdataset.h"
#include "platform/packetfile.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace qv
{

Value CopiaCampo(ClientDataSet &ds, const QString &sorgente, const QString &destinazione)
{
    ds.edit();
    const Value v = ds.value(sorgente);
    ds.setValue(destinazione, v);
    ds.post();
    return v;
}

void PostSeInModifica(ClientDataSet &ds)
{
    if (ds.active() && (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert))
        ds.post();
}

void PostTuttiIDataset(std::initializer_list<ClientDataSet *> datasets)
{
    for (ClientDataSet *ds : datasets)
        if (ds)
            PostSeInModifica(*ds);
}

void CopiaRecord(ClientDataSet &sorgente, ClientDataSet &destinazione, bool aggiungi, bool registra)
{
    // Values are read before the target changes state, in case both are cursors of one store.
    const FieldDefs &defs = destinazione.fieldDefs();
    std::vector<std::pair<int, Value>> values;
    for (int i = 0; i < defs.size(); ++i) {
        if (defs[i].type == FieldType::AutoInc)
            continue;
        const int s = sorgente.fieldIndex(defs[i].name);
        if (s >= 0)
            values.emplace_back(i, sorgente.value(s));
    }
    if (aggiungi)
        destinazione.append();
    else
        destinazione.edit();
    for (const auto &[i, v] : values)
        destinazione.setValue(i, v);
    if (registra)
        destinazione.post();
}

bool DuplicaRecord(ClientDataSet &ds)
{
    if (!ds.active() || ds.isEmpty())
        return false;
    ds.checkBrowseMode();
    CopiaRecord(ds, ds, true, true);
    if (ds.hasField(QStringLiteral("ORDINE")) && ds.hasField(QStringLiteral("IDUNICO")))
        CopiaCampo(ds, QStringLiteral("IDUNICO"), QStringLiteral("ORDINE"));
    return true;
}

void SalvaTabellaBinaria(ClientDataSet &ds)
{
    if (ds.fileName().isEmpty())
        throw DataSetError(
            QStringLiteral("La tabella %1 non è stata letta da un file e non può essere salvata")
                .arg(ds.name()));
    ds.checkBrowseMode();
    ds.mergeChangeLog();
    saveToFile(ds, ds.fileName(), PacketFormat::Binary);
}

bool VarianteBooleana(const Value &v)
{
    return !v.isNull() && v.toBool();
}

void DiscendentiNodo(ClientDataSet &ds, qint64 nodo, QStringList &lista)
{
    // One pass over the records, through a cursor of our own, gives the children of each node
    // in stored order; the caller's cursor is never moved.
    QHash<qint64, std::vector<qint64>> figli;
    {
        auto cursor = ds.clone(false);
        const int padre = cursor->fieldIndex(QStringLiteral("PADRE"));
        const int id = cursor->fieldIndex(QStringLiteral("IDUNICO"));
        if (padre < 0 || id < 0)
            throw DataSetError(QStringLiteral("La tabella %1 non ha i campi PADRE e IDUNICO").arg(ds.name()));
        for (cursor->first(); !cursor->eof(); cursor->next()) {
            const Value p = cursor->value(padre);
            if (!p.isNull())
                figli[p.toInt()].push_back(cursor->value(id).toInt());
        }
    }
    QSet<QString> visti(lista.begin(), lista.end());
    // Explicit stack instead of recursion: deep trees cannot overflow it.
    struct Livello {
        const std::vector<qint64> *figli;
        size_t prossimo;
    };
    static const std::vector<qint64> nessuno;
    auto entra = [&](qint64 n, std::vector<Livello> &pila) {
        lista << QString::number(n);
        visti.insert(QString::number(n));
        const auto it = figli.constFind(n);
        pila.push_back({it == figli.constEnd() ? &nessuno : &it.value(), 0});
    };
    std::vector<Livello> pila;
    entra(nodo, pila);
    while (!pila.empty()) {
        Livello &l = pila.back();
        if (l.prossimo >= l.figli->size()) {
            pila.pop_back();
            continue;
        }
        const qint64 figlio = (*l.figli)[l.prossimo++];
        if (!visti.contains(QString::number(figlio)))
            entra(figlio, pila);
    }
}

void SpostaRecord(ClientDataSet &ds, bool su, const QString &campoId, const QString &campoOrdine,
                  const QString &campoGruppo)
{
    if (!ds.active() || ds.isEmpty())
        return;
    ControlsDisabler disabled(ds);
    ds.checkBrowseMode();
    const Value a = ds.value(campoOrdine);
    const Value id = ds.value(campoId);
    const bool gruppi = !campoGruppo.isEmpty() && ds.hasField(campoGruppo);
    const Value gruppo = gruppi ? ds.value(campoGruppo) : Value();
    const Bookmark prima = ds.bookmark();
    if (su)
        ds.prior();
    else
        ds.next();
    bool scambiato = false;
    Value d;
    if (ds.bookmark() != prima && (!gruppi || ds.value(campoGruppo) == gruppo)) {
        d = ds.value(campoOrdine);
        ds.edit();
        ds.setValue(campoOrdine, a);
        ds.post();
        scambiato = true;
    }
    ds.locate(campoId, {id});
    if (scambiato && d.toInt() >= 0) {
        ds.edit();
        ds.setValue(campoOrdine, d);
        ds.post();
    }
}

} // namespace qv
