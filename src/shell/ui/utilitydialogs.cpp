/*
 * Holds five separate modal dialogs, each with a function that builds it on the stack over the
 * active window and runs it: print options, system information, a dataset file browser, the
 * product box and a picture viewer. Those that return something leave it in a public member, which
 * the function reads after exec. The browser has the most state: one dataset and one model are
 * shared by its open, save and close steps, and opening another file or closing the window first
 * goes through chiudiPacchetto, which writes pending changes.
 */
#include "shell/ui/utilitydialogs.h"

#include "platform/datasettablemodel.h"
#include "platform/messaggi.h"
#include "platform/packetfile.h"
#include "platform/settings.h"
#include "platform/userinteraction.h"
#include "shell/comandipratica.h"
#include "shell/infosistema.h"
#include "shell/serviziproduttore.h"
#include "store/settaggi.h"
#include "store/sistema.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv
{

// --- print options -------------------------------------------------------------------------------

TStampaPDFModificabileForm::TStampaPDFModificabileForm(int tipo, QWidget *parent)
    : QDialog(parent), nTipo(tipo)
{
    // Type 1 selects the Modello 69 wording and options; any other value gives the F23 form.
    const bool modello69 = nTipo == 1;
    setWindowTitle(modello69 ? QStringLiteral("Stampa Modello 69") : QStringLiteral("Stampa Modello F23"));
    auto *layout = new QVBoxLayout(this);
    modificabile = new QCheckBox(modello69 ? QStringLiteral("Genera PDF Modello 69 editabile")
                                           : QStringLiteral("Genera PDF Modello F23 editabile"),
                                 this);
    quadroC = new QCheckBox(QStringLiteral("Stampa Quadro C"), this);
    // The box is hidden for the F23 but still created, so code that reads it needs no null check.
    quadroC->setVisible(modello69);
    layout->addWidget(modificabile);
    layout->addWidget(quadroC);
    auto *pulsanti = new QDialogButtonBox(this);
    pulsanti->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    pulsanti->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    layout->addWidget(pulsanti);
    connect(pulsanti, &QDialogButtonBox::accepted, this, [this] {
        // The result is 1 for an ordinary PDF, 2 for an editable one and 0 from the cancel button.
        nResult = modificabile->isChecked() ? 2 : 1;
        accept();
    });
    connect(pulsanti, &QDialogButtonBox::rejected, this, [this] {
        nResult = 0;
        reject();
    });
    // The hidden box leaves its row free, so the F23 window is 21 pixels lower.
    setFixedHeight(modello69 ? 138 : 117);
    setMinimumWidth(320);
}

int SelezionaOpzioniStampa(int nTipo, bool &quadroC)
{
    TStampaPDFModificabileForm form(nTipo, QApplication::activeWindow());
    form.exec();
    // The type is tested too, so the flag is false for an F23. It is filled in after a cancel as
    // well, so callers must look at the returned choice first.
    quadroC = nTipo == 1 && form.quadroC->isChecked();
    return form.nResult;
}

void InstallaOpzioniStampa(ServiziComandiPratica &servizi)
{
    // Connects the command layer to the dialog through a callback. The practice itself is not
    // used, only the form type, and the flag is written straight into the result by reference.
    servizi.SelezionaOpzioniStampa = [](Pratica &, int tipoModulo) {
        EsitoOpzioniStampa esito;
        esito.scelta = SelezionaOpzioniStampa(tipoModulo, esito.quadroC);
        return esito;
    };
}

// --- system information -----------------------------------------------------------------------------

TInfoSistemaForm::TInfoSistemaForm(QWidget *parent) : QDialog(parent), cOSVersion(VersioneSistemaOperativo())
{
    setWindowTitle(QStringLiteral("Informazioni di sistema"));
    // Stays an invalid size when there is no primary screen.
    QSize schermo;
    if (QScreen *s = QGuiApplication::primaryScreen())
        schermo = s->size();
    const QList<RigaInfoSistema> righe = RigheInfoSistema(schermo);
    elenco = new QTableWidget(int(righe.size()), 2, this);
    elenco->setHorizontalHeaderLabels({QStringLiteral("Voce"), QStringLiteral("Valore")});
    elenco->verticalHeader()->hide();
    elenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    elenco->setSelectionBehavior(QAbstractItemView::SelectRows);
    elenco->setShowGrid(false);
    elenco->setWordWrap(false);
    // The common row height comes from the font and is set before the loop, which then reduces the
    // separator rows to 8 pixels.
    elenco->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    for (int i = 0; i < righe.size(); ++i) {
        elenco->setItem(i, 0, new QTableWidgetItem(righe[i].caption));
        elenco->setItem(i, 1, new QTableWidgetItem(righe[i].valore));
        if (righe[i].caption.isEmpty())
            elenco->setRowHeight(i, 8); // a separator row
    }
    // Done after filling, because the width is measured from the contents. The value column takes
    // the remaining space.
    elenco->resizeColumnToContents(0);
    elenco->horizontalHeader()->setStretchLastSection(true);
    elenco->setToolTip(QStringLiteral("Doppio clic su una riga per copiarne il valore"));
    // The clicked column is ignored: a double click on the caption copies the value beside it.
    connect(elenco, &QTableWidget::cellDoubleClicked, this, [this](int riga, int) {
        if (QTableWidgetItem *v = elenco->item(riga, 1))
            ui().setClipboardText(v->text());
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(elenco);
    auto *pulsanti = new QDialogButtonBox(this);
    pulsanti->addButton(QStringLiteral("Chiudi"), QDialogButtonBox::RejectRole);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(pulsanti);
    resize(600, 500);
}

void ApriInfoSistema()
{
    TInfoSistemaForm form(QApplication::activeWindow());
    form.exec();
}

// --- packet browser ---------------------------------------------------------------------------------

TDBBrowserForm::TDBBrowserForm(const QString &cartellaIniziale, QWidget *parent)
    : QDialog(parent), cartella_(cartellaIniziale.isEmpty() ? cSystemPath : cartellaIniziale)
{
    setWindowTitle(QStringLiteral("Database Browser"));
    griglia = new QTableView(this);
    auto *apriPulsante = new QPushButton(QStringLiteral("Apri"), this);
    auto *salvaPulsante = new QPushButton(QStringLiteral("Salva"), this);
    auto *chiudiPulsante = new QPushButton(QStringLiteral("Chiudi"), this);
    connect(apriPulsante, &QPushButton::clicked, this, [this] {
        FileDialogRequest r;
        r.title = QStringLiteral("Apri");
        // Starts from the folder of the last file opened successfully, which apri stores in
        // cartella_.
        r.folder = cartella_;
        r.filter = QStringLiteral("XML (*.XML *.xml);;CDS (*.CDS *.cds)");
        const QString file = ui().openFileName(r);
        if (!file.isEmpty())
            apri(file);
    });
    connect(salvaPulsante, &QPushButton::clicked, this, &TDBBrowserForm::salva);
    // accept ends in done, where the open dataset is written if changed and then closed.
    connect(chiudiPulsante, &QPushButton::clicked, this, &QDialog::accept);
    auto *riga = new QHBoxLayout;
    riga->addWidget(apriPulsante);
    riga->addWidget(salvaPulsante);
    riga->addStretch();
    riga->addWidget(chiudiPulsante);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(griglia);
    layout->addLayout(riga);
    resize(900, 560);
}

TDBBrowserForm::~TDBBrowserForm()
{
    // The model is a member and goes before the child widgets, which the base class deletes later.
    // Detaching it here keeps the view from holding a model that is already destroyed.
    griglia->setModel(nullptr);
}

bool TDBBrowserForm::apri(const QString &file)
{
    // The previous dataset is closed first, saving its changes, because ds_ is reused. If the new
    // file then fails to load, the window is left with nothing open.
    chiudiPacchetto();
    try {
        loadFromFile(ds_, file);
    } catch (const Errore &e) {
        // Closing after a failed load makes the active() tests in salva and chiudiPacchetto skip
        // this dataset.
        ds_.close();
        MostraErrore(e.messaggio());
        return false;
    }
    ds_.setReadOnly(false);
    // The log must be on before the grid can edit, because chiudiPacchetto decides whether to save
    // from the number of logged changes.
    ds_.setLogChanges(true);
    QList<DataSetColumn> colonne;
    // One column per field of the file, with the field name as its caption, so files of different
    // structure can be shown.
    for (const FieldDef &f : ds_.fieldDefs())
        colonne.append({f.name, f.name, {}});
    modello_ = std::make_unique<DataSetTableModel>(ds_, colonne);
    griglia->setModel(modello_.get());
    cartella_ = QFileInfo(file).path();
    // Both texts go into a single arg call, so a "%2" inside a file name is not taken for a
    // placeholder. The Italian locale groups the digits: 12345 records appear as 12.345.
    setWindowTitle(
        QStringLiteral("Database Browser [%1 - %2 records]")
            .arg(QFileInfo(file).fileName(), QLocale(QLocale::Italian).toString(ds_.recordCount())));
    return true;
}

void TDBBrowserForm::salva()
{
    if (!ds_.active())
        return;
    ds_.checkBrowseMode();
    // The logged changes are merged into the data before the file is written.
    ds_.mergeChangeLog();
    // The format follows the extension, whatever its case: "dati.xml" is written as XML, while
    // "dati.cds" and other names are written in binary.
    const PacketFormat forma = ds_.fileName().endsWith(QLatin1String(".XML"), Qt::CaseInsensitive)
                                   ? PacketFormat::Xml
                                   : PacketFormat::Binary;
    try {
        saveToFile(ds_, ds_.fileName(), forma);
        // Set by a successful save and not reset in this code when another file is opened, so the
        // caller learns that at least one file was written.
        lResult = true;
    } catch (const Errore &e) {
        MostraErrore(e.messaggio());
    }
}

void TDBBrowserForm::chiudiPacchetto()
{
    if (!ds_.active())
        return;
    // Comes before the count, so that an edit still in progress is dealt with before deciding
    // whether there is something to save.
    ds_.checkBrowseMode();
    // Changes are written without asking the user.
    if (ds_.changeCount() > 0)
        salva();
    // The order matters: the view lets go of the model, the model is destroyed, and only then is
    // the dataset it reads closed.
    griglia->setModel(nullptr);
    modello_.reset();
    ds_.close();
}

void TDBBrowserForm::done(int r)
{
    // Placed here so that the button, Escape and the close box all release the file.
    chiudiPacchetto();
    QDialog::done(r);
}

bool ApriDatabaseBrowser(const QString &cartellaIniziale)
{
    TDBBrowserForm form(cartellaIniziale, QApplication::activeWindow());
    form.exec();
    return form.lResult;
}

// --- product box ------------------------------------------------------------------------------------

namespace
{
// Reads a value from the machine-wide settings. A missing one comes back empty, which the callers
// use to leave its line out.
QString datoProduttore(const char *nome)
{
    return Settings::value(SettingsScope::Machine, kChiaveProgramma, QString::fromLatin1(nome), QString());
}
} // namespace

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Informazioni sul prodotto [Build %1]").arg(VersioneProgramma()));
    auto *layout = new QVBoxLayout(this);
    auto *nome = new QLabel(QStringLiteral("Qualtavo"), this);
    QFont grande = nome->font();
    grande.setPointSize(grande.pointSize() * 2);
    grande.setBold(true);
    nome->setFont(grande);
    layout->addWidget(nome);
    layout->addWidget(new QLabel(QStringLiteral("versione " QV_VERSION), this)); // the build's, as in the title
    layout->addWidget(new QLabel(QStringLiteral("è un prodotto Brezzamar"), this));
    // Contact lines and links come from the installation's settings; missing ones are left out.
    for (const char *riga : {"Indirizzo", "TelefonoFax", "TelefonoAssistenza"})
        if (const QString testo = datoProduttore(riga); !testo.isEmpty())
            layout->addWidget(new QLabel(testo, this));
    // Adds a flat button that looks like a link. The outer lambda may capture by reference because
    // it is called only inside this constructor.
    auto collegamento = [&](const QString &testo, const QUrl &url, const QString &errore) {
        auto *b = new QPushButton(testo, this);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("color: #1f5fa8; text-decoration: underline; text-align: left;"));
        // The address and the message are copied, since the click comes long after the
        // constructor's variables are gone.
        connect(b, &QPushButton::clicked, this, [url, errore] {
            if (!ui().openWithDefaultProgram(url))
                MostraErrore(errore);
        });
        layout->addWidget(b);
    };
    // The button shows the site as text but opens the address built for its root page.
    if (const QString sito = SitoProduttore(); !sito.isEmpty())
        collegamento(sito, IndirizzoProduttore(QStringLiteral("/")), QStringLiteral("Impossibile avviare il browser"));
    for (const char *email : {"EmailInformazioni", "EmailAssistenza"})
        if (const QString indirizzo = datoProduttore(email); !indirizzo.isEmpty())
            collegamento(indirizzo, QUrl(QStringLiteral("mailto:") + indirizzo),
                         QStringLiteral("Impossibile avviare il gestore e-mail"));
    auto *pulsanti = new QDialogButtonBox(this);
    pulsanti->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(pulsanti);
    setMinimumWidth(380);
}

void MostraInformazioniProdotto()
{
    TAboutForm form(QApplication::activeWindow());
    form.exec();
}

// --- picture viewer ---------------------------------------------------------------------------------

TViewImgForm::TViewImgForm(const QImage &immagine, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visualizzatore immagini"));
    auto *area = new QScrollArea(this);
    area->setAlignment(Qt::AlignCenter);
    area->setStyleSheet(QStringLiteral("background-color: #202020;"));
    area->setFrameShape(QFrame::NoFrame);
    auto *figura = new QLabel(area);
    figura->setPixmap(QPixmap::fromImage(immagine));
    figura->setAlignment(Qt::AlignCenter);
    area->setWidget(figura);
    // The label grows with the area, so a small picture stays centred, while one larger than the
    // window can be scrolled.
    area->setWidgetResizable(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    auto *chiudi = new QAction(QStringLiteral("Chiudi"), this);
    chiudi->setShortcut(Qt::Key_Escape);
    connect(chiudi, &QAction::triggered, this, &QDialog::reject);
    // One action serves both ways of closing: its shortcut works once it belongs to the dialog,
    // and the context menu policy below lists the dialog's actions on a right click.
    addAction(chiudi);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    resize(DimensioniVisualizzatore(immagine.size(), QSize(800, 600)));
}

void VisualizzaImmagine(const QImage &immagine)
{
    TViewImgForm form(immagine, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
