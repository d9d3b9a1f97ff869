#include "telematic/ui/tabelladelegatiform.h"

#include "platform/datasettablemodel.h"
#include "platform/messaggi.h"
#include "platform/ui/databinding.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qv
{

namespace
{

QPushButton *pulsante(const char *nome, const QString &testo)
{
    auto *b = new QPushButton(testo);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(const char *nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    EventiControlli::istanza().collegaEdit(e);
    return e;
}

QLineEdit *mascherato(const char *nome)
{
    QLineEdit *e = edit(nome);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(64);
    return e;
}

QWidget *riga(std::initializer_list<QWidget *> controlli)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    for (QWidget *c : controlli)
        h->addWidget(c);
    h->addStretch();
    return w;
}

} // namespace

TTabellaDelegatiForm::TTabellaDelegatiForm(TabellaDelegati &tabella, QWidget *parent)
    : QDialog(parent), tabella_(tabella)
{
    setObjectName(QStringLiteral("TabellaDelegatiForm"));
    setWindowTitle(tabella_.Titolo());
    costruisci();
    ClientDataSet &ds = tabella_.ClientDataSetDELEGATI;
    ds.afterScroll.attach([this](ClientDataSet &) {
        if (spostando_)
            return;
        scriviSegretiModificati(); // the grid, the wheel or a command moved on
        mostraSegreti();
        applicaNatura();
    });
    ds.fieldOnChange(QStringLiteral("NATURA")).attach([this](ClientDataSet &, const QString &) {
        applicaNatura();
    });
    mostraSegreti();
    applicaNatura();
    cxGrid1->setFocus();
}

TTabellaDelegatiForm::~TTabellaDelegatiForm()
{
    ClientDataSet &ds = tabella_.ClientDataSetDELEGATI;
    ds.afterScroll.detach();
    ds.fieldOnChange(QStringLiteral("NATURA")).detach();
}

void TTabellaDelegatiForm::costruisci()
{
    ClientDataSet &ds = tabella_.ClientDataSetDELEGATI;
    legami_ = new DataBindingGroup(this);

    cxGrid1 = new QTableView;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    modello_ = new DataSetTableModel(ds,
                                     {{QStringLiteral("COGNOME"), QStringLiteral("Cognome"), {}},
                                      {QStringLiteral("NOME"), QStringLiteral("Nome"), {}},
                                      {QStringLiteral("CODFIS"), QStringLiteral("Codice fiscale"),
                                       [](const Value &v) { return v.toString().toUpper(); }}},
                                     this);
    collegaGriglia(cxGrid1, modello_);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->verticalHeader()->setDefaultSectionSize(22);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setColumnWidth(0, 150);
    cxGrid1->setColumnWidth(1, 110);
    cxGrid1->setAlternatingRowColors(true);
    cxGrid1->setMinimumWidth(420);
    EventiControlli::istanza().collegaGriglia(cxGrid1);
    PopupMenu1 = new QMenu(this);
    connect(PopupMenu1->addAction(QStringLiteral("Appendi soggetto")), &QAction::triggered, this,
            [this] { esegui([this] { tabella_.AppendiSoggetto(); }); });
    connect(PopupMenu1->addAction(QStringLiteral("Elimina soggetto")), &QAction::triggered, this,
            [this] { esegui([this] { tabella_.EliminaSoggetto(); }); });
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(cxGrid1->viewport()->mapToGlobal(p)); });

    // Identity
    auto *soggetto = new QGroupBox(QStringLiteral("Dati del soggetto"));
    auto *fs = new QGridLayout(soggetto);
    cxDBComboBoxNATURA = new QComboBox;
    cxDBComboBoxNATURA->setObjectName(QStringLiteral("cxDBComboBoxNATURA"));
    legami_->combo(ds, QStringLiteral("NATURA"), cxDBComboBoxNATURA,
                   {{kPersonaFisica, {}}, {kPersonaNonFisica, {}}});
    EventiControlli::istanza().collegaEdit(cxDBComboBoxNATURA);
    cxDBTextEditCOGNOME = edit("cxDBTextEditCOGNOME");
    legami_->lineEdit(ds, QStringLiteral("COGNOME"), cxDBTextEditCOGNOME);
    cxDBTextEditNOME = edit("cxDBTextEditNOME");
    cxDBTextEditNOME->setFixedWidth(180);
    legami_->lineEdit(ds, QStringLiteral("NOME"), cxDBTextEditNOME);
    cxDBTextEditCODFIS = edit("cxDBTextEditCODFIS");
    cxDBTextEditCODFIS->setFixedWidth(180);
    legami_->lineEdit(ds, QStringLiteral("CODFIS"), cxDBTextEditCODFIS, true);
    etichettaCOGNOME = new QLabel(QStringLiteral("Cognome:"));
    etichettaNOME = new QLabel(QStringLiteral("Nome:"));
    fs->addWidget(new QLabel(QStringLiteral("Natura:")), 0, 0, Qt::AlignRight);
    fs->addWidget(cxDBComboBoxNATURA, 0, 1, 1, 3, Qt::AlignLeft);
    fs->addWidget(etichettaCOGNOME, 1, 0, Qt::AlignRight);
    fs->addWidget(cxDBTextEditCOGNOME, 1, 1, 1, 3, Qt::AlignLeft);
    fs->addWidget(etichettaNOME, 2, 0, Qt::AlignRight);
    fs->addWidget(cxDBTextEditNOME, 2, 1, Qt::AlignLeft);
    fs->addWidget(new QLabel(QStringLiteral("Codice fiscale:")), 3, 0, Qt::AlignRight);
    fs->addWidget(cxDBTextEditCODFIS, 3, 1, Qt::AlignLeft);
    fs->setColumnStretch(3, 1);

    // Archive of the desktop application
    auto *archivio = new QGroupBox(QStringLiteral("Percorso archiviazione documenti Desktop Telematico"));
    auto *la = new QHBoxLayout(archivio);
    cxDBTextEditARCHIVIODT = edit("cxDBTextEditARCHIVIODT");
    legami_->lineEdit(ds, QStringLiteral("ARCHIVIODT"), cxDBTextEditARCHIVIODT)->setReadOnly(true);
    cxButtonARCHIVIODT = pulsante("cxButtonARCHIVIODT", QStringLiteral("..."));
    cxButtonARCHIVIODT->setToolTip(QStringLiteral("Scegli la cartella"));
    cxButtonARCHIVIODT->setFixedWidth(32);
    connect(cxButtonARCHIVIODT, &QPushButton::clicked, this,
            [this] { esegui([this] { tabella_.ScegliArchivio(); }); });
    la->addWidget(cxDBTextEditARCHIVIODT, 1);
    la->addWidget(cxButtonARCHIVIODT);

    // Entratel
    auto *entratel = new QGroupBox(QStringLiteral("Credenziali Entratel"));
    auto *fe = new QFormLayout(entratel);
    fe->setLabelAlignment(Qt::AlignRight);
    cxDBTextEditUSERNAME = edit("cxDBTextEditUSERNAME");
    cxDBTextEditUSERNAME->setFixedWidth(180);
    legami_->lineEdit(ds, QStringLiteral("ENTRATEL_USERNAME"), cxDBTextEditUSERNAME);
    cxTextEditPASSWORD = mascherato("cxTextEditPASSWORD");
    cxTextEditPIN = mascherato("cxTextEditPIN");
    cxTextEditPASSWORDACCESSO = mascherato("cxTextEditPASSWORDACCESSO");
    for (QLineEdit *e : {cxTextEditPASSWORD, cxTextEditPIN, cxTextEditPASSWORDACCESSO}) {
        e->setFixedWidth(180);
        // Later, not inside the focus change: storing may ask the keyring or the passphrase, and
        // a window opened there would swallow the click that moved the focus.
        connect(e, &QLineEdit::editingFinished, this,
                [this] { QTimer::singleShot(0, this, [this] { scriviSegretiModificati(); }); });
    }
    fe->addRow(QStringLiteral("Nome utente:"), cxDBTextEditUSERNAME);
    fe->addRow(QStringLiteral("Password di protezione (ambiente di sicurezza):"), cxTextEditPASSWORD);
    fe->addRow(QStringLiteral("Codice PIN:"), cxTextEditPIN);
    fe->addRow(QStringLiteral("Password di accesso ad Entratel:"), cxTextEditPASSWORDACCESSO);

    cxDBDateEditSCADENZAPWD = edit("cxDBDateEditSCADENZAPWD");
    cxDBDateEditSCADENZAPWD->setFixedWidth(100);
    legami_->dateEdit(ds, QStringLiteral("DDDISCA_PWD_ENTRATEL"), cxDBDateEditSCADENZAPWD);
    cxButtonCALCOLASCADENZA = pulsante("cxButtonCALCOLASCADENZA", QStringLiteral("Calcola scadenza"));
    connect(cxButtonCALCOLASCADENZA, &QPushButton::clicked, this,
            [this] { esegui([this] { tabella_.CalcolaScadenza(); }); });
    fe->addRow(QStringLiteral(" Scadenza password di accesso ad Entratel:"),
               riga({cxDBDateEditSCADENZAPWD, new QLabel(QStringLiteral("Validità 90 giorni")),
                     cxButtonCALCOLASCADENZA}));
    cxDBDateEditSCADENZAAMBIENTE = edit("cxDBDateEditSCADENZAAMBIENTE");
    cxDBDateEditSCADENZAAMBIENTE->setFixedWidth(100);
    cxDBDateEditSCADENZAAMBIENTE->setToolTip(QStringLiteral("Doppio click per modificare la data"));
    legami_->dateEdit(ds, QStringLiteral("DDDISCA_AMBIENTE_SIC"), cxDBDateEditSCADENZAAMBIENTE)
        ->setReadOnly(true);
    cxDBDateEditSCADENZAAMBIENTE->installEventFilter(this);
    fe->addRow(QStringLiteral(" Scadenza ambiente di sicurezza (automatica):"),
               riga({cxDBDateEditSCADENZAAMBIENTE, new QLabel(QStringLiteral("Validità 3 anni"))}));

    cxDBCheckBoxAUTENTICA = new QCheckBox(QStringLiteral("Abilita autenticazione"));
    cxDBCheckBoxAUTENTICA->setObjectName(QStringLiteral("cxDBCheckBoxAUTENTICA"));
    legami_->checkBox(ds, QStringLiteral("Q7V4AUTENTICA"), cxDBCheckBoxAUTENTICA);
    cxDBCheckBoxTRASMISSIONE = new QCheckBox(QStringLiteral("Abilita trasmissione"));
    cxDBCheckBoxTRASMISSIONE->setObjectName(QStringLiteral("cxDBCheckBoxTRASMISSIONE"));
    legami_->checkBox(ds, QStringLiteral("Q7V4TRASMISSIONE"), cxDBCheckBoxTRASMISSIONE);
    cxDBCheckBoxAMBIENTESICSAVED = new QCheckBox(QStringLiteral("Memorizza ambiente di sicurezza"));
    cxDBCheckBoxAMBIENTESICSAVED->setObjectName(QStringLiteral("cxDBCheckBoxAMBIENTESICSAVED"));
    legami_->checkBox(ds, QStringLiteral("AMBIENTESICSAVED"), cxDBCheckBoxAMBIENTESICSAVED);
    fe->addRow(QString(),
               riga({cxDBCheckBoxAUTENTICA, cxDBCheckBoxTRASMISSIONE, cxDBCheckBoxAMBIENTESICSAVED}));

    // Commands
    cxButtonCOPIAAMBIENTE =
        pulsante("cxButtonCOPIAAMBIENTE", QStringLiteral("Copia file dell'ambiente di sicurezza"));
    connect(cxButtonCOPIAAMBIENTE, &QPushButton::clicked, this,
            [this] { esegui([this] { tabella_.CopiaAmbienteSicurezza(); }); });
    cxButtonCONTOTERZI =
        pulsante("cxButtonCONTOTERZI",
                 QStringLiteral("Invii per conto di altri soggetti (studi associati, società ecc.)"));
    connect(cxButtonCONTOTERZI, &QPushButton::clicked, this,
            [this] { esegui([this] { tabella_.InviiContoTerzi(); }); });
    cxButtonENTRATEL = pulsante("cxButtonENTRATEL", QStringLiteral("Accedi ad Entratel"));
    connect(cxButtonENTRATEL, &QPushButton::clicked, this, [this] {
        esegui([this] {
            tabella_.AccediEntratel(segreti());
            for (QLineEdit *e : {cxTextEditPASSWORD, cxTextEditPIN, cxTextEditPASSWORDACCESSO})
                e->setModified(false);
        });
    });
    cxButtonSCHEDATECNICA = pulsante("cxButtonSCHEDATECNICA", QStringLiteral("Visualizza scheda tecnica"));
    connect(cxButtonSCHEDATECNICA, &QPushButton::clicked, this,
            [this] { esegui([this] { tabella_.VisualizzaSchedaTecnica(); }); });
    cxButtonOK = pulsante("cxButtonOK", QStringLiteral("OK"));
    cxButtonANNULLA = pulsante("cxButtonANNULLA", QStringLiteral("Annulla"));
    connect(cxButtonOK, &QPushButton::clicked, this, [this] {
        esegui([this] { tabella_.Conferma(); });
        accept();
    });
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    auto *comandi = new QGridLayout;
    comandi->addWidget(cxButtonCOPIAAMBIENTE, 0, 0);
    comandi->addWidget(cxButtonENTRATEL, 0, 1);
    comandi->addWidget(cxButtonCONTOTERZI, 1, 0);
    comandi->addWidget(cxButtonSCHEDATECNICA, 1, 1);

    dettaglio_ = {soggetto, archivio, entratel, cxButtonCOPIAAMBIENTE, cxButtonCONTOTERZI, cxButtonENTRATEL};
    auto *destra = new QVBoxLayout;
    destra->addWidget(soggetto);
    destra->addWidget(archivio);
    destra->addWidget(entratel);
    destra->addLayout(comandi);
    destra->addStretch();

    auto *sopra = new QHBoxLayout;
    sopra->addWidget(cxGrid1);
    sopra->addLayout(destra);
    auto *sotto = new QHBoxLayout;
    sotto->addStretch();
    sotto->addWidget(cxButtonOK);
    sotto->addWidget(cxButtonANNULLA);
    auto *l = new QVBoxLayout(this);
    l->addLayout(sopra, 1);
    l->addLayout(sotto);
    resize(1060, 620);
}

