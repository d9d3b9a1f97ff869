#pragma once
// The kinds of the agency's receipts filed in RICEVUTE.XML (TIPORICEVUTA) with their names, and
// the data a receipt's text gives to the pratica. Kind -1 is the confirmation the program
// writes itself after a sending; the receipt parser never gives it.
#include <QDate>
#include <QString>

namespace qv
{

// The name of a receipt kind (-1 to 4); empty for any other kind.
QString DescrizioneTipoRicevuta(int tipo);

// What the receipt parser reads, in and out: the caller clears it (no dates, empty texts, kind
// 0) and the parser fills only what is still empty, and sets the kind.
struct DatiRicevuta {
    QDate data;              // the receipt's date ("Li,")
    QString numero;          // registration number (6 characters), kind 1 only
    QString serie;           // registration series (2 characters), kind 1 only
    QString codice;          // the contract's identification code (17 characters)
    QDate dataRegistrazione; // kind 1 only
    QString protocollo;      // the telematic protocol (17 digits)
    int tipo = 0;
    bool operator==(const DatiRicevuta &) const = default;
};

} // namespace qv
