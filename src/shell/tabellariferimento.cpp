/*
 * Edits a table the program already holds in memory and writes it to disk when its window closes.
 * TabellaRiferimento works on the caller's own dataset, so a change is seen at once by whoever
 * else uses it and stays there even when the save fails. Disponibile has to be asked before the
 * window opens, because Chiudi does not repeat its check. The banks table closes through the same
 * SalvaTabellaAllaChiusura.
 */
#include "shell/tabellariferimento.h"

#include "platform/packetfile.h"
#include "platform/messaggi.h"

#include <QDir>

namespace qv
{

// Reads through bookmarks, so the cursor does not move. With "Milano", "Roma" and "Rometta" in
// this order, "rom" gives "Roma". Values that are not strings, nulls included, are passed over.
Bookmark PrimoCheIniziaCon(const ClientDataSet &ds, int campo, const QString &testo)
{
    if (!ds.active() || campo < 0)
        return NoBookmark;
    for (int i = 0, n = ds.recordCount(); i < n; ++i) {
        const Bookmark b = ds.bookmarkAt(i);
        const Value v = ds.valueAt(b, campo);
        if (v.isString() && std::get<QString>(v.storage()).startsWith(testo, Qt::CaseInsensitive))
            return b;
    }
    return NoBookmark;
}

// True alone does not mean saved: it is also the result when the save failed and the user agreed
// to close. Only *salvata tells the two apart.
bool SalvaTabellaAllaChiusura(ClientDataSet &ds, const QString &file, bool *salvata)
{
    if (salvata)
        *salvata = false;
    try {
        ds.checkBrowseMode();
    } catch (const DataSetError &e) {
        // A value the table refuses is dropped; the rest is saved.
        MostraErrore(e.message());
        ds.cancel();
    }
    try {
        ds.mergeChangeLog();
        saveToFile(ds, file, PacketFormat::Binary);
        ds.setFileName(file);
        if (salvata)
            *salvata = true;
        return true;
    } catch (const DataSetError &e) {
        return ConfermaSiNo(e.message() + QStringLiteral("\r\nIl file precedente non è stato modificato. "
                                                         "Chiudere comunque la finestra? Le modifiche "
                                                         "fatte non verranno salvate."),
                            MessageButton::No);
    }
}

TabellaRiferimento::TabellaRiferimento(ClientDataSet &ds, DescrizioneTabella descrizione, QString cartella)
    : ds_(ds), d_(std::move(descrizione)), cartella_(std::move(cartella))
{
}

QString TabellaRiferimento::percorso() const
{
    return QDir(cartella_).filePath(d_.file);
}

bool TabellaRiferimento::Disponibile(QString *errore) const
{
    if (ds_.active() && ds_.hasField(d_.campoRicerca))
        return true;
    if (errore)
        *errore =
            QStringLiteral("La tabella \"%1\" non è stata letta all'avvio del programma e non può essere "
                           "modificata: il file resta com'è")
                .arg(QDir::toNativeSeparators(percorso()));
    return false;
}

bool TabellaRiferimento::RicercaVeloce(const QString &testo)
{
    if (!ds_.active() || ds_.isEmpty())
        return false;
    // Posts the pending edit first, so that the search sees the value just typed.
    ds_.checkBrowseMode();
    if (testo.isEmpty()) {
        ds_.first();
        return true;
    }
    const Bookmark b = PrimoCheIniziaCon(ds_, ds_.fieldIndex(d_.campoRicerca), testo);
    if (b == NoBookmark)
        return false;
    ds_.gotoBookmark(b);
    return true;
}

bool TabellaRiferimento::Appendi()
{
    if (!ConfermaOkAnnulla(d_.domandaNuovo, MessageButton::Cancel))
        return false;
    ds_.checkBrowseMode();
    ds_.append();
    ds_.setValue(d_.campoRicerca, d_.nuovo);
    ds_.post();
    return true;
}

bool TabellaRiferimento::Elimina()
{
    if (!ds_.active() || ds_.isEmpty())
        return false;
    ds_.checkBrowseMode();
    if (!ConfermaOkAnnulla(d_.domandaElimina + ds_.value(d_.campoRicerca).toString() + QLatin1Char('?'),
                           MessageButton::Cancel))
        return false;
    ds_.deleteRecord();
    return true;
}

bool TabellaRiferimento::Chiudi()
{
    bool salvata = false;
    if (!SalvaTabellaAllaChiusura(ds_, percorso(), &salvata))
        return false;
    // Skipped when the user closed without saving, since the file then still holds the old table.
    if (salvata && dopoSalvataggio)
        dopoSalvataggio();
    return true;
}

} // namespace qv
