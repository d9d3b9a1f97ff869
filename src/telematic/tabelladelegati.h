#pragma once
// The intermediaries table "DELEGATI.CDS" of the program-data folder and the logic of its
// window: maintenance of the table (from the main window and the receipts console) or the
// choice of a delegate or intermediary for the pratica's current fulfilment. The window
// (telematic/ui/tabelladelegatiform.h) shows a TabellaDelegati; everything a test must reach
// is here.
#include "platform/clientdataset.h"

#include <QDate>
#include <QString>

#include <functional>

namespace qv
{

class Pratica;

inline const QString kTabellaDelegati = QStringLiteral("DELEGATI.CDS");
inline const QString kPersonaFisica = QStringLiteral("PERSONA FISICA");
inline const QString kPersonaNonFisica = QStringLiteral("PERSONA NON FISICA");

// The table's fields as this version writes them.
FieldDefs CampiDelegati();
// Loads the table into ds (read-write, no change log) with its later fields added; a missing
// table is created empty first. False with an Italian message when it cannot be read.
bool CaricaTabellaDelegati(ClientDataSet &ds, QString *errore);
// Saves the table in binary form to the file it was read from. False with an Italian message.
bool SalvaTabellaDelegati(ClientDataSet &ds, QString *errore);

// The three secrets as the window's masked edits hold them.
struct SegretiIntermediario {
    QString passwordAmbiente; // "Password di protezione (ambiente di sicurezza):"
    QString pin;              // "Codice PIN:"
    QString passwordAccesso;  // "Password di accesso ad Entratel:"
};

// How the identity group looks for a NATURA.
struct LayoutNatura {
    QString etichettaCognome; // "Cognome:" or "Denominazione:"
    bool nomeVisibile;
    int larghezzaCognome; // pixels
};
LayoutNatura LayoutPerNatura(const QString &natura);

class TabellaDelegati
{
public:
    // pratica: the editor's pratica in pick mode (lArchivio false), else none. lIntermediario:
    // the choice fills the fulfilment's intermediary fields, else its delegate fields.
    TabellaDelegati(Pratica *pratica, bool lArchivio, bool lIntermediario);

    bool lArchivio() const { return lArchivio_; }
    bool lIntermediario() const { return lIntermediario_; }
    Pratica *pratica() const { return pratica_; }
    // Today, for "Calcola scadenza" (tests fix it).
    std::function<QDate()> oggi = [] { return QDate::currentDate(); };

    ClientDataSet ClientDataSetDELEGATI;

    // Loads the table, sorted by "COGNOME;NOME;IDUNICO", and protects the secrets earlier
    // versions left scrambled (the table is saved at once when some were). False with an
    // Italian message when the table cannot be read.
    bool Apri(QString *errore);
    QString Titolo() const;

    // The current record's secrets in plain text; a secret the vault cannot give back reads
    // empty (the first such failure of the window is shown to the user).
    SegretiIntermediario LeggiSegreti();
    // Stores the secrets in the current record and posts it. False when one could not be
    // stored (the user was told; the others are kept).
    bool ScriviSegreti(const SegretiIntermediario &segreti);

    // Commands of the window.
    void AppendiSoggetto();
    bool EliminaSoggetto();
    void ScegliArchivio();
    void CalcolaScadenza();
    void InviiContoTerzi();
    void AccediEntratel(const SegretiIntermediario &segreti);
    void VisualizzaSchedaTecnica();
    void CopiaAmbienteSicurezza();
    // "OK": in pick mode the current intermediary goes into the pratica's current fulfilment,
    // left in edit mode for the caller to post.
    void Conferma();
    // Whatever closes the window: pending edit posted, secrets stored, table saved. False when
    // the save failed and the user chose to stay in the window.
    bool Chiudi(const SegretiIntermediario &segreti);

private:
    Pratica *pratica_;
    bool lArchivio_;
    bool lIntermediario_;
    bool erroreLetturaMostrato_ = false;
};

// Shows the window for a TabellaDelegati that is open; installed by the program.
using FinestraTabellaDelegati = std::function<void(TabellaDelegati &)>;
void InstallaFinestraTabellaDelegati(FinestraTabellaDelegati finestra);

// Opens the table, shows its window modally and closes it.
void ApriTabellaDelegati(Pratica *pratica, bool lArchivio, bool lIntermediario);

} // namespace qv
