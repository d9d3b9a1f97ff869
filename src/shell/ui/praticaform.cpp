#include "shell/ui/praticaform.h"

#include "platform/datasettablemodel.h"
#include "platform/datasettreemodel.h"
#include "platform/messaggi.h"
#include "platform/rtfreader.h"
#include "platform/ui/databinding.h"
#include "shell/appuntisoggetti.h"
#include "shell/comandilista.h"
#include "shell/layoutadempimento.h"
#include "shell/regoleeditor.h"
#include "shell/selezioneadempimento.h"
#include "shell/servizi.h"
#include "shell/serviziproduttore.h"
#include "store/comandisuggerimento.h"
#include "store/fileroutines.h"
#include "store/metodicontrolli.h"
#include "store/referencetables.h"
#include "store/routinedataset.h"
#include "store/settaggi.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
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

// How a field is shown on a page.
enum class Tipo { Testo, Maiuscolo, Data, Importo, Spunta, Lista, Comune, Ufficio, Qualita, Memo };

struct TPraticaForm::Campo {
    const char *nome;
    QString etichetta;
    Tipo tipo = Tipo::Testo;
    bool solaLettura = false;
    int larghezza = 1; // columns of the grid the control spans
};

namespace
{

using VL = QList<ValueItem>;

// The value lists of the combo boxes: stored value, then the text shown.
VL listaValori(const QString &campo)
{
    static const QHash<QString, VL> liste = {
        {"TIPOCANONE", {{"MENSILE", {}}, {"ANNUALE", {}}, {"INTERA DURATA DEL CONTRATTO", {}}}},
        {"RLICASIPARTICOLARI",
         {{"0", " "},
          {"1", "Canone diverso per una o più annualità"},
          {"2", "Sublocazione"},
          {"3", "Canone diverso per una o più annualità (intera durata)"}}},
        {"RLIEVENTIECCEZIO",
         {{"0", " "},
          {"1", "Soggetti che fruiscono di agevolazioni fiscali da normative emanate per calamità naturali o "
                "altri eventi eccezionali"},
          {"2", "Modifica calcolo automatico delle imposte per particolari situazioni"}}},
        {"NATURA", {{"PERSONA FISICA", {}}, {"PERSONA GIURIDICA", {}}}},
        {"SESSO", {{"", " "}, {"FEMMINILE", {}}, {"MASCHILE", {}}}},
        {"TIPODOCCCF", {{"Carta d'identità", {}}, {"Passaporto", {}}, {"Patente auto", {}}}},
        {"TIPODOCPDS",
         {{"Permesso di soggiorno", {}}, {"Permesso di soggiorno (CE)", {}}, {"Carta blu europea", {}}}},
        {"TIPOLOGIACONDUTTORE",
         {{"1", "Cooperativa o ente senza scopo di lucro, che subloca l'immobile a studenti universitari con "
                "rinuncia all'aggiornamento del canone"},
          {"2", "Persona fisica con codice fiscale provvisorio o ente senza scopo di lucro"},
          {"3", "Tutti gli altri casi"}}},
        {"RAPPLEGALETIPO",
         {{"0", " "},
          {"1", "Rappresentante legale, socio ammnistratore"},
          {"2", "Rappresentante di minore, interdetto"},
          {"3", "Curatore fallimentare"},
          {"4", "Commissario liquidatore"},
          {"5", "Commissario giudiziale"},
          {"7", "Erede"},
          {"8", "Liquidatore (liquidazione volontaria)"},
          {"11", "Tutore di minore, interdetto (figura istituzionale)"},
          {"13", "Amministratore di condominio"},
          {"14", "Rappresentante di pubblica amministrazione"},
          {"15", "Commissario liquidatore di pubblica amministrazione"}}},
        {"CATASTO", {{"", " "}, {"CF", {}}, {"CT", {}}}},
        {"TIPOLOGIAIMMOBILE",
         {{"0", " "},
          {"1", "Immobile principale"},
          {"2", "Pertinenza locata insieme all'immobile principale"},
          {"3", "Pertinenza locata separatamente all'immobile principale in regime ordinario"},
          {"4",
           "Pertinenza con atto separato rispetto all'immobile principale per il quale si è optato per il "
           "regime di cedolare secca"}}},
        {"TIPOLOGIASUBENTRO",
         {{"1", "Decesso di una o più  parti del contratto"},
          {"2", "Trasferimento diritti reali su immobili oggetto del contratto"},
          {"3", "Trasformazione della società o dell'ente parte del contratto"},
          {"4", "Fusione della società o dell'ente parte del contratto con altro soggetto"},
          {"5", "Scissione della società o dell'ente parte del contratto con altro soggetto"},
          {"6", "Tutti gli altri casi"}}},
        {"DASTAMPARE",
         {{"0", "Da non stampare"},
          {"1", "Da stampare"},
          {"2", "Da stampare con cedolare secca"},
          {"3", "Da non stampare con cedolare secca"}}},
    };
    if (campo == QLatin1String("CATEGORIA")) {
        VL v{{"", " "}};
        for (const auto &[gruppo, quante] : {std::pair{'A', 11}, {'B', 8}, {'C', 7}, {'D', 12}, {'E', 12}})
            for (int i = 1; i <= quante; ++i)
                v.append({QStringLiteral("%1/%2").arg(QLatin1Char(gruppo)).arg(i), {}});
        return v;
    }
    return liste.value(campo);
}

QWidget *scorrevole(QWidget *contenuto)
{
    auto *area = new QScrollArea;
    area->setWidget(contenuto);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

// A dataset of the pratica may be missing its file in an odd document; the pages then show it
// empty rather than failing.
bool campoPresente(const ClientDataSet &ds, const char *campo)
{
    return ds.active() && ds.hasField(QString::fromLatin1(campo));
}

// Puts `extra` on the right of a control already in a group's grid, in the control's cell.
void affianca(QGroupBox *box, QWidget *controllo, QWidget *extra)
{
    auto *grid = static_cast<QGridLayout *>(box->layout());
    int r, c, rs, cs;
    grid->getItemPosition(grid->indexOf(controllo), &r, &c, &rs, &cs);
    auto *riga = new QWidget;
    auto *h = new QHBoxLayout(riga);
    h->setContentsMargins(0, 0, 0, 0);
    grid->removeWidget(controllo);
    h->addWidget(controllo);
    h->addWidget(extra);
    h->addStretch();
    grid->addWidget(riga, r, c, rs, cs);
}

// Calls back on one kind of event of a control; the callback tells whether the control is
// spared the event. Installed after the control's binding, it runs before it: the binding is
// put first again where it must write before the callback reads the record.
class SuEvento : public QObject
{
public:
    SuEvento(QWidget *w, QEvent::Type tipo, std::function<bool(QEvent *)> f)
        : QObject(w), tipo_(tipo), f_(std::move(f))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == tipo_ && f_(e); }

private:
    QEvent::Type tipo_;
    std::function<bool(QEvent *)> f_;
};

// A focus change caused by a control's own popup (a combo's list) is no leaving.
bool perPopup(QEvent *e)
{
    return static_cast<QFocusEvent *>(e)->reason() == Qt::PopupFocusReason;
}

// The cells of a system variable's description and name are painted apart: they cannot be
// changed.
class DelegatoVariabili : public QStyledItemDelegate
{
public:
    DelegatoVariabili(QList<int> protette, QObject *parent)
        : QStyledItemDelegate(parent), protette_(std::move(protette))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        auto *m = qobject_cast<const DataSetTableModel *>(i.model());
        if (!m || !protette_.contains(i.column()))
            return;
        const ClientDataSet &ds = m->dataSet();
        const int sistema = ds.fieldIndex(QStringLiteral("SISTEMA"));
        if (sistema >= 0 && VarianteBooleana(ds.valueAt(m->bookmarkAt(i.row()), sistema)))
            o->backgroundBrush =
                QColor(kColoreVariabileDiSistema.r, kColoreVariabileDiSistema.g, kColoreVariabileDiSistema.b);
    }

private:
    QList<int> protette_;
};

// Delete in a text control takes the selection, or the word after the cursor as Ctrl+Del does.
void cancellaParola(QLineEdit *e)
{
    if (!e->hasSelectedText())
        e->cursorWordForward(true);
    e->del();
}

template <typename E> void cancellaParola(E *e)
{
    QTextCursor c = e->textCursor();
    if (!c.hasSelection())
        c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    e->setTextCursor(c);
}

template <typename E> bool comandoSuTesto(E *e, CodiceComandoPratica codice)
{
    using C = CodiceComandoPratica;
    if (codice == C::Taglia)
        e->cut();
    else if (codice == C::Copia)
        e->copy();
    else if (codice == C::Incolla)
        e->paste();
    else if (!e->isReadOnly())
        cancellaParola(e);
    return true;
}

} // namespace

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
    pagine_ = new QStackedWidget;
    pagine_->addWidget(scorrevole(creaPaginaDatiGenerali()));
    pagine_->addWidget(creaPaginaSoggetti());
    pagine_->addWidget(creaPaginaImmobili());
    pagine_->addWidget(creaPaginaCronologia());
    pagine_->addWidget(creaPaginaContratto());
    pagine_->addWidget(creaPaginaAllegati());
    pagine_->addWidget(creaPaginaVariabili());
    split->addWidget(pagine_);
    split->setStretchFactor(1, 1);
    split->setSizes({190, 800});
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(split);
    collegaSuggerimenti();

    Pratica &p = *pratica_;
    // Filing a chosen receipt is the receipts register's: until it sets archiviaRicevuta, the
    // list commands tell the user before asking for a file.
    lista_ = std::make_unique<ComandiLista>(p, AppuntiSoggetti::condivisi());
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

    if (p.ClientDataSetCRONOLOGIA.active() && !p.ClientDataSetCRONOLOGIA.isEmpty())
        p.ClientDataSetCRONOLOGIA.last(); // the most recent fulfilment
    ApplicaRegoleTipoContratto();
    applicaLayoutDatiGenerali();
    applicaLayoutImmobile();
    aggiornaGruppi();
    aggiornaDettaglioSoggetto();
    aggiornaVariabile();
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

