#include "telematic/ui/modellorliform.h"

#include "platform/ui/databinding.h"
#include "shell/servizi.h"
#include "platform/messaggi.h"
#include "store/ui/eventicontrolli.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qv
{

namespace
{

const QList<ValueItem> kTipiCarica = {
    {QStringLiteral("0"), QStringLiteral(" ")},
    {QStringLiteral("1"), QStringLiteral("Rappresentante legale, socio amministratore")},
    {QStringLiteral("2"), QStringLiteral("Rappresentante di minore, interdetto")},
    {QStringLiteral("3"), QStringLiteral("Curatore fallimentare")},
    {QStringLiteral("4"), QStringLiteral("Commissario liquidatore")},
    {QStringLiteral("5"), QStringLiteral("Commissario giudiziale")},
    {QStringLiteral("7"), QStringLiteral("Erede")},
    {QStringLiteral("8"), QStringLiteral("Liquidatore (liquidazione volontaria)")},
    {QStringLiteral("11"), QStringLiteral("Tutore di minore, interdetto (figura istituzionale)")},
    {QStringLiteral("13"), QStringLiteral("Amministratore di condominio")},
    {QStringLiteral("14"), QStringLiteral("Rappresentante di pubblica amministrazione")},
    {QStringLiteral("15"), QStringLiteral("Commissario liquidatore di pubblica amministrazione")},
};

const QList<ValueItem> kTardivita = {
    {QString(), QStringLiteral(" ")},
    {QStringLiteral("1"), QStringLiteral("Con modifica del regime")},
    {QStringLiteral("2"), QStringLiteral("Senza modifica del regime")},
};

template <typename W> W *nominato(W *w, const char *nome)
{
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

QLineEdit *edit(const char *nome, int larghezza = 0)
{
    auto *e = nominato(new QLineEdit, nome);
    if (larghezza > 0)
        e->setFixedWidth(larghezza);
    EventiControlli::istanza().collegaEdit(e);
    return e;
}

QCheckBox *casella(const char *nome, const QString &testo)
{
    auto *c = nominato(new QCheckBox(testo), nome);
    EventiControlli::istanza().collegaEdit(c);
    return c;
}

QComboBox *combo(const char *nome)
{
    auto *c = nominato(new QComboBox, nome);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    EventiControlli::istanza().collegaEdit(c);
    return c;
}

// A label and its controls in a row, as one item that can be enabled or hidden whole.
QWidget *voce(const QString &etichetta, std::initializer_list<QWidget *> controlli,
              int larghezzaEtichetta = 130)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    if (!etichetta.isNull()) {
        auto *l = new QLabel(etichetta);
        l->setFixedWidth(larghezzaEtichetta);
        h->addWidget(l);
    }
    for (QWidget *c : controlli)
        h->addWidget(c);
    h->addStretch();
    return w;
}

QWidget *contenitore(QWidget *controllo)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(controllo, 1);
    return w;
}

QTableWidgetItem *casellaCedolare(bool selezionata, const QString &suggerimento)
{
    auto *i = new QTableWidgetItem;
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    i->setCheckState(selezionata ? Qt::Checked : Qt::Unchecked);
    i->setToolTip(suggerimento);
    return i;
}

const char *const kSuggerimenti[] = {"Applica Cedolare Seca", "Revoca Cedolare Secca", "Nessuna azione"};

// The dropped files as the drop text of the attachments: one path a line.
QString testoTrascinato(const QMimeData *m)
{
    if (m->hasUrls()) {
        QStringList percorsi;
        for (const QUrl &u : m->urls())
            if (u.isLocalFile())
                percorsi << u.toLocalFile();
        return percorsi.join(QStringLiteral("\r\n"));
    }
    return m->hasText() ? m->text() : QString();
}

} // namespace

void GrigliaAllegatiRLI::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls() || e->mimeData()->hasText())
        e->acceptProposedAction();
}

void GrigliaAllegatiRLI::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasUrls() || e->mimeData()->hasText())
        e->acceptProposedAction();
}

void GrigliaAllegatiRLI::dropEvent(QDropEvent *e)
{
    const QString testo = testoTrascinato(e->mimeData());
    e->acceptProposedAction();
    if (fileTrascinati && !testo.isEmpty())
        fileTrascinati(testo);
}

