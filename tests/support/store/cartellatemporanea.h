#pragma once
// Points the program's temporary folder (cTempPath), where reports are written, at a fresh
// private folder for the object's lifetime, and puts the old one back afterwards. With a
// sottocartella the folder is that name inside the fresh one and does not exist yet.
#include "store/settaggi.h"

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

class CartellaTemporanea
{
public:
    explicit CartellaTemporanea(const QString &sottocartella = {}) : salvata_(qv::cTempPath)
    {
        if (!dir_.isValid())
            throw std::runtime_error("temporary folder not available");
        qv::cTempPath = sottocartella.isEmpty() ? dir_.path() : dir_.filePath(sottocartella);
    }
    ~CartellaTemporanea() { qv::cTempPath = salvata_; }
    CartellaTemporanea(const CartellaTemporanea &) = delete;
    CartellaTemporanea &operator=(const CartellaTemporanea &) = delete;

    QString percorso() const { return qv::cTempPath; }
    QString file(const QString &nome) const { return QDir(qv::cTempPath).filePath(nome); }
    // The files written there, by name.
    QStringList elenco() const { return QDir(qv::cTempPath).entryList(QDir::Files); }

private:
    QTemporaryDir dir_;
    QString salvata_;
};
