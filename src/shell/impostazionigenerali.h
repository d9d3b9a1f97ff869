#pragma once
// The logic of the general settings dialog without its widgets: the three one-record program
// tables ("OPZIONI.CDS", "INTESTAZIONE.CDS", "AUTOUPDATE.CDS") and the pratiche folder (the
// machine setting "DataPath"). The letterhead logo, the folder decision and the skin change
// are here; TImpostazioniForm shows it.
#include "platform/clientdataset.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace qv
{

// The widest logo taken from a JPEG: wider pictures are redrawn to this width.
constexpr int kLarghezzaMassimaLogo = 500;

// The size a JPEG logo is redrawn to: the width capped at 500, the height in proportion taken to
// the nearest whole pixel (a half to the even one), never below 1.
QSize DimensioniLogo(const QSize &originale);
// The bytes FIGURA keeps for a picture file (a bitmap file): a ".BMP" as it is, a ".JPG" or
// ".JPEG" decoded and redrawn to DimensioniLogo. Empty, with an Italian message, for another
// extension or a file that cannot be read or decoded.
QByteArray LogoDaFile(const QString &file, QString *errore);

class ImpostazioniGenerali
{
public:
    ClientDataSet ClientDataSetOPZIONI;
    ClientDataSet ClientDataSetINTESTAZIONE;
    ClientDataSet ClientDataSetAUTOUPDATE;
    // The pratiche folder as the dialog shows it; it becomes cDataPath only through Chiudi.
    QString cartellaPratiche;

    // Restyles the open windows after a change of the skin options (set by the program).
    std::function<void()> ApplicaSkin;

    // Loads the three tables from cSystemPath. False, with the reader's message, when one is
    // missing or damaged.
    bool Apri(QString *errore);

    // "Inserisci immagine": the picture dialog, then InserisciImmagine on the chosen file.
    void ScegliImmagine();
    // Stores the file's picture into FIGURA and posts; a refused file is told and FIGURA stays.
    bool InserisciImmagine(const QString &file);
    // "Elimina immagine".
    void EliminaImmagine();
    // The logo as stored; a null image when there is none.
    QImage Logo() const;

    // The browse button of the pratiche folder: only with administrator rights.
    void SfogliaCartella();

    // Whatever closes the dialog; conChiudi for "Chiudi" and Esc, which alone may change the
    // pratiche folder. Pending edits are posted, the skin applied when its options changed, the
    // three tables saved. False when a table could not be saved and the user chose to stay.
    bool Chiudi(bool conChiudi);

private:
    void aggiornaCartellaPratiche();
};

} // namespace qv
