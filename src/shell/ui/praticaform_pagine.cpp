// Building the pages of the editor: the navigation list, the groups of data-aware controls,
// the grids and the page buttons, and the lookups wired to the controls.
#include "shell/ui/praticaform.h"

#include "platform/datasettablemodel.h"
#include "platform/datasettreemodel.h"
#include "platform/ui/databinding.h"
#include "platform/ui/richtexteditor.h"
#include "shell/comandilista.h"
#include "shell/comandipagine.h"
#include "shell/elenchivalori.h"
#include "shell/layoutadempimento.h"
#include "store/referencetables.h"
#include "shell/ricevute.h"
#include "shell/importazionivisure.h"
#include "shell/servizi.h"
#include "shell/serviziproduttore.h"
#include "shell/studiotecnico.h"
#include "shell/tabellabanche.h"
#include "shell/ui/delegatoclausole.h"
#include "shell/ui/grigliaricevute.h"
#include "shell/ui/listaallegati.h"
#include "shell/ui/rilasciogriglia.h"
#include "store/comandisuggerimento.h"
#include "store/fileroutines.h"
#include "store/metodicontrolli.h"
#include "store/routinedataset.h"
#include "store/ui/eventicontrolli.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv
{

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

QWidget *scorrevole(QWidget *contenuto)
{
    auto *area = new QScrollArea;
    area->setWidget(contenuto);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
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

} // namespace

bool TPraticaForm::campoPresente(const ClientDataSet &ds, const char *campo)
{
    return ds.active() && ds.hasField(QString::fromLatin1(campo));
}

void TPraticaForm::creaPagine()
{
    pagine_ = new QStackedWidget;
    pagine_->addWidget(scorrevole(creaPaginaDatiGenerali()));
    pagine_->addWidget(creaPaginaSoggetti());
    pagine_->addWidget(creaPaginaImmobili());
    pagine_->addWidget(creaPaginaCronologia());
    pagine_->addWidget(creaPaginaContratto());
    pagine_->addWidget(creaPaginaAllegati());
    pagine_->addWidget(creaPaginaVariabili());

    // Parties dragged from the technical-office suite; cadastral extracts dropped as files.
    new RilascioGriglia(
        grigliaSoggetti_, [](const QMimeData *d) { return TestoNelFormato(d, kFormatoTrascinamentoSoggetti); },
        [this](const QString &testo) {
            if (scriviModifiche())
                esegui([&] { DMTextTargetSOGGETTIDrop(*pratica_, testo); });
        });
    new RilascioGriglia(grigliaImmobili_, FileRilasciati, [this](const QString &file) {
        if (scriviModifiche())
            esegui([&] {
                if (DMTextTargetIMMOBILIDrop(*pratica_, file) > 0) {
                    applicaLayoutImmobile();
                    AggiornaElencoAllegati();
                }
            });
    });
}

QPushButton *TPraticaForm::pulsante(const QString &nome, const QString &testo)
{
    auto *b = new QPushButton(testo);
    b->setObjectName(nome);
    pulsanti_.insert(nome, b);
    return b;
}

QPushButton *TPraticaForm::prelevaBanca(const QString &nome, bool soloIban)
{
    // A bank of the banks table gives the fulfilment its payment data (or its IBAN alone).
    auto *b = pulsante(nome, QStringLiteral("Preleva dati banca"));
    connect(b, &QPushButton::clicked, this, [this, soloIban] {
        if (!scriviModifiche())
            return;
        esegui([this, soloIban] {
            SelezionaBanca(pratica_.get(), soloIban);
            PostSeInModifica(pratica_->ClientDataSetCRONOLOGIA);
        });
    });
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
            b = legami_->combo(ds, nome, cb, ElencoValori(nome));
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

QTableView *TPraticaForm::griglia(ClientDataSet &ds, QList<DataSetColumn> colonne, DataSetTableModel **model,
                                  QTableView *vista)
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
    auto *view = vista ? vista : new QTableView;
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
    if (QWidget *codice = controllo(d, QStringLiteral("CODICENEGOZIO"))) {
        codice->setToolTip(QStringLiteral("Codice negozio. Doppio click per modificare."));
        new SuEvento(codice, QEvent::MouseButtonDblClick, [this](QEvent *) {
            bool fatto = false;
            if (!pratica_->lCongelato())
                esegui([this, &fatto] { fatto = ModificaCodiceNegozio(*pratica_); });
            if (fatto)
                if (QWidget *luogo = controllo(pratica_->ClientDataSetDATI, QStringLiteral("LUOGOSTIPULA")))
                    luogo->setFocus(Qt::OtherFocusReason);
            return true;
        });
    }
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
            if (b->objectName() == QLatin1String("cxButtonRAVVOPE"))
                connect(b, &QPushButton::clicked, this, &TPraticaForm::cxButtonRAVVOPEClick);
            else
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
    aggiungiPulsanti(intermediario, {prelevaBanca(QStringLiteral("cxButtonPRELEVADATIBANCA1"), true)});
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
    aggiungiPulsanti(versamento, {prelevaBanca(QStringLiteral("cxButtonPRELEVADATIBANCA2"), false)});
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
    if (pratica_->ClientDataSetRICEVUTE.active())
        lr->addWidget(creaGrigliaRicevute());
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

// The receipts register of the current fulfilment: one column telling kind, date and
// description; files dropped on it are filed, a double click opens a row's receipt.
QTableView *TPraticaForm::creaGrigliaRicevute()
{
    ricevute_ = pratica_->ClientDataSetRICEVUTE.clone(true);
    DataSetColumn colonna{QStringLiteral("DESCRIZIONE"), QStringLiteral("Ricevute"), {}};
    colonna.recordDisplay = [](const ClientDataSet &ds, Bookmark riga) {
        auto valore = [&](const char *campo) {
            return ds.valueAt(riga, ds.fieldIndex(QString::fromLatin1(campo)));
        };
        return TestoColonnaRicevuta(valore("TIPORICEVUTA"), valore("DATA").toDate(),
                                    valore("DESCRIZIONE").toString());
    };
    auto *vista = new GrigliaRicevute;
    DataSetTableModel *modello = nullptr;
    griglia(*ricevute_, {colonna}, &modello, vista);
    vista->setObjectName(QStringLiteral("cxGridRICEVUTE"));
    impostaTestoGrigliaVuota(vista, kTestoNessunaRicevuta);
    vista->horizontalHeader()->hide();
    vista->setMinimumHeight(110);
    connect(vista, &GrigliaRicevute::fileRilasciati, this,
            [this](const QStringList &file) { archiviaRicevute(file.join(QStringLiteral("\r\n"))); });
    connect(vista, &QAbstractItemView::doubleClicked, this, [this, modello](const QModelIndex &i) {
        const Bookmark riga = modello->bookmarkAt(i.row());
        if (riga != NoBookmark)
            esegui([&] {
                ApriFileRicevuta(
                    *pratica_,
                    ricevute_->valueAt(riga, ricevute_->fieldIndex(QStringLiteral("IDUNICO"))).toInt());
            });
    });
    grigliaRicevute_ = vista;
    return vista;
}

void TPraticaForm::archiviaRicevute(const QString &percorsi)
{
    if (scriviModifiche())
        esegui([&] { DMTextTargetRICEVUTEDrop(*pratica_, percorsi); });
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
    alberoContratto_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *modello = new DataSetTreeModel(c, {{"DESCRIZIONE", "Paragrafo", {}}}, legami_);
    collegaAlbero(alberoContratto_, modello);
    alberoContratto_->setItemDelegate(new DelegatoClausole(modello, alberoContratto_));
    // A change that rebuilds the tree (a clause's print option, a bulk command) keeps the
    // articles in sight.
    connect(modello, &QAbstractItemModel::modelReset, alberoContratto_,
            [albero = alberoContratto_] { albero->expandToDepth(0); });
    EventiControlli::istanza().collegaAlbero(alberoContratto_);
    collegaMenu(alberoContratto_);
    congelabili_.append(alberoContratto_);
    auto *destra = new QWidget;
    auto *l = new QVBoxLayout(destra);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(
        gruppo(QStringLiteral("Paragrafo"), c,
               {{"DESCRIZIONE", "Titolo:", Tipo::Maiuscolo}, {"DASTAMPARE", "Stampa:", Tipo::Lista}}));
    testoClausola_ = new RichTextEditor;
    testoClausola_->setObjectName(QStringLiteral("RichTextEditorTESTO"));
    testoClausola_->setExtendedEditor([this] {
        // The enlarged editor reads the clause from the record: what is typed here goes first.
        if (scriviModifiche())
            servizi().documenti->ApriEditorEsteso(*pratica_);
    });
    if (campoPresente(c, "TESTO")) {
        legami_->richText(c, QStringLiteral("TESTO"), testoClausola_);
        controlli_.insert(chiave(c, QStringLiteral("TESTO")), testoClausola_);
    } else {
        testoClausola_->setReadOnly(true);
    }
    l->addWidget(testoClausola_, 1);
    split->addWidget(alberoContratto_);
    split->addWidget(destra);
    split->setSizes({260, 540});
    return split;
}

QWidget *TPraticaForm::creaPaginaAllegati()
{
    auto *pagina = new QWidget;
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(4, 4, 4, 4);
    auto *nota = new QLabel(QStringLiteral(
        "In questa sezione vengono automaticamente archiviati i documenti prodotti con Qualtavo. E' possibile "
        "aggiungere qualunque altro tipo di file tramite il drag and drop da Esplora Risorse o da altri "
        "applicativi Windows"));
    nota->setWordWrap(true);
    l->addWidget(nota);
    allegati_ = new ListaAllegati;
    l->addWidget(allegati_, 1);
    connect(allegati_, &ListaAllegati::apertura, this, [](const QString &percorso) {
        if (!percorso.isEmpty())
            ApriFileAssociato(percorso);
    });
    new RilascioGriglia(allegati_, FileRilasciati, [this](const QString &file) {
        esegui([&] { AllegaFile(pratica_->cArchivioPath, file.split(QStringLiteral("\r\n"))); });
        AggiornaElencoAllegati();
    });
    return pagina;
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

} // namespace qv
