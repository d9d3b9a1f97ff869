#pragma once
// The legal interest rates by decree, read from the shipped file TASSILEGALI.TXT of the
// program-data folder, so that a new yearly decree needs no new build.
#include <QDate>
#include <QString>

#include <vector>

namespace qv
{

class TassiLegali
{
public:
    struct Riga {
        QDate dal;
        double tasso; // percent
    };

    // Reads "yyyy-MM-dd;rate" lines (blank lines and lines starting with '#' are skipped).
    // False with an Italian message naming the file and the line when it cannot be used.
    bool carica(const QString &file, QString *errore);
    bool leggi(const QByteArray &testo, const QString &nomeFile, QString *errore);

    // The rate in force on the date; before the first row the first row's, with no date the last.
    double tasso(const QDate &data) const;
    const std::vector<Riga> &righe() const { return righe_; }
    // The date of the last decree: which of the shipped and the user's copy is newer.
    QDate ultimaData() const { return righe_.empty() ? QDate() : righe_.back().dal; }

private:
    std::vector<Riga> righe_; // ascending by date
};

// The file in the program-data folder.
QString FileTassiLegali();
// The rates of the newer of the user's copy and the shipped one.
bool CaricaTassiLegali(TassiLegali &tassi, QString *errore);

} // namespace qv
