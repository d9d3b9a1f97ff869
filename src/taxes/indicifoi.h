#pragma once
// ISTAT's monthly consumer price index for blue- and white-collar households without tobacco
// (FOI), read from the shipped file INDICIFOI.TXT of the program-data folder, and the yearly
// variations that rent updates apply. A new month needs no new build: the user appends its line.
#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace qv
{

class IndiciFoi
{
public:
    // Reads "aaaa-mm;indice" lines (the index with one decimal) and "base;aaaa;coefficiente"
    // lines where ISTAT moved to a new base; blank lines and lines starting with '#' are
    // skipped. The months follow each other with no gap and no repetition. False with an
    // Italian message naming the file and the line when the table cannot be used.
    bool carica(const QString &file, QString *errore);
    bool leggi(const QByteArray &testo, const QString &nomeFile, QString *errore);

    // The yearly variation of month `mese` of `anno`, in tenths of a percent: the index against
    // the same month of the year before, brought to one base through the linking coefficients
    // in between, rounded to one decimal as ISTAT publishes it. Nothing when either month is
    // not in the table.
    std::optional<int> variazione(int anno, int mese) const;
    // The index of a month in its own base, in tenths; nothing when it is not in the table.
    std::optional<int> indice(int anno, int mese) const;

    bool vuota() const { return mesi_.empty(); }
    // The first day of the last month: which of the shipped and the user's copy reaches later.
    QDate ultimaData() const;
    QDate primaData() const;

private:
    struct Mese {
        int decimi; // index in tenths
        int base;   // how many "base" lines come before it
    };
    int primo_ = 0;                // year * 12 + month - 1 of the first month
    std::vector<Mese> mesi_;       // consecutive months from the first
    std::vector<qint64> raccordi_; // linking coefficient of each base, in millionths
};

// The file in the program-data folder.
QString FileIndiciFoi();
// The indices of the copy that reaches the later month, the user's or the shipped one.
bool CaricaIndiciFoi(IndiciFoi &indici, QString *errore);

} // namespace qv