TModelloRLIForm::TModelloRLIForm(ModelloRLI &modello, QWidget *parent) : QDialog(parent), modello_(modello)
{
    setObjectName(QStringLiteral("ModelloRLIForm"));
    costruisci();
    modello_.statoCambiato = [this] { applicaStato(); };
    modello_.grigliaCambiata = [this] { riempiCedolare(); };
    modello_.Mostra();
    riempiAllegati();
    applicaStato();
    riempiCedolare();
    cxDBLookupComboBoxADEMPIMENTOREG->setFocus();
}

TModelloRLIForm::~TModelloRLIForm()
{
    modello_.statoCambiato = nullptr;
    modello_.grigliaCambiata = nullptr;
    modello_.Chiudi();
}

void TModelloRLIForm::costruisci()
{
    legami_ = new DataBindingGroup(this);
    Pratica &p = modello_.pratica();

    cxDBLookupComboBoxADEMPIMENTOREG = combo("cxDBLookupComboBoxADEMPIMENTOREG");
    legami_->combo(p.ClientDataSetDATI, QStringLiteral("TIPOADEMPIMENTOREGTELEMATICA"),
                   cxDBLookupComboBoxADEMPIMENTOREG, modello_.adempimenti());

    cxPageControl = nominato(new QTabWidget, "cxPageControl");
    cxPageControl->addTab(creaDatiGenerali(), QStringLiteral("Dati generali"));
    cxPageControl->addTab(creaCedolare(), QStringLiteral("Cedolare secca"));
    cxPageControl->addTab(creaAllegati(), QStringLiteral("Allegati"));

    cxCheckBoxPDFEDITABILE =
        casella("cxCheckBoxPDFEDITABILE", QStringLiteral(" Genera modello PDF editabile"));
    cxButtonOK = nominato(new QPushButton(QStringLiteral("OK")), "cxButtonOK");
    cxButtonANNULLA = nominato(new QPushButton(QStringLiteral("Annulla")), "cxButtonANNULLA");
    for (QPushButton *b : {cxButtonOK, cxButtonANNULLA}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    connect(cxButtonOK, &QPushButton::clicked, this, [this] { conferma(); });
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cxCheckBoxPDFEDITABILE);
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonANNULLA);

    auto *v = new QVBoxLayout(this);
    v->addWidget(voce(QStringLiteral("Adempimento:"), {cxDBLookupComboBoxADEMPIMENTOREG}, 90));
    cxDBLookupComboBoxADEMPIMENTOREG->setMinimumWidth(560);
    v->addWidget(cxPageControl, 1);
    v->addLayout(pulsanti);
    resize(700, 640);
}

