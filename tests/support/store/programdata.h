#pragma once
// A program installation in a temporary folder for the lifetime of the object: the folder
// variables point into it, the program data is seeded from the shipped data/ with its settings
// tables, an empty variables archive and an empty CONTRATTI folder, and the temporary root is
// private. The previous variables are put back afterwards.
#include <QString>
#include <QStringList>

class ProgramData
{
public:
    // Without the variables archive it is a fresh installation, as the start-up finds it.
    explicit ProgramData(const QString &root, bool archivioVariabili = true);
    ~ProgramData();
    ProgramData(const ProgramData &) = delete;
    ProgramData &operator=(const ProgramData &) = delete;
    bool ok() const { return errore_.isEmpty(); }
    QString errore() const { return errore_; }

private:
    QStringList saved_;
    QString errore_;
};
