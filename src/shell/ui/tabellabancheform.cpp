#include "shell/ui/tabellabancheform.h"

#include "platform/datasettreemodel.h"
#include "platform/ui/databinding.h"
#include "store/referencetables.h"
#include "platform/messaggi.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace qv
{

namespace
{

// The nodes show the picture of their ICONA.
class ModelloBanche : public DataSetTreeModel
{
public:
    ModelloBanche(ClientDataSet &ds, QObject *parent)
        : DataSetTreeModel(ds, {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Banca"), {}}}, parent,
                           QStringLiteral("IDUNICO"), QStringLiteral("PADRE"), QString())
    {
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.isValid() && index.column() == 0) {
            const int icona = dataSet().fieldIndex(QStringLiteral("ICONA"));
            const bool cartella = icona >= 0 && dataSet().valueAt(bookmarkOf(index), icona).toInt() != 0;
            return QApplication::style()->standardIcon(cartella ? QStyle::SP_DirIcon
                                                                : QStyle::SP_DriveNetIcon);
        }
        return DataSetTreeModel::data(index, role);
    }
};

QLineEdit *edit(const char *nome, int larghezza = 0)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    if (larghezza > 0)
        e->setFixedWidth(larghezza);
    EventiControlli::istanza().collegaEdit(e);
    return e;
}

} // namespace

TTabellaBancheForm::TTabellaBancheForm(TabellaBanche &tabella, ReferenceTables *tabelle, QWidget *parent)
    : QDialog(parent), tabella_(tabella)
{
    setObjectName(QStringLiteral("TabellaBancheForm"));
    setWindowTitle(tabella_.Titolo());
    costruisci(tabelle);
    abilitaDettaglio();
    cxDBTreeList1->setFocus();
}

TTabellaBancheForm::~TTabellaBancheForm()
{
    tabella_.ClientDataSetBANCHE.afterScroll.detach();
}