QWidget *TModelloRLIForm::creaDatiGenerali()
{
    Pratica &p = modello_.pratica();
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    const bool telematico = modello_.lRegTelematica();
    auto *pagina = new QWidget;
    auto *v = new QVBoxLayout(pagina);

    // Sezione II
    gruppoAdempimentoSuccessivo = nominato(
        new QGroupBox(QStringLiteral("Sezione II - Adempimento successivo")), "gruppoAdempimentoSuccessivo");
    auto *s2 = new QVBoxLayout(gruppoAdempimentoSuccessivo);
    cxDBCheckBoxCDC = casella("cxDBCheckBoxCDC", QStringLiteral("CDC (Comunicazione Dati Catastali)"));
    legami_->checkBox(c, QStringLiteral("CDC"), cxDBCheckBoxCDC);
    cxDBImageComboBoxTARDIVITAANNUALITASUCCESSIVA = combo("cxDBImageComboBoxTARDIVITAANNUALITASUCCESSIVA");
    legami_->combo(c, QStringLiteral("TARDIVITAANNUALITASUCCESSIVA"),
                   cxDBImageComboBoxTARDIVITAANNUALITASUCCESSIVA, kTardivita);
    cxDBImageComboBoxTARDIVITAANNUALITASUCCESSIVA->setMinimumWidth(220);
    s2->addWidget(cxDBCheckBoxCDC);
    s2->addWidget(voce(QStringLiteral("Tardività annualità successiva:"),
                       {cxDBImageComboBoxTARDIVITAANNUALITASUCCESSIVA}, 190));
    v->addWidget(gruppoAdempimentoSuccessivo);

    // Sezione III - Richiedente
    auto *richiedente = new QGroupBox(QStringLiteral("Sezione III - Richiedente"));
    auto *s3 = new QVBoxLayout(richiedente);
    cxDBCheckBoxINTERMEDIARIO =
        casella("cxDBCheckBoxINTERMEDIARIO", QStringLiteral("Registrazione tramite intermediario"));
    legami_->checkBox(c, QStringLiteral("INTERMEDIARIO"), cxDBCheckBoxINTERMEDIARIO);
    cxDBCheckBoxCCINTERMEDIARIO =
        casella("cxDBCheckBoxCCINTERMEDIARIO", QStringLiteral("Addebito su C/C intermediario"));
    legami_->checkBox(c, QStringLiteral("ADDEBITOCCINTERMEDIARIO"), cxDBCheckBoxCCINTERMEDIARIO);
    cxDBCheckBoxINTERMEDIARIONORICH =
        casella("cxDBCheckBoxINTERMEDIARIONORICH", QStringLiteral("Richiedente diverso da intermediario"));
    legami_->checkBox(c, QStringLiteral("INTERMEDIARIONORICH"), cxDBCheckBoxINTERMEDIARIONORICH);
    auto *righeIntermediario = new QHBoxLayout;
    righeIntermediario->addWidget(cxDBCheckBoxINTERMEDIARIO);
    righeIntermediario->addWidget(cxDBCheckBoxCCINTERMEDIARIO);
    righeIntermediario->addStretch();
    s3->addLayout(righeIntermediario);
    s3->addWidget(cxDBCheckBoxINTERMEDIARIONORICH);

    cxDBTextEditINTERMEDIARIOCOGNOME = edit("cxDBTextEditINTERMEDIARIOCOGNOME", 200);
    legami_->lineEdit(c, QStringLiteral("INTERMEDIARIOCOGNOME"), cxDBTextEditINTERMEDIARIOCOGNOME);
    cxDBTextEditINTERMEDIARIONOME = edit("cxDBTextEditINTERMEDIARIONOME", 160);
    legami_->lineEdit(c, QStringLiteral("INTERMEDIARIONOME"), cxDBTextEditINTERMEDIARIONOME);
    auto *nomeLabel = new QLabel(QStringLiteral("Nome:"));
    voceNomeIntermediario = voce(QStringLiteral("Cognome:"), {cxDBTextEditINTERMEDIARIOCOGNOME, nomeLabel,
                                                              cxDBTextEditINTERMEDIARIONOME});
    s3->addWidget(voceNomeIntermediario);

    cxDBTextEditINTERMEDIARIOCODFIS = edit("cxDBTextEditINTERMEDIARIOCODFIS", 170);
    legami_->lineEdit(c, QStringLiteral("INTERMEDIARIOCODFIS"), cxDBTextEditINTERMEDIARIOCODFIS, true);
    pulsanteIntermediario = nominato(new QToolButton, "pulsanteIntermediario");
    pulsanteIntermediario->setText(QStringLiteral("..."));
    pulsanteIntermediario->setToolTip(QStringLiteral("Scegli l'intermediario dalla tabella intermediari"));
    connect(pulsanteIntermediario, &QToolButton::clicked, this, [this] { scegliIntermediario(); });
    voceCodiceIntermediario =
        voce(QStringLiteral("Codice fiscale:"), {cxDBTextEditINTERMEDIARIOCODFIS, pulsanteIntermediario});
    s3->addWidget(voceCodiceIntermediario);

    cxDBImageComboBoxRICHREGISTRAZIONE = combo("cxDBImageComboBoxRICHREGISTRAZIONE");
    legami_->combo(c, QStringLiteral("CODFISRICHREGTELEMATICA"), cxDBImageComboBoxRICHREGISTRAZIONE,
                   modello_.soggetti());
    cxDBImageComboBoxRICHREGISTRAZIONE->setMinimumWidth(300);
    voceRichiedente = voce(QStringLiteral("Richiedente la registrazione:"),
                           {contenitore(cxDBImageComboBoxRICHREGISTRAZIONE)}, 190);
    s3->addWidget(voceRichiedente);

    cxDBCheckBoxSUBENTRO = casella("cxDBCheckBoxSUBENTRO", QStringLiteral("Soggetto subentrato a:"));
    legami_->checkBox(c, QStringLiteral("SUBENTRO"), cxDBCheckBoxSUBENTRO);
    cxDBImageComboBoxSUBENTRATO = combo("cxDBImageComboBoxSUBENTRATO");
    legami_->combo(c, QStringLiteral("CODFISSUBENTRANTE"), cxDBImageComboBoxSUBENTRATO, modello_.soggetti());
    cxDBImageComboBoxSUBENTRATO->setMinimumWidth(300);
    voceComboSubentrato = contenitore(cxDBImageComboBoxSUBENTRATO);
    cxDBCheckBoxSUBENTRO->setFixedWidth(186);
    voceSubentrato = voce(QString(), {cxDBCheckBoxSUBENTRO, voceComboSubentrato});
    s3->addWidget(voceSubentrato);
    v->addWidget(richiedente);

    // Sezione III - Rappresentante legale
    auto *legale = new QGroupBox(QStringLiteral("Sezione III - Rappresentante legale"));
    auto *sl = new QVBoxLayout(legale);
    cxDBTextEditRAPPLEGALECOGNOME = edit("cxDBTextEditRAPPLEGALECOGNOME", 200);
    legami_->lineEdit(c, QStringLiteral("RAPPLEGALECOGNOME"), cxDBTextEditRAPPLEGALECOGNOME);
    cxDBTextEditRAPPLEGALENOME = edit("cxDBTextEditRAPPLEGALENOME", 160);
    legami_->lineEdit(c, QStringLiteral("RAPPLEGALENOME"), cxDBTextEditRAPPLEGALENOME);
    cxDBTextEditRAPPLEGALECODFIS = edit("cxDBTextEditRAPPLEGALECODFIS", 170);
    legami_->lineEdit(c, QStringLiteral("RAPPLEGALECODFIS"), cxDBTextEditRAPPLEGALECODFIS);
    cxDBImageComboBoxRAPPLEGALETIPO = combo("cxDBImageComboBoxRAPPLEGALETIPO");
    legami_->combo(c, QStringLiteral("RAPPLEGALETIPO"), cxDBImageComboBoxRAPPLEGALETIPO, kTipiCarica);
    cxDBImageComboBoxRAPPLEGALETIPO->setMinimumWidth(300);
    sl->addWidget(
        voce(QStringLiteral("Cognome:"), {cxDBTextEditRAPPLEGALECOGNOME, new QLabel(QStringLiteral("Nome:")),
                                          cxDBTextEditRAPPLEGALENOME}));
    sl->addWidget(voce(QStringLiteral("Codice fiscale:"), {cxDBTextEditRAPPLEGALECODFIS}));
    sl->addWidget(voce(QStringLiteral("Tipo di carica:"), {cxDBImageComboBoxRAPPLEGALETIPO}));
    v->addWidget(legale);

    // Identifier, commitment and its date
    cxDBTextEditIDTELEMATICO = nominato(new QLineEdit, "cxDBTextEditIDTELEMATICO");
    cxDBTextEditIDTELEMATICO->setFixedWidth(170);
    legami_->lineEdit(c, QStringLiteral("IDTELEMATICO"), cxDBTextEditIDTELEMATICO, true);
    // Pasted text keeps to the keys the filter lets through.
    cxDBTextEditIDTELEMATICO->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), this));
    cxDBTextEditIDTELEMATICO->installEventFilter(this);
    voceIdTelematico = voce(QStringLiteral("Identificativo del contratto:"), {cxDBTextEditIDTELEMATICO}, 190);

    cxDBCheckBoxTRASMISSIONETELEMATICA = casella("cxDBCheckBoxTRASMISSIONETELEMATICA",
                                                 QStringLiteral("Impegno alla presentazione telematica"));
    legami_->checkBox(c, QStringLiteral("TRASMISSIONETELEMATICA"), cxDBCheckBoxTRASMISSIONETELEMATICA);
    cxDBDateEditDATAIMPEGNO = edit("cxDBDateEditDATAIMPEGNO", 110);
    legami_->dateEdit(c, QStringLiteral("DATAPAGAMENTOANNSUCC"), cxDBDateEditDATAIMPEGNO);
    cxDBCheckBoxSOGGETTI = casella("cxDBCheckBoxSOGGETTI", QStringLiteral(" Stampa dati dei soggetti"));
    legami_->checkBox(c, QStringLiteral("STAMPASOGGETTI"), cxDBCheckBoxSOGGETTI);
    cxDBCheckBoxSOGGETTI->hide(); // kept hidden in both modes
    if (telematico) {
        v->addWidget(voceIdTelematico);
        voceDataImpegno = voce(QStringLiteral("Data impegno trasmissione:"), {cxDBDateEditDATAIMPEGNO}, 190);
        v->addWidget(voceDataImpegno);
        cxDBCheckBoxTRASMISSIONETELEMATICA->hide();
    } else {
        voceDataImpegno = contenitore(cxDBDateEditDATAIMPEGNO);
        v->addWidget(voce(QString(), {cxDBCheckBoxTRASMISSIONETELEMATICA, voceDataImpegno}));
        voceIdTelematico->hide();
    }
    v->addWidget(cxDBCheckBoxSOGGETTI);
    v->addStretch();
    return pagina;
}