QPushButton *TPraticaForm::pulsante(const QString &nome, const QString &testo)
{
    auto *b = new QPushButton(testo);
    b->setObjectName(nome);
    pulsanti_.insert(nome, b);
    return b;
}

QPushButton *TPraticaForm::prelevaBanca(const QString &nome)
{
    // The banks table with its picker is not part of this version yet.
    auto *b = pulsante(nome, QStringLiteral("Preleva dati banca"));
    connect(b, &QPushButton::clicked, this, &TPraticaForm::nonDisponibile);
    return b;
}

void TPraticaForm::aggiungiPulsanti(QGroupBox *box, const QList<QPushButton *> &pulsanti)
{
    auto *riga = new QHBoxLayout;
    for (QPushButton *b : pulsanti)
        riga->addWidget(b);
    riga->addStretch();
    auto *grid = static_cast<QGridLayout *>(box->layout());
    grid->addLayout(riga, grid->rowCount(), 0, 1, grid->columnCount());
}

void TPraticaForm::nonDisponibile()
{
    MostraInformazione(MessaggioNonDisponibile());
}

void TPraticaForm::interruttore(QGroupBox *box, const ClientDataSet &ds, const QString &campo,
                                const QString &nome, bool (*inverti)(Pratica &))
{
    QWidget *w = controllo(ds, campo);
    if (!w)
        return;
    auto *b = pulsante(nome, QStringLiteral("Input manuale"));
    connect(b, &QPushButton::clicked, this, [this, inverti] {
        if (scriviModifiche() && esegui([this, inverti] { inverti(*pratica_); }))
            AggiornaLayoutAdempimento();
    });
    affianca(box, w, b);
}

QWidget *TPraticaForm::pagina(int n) const
{
    return pagine_->widget(n);
}

int TPraticaForm::paginaCorrente() const
{
    return pagine_->currentIndex();
}

// --- building the pages ---------------------------------------------------------------------

QGroupBox *TPraticaForm::gruppo(const QString &titolo, ClientDataSet &ds, const std::vector<Campo> &campi,
                                int colonne)
{
    auto *box = new QGroupBox(titolo);
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    int riga = 0, col = 0;
    for (const Campo &c : campi) {
        if (!campoPresente(ds, c.nome))
            continue;
        const QString nome = QString::fromLatin1(c.nome);
        QWidget *w = nullptr;
        FieldBinding *b = nullptr;
        switch (c.tipo) {
        case Tipo::Testo:
        case Tipo::Maiuscolo: {
            auto *e = new QLineEdit;
            // Codes and short fields get a control of their size, not the whole column: wide
            // enough for all their characters (a tax code's sixteen), not narrowed to a hint.
            const int larghezza = ds.fieldDefs()[ds.fieldIndex(nome)].size;
            if (larghezza > 0 && larghezza <= 17 && c.larghezza == 1)
                e->setFixedWidth(
                    std::max(60, e->fontMetrics().horizontalAdvance(QLatin1Char('M')) * larghezza + 16));
            b = legami_->lineEdit(ds, nome, e, c.tipo == Tipo::Maiuscolo);
            w = e;
            break;
        }
        case Tipo::Data: {
            auto *e = new QLineEdit;
            e->setMaximumWidth(110);
            b = legami_->dateEdit(ds, nome, e);
            w = e;
            break;
        }
        case Tipo::Importo: {
            auto *e = new QLineEdit;
            e->setMaximumWidth(150);
            auto *importo = legami_->amountEdit(ds, nome, e);
            const FieldDef def = ds.fieldDefs()[ds.fieldIndex(nome)];
            if (def.type == FieldType::Bcd && testiNumerici(ds))
                importo->setDisplayText(
                    [def](const Value &v, bool mostra) { return CampoNumericoGetText(v, def, mostra); });
            b = importo;
            w = e;
            break;
        }
        case Tipo::Spunta: {
            auto *cb = new QCheckBox(c.etichetta);
            b = legami_->checkBox(ds, nome, cb);
            w = cb;
            break;
        }
        case Tipo::Lista: {
            auto *cb = new QComboBox;
            cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            cb->setMinimumContentsLength(12);
            b = legami_->combo(ds, nome, cb, listaValori(nome));
            w = cb;
            break;
        }
        case Tipo::Comune:
        case Tipo::Ufficio:
        case Tipo::Qualita: {
            auto *cb = new QComboBox;
            cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            cb->setMinimumContentsLength(12);
            static ClientDataSet nessuna;
            ClientDataSet *tab = &nessuna;
            QString campoTab = QStringLiteral("COMUNE");
            if (tabelle_) {
                if (c.tipo == Tipo::Comune)
                    tab = &tabelle_->ClientDataSetCOMUNIFORLOOKUP();
                else if (c.tipo == Tipo::Ufficio)
                    tab = &tabelle_->ClientDataSetUFFICI(), campoTab = QStringLiteral("CITTA");
                else
                    tab = &tabelle_->ClientDataSetQUALITATERRENI(), campoTab = QStringLiteral("DESCRIZIONE");
            }
            auto *lookup = legami_->lookup(ds, nome, cb, *tab, campoTab);
            // An office the table lacks is kept as typed (its code is then emptied).
            lookup->setFreeText(c.tipo == Tipo::Ufficio);
            b = lookup;
            w = cb;
            break;
        }
        case Tipo::Memo: {
            auto *m = new QPlainTextEdit;
            m->setMinimumHeight(60);
            m->setMaximumHeight(110);
            b = legami_->memo(ds, nome, m);
            w = m;
            break;
        }
        }
        if (c.solaLettura)
            b->setReadOnly(true);
        // Enter moves on to the next control; memos keep it for their line breaks.
        if (c.tipo != Tipo::Spunta && c.tipo != Tipo::Memo) {
            EventiControlli::istanza().collegaEdit(w);
            b->filtraPerPrimo();
        }
        w->setObjectName(nome);
        controlli_.insert(chiave(ds, nome), w);
        const int span = std::min(c.larghezza, colonne);
        if (col + span > colonne)
            ++riga, col = 0;
        // A control narrower than its column keeps to the left instead of holding the column
        // narrow, so that captions stay next to their controls.
        const Qt::Alignment allinea =
            w->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment();
        if (c.tipo == Tipo::Spunta) {
            grid->addWidget(w, riga, col * 2 + 1, 1, span * 2 - 1);
        } else {
            auto *l = new QLabel(c.etichetta);
            l->setBuddy(w);
            etichette_.insert(chiave(ds, nome), l);
            grid->addWidget(l, riga, col * 2, Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(w, riga, col * 2 + 1, 1, span * 2 - 1, allinea);
        }
        col += span;
        if (col >= colonne)
            ++riga, col = 0;
    }
    for (int i = 0; i < colonne; ++i)
        grid->setColumnStretch(i * 2 + 1, 1);
    grid->setRowStretch(riga + 1, 1); // extra height goes below the controls
    return box;
}

bool TPraticaForm::testiNumerici(const ClientDataSet &ds) const
{
    const Pratica &p = *pratica_;
    return &ds == &p.ClientDataSetDATI || &ds == &p.ClientDataSetIMMOBILI ||
           &ds == &p.ClientDataSetSOGGETTI || &ds == &p.ClientDataSetCRONOLOGIA ||
           &ds == &p.ClientDataSetCONTRATTO;
}

QTableView *TPraticaForm::griglia(ClientDataSet &ds, QList<DataSetColumn> colonne, DataSetTableModel **model)
{
    // Numbers show empty for zero; the merged-parcels and shares texts on one line.
    for (DataSetColumn &c : colonne) {
        const int i = ds.active() ? ds.fieldIndex(c.field) : -1;
        if (i < 0 || c.display)
            continue;
        const FieldDef def = ds.fieldDefs()[i];
        if (def.type == FieldType::Bcd && testiNumerici(ds))
            c.display = [def](const Value &v) { return CampoNumericoGetText(v, def, true); };
        else if (&ds == &pratica_->ClientDataSetIMMOBILI &&
                 (def.name == QLatin1String("GRAFFATITESTO") || def.name == QLatin1String("QUOTETESTO")))
            c.display = [](const Value &v) { return CampoMemoGetText(v.toString()); };
    }
    auto *view = new QTableView;
    auto *m = new DataSetTableModel(ds, colonne, legami_);
    collegaGriglia(view, m);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setAlternatingRowColors(true);
    EventiControlli::istanza().collegaGriglia(view);
    collegaMenu(view);
    congelabili_.append(view);
    if (model)
        *model = m;
    return view;
}

void TPraticaForm::creaNavigazione()
{
    navigazione_ = new QTreeWidget;
    navigazione_->setObjectName(QStringLiteral("dxNavBar1"));
    navigazione_->setHeaderHidden(true);
    navigazione_->setRootIsDecorated(false);
    navigazione_->setMinimumWidth(170);
    navigazione_->setIndentation(10);
    auto voce = [this](QTreeWidgetItem *g, Voce v, const QString &testo) {
        auto *it = new QTreeWidgetItem(g, {testo});
        it->setData(0, Qt::UserRole, int(v));
        voci_.insert(v, it);
    };
    auto *contratto = new QTreeWidgetItem(navigazione_, {QStringLiteral("Dati del contratto")});
    voce(contratto, VoceDatiGenerali, QStringLiteral("Dati generali"));
    voce(contratto, VoceLocatori, QStringLiteral("Locatori"));
    voce(contratto, VoceConduttori, QStringLiteral("Conduttori"));
    voce(contratto, VoceSubconduttori, QStringLiteral("Subconduttori"));
    voce(contratto, VoceDatiCatastali, QStringLiteral("Dati catastali"));
    voce(contratto, VoceCronologia, QStringLiteral("Cronologia adempimenti"));
    auto *documentazione = new QTreeWidgetItem(navigazione_, {QStringLiteral("Documentazione")});
    voce(documentazione, VoceVariabili, QStringLiteral("Compilazione variabili"));
    voce(documentazione, VoceContratto, QStringLiteral("Contratto di locazione"));
    voce(documentazione, VoceAllegati, QStringLiteral("Documentazione allegata"));
    for (QTreeWidgetItem *g : {contratto, documentazione}) {
        QFont f = g->font(0);
        f.setBold(true);
        g->setFont(0, f);
        g->setFlags(Qt::ItemIsEnabled);
        g->setExpanded(true);
    }
    connect(navigazione_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *it) {
        const QVariant v = it->data(0, Qt::UserRole);
        if (v.isValid())
            dxNavBar1LinkClick(Voce(v.toInt()));
    });
}