void TTabellaBancheForm::costruisci(ReferenceTables *tabelle)
{
    ClientDataSet &ds = tabella_.ClientDataSetBANCHE;
    legami_ = new DataBindingGroup(this);

    cxDBTreeList1 = new QTreeView;
    cxDBTreeList1->setObjectName(QStringLiteral("cxDBTreeList1"));
    modello_ = new ModelloBanche(ds, this);
    collegaAlbero(cxDBTreeList1, modello_);
    cxDBTreeList1->setHeaderHidden(true);
    cxDBTreeList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxDBTreeList1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxDBTreeList1->setMinimumWidth(260);
    EventiControlli::istanza().collegaAlbero(cxDBTreeList1);
    // In picker mode a double click chooses, as "OK" does.
    connect(cxDBTreeList1, &QAbstractItemView::doubleClicked, this, [this] {
        if (tabella_.modoSelezione())
            conferma();
    });

    PopupMenu1 = new QMenu(this);
    Appendinuovabanca1 = PopupMenu1->addAction(QStringLiteral("Appendi nuova banca"));
    Appendinuovabanca1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    Eliminabanca1 = PopupMenu1->addAction(QStringLiteral("Elimina banca"));
    Eliminabanca1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *a : {Appendinuovabanca1, Eliminabanca1}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(Appendinuovabanca1, &QAction::triggered, this, [this] {
        esegui([this] {
            // The new bank's name is typed next, once the question has given the focus back.
            if (tabella_.AppendiBanca())
                QTimer::singleShot(0, this, [this] {
                    cxDBTextEditDESCRIZIONE->setFocus();
                    cxDBTextEditDESCRIZIONE->selectAll();
                });
        });
    });
    connect(Eliminabanca1, &QAction::triggered, this,
            [this] { esegui([this] { tabella_.EliminaBanca(); }); });
    cxDBTreeList1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxDBTreeList1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(cxDBTreeList1->viewport()->mapToGlobal(p)); });

    dettaglio = new QGroupBox;
    dettaglio->setObjectName(QStringLiteral("cxGroupBoxDETTAGLIO"));
    auto *g = new QGridLayout(dettaglio);
    cxDBTextEditDESCRIZIONE = edit("cxDBTextEditDESCRIZIONE");
    legami_->lineEdit(ds, QStringLiteral("DESCRIZIONE"), cxDBTextEditDESCRIZIONE);
    cxDBTextEditCONCESSIONARIOF23 = edit("cxDBTextEditCONCESSIONARIOF23");
    legami_->lineEdit(ds, QStringLiteral("CONCESSIONARIOF23"), cxDBTextEditCONCESSIONARIOF23, true);
    cxDBTextEditDELEGAF23 = edit("cxDBTextEditDELEGAF23");
    legami_->lineEdit(ds, QStringLiteral("DELEGAF23"), cxDBTextEditDELEGAF23, true);
    cxDBLookupComboBoxAGENZIAF23 = new QComboBox;
    cxDBLookupComboBoxAGENZIAF23->setObjectName(QStringLiteral("cxDBLookupComboBoxAGENZIAF23"));
    cxDBLookupComboBoxAGENZIAF23->setMinimumContentsLength(24);
    static ClientDataSet nessuna;
    auto *agenzia =
        legami_->lookup(ds, QStringLiteral("AGENZIAF23"), cxDBLookupComboBoxAGENZIAF23,
                        tabelle ? tabelle->ClientDataSetCOMUNI() : nessuna, QStringLiteral("COMUNE"));
    EventiControlli::istanza().collegaEdit(cxDBLookupComboBoxAGENZIAF23);
    // Leaving the agency fills its province from the municipalities table.
    EventiControlli::istanza().collegaSuggerimento(
        cxDBLookupComboBoxAGENZIAF23, QStringLiteral("TROVAPROVINCIA;AGENZIAF23;PROVINCIAF23"), &ds, tabelle);
    agenzia->filtraPerPrimo();
    cxDBTextEditPROVINCIAF23 = edit("cxDBTextEditPROVINCIAF23", 50);
    legami_->lineEdit(ds, QStringLiteral("PROVINCIAF23"), cxDBTextEditPROVINCIAF23, true);
    cxDBTextEditAZIENDA = edit("cxDBTextEditAZIENDA", 80);
    legami_->lineEdit(ds, QStringLiteral("AZIENDA"), cxDBTextEditAZIENDA, true);
    cxDBTextEditAZIENDACAB = edit("cxDBTextEditAZIENDACAB", 80);
    legami_->lineEdit(ds, QStringLiteral("AZIENDACAB"), cxDBTextEditAZIENDACAB, true);
    cxDBTextEditCCBANCARIOF23 = edit("cxDBTextEditCCBANCARIOF23", 200);
    legami_->lineEdit(ds, QStringLiteral("CCBANCARIOF23"), cxDBTextEditCCBANCARIOF23, true);
    cxDBTextEditIBAN = edit("cxDBTextEditIBAN", 260);
    legami_->lineEdit(ds, QStringLiteral("IBAN"), cxDBTextEditIBAN, true);
    cxDBTextEditABIF23 = edit("cxDBTextEditABIF23", 80);
    legami_->lineEdit(ds, QStringLiteral("ABIF23"), cxDBTextEditABIF23, true);
    cxDBTextEditCABF23 = edit("cxDBTextEditCABF23", 80);
    legami_->lineEdit(ds, QStringLiteral("CABF23"), cxDBTextEditCABF23, true);
    cxDBTextEditCIN = edit("cxDBTextEditCIN", 40);
    legami_->lineEdit(ds, QStringLiteral("CIN"), cxDBTextEditCIN, true);

    int r = 0;
    auto riga = [&](const QString &etichetta, QWidget *w, int colonna = 0, int span = 3) {
        auto *l = new QLabel(etichetta);
        l->setBuddy(w);
        g->addWidget(l, r, colonna, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(w, r, colonna + 1, 1, span,
                     w->maximumWidth() < QWIDGETSIZE_MAX ? Qt::AlignLeft : Qt::Alignment());
    };
    riga(QStringLiteral("Descrizione della banca:"), cxDBTextEditDESCRIZIONE);
    ++r;
    riga(QStringLiteral("Concessionario di:"), cxDBTextEditCONCESSIONARIOF23);
    ++r;
    riga(QStringLiteral("Delega irrevocabile a:"), cxDBTextEditDELEGAF23);
    ++r;
    riga(QStringLiteral("Agenzia/Ufficio:"), cxDBLookupComboBoxAGENZIAF23, 0, 1);
    riga(QStringLiteral("Provincia:"), cxDBTextEditPROVINCIAF23, 2, 1);
    ++r;
    riga(QStringLiteral("Azienda"), cxDBTextEditAZIENDA, 0, 1);
    riga(QStringLiteral("CAB:"), cxDBTextEditAZIENDACAB, 2, 1);
    ++r;
    riga(QStringLiteral("Addebito su c/c bancario n.:"), cxDBTextEditCCBANCARIOF23);
    ++r;
    riga(QStringLiteral("IBAN:"), cxDBTextEditIBAN);
    ++r;
    riga(QStringLiteral("ABI:"), cxDBTextEditABIF23, 0, 1);
    riga(QStringLiteral("CAB:"), cxDBTextEditCABF23, 2, 1);
    ++r;
    riga(QStringLiteral("CIN:"), cxDBTextEditCIN, 0, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(r + 1, 1);

    cxButtonOK = new QPushButton(QStringLiteral("OK"));
    cxButtonOK->setObjectName(QStringLiteral("cxButtonOK"));
    cxButtonOK->setAutoDefault(false);
    cxButtonOK->setVisible(tabella_.modoSelezione());
    connect(cxButtonOK, &QPushButton::clicked, this, &TTabellaBancheForm::conferma);
    cxButtonANNULLA = new QPushButton(tabella_.TestoChiusura());
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    cxButtonANNULLA->setAutoDefault(false);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    ds.afterScroll.attach([this](ClientDataSet &) { abilitaDettaglio(); });

    auto *sopra = new QHBoxLayout;
    sopra->addWidget(cxDBTreeList1);
    sopra->addWidget(dettaglio, 1);
    auto *sotto = new QHBoxLayout;
    sotto->addStretch();
    sotto->addWidget(cxButtonOK);
    sotto->addWidget(cxButtonANNULLA);
    auto *l = new QVBoxLayout(this);
    l->addLayout(sopra, 1);
    l->addLayout(sotto);
    resize(900, 460);
}

void TTabellaBancheForm::abilitaDettaglio()
{
    dettaglio->setEnabled(tabella_.DettaglioAbilitato());
    dettaglio->setTitle(tabella_.TitoloDettaglio());
}

void TTabellaBancheForm::conferma()
{
    bool fatto = false;
    esegui([&] { fatto = tabella_.Conferma(); });
    if (fatto)
        accept();
}

void TTabellaBancheForm::esegui(const std::function<void()> &comando)
{
    legami_->scriviTutti();
    try {
        comando();
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
    }
    abilitaDettaglio();
}

void TTabellaBancheForm::done(int r)
{
    if (!chiusa_) {
        legami_->scriviTutti();
        if (!tabella_.Chiudi())
            return; // the table could not be saved and the user stays
        chiusa_ = true;
    }
    QDialog::done(r);
}

void MostraTabellaBanche(TabellaBanche &tabella, ReferenceTables *tabelle)
{
    TTabellaBancheForm form(tabella, tabelle, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
