#pragma once
// The income-tax brackets and the work, pension and other-income deductions, one block per year
// the law changed them, read from IRPEF.TXT of the program data (its header documents the lines),
// so that a new budget law needs a new block of lines and no new build. The year of a
// computation is today's; the block used is the latest at or before it.
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace qv
{

// The kinds of income of the deduction rows of the table.
enum class TipoReddito { Dipendente, Pensione, Pensione75, Altri };
constexpr int kTipiReddito = 4;

struct BloccoIrpef {
    struct Scaglione {
        double finoA; // upper bound of the income taxed at the rate; the last has none (infinity)
        double aliquota;
    };
    struct Fascia {
        double finoA; // up to and including
        double fisso, variabile, riferimento, divisore;
    };
    struct Maggiorazione {
        double oltre, finoA, importo;
    };
    struct Minimo {
        double finoA, importo;
    };

    int anno = 0;
    std::vector<Scaglione> scaglioni; // ascending
    std::array<std::vector<Fascia>, kTipiReddito> detrazioni;
    std::array<std::vector<Maggiorazione>, kTipiReddito> maggiorazioni;
    std::array<std::vector<Minimo>, kTipiReddito> minimi;
};

// Gross income tax of an income, by brackets, in whole euros (halves away from zero); 0 for an
// income of 0 or less.
double ImpostaIrpef(const BloccoIrpef &blocco, double reddito);
// The deduction of a kind of income for a total income, in whole euros; 0 beyond the last band.
double DetrazioneIrpef(const BloccoIrpef &blocco, TipoReddito tipo, double reddito);

class TabellaIrpef
{
public:
    // False with an Italian message naming the file and the line when it cannot be used.
    bool carica(const QString &file, QString *errore);
    bool leggi(const QByteArray &testo, const QString &nomeFile, QString *errore);

    const std::vector<BloccoIrpef> &blocchi() const { return blocchi_; } // ascending by year
    // The block in force in a year: the latest at or before it (the first one before them all).
    const BloccoIrpef &blocco(int anno) const;
    // The year of the last block, as a date: which of the shipped and the user's copy is newer.
    QDate ultimaData() const { return blocchi_.empty() ? QDate() : QDate(blocchi_.back().anno, 1, 1); }

private:
    std::vector<BloccoIrpef> blocchi_;
};

QString FileTabellaIrpef();
// The table of the newer of the user's copy and the shipped one.
bool CaricaTabellaIrpef(TabellaIrpef &tabella, QString *errore);

// Today's date for the tax computations that follow the law of the year; tests install their
// own clock, an empty function puts the system's back.
QDate OggiImposte();
void ImpostaOrologioImposte(std::function<QDate()> orologio);

} // namespace qv
