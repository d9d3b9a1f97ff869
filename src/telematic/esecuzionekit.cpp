#include "telematic/esecuzionekit.h"

#include "platform/toolrunner.h"
#include "platform/windows1252.h"
#include "telematic/argconfigwriter.h"

#include <QFile>
#include <QStringDecoder>

namespace qv
{

LogJudge GiudizioAutenticazione(const QString &fileCcf)
{
    LogJudge g;
    g.phrases = {{kFrasiCredenzialiNonValide, int(EsitoKit::CredenzialiNonValide)},
                 {kFrasiErroreCertificati, int(EsitoKit::ErroreCertificati)}};
    g.markers = {{fileCcf, int(EsitoKit::Riuscito)}};
    g.fallback = int(EsitoKit::NonRiuscito);
    return g;
}

LogJudge GiudizioInvio()
{
    LogJudge g;
    g.phrases = {{kFrasiCredenzialiNonValide, int(EsitoKit::CredenzialiNonValide)},
                 {{kFraseProtocollo}, int(EsitoKit::Protocollato)},
                 {{kFraseAnnullamentoServer}, int(EsitoKit::AnnullatoDalServer), Qt::CaseInsensitive}};
    g.fallback = int(EsitoKit::NonRiuscito);
    return g;
}

LogJudge GiudizioDownload()
{
    LogJudge g;
    g.phrases = {{kFrasiCredenzialiNonValide, int(EsitoKit::CredenzialiNonValide)},
                 {kFrasiErroreCertificati, int(EsitoKit::ErroreCertificati)}};
    g.fallback = int(EsitoKit::Riuscito);
    return g;
}

EsitoKit Giudica(const LogJudge &giudizio, const QString &log)
{
    return EsitoKit(giudizio.judge(log));
}

QString LeggiLogKit(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString testo = utf8.decode(bytes);
    if (utf8.hasError())
        testo = decodeWindows1252(bytes);
    return testo;
}

RisultatoKit EseguiKit(const ToolkitLayout &kit, EsecuzioneKit run, const QStringList &configurazione,
                       const QStringList &segreti, const QString &testoAttesa)
{
    RisultatoKit r;
    if (!ArgConfigWriter::Scrivi(kit.fileConfigurazione(run), configurazione, &r.errore))
        return r;
    const QString log = kit.log(run);
    if (QFile::exists(log) && !QFile::remove(log)) {
        r.errore = QStringLiteral("Impossibile eliminare il file %1 della precedente esecuzione").arg(log);
        return r;
    }
    ToolCommand c;
    c.program = kit.script(run);
    c.workingDirectory = kit.prog();
    c.secrets = segreti;
    ToolRunner runner;
    if (!runner.start(c, &r.errore))
        return r;
    r.avviato = true;
    AwaitRequest attesa;
    attesa.file = log;
    attesa.timeLimitMs = kit.limiteAttesaMs();
    attesa.title = QStringLiteral("Attendere");
    attesa.text = testoAttesa;
    r.attesa = awaitOutput(runner, attesa);
    if (r.attesa != AwaitResult::Ready) {
        r.errore = awaitFailureText(r.attesa, attesa);
        return r;
    }
    r.log = LeggiLogKit(log);
    return r;
}

} // namespace qv
