/*
 * Creates a new pratica on disk, loads four of its packets into memory, lets tests add records
 * there, and writes them back when apri() is called. Until then the files in the working folder
 * stay as the creator left them. Both creating and opening need the global cSystemPath to point at
 * the builder's own folder, so each does its work under a SistemaTemporaneo.
 */
#include "praticabuilder.h"

#include "platform/packetfile.h"
#include "store/nuovapratica.h"
#include "store/pacchettipratica.h"
#include "store/settaggi.h"

#include <QDir>

#include <stdexcept>

using namespace qv;

namespace qvtest
{

namespace
{
// Points the program-data folder at the builder's own for a step; the creators and the upgrade
// chain read the program's variables table there.
class SistemaTemporaneo
{
public:
    // The old path is saved before the global is replaced, and the destructor restores it even
    // when a step throws.
    explicit SistemaTemporaneo(const QString &path) : saved_(cSystemPath) { cSystemPath = path; }
    ~SistemaTemporaneo() { cSystemPath = saved_; }

private:
    QString saved_;
};

QString percorso(const QString &cartella, const char *file)
{
    return QDir(cartella).filePath(QString::fromLatin1(file));
}
} // namespace

PraticaBuilder::PraticaBuilder(int codice)
{
    if (!tmp_.isValid())
        throw std::runtime_error("temporary folder not available");
    sistema_ = tmp_.filePath(QStringLiteral("sistema"));
    cartella_ = tmp_.filePath(QStringLiteral("pratica"));
    QDir().mkpath(sistema_ + QStringLiteral("/CONTRATTI"));
    QDir().mkpath(cartella_);
    {
        // An archive with the fields but no records, which must be on disk before
        // CreaNuovaPratica() runs.
        ClientDataSet variabili;
        variabili.setFieldDefs(CampiVariabili());
        variabili.createDataSet();
        saveToFile(variabili, percorso(sistema_, "VARIABILI.CDS"), PacketFormat::Binary);
    }
    SistemaTemporaneo s(sistema_);
    CreaNuovaPratica(cartella_, codice);
    loadFromFile(dati_, percorso(cartella_, "DATI.XML"));
    loadFromFile(soggetti_, percorso(cartella_, "SOGGETTI.XML"));
    loadFromFile(immobili_, percorso(cartella_, "IMMOBILI.XML"));
    loadFromFile(cronologia_, percorso(cartella_, "CRONOLOGIA.XML"));
}

PraticaBuilder::~PraticaBuilder() = default;

// Expects a record already appended by the caller, with its defaults set. The fields are applied
// in order, so a later value replaces an earlier one: NATURA in campi overrides the PERSONA FISICA
// set by soggetto(). The id is read back after post().
qint64 PraticaBuilder::aggiungi(ClientDataSet &ds, const Campi &campi)
{
    for (const auto &[nome, valore] : campi)
        ds.setValue(QString::fromLatin1(nome), valore);
    ds.post();
    return ds.value(QStringLiteral("IDUNICO")).toInt();
}

void PraticaBuilder::dati(const Campi &campi)
{
    dati_.first();
    dati_.edit();
    for (const auto &[nome, valore] : campi)
        dati_.setValue(QString::fromLatin1(nome), valore);
    dati_.post();
}

qint64 PraticaBuilder::soggetto(int tipo, const Campi &campi)
{
    soggetti_.append();
    soggetti_.setValue(QStringLiteral("TIPO"), tipo);
    soggetti_.setValue(QStringLiteral("NATURA"), QStringLiteral("PERSONA FISICA"));
    return aggiungi(soggetti_, campi);
}

qint64 PraticaBuilder::immobile(const Campi &campi)
{
    immobili_.append();
    immobili_.setValue(QStringLiteral("ORDINE"), immobili_.recordCount() + 1);
    return aggiungi(immobili_, campi);
}

qint64 PraticaBuilder::adempimento(const QString &tipo, const QDate &data, const Campi &campi)
{
    cronologia_.append();
    cronologia_.setValue(QStringLiteral("TIPOADEMPIMENTO"), tipo);
    cronologia_.setValue(QStringLiteral("DATAADEMPIMENTO"), data);
    return aggiungi(cronologia_, campi);
}

std::unique_ptr<Pratica> PraticaBuilder::apri()
{
    // Only these four packets are rewritten; anything else in the working folder is kept, such as
    // a file a test put there.
    saveToFile(dati_, percorso(cartella_, "DATI.XML"), PacketFormat::Xml);
    saveToFile(soggetti_, percorso(cartella_, "SOGGETTI.XML"), PacketFormat::Xml);
    saveToFile(immobili_, percorso(cartella_, "IMMOBILI.XML"), PacketFormat::Xml);
    saveToFile(cronologia_, percorso(cartella_, "CRONOLOGIA.XML"), PacketFormat::Xml);
    // Has to outlive InizializzaDocumento(), which works with cSystemPath redirected.
    SistemaTemporaneo s(sistema_);
    auto pratica = std::make_unique<Pratica>();
    pratica->InizializzaDocumento(cartella_, tmp_.filePath(QStringLiteral("prova.q7v")));
    return pratica;
}

} // namespace qvtest
