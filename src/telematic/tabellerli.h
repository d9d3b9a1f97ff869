#pragma once
// The reference tables the RLI writer looks things up in: the main window's municipalities
// (names, provinces and cadastral codes) and two tables shipped into the program-data folder,
// "COMUNIBOLZANO.CDS" (the Italian and German names of the municipalities of the province of
// Bolzano) and "CASIVOLTURA.CDS" (a replacement cadastral code and section for a municipality
// and section). Every lookup runs on private cursors: the main window's table keeps its record.
#include "platform/clientdataset.h"

#include <QString>

#include <memory>
#include <optional>

namespace qv
{

inline const QString kTabellaComuniBolzano = QStringLiteral("COMUNIBOLZANO.CDS");
inline const QString kTabellaCasiVoltura = QStringLiteral("CASIVOLTURA.CDS");

class TabelleRLI
{
public:
    // comuni: the municipalities table with COMUNE, PROVINCIA, CODICE and, where it has one,
    // CODCF; null or closed finds no municipality. The two shipped tables start empty.
    explicit TabelleRLI(ClientDataSet *comuni = nullptr);
    TabelleRLI(const TabelleRLI &) = delete;
    TabelleRLI &operator=(const TabelleRLI &) = delete;

    // Loads the two shipped tables from the folder (the program-data folder), or, for one the
    // folder lacks, the copy shipped with the installation. ErroreFile, in Italian and naming the
    // file, when one cannot be read.
    void carica(const QString &cartella);

    // The German name of a municipality of the province of Bolzano from its Italian name,
    // exactly as written; empty when the table has no such name.
    QString nomeTedesco(const QString &italiano);

    struct Comune {
        QString codice;   // CODICE
        QString codiceCf; // CODCF, empty when the table has no such field
    };
    // The first municipality of that name and province, without regard to case.
    std::optional<Comune> comune(const QString &nome, const QString &provincia);

    struct Voltura {
        QString codice, sezione; // NUOVOCODICE, NUOVASEZIONE
    };
    // The replacement for a municipality and section, without regard to case.
    std::optional<Voltura> voltura(const QString &comune, const QString &sezione);

private:
    std::unique_ptr<ClientDataSet> comuni_;
    ClientDataSet bolzano_, voltura_;
};

} // namespace qv