QWidget *TModelloRLIForm::creaCedolare()
{
    auto *pagina = new QWidget;
    auto *v = new QVBoxLayout(pagina);
    auto *gruppo = new QGroupBox(QStringLiteral("Gestione Cedolare Secca"));
    auto *g = new QVBoxLayout(gruppo);
    cxGridCEDOLARETableView1 = nominato(new QTableWidget(0, 5), "cxGridCEDOLARETableView1");
    cxGridCEDOLARETableView1->setHorizontalHeaderLabels({QStringLiteral("Nominativo"), QStringLiteral("SI"),
                                                         QStringLiteral("NO"), QStringLiteral("NA"),
                                                         QString()});
    for (int i = 0; i < 3; ++i)
        cxGridCEDOLARETableView1->horizontalHeaderItem(ColonnaSi + i)
            ->setToolTip(QString::fromLatin1(kSuggerimenti[i]));
    cxGridCEDOLARETableView1->setColumnHidden(ColonnaId, true);
    cxGridCEDOLARETableView1->horizontalHeader()->setSectionResizeMode(ColonnaNominativo,
                                                                       QHeaderView::Stretch);
    for (int col : {ColonnaSi, ColonnaNo, ColonnaNa})
        cxGridCEDOLARETableView1->setColumnWidth(col, 50);
    cxGridCEDOLARETableView1->verticalHeader()->hide();
    cxGridCEDOLARETableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridCEDOLARETableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EventiControlli::istanza().collegaGriglia(cxGridCEDOLARETableView1);
    connect(cxGridCEDOLARETableView1, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *i) { sceltaCedolare(i); });
    g->addWidget(cxGridCEDOLARETableView1);
    v->addWidget(gruppo);
    return pagina;
}