QWidget *TPraticaForm::creaPaginaDatiGenerali()
{
    ClientDataSet &d = pratica_->ClientDataSetDATI;
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->addWidget(gruppo(QStringLiteral("Contratto"), d,
                        {{"TIPOCONTRATTO", "Tipo contratto:", Tipo::Testo, true, 2},
                         {"LUOGOSTIPULA", "Luogo stipula:", Tipo::Maiuscolo},
                         {"DATASTIPULA", "Data stipula:", Tipo::Data},
                         {"DALGIORNO", "Dal giorno:", Tipo::Data},
                         {"ALGIORNO", "Al giorno:", Tipo::Data},
                         {"TIPOCANONE", "Tipo canone:", Tipo::Lista},
                         {"CANONE", "Canone:", Tipo::Importo},
                         {"IMPORTODEPOSITO", "Deposito cauzionale:", Tipo::Importo},
                         {"DEPOSITOTERZI", "Garanzia prestata da terzi", Tipo::Spunta},
                         {"NUMEROPAGINECONTRATTO", "Numero pagine:", Tipo::Importo},
                         {"NUMEROCOPIECONTRATTO", "Numero copie:", Tipo::Importo},
                         {"NUMEROCOPIERILASCIATE", "Copie rilasciate:", Tipo::Importo},
                         {"CONTRATTOINDETERMINATO", "Contratto a tempo indeterminato", Tipo::Spunta}}));
    auto *pulsanti = new QHBoxLayout;
    auto *garanzia = pulsante(QStringLiteral("cxButtonGARANZIA"), QStringLiteral("Inserisci dati garanzia"));
    garanzia->setEnabled(false);
    auto *variabili = pulsante(QStringLiteral("cxButtonCANONIVARIABILI"), QStringLiteral("Canoni variabili"));
    variabili->setEnabled(false);
    // The guarantee and variable-rents dialogs are not part of this version yet.
    for (QPushButton *b : {garanzia, variabili})
        connect(b, &QPushButton::clicked, this, &TPraticaForm::nonDisponibile);
    pulsanti->addWidget(garanzia);
    pulsanti->addWidget(variabili);
    pulsanti->addStretch();
    l->addLayout(pulsanti);
    l->addWidget(
        gruppo(QStringLiteral("Esenzioni e agevolazioni"), d,
               {{"SOGGETTOIVA", "Locazione soggetta ad IVA", Tipo::Spunta},
                {"ESENTEIMPOSTE", "Esente da imposte", Tipo::Spunta},
                {"ESENTEBOLLO", "Esente da bollo", Tipo::Spunta},
                {"COMUNETENSIONE", "Comune ad alta tensione abitativa o in calamità naturale", Tipo::Spunta},
                {"IMPGIOVANILE", "Imprenditoria giovanile in agric.", Tipo::Spunta}}));
    l->addWidget(gruppo(QStringLiteral("Registrazione"), d,
                        {{"UFFICIO", "Ufficio:", Tipo::Ufficio, false, 2},
                         {"CODICEUFFICIO", "Codice ufficio:", Tipo::Testo, true},
                         {"DATAREGISTRAZIONE", "Data registrazione:", Tipo::Data},
                         {"ESTREMIREGISTRAZIONESERIE", "Serie:", Tipo::Maiuscolo},
                         {"ESTREMIREGISTRAZIONENUMERO", "Numero:", Tipo::Testo},
                         {"ESTREMIREGISTRAZIONESOTTONUMERO", "Sottonumero:", Tipo::Testo},
                         {"CODIDENTIFICATIVO", "Codice identificativo:", Tipo::Maiuscolo},
                         {"CODICENEGOZIO", "Codice negozio:", Tipo::Testo, true}}));
    l->addWidget(gruppo(QStringLiteral("Ubicazione dell'immobile"), d,
                        {{"COMUNE", "Comune:", Tipo::Comune},
                         {"PROVINCIA", "Provincia:", Tipo::Maiuscolo},
                         {"CAP", "CAP:", Tipo::Testo},
                         {"FRAZIONE", "Frazione:", Tipo::Maiuscolo},
                         {"INDIRIZZO", "Indirizzo:", Tipo::Maiuscolo},
                         {"NCIVICO", "N. civico:", Tipo::Maiuscolo},
                         {"PIANO", "Piano:", Tipo::Maiuscolo},
                         {"SCALA", "Scala:", Tipo::Maiuscolo},
                         {"INTERNO", "Interno:", Tipo::Maiuscolo}}));
    auto *scadenza = gruppo(QStringLiteral("Prossima scadenza"), d,
                            {{"NEXTSCADENZADATE", "Data:", Tipo::Data, true},
                             {"NEXTSCADENZADESC", "Descrizione:", Tipo::Testo, true}});
    interruttore(scadenza, d, QStringLiteral("NEXTSCADENZADESC"), QStringLiteral("cxButtonSBLOCCASCADENZE"),
                 &InvertiCalcoloScadenza);
    l->addWidget(scadenza);
    l->addWidget(gruppo(QStringLiteral("Casi particolari RLI"), d,
                        {{"RLICASIPARTICOLARI", "Casi particolari:", Tipo::Lista, false, 2},
                         {"RLIEVENTIECCEZIO", "Eventi eccezionali:", Tipo::Lista, false, 2},
                         {"CONDIZIONESOSPENSIVA", "Condizione sospensiva", Tipo::Spunta},
                         {"CLAUSOLAPENALEVOLONTARIA", "Clausola penale volontaria", Tipo::Spunta},
                         {"AUTOVERIFICA", "Autoverifica", Tipo::Spunta},
                         {"CONTRATTONONALLEGATO", "Contratto non allegato", Tipo::Spunta}}));
    l->addWidget(gruppo(QStringLiteral("Note"), d, {{"NOTE", "Note:", Tipo::Memo, false, 2}}));
    l->addStretch();
    congelabili_.append(w);
    return w;
}

