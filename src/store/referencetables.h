#pragma once
// The shared reference tables every window looks things up in: municipalities (twice: the
// table the dialogs and the tax-code calculator use, and an independent copy that feeds the
// municipality drop-downs), revenue-agency offices and land qualities. Loaded once at start-up
// from the program-data folder and kept for the whole run.
#include "platform/clientdataset.h"
#include "store/codicefiscale.h"

#include <QStringList>

namespace qv
{

// The municipality lookup of the tax-code calculator over a municipalities dataset: the record
// whose COMUNE equals the name without regard to case and, when a province is given, whose
// PROVINCIA is that province; else the first of that name in the dataset's order. Finding it
// moves the dataset's current record there.
class ComuniDataSet : public ElencoComuni
{
public:
    explicit ComuniDataSet(ClientDataSet &ds) : ds_(ds) {}
    QString CodiceComune(const QString &comune, const QString &provincia = {}) override;

private:
    ClientDataSet &ds_;
};

class ReferenceTables
{
public:
    static constexpr const char *FileComuni = "COMUNI.CDS";
    static constexpr const char *FileUffici = "UFFICI.CDS";
    static constexpr const char *FileQualitaTerreni = "QUALITATERRENI.CDS";

    ReferenceTables();

    // Loads every table from the folder (cSystemPath at start-up). A table that cannot be read
    // stays closed and its error, in Italian and naming the file, is returned; the others load
    // all the same. An empty list means everything loaded.
    QStringList carica(const QString &cartella);

    ClientDataSet &ClientDataSetCOMUNI() { return comuni_; }
    ClientDataSet &ClientDataSetCOMUNIFORLOOKUP() { return comuniLookup_; }
    ClientDataSet &ClientDataSetUFFICI() { return uffici_; }
    ClientDataSet &ClientDataSetQUALITATERRENI() { return qualita_; }

    // Gives the drop-downs' copy the records of ClientDataSetCOMUNI as they are now (after the
    // municipalities window saved them).
    void AggiornaCopiaComuni();

    // The municipalities of ClientDataSetCOMUNI as the tax-code calculator reads them.
    ElencoComuni &elencoComuni() { return elenco_; }

private:
    ClientDataSet comuni_, comuniLookup_, uffici_, qualita_;
    ComuniDataSet elenco_;
};

} // namespace qv
