#pragma once
// Shared pieces of the RLI file tests: an installation with its own settings, user and telematic
// folder; a recording filing pipeline; reading a written document back.
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "tempsettings.h"

#include "platform/packetfile.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/contestorli.h"
#include "telematic/filerli.h"
#include "telematic/sezionirli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <vector>

// Readable failures: texts as texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "{\"" << l.join(QStringLiteral("\", \"")).toStdString() << "\"}";
}

namespace qvtest
{

// The program's folders and services for one test.
class AmbienteRLI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(telematica_.isValid());
        salvata_ = qv::cTelematicaPath;
        qv::cTelematicaPath = telematica_.path();
    }
    void TearDown() override { qv::cTelematicaPath = salvata_; }

    QString telematica() const { return telematica_.path(); }
    QStringList fileTelematici() const
    {
        return QDir(telematica_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TempSettings settings;
    ScriptedUserInteraction user;

private:
    QTemporaryDir telematica_;
    QString salvata_;
};

// Records what the writer hands on and answers as told.
struct PipelineRegistrata : qv::FilingPipeline {
    struct Verifica {
        qint64 id;
        bool telematico;
        bool obbligoAllegati;
    };
    struct Controllo {
        QString file, base, riepilogo;
    };
    bool ferma = false;
    bool lanciaInVerifica = false;
    qv::EsitoFiling esito = qv::EsitoFiling::Concluso;
    std::vector<Verifica> verifiche;
    std::vector<Controllo> controlli;

    bool VerificaFormale(qv::Pratica &, qint64 id, bool telematico, bool obbligo) override
    {
        verifiche.push_back({id, telematico, obbligo});
        if (lanciaInVerifica)
            throw std::runtime_error("verifica interrotta");
        return ferma;
    }
    qv::EsitoFiling Controlla(qv::Pratica &, const QString &file, const QString &base,
                              const QString &riepilogo) override
    {
        controlli.push_back({file, base, riepilogo});
        return esito;
    }
};

// The document built for the current fulfilment of a pratica, with the context's leftovers.
struct DocumentoRLI {
    qv::NodoXml fornitura;
    bool obbligoAllegati = false;
    qv::DatiMancanti mancanti;
    int moduliSoggetti = 0, moduliImmobili = 0;

    // The text at a path of element names below the root ("loc:Intestazione/loc:TipoFornitore"),
    // or "(assente)" when an element of it is missing.
    QString testo(const QString &percorso) const
    {
        const qv::NodoXml *n = nodo(percorso);
        return n ? n->testo : QStringLiteral("(assente)");
    }
    bool presente(const QString &percorso) const { return nodo(percorso) != nullptr; }
    const qv::NodoXml *nodo(const QString &percorso) const
    {
        const qv::NodoXml *n = &fornitura;
        for (const QString &nome : percorso.split(QLatin1Char('/')))
            if (!(n = n->figlio(nome)))
                return nullptr;
        return n;
    }
    // The names of the children of an element, in order.
    QStringList figli(const QString &percorso) const
    {
        QStringList nomi;
        if (const qv::NodoXml *n = nodo(percorso))
            for (const auto &f : n->figli())
                nomi << f->nome;
        return nomi;
    }
};

// The municipalities table shipped with the program, loaded once, as the main window has it.
inline qv::ClientDataSet &comuniSpediti()
{
    static qv::ClientDataSet comuni;
    if (!comuni.active()) {
        qv::loadFromFile(comuni, QStringLiteral(QV_SOURCE_DIR "/data/COMUNI.CDS"));
        comuni.setIndexFieldNames(QStringLiteral("COMUNE"));
    }
    return comuni;
}

// The writer's tables over the shipped data.
inline qv::TabelleRLI &tabelleSpedite()
{
    static qv::TabelleRLI tabelle(&comuniSpediti());
    static const bool caricate = (tabelle.carica(QStringLiteral(QV_SOURCE_DIR "/data")), true);
    (void)caricate;
    return tabelle;
}

inline DocumentoRLI documentoRLI(qv::Pratica &p, int righeAllegati = 0,
                                 qv::ModoRLI modo = qv::ModoRLI::Stampa)
{
    qv::ContestoRLI c(p, p.ClientDataSetCRONOLOGIA.value(QStringLiteral("IDUNICO")).toInt(), modo,
                      righeAllegati, QDate(2024, 2, 26), &tabelleSpedite());
    DocumentoRLI d;
    d.fornitura = qv::CostruisciFornituraRLI(c);
    d.obbligoAllegati = c.obbligoAllegati;
    d.mancanti = c.mancanti;
    d.moduliSoggetti = c.moduliSoggetti;
    d.moduliImmobili = c.moduliImmobili;
    return d;
}

inline DocumentoRLI documentoRLI(PraticaBuilder &b, int righeAllegati = 0,
                                 qv::ModoRLI modo = qv::ModoRLI::Stampa)
{
    auto p = b.apri();
    return documentoRLI(*p, righeAllegati, modo);
}

using Prepara = std::function<void(PraticaBuilder &)>;

// A pratica of that contract type prepared by the case, filing its last fulfilment.
inline DocumentoRLI documento(int codiceNuovaPratica, const Prepara &prepara, int righeAllegati = 0)
{
    PraticaBuilder b(codiceNuovaPratica);
    prepara(b);
    return documentoRLI(b, righeAllegati);
}

// Reads a document back with Qt's own parser: the error text, empty when it parses, and the
// number of elements read.
inline QString rileggiXml(const QByteArray &byte, int *elementi = nullptr)
{
    QXmlStreamReader r(byte);
    int n = 0;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement)
            ++n;
    if (elementi)
        *elementi = n;
    return r.hasError() ? r.errorString() : QString();
}

inline QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace qvtest