QWidget *TPraticaForm::creaPaginaSoggetti()
{
    ClientDataSet &s = pratica_->ClientDataSetSOGGETTI;
    grigliaSoggetti_ = griglia(s,
                               {{"COGNOME-RAGSOC", "Cognome / Ragione sociale", {}},
                                {"NOME", "Nome", {}},
                                {"LDIRES", "Comune", {}},
                                {"PDIRES", "Prov.", {}}},
                               nullptr);
    grigliaSoggetti_->setObjectName(QStringLiteral("cxGridSOGGETTI"));
    grigliaSoggetti_->setColumnWidth(0, 260);
    grigliaSoggetti_->setColumnWidth(1, 180);
    grigliaSoggetti_->setColumnWidth(2, 180);

    // Both detail pages bind some fields twice; each control follows the same record.
    auto *fisica = new QWidget;
    auto *lf = new QVBoxLayout(fisica);
    lf->addWidget(gruppo(QStringLiteral("Persona fisica"), s,
                         {{"NATURA", "Natura:", Tipo::Lista},
                          {"SESSO", "Sesso:", Tipo::Lista},
                          {"COGNOME-RAGSOC", "Cognome:", Tipo::Maiuscolo},
                          {"NOME", "Nome:", Tipo::Maiuscolo},
                          {"LDINAS", "Luogo di nascita:", Tipo::Comune},
                          {"PDINAS", "Prov.:", Tipo::Maiuscolo},
                          {"DDINAS", "Data di nascita:", Tipo::Data},
                          {"CODFIS", "Codice fiscale:", Tipo::Maiuscolo},
                          {"CALCCODICE", "Calcola codice fiscale", Tipo::Spunta},
                          {"SCIVILE", "Stato civile:", Tipo::Maiuscolo}}));
    lf->addWidget(gruppo(QStringLiteral("Residenza"), s,
                         {{"LDIRES", "Comune:", Tipo::Comune},
                          {"PDIRES", "Prov.:", Tipo::Maiuscolo},
                          {"CAPDIRES", "CAP:", Tipo::Testo},
                          {"IDIRES", "Indirizzo:", Tipo::Maiuscolo},
                          {"NCIVICODIRES", "N. civico:", Tipo::Maiuscolo},
                          {"NAZIONEDIRES", "Nazione:", Tipo::Maiuscolo},
                          {"TELEFONO", "Telefono:", Tipo::Testo},
                          {"EMAIL", "E-mail:", Tipo::Testo}}));
    lf->addWidget(gruppo(QStringLiteral("Documento di riconoscimento"), s,
                         {{"TIPODOCCCF", "Documento:", Tipo::Lista},
                          {"NUMDOCCCF", "Numero:", Tipo::Maiuscolo},
                          {"AUTDOCCCF", "Rilasciato da:", Tipo::Maiuscolo, false, 2},
                          {"DATADOCCCF", "Data rilascio:", Tipo::Data},
                          {"DATASCADENZACCF", "Scadenza:", Tipo::Data}}));
    lf->addWidget(gruppo(QStringLiteral("Permesso di soggiorno"), s,
                         {{"TIPODOCPDS", "Permesso:", Tipo::Lista},
                          {"NUMDOCPDS", "Numero:", Tipo::Maiuscolo},
                          {"AUTDOCPDS", "Rilasciato da:", Tipo::Maiuscolo, false, 2},
                          {"DATADOCPDS", "Data rilascio:", Tipo::Data},
                          {"DATASCADENZAPDS", "Scadenza:", Tipo::Data}}));
    lf->addStretch();

    auto *giuridica = new QWidget;
    auto *lg = new QVBoxLayout(giuridica);
    lg->addWidget(gruppo(QStringLiteral("Persona giuridica"), s,
                         {{"NATURA", "Natura:", Tipo::Lista},
                          {"COGNOME-RAGSOC", "Ragione sociale:", Tipo::Maiuscolo, false, 2},
                          {"PIVA", "Partita IVA:", Tipo::Testo},
                          {"CODFIS", "Codice fiscale:", Tipo::Maiuscolo},
                          {"LSEDELEG", "Sede legale:", Tipo::Comune},
                          {"PSEDELEG", "Prov.:", Tipo::Maiuscolo},
                          {"CAPSEDELEG", "CAP:", Tipo::Testo},
                          {"ISEDELEG", "Indirizzo:", Tipo::Maiuscolo},
                          {"NCIVICOSEDELEG", "N. civico:", Tipo::Maiuscolo},
                          {"NAZIONESEDELEG", "Nazione:", Tipo::Maiuscolo},
                          {"TRIBUNALE", "Tribunale:", Tipo::Maiuscolo},
                          {"REGIMP", "Registro imprese:", Tipo::Maiuscolo},
                          {"REA", "REA:", Tipo::Maiuscolo},
                          {"CAPSOC", "Capitale sociale:", Tipo::Importo},
                          {"CAPSOCINTVERS", "Capitale interamente versato", Tipo::Spunta}}));
    lg->addWidget(gruppo(QStringLiteral("Rappresentante legale"), s,
                         {{"RAPPLEGALECOGNOME", "Cognome:", Tipo::Maiuscolo},
                          {"RAPPLEGALENOME", "Nome:", Tipo::Maiuscolo},
                          {"RAPPLEGALECODFIS", "Codice fiscale:", Tipo::Maiuscolo},
                          {"RAPPLEGALETIPO", "Carica:", Tipo::Lista}}));
    lg->addStretch();

    dettaglioSoggetto_ = new QStackedWidget;
    dettaglioSoggetto_->addWidget(scorrevole(fisica));
    dettaglioSoggetto_->addWidget(scorrevole(giuridica));

    auto *comuni = gruppo(QStringLiteral("Dati della parte nel contratto"), s,
                          {{"PERCPOSSESSO", "Percentuale di possesso:", Tipo::Importo},
                           {"OPZIONECEDOLARE", "Opzione \"cedolare secca\"", Tipo::Spunta},
                           {"TIPOLOGIACONDUTTORE", "Tipologia conduttore:", Tipo::Lista, false, 2},
                           {"NONPRESENTEINCONTRATTO", "Non presente in contratto", Tipo::Spunta},
                           {"RICHIEDENTE", "Richiedente la registrazione", Tipo::Spunta}});
    if (QWidget *perc = controllo(s, QStringLiteral("PERCPOSSESSO"))) {
        auto *pct = new QLabel(QStringLiteral("%"));
        pct->setObjectName(QStringLiteral("PERCENTUALE"));
        affianca(comuni, perc, pct);
        etichette_.insert(QStringLiteral("%"), pct);
    }

    auto *dettaglio = new QWidget;
    auto *ld = new QVBoxLayout(dettaglio);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(comuni);
    ld->addWidget(dettaglioSoggetto_, 1);
    gruppi_.insert(GruppoSoggetto, dettaglio);

    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(grigliaSoggetti_);
    split->addWidget(dettaglio);
    split->setSizes({150, 450});
    congelabili_.append(dettaglio);
    return split;
}

QWidget *TPraticaForm::creaPaginaImmobili()
{
    ClientDataSet &i = pratica_->ClientDataSetIMMOBILI;
    auto *view = griglia(i,
                         {{"CATASTO", "Catasto", {}},
                          {"COMUNE", "Comune", {}},
                          {"PROVINCIA", "Prov.", {}},
                          {"FOGLIO", "Foglio", {}},
                          {"MAPPALE", "Mappale", {}},
                          {"SUB", "Sub", {}},
                          {"CATEGORIA", "Categoria", {}},
                          {"GRAFFATITESTO", "Graffati", {}},
                          {"QUOTETESTO", "Quote di possesso", {}}},
                         nullptr);
    view->setObjectName(QStringLiteral("cxGridIMMOBILI"));
    grigliaImmobili_ = view;
    view->setColumnWidth(1, 170);
    auto *dettaglio = new QWidget;
    auto *l = new QVBoxLayout(dettaglio);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(gruppo(QStringLiteral("Dati catastali"), i,
                        {{"CATASTO", "Catasto:", Tipo::Lista},
                         {"COMUNE", "Comune:", Tipo::Comune},
                         {"PROVINCIA", "Provincia:", Tipo::Maiuscolo},
                         {"COMUNECATASTALE", "Codice comune:", Tipo::Maiuscolo},
                         {"SEZIONE", "Sezione:", Tipo::Maiuscolo},
                         {"FOGLIO", "Foglio:", Tipo::Maiuscolo},
                         {"MAPPALE", "Mappale:", Tipo::Maiuscolo},
                         {"SUB", "Subalterno:", Tipo::Maiuscolo},
                         {"CATEGORIA", "Categoria:", Tipo::Lista},
                         {"CLASSE", "Classe:", Tipo::Maiuscolo},
                         {"CONSISTENZA", "Consistenza:", Tipo::Maiuscolo},
                         {"ZONA", "Zona:", Tipo::Maiuscolo},
                         {"RENDITA", "Rendita:", Tipo::Importo},
                         {"RAL", "Reddito agrario:", Tipo::Importo},
                         {"QUALITA", "Qualità:", Tipo::Qualita},
                         {"UBICAZIONE", "Ubicazione:", Tipo::Maiuscolo},
                         {"NCIVICO", "N. civico:", Tipo::Maiuscolo},
                         {"TIPOLOGIAIMMOBILE", "Tipologia immobile:", Tipo::Lista, false, 2},
                         {"PORZIONE", "Porzione di immobile", Tipo::Spunta},
                         {"OPZIONECEDOLARE", "Opzione \"cedolare secca\"", Tipo::Spunta}}));
    l->addWidget(gruppo(QStringLiteral("Graffati e quote di possesso"), i,
                        {{"GRAFFATITESTO", "Graffati:", Tipo::Memo, true},
                         {"QUOTETESTO", "Quote di possesso:", Tipo::Memo, true}}));
    l->addStretch();
    gruppi_.insert(GruppoImmobile, dettaglio);
    congelabili_.append(dettaglio);
    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(view);
    split->addWidget(scorrevole(dettaglio));
    split->setSizes({150, 450});
    return split;
}