QWidget *TModelloRLIForm::creaAllegati()
{
    auto *pagina = new QWidget;
    auto *v = new QVBoxLayout(pagina);
    auto *gruppo = new QGroupBox(QStringLiteral("File allegati"));
    auto *g = new QVBoxLayout(gruppo);
    cxGridALLEGATI = nominato(new GrigliaAllegatiRLI(0, 2), "cxGridALLEGATI");
    cxGridALLEGATI->setHorizontalHeaderLabels({QStringLiteral("File"), QString()});
    cxGridALLEGATI->setColumnHidden(1, true);
    cxGridALLEGATI->horizontalHeader()->setStretchLastSection(false);
    cxGridALLEGATI->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    cxGridALLEGATI->verticalHeader()->hide();
    cxGridALLEGATI->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridALLEGATI->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGridALLEGATI->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridALLEGATI->setAcceptDrops(true);
    cxGridALLEGATI->viewport()->setAcceptDrops(true);
    cxGridALLEGATI->setDropIndicatorShown(false);
    cxGridALLEGATI->fileTrascinati = [this](const QString &testo) {
        esegui([this, testo] { modello_.TrascinaAllegati(testo); });
        riempiAllegati();
    };
    EventiControlli::istanza().collegaGriglia(cxGridALLEGATI);
    connect(cxGridALLEGATI, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem *) {
        const AllegatoRLI a = allegatoCorrente();
        if (!a.percorso.isEmpty())
            esegui([this, a] { modello_.ApriAllegato(a); });
    });

    ActionAppendi = new QAction(QStringLiteral("Appendi allegato"), this);
    ActionAppendi->setObjectName(QStringLiteral("ActionAppendi"));
    ActionAppendi->setShortcut(QKeySequence(QStringLiteral("Ctrl+Ins")));
    ActionAppendi->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(ActionAppendi, &QAction::triggered, this, [this] {
        esegui([this] { modello_.AppendiAllegato(); });
        riempiAllegati();
    });
    ActionElimina = new QAction(QStringLiteral("Elimina allegato"), this);
    ActionElimina->setObjectName(QStringLiteral("ActionElimina"));
    ActionElimina->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
    ActionElimina->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(ActionElimina, &QAction::triggered, this, [this] {
        const AllegatoRLI a = allegatoCorrente();
        if (a.percorso.isEmpty())
            return;
        esegui([this, a] { modello_.EliminaAllegato(a); });
        riempiAllegati();
    });
    cxGridALLEGATI->addAction(ActionAppendi);
    cxGridALLEGATI->addAction(ActionElimina);
    menuAllegati = new QMenu(this);
    menuAllegati->addAction(ActionAppendi);
    menuAllegati->addAction(ActionElimina);
    cxGridALLEGATI->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGridALLEGATI, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        ActionElimina->setEnabled(!allegatoCorrente().percorso.isEmpty());
        menuAllegati->popup(cxGridALLEGATI->viewport()->mapToGlobal(pos));
    });
    g->addWidget(cxGridALLEGATI);
    v->addWidget(gruppo, 1);

    cxDBCheckBoxCONTRATTONONALLEGATO =
        casella("cxDBCheckBoxCONTRATTONONALLEGATO", QStringLiteral("Contratto non allegato"));
    legami_->checkBox(modello_.pratica().ClientDataSetDATI, QStringLiteral("CONTRATTONONALLEGATO"),
                      cxDBCheckBoxCONTRATTONONALLEGATO);
    v->addWidget(cxDBCheckBoxCONTRATTONONALLEGATO);
    return pagina;
}

