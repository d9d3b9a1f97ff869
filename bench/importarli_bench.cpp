// Reading an RLI file of 5,120 KB, almost all of it the Base64 text of the contract's scan, back
// into a new pratica as "Importa pratica da file RLI ..." does: the reading behind the first
// page (table, staging copies, element tree, values, trace) and "Fine" with everything ticked
// (the copy and the attachment decoded into the working folder).
#include "bancorli.h"

#include "store/nuovapratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/importarli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace qv;

namespace
{

constexpr qsizetype kByteFile = 5120 * 1024;

QString el(const char *nome, const QString &contenuto)
{
    const QString n = QString::fromLatin1(nome);
    return QLatin1Char('<') + n + QLatin1Char('>') + contenuto + QStringLiteral("</") + n + QLatin1Char('>');
}

// A first registration of 4 lessors, 4 tenants and 8 properties shared 25% each, whose
// attachment fills the file up to its size.
QByteArray fileRli()
{
    QString locatori, conduttori, immobili, relazioni;
    for (int i = 0; i < 4; ++i) {
        const QString persona =
            el("loc:PersoneFisiche", el("sc:Cognome", QStringLiteral("DELL'ORTO %1").arg(i)) +
                                         el("sc:Nome", QStringLiteral("NICCOLÒ")) + el("sc:Sesso", "M") +
                                         el("sc:DataNascita", "01011970") + el("sc:ComuneNascita", "PISA") +
                                         el("sc:ProvinciaNascita", "PI"));
        locatori += el("loc:Locatore", el("loc:NumeroProgressivo", QString::number(i + 1)) +
                                           el("loc:CodiceFiscale", QStringLiteral("RSSMRA70A01H50%1S").arg(i)) +
                                           persona);
        conduttori += el("loc:Conduttore", el("loc:NumeroProgressivo", QString::number(i + 1)) +
                                               el("loc:CodiceFiscale", QStringLiteral("BNCLRA80A41G70%1X").arg(i)) +
                                               persona + el("loc:TipologiaConduttore", "3"));
    }
    for (int i = 0; i < 8; ++i) {
        immobili += el("loc:Immobile",
                       el("loc:NumeroProgressivoImmobile", QString::number(i + 1)) +
                           el("loc:TipologiaImmobile", "F") + el("loc:CodiceComuneCatastale", "G702") +
                           el("loc:TipoCatasto", "U") +
                           el("loc:DatiCatastali", el("reg:Foglio", QString::number(10 + i)) +
                                                       el("reg:Particella", "125") + el("reg:Subalterno", "3")) +
                           el("loc:Comune", "PISA") + el("loc:Provincia", "PI") +
                           el("loc:CategoriaCatastale", "A2") + el("loc:RenditaCatastale", "912,34") +
                           el("loc:TipologiaIndirizzo", "VIA") + el("loc:Indirizzo", "SAN MARTINO") +
                           el("loc:NumCivico", QString::number(i + 1)));
        for (int l = 0; l < 4; ++l)
            relazioni += el("loc:LocazioneUsoAbitativo", el("loc:ImmobileNumero", QString::number(i + 1)) +
                                                             el("loc:LocatoreNumero", QString::number(l + 1)) +
                                                             el("loc:PercentualePossesso", "25,00"));
    }
    const QString sezioni = el("loc:Soggetti", el("loc:PrimoModulo", locatori + conduttori)) +
                            el("loc:Immobili", el("loc:PrimoModulo", immobili)) +
                            el("loc:Relazioni", el("loc:PrimoModulo", relazioni));
    const auto documento = [&](const QByteArray &base64) {
        const QString frontespizio =
            el("loc:TipologiaContratto", "L1") + el("loc:DataInizio", "01022024") +
            el("loc:DataFine", "31012028") + el("loc:ImportoCanone", "9000,00") +
            el("loc:Richiedente", el("loc:CodiceFiscale", "RSSMRA70A01H500S")) +
            el("loc:Registrazione",
               el("loc:Contratto", el("loc:DataStipula", "15012024") + el("loc:NumeroPagine", "12")) +
                   el("loc:Allegati", el("reg:FileType", "application/pdf") +
                                          el("reg:FileName", "CONTRATTO.PDF") +
                                          el("reg:ImageData", QString::fromLatin1(base64))));
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<loc:Fornitura xmlns:loc=\"urn:loc\" xmlns:reg=\"urn:reg\" "
                               "xmlns:sc=\"urn:sc\">") +
                el("loc:DatiGenerali", el("loc:UfficioCompetente", el("loc:UfficioTerritoriale", "TK5"))) +
                el("loc:Documento", el("loc:Frontespizio", frontespizio) + sezioni) +
                QStringLiteral("</loc:Fornitura>"))
            .toUtf8();
    };
    const qsizetype resto = kByteFile - documento({}).size();
    QByteArray scansione((resto / 4) * 3, '\0');
    for (qsizetype i = 0; i < scansione.size(); ++i)
        scansione[i] = char((i * 131 + (i >> 9)) & 0xff);
    return documento(scansione.toBase64());
}

// A new pratica as the main window creates it, the file beside it and a temporary folder of
// its own.
struct Banco : BancoRLI {
    QTemporaryDir temporanea;
    QString salvataTemp = cTempPath;
    QString file;
    std::unique_ptr<Pratica> nuova;

    Banco()
    {
        cTempPath = temporanea.path();
        file = QDir(temporanea.path()).filePath(QStringLiteral("CONTRATTO.RLI"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(fileRli());
        apriNuova();
    }
    ~Banco() { cTempPath = salvataTemp; }

    void apriNuova()
    {
        nuova.reset();
        QDir(cartella.path()).removeRecursively();
        QDir().mkpath(cartella.path());
        CreaNuovaPratica(cartella.path(), 1);
        nuova = std::make_unique<Pratica>();
        nuova->InizializzaDocumento(cartella.path(), QDir(cartella.path()).filePath(QStringLiteral("Nuova.Q7V")));
    }
};

void BM_LeggiFileRLI(benchmark::State &state)
{
    Banco b;
    for (auto _ : state) {
        ImportazioneFileRLI imp(*b.nuova, b.file);
        if (!imp.Prepara())
            state.SkipWithError(b.silenziosa.ultimo.toUtf8().constData());
        benchmark::DoNotOptimize(imp.slAllegati.size());
    }
    state.counters["byte"] = double(QFileInfo(b.file).size());
}
BENCHMARK(BM_LeggiFileRLI)->Unit(benchmark::kMillisecond);

void BM_ImportaTuttoDaFileRLI(benchmark::State &state)
{
    Banco b;
    for (auto _ : state) {
        state.PauseTiming();
        b.apriNuova();
        state.ResumeTiming();
        ImportazioneFileRLI imp(*b.nuova, b.file);
        if (!imp.Prepara() || !imp.Avanti() || !imp.ImportaQuadriRLI())
            state.SkipWithError(b.silenziosa.ultimo.toUtf8().constData());
    }
}
BENCHMARK(BM_ImportaTuttoDaFileRLI)->Unit(benchmark::kMillisecond);

} // namespace
