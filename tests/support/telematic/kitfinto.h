#pragma once
// The agency's tools as the fake of tests/fakes stands in for them: a shared folder with the
// multi-file toolkit's folders, its five scripts and the Java runtime of the control module,
// each a link to the fake, and the scenario file that drives it.
#include <QMap>
#include <QString>
#include <QStringList>

class KitFinto
{
public:
    // Lays the toolkit out under cartellaComune (the program's cCommonPath).
    explicit KitFinto(const QString &cartellaComune);

    QString comune() const { return comune_; }
    QString radice() const { return comune_ + "/Entratel-Multifile"; }
    QString prog() const { return radice() + "/prog"; }
    QString cartella(const QString &nome) const { return radice() + "/Entratel_MF_cartelle/" + nome; }
    QString report() const { return comune_ + "/report-strumenti.txt"; }

    // Writes the scenario (key=value) for the scripts and the Java runtime; the report file is
    // always set.
    void scenario(const QMap<QString, QString> &valori);
    // The report lines written by the fake so far.
    QStringList righeReport() const;

    static QString programmaFinto();

private:
    QString comune_;
};