void TModelloRLIForm::applicaStato()
{
    const StatoModelloRLI s = modello_.Stato();
    setWindowTitle(s.titolo);
    gruppoAdempimentoSuccessivo->setEnabled(s.sezioneAdempimentoSuccessivo);
    voceSubentrato->setEnabled(s.soggettoSubentrato);
    voceComboSubentrato->setEnabled(s.comboSubentrato);
    cxDBCheckBoxSOGGETTI->setEnabled(s.stampaSoggetti);
    cxPageControl->setTabEnabled(1, s.cedolare);
    cxPageControl->setTabVisible(2, s.allegatiVisibile);
    cxDBCheckBoxINTERMEDIARIONORICH->setEnabled(s.richiedenteDiverso);
    voceCodiceIntermediario->setEnabled(s.codiceFiscaleIntermediario);
    cxDBCheckBoxCCINTERMEDIARIO->setEnabled(s.addebitoIntermediario);
    cxDBCheckBoxCCINTERMEDIARIO->setVisible(s.addebitoIntermediarioVisibile);
    voceNomeIntermediario->setEnabled(s.nomeIntermediario);
    voceRichiedente->setEnabled(s.richiedente);
    voceIdTelematico->setVisible(s.idTelematicoVisibile);
    cxDBCheckBoxTRASMISSIONETELEMATICA->setVisible(s.impegnoVisibile);
    cxCheckBoxPDFEDITABILE->setVisible(s.pdfEditabileVisibile);
    voceDataImpegno->setEnabled(s.dataImpegno);
    cxButtonOK->setEnabled(s.ok);
}

void TModelloRLIForm::riempiCedolare()
{
    QTableWidget *g = cxGridCEDOLARETableView1;
    const QSignalBlocker blocco(g);
    const QList<RigaCedolare> &righe = modello_.grigliaCedolare();
    g->setRowCount(int(righe.size()));
    for (int r = 0; r < righe.size(); ++r) {
        const RigaCedolare &riga = righe[r];
        auto *nome = new QTableWidgetItem(riga.nominativo);
        nome->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        g->setItem(r, ColonnaNominativo, nome);
        g->setItem(r, ColonnaSi, casellaCedolare(riga.si, QString::fromLatin1(kSuggerimenti[0])));
        g->setItem(r, ColonnaNo, casellaCedolare(riga.no, QString::fromLatin1(kSuggerimenti[1])));
        g->setItem(r, ColonnaNa, casellaCedolare(riga.na, QString::fromLatin1(kSuggerimenti[2])));
        g->setItem(r, ColonnaId, new QTableWidgetItem(riga.id));
    }
}

