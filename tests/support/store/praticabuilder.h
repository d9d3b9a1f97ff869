#pragma once
// Builds small pratiche for tests: a new pratica of a contract type, then parties, properties
// and fulfilments in a few lines, written into a temporary working folder and opened as a
// Pratica. Records get their IDUNICO in the order they are added (1, 2, ...), so QUOTE texts
// and party-id lists can name them.
//
//   PraticaBuilder b(1); // "LOCAZIONE AD USO ABITATIVO"
//   b.dati({{"DALGIORNO", QDate(2020, 1, 1)}, {"ALGIORNO", QDate(2023, 12, 31)}});
//   const qint64 rossi = b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"PIVA", "01234567890"}});
//   b.immobile({{"COMUNE", "PISA"}, {"RENDITA", euro(500)}});
//   b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2020, 1, 10));
//   auto pratica = b.apri();
#include "platform/clientdataset.h"
#include "store/pratica.h"

#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace qvtest
{

using Campi = std::vector<std::pair<const char *, qv::Value>>;

// An amount for a BCD field with two decimals.
inline qv::Value euro(double importo)
{
    return qv::Value(qv::Fixed::fromDouble(importo, 2));
}

class PraticaBuilder
{
public:
    // codice is a CodiceNuovaPratica (1..10, 14, 15).
    explicit PraticaBuilder(int codice = 1);
    ~PraticaBuilder();
    PraticaBuilder(const PraticaBuilder &) = delete;
    PraticaBuilder &operator=(const PraticaBuilder &) = delete;

    // Sets fields of the single general-data record.
    void dati(const Campi &campi);
    // Appends a party of the given TIPO (1 lessor, 2 tenant, 3 subtenant); a natural person
    // unless NATURA is given. Returns its IDUNICO.
    qint64 soggetto(int tipo, const Campi &campi);
    qint64 locatore(const Campi &campi) { return soggetto(1, campi); }
    qint64 conduttore(const Campi &campi) { return soggetto(2, campi); }
    // Appends a property (ORDINE follows the order of adding). Returns its IDUNICO.
    qint64 immobile(const Campi &campi);
    // Appends a fulfilment of a kind on a date. Returns its IDUNICO.
    qint64 adempimento(const QString &tipo, const QDate &data, const Campi &campi = {});

    // Writes the packets into the working folder and opens a Pratica on it. Can be called
    // again after more records were added (a new Pratica on the rewritten folder).
    std::unique_ptr<qv::Pratica> apri();

    QString cartella() const { return cartella_; }
    // The packet datasets as they will be written (for tests that need odd contents).
    qv::ClientDataSet &dsDati() { return dati_; }
    qv::ClientDataSet &dsSoggetti() { return soggetti_; }
    qv::ClientDataSet &dsImmobili() { return immobili_; }
    qv::ClientDataSet &dsCronologia() { return cronologia_; }

private:
    qint64 aggiungi(qv::ClientDataSet &ds, const Campi &campi);

    QTemporaryDir tmp_;
    QString sistema_;
    QString cartella_;
    qv::ClientDataSet dati_, soggetti_, immobili_, cronologia_;
};

} // namespace qvtest