QWidget *TPraticaForm::creaPaginaCronologia()
{
    ClientDataSet &c = pratica_->ClientDataSetCRONOLOGIA;
    grigliaAdempimenti_ =
        griglia(c, {{"DATAADEMPIMENTO", "Data", {}}, {"TIPOADEMPIMENTO", "Adempimento", {}}}, nullptr);
    grigliaAdempimenti_->setObjectName(QStringLiteral("cxGridCRONOLOGIA"));
    grigliaAdempimenti_->setColumnWidth(0, 100);

    auto *contenuto = new QWidget;
    auto *l = new QVBoxLayout(contenuto);
    auto *adempimento =
        gruppo(QStringLiteral("Adempimento"), c,
               {{"DATAADEMPIMENTO", "Data adempimento:", Tipo::Data},
                {"TIPOADEMPIMENTO", "Tipo adempimento:", Tipo::Testo, true, 2}, // the whole kind text
                {"DATAFINEPROROGA", "Data fine proroga:", Tipo::Data},
                {"TIPOLOGIASUBENTRO", "Tipologia subentro:", Tipo::Lista},
                {"DALGIORNOPERIODOPREC", "Data inizio e fine (periodo precedente):", Tipo::Data},
                {"ALGIORNOPERIODOPREC", "al:", Tipo::Data},
                {"IMPONIBILE", "Imponibile:", Tipo::Importo, true},
                {"CANONEADEMPIMENTO", "Canone:", Tipo::Importo, true},
                {"CANONEPRECEDENTE", "Canone precedente:", Tipo::Importo, true},
                {"IMPORTOTRIBUTO1", "Imposta di registro:", Tipo::Importo, true},
                {"IMPORTOTRIBUTO2", "Tributi speciali:", Tipo::Importo, true},
                {"IMPOSTABOLLO", "Imposta di bollo:", Tipo::Importo, true},
                {"RAVVOPESANZIONI", "Sanzioni:", Tipo::Importo, true},
                {"RAVVOPEINTERESSI", "Interessi:", Tipo::Importo, true},
                {"RAVVOPESANZIONIBOLLO", "Sanzioni bollo:", Tipo::Importo, true},
                {"RAVVOPEINTERESSIBOLLO", "Interessi bollo:", Tipo::Importo, true},
                {"ALLEGATI", "Allegati:", Tipo::Spunta},
                {"IMPOSTABOLLOALLEGATI", "Bollo allegati:", Tipo::Importo},
                {"DATAVERSAMENTO", "Data versamento:", Tipo::Data},
                {"PROTOCOLLOTELEMATICO", "Protocollo telematico:", Tipo::Maiuscolo}});
    interruttore(adempimento, c, QStringLiteral("IMPORTOTRIBUTO2"), QStringLiteral("cxButtonSBLOCCA"),
                 &InvertiCalcoloTributiSpeciali);
    if (QWidget *tipo = controllo(c, QStringLiteral("TIPOADEMPIMENTO"))) {
        tipo->setToolTip(QStringLiteral("Doppio click per modificare la tipologia di adempimento"));
        new SuEvento(tipo, QEvent::MouseButtonDblClick, [this](QEvent *) {
            ritipizzaAdempimento();
            return true;
        });
    }
    {
        // The buttons of the dialogs of the current fulfilment, shown by its kind; their
        // dialogs are not part of this version yet.
        QList<QPushButton *> riga;
        for (const auto &[nome, testo] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"cxButtonISTAT", "Applica aggiornamento ISTAT"},
                 {"cxButtonAGGIORNAMENTOCANONE", "Applica aggiornamento canone"},
                 {"cxButtonGESTIONECESSIONE", "Gestione cessione"},
                 {"cxButtonRAVVOPE", "Calcola ravvedimento operoso"},
                 {"cxButtonALLEGATI", "Inserisci allegati"}}) {
            auto *b = pulsante(QString::fromLatin1(nome), QString::fromUtf8(testo));
            connect(b, &QPushButton::clicked, this, &TPraticaForm::nonDisponibile);
            riga << b;
        }
        aggiungiPulsanti(adempimento, riga);
    }
    l->addWidget(adempimento);
    gruppi_.insert(GruppoAdempimento, adempimento);
    auto *intermediario =
        gruppo(QStringLiteral("Intermediario"), c,
               {{"INTERMEDIARIO", "Presentazione tramite intermediario", Tipo::Spunta},
                {"ADDEBITOCCINTERMEDIARIO", "Addebito sul conto dell'intermediario", Tipo::Spunta},
                {"INTERMEDIARIOCOGNOME", "Cognome:", Tipo::Maiuscolo},
                {"INTERMEDIARIONOME", "Nome:", Tipo::Maiuscolo},
                {"INTERMEDIARIOCODFIS", "Codice fiscale:", Tipo::Maiuscolo},
                {"IBAN", "IBAN:", Tipo::Maiuscolo}});
    aggiungiPulsanti(intermediario, {prelevaBanca(QStringLiteral("cxButtonPRELEVADATIBANCA1"))});
    l->addWidget(intermediario);
    gruppi_.insert(GruppoIntermediario, intermediario);
    auto *versamento = gruppo(QStringLiteral("Versamento"), c,
                              {{"DELEGACOGNOME", "Cognome delegato:", Tipo::Maiuscolo},
                               {"DELEGANOME", "Nome delegato:", Tipo::Maiuscolo},
                               {"DELEGACODFIS", "Codice fiscale:", Tipo::Maiuscolo},
                               {"CONCESSIONARIOF23", "Banca/Concessionario:", Tipo::Maiuscolo},
                               {"AGENZIAF23", "Agenzia:", Tipo::Comune},
                               {"PROVINCIAF23", "Prov.:", Tipo::Maiuscolo},
                               {"ABIF23", "ABI:", Tipo::Testo},
                               {"CABF23", "CAB:", Tipo::Testo},
                               {"CCBANCARIOF23", "Conto corrente:", Tipo::Testo},
                               {"UFFICIOF23", "Ufficio F23:", Tipo::Ufficio},
                               {"CODICEUFFICIOF23", "Codice ufficio F23:", Tipo::Testo, true}});
    aggiungiPulsanti(versamento, {prelevaBanca(QStringLiteral("cxButtonPRELEVADATIBANCA2"))});
    if (QWidget *cognome = controllo(c, QStringLiteral("DELEGACOGNOME"))) {
        // The delegate is picked from the intermediaries table (the button that fills DELEGA*).
        auto *scegli = pulsante(QStringLiteral("cxDBButtonEdit1"), QStringLiteral("..."));
        scegli->setToolTip(QStringLiteral("Scegli il delegato dalla tabella degli intermediari"));
        scegli->setFixedWidth(32);
        connect(scegli, &QPushButton::clicked, this, [this] {
            if (!scriviModifiche())
                return;
            esegui([this] {
                servizi().telematici->ApriTabellaDelegati(pratica_.get(), false, false);
                PostSeInModifica(pratica_->ClientDataSetCRONOLOGIA);
            });
        });
        affianca(versamento, cognome, scegli);
        cognome->setMinimumWidth(300); // the button beside it must not squeeze the surname
    }
    l->addWidget(versamento);
    gruppi_.insert(GruppoVersamento, versamento);

    auto *ricevute = new QGroupBox(QStringLiteral("Ricevute telematiche"));
    auto *lr = new QVBoxLayout(ricevute);
    if (pratica_->ClientDataSetRICEVUTE.active()) {
        ricevute_ = pratica_->ClientDataSetRICEVUTE.clone(true);
        auto *view =
            griglia(*ricevute_,
                    {{"DATA", "Data", {}}, {"TIPORICEVUTA", "Tipo", {}}, {"DESCRIZIONE", "Descrizione", {}}},
                    nullptr);
        view->setObjectName(QStringLiteral("cxGridRICEVUTE"));
        grigliaRicevute_ = view;
        view->setMinimumHeight(110);
        lr->addWidget(view);
    }
    auto *console = new QPushButton(QStringLiteral("Apri console ricevute telematiche"));
    console->setObjectName(QStringLiteral("cxButtonCONSOLERICEVUTE"));
    connect(console, &QPushButton::clicked, this,
            [this] { Trafficator(int(CodiceComandoPratica::PrelevaRicevute)); });
    auto *scheda =
        pulsante(QStringLiteral("cxButtonSCHEDATECNICA"), QStringLiteral("Visualizza scheda tecnica"));
    connect(scheda, &QPushButton::clicked, this,
            [] { ApriPaginaProduttore(QStringLiteral("/images/prodotti/faq/Scheda tecnica 470.PDF")); });
    auto *h = new QHBoxLayout;
    h->addWidget(console);
    h->addWidget(scheda);
    h->addStretch();
    lr->addLayout(h);
    l->addWidget(ricevute);
    gruppi_.insert(GruppoRicevute, ricevute);
    l->addStretch();
    congelabili_.append(contenuto);

    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(grigliaAdempimenti_);
    split->addWidget(scorrevole(contenuto));
    split->setSizes({130, 470});
    return split;
}

QWidget *TPraticaForm::creaPaginaContratto()
{
    ClientDataSet &c = pratica_->ClientDataSetCONTRATTO;
    auto *split = new QSplitter(Qt::Horizontal);
    if (!c.active())
        return split;
    alberoContratto_ = new QTreeView;
    alberoContratto_->setObjectName(QStringLiteral("cxDBTreeListCONTRATTO"));
    alberoContratto_->setHeaderHidden(true);
    collegaAlbero(alberoContratto_, new DataSetTreeModel(c, {{"DESCRIZIONE", "Paragrafo", {}}}, legami_));
    EventiControlli::istanza().collegaAlbero(alberoContratto_);
    collegaMenu(alberoContratto_);
    congelabili_.append(alberoContratto_);
    auto *destra = new QWidget;
    auto *l = new QVBoxLayout(destra);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(
        gruppo(QStringLiteral("Paragrafo"), c,
               {{"DESCRIZIONE", "Titolo:", Tipo::Maiuscolo}, {"DASTAMPARE", "Stampa:", Tipo::Lista}}));
    testoClausola_ = new QTextEdit;
    testoClausola_->setObjectName(QStringLiteral("cxDBRichEditTESTO"));
    testoClausola_->setReadOnly(true);
    auto *esteso = new QPushButton(QStringLiteral("Visualizza editor esteso"));
    esteso->setObjectName(QStringLiteral("btnEditorEsteso"));
    connect(esteso, &QPushButton::clicked, this,
            [this] { servizi().documenti->ApriEditorEsteso(*pratica_); });
    auto *barra = new QHBoxLayout;
    barra->addStretch();
    barra->addWidget(esteso);
    l->addLayout(barra);
    l->addWidget(testoClausola_, 1);
    split->addWidget(alberoContratto_);
    split->addWidget(destra);
    split->setSizes({260, 540});
    return split;
}

QWidget *TPraticaForm::creaPaginaAllegati()
{
    allegati_ = new QListWidget;
    allegati_->setObjectName(QStringLiteral("ShellListViewALLEGATI"));
    connect(allegati_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *it) {
        ApriFileAssociato(QDir(pratica_->cArchivioPath).filePath(it->text()));
    });
    return allegati_;
}

QWidget *TPraticaForm::creaPaginaVariabili()
{
    ClientDataSet &v = pratica_->ClientDataSetVARIABILI;
    auto *split = new QSplitter(Qt::Vertical);
    if (!v.active())
        return split;
    auto *view = griglia(
        v, {{"DESCRIZIONE", "Descrizione", {}}, {"NOME", "Nome", {}}, {"TESTO", "Testo", {}}}, nullptr);
    view->setObjectName(QStringLiteral("cxGridVARIABILI"));
    view->setItemDelegate(new DelegatoVariabili({0, 1}, view));
    grigliaVariabili_ = view;
    view->setColumnWidth(0, 330);
    view->setColumnWidth(1, 180);
    split->addWidget(view);
    auto *dettaglio = gruppo(QStringLiteral("Variabile"), v,
                             {{"DESCRIZIONE", "Descrizione:", Tipo::Testo, false, 2},
                              {"NOME", "Nome:", Tipo::Testo},
                              {"TESTO", "Testo:", Tipo::Memo, false, 2}});
    if (QWidget *testo = controllo(v, QStringLiteral("TESTO"))) {
        // The variable's text is what the user writes here: it takes the group's height.
        testo->setMaximumHeight(QWIDGETSIZE_MAX);
        auto *grid = static_cast<QGridLayout *>(dettaglio->layout());
        int r, c, rs, cs;
        grid->getItemPosition(grid->indexOf(testo), &r, &c, &rs, &cs);
        for (int i = r + 1; i < grid->rowCount(); ++i)
            grid->setRowStretch(i, 0);
        grid->setRowStretch(r, 1);
    }
    congelabili_.append(dettaglio);
    split->addWidget(dettaglio);
    split->setSizes({330, 200});
    return split;
}