void TModelloRLIForm::sceltaCedolare(QTableWidgetItem *item)
{
    const int col = item->column();
    if (col != ColonnaSi && col != ColonnaNo && col != ColonnaNa)
        return;
    const SceltaCedolare s = col == ColonnaSi   ? SceltaCedolare::Si
                             : col == ColonnaNo ? SceltaCedolare::No
                                                : SceltaCedolare::Na;
    modello_.ImpostaSceltaCedolare(item->row(), s, item->checkState() == Qt::Checked);
    // The row shown again as the grid holds it, without coming back here.
    const RigaCedolare &riga = modello_.grigliaCedolare()[item->row()];
    const QSignalBlocker blocco(cxGridCEDOLARETableView1);
    auto stato = [](bool b) { return b ? Qt::Checked : Qt::Unchecked; };
    cxGridCEDOLARETableView1->item(item->row(), ColonnaSi)->setCheckState(stato(riga.si));
    cxGridCEDOLARETableView1->item(item->row(), ColonnaNo)->setCheckState(stato(riga.no));
    cxGridCEDOLARETableView1->item(item->row(), ColonnaNa)->setCheckState(stato(riga.na));
}

void TModelloRLIForm::riempiAllegati()
{
    if (!modello_.lRegTelematica())
        return; // the print gets no attachment list
    const QList<AllegatoRLI> allegati = modello_.ElencaAllegati();
    cxGridALLEGATI->setRowCount(int(allegati.size()));
    for (int r = 0; r < allegati.size(); ++r) {
        cxGridALLEGATI->setItem(r, 0, new QTableWidgetItem(allegati[r].nome));
        cxGridALLEGATI->setItem(r, 1, new QTableWidgetItem(allegati[r].percorso));
    }
}

AllegatoRLI TModelloRLIForm::allegatoCorrente() const
{
    const int r = cxGridALLEGATI->currentRow();
    if (r < 0 || !cxGridALLEGATI->item(r, 0) || !cxGridALLEGATI->item(r, 1))
        return {};
    return {cxGridALLEGATI->item(r, 0)->text(), cxGridALLEGATI->item(r, 1)->text()};
}

void TModelloRLIForm::esegui(const std::function<void()> &comando)
{
    try {
        if (!legami_->scriviTutti())
            return;
        comando();
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
    } catch (const std::exception &e) {
        MostraErrore(QString::fromLocal8Bit(e.what()));
    }
    for (FieldBinding *b : legami_->bindings())
        b->refresh();
}

void TModelloRLIForm::scegliIntermediario()
{
    esegui([this] {
        Pratica &p = modello_.pratica();
        servizi().telematici->ApriTabellaDelegati(&p, false, true);
        p.ClientDataSetCRONOLOGIA.checkBrowseMode();
    });
}

void TModelloRLIForm::conferma()
{
    bool chiudi = false;
    esegui([this, &chiudi] { chiudi = modello_.Conferma(cxCheckBoxPDFEDITABILE->isChecked()); });
    if (chiudi)
        accept();
}

void TModelloRLIForm::done(int r)
{
    if (!chiusa_) {
        chiusa_ = true;
        legami_->scriviTutti();
        modello_.Chiudi();
    }
    QDialog::done(r);
}

bool TModelloRLIForm::eventFilter(QObject *o, QEvent *e)
{
    // The contract identifier takes letters and digits only; Enter moves on.
    if (o == cxDBTextEditIDTELEMATICO && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        const QString t = k->text();
        if (t.size() == 1 && t[0].unicode() >= 0x20 && !(t[0].unicode() < 0x80 && t[0].isLetterOrNumber()))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

void MostraModelloRLI(ModelloRLI &modello)
{
    TModelloRLIForm f(modello, QApplication::activeWindow());
    f.exec();
}

} // namespace qv