SegretiIntermediario TTabellaDelegatiForm::segreti() const
{
    return {cxTextEditPASSWORD->text(), cxTextEditPIN->text(), cxTextEditPASSWORDACCESSO->text()};
}

void TTabellaDelegatiForm::mostraSegreti()
{
    segretiDi_ = tabella_.ClientDataSetDELEGATI.bookmark();
    const SegretiIntermediario s = tabella_.LeggiSegreti();
    cxTextEditPASSWORD->setText(s.passwordAmbiente);
    cxTextEditPIN->setText(s.pin);
    cxTextEditPASSWORDACCESSO->setText(s.passwordAccesso);
    for (QLineEdit *e : {cxTextEditPASSWORD, cxTextEditPIN, cxTextEditPASSWORDACCESSO})
        e->setModified(false);
    // An empty table has no record to edit: "Appendi soggetto" makes the first one.
    const bool record = !tabella_.ClientDataSetDELEGATI.isEmpty();
    for (QWidget *w : dettaglio_)
        w->setEnabled(record);
}

void TTabellaDelegatiForm::scriviSegretiModificati()
{
    const QList<QLineEdit *> edits = {cxTextEditPASSWORD, cxTextEditPIN, cxTextEditPASSWORDACCESSO};
    if (chiusa_ || std::none_of(edits.begin(), edits.end(), [](QLineEdit *e) { return e->isModified(); }))
        return;
    for (QLineEdit *e : edits)
        e->setModified(false);
    ClientDataSet &ds = tabella_.ClientDataSetDELEGATI;
    if (!ds.bookmarkValid(segretiDi_))
        return; // the record is gone
    const Bookmark corrente = ds.bookmark();
    spostando_ = true;
    try {
        ds.checkBrowseMode();
        if (corrente != segretiDi_)
            ds.gotoBookmark(segretiDi_);
        tabella_.ScriviSegreti(segreti());
        if (corrente != segretiDi_ && ds.bookmarkValid(corrente))
            ds.gotoBookmark(corrente);
    } catch (const Errore &e) {
        MostraErrore(e.messaggio());
    }
    spostando_ = false;
}

