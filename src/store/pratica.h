#pragma once
// The data side of one open pratica: its working folder and document path, the packet
// datasets with the editor's indexes, the modified flag, the freeze guard, the field-change
// rules and the hook that re-runs the tax computation. The editor window shows one Pratica;
// computations, writers, checks and imports take a Pratica&.
#include "platform/clientdataset.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace qv
{

class Pratica : public QObject
{
    Q_OBJECT
public:
    explicit Pratica(QObject *parent = nullptr);
    ~Pratica() override;

    QString cArchivioPath;      // working folder (no trailing separator)
    QString cNomeFilePraticaQ7; // document file; a name holding "Nuova pratica" was never saved

    // The packets the editor holds. CEDOLARE.XML is read by the flat-rate comparison itself.
    ClientDataSet ClientDataSetDATI;
    ClientDataSet ClientDataSetIMMOBILI;
    ClientDataSet ClientDataSetSOGGETTI;
    ClientDataSet ClientDataSetCRONOLOGIA;
    ClientDataSet ClientDataSetCONTRATTO;
    ClientDataSet ClientDataSetVARIABILI;
    ClientDataSet ClientDataSetRICEVUTE;

    // Every dataset with its file name, in the order of saving.
    struct Pacchetto {
        ClientDataSet *ds;
        const char *file;
    };
    std::vector<Pacchetto> pacchetti();

    // Sets the folder and document and loads everything (ApriTutto).
    void InizializzaDocumento(const QString &archivioPath, const QString &nomeFile);
    // Upgrades the packets of the folder, then loads those not open yet with their indexes.
    // A packet that cannot be read raises DataSetError naming it.
    void ApriTutto();
    // Posts pending edits and writes every packet back as XML, in a fixed order.
    void SalvaTutto();
    // Posts a packet's pending edit and writes that packet alone into the working folder as XML
    // (a dialog's "OK" that keeps the file up to date before the pratica is saved). A failure
    // raises PacketError; the records keep their values.
    void SalvaPacchetto(ClientDataSet &ds);
    // Loads one packet again from the working folder (after its file was replaced), with the
    // editor's indexes; its views follow. A packet that cannot be read raises DataSetError.
    void RicaricaPacchetto(ClientDataSet &ds);

    // Unsaved changes exist: a record was written (through any cursor), the general data hold
    // typing not posted yet, or a file was added to or removed from the working folder since
    // loading or saving.
    bool lPraticaModificata() const;
    void setPraticaModificata(bool on);

    // Freezing around bulk work: pending edits posted, views silenced, positions kept by IDUNICO.
    void CongelaTutto();
    void ScongelaTutto();
    bool lCongelato() const { return congelato_; }

    // Party kind shown by the editor: 0 lessors, 1 tenants, 2 subtenants (range TIPO = kind + 1).
    int tipoSoggettiMostrati() const { return tipoSoggetti_; }
    void MostraSoggetti(int tag);

    // --- field-change rules ------------------------------------------------------------
    // A rule runs after an assignment to the field through the dataset, unless rules are
    // suspended. While a rule runs, all rules are suspended, so that none runs inside another.
    void RegistraRegola(ClientDataSet &ds, const QString &field, std::function<void()> rule);
    // The same for a window that lives shorter than the pratica: the rule runs after what the
    // field already had, and RegolaTemporanea puts that back when it goes.
    class RegolaTemporanea
    {
    public:
        RegolaTemporanea(Pratica &p, ClientDataSet &ds, const QString &field, std::function<void()> rule);
        ~RegolaTemporanea() { rimuovi(); }
        RegolaTemporanea(const RegolaTemporanea &) = delete;
        RegolaTemporanea &operator=(const RegolaTemporanea &) = delete;
        void rimuovi();
        bool attiva() const { return evento_ != nullptr; }

    private:
        FieldChangeEvent *evento_;
        FieldChangeEvent::Handler precedente_;
    };
    void SospendiRegole() { ++sospensioni_; }
    void RiprendiRegole();
    bool regoleSospese() const { return sospensioni_ > 0; }

    // The tax computation of the current fulfilment, installed by the tax engine.
    std::function<void(Pratica &)> CalcolaAdempimento;
    void RicalcolaAdempimento();

Q_SIGNALS:
    // The records' modified state changed (written or posted, or saved); the folder's files are
    // judged only when asked.
    void modificataCambiata(bool modificata);
    void congelamentoCambiato(bool congelato);
    // Before freezing: the windows write into the records what is still being typed.
    void congelamentoImminente();

private:
    class OsservatoreDati;
    void istantaneaCartella();
    bool datiInSospeso() const;
    void segnalaStato();
    QHash<QString, QDateTime> elencoCartella() const;
    void apri(ClientDataSet &ds, const char *file, const QString &primary, bool codIndex);

    bool modificata_ = false;
    bool segnalata_ = false; // the state modificataCambiata last told
    std::unique_ptr<OsservatoreDati> osservatoreDati_;
    bool congelato_ = false;
    int tipoSoggetti_ = 0;
    int sospensioni_ = 0;
    QHash<QString, QDateTime> cartella_; // the folder's other files as last loaded or saved
    QHash<ClientDataSet *, int64_t> posizioni_;
};

// Suspends the field-change rules of a pratica for the guard's lifetime.
class RegoleSospese
{
public:
    explicit RegoleSospese(Pratica &p) : p_(p) { p_.SospendiRegole(); }
    ~RegoleSospese() { p_.RiprendiRegole(); }
    RegoleSospese(const RegoleSospese &) = delete;
    RegoleSospese &operator=(const RegoleSospese &) = delete;

private:
    Pratica &p_;
};

// Freezes a pratica for the guard's lifetime; thawed also when a step throws.
class Congelamento
{
public:
    explicit Congelamento(Pratica &p) : p_(p), owner_(!p.lCongelato())
    {
        if (owner_)
            p_.CongelaTutto();
    }
    ~Congelamento()
    {
        if (owner_)
            p_.ScongelaTutto();
    }
    Congelamento(const Congelamento &) = delete;
    Congelamento &operator=(const Congelamento &) = delete;

private:
    Pratica &p_;
    bool owner_;
};

} // namespace qv
