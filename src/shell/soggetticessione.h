#pragma once
// The parties that leave and enter a lease with an assignment or a take-over: the two id lists
// of the current fulfilment (IDCEDENTI, IDCESSIONARI) as the management dialog shows and edits
// them, and the choice of parties to add. Both work on cursors of their own over the pratica's
// live parties: what the editor shows (its range, its current party) stays as it was, and a
// party added but not saved yet can be chosen.
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace qv
{

class Pratica;

// "Selezione Soggetti": the lessors and the tenants, each with a tick box, the parties of the
// exclusion left out.
class SelezioneSoggetti
{
public:
    struct Voce {
        qint64 id = 0;
        QString cognome, nome;
        bool scelto = false;
    };
    SelezioneSoggetti(Pratica &p, const QSet<qint64> &esclusi);

    // In the order of surname, name and id.
    QList<Voce> &locatori() { return locatori_; }
    QList<Voce> &conduttori() { return conduttori_; }
    // The ticked ids as a packed list, the lessors first.
    QString Risultato() const;

private:
    QList<Voce> locatori_, conduttori_;
};

// The choice dialog: the chosen ids as a packed list, empty when the user cancelled or ticked
// nobody.
QString SelezionaSoggetti(Pratica &p, const QSet<qint64> &esclusi);

using FinestraSelezioneSoggetti = std::function<bool(SelezioneSoggetti &)>;
void InstallaFinestraSelezioneSoggetti(FinestraSelezioneSoggetti finestra);

// "Gestione cessione/subentro del contratto di locazione": the two lists of the current
// fulfilment. Every change is written into the fulfilment at once and posted, so that closing
// the window by any means keeps it.
class SoggettiCessione
{
public:
    enum Elenco { Cedenti, Cessionari };
    struct Riga {
        QString nominativo; // surname or company name, a blank, first name
        QString tipo;       // "Locatore" for a lessor, "Conduttore" for any other party
        QString id;         // empty when the list names a party the pratica no longer has
    };

    explicit SoggettiCessione(Pratica &p);

    static QString campo(Elenco e);
    const QList<Riga> &righe(Elenco e) const { return e == Cedenti ? cedenti_ : cessionari_; }

    // "Appendi soggetto": the parties chosen among those in neither list, added to this list.
    void Appendi(Elenco e);
    // "Elimina": the rows given (indexes into righe) leave the list.
    void Elimina(Elenco e, QList<int> righe);
    // "Chiudi": both lists written back.
    void Chiudi();

private:
    QList<Riga> carica(const QString &lista) const;
    bool riga(qint64 id, Riga &r) const;
    void scrivi(Elenco e);

    Pratica &p_;
    QList<Riga> cedenti_, cessionari_;
};

// The management dialog on the current fulfilment.
void GestisciCessione(Pratica &p);

using FinestraSoggettiCessione = std::function<void(SoggettiCessione &)>;
void InstallaFinestraSoggettiCessione(FinestraSoggettiCessione finestra);

} // namespace qv