// --- lookups of the controls -----------------------------------------------------------------

void TPraticaForm::collegaSuggerimenti()
{
    if (!tabelle_)
        return;
    Pratica &p = *pratica_;
    ClientDataSet &s = p.ClientDataSetSOGGETTI;
    EventiControlli &eventi = EventiControlli::istanza();
    // The binding writes what was typed before any lookup reads the record.
    auto primaIlLegame = [this](QWidget *w) {
        if (FieldBinding *b = legami_->binding(w))
            b->filtraPerPrimo();
    };
    auto collega = [&](ClientDataSet &ds, const char *campo, const char *hint) -> QWidget * {
        QWidget *w = controllo(ds, QString::fromLatin1(campo));
        if (!w)
            return nullptr;
        eventi.collegaSuggerimento(w, QString::fromLatin1(hint), &ds, tabelle_);
        primaIlLegame(w);
        return w;
    };
    collega(s, "LDINAS", "TROVAPROVINCIA;LDINAS;PDINAS");
    collega(s, "LDIRES", "TROVAPROVINCIA;LDIRES;PDIRES");
    collega(s, "LSEDELEG", "TROVAPROVINCIA;LSEDELEG;PSEDELEG");
    collega(p.ClientDataSetDATI, "COMUNE", "TROVAPROVINCIA;COMUNE;PROVINCIA");
    collega(p.ClientDataSetIMMOBILI, "COMUNE", "TROVAPROVINCIA;COMUNE;PROVINCIA");
    collega(p.ClientDataSetCRONOLOGIA, "AGENZIAF23", "TROVAPROVINCIA;AGENZIAF23;PROVINCIAF23");
    collega(p.ClientDataSetDATI, "UFFICIO", "TROVACODICEUFFICIO;UFFICIO;CODICEUFFICIO");
    collega(p.ClientDataSetCRONOLOGIA, "UFFICIOF23", "TROVACODICEUFFICIO;UFFICIOF23;CODICEUFFICIOF23");

    // The tax code of a person: computed on reaching its edit, on leaving it and on leaving any
    // field it is made of (the party's CALCCODICE switches it off).
    if (QWidget *codice =
            collega(s, "CODFIS", "CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS;CALCCODICE")) {
        eventi.eseguiAncheEntrando(codice);
        primaIlLegame(codice);
        for (const char *campo : {"COGNOME-RAGSOC", "NOME", "LDINAS", "SESSO", "DDINAS"}) {
            QWidget *w = controllo(s, QString::fromLatin1(campo));
            if (!w)
                continue;
            new SuEvento(w, QEvent::FocusOut, [this, codice](QEvent *e) {
                if (!perPopup(e))
                    esegui([codice] { EventiControlli::EditExit(codice); });
                return false;
            });
            primaIlLegame(w);
        }
    }

    // The postcode follows the municipality: when the municipality was changed, or the postcode
    // is still empty. A postcode typed by hand (a street code of a large town) is kept.
    auto capSegue = [&](ClientDataSet &ds, const char *comune, const char *cap) {
        QWidget *w = controllo(ds, QString::fromLatin1(comune));
        if (!w || !campoPresente(ds, cap))
            return;
        const QString hint = QStringLiteral("TROVACAP;%1;%2").arg(QLatin1String(comune), QLatin1String(cap));
        auto entrata = std::make_shared<std::pair<Bookmark, Value>>(NoBookmark, Value());
        new SuEvento(w, QEvent::FocusIn, [&ds, comune, entrata](QEvent *e) {
            if (!perPopup(e) && ds.active() && !ds.isEmpty())
                *entrata = {ds.bookmark(), ds.value(QLatin1String(comune))};
            return false;
        });
        new SuEvento(w, QEvent::FocusOut, [this, &ds, comune, cap, hint, entrata](QEvent *e) {
            if (perPopup(e) || !ds.active() || ds.isEmpty() || ds.readOnly())
                return false;
            const bool cambiato =
                entrata->first == ds.bookmark() && !(entrata->second == ds.value(QLatin1String(comune)));
            if (cambiato || ds.value(QLatin1String(cap)).toString().trimmed().isEmpty())
                esegui([&] { EseguiSuggerimento(hint, ds, *tabelle_, false); });
            *entrata = {ds.bookmark(), ds.value(QLatin1String(comune))};
            return false;
        });
        primaIlLegame(w);
    };
    capSegue(s, "LDIRES", "CAPDIRES");
    capSegue(s, "LSEDELEG", "CAPSEDELEG");
    capSegue(p.ClientDataSetDATI, "COMUNE", "CAP");
}

void TPraticaForm::aggiornaVariabile()
{
    ClientDataSet &v = pratica_->ClientDataSetVARIABILI;
    if (!v.active())
        return;
    for (const char *campo : {"DESCRIZIONE", "NOME"}) {
        const QString nome = QString::fromLatin1(campo);
        const bool protetta = !ColonnaVariabileModificabile(v, nome);
        // Only a change of state touches the control: what is being typed stays.
        for (QWidget *w : controlli_.values(chiave(v, nome)))
            if (FieldBinding *b = legami_->binding(w); b && b->isReadOnly() != protetta)
                b->setReadOnly(protetta);
    }
}

// --- commands and the context menu ------------------------------------------------------------

void TPraticaForm::creaAzioni()
{
    for (const ComandoPratica &c : TabellaComandiPratica()) {
        const int n = int(c.codice);
        auto *a = new QAction(QString::fromUtf8(c.didascalia), this);
        a->setObjectName(QString::fromLatin1(c.azione));
        if (*c.scorciatoia) {
            a->setShortcut(
                QKeySequence::fromString(QString::fromLatin1(c.scorciatoia), QKeySequence::PortableText));
            // The lists take the shortcuts; an edit keeps its own copy and paste.
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(a, &QAction::triggered, this, [this, n] { Trafficator(n); });
        azioni_.insert(n, a);
    }
    using C = CodiceComandoPratica;
    menuOperazioni_ = new QMenu(this);
    menuOperazioni_->setObjectName(QStringLiteral("PopupMenuOPERAZIONI"));
    menuOperazioni_->setSeparatorsCollapsible(true);
    const std::vector<C> voci = {C::AppendiDaArchivio,
                                 C::Appendi,
                                 C::Inserisci,
                                 C::Duplica,
                                 C::Elimina,
                                 C(0),
                                 C::Copia,
                                 C::Incolla,
                                 C(0),
                                 C::RiassegnaQuote,
                                 C::QUOTEMULTIPLE,
                                 C::SettaImmobiliCedolare,
                                 C(0),
                                 C::ImportaLocatoriNUSKO,
                                 C::ImportaConduttoriNUSKO,
                                 C::ImportaVisuraPDF,
                                 C::ImportaWURP,
                                 C(0),
                                 C::ParagrafoDaStampare,
                                 C(0),
                                 C::CambiaModelloContratto,
                                 C(0),
                                 C::PrelevaRicevute,
                                 C(0),
                                 C::PrelevaTestoVariabileDaArchivio};
    for (C c : voci) {
        if (int(c) == 0)
            menuOperazioni_->addSeparator();
        else
            menuOperazioni_->addAction(azioni_.value(int(c)));
    }
    connect(menuOperazioni_, &QMenu::aboutToShow, this, &TPraticaForm::preparaMenuOperazioni);
}

void TPraticaForm::collegaMenu(QAbstractItemView *vista)
{
    vista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vista, &QWidget::customContextMenuRequested, this, [this, vista](const QPoint &pos) {
        menuOperazioni_->popup(vista->viewport()->mapToGlobal(pos));
    });
    for (QAction *a : std::as_const(azioni_))
        if (!a->shortcut().isEmpty())
            vista->addAction(a);
    viste_.append(vista);
}

void TPraticaForm::lasciaScorciatoie()
{
    for (QAbstractItemView *vista : std::as_const(viste_))
        for (QAction *a : std::as_const(azioni_))
            vista->removeAction(a);
}

void TPraticaForm::preparaMenuOperazioni()
{
    PaginaMenu pagina = PaginaMenu::Altra;
    switch (paginaCorrente()) {
    case PaginaSoggetti:
        pagina = PaginaMenu::Soggetti;
        break;
    case PaginaImmobili:
        pagina = PaginaMenu::Immobili;
        break;
    case PaginaCronologia:
        pagina = PaginaMenu::Cronologia;
        break;
    case PaginaContratto:
        pagina = PaginaMenu::Contratto;
        break;
    case PaginaVariabili:
        pagina = PaginaMenu::Variabili;
        break;
    default:
        break;
    }
    const bool focusAdempimenti = grigliaAdempimenti_ && FuocoSuGriglia(grigliaAdempimenti_);
    for (const auto &[n, visibile] :
         VisibilitaMenuOperazioni(pagina, pratica_->tipoSoggettiMostrati(), focusAdempimenti))
        if (QAction *a = azioni_.value(n))
            a->setVisible(visibile);
}

// --- state of the pages ---------------------------------------------------------------------

