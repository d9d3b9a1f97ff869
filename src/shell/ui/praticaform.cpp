// The editor window itself: its life, the navigation among the pages, saving and closing.
// The pages are built in praticaform_pagine.cpp, laid out in praticaform_layout.cpp and run
// their commands in praticaform_comandi.cpp.
#include "shell/ui/praticaform.h"

#include "platform/errore.h"

#include "platform/ui/databinding.h"
#include "platform/ui/richtexteditor.h"
#include "shell/appuntisoggetti.h"
#include "shell/comandilista.h"
#include "shell/regoleeditor.h"
#include "shell/ui/listaallegati.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "store/settaggi.h"
#include "store/ui/menuvariabili.h"

#include <QScopeGuard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv
{

// Calls back on every change of a dataset the window shows.
class TPraticaForm::Osservatore : public DataSetObserver
{
public:
    Osservatore(ClientDataSet &ds, std::function<void()> f) : ds_(ds), f_(std::move(f))
    {
        ds_.addObserver(this);
    }
    ~Osservatore() override { ds_.removeObserver(this); }
    void dataSetChanged(ClientDataSet &) override { f_(); }
    void recordChanged(ClientDataSet &, Bookmark) override { f_(); }
    void cursorMoved(ClientDataSet &) override { f_(); }

private:
    ClientDataSet &ds_;
    std::function<void()> f_;
};

TPraticaForm::TPraticaForm(std::unique_ptr<Pratica> pratica, ReferenceTables *tabelle, QWidget *parent,
                           ServiziComandiPratica *servizi)
    : QWidget(parent), pratica_(std::move(pratica)), tabelle_(tabelle)
{
    comandi_ = std::make_unique<ComandiPratica>(*this, servizi ? *servizi : serviziComandiPratica());
    legami_ = new DataBindingGroup(this);
    creaAzioni();
    setFont(QFont(QStringLiteral("Segoe UI")));
    resize(620, 380);
    setWindowTitle(nomeDocumento());

    auto *split = new QSplitter(Qt::Horizontal, this);
    creaNavigazione();
    split->addWidget(navigazione_);
    creaPagine();
    split->addWidget(pagine_);
    split->setStretchFactor(1, 1);
    split->setSizes({190, 800});
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(split);
    collegaSuggerimenti();
    collegaDialoghi();
    collegaPulsantiCanone();

    Pratica &p = *pratica_;
    lista_ = std::make_unique<ComandiLista>(p, AppuntiSoggetti::condivisi());
    // The receipt chosen with the append command on the receipts grid is filed as a drop is.
    lista_->archiviaRicevuta = [this](const QString &file) { archiviaRicevute(file); };
    // The rules outlive a window that does not own its pratica: they call it only while it lives.
    const QPointer<TPraticaForm> finestra(this);
    auto richiama = [finestra](void (TPraticaForm::*metodo)()) {
        return [finestra, metodo] {
            if (finestra)
                (finestra->*metodo)();
        };
    };
    NotificheRegole notifiche;
    notifiche.layoutDatiGenerali = richiama(&TPraticaForm::applicaLayoutDatiGenerali);
    notifiche.layoutImmobile = richiama(&TPraticaForm::applicaLayoutImmobile);
    notifiche.layoutAdempimento = richiama(&TPraticaForm::AggiornaLayoutAdempimento);
    notifiche.layoutSoggetto = richiama(&TPraticaForm::aggiornaDettaglioSoggetto);
    RegistraRegoleEditor(p, notifiche);
    connect(this, &TPraticaForm::layoutAdempimentoRichiesto, this, &TPraticaForm::AggiornaLayoutAdempimento);

    for (ClientDataSet *ds : {&p.ClientDataSetIMMOBILI, &p.ClientDataSetSOGGETTI, &p.ClientDataSetCRONOLOGIA})
        osservatori_.push_back(std::make_unique<Osservatore>(*ds, [this] { aggiornaGruppi(); }));
    osservatori_.push_back(
        std::make_unique<Osservatore>(p.ClientDataSetSOGGETTI, [this] { aggiornaDettaglioSoggetto(); }));
    osservatori_.push_back(
        std::make_unique<Osservatore>(p.ClientDataSetDATI, [this] { applicaLayoutDatiGenerali(); }));
    osservatori_.push_back(
        std::make_unique<Osservatore>(p.ClientDataSetIMMOBILI, [this] { applicaLayoutImmobile(); }));
    osservatori_.push_back(
        std::make_unique<Osservatore>(p.ClientDataSetCONTRATTO, [this] { aggiornaTestoClausola(); }));
    osservatori_.push_back(
        std::make_unique<Osservatore>(p.ClientDataSetVARIABILI, [this] { aggiornaVariabile(); }));
    // The fulfilment page follows the current fulfilment through the dataset's scroll event,
    // which bulk computations detach while they walk the list.
    p.ClientDataSetCRONOLOGIA.afterScroll.attach([this](ClientDataSet &) { AggiornaLayoutAdempimento(); });
    connect(pratica_.get(), &Pratica::congelamentoCambiato, this, &TPraticaForm::congelamento);
    // Bulk work reads the records: what is being typed (a clause's text too) goes in first; a
    // refused value stays in its control, as on any other move.
    connect(pratica_.get(), &Pratica::congelamentoImminente, this, [this] { legami_->scriviTutti(); });

    if (p.ClientDataSetCRONOLOGIA.active() && !p.ClientDataSetCRONOLOGIA.isEmpty())
        p.ClientDataSetCRONOLOGIA.last(); // the most recent fulfilment
    ApplicaRegoleTipoContratto();
    applicaLayoutDatiGenerali();
    applicaLayoutImmobile();
    aggiornaGruppi();
    aggiornaDettaglioSoggetto();
    aggiornaVariabile();
    aggiornaTestoClausola();
    AggiornaLayoutAdempimento();
    AggiornaElencoAllegati();
    if (alberoContratto_)
        alberoContratto_->expandToDepth(0);
    pagine_->setCurrentIndex(PaginaDatiGenerali);
    navigazione_->setCurrentItem(voci_.value(VoceDatiGenerali));
}

TPraticaForm::TPraticaForm(Pratica &pratica, std::function<bool()> chiudi, ReferenceTables *tabelle,
                           QWidget *parent, ServiziComandiPratica *servizi)
    : TPraticaForm(std::unique_ptr<Pratica>(&pratica), tabelle, parent, servizi)
{
    possiede_ = false;
    chiudi_ = std::move(chiudi);
}

TPraticaForm::~TPraticaForm()
{
    if (!possiede_) {
        // The owner asked and saved; the controls let go of the datasets, the pratica stays.
        pratica_->ClientDataSetCRONOLOGIA.afterScroll.detach();
        osservatori_.clear();
        delete legami_;
        legami_ = nullptr;
        delete pagine_;
        pagine_ = nullptr;
        ricevute_.reset();
        (void)pratica_.release();
        return;
    }
    try {
        // Leaving with the program: the last chance to keep the changes.
        if (!chiusuraDecisa_)
            scriviModifiche();
        if (!chiusuraDecisa_ && pratica_->lPraticaModificata()) {
            const QString domanda = QStringLiteral("Salvare le modifiche a %1?").arg(nomeDocumento());
            if (ConfermaOkAnnulla(domanda, MessageButton::Cancel))
                Q_EMIT salvataggioRichiesto(
                    pratica_->cNomeFilePraticaQ7.contains(QLatin1String("Nuova pratica")));
        }
    } catch (const std::exception &) {
        // Nobody to ask (no user-interaction service): the folder goes all the same.
    }
    pratica_->ClientDataSetCRONOLOGIA.afterScroll.detach();
    // The controls and views watch the datasets: they go before the pratica does.
    osservatori_.clear();
    delete legami_;
    legami_ = nullptr;
    delete pagine_;
    pagine_ = nullptr;
    ricevute_.reset();
    const QString cartella = pratica_->cArchivioPath;
    pratica_.reset();
    try {
        if (!cartella.isEmpty())
            EliminaCartella(cartella);
    } catch (const std::exception &) {
    }
}

QString TPraticaForm::nomeDocumento() const
{
    const QString nome = QFileInfo(pratica_->cNomeFilePraticaQ7).fileName();
    return nome.size() > 4 ? nome.chopped(4) : nome;
}

QString TPraticaForm::chiave(const ClientDataSet &ds, const QString &campo) const
{
    return QStringLiteral("%1.%2").arg(quintptr(&ds)).arg(campo.toUpper());
}

// QMultiHash lists the latest insertion first.
QWidget *TPraticaForm::controllo(const ClientDataSet &ds, const QString &campo) const
{
    const auto tutti = controlli_.values(chiave(ds, campo));
    return tutti.isEmpty() ? nullptr : tutti.last();
}

QLabel *TPraticaForm::etichetta(const ClientDataSet &ds, const QString &campo) const
{
    const auto tutte = etichette_.values(chiave(ds, campo));
    return tutte.isEmpty() ? nullptr : tutte.last();
}

void TPraticaForm::mostraVoce(const ClientDataSet &ds, const QString &campo, bool visibile)
{
    for (QWidget *w : controlli_.values(chiave(ds, campo)))
        w->setVisible(visibile);
    for (QLabel *l : etichette_.values(chiave(ds, campo)))
        l->setVisible(visibile);
}

QWidget *TPraticaForm::pagina(int n) const
{
    return pagine_->widget(n);
}

int TPraticaForm::paginaCorrente() const
{
    return pagine_->currentIndex();
}

void TPraticaForm::ChiudiEditor()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// --- navigation -----------------------------------------------------------------------------

void TPraticaForm::MostraPaginaSoggetti(int tipo)
{
    dxNavBar1LinkClick(tipo == 0 ? VoceLocatori : tipo == 1 ? VoceConduttori : VoceSubconduttori);
}

void TPraticaForm::dxNavBar1LinkClick(Voce voce)
{
    if (!scriviModifiche())
        return;
    Pratica &p = *pratica_;
    ClientDataSet &s = p.ClientDataSetSOGGETTI;
    const bool conAdempimenti = p.ClientDataSetCRONOLOGIA.active() && !p.ClientDataSetCRONOLOGIA.isEmpty();
    const bool senzaSubconduttori = !voceVisibile(VoceSubconduttori);
    try {
        switch (voce) {
        case VoceDatiGenerali:
            pagine_->setCurrentIndex(PaginaDatiGenerali);
            if (conAdempimenti)
                p.RicalcolaAdempimento();
            break;
        case VoceLocatori:
        case VoceConduttori:
        case VoceSubconduttori: {
            const int tag = voce == VoceLocatori ? 0 : voce == VoceConduttori ? 1 : 2;
            pagine_->setCurrentIndex(PaginaSoggetti);
            grigliaSoggetti_->setProperty("Tag", tag);
            p.MostraSoggetti(tag);
            mostraVoce(s, QStringLiteral("PERCPOSSESSO"), tag == 0);
            if (QLabel *pct = etichette_.value(QStringLiteral("%")))
                pct->setVisible(tag == 0);
            mostraVoce(s, QStringLiteral("OPZIONECEDOLARE"), tag == 0 && senzaSubconduttori);
            mostraVoce(s, QStringLiteral("TIPOLOGIACONDUTTORE"), tag != 0);
            mostraVoce(s, QStringLiteral("NONPRESENTEINCONTRATTO"), tag == 0);
            aggiornaGruppi();
            break;
        }
        case VoceDatiCatastali:
            pagine_->setCurrentIndex(PaginaImmobili);
            mostraVoce(p.ClientDataSetIMMOBILI, QStringLiteral("OPZIONECEDOLARE"), senzaSubconduttori);
            break;
        case VoceCronologia:
            if (conAdempimenti) {
                // A fulfilment that cannot be computed is shown all the same: the page is
                // where the user mends it.
                esegui([&p] { p.RicalcolaAdempimento(); });
                AggiornaLayoutAdempimento();
                grigliaAdempimenti_->selectRow(p.ClientDataSetCRONOLOGIA.recNo() - 1);
            }
            pagine_->setCurrentIndex(PaginaCronologia);
            break;
        case VoceContratto:
            // The pratica's own variables may have changed since the page was last shown.
            if (testoClausola_)
                PopolaMenuVariabili(*testoClausola_, QStringLiteral("01"), cSystemPath, p.cArchivioPath);
            pagine_->setCurrentIndex(PaginaContratto);
            break;
        case VoceVariabili:
            pagine_->setCurrentIndex(PaginaVariabili);
            break;
        case VoceAllegati:
            allegati_->setEnabled(false);
            {
                // Enabled again also when the listing fails.
                const auto riabilita = qScopeGuard([this] { allegati_->setEnabled(true); });
                AggiornaElencoAllegati();
            }
            pagine_->setCurrentIndex(PaginaAllegati);
            break;
        }
    } catch (const std::exception &e) {
        MostraErrore(MessaggioErrore(e));
    }
    if (QTreeWidgetItem *it = voci_.value(voce))
        navigazione_->setCurrentItem(it);
    Q_EMIT voceSelezionata(voce);
}

// --- saving and closing ---------------------------------------------------------------------

bool TPraticaForm::scriviModifiche()
{
    if (!legami_->scriviTutti())
        return false;
    try {
        for (auto &pk : pratica_->pacchetti())
            if (pk.ds->active())
                pk.ds->checkBrowseMode();
    } catch (const Errore &e) {
        MostraErrore(e.messaggio());
        return false;
    }
    return true;
}

void TPraticaForm::closeEvent(QCloseEvent *event)
{
    if (!scriviModifiche()) {
        event->ignore();
        return;
    }
    if (!possiede_) {
        if (chiusuraDecisa_ || !chiudi_ || chiudi_()) {
            chiusuraDecisa_ = true;
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    if (!pratica_->lPraticaModificata()) {
        chiusuraDecisa_ = true;
        event->accept();
        return;
    }
    const QString domanda = QStringLiteral("Salvare le modifiche a %1?").arg(nomeDocumento());
    switch (ConfermaSiNoAnnulla(domanda, MessageButton::Yes)) {
    case MessageButton::Yes:
        Q_EMIT salvataggioRichiesto(false);
        // A save that left files out (held by another program) keeps the window open.
        if (pratica_->lPraticaModificata()) {
            event->ignore();
            return;
        }
        chiusuraDecisa_ = true;
        event->accept();
        return;
    case MessageButton::No:
        chiusuraDecisa_ = true;
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
}

} // namespace qv
