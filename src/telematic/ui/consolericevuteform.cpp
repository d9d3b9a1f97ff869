/*
 * Draws a ConsoleRicevute and passes the user's actions back to it: the console holds the
 * receipts, the filters and the chosen intermediary, while the widgets are copies refilled from
 * it. A change of intermediary, a search or a deletion goes to the console first, then
 * riempiFiltri and riempiGriglia rebuild what is seen. The first cell of a grid row carries the
 * receipt's index in the console, so sorting and filtering do not break the way back from a
 * selected row. The stored layout is applied when the window is built and written again in done,
 * which closing passes through.
 */
#include "telematic/ui/consolericevuteform.h"

#include "store/ui/eventicontrolli.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv
{

namespace
{

// Index of the receipt in console_.righe(), set only on the cell of column 0; code that needs the
// receipt of a row must read it there.
constexpr int kRuoloRiga = Qt::UserRole + 1;
// Numeric sort key, set on columns 0 and 1; the other columns have none and sort by text.
constexpr int kRuoloChiave = Qt::UserRole + 2;
// Position i here is also that of filtri[i] in the form and in LayoutConsoleRicevute, so the three
// must keep the same order.
const ColonnaRicevute kColonneFiltro[3] = {ColonnaRicevute::Data, ColonnaRicevute::Tipologia,
                                           ColonnaRicevute::Protocollo};

// Sorted by its key (the date as a number, the new-receipt mark), not by its text.
class Elemento : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;
    // With two keys the numbers decide: an icon cell with key 0 comes before one with key 1
    // although both texts are empty. If either key is missing, the texts are compared.
    bool operator<(const QTableWidgetItem &altro) const override
    {
        const QVariant a = data(kRuoloChiave), b = altro.data(kRuoloChiave);
        if (a.isValid() && b.isValid())
            return a.toLongLong() < b.toLongLong();
        return text() < altro.text();
    }
};

QPushButton *pulsante(const QString &nome, const QString &testo)
{
    auto *b = new QPushButton(testo);
    b->setObjectName(nome);
    // Buttons in a QDialog are auto-default otherwise, and Enter in the protocol field would press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The console is kept by reference and must outlive the form. The widgets are built and connected
// first, because applicaLayout at the end needs the filters, the grid and its header in place.
TConsoleRicevuteTelematicheForm::TConsoleRicevuteTelematicheForm(ConsoleRicevute &console, QWidget *parent)
    : QDialog(parent), console_(console)
{
    setObjectName(QStringLiteral("ConsoleRicevuteTelematicheForm"));
    setWindowTitle(console.Titolo());

    cxLookupComboBoxINTERMEDIARIO = new QComboBox;
    cxLookupComboBoxINTERMEDIARIO->setObjectName(QStringLiteral("cxLookupComboBoxINTERMEDIARIO"));
    // The empty first entry means no intermediary, so the combo is one ahead of the console:
    // console index -1 is entry 0, console index 2 is entry 3.
    cxLookupComboBoxINTERMEDIARIO->addItem(QString());
    cxLookupComboBoxINTERMEDIARIO->addItems(console.Intermediari());
    // Set before the signal is connected further down, so that showing the current choice does not
    // choose it again in the console.
    cxLookupComboBoxINTERMEDIARIO->setCurrentIndex(console.intermediario() + 1);
    cxLookupComboBoxINTERMEDIARIO->setMinimumWidth(200);
    cxTextEditPROTOCOLLO = new QLineEdit(console.protocollo);
    cxTextEditPROTOCOLLO->setObjectName(QStringLiteral("cxTextEditPROTOCOLLO"));
    cxTextEditPROTOCOLLO->setMaxLength(30);
    cxTextEditPROTOCOLLO->setMinimumWidth(180);
    EventiControlli::istanza().collegaEdit(cxTextEditPROTOCOLLO);
    cxButtonRICERCA = pulsante(QStringLiteral("cxButtonRICERCA"), QStringLiteral("Avvia la ricerca"));
    cxButtonCONTOTERZI = pulsante(QStringLiteral("cxButtonCONTOTERZI"),
                                  QStringLiteral("Invii effettuati per conto di altri soggetti (studi associati, "
                                                 "società ecc.)"));
    cxDBTextEditACCESSI = new QLineEdit;
    cxDBTextEditACCESSI->setObjectName(QStringLiteral("cxDBTextEditACCESSI"));
    cxDBTextEditACCESSI->setReadOnly(true);
    cxDBTextEditACCESSI->setFixedWidth(60);
    cxLabelSTATO = new QLabel;
    cxLabelSTATO->setObjectName(QStringLiteral("cxLabelSTATO"));
    cxButtonSCHEDATECNICA =
        pulsante(QStringLiteral("cxButtonSCHEDATECNICA"), QStringLiteral("Visualizza scheda tecnica"));

    const char *const etichette[3] = {"Data:", "Tipologia:", "Protocollo:"};
    auto *rigaFiltri = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        filtri[i] = new QComboBox;
        filtri[i]->setObjectName(QStringLiteral("filtro%1").arg(i));
        filtri[i]->setMinimumWidth(i == 1 ? 240 : 140);
        rigaFiltri->addWidget(new QLabel(QLatin1String(etichette[i])));
        rigaFiltri->addWidget(filtri[i]);
        connect(filtri[i], &QComboBox::currentTextChanged, this, [this, i](const QString &t) {
            // riempiFiltri clears and refills the combos, which emits this signal too; without the
            // test the passing texts would overwrite the console's filter.
            if (riempimento_)
                return;
            console_.ImpostaFiltro(kColonneFiltro[i], t);
            riempiGriglia();
        });
    }
    rigaFiltri->addStretch();

    griglia = new QTableWidget(0, 6);
    griglia->setObjectName(QStringLiteral("griglia"));
    griglia->setHorizontalHeaderLabels({QString(), QStringLiteral("Data"), QStringLiteral("Tipologia"),
                                        QStringLiteral("Protocollo"), QStringLiteral("File"), QString()});
    // Column 5 holds the receipt's path; it is hidden, and the layout handles only the five
    // columns before it.
    griglia->setColumnHidden(5, true);
    griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia->setSelectionMode(QAbstractItemView::ExtendedSelection);
    griglia->setShowGrid(true);
    griglia->verticalHeader()->hide();
    griglia->horizontalHeader()->setStretchLastSection(false);
    griglia->setSortingEnabled(true);
    griglia->setContextMenuPolicy(Qt::CustomContextMenu);
    griglia->setMinimumSize(880, 320);
    EventiControlli::istanza().collegaGriglia(griglia);

    PopupMenu = new QMenu(this);
    QAction *apri = PopupMenu->addAction(QStringLiteral("Apri PDF"));
    QAction *elimina = PopupMenu->addAction(QStringLiteral("Elimina ricevuta"));
    QAction *tutto = PopupMenu->addAction(QStringLiteral("Seleziona tutto"));
    QAction *originale = PopupMenu->addAction(QStringLiteral("Ripristina layout originale"));
    // The position arrives in the coordinates of the viewport, not of the whole table with its
    // header, hence the mapping through the viewport.
    connect(griglia, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(griglia->viewport()->mapToGlobal(p)); });
    connect(apri, &QAction::triggered, this, [this] { console_.ApriPdf(rigaCorrente()); });
    // Deleting can shift the console's indices and remove values from the filters, so both are
    // rebuilt before the grid is used again.
    connect(elimina, &QAction::triggered, this, [this] {
        console_.EliminaRicevute(righeSelezionate());
        riempiFiltri();
        riempiGriglia();
    });
    connect(tutto, &QAction::triggered, griglia, &QTableWidget::selectAll);
    connect(originale, &QAction::triggered, this, &TConsoleRicevuteTelematicheForm::ripristinaLayoutOriginale);
    connect(griglia, &QTableWidget::cellDoubleClicked, this, [this] { console_.ApriPdf(rigaCorrente()); });

    cxButtonAPRIPDF = pulsante(QStringLiteral("cxButtonAPRIPDF"), QStringLiteral("Apri PDF"));
    cxButtonIMPORTA = pulsante(QStringLiteral("cxButtonIMPORTA"), QStringLiteral("Importa"));
    cxButtonIMPORTA->setVisible(console.pratica() != nullptr);
    cxButtonLOG = pulsante(QStringLiteral("cxButtonLOG"), QStringLiteral("Visualizza log"));
    cxButtonCHIUDI = pulsante(QStringLiteral("cxButtonCHIUDI"), QStringLiteral("Chiudi"));

    connect(cxLookupComboBoxINTERMEDIARIO, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Undoes the shift of the empty entry: entry 0 gives -1, no intermediary.
        console_.ScegliIntermediario(i - 1);
        aggiornaAccessi();
        riempiFiltri();
        riempiGriglia();
    });
    connect(cxButtonRICERCA, &QPushButton::clicked, this, [this] {
        console_.protocollo = cxTextEditPROTOCOLLO->text().trimmed();
        const int nuove = console_.Cerca();
        aggiornaAccessi();
        riempiFiltri();
        // Key 1 marks a new receipt, so descending order on column 0 brings the new ones to the
        // top. sortItems also moves the header's indicator, which riempiGriglia reads to keep this
        // order after refilling.
        if (nuove > 0)
            griglia->sortItems(0, Qt::DescendingOrder);
        // Only with a pratica are the new receipts selected, ready for "Importa"; otherwise 0
        // leaves the grid without a selection.
        riempiGriglia(console_.pratica() ? nuove : 0);
    });
    // The function captures this form, so it must not be called once the form is gone;
    // MostraConsoleRicevute replaces it after the window closes.
    console_.statoCambiato = [this] {
        cxLabelSTATO->setText(console_.stato);
        // Paints at once instead of waiting for the event loop, so a text set in the middle of a
        // long call is still seen.
        cxLabelSTATO->repaint();
    };
    connect(cxButtonCONTOTERZI, &QPushButton::clicked, this, [this] { console_.InviiContoTerzi(); });
    connect(cxButtonSCHEDATECNICA, &QPushButton::clicked, this,
            [] { ApriSchedaTecnica(QStringLiteral("SchedaTecnicaRicevute")); });
    connect(cxButtonAPRIPDF, &QPushButton::clicked, this, [this] { console_.ApriPdf(rigaCorrente()); });
    connect(cxButtonIMPORTA, &QPushButton::clicked, this, [this] { console_.Importa(righeSelezionate()); });
    connect(cxButtonLOG, &QPushButton::clicked, this, [this] { console_.VisualizzaLog(); });
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &QDialog::accept);

    auto *criteri = new QFormLayout;
    criteri->setLabelAlignment(Qt::AlignRight);
    criteri->addRow(QStringLiteral("Selezione intermediario:"), cxLookupComboBoxINTERMEDIARIO);
    auto *rigaProtocollo = new QHBoxLayout;
    rigaProtocollo->addWidget(cxTextEditPROTOCOLLO);
    rigaProtocollo->addWidget(cxButtonRICERCA);
    criteri->addRow(QStringLiteral("Numero di protocollo:"), rigaProtocollo);
    auto *rigaAccessi = new QHBoxLayout;
    rigaAccessi->addWidget(new QLabel(QStringLiteral(" Numero di accessi giornaliero:")));
    rigaAccessi->addWidget(cxDBTextEditACCESSI);
    rigaAccessi->addStretch();
    rigaAccessi->addWidget(cxButtonSCHEDATECNICA);
    auto *alto = new QHBoxLayout;
    alto->addLayout(criteri);
    alto->addStretch();
    alto->addWidget(cxButtonCONTOTERZI, 0, Qt::AlignTop);
    auto *basso = new QHBoxLayout;
    basso->addWidget(cxButtonAPRIPDF);
    basso->addWidget(cxButtonIMPORTA);
    basso->addWidget(cxButtonLOG);
    basso->addStretch();
    basso->addWidget(cxButtonCHIUDI);
    auto *l = new QVBoxLayout(this);
    l->addLayout(alto);
    l->addLayout(rigaAccessi);
    l->addWidget(cxLabelSTATO);
    l->addLayout(rigaFiltri);
    l->addWidget(griglia, 1);
    l->addLayout(basso);

    // The default layout, then the user's, then the pratica's own protocol.
    LayoutConsoleRicevute iniziale;
    // Starting widths of the five visible columns, for what the stored layouts do not set.
    iniziale.larghezze = {28, 90, 250, 150, 360};
    LeggiLayoutConsoleRicevute(ConsoleRicevute::LayoutPredefinito(), iniziale);
    // Taken now because applicaLayout overwrites the console's filters. With a pratica it then
    // replaces the protocol filter read from the user's layout.
    const QString protocolloPratica = console.Filtro(ColonnaRicevute::Protocollo);
    LeggiLayoutConsoleRicevute(ConsoleRicevute::LayoutUtente(), iniziale);
    if (console.pratica())
        iniziale.filtri[2] = protocolloPratica;
    aggiornaAccessi();
    applicaLayout(iniziale);
    // Fixed only now, when the layout holds its widgets and the size hint counts them.
    setFixedSize(sizeHint());
}