void TTabellaDelegatiForm::applicaNatura()
{
    const LayoutNatura l = LayoutPerNatura(tabella_.ClientDataSetDELEGATI.value("NATURA").toString());
    etichettaCOGNOME->setText(l.etichettaCognome);
    etichettaNOME->setVisible(l.nomeVisibile);
    cxDBTextEditNOME->setVisible(l.nomeVisibile);
    cxDBTextEditCOGNOME->setFixedWidth(l.larghezzaCognome);
}

void TTabellaDelegatiForm::esegui(const std::function<void()> &comando)
{
    legami_->scriviTutti();
    scriviSegretiModificati();
    const Bookmark prima = tabella_.ClientDataSetDELEGATI.bookmark();
    try {
        comando();
    } catch (const Errore &e) {
        MostraErrore(e.messaggio());
    }
    if (tabella_.ClientDataSetDELEGATI.bookmark() != prima) { // appended or deleted
        mostraSegreti();
        applicaNatura();
    }
}

bool TTabellaDelegatiForm::eventFilter(QObject *o, QEvent *e)
{
    if (o == cxDBDateEditSCADENZAAMBIENTE && e->type() == QEvent::MouseButtonDblClick) {
        if (FieldBinding *b = legami_->binding(cxDBDateEditSCADENZAAMBIENTE))
            b->setReadOnly(false);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TTabellaDelegatiForm::done(int r)
{
    if (!chiusa_) {
        legami_->scriviTutti();
        scriviSegretiModificati();
        const bool mostrato = segretiDi_ == tabella_.ClientDataSetDELEGATI.bookmark();
        if (!tabella_.Chiudi(mostrato ? segreti() : tabella_.LeggiSegreti()))
            return; // the table could not be saved and the user stays
        chiusa_ = true;
    }
    QDialog::done(r);
}

void MostraTabellaDelegati(TabellaDelegati &tabella)
{
    TTabellaDelegatiForm form(tabella, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
