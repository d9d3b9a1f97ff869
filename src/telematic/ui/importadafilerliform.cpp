#include "telematic/ui/importadafilerliform.h"

#include "platform/datasettablemodel.h"
#include "store/metodicontrolli.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace qv
{

namespace
{

const QString kTitolo = QStringLiteral("Quadri Modello RLI");

QCheckBox *spunta(const char *nome, const QString &testo, bool on)
{
    auto *c = new QCheckBox(testo);
    c->setObjectName(QString::fromLatin1(nome));
    c->setChecked(on);
    return c;
}

} // namespace

TImportaDaFileRLIForm::TImportaDaFileRLIForm(ImportazioneFileRLI &importazione, QWidget *parent)
    : QWizard(parent), importazione_(importazione)
{
    setObjectName(QStringLiteral("dxWizardControlIMPORTARLI"));
    setWindowTitle(QStringLiteral("Importa da file RLI"));
    setWizardStyle(QWizard::ModernStyle);
    setButtonText(QWizard::BackButton, QStringLiteral("&Indietro"));
    setButtonText(QWizard::NextButton, QStringLiteral("&Avanti"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Fine"));
    setButtonText(QWizard::CancelButton, QStringLiteral("&Annulla"));
    setTitleFormat(Qt::PlainText);
    setSubTitleFormat(Qt::PlainText);
    setPage(PaginaQuadri, paginaQuadri());
    setPage(PaginaDati, paginaDati());
    setStartId(PaginaQuadri);
    resize(900, 700);
}

QWizardPage *TImportaDaFileRLIForm::paginaQuadri()
{
    auto *pagina = new QWizardPage;
    pagina->setObjectName(QStringLiteral("dxWizardControlPageQUADRI"));
    pagina->setTitle(kTitolo);
    pagina->setSubTitle(QStringLiteral("Selezione quadri da importare nella pratica"));
    auto *v = new QVBoxLayout(pagina);

    auto *quadri = new QGroupBox(QStringLiteral("Quadri da importare"));
    auto *q = new QVBoxLayout(quadri);
    const std::pair<QCheckBox **, QuadroRLI> caselle[] = {
        {&cxCheckBoxQUADROA, QuadroRLI::DatiGenerali},  {&cxCheckBoxLOCATORI, QuadroRLI::Locatori},
        {&cxCheckBoxCONDUTTORI, QuadroRLI::Conduttori}, {&cxCheckBoxIMMOBILI, QuadroRLI::Immobili},
        {&cxCheckBoxALLEGATI, QuadroRLI::Allegati},
    };
    const char *nomi[] = {"cxCheckBoxQUADROA", "cxCheckBoxLOCATORI", "cxCheckBoxCONDUTTORI",
                          "cxCheckBoxIMMOBILI", "cxCheckBoxALLEGATI"};
    const QString testi[] = {QStringLiteral("Quadro A - Dati generali"),
                             QStringLiteral("Quadro B - Locatori"), QStringLiteral("Quadro B - Conduttori"),
                             QStringLiteral("Quadro C - Immobili"), QStringLiteral("Allegati")};
    for (size_t i = 0; i < std::size(caselle); ++i) {
        const QuadroRLI quadro = caselle[i].second;
        QCheckBox *c = spunta(nomi[i], testi[i], importazione_.spuntato(quadro));
        *caselle[i].first = c;
        connect(c, &QCheckBox::toggled, this, [this, quadro](bool on) { importazione_.spunta(quadro, on); });
        q->addWidget(c);
    }
    v->addWidget(quadri);

    auto *contratto = new QGroupBox(QStringLiteral("Contratto"));
    auto *f = new QFormLayout(contratto);
    cxDBComboBoxTIPOCONTRATTO = new QComboBox;
    cxDBComboBoxTIPOCONTRATTO->setObjectName(QStringLiteral("cxDBComboBoxTIPOCONTRATTO"));
    cxDBComboBoxTIPOCONTRATTO->addItems(importazione_.tipiContratto());
    cxDBComboBoxTIPOCONTRATTO->setCurrentIndex(importazione_.tipoContrattoScelto());
    cxDBComboBoxTIPOCONTRATTO->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Posted at once: the staged general data hold the choice while the window is open.
    connect(cxDBComboBoxTIPOCONTRATTO, &QComboBox::currentIndexChanged, this,
            [this](int i) { importazione_.ScegliTipoContratto(i); });
    f->addRow(QStringLiteral("Tipologia contratto:"), cxDBComboBoxTIPOCONTRATTO);
    v->addWidget(contratto);
    v->addStretch();
    return pagina;
}

QTableView *TImportaDaFileRLIForm::griglia(const char *nome, GrigliaRLI g, QList<DataSetColumn> colonne)
{
    auto *vista = new QTableView;
    vista->setObjectName(QString::fromLatin1(nome));
    auto *modello = new DataSetTableModel(importazione_.datiGriglia(g), std::move(colonne), vista);
    vista->setModel(modello);
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista->verticalHeader()->hide();
    vista->verticalHeader()->setDefaultSectionSize(22);
    vista->horizontalHeader()->setStretchLastSection(true);
    vista->setAlternatingRowColors(true);
    connect(vista->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this, g] { selezioneCambiata(g); });
    modelli_[size_t(g)] = modello;
    viste_[size_t(g)] = vista;
    return vista;
}

QWizardPage *TImportaDaFileRLIForm::paginaDati()
{
    auto *pagina = new QWizardPage;
    pagina->setObjectName(QStringLiteral("dxWizardControlPageDATI"));
    pagina->setTitle(kTitolo);
    pagina->setSubTitle(QStringLiteral("Selezione dei dati da importare nella pratica"));
    auto *v = new QVBoxLayout(pagina);
    auto gruppo = [&](QGroupBox **g, const char *nome, const QString &titolo, QTableView *vista) {
        *g = new QGroupBox(titolo);
        (*g)->setObjectName(QString::fromLatin1(nome));
        auto *l = new QVBoxLayout(*g);
        l->addWidget(vista);
        v->addWidget(*g, 1);
    };
    auto persone = [] {
        return QList<DataSetColumn>{
            {QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Cognome (o ragione sociale)"), {}},
            {QStringLiteral("NOME"), QStringLiteral("Nome"), {}},
            {QStringLiteral("CODFIS"), QStringLiteral("Codice fiscale"), {}}};
    };
    cxGridLOCATORI = griglia("cxGridLOCATORI", GrigliaRLI::Locatori, persone());
    cxGridCONDUTTORI = griglia("cxGridCONDUTTORI", GrigliaRLI::Conduttori, persone());
    cxGridIMMOBILI = griglia("cxGridIMMOBILI", GrigliaRLI::Immobili,
                             {{QStringLiteral("CATASTO"), QStringLiteral("Catasto"), {}},
                              {QStringLiteral("COMUNE"), QStringLiteral("Comune"), {}},
                              {QStringLiteral("PROVINCIA"), QStringLiteral("Prov."), {}},
                              {QStringLiteral("FOGLIO"), QStringLiteral("Foglio"), {}},
                              {QStringLiteral("MAPPALE"), QStringLiteral("Mappale"), {}},
                              {QStringLiteral("SUB"), QStringLiteral("Sub."), {}},
                              {QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"), {}},
                              {QStringLiteral("GRAFFATITESTO"), QStringLiteral("Graffati"),
                               [](const Value &t) { return CampoMemoGetText(t.toString()); }}});
    for (QTableView *persona : {cxGridLOCATORI, cxGridCONDUTTORI}) {
        persona->setColumnWidth(0, 260);
        persona->setColumnWidth(1, 180);
    }
    const int larghezze[] = {60, 190, 45, 60, 80, 50, 75};
    for (int i = 0; i < int(std::size(larghezze)); ++i)
        cxGridIMMOBILI->setColumnWidth(i, larghezze[i]);
    gruppo(&dxLayoutGroupLOCATORI, "dxLayoutGroupLOCATORI", QStringLiteral("Quadro B - Locatori"),
           cxGridLOCATORI);
    gruppo(&dxLayoutGroupCONDUTTORI, "dxLayoutGroupCONDUTTORI", QStringLiteral("Quadro B - Conduttori"),
           cxGridCONDUTTORI);
    gruppo(&dxLayoutGroupIMMOBILI, "dxLayoutGroupIMMOBILI", QStringLiteral("Quadro C - Immobili"),
           cxGridIMMOBILI);
    v->addStretch(0);
    return pagina;
}

bool TImportaDaFileRLIForm::validateCurrentPage()
{
    if (currentId() == PaginaQuadri && !importazione_.Avanti())
        return false;
    return QWizard::validateCurrentPage();
}

void TImportaDaFileRLIForm::initializePage(int id)
{
    QWizard::initializePage(id);
    if (id != PaginaDati)
        return;
    const std::pair<GrigliaRLI, QGroupBox *> gruppi[] = {{GrigliaRLI::Locatori, dxLayoutGroupLOCATORI},
                                                         {GrigliaRLI::Conduttori, dxLayoutGroupCONDUTTORI},
                                                         {GrigliaRLI::Immobili, dxLayoutGroupIMMOBILI}};
    for (const auto &[g, gruppo] : gruppi) {
        const bool mostrata = importazione_.grigliaMostrata(g);
        gruppo->setVisible(mostrata);
        QTableView *vista = viste_[size_t(g)];
        // Every row of a shown grid is chosen; the selection tells the core.
        vista->clearSelection();
        if (mostrata && modelli_[size_t(g)]->rowCount() > 0) {
            QItemSelection tutte(modelli_[size_t(g)]->index(0, 0),
                                 modelli_[size_t(g)]->index(modelli_[size_t(g)]->rowCount() - 1,
                                                            modelli_[size_t(g)]->columnCount() - 1));
            vista->selectionModel()->select(tutte, QItemSelectionModel::ClearAndSelect);
        }
        if (!mostrata)
            importazione_.ImpostaSelezione(g, {});
    }
}

void TImportaDaFileRLIForm::selezioneCambiata(GrigliaRLI g)
{
    DataSetTableModel *modello = modelli_[size_t(g)];
    QList<int> righe;
    for (const QModelIndex &i : viste_[size_t(g)]->selectionModel()->selectedRows())
        righe << i.row();
    std::sort(righe.begin(), righe.end());
    QSet<Bookmark> selezionate;
    for (int r : righe)
        selezionate.insert(modello->bookmarkAt(r));
    // Rows chosen earlier keep their place; those added follow in the grid's order.
    QList<Bookmark> ordine;
    for (Bookmark b : importazione_.selezione(g))
        if (selezionate.contains(b))
            ordine << b;
    for (int r : righe)
        if (!ordine.contains(modello->bookmarkAt(r)))
            ordine << modello->bookmarkAt(r);
    importazione_.ImpostaSelezione(g, ordine);
}

void TImportaDaFileRLIForm::accept()
{
    importazione_.lResult = importazione_.ImportaQuadriRLI();
    if (importazione_.lResult)
        QWizard::accept();
    else
        QWizard::reject();
}

void MostraImportazioneFileRLI(ImportazioneFileRLI &importazione)
{
    TImportaDaFileRLIForm form(importazione, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