void TPraticaForm::aggiornaGruppi()
{
    auto haRecord = [](const ClientDataSet &ds) { return ds.active() && !ds.isEmpty(); };
    Pratica &p = *pratica_;
    auto mostra = [this](Gruppo g, bool on) {
        if (QWidget *w = gruppi_.value(g))
            w->setVisible(on);
    };
    mostra(GruppoSoggetto, haRecord(p.ClientDataSetSOGGETTI));
    mostra(GruppoImmobile, haRecord(p.ClientDataSetIMMOBILI));
    const bool adempimenti = haRecord(p.ClientDataSetCRONOLOGIA);
    for (Gruppo g : {GruppoAdempimento, GruppoIntermediario, GruppoVersamento, GruppoRicevute})
        mostra(g, adempimenti);
}

bool TPraticaForm::gruppoVisibile(Gruppo g) const
{
    QWidget *w = gruppi_.value(g);
    return w && !w->isHidden();
}

void TPraticaForm::applicaLayoutDatiGenerali()
{
    ClientDataSet &d = pratica_->ClientDataSetDATI;
    if (!d.active())
        return;
    const LayoutDatiGenerali l = CalcolaLayoutDatiGenerali(d);
    voci_.value(VoceLocatori)->setText(0, l.didascaliaLocatori);
    voci_.value(VoceConduttori)->setText(0, l.didascaliaConduttori);
    voci_.value(VoceSubconduttori)->setHidden(!l.subconduttoriVisibile);
    mostraVoce(d, QStringLiteral("CODICENEGOZIO"), l.codiceAttoVisibile);
    if (QWidget *w = controllo(d, QStringLiteral("TIPOCANONE")))
        w->setEnabled(l.tipoCanoneAbilitato);
    if (QWidget *w = controllo(d, QStringLiteral("CANONE")))
        w->setEnabled(l.canoneAbilitato);
    if (QPushButton *b = pulsanti_.value(QStringLiteral("cxButtonCANONIVARIABILI")))
        b->setEnabled(l.canoniVariabiliAbilitato);
    if (QPushButton *b = pulsanti_.value(QStringLiteral("cxButtonGARANZIA")))
        b->setEnabled(l.garanziaAbilitato);
}

void TPraticaForm::applicaLayoutImmobile()
{
    ClientDataSet &i = pratica_->ClientDataSetIMMOBILI;
    if (!i.active())
        return;
    const LayoutImmobile l =
        CalcolaLayoutImmobile(i, tabelle_ ? &tabelle_->ClientDataSetCOMUNIFORLOOKUP() : nullptr);
    mostraVoce(i, QStringLiteral("QUALITA"), l.qualitaVisibile);
    mostraVoce(i, QStringLiteral("RAL"), l.redditoAgrarioVisibile);
    mostraVoce(i, QStringLiteral("UBICAZIONE"), l.ubicazioneVisibile);
    mostraVoce(i, QStringLiteral("NCIVICO"), l.ubicazioneVisibile);
    mostraVoce(i, QStringLiteral("CATEGORIA"), l.categoriaVisibile);
    mostraVoce(i, QStringLiteral("COMUNECATASTALE"), l.codiceComuneVisibile);
    didascalia(i, QStringLiteral("RENDITA"), l.didascaliaRendita);
    didascalia(i, QStringLiteral("SUB"), l.didascaliaSub);
    didascalia(i, QStringLiteral("SEZIONE"), l.didascaliaSezione);
}

void TPraticaForm::solaLettura(const ClientDataSet &ds, const QString &campo, bool on)
{
    for (QWidget *w : controlli_.values(chiave(ds, campo)))
        if (FieldBinding *b = legami_->binding(w))
            b->setReadOnly(on);
}

void TPraticaForm::didascalia(const ClientDataSet &ds, const QString &campo, const QString &testo)
{
    for (QLabel *l : etichette_.values(chiave(ds, campo)))
        l->setText(testo);
}

QString TPraticaForm::didascaliaVoce(Voce voce) const
{
    QTreeWidgetItem *it = voci_.value(voce);
    return it ? it->text(0) : QString();
}

bool TPraticaForm::voceVisibile(Voce voce) const
{
    QTreeWidgetItem *it = voci_.value(voce);
    return it && !it->isHidden();
}

void TPraticaForm::aggiornaDettaglioSoggetto()
{
    ClientDataSet &s = pratica_->ClientDataSetSOGGETTI;
    if (dettaglioSoggetto_ && campoPresente(s, "NATURA"))
        dettaglioSoggetto_->setCurrentIndex(PaginaPersonaGiuridica(s) ? 1 : 0);
}

void TPraticaForm::aggiornaTestoClausola()
{
    ClientDataSet &c = pratica_->ClientDataSetCONTRATTO;
    if (!testoClausola_ || !campoPresente(c, "TESTO"))
        return;
    const QByteArray testo = c.isEmpty() ? QByteArray() : c.value("TESTO").toString().toLatin1();
    if (testo == testoClausola_->property("rtf").toByteArray())
        return;
    testoClausola_->setProperty("rtf", testo);
    if (looksLikeRtf(testo))
        readRtf(testo, *testoClausola_->document());
    else
        testoClausola_->setPlainText(c.isEmpty() ? QString() : c.value("TESTO").toString());
}

void TPraticaForm::ApplicaRegoleTipoContratto()
{
    ClientDataSet &d = pratica_->ClientDataSetDATI;
    const QString tipo =
        campoPresente(d, "TIPOCONTRATTO") && !d.isEmpty() ? d.value("TIPOCONTRATTO").toString() : QString();
    const bool rustico = tipo == QLatin1String("AFFITTO DI FONDO RUSTICO");
    mostraVoce(d, QStringLiteral("COMUNETENSIONE"),
               tipo == QLatin1String("LOCAZIONE AD USO ABITATIVO AGEVOLATA") ||
                   tipo == QLatin1String("LOCAZIONE AD USO ABITATIVO DI NATURA TRANSITORIA PER STUDENTI"));
    mostraVoce(d, QStringLiteral("IMPGIOVANILE"), rustico);
    if (auto *cb = qobject_cast<QCheckBox *>(controllo(d, QStringLiteral("DEPOSITOTERZI"))))
        cb->setText(rustico ? QStringLiteral("Garanzia/PAC") : QStringLiteral("Garanzia prestata da terzi"));
}

void TPraticaForm::AggiornaLayoutAdempimento()
{
    // Putting the fulfilment in edit for typed special taxes may call back here.
    if (inLayout_ || !pratica_->ClientDataSetCRONOLOGIA.active() || !pratica_->ClientDataSetDATI.active())
        return;
    inLayout_ = true;
    try {
        applicaLayoutAdempimento(qv::AggiornaLayoutAdempimento(*pratica_));
    } catch (...) {
        inLayout_ = false;
        throw;
    }
    inLayout_ = false;
}

void TPraticaForm::applicaLayoutAdempimento(const LayoutAdempimento &l)
{
    const ClientDataSet &c = pratica_->ClientDataSetCRONOLOGIA;
    const ClientDataSet &d = pratica_->ClientDataSetDATI;
    auto testo = [this](const char *nome, const QString &t) {
        if (QPushButton *b = pulsanti_.value(QString::fromLatin1(nome)))
            b->setText(t);
    };
    auto mostra = [this](const char *nome, bool on) {
        if (QPushButton *b = pulsanti_.value(QString::fromLatin1(nome)))
            b->setVisible(on);
    };
    auto abilita = [this](const ClientDataSet &ds, const char *campo, bool on) {
        for (QWidget *w : controlli_.values(chiave(ds, QString::fromLatin1(campo))))
            w->setEnabled(on);
        for (QLabel *e : etichette_.values(chiave(ds, QString::fromLatin1(campo))))
            e->setEnabled(on);
    };

    solaLettura(c, QStringLiteral("IMPORTOTRIBUTO2"), l.tributiSpecialiSolaLettura);
    testo("cxButtonSBLOCCA", l.didascaliaSblocca);
    mostraVoce(c, QStringLiteral("DATAFINEPROROGA"), l.dataFineProrogaVisibile);
    didascalia(c, QStringLiteral("DATAFINEPROROGA"), l.didascaliaDataFineProroga);
    mostraVoce(c, QStringLiteral("DALGIORNOPERIODOPREC"), l.periodoPrecedenteVisibile);
    mostraVoce(c, QStringLiteral("ALGIORNOPERIODOPREC"), l.periodoPrecedenteVisibile);
    didascalia(c, QStringLiteral("DALGIORNOPERIODOPREC"), l.didascaliaPeriodoPrecedente);
    mostra("cxButtonISTAT", l.istatVisibile);
    mostraVoce(c, QStringLiteral("CANONEADEMPIMENTO"), l.canoneVisibile);
    abilita(c, "ALLEGATI", l.allegatiAbilitato);
    solaLettura(c, QStringLiteral("IMPOSTABOLLOALLEGATI"), l.bolloAllegatiSolaLettura);
    if (QPushButton *b = pulsanti_.value(QStringLiteral("cxButtonALLEGATI")))
        b->setEnabled(l.inserisciAllegatiAbilitato);
    solaLettura(c, QStringLiteral("IMPONIBILE"), l.imponibileSolaLettura);
    mostra("cxButtonGESTIONECESSIONE", l.gestioneCessioneVisibile);
    testo("cxButtonGESTIONECESSIONE", l.didascaliaGestioneCessione);
    mostraVoce(c, QStringLiteral("SUBENTROLEGGE"), l.subentroLeggeVisibile);
    mostraVoce(c, QStringLiteral("TIPOLOGIASUBENTRO"), l.tipologiaSubentroVisibile);
    mostra("cxButtonRAVVOPE", l.ravvedimentoVisibile);
    for (const char *campo : {"IMPORTOTRIBUTO1", "RAVVOPESANZIONI", "RAVVOPEINTERESSI", "IMPOSTABOLLO",
                              "RAVVOPESANZIONIBOLLO", "RAVVOPEINTERESSIBOLLO"})
        solaLettura(c, QString::fromLatin1(campo), l.importiSolaLettura);
    mostra("cxButtonAGGIORNAMENTOCANONE", l.aggiornamentoCanoneVisibile);
    testo("cxButtonAGGIORNAMENTOCANONE", l.didascaliaAggiornamentoCanone);
    mostraVoce(c, QStringLiteral("CANONEPRECEDENTE"), l.canonePrecedenteVisibile);
    abilita(c, "UFFICIOF23", l.ufficioF23Abilitato);
    abilita(c, "CODICEUFFICIOF23", l.ufficioF23Abilitato);
    solaLettura(d, QStringLiteral("NEXTSCADENZADATE"), l.scadenzaSolaLettura);
    solaLettura(d, QStringLiteral("NEXTSCADENZADESC"), l.scadenzaSolaLettura);
    testo("cxButtonSBLOCCASCADENZE", l.didascaliaSbloccaScadenze);

    if (ricevute_ && ricevute_->active()) {
        // The receipts grid lists the receipts of the current fulfilment only.
        const int campo = ricevute_->fieldIndex(QStringLiteral("IDADEMPIMENTO"));
        if (campo >= 0) {
            ricevute_->setFilter([id = l.idAdempimentoRicevute, campo](const ClientDataSet &r) {
                return !r.value(campo).isNull() && r.value(campo).toInt() == id;
            });
            ricevute_->setFiltered(true);
        }
    }
}

