#pragma once
// Tables that ship with the program and that users may also extend (legal rates, price indices,
// tax brackets) live twice: the user's copy in the program-data folder, seeded once at the first
// start and never overwritten, and the copy shipped with the version now installed. Reading both
// and taking the one that reaches the later date lets an update bring new rows while a user who
// added rows of his own keeps them; the user's copy is never rewritten.
#include "store/settaggi.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <utility>

namespace qv
{

// Tabella: default-constructible and movable, with
//   bool carica(const QString &file, QString *errore)  (an Italian message naming file and line)
//   QDate ultimaData() const                             (the last date its rows reach)
// A copy that exists must be readable: a damaged user copy is reported, never skipped silently.
// On equal dates the user's copy wins. False with the message when no copy can be used.
template <class Tabella>
bool CaricaTabellaDistribuita(const QString &nome, const QString &cartellaUtente,
                              const QString &cartellaDistribuita, Tabella &tabella, QString *errore)
{
    const QString utente = QDir(cartellaUtente).filePath(nome);
    const QString distribuita = cartellaDistribuita.isEmpty() ? QString() : QDir(cartellaDistribuita).filePath(nome);
    const bool haUtente = QFileInfo(utente).isFile();
    bool haDistribuita = !distribuita.isEmpty() && QFileInfo(distribuita).isFile() &&
                               QFileInfo(distribuita).canonicalFilePath() != QFileInfo(utente).canonicalFilePath();
    if (!haUtente && !haDistribuita)
        return tabella.carica(utente, errore); // the table's own "cannot read" message
    Tabella copiaUtente, copiaDistribuita;
    if (haUtente && !copiaUtente.carica(utente, errore))
        return false;
    QString erroreDistribuita;
    if (haDistribuita && !copiaDistribuita.carica(distribuita, &erroreDistribuita)) {
        if (!haUtente) {
            *errore = erroreDistribuita;
            return false;
        }
        haDistribuita = false; // a broken installation must not hide the user's good copy
    }
    if (!haUtente)
        tabella = std::move(copiaDistribuita);
    else if (haDistribuita && copiaDistribuita.ultimaData() > copiaUtente.ultimaData())
        tabella = std::move(copiaDistribuita);
    else
        tabella = std::move(copiaUtente);
    return true;
}

// The same over the program-data folder and the data shipped with this installation.
template <class Tabella>
bool CaricaTabellaDistribuita(const QString &nome, Tabella &tabella, QString *errore)
{
    return CaricaTabellaDistribuita(nome, cSystemPath, CartellaDatiDistribuiti(), tabella, errore);
}

} // namespace qv
