#include "store/pratica.h"

#include "platform/packetfile.h"
#include "store/aggiornamentopratica.h"
#include "store/cartellalavoro.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace qv
{

namespace
{
// Packets the editor loads, with the primary index it sorts them by.
struct Layout {
    const char *file;
    const char *primary;
    bool codIndex;
};
constexpr Layout kImmobili{"IMMOBILI.XML", "ORDINE;IDUNICO", true};
constexpr Layout kSoggetti{"SOGGETTI.XML", "TIPO;COGNOME-RAGSOC;NOME;IDUNICO", true};
constexpr Layout kCronologia{"CRONOLOGIA.XML", "DATAADEMPIMENTO;IDUNICO", false};
constexpr Layout kContratto{"CONTRATTO.XML", "PADRE;ORDINE;IDUNICO", false};
constexpr Layout kVariabili{"VARIABILI.XML", "ORDINE;IDUNICO", false};
constexpr Layout kRicevute{"RICEVUTE.XML", "PADRE;TIPORICEVUTA;DATA;IDUNICO", false};

bool isPacketFile(const QString &name)
{
    static const QStringList packets{"DATI.XML",      "IMMOBILI.XML",  "SOGGETTI.XML", "CRONOLOGIA.XML",
                                     "CONTRATTO.XML", "VARIABILI.XML", "CEDOLARE.XML", "RICEVUTE.XML"};
    return packets.contains(name.toUpper());
}
} // namespace

// Typing into the general data changes their edit buffer, not yet a record: the title and the
// closing must know it all the same.
class Pratica::OsservatoreDati : public DataSetObserver
{
public:
    explicit OsservatoreDati(Pratica &p) : p_(p) { p_.ClientDataSetDATI.addObserver(this); }
    ~OsservatoreDati() override { p_.ClientDataSetDATI.removeObserver(this); }
    void dataSetChanged(ClientDataSet &) override { p_.segnalaStato(); }
    void recordChanged(ClientDataSet &, Bookmark) override { p_.segnalaStato(); }
    void cursorMoved(ClientDataSet &) override { p_.segnalaStato(); }

private:
    Pratica &p_;
};

Pratica::Pratica(QObject *parent) : QObject(parent)
{
    for (auto &p : pacchetti())
        p.ds->setName(QString::fromLatin1(p.file));
    osservatoreDati_ = std::make_unique<OsservatoreDati>(*this);
}

Pratica::~Pratica() = default;

std::vector<Pratica::Pacchetto> Pratica::pacchetti()
{
    return {{&ClientDataSetDATI, "DATI.XML"},           {&ClientDataSetIMMOBILI, kImmobili.file},
            {&ClientDataSetSOGGETTI, kSoggetti.file},   {&ClientDataSetCRONOLOGIA, kCronologia.file},
            {&ClientDataSetCONTRATTO, kContratto.file}, {&ClientDataSetVARIABILI, kVariabili.file},
            {&ClientDataSetRICEVUTE, kRicevute.file}};
}

void Pratica::InizializzaDocumento(const QString &archivioPath, const QString &nomeFile)
{
    cArchivioPath = QDir::cleanPath(archivioPath);
    cNomeFilePraticaQ7 = nomeFile;
    ApriTutto();
}

void Pratica::apri(ClientDataSet &ds, const char *file, const QString &primary, bool codIndex)
{
    if (ds.active())
        return;
    loadFromFile(ds, PercorsoInCartella(cArchivioPath, QString::fromLatin1(file)));
    ds.setName(QString::fromLatin1(file));
    if (!primary.isEmpty()) {
        IndexDef primaryIndex;
        primaryIndex.name = QStringLiteral("PrimaryIndex");
        primaryIndex.fields = primary;
        primaryIndex.unique = true;
        ds.addIndex(primaryIndex);
        if (codIndex)
            ds.addIndex(QStringLiteral("CodIndex"), QStringLiteral("IDUNICO"));
        ds.setIndexName(QStringLiteral("PrimaryIndex"));
    }
    // Every write through any cursor of the packet marks the pratica modified, the
    // receipts included: a filed receipt must not be lost by closing without saving.
    ds.setChangeListener([this] { setPraticaModificata(true); });
}

void Pratica::ApriTutto()
{
    AggiornaPratica(cArchivioPath);
    const bool eraModificata = modificata_;
    if (!ClientDataSetDATI.active()) {
        apri(ClientDataSetDATI, "DATI.XML", {}, false);
        ClientDataSetDATI.first();
        ClientDataSetDATI.edit(); // the general data stay in edit, as the editor shows them
    }
    for (const Layout &l : {kImmobili, kSoggetti, kCronologia, kContratto, kVariabili, kRicevute}) {
        ClientDataSet *ds = nullptr;
        for (auto &p : pacchetti())
            if (qstrcmp(p.file, l.file) == 0)
                ds = p.ds;
        const bool nuovo = !ds->active();
        apri(*ds, l.file, QString::fromLatin1(l.primary), l.codIndex);
        if (nuovo && ds == &ClientDataSetCRONOLOGIA)
            ClientDataSetCRONOLOGIA.last(); // the most recent fulfilment
    }
    if (!ClientDataSetSOGGETTI.hasRange())
        MostraSoggetti(tipoSoggetti_);
    istantaneaCartella();
    if (modificata_ != eraModificata)
        setPraticaModificata(eraModificata);
}

void Pratica::RicaricaPacchetto(ClientDataSet &ds)
{
    for (const Layout &l : {kImmobili, kSoggetti, kCronologia, kContratto, kVariabili, kRicevute})
        for (auto &p : pacchetti())
            if (p.ds == &ds && qstrcmp(p.file, l.file) == 0) {
                const bool eraModificata = modificata_;
                ds.close();
                // The editor's indexes are defined again on the new records.
                ds.setIndexName(QString());
                ds.cancelRange();
                for (const QString &indice : ds.indexNames())
                    ds.deleteIndex(indice);
                apri(ds, l.file, QString::fromLatin1(l.primary), l.codIndex);
                if (&ds == &ClientDataSetSOGGETTI)
                    MostraSoggetti(tipoSoggetti_);
                ds.first();
                if (modificata_ != eraModificata)
                    setPraticaModificata(eraModificata);
                return;
            }
    throw DataSetError(QStringLiteral("Il pacchetto %1 non si ricarica da solo").arg(ds.name()));
}

void Pratica::SalvaTutto()
{
    for (auto &p : pacchetti())
        if (p.ds->active())
            p.ds->checkBrowseMode();
    for (auto &p : pacchetti()) {
        if (!p.ds->active())
            continue;
        p.ds->mergeChangeLog();
        saveToFile(*p.ds, PercorsoInCartella(cArchivioPath, QString::fromLatin1(p.file)), PacketFormat::Xml);
    }
    istantaneaCartella();
    if (ClientDataSetDATI.active() && ClientDataSetDATI.state() == DataSetState::Browse &&
        !ClientDataSetDATI.isEmpty())
        ClientDataSetDATI.edit();
}

void Pratica::SalvaPacchetto(ClientDataSet &ds)
{
    for (auto &p : pacchetti()) {
        if (p.ds != &ds || !ds.active())
            continue;
        ds.checkBrowseMode();
        try {
            saveToFile(ds, PercorsoInCartella(cArchivioPath, QString::fromLatin1(p.file)), PacketFormat::Xml);
        } catch (...) {
            if (&ds == &ClientDataSetDATI && ds.state() == DataSetState::Browse && !ds.isEmpty())
                ds.edit();
            throw;
        }
        break;
    }
    // The general data stay in edit state, as after loading.
    if (&ds == &ClientDataSetDATI && ds.state() == DataSetState::Browse && !ds.isEmpty())
        ds.edit();
}

QHash<QString, QDateTime> Pratica::elencoCartella() const
{
    QHash<QString, QDateTime> out;
    if (cArchivioPath.isEmpty())
        return out;
    QDirIterator it(cArchivioPath, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString rel = QDir(cArchivioPath).relativeFilePath(fi.filePath());
        if (!rel.contains(QLatin1Char('/')) && isPacketFile(rel))
            continue; // the packets themselves are judged by their records
        if (rel == kFileProprietario)
            continue; // the program's own record of who works in the folder
        out.insert(rel, fi.lastModified());
    }
    return out;
}

void Pratica::istantaneaCartella()
{
    cartella_ = elencoCartella();
}

bool Pratica::lPraticaModificata() const
{
    return modificata_ || datiInSospeso() || elencoCartella() != cartella_;
}

bool Pratica::datiInSospeso() const
{
    const ClientDataSet &d = ClientDataSetDATI;
    if (!d.active() || d.state() != DataSetState::Edit)
        return false;
    const Bookmark riga = d.bookmark();
    for (int i = 0; i < d.fieldDefs().size(); ++i)
        if (d.value(i) != d.valueAt(riga, i))
            return true;
    return false;
}

void Pratica::segnalaStato()
{
    const bool ora = modificata_ || datiInSospeso();
    if (ora == segnalata_)
        return;
    segnalata_ = ora;
    Q_EMIT modificataCambiata(ora);
}

void Pratica::setPraticaModificata(bool on)
{
    if (!on)
        istantaneaCartella();
    modificata_ = on;
    segnalaStato();
}

void Pratica::MostraSoggetti(int tag)
{
    tipoSoggetti_ = tag;
    auto &ds = ClientDataSetSOGGETTI;
    if (!ds.active() || ds.indexName().isEmpty())
        return;
    ds.setRange({tag + 1}, {tag + 1});
}

// Freezing keeps each list's current record by its IDUNICO, which survives the bulk work
// even when records are rewritten or reloaded.
void Pratica::CongelaTutto()
{
    if (congelato_)
        return;
    Q_EMIT congelamentoImminente();
    for (auto &p : pacchetti())
        if (p.ds->active())
            p.ds->checkBrowseMode();
    congelato_ = true;
    posizioni_.clear();
    for (ClientDataSet *ds : {&ClientDataSetIMMOBILI, &ClientDataSetSOGGETTI, &ClientDataSetCRONOLOGIA,
                              &ClientDataSetCONTRATTO, &ClientDataSetVARIABILI}) {
        if (!ds->active())
            continue;
        ds->disableControls();
        posizioni_.insert(ds, ds->isEmpty() ? -1 : ds->value("IDUNICO").toInt());
    }
    Q_EMIT congelamentoCambiato(true);
}

void Pratica::ScongelaTutto()
{
    if (!congelato_)
        return;
    congelato_ = false;
    auto torna = [this](ClientDataSet &ds) {
        if (!ds.active())
            return;
        const int64_t id = posizioni_.value(&ds, -1);
        try {
            ds.checkBrowseMode();
            if (&ds == &ClientDataSetSOGGETTI)
                MostraSoggetti(tipoSoggetti_);
            if (id < 0 || !ds.locate(QStringLiteral("IDUNICO"), {Value(id)}))
                ds.first();
        } catch (const DataSetError &) {
            // A record left half-written by a failed step: thaw all the same.
            ds.cancel();
        }
        ds.enableControls();
    };
    for (ClientDataSet *ds : {&ClientDataSetIMMOBILI, &ClientDataSetSOGGETTI, &ClientDataSetCRONOLOGIA,
                              &ClientDataSetCONTRATTO, &ClientDataSetVARIABILI})
        torna(*ds);
    posizioni_.clear();
    Q_EMIT congelamentoCambiato(false);
}

void Pratica::RegistraRegola(ClientDataSet &ds, const QString &field, std::function<void()> rule)
{
    ds.fieldOnChange(field).attach([this, rule = std::move(rule)](ClientDataSet &, const QString &) {
        if (sospensioni_ > 0)
            return;
        RegoleSospese guard(*this);
        rule();
    });
}

Pratica::RegolaTemporanea::RegolaTemporanea(Pratica &p, ClientDataSet &ds, const QString &field,
                                            std::function<void()> rule)
    : evento_(&ds.fieldOnChange(field)), precedente_(evento_->handler())
{
    evento_->attach([&p, prima = precedente_, rule = std::move(rule)](ClientDataSet &d, const QString &f) {
        if (prima)
            prima(d, f);
        if (p.sospensioni_ > 0)
            return;
        RegoleSospese guard(p);
        rule();
    });
}

void Pratica::RegolaTemporanea::rimuovi()
{
    if (!evento_)
        return;
    evento_->attach(std::move(precedente_));
    evento_ = nullptr;
}

void Pratica::RiprendiRegole()
{
    if (sospensioni_ > 0)
        --sospensioni_;
}

void Pratica::RicalcolaAdempimento()
{
    if (!CalcolaAdempimento)
        return;
    RegoleSospese guard(*this);
    CalcolaAdempimento(*this);
}

} // namespace qv