void TPraticaForm::AggiornaElencoAllegati()
{
    if (!allegati_)
        return;
    allegati_->clear();
    const QDir dir(pratica_->cArchivioPath);
    if (pratica_->cArchivioPath.isEmpty() || !dir.exists())
        return;
    allegati_->addItems(dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void TPraticaForm::ChiudiEditor()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TPraticaForm::congelamento(bool on)
{
    legami_->setLocked(on);
    for (QWidget *w : congelabili_)
        if (w != pagina(PaginaDatiGenerali))
            w->setEnabled(!on);
    setUpdatesEnabled(!on);
}

// --- navigation -----------------------------------------------------------------------------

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
            pagine_->setCurrentIndex(PaginaContratto);
            break;
        case VoceVariabili:
            pagine_->setCurrentIndex(PaginaVariabili);
            break;
        case VoceAllegati:
            allegati_->setEnabled(false);
            try {
                AggiornaElencoAllegati();
            } catch (...) {
                allegati_->setEnabled(true);
                throw;
            }
            allegati_->setEnabled(true);
            pagine_->setCurrentIndex(PaginaAllegati);
            break;
        }
    } catch (const std::exception &e) {
        MostraErrore(QString::fromLocal8Bit(e.what()));
    }
    if (QTreeWidgetItem *it = voci_.value(voce))
        navigazione_->setCurrentItem(it);
    Q_EMIT voceSelezionata(voce);
}

bool TPraticaForm::esegui(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
    } catch (const std::exception &e) {
        MostraErrore(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool TPraticaForm::Trafficator(int nAction, const QString &cFileName)
{
    // Cut, copy, paste and delete in a text control act on its own text, where its cursor is:
    // nothing is written first (that would show the record again and move the cursor).
    using C = CodiceComandoPratica;
    if (nAction == int(C::Taglia) || nAction == int(C::Copia) || nAction == int(C::Incolla) ||
        nAction == int(C::Elimina))
        if (QWidget *t = testoConFuoco())
            return comandoTesto(t, C(nAction));
    if (!scriviModifiche())
        return false;
    // The list commands edit the list of the page shown: the window knows the page, its grid's
    // selection and the focus.
    const bool lista =
        (nAction >= int(CodiceComandoPratica::Taglia) && nAction <= int(CodiceComandoPratica::UNDO)) ||
        nAction == int(CodiceComandoPratica::AppendiDaArchivio);
    bool esito = false;
    esegui([&] { esito = lista ? comandoLista(nAction) : comandi_->Trafficator(nAction, cFileName); });
    return esito;
}

// --- list commands --------------------------------------------------------------------------

PaginaLista TPraticaForm::paginaLista() const
{
    switch (paginaCorrente()) {
    case PaginaSoggetti:
        return PaginaLista::Soggetti;
    case PaginaImmobili:
        return PaginaLista::Immobili;
    case PaginaCronologia:
        return PaginaLista::Cronologia;
    case PaginaContratto:
        return PaginaLista::Contratto;
    case PaginaVariabili:
        return PaginaLista::Variabili;
    default:
        return PaginaLista::Altra;
    }
}

QTableView *TPraticaForm::grigliaPagina(bool ricevute) const
{
    switch (paginaLista()) {
    case PaginaLista::Soggetti:
        return grigliaSoggetti_;
    case PaginaLista::Immobili:
        return grigliaImmobili_;
    case PaginaLista::Cronologia:
        return ricevute ? grigliaRicevute_ : grigliaAdempimenti_;
    case PaginaLista::Variabili:
        return grigliaVariabili_;
    default:
        return nullptr;
    }
}

// The grid's selected rows in selection order; the focused row when none is selected.
QList<Bookmark> TPraticaForm::selezionati(QTableView *vista) const
{
    QList<Bookmark> out;
    auto *m = vista ? qobject_cast<DataSetTableModel *>(vista->model()) : nullptr;
    if (!m)
        return out;
    for (const QModelIndex &i : vista->selectionModel()->selectedRows())
        out << m->bookmarkAt(i.row());
    if (out.isEmpty() && m->dataSet().active() && !m->dataSet().isEmpty())
        out << m->dataSet().bookmark();
    return out;
}

void TPraticaForm::selezionaFocalizzata(QTableView *vista)
{
    auto *m = vista ? qobject_cast<DataSetTableModel *>(vista->model()) : nullptr;
    if (!m)
        return;
    const int riga = m->focusedRow();
    if (riga < 0)
        vista->clearSelection();
    else
        vista->selectionModel()->setCurrentIndex(m->index(riga, 0), QItemSelectionModel::ClearAndSelect |
                                                                        QItemSelectionModel::Rows);
}

bool TPraticaForm::comandoLista(int n)
{
    using C = CodiceComandoPratica;
    const C codice = C(n);
    const PaginaLista pagina = paginaLista();
    const bool suRicevute =
        pagina == PaginaLista::Cronologia && grigliaRicevute_ && FuocoSuGriglia(grigliaRicevute_);
    QTableView *vista = grigliaPagina(suRicevute);
    ComandiLista &l = *lista_;
    bool cambiato = false;
    switch (codice) {
    case C::Taglia:
        l.Taglia(pagina);
        break;
    case C::Copia:
        l.Copia(pagina, selezionati(vista));
        break;
    case C::Incolla:
        cambiato = !l.Incolla(pagina).isEmpty();
        break;
    case C::Duplica:
        cambiato = l.Duplica(pagina);
        break;
    case C::Appendi:
        cambiato = l.Appendi(pagina, suRicevute);
        break;
    case C::Inserisci:
        cambiato = l.Inserisci(pagina, suRicevute);
        break;
    case C::Elimina:
        cambiato = l.Elimina(pagina, selezionati(vista), suRicevute);
        break;
    case C::SpostaSu:
    case C::SpostaGiu: {
        const QList<Bookmark> spostate = l.Sposta(pagina, codice == C::SpostaSu, selezionati(vista));
        auto *m = vista ? qobject_cast<DataSetTableModel *>(vista->model()) : nullptr;
        // The moved block stays selected where it went; without a move the selection stays.
        if (m && !spostate.isEmpty()) {
            vista->clearSelection();
            for (Bookmark b : spostate)
                vista->selectionModel()->select(m->index(m->rowOf(b), 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        return true;
    }
    case C::UNDO:
        cambiato = l.Annulla();
        break;
    case C::AppendiDaArchivio:
        cambiato = l.AppendiDaArchivio(pagina);
        break;
    default:
        return false;
    }
    // After a change the focused row is the only one selected; a copy keeps the selection.
    if (cambiato) {
        if (pagina == PaginaLista::Cronologia)
            AggiornaLayoutAdempimento();
        selezionaFocalizzata(vista);
    }
    return true;
}

QWidget *TPraticaForm::testoConFuoco() const
{
    QWidget *fuoco = QApplication::focusWidget();
    if (!fuoco || !isAncestorOf(fuoco) || FuocoSuGriglia())
        return nullptr;
    if (auto *combo = qobject_cast<QComboBox *>(fuoco))
        return combo->lineEdit();
    if (qobject_cast<QLineEdit *>(fuoco) || qobject_cast<QPlainTextEdit *>(fuoco) ||
        qobject_cast<QTextEdit *>(fuoco))
        return fuoco;
    return nullptr;
}

bool TPraticaForm::comandoTesto(QWidget *t, CodiceComandoPratica codice)
{
    if (auto *e = qobject_cast<QLineEdit *>(t))
        return comandoSuTesto(e, codice);
    if (auto *e = qobject_cast<QPlainTextEdit *>(t))
        return comandoSuTesto(e, codice);
    if (auto *e = qobject_cast<QTextEdit *>(t))
        return comandoSuTesto(e, codice);
    return false;
}

void TPraticaForm::ritipizzaAdempimento()
{
    ClientDataSet &c = pratica_->ClientDataSetCRONOLOGIA;
    if (!scriviModifiche() || !c.active() || c.isEmpty())
        return;
    if (QWidget *data = controllo(c, QStringLiteral("DATAADEMPIMENTO")))
        data->setFocus();
    esegui([this] {
        if (SelezionaTipoAdempimento(*pratica_, -1))
            pratica_->RicalcolaAdempimento();
    });
    AggiornaLayoutAdempimento();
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
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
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
        if (pratica_->lPraticaModificata() || !cFileInUso.isEmpty()) {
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
