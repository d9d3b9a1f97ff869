#pragma once
// The merged-parcels dialog's logic: the parcels of a property's GRAFFATI text as rows of sheet,
// parcel and sub that the dialog edits, packed anew on "OK". The window (TParticelleGraffateForm)
// only shows the rows and passes on what the user does.
#include "store/listecampi.h"

#include <QList>
#include <QString>

#include <functional>

namespace qv
{

class ParticelleGraffate
{
public:
    enum Colonna { Foglio, Mappale, Sub };
    static constexpr int kColonne = 3;
    // The widths a typed value is held to; a longer value read from the text stays whole until
    // the user changes it.
    static int larghezza(int colonna);

    explicit ParticelleGraffate(const QString &cElencoGraffati);

    int righe() const { return int(particelle_.size()); }
    QString valore(int riga, int colonna) const;
    // A value typed into a cell: cut to the column's width, a TAB or line break kept out.
    void imposta(int riga, int colonna, const QString &testo);

    // "Appendi nuova particella": an empty row at the end; its index.
    int Appendi();
    // "Elimina particella": asks "Eliminare la particella selezionata?" (default Annulla) and
    // deletes the row on OK. False when nothing was deleted.
    bool Elimina(int riga);

    // The rows packed as GRAFFATI text.
    QString Componi() const { return ComponiGraffati(particelle_); }

private:
    QList<ParticellaGraffata> particelle_;
};

// The dialog on a GRAFFATI text: true when the user confirmed, the text then packed anew;
// unchanged otherwise.
bool ModificaParticelleGraffate(QString &cElencoGraffati);

// The window the program installs at start; true on "OK". Without one the dialog is reported
// as not available.
using FinestraParticelleGraffate = std::function<bool(ParticelleGraffate &)>;
void InstallaFinestraParticelleGraffate(FinestraParticelleGraffate finestra);

} // namespace qv
