#include "store/metodicontrolli.h"

#include "platform/clientdataset.h"
#include "platform/datasettablemodel.h"
#include "platform/messaggi.h"
#include "store/numeri.h"

namespace qv
{

bool IsCampoDecimale(const FieldDef &def)
{
    return def.type == FieldType::Real || def.type == FieldType::Bcd;
}

QString CampoNumericoGetText(const Value &v, const FieldDef &def, bool perVisualizzare)
{
    if (v.isNull())
        return {};
    if (def.type == FieldType::Bcd) {
        const Fixed f = v.toFixed(def.scale > 0 ? def.scale : 2);
        if (perVisualizzare)
            return ImportoInEuro(f, f.scale, false);
        return f.toString().replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (def.type == FieldType::Real) {
        const double d = v.toDouble();
        if (perVisualizzare)
            return ImportoInEuro(d, 0, false);
        return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    const int64_t n = v.toInt();
    if (perVisualizzare)
        return ImportoInEuro(Fixed::fromUnits(n, 0), 0, false);
    return QString::number(n);
}

QString CampoMemoGetText(const QString &testo)
{
    return QString(testo).remove(QStringLiteral("\r\n"));
}

void SelezionaRigaFocalizzata(DataSetTableModel &griglia)
{
    griglia.clearSelection();
    const int riga = griglia.focusedRow();
    if (riga >= 0 && !griglia.isRowSelected(riga))
        griglia.setRowSelected(riga, true);
}

void RotellaGriglia(DataSetTableModel &griglia, int delta)
{
    griglia.clearSelection();
    const int riga = griglia.focusedRow();
    if (riga >= 0)
        griglia.setFocusedRow(delta > 0 ? std::max(0, riga - 1) : std::min(griglia.rowCount() - 1, riga + 1));
    SelezionaRigaFocalizzata(griglia);
}

bool EliminaRigheSelezionate(ClientDataSet &ds, DataSetTableModel &griglia, const QString &domandaUna,
                             const QString &domandaPiu)
{
    if (ds.isEmpty())
        return false;
    const bool eliminate = !EliminaRighe(ds, griglia.selectedBookmarks(), domandaUna, domandaPiu).isEmpty();
    if (eliminate)
        SelezionaRigaFocalizzata(griglia);
    return eliminate;
}

QList<qint64> EliminaRighe(ClientDataSet &ds, QList<Bookmark> righe, const QString &domandaUna,
                           const QString &domandaPiu)
{
    QList<qint64> eliminati;
    if (!ds.active() || ds.isEmpty())
        return eliminati;
    const QString domanda = righe.size() < 2 ? domandaUna : domandaPiu;
    if (!domanda.isEmpty() && !ConfermaOkAnnulla(domanda, MessageButton::Cancel))
        return eliminati;
    ds.checkBrowseMode();
    if (righe.isEmpty())
        righe << ds.bookmark();
    const int id = ds.fieldIndex(QStringLiteral("IDUNICO"));
    ControlsDisabler disabilitati(ds);
    for (Bookmark b : righe) {
        if (!ds.bookmarkValid(b))
            continue;
        ds.gotoBookmark(b);
        eliminati << (id >= 0 ? ds.value(id).toInt() : 0);
        ds.deleteRecord();
    }
    return eliminati;
}

} // namespace qv