void TConsoleRicevuteTelematicheForm::aggiornaAccessi()
{
    // Without an intermediary the field is blank rather than 0, which would read as a count.
    cxDBTextEditACCESSI->setText(console_.intermediario() >= 0 ? QString::number(console_.AccessiGiornalieri())
                                                              : QString());
}

void TConsoleRicevuteTelematicheForm::riempiFiltri()
{
    // Silences the combos' handlers until the refill ends; each path out of this function must
    // lower it again, or the filters stop responding.
    riempimento_ = true;
    for (int i = 0; i < 3; ++i) {
        QStringList valori = console_.ValoriFiltro(kColonneFiltro[i]);
        const QString attuale = console_.Filtro(kColonneFiltro[i]);
        // A filter whose value is no longer among the rows is added to the list. A combo that is
        // not editable ignores setCurrentText for a text it lacks, and would show its first entry
        // while the console still filtered by the old value.
        if (!attuale.isEmpty() && !valori.contains(attuale))
            valori << attuale;
        filtri[i]->clear();
        filtri[i]->addItems(valori);
        filtri[i]->setCurrentText(attuale.isEmpty() ? kTutti : attuale);
    }
    riempimento_ = false;
}

// Rebuilds the rows from the console, keeping the sort column and direction but not the selection.
// Up to nuoveDaSelezionare rows marked as new are then selected, in grid order.
void TConsoleRicevuteTelematicheForm::riempiGriglia(int nuoveDaSelezionare)
{
    const int colonna = griglia->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder ordine = griglia->horizontalHeader()->sortIndicatorOrder();
    // With sorting on, a row could move as soon as its cell in the sort column is set, and the
    // cells that follow would land in another row.
    griglia->setSortingEnabled(false);
    griglia->clearContents();
    const QList<int> visibili = console_.RigheVisibili();
    griglia->setRowCount(int(visibili.size()));
    const QIcon nuova = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon nota = style()->standardIcon(QStyle::SP_FileIcon);
    for (int r = 0; r < visibili.size(); ++r) {
        // visibili holds indices into righe(), not receipts: with visible rows 2, 5 and 7, grid
        // row 1 shows righe()[5] and stores 5.
        const RicevutaElencata &ric = console_.righe()[visibili[r]];
        auto *icona = new Elemento(ric.nuova ? nuova : nota, QString());
        icona->setData(kRuoloChiave, ric.nuova ? 1 : 0);
        icona->setData(kRuoloRiga, visibili[r]);
        griglia->setItem(r, 0, icona);
        auto *data = new Elemento(TestoColonnaRicevute(ric, ColonnaRicevute::Data));
        // Seconds keep the order of time; as text, a day-first date such as 01/02/2024 would come
        // before 31/01/2024.
        data->setData(kRuoloChiave, ric.data.toSecsSinceEpoch());
        griglia->setItem(r, 1, data);
        griglia->setItem(r, 2, new Elemento(TestoColonnaRicevute(ric, ColonnaRicevute::Tipologia)));
        griglia->setItem(r, 3, new Elemento(TestoColonnaRicevute(ric, ColonnaRicevute::Protocollo)));
        griglia->setItem(r, 4, new Elemento(TestoColonnaRicevute(ric, ColonnaRicevute::File)));
        griglia->setItem(r, 5, new Elemento(ric.percorso));
    }
    griglia->setSortingEnabled(true);
    griglia->sortItems(colonna, ordine);
    // Selected positions may now belong to other receipts, so the old selection is dropped.
    griglia->clearSelection();
    // After a search from a pratica the new receipts, first in the list, are chosen for "Importa".
    for (int r = 0, scelte = 0; r < griglia->rowCount() && scelte < nuoveDaSelezionare; ++r)
        if (griglia->item(r, 0)->data(kRuoloChiave).toInt() == 1) {
            // Select adds to the rows already chosen, and Rows extends it to the whole line, as
            // selectedRows requires. If 3 are asked for and a filter hides one, the loop ends at
            // the last row with 2 selected.
            griglia->selectionModel()->select(griglia->model()->index(r, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            ++scelte;
        }
}

// Gives indices into console_.righe(), not grid positions.
QList<int> TConsoleRicevuteTelematicheForm::righeSelezionate() const
{
    QList<int> out;
    for (const QModelIndex &i : griglia->selectionModel()->selectedRows(0))
        out << griglia->item(i.row(), 0)->data(kRuoloRiga).toInt();
    // Ascending console order, whatever the grid's sort or the order of the clicks: grid rows
    // holding 7 and 2 give 2, 7.
    std::sort(out.begin(), out.end());
    return out;
}

// The focused row counts only while it is selected: after Ctrl+click has deselected it, the result
// is -1, and ApriPdf receives that value. Selecting rows from riempiGriglia does not move the
// focus.
int TConsoleRicevuteTelematicheForm::rigaCorrente() const
{
    const int r = griglia->currentRow();
    if (r < 0 || !griglia->item(r, 0) || !griglia->item(r, 0)->isSelected())
        return -1;
    return griglia->item(r, 0)->data(kRuoloRiga).toInt();
}

// Filters and sort indicator are set before the refill because riempiFiltri and riempiGriglia read
// them back. An empty filter is applied as kTutti, and a list of widths that is too short leaves
// the remaining columns as they are.
void TConsoleRicevuteTelematicheForm::applicaLayout(const LayoutConsoleRicevute &l)
{
    for (int i = 0; i < l.larghezze.size() && i < 5; ++i)
        griglia->setColumnWidth(i, l.larghezze[i]);
    for (int i = 0; i < 3; ++i)
        console_.ImpostaFiltro(kColonneFiltro[i], l.filtri[i].isEmpty() ? kTutti : l.filtri[i]);
    griglia->horizontalHeader()->setSortIndicator(l.colonnaOrdinata,
                                                  l.discendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    riempiFiltri();
    riempiGriglia();
}

// The reverse of applicaLayout. The filters come from the console, not from the combos.
LayoutConsoleRicevute TConsoleRicevuteTelematicheForm::layout() const
{
    LayoutConsoleRicevute l;
    for (int i = 0; i < 5; ++i)
        l.larghezze << griglia->columnWidth(i);
    l.colonnaOrdinata = griglia->horizontalHeader()->sortIndicatorSection();
    l.discendente = griglia->horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder;
    for (int i = 0; i < 3; ++i)
        l.filtri[i] = console_.Filtro(kColonneFiltro[i]);
    return l;
}

// Nothing changes when the default layout cannot be read. With a pratica too, the protocol filter
// becomes the one of that layout.
void TConsoleRicevuteTelematicheForm::ripristinaLayoutOriginale()
{
    LayoutConsoleRicevute l;
    if (LeggiLayoutConsoleRicevute(ConsoleRicevute::LayoutPredefinito(), l))
        applicaLayout(l);
}

void TConsoleRicevuteTelematicheForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A show event can come again, for instance after the window was hidden, but the settings are
    // checked once per form.
    if (mostrata_)
        return;
    mostrata_ = true;
    // The short delay lets the window appear before the check runs. Having this as context cancels
    // the call if the form is destroyed first; a true result closes the window.
    QTimer::singleShot(100, this, [this] {
        if (console_.ControllaImpostazioni())
            accept();
    });
}

// Accept, reject and the close box all end here, so the layout is saved however the window is
// closed.
void TConsoleRicevuteTelematicheForm::done(int r)
{
    // The layout of the pratica's own filter is not the user's choice: it is not kept.
    LayoutConsoleRicevute l = layout();
    // Index 2 is the protocol; left empty, it is applied as kTutti if this layout is read back.
    if (console_.pratica())
        l.filtri[2].clear();
    ScriviLayoutConsoleRicevute(ConsoleRicevute::LayoutUtente(), l);
    QDialog::done(r);
}

// Returns only when the window is closed, since exec runs its own event loop and the form lives on
// the stack.
void MostraConsoleRicevute(ConsoleRicevute &console)
{
    TConsoleRicevuteTelematicheForm form(console, QApplication::activeWindow());
    form.exec();
    // The form's function would point to a destroyed window after the return. A function that does
    // nothing is put in its place, so the console can go on calling it.
    console.statoCambiato = [] {};
}

} // namespace qv
