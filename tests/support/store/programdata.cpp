/*
 * Redirects the five global folder variables into a root folder, fills that installation in steps
 * and restores the variables on destruction. A failed step leaves its message in errore_, so
 * callers check ok() before using the folder.
 */
#include "programdata.h"

#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "store/pacchettipratica.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"

#include <QDir>

using namespace qv;

ProgramData::ProgramData(const QString &root, bool archivioVariabili)
    : saved_{cSystemPath, cTempPath, cDataPath, cTestiPath, cBinPath}
{
    cSystemPath = root + "/sistema";
    cTempPath = root + "/temp";
    cDataPath = root + "/pratiche";
    cTestiPath = root + "/testi";
    cBinPath = QString();
    QDir().mkpath(cDataPath);
    QDir().mkpath(cTestiPath);
    // The first step to fail skips the rest. The constructor still returns normally, so the
    // destructor runs and restores the paths.
    if (!PreparaCartellaPrivata(cTempPath, &errore_) ||
        !SeminaCartellaDati(CartellaDatiDistribuiti(), cSystemPath, &errore_) ||
        !CreaTabelleProgrammaMancanti(cSystemPath, &errore_))
        return;
    QDir().mkpath(cSystemPath + "/CONTRATTI");
    if (!archivioVariabili)
        return;
    ClientDataSet variabili;
    variabili.setFieldDefs(CampiVariabili());
    variabili.createDataSet();
    saveToFile(variabili, cSystemPath + "/VARIABILI.CDS", PacketFormat::Binary);
}

ProgramData::~ProgramData()
{
    // The indexes follow the order of the constructor's initializer list; change both together.
    cSystemPath = saved_[0];
    cTempPath = saved_[1];
    cDataPath = saved_[2];
    cTestiPath = saved_[3];
    cBinPath = saved_[4];
}
