#pragma once
// Shared pieces of the RLI import tests: the shipped table, small RLI documents written by hand,
// and an import read over a fresh pratica with a private temporary folder.
#include "aiutirli.h"
#include "cartellatemporanea.h"

#include "store/pacchettipratica.h"
#include "telematic/importarli.h"
#include "telematic/importarlivalori.h"
#include "telematic/mapparli.h"

#include <memory>

namespace qvtest
{

inline const qv::MappaRLI &mappaSpedita()
{
    static const qv::MappaRLI mappa = [] {
        qv::MappaRLI m;
        QString errore;
        if (!qv::CaricaMappaRLI(QStringLiteral(QV_SOURCE_DIR "/data/mapRLI.txt"), &m, &errore))
            throw std::runtime_error(errore.toStdString());
        return m;
    }();
    return mappa;
}

// The program data a test's import reads its table from (the shipped data by default), with
// its own temporary folder, user and settings; everything is put back afterwards.
class ProgrammaImportazione
{
public:
    explicit ProgrammaImportazione(const QString &sistema = QStringLiteral(QV_SOURCE_DIR "/data"))
        : salvata_(qv::cSystemPath)
    {
        qv::cSystemPath = sistema;
    }
    ~ProgrammaImportazione() { qv::cSystemPath = salvata_; }
    ProgrammaImportazione(const ProgrammaImportazione &) = delete;
    ProgrammaImportazione &operator=(const ProgrammaImportazione &) = delete;

    // A copy of a fixture in the temporary folder, as the user would pick it.
    QString copia(const char *fixture, const QString &nome)
    {
        const QString file = temp.file(nome);
        QFile::copy(QStringLiteral(QV_FIXTURES_DIR "/") + QLatin1String(fixture), file);
        return file;
    }

    ScriptedUserInteraction user;
    CartellaTemporanea temp;
    TempSettings settings;

private:
    QString salvata_;
};

// An element with its text or its children.
inline QString el(const char *nome, const QString &contenuto = {})
{
    const QString n = QString::fromLatin1(nome);
    return QLatin1Char('<') + n + QLatin1Char('>') + contenuto + QStringLiteral("</") + n + QLatin1Char('>');
}

// A root with the RLI namespaces around the elements given.
inline QByteArray fornitura(const QString &dentro)
{
    return (QStringLiteral(
                "<loc:Fornitura xmlns:loc=\"urn:loc\" xmlns:reg=\"urn:reg\" xmlns:sc=\"urn:sc\">") +
            dentro + QStringLiteral("</loc:Fornitura>"))
        .toUtf8();
}

// An RLI document: the frontispiece's children, the sections after it, the general data's children.
inline QByteArray documentoRli(const QString &frontespizio, const QString &sezioni = {},
                               const QString &generali = {})
{
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                "<loc:Fornitura xmlns:loc=\"urn:loc\" xmlns:reg=\"urn:reg\" xmlns:sc=\"urn:sc\">\r\n") +
            el("loc:DatiGenerali", generali) + QStringLiteral("<loc:Documento identificativo=\"00001\">") +
            el("loc:Frontespizio", frontespizio) + sezioni +
            QStringLiteral("</loc:Documento></loc:Fornitura>"))
        .toUtf8();
}

// A first registration of a code, from 01/02/2024 to 31/01/2028.
inline QString registrazione(const char *codice = "L1", const QString &extra = {})
{
    return el("loc:TipologiaContratto", QString::fromLatin1(codice)) + el("loc:DataInizio", "01022024") +
           el("loc:DataFine", "31012028") + el("loc:ImportoCanone", "9000,00") + extra +
           el("loc:Registrazione", el("loc:Contratto", el("loc:DataStipula", "15012024")));
}

inline QString persona(const char *cognome, const char *nome, const char *sesso = "M")
{
    return el("loc:PersoneFisiche", el("sc:Cognome", QString::fromUtf8(cognome)) +
                                        el("sc:Nome", QString::fromUtf8(nome)) +
                                        el("sc:Sesso", QString::fromLatin1(sesso)));
}

inline QString locatore(const char *codFis, const char *cognome, const char *nome, const QString &extra = {})
{
    return el("loc:Locatore",
              el("loc:CodiceFiscale", QString::fromLatin1(codFis)) + persona(cognome, nome) + extra);
}

inline QString conduttore(const char *codFis, const char *cognome, const char *nome)
{
    return el("loc:Conduttore", el("loc:CodiceFiscale", QString::fromLatin1(codFis)) +
                                    persona(cognome, nome) + el("loc:TipologiaConduttore", "3"));
}

inline QString immobile(const char *foglio, const QString &extra = {})
{
    return el("loc:Immobile", el("loc:TipoCatasto", "U") +
                                  el("loc:DatiCatastali", el("reg:Foglio", QString::fromLatin1(foglio)) +
                                                              el("reg:Particella", "10")) +
                                  el("loc:Comune", "PISA") + el("loc:Provincia", "PI") + extra);
}

inline QString relazione(const char *immobile, const char *locatore, const char *quota,
                         const char *cedolare = "")
{
    return el("loc:LocazioneUsoAbitativo",
              el("loc:ImmobileNumero", QString::fromLatin1(immobile)) +
                  el("loc:LocatoreNumero", QString::fromLatin1(locatore)) +
                  el("loc:PercentualePossesso", QString::fromUtf8(quota)) +
                  (*cedolare ? el("loc:Cedolare", QString::fromLatin1(cedolare)) : QString()));
}

inline QString moduli(const char *sezione, std::initializer_list<QString> primo,
                      std::initializer_list<QString> altro = {})
{
    QString p, a;
    for (const QString &r : primo)
        p += r;
    for (const QString &r : altro)
        a += r;
    return el(sezione, el("loc:PrimoModulo", p) + (a.isEmpty() ? QString() : el("loc:Modulo", a)));
}

// An import over a fresh pratica (contract code 1, as the main window creates it).
class ImportazioneProva : public ::testing::Test
{
protected:
    void leggi(const QByteArray &byte)
    {
        pratica = builder.apri();
        imp = std::make_unique<qv::ImportazioneFileRLI>(*pratica, QStringLiteral("prova.RLI"), &uffici,
                                                        &comuniSpediti());
        imp->PreparaDatiSorgente();
        imp->ImpostaMappa(mappaSpedita());
        candidati = imp->LeggiFileRLI(byte);
        imp->ScegliTipoContratto(0);
    }
    // The reason the reading gives for refusing the document; empty when it reads.
    QString rifiuto(const QByteArray &byte)
    {
        try {
            leggi(byte);
        } catch (const qv::ErroreImportazioneRLI &e) {
            return e.messaggio();
        }
        return {};
    }
    qv::Value dati(const char *campo) { return staged(imp->ClientDataSetDATISRC, campo); }
    qv::Value adempimento(const char *campo)
    {
        imp->ClientDataSetCRONOLOGIASRC.gotoBookmark(imp->adempimentoLetto());
        return imp->ClientDataSetCRONOLOGIASRC.value(QString::fromLatin1(campo));
    }
    static qv::Value staged(qv::ClientDataSet &ds, const char *campo, int riga = 0)
    {
        return ds.valueAt(ds.bookmarkAt(riga), ds.fieldIndex(QString::fromLatin1(campo)));
    }

    ScriptedUserInteraction user;
    CartellaTemporanea temp;
    PraticaBuilder builder{1};
    std::unique_ptr<qv::Pratica> pratica;
    qv::ClientDataSet uffici;
    std::unique_ptr<qv::ImportazioneFileRLI> imp;
    QString candidati;
};

} // namespace qvtest
