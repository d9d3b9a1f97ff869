#pragma once
// The logic the municipalities and offices windows share: a table of the program-data folder
// shown in a grid that edits it in place, a quick search on one field, appending and deleting
// after a question, and the table written back in binary form whenever the window closes.
// The windows (shell/ui/tabellacomuniform.h) show a TabellaRiferimento; everything a test must
// reach is here.
#include "platform/clientdataset.h"

#include <QString>

#include <functional>

namespace qv
{

// What tells one table from the other.
struct DescrizioneTabella {
    QString file;           // "COMUNI.CDS"
    QString titolo;         // the window's caption
    QString campoRicerca;   // the field of the quick search and of new records
    QString nuovo;          // the value a new record gets in campoRicerca
    QString domandaNuovo;   // asked before appending
    QString domandaElimina; // asked before deleting, followed by the record's campoRicerca and "?"
};

// The first record, in the dataset's order, whose field begins with the text without regard
// to case; NoBookmark when none does.
Bookmark PrimoCheIniziaCon(const ClientDataSet &ds, int campo, const QString &testo);

// Posts what is being edited and saves the table whole, in binary form, to the file. When it
// cannot be saved the old file stays as it was, the user is told why and asked whether to
// close all the same: false when the window is to stay open. *salvata tells whether the file
// was written.
bool SalvaTabellaAllaChiusura(ClientDataSet &ds, const QString &file, bool *salvata = nullptr);

class TabellaRiferimento
{
public:
    // ds is the table as the program loaded it (it outlives the window); cartella is the
    // program-data folder the table is saved into.
    TabellaRiferimento(ClientDataSet &ds, DescrizioneTabella descrizione, QString cartella);

    ClientDataSet &dataSet() const { return ds_; }
    const DescrizioneTabella &descrizione() const { return d_; }
    QString percorso() const;

    // False with an Italian message when the table was not loaded: a window on it would save
    // an empty table over the file the program could not read.
    bool Disponibile(QString *errore) const;

    // After every change of the search text: to the first record whose searched field begins
    // with it (any case), or to the first record when it is empty. False when nothing matched
    // (the cursor then stays where it was).
    bool RicercaVeloce(const QString &testo);
    // "Appendi ...": asks, then appends and posts a record with the table's new value; false
    // when the user declined.
    bool Appendi();
    // "Elimina ...": asks about the current record, then deletes it; false when declined or
    // when the table is empty.
    bool Elimina();
    // Whatever closes the window; false when the save failed and the user stays.
    bool Chiudi();

    // Run after each successful save (the municipalities refresh the drop-downs' copy).
    std::function<void()> dopoSalvataggio;

private:
    ClientDataSet &ds_;
    DescrizioneTabella d_;
    QString cartella_;
};

} // namespace qv
