#pragma once
// The banks table "BANCHE.CDS" of the program-data folder and the logic of its window: kept up
// from the main window's tables menu, or used from a fulfilment of the pratica editor to copy
// a bank's payment data into the fulfilment. The window (shell/ui/tabellabancheform.h) shows a
// TabellaBanche; everything a test must reach is here.
#include "platform/clientdataset.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qv
{

class Pratica;

inline const QString kTabellaBanche = QStringLiteral("BANCHE.CDS");

// The table's fields; the payment fields are as wide as the fulfilment's fields they fill.
FieldDefs CampiBanche();
// The payment fields a bank gives a fulfilment, named as in both tables.
const QStringList &CampiPagamentoBanca();

class TabellaBanche
{
public:
    // pratica: the editor's pratica in picker mode, none for the table's upkeep. lOnlyIBAN:
    // the choice fills only the fulfilment's IBAN.
    TabellaBanche(Pratica *pratica, bool lOnlyIBAN);

    Pratica *pratica() const { return pratica_; }
    bool lOnlyIBAN() const { return lOnlyIBAN_; }
    bool modoSelezione() const { return pratica_ != nullptr; }

    ClientDataSet ClientDataSetBANCHE;

    // Loads the table (made again empty when it is missing, with the fields of later versions
    // added), ordered by "PADRE;DESCRIZIONE;IDUNICO". False with an Italian message when it
    // cannot be read.
    bool Apri(QString *errore);
    QString Titolo() const;
    QString TestoChiusura() const; // "Annulla" in picker mode, else "Chiudi"
    // AbilitaDettaglio: the bank's fields can be edited when there is a bank; the caption of
    // their group says so or tells how to add one.
    bool DettaglioAbilitato() const;
    QString TitoloDettaglio() const;

    // The pop-up menu's commands, each after its question; false when declined.
    bool AppendiBanca();
    bool EliminaBanca();
    // "OK" in picker mode: the current bank's IBAN, or its eleven payment fields, into the
    // pratica's current fulfilment, which is left in edit state for the editor to post. False,
    // with a message and nothing changed, when there is no bank or no fulfilment.
    bool Conferma();
    // Whatever closes the window, in both modes: the pending edit posted and the table saved
    // in binary form. False when the save failed and the user chose to stay.
    bool Chiudi();

private:
    Pratica *pratica_;
    bool lOnlyIBAN_;
    QString file_;
};

// Shows the window for a TabellaBanche that is open; installed by the program.
using FinestraTabellaBanche = std::function<void(TabellaBanche &)>;
void InstallaFinestraTabellaBanche(FinestraTabellaBanche finestra);

// Opens the table and shows its window modally: with a pratica to pick a bank for its current
// fulfilment, without one to keep the table.
void SelezionaBanca(Pratica *pratica, bool lOnlyIBAN);

} // namespace qv
