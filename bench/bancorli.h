#pragma once
// What the benchmarks of the RLI writer stand on: a pratica opened on a temporary working
// folder, a telematic folder of its own, the shipped tables as the program data, no check after
// the writing, and nobody to ask.
#include "silenziosa.h"

#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/filerli.h"

#include <QTemporaryDir>

// No formal check and no control: only the writing is measured.
struct PipelineMuta : qv::FilingPipeline {
    bool VerificaFormale(qv::Pratica &, qint64, bool, bool) override { return false; }
    qv::EsitoFiling Controlla(qv::Pratica &, const QString &, const QString &, const QString &) override
    {
        return qv::EsitoFiling::Concluso;
    }
};

struct BancoRLI {
    Silenziosa silenziosa;
    qv::UserInteraction *precedente = qv::setUserInteraction(&silenziosa);
    QTemporaryDir cartella, telematica;
    qv::Pratica pratica;
    PipelineMuta pipeline;
    QString salvata = qv::cTelematicaPath, sistema = qv::cSystemPath;

    BancoRLI()
    {
        qv::cTelematicaPath = telematica.path();
        qv::cSystemPath = QStringLiteral(QV_SOURCE_DIR "/data");
    }
    ~BancoRLI()
    {
        qv::cTelematicaPath = salvata;
        qv::cSystemPath = sistema;
        qv::setUserInteraction(precedente);
    }
    BancoRLI(const BancoRLI &) = delete;
    BancoRLI &operator=(const BancoRLI &) = delete;
};
