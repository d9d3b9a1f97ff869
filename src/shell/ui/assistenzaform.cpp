#include "shell/ui/assistenzaform.h"

#include "platform/messaggi.h"
#include "platform/userinteraction.h"
#include "shell/assistenza.h"
#include "shell/infosistema.h"
#include "shell/ui/consensoticketform.h"
#include "store/ui/eventicontrolli.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <climits>

namespace qv
{

namespace
{

struct Intestazione {
    const char *titolo, *descrizione;
};
const Intestazione kIntestazioni[] = {
    {"Connessione",
     "Connessione al sito in corso. In caso di mancata connessione premere il pulsante Connetti"},
    {"Accesso al sito",
     "Inserire l'indirizzo email e la password di accesso al sito del produttore e premere il "
     "pulsante Login"},
    {"Descrizione assistenza", "Descrivere in maniera dettagliata il problema riscontrato"},
    {"Allega file",
     "Qualora lo si ritenga necessario, allegare uno o più file che possano essere d'aiuto per la "
     "risoluzione del problema"},
};

QLabel *testo(const QString &t, QWidget *padre)
{
    auto *l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

// The local files of a drop, in the order dropped.
QStringList fileTrascinati(const QMimeData *m)
{
    QStringList out;
    if (!m || !m->hasUrls())
        return out;
    for (const QUrl &u : m->urls())
        if (u.isLocalFile())
            out.append(u.toLocalFile());
    return out;
}

} // namespace

TAssistenzaForm::TAssistenzaForm(Assistenza &assistenza, QWidget *parent) : QDialog(parent), a_(assistenza)
{
    setWindowTitle(QStringLiteral("Creazione ticket di assistenza tecnica"));
    if (a_.infoSistema.isEmpty()) {
        const QScreen *schermo = QGuiApplication::primaryScreen();
        a_.infoSistema = InfoSistemaTesto(RigheInfoSistema(schermo ? schermo->size() : QSize()), false);
    }

    // Header: the page's title and what to do on it.
    auto *testa = new QFrame(this);
    testa->setObjectName(QStringLiteral("intestazione"));
    testa->setStyleSheet(QStringLiteral("#intestazione { background: palette(base); }"));
    auto *lt = new QVBoxLayout(testa);
    lblTitolo = testo(QString(), testa);
    QFont grassetto = lblTitolo->font();
    grassetto.setBold(true);
    lblTitolo->setFont(grassetto);
    lblDescrizione = testo(QString(), testa);
    // Room for the longest description, so that the pages do not move as they change.
    lblDescrizione->setMinimumHeight(lblDescrizione->fontMetrics().lineSpacing() * 2 + 2);
    lblDescrizione->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lt->addWidget(lblTitolo);
    lt->addWidget(lblDescrizione);
    auto *linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);

    pagine = new QStackedWidget(this);

    auto *connessione = new QWidget(pagine);
    auto *l0 = new QVBoxLayout(connessione);
    l0->addStretch();
    QLabel *inCorso = testo(QStringLiteral("Connessione in corso..."), connessione);
    inCorso->setAlignment(Qt::AlignCenter);
    l0->addWidget(inCorso);
    l0->addStretch();
    pagine->addWidget(connessione);

    auto *accesso = new QWidget(pagine);
    auto *l1 = new QFormLayout(accesso);
    edtEmail = new QLineEdit(accesso);
    edtPassword = new QLineEdit(accesso);
    edtPassword->setEchoMode(QLineEdit::Password);
    l1->addRow(QStringLiteral("Email:"), edtEmail);
    l1->addRow(QStringLiteral("Password:"), edtPassword);
    pagine->addWidget(accesso);

    auto *descrizione = new QWidget(pagine);
    auto *l2 = new QVBoxLayout(descrizione);
    memProblema = new QPlainTextEdit(descrizione);
    l2->addWidget(memProblema, 3);
    // What goes with every ticket besides the description, shown so that the user knows it.
    l2->addWidget(testo(QStringLiteral("Con il ticket vengono inviate anche queste informazioni di sistema:"),
                        descrizione));
    memInfoSistema = new QPlainTextEdit(a_.infoSistema, descrizione);
    memInfoSistema->setReadOnly(true);
    memInfoSistema->setFocusPolicy(Qt::ClickFocus);
    l2->addWidget(memInfoSistema, 2);
    pagine->addWidget(descrizione);

    paginaAllegati = new QWidget(pagine);
    paginaAllegati->setAcceptDrops(true);
    paginaAllegati->installEventFilter(this);
    auto *l3 = new QVBoxLayout(paginaAllegati);
    auto *barraAllegati = new QHBoxLayout;
    btnAggiungi = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                  QStringLiteral("Aggiungi"), paginaAllegati);
    btnElimina = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Elimina"),
                                 paginaAllegati);
    barraAllegati->addWidget(btnAggiungi);
    barraAllegati->addWidget(btnElimina);
    barraAllegati->addStretch();
    l3->addLayout(barraAllegati);
    vistaAllegati = new QStackedWidget(paginaAllegati);
    auto *vuota = new QWidget(vistaAllegati);
    auto *lv = new QVBoxLayout(vuota);
    auto *cartella = new QLabel(vuota);
    cartella->setPixmap(QFileIconProvider().icon(QFileIconProvider::Folder).pixmap(64, 64));
    cartella->setAlignment(Qt::AlignCenter);
    QLabel *suggerimento = testo(
        QStringLiteral(
            "Trascinare i file qui per allegarli al ticket. E' anche possibile aggiungere file usando la "
            "funzione Aggiungi (Ctrl+Ins) associata al tasto destro del mouse, oppure il relativo pulsante "
            "della toolbar"),
        vuota);
    suggerimento->setAlignment(Qt::AlignCenter);
    lv->addStretch();
    lv->addWidget(cartella);
    lv->addWidget(suggerimento);
    lv->addStretch();
    vistaAllegati->addWidget(vuota);
    grigliaAllegati = new QTreeWidget(vistaAllegati);
    grigliaAllegati->setColumnCount(2);
    grigliaAllegati->setHeaderLabels({QString(), QStringLiteral("File")});
    grigliaAllegati->setRootIsDecorated(false);
    grigliaAllegati->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grigliaAllegati->setUniformRowHeights(true);
    grigliaAllegati->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    grigliaAllegati->header()->resizeSection(0, 28);
    grigliaAllegati->header()->setStretchLastSection(true);
    EventiControlli::istanza().collegaGriglia(grigliaAllegati);
    vistaAllegati->addWidget(grigliaAllegati);
    l3->addWidget(vistaAllegati, 1);
    separatore = new QFrame(paginaAllegati);
    separatore->setFrameShape(QFrame::HLine);
    separatore->setFrameShadow(QFrame::Sunken);
    lblProgresso = testo(QStringLiteral("Creazione ticket in corso:"), paginaAllegati);
    barraInvio = new QProgressBar(paginaAllegati);
    barraInvio->setTextVisible(false);
    l3->addWidget(separatore);
    auto *riga = new QHBoxLayout;
    riga->addWidget(lblProgresso);
    riga->addWidget(barraInvio, 1);
    l3->addLayout(riga);
    pagine->addWidget(paginaAllegati);

    // "Aggiungi" and "Elimina" from the right button, with their keys, and from the buttons.
    auto *azioneAggiungi = new QAction(QStringLiteral("Aggiungi"), paginaAllegati);
    azioneAggiungi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    auto *azioneElimina = new QAction(QStringLiteral("Elimina"), paginaAllegati);
    azioneElimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *az : {azioneAggiungi, azioneElimina}) {
        az->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        paginaAllegati->addAction(az);
    }
    paginaAllegati->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(azioneAggiungi, &QAction::triggered, this, &TAssistenzaForm::aggiungi);
    connect(azioneElimina, &QAction::triggered, this, &TAssistenzaForm::elimina);
    connect(btnAggiungi, &QPushButton::clicked, this, &TAssistenzaForm::aggiungi);
    connect(btnElimina, &QPushButton::clicked, this, &TAssistenzaForm::elimina);

    btnIndietro = new QPushButton(QStringLiteral("&Indietro"), this);
    btnAvanti = new QPushButton(QStringLiteral("&Connetti"), this);
    btnInvia = new QPushButton(QStringLiteral("&Invia"), this);
    btnAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    btnAvanti->setDefault(true);
    connect(btnIndietro, &QPushButton::clicked, this, &TAssistenzaForm::indietro);
    connect(btnAvanti, &QPushButton::clicked, this, &TAssistenzaForm::avanti);
    connect(btnInvia, &QPushButton::clicked, this, &TAssistenzaForm::invia);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    for (QPushButton *b : {btnIndietro, btnAvanti, btnInvia, btnAnnulla})
        pulsanti->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(testa);
    layout->addWidget(linea);
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(9, 0, 9, 0);
    corpo->addWidget(pagine, 1);
    corpo->addLayout(pulsanti);
    layout->addLayout(corpo, 1);
    resize(640, 460);

    connect(&a_, &Assistenza::invioIniziato, this, [this] {
        separatore->show();
        lblProgresso->show();
        barraInvio->setRange(0, 0);
        barraInvio->show();
    });
    connect(&a_, &Assistenza::invioFinito, this, [this] {
        separatore->hide();
        lblProgresso->hide();
        barraInvio->hide();
        btnAnnulla->setEnabled(true);
    });
    a_.progressoInvio = [this](qint64 inviati, qint64 totale) {
        if (pagine->currentIndex() != Allegati || totale <= 0)
            return;
        const qint64 scala = totale > INT_MAX ? 1024 : 1;
        barraInvio->setRange(0, int(totale / scala));
        barraInvio->setValue(int(inviati / scala));
    };
    for (QWidget *w : {static_cast<QWidget *>(separatore), static_cast<QWidget *>(lblProgresso),
                       static_cast<QWidget *>(barraInvio)})
        w->hide();

    timerConnessione = new QTimer(this);
    timerConnessione->setSingleShot(true);
    timerConnessione->setInterval(500);
    connect(timerConnessione, &QTimer::timeout, this, &TAssistenzaForm::vaiAlLogin);

    vaiA(Connessione);
    btnAvanti->setEnabled(false);
    btnIndietro->setEnabled(false);
    aggiornaAllegati();
}

void TAssistenzaForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (preparato_)
        return;
    preparato_ = true;
    a_.Prepara();
    timerConnessione->start();
}

void TAssistenzaForm::vaiA(Pagina p)
{
    pagine->setCurrentIndex(int(p));
    lblTitolo->setText(QString::fromUtf8(kIntestazioni[p].titolo));
    lblDescrizione->setText(QString::fromUtf8(kIntestazioni[p].descrizione));
    btnAvanti->setEnabled(p != Allegati);
    btnInvia->setEnabled(p == Allegati);
    if (p == Accesso)
        edtEmail->setFocus();
    else if (p == Descrizione)
        memProblema->setFocus();
}

void TAssistenzaForm::vaiAlLogin()
{
    timerConnessione->stop();
    if (pagine->currentIndex() != Connessione)
        return;
    btnAvanti->setText(QStringLiteral("&Login"));
    vaiA(Accesso);
    btnIndietro->setEnabled(false);
}

void TAssistenzaForm::avanti()
{
    switch (Pagina(pagine->currentIndex())) {
    case Connessione:
        vaiAlLogin();
        break;
    case Accesso:
        if (!a_.AccediConEmail(edtEmail->text().trimmed(), edtPassword->text()))
            return;
        btnAvanti->setText(QStringLiteral("A&vanti"));
        btnIndietro->setEnabled(false);
        vaiA(Descrizione);
        break;
    case Descrizione:
        if (memProblema->toPlainText().trimmed().isEmpty()) {
            MostraInformazione(QStringLiteral("Descrivere in maniera dettagliata il problema riscontrato"));
            memProblema->setFocus();
            return;
        }
        btnIndietro->setEnabled(true);
        vaiA(Allegati);
        break;
    case Allegati:
        break;
    }
}

void TAssistenzaForm::indietro()
{
    if (pagine->currentIndex() == Allegati)
        vaiA(Descrizione);
    btnIndietro->setEnabled(false);
}

void TAssistenzaForm::invia()
{
    if (!a_.allegati.isEmpty() && !RichiediConsenso(false))
        return;
    setEnabled(false);
    const bool inviato = a_.InviaTicket(memProblema->toPlainText());
    setEnabled(true);
    if (inviato)
        accept();
}

QIcon TAssistenzaForm::DescrizioneTipoFile(const QString &file)
{
    const QString estensione = QFileInfo(file).suffix().toLower();
    auto it = icone_.find(estensione);
    if (it == icone_.end())
        it = icone_.insert(estensione, QFileIconProvider().icon(QFileInfo(file)));
    return *it;
}

void TAssistenzaForm::aggiornaAllegati()
{
    grigliaAllegati->clear();
    for (const QString &f : a_.allegati) {
        auto *riga = new QTreeWidgetItem(grigliaAllegati);
        riga->setIcon(0, DescrizioneTipoFile(f));
        riga->setText(1, QDir::toNativeSeparators(f));
        riga->setToolTip(1, riga->text(1));
    }
    if (grigliaAllegati->topLevelItemCount() > 0)
        grigliaAllegati->setCurrentItem(
            grigliaAllegati->topLevelItem(grigliaAllegati->topLevelItemCount() - 1));
    vistaAllegati->setCurrentIndex(a_.allegati.isEmpty() ? 0 : 1);
    btnElimina->setEnabled(!a_.allegati.isEmpty());
}

void TAssistenzaForm::aggiungi()
{
    FileDialogRequest r;
    r.title = QStringLiteral("Allega file");
    r.filter = QStringLiteral("Tutti i file (*)");
    const QString file = ui().openFileName(r);
    if (file.isEmpty())
        return;
    a_.AggiungiAllegati({file});
    aggiornaAllegati();
}

void TAssistenzaForm::elimina()
{
    QList<int> righe;
    for (QTreeWidgetItem *i : grigliaAllegati->selectedItems())
        righe.append(grigliaAllegati->indexOfTopLevelItem(i));
    const int corrente = grigliaAllegati->indexOfTopLevelItem(grigliaAllegati->currentItem());
    if (a_.EliminaAllegati(righe, corrente))
        aggiornaAllegati();
}

bool TAssistenzaForm::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == paginaAllegati) {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto *d = static_cast<QDropEvent *>(e);
            if (!fileTrascinati(d->mimeData()).isEmpty()) {
                d->acceptProposedAction();
                return true;
            }
        } else if (e->type() == QEvent::Drop) {
            auto *d = static_cast<QDropEvent *>(e);
            const QStringList file = fileTrascinati(d->mimeData());
            if (!file.isEmpty()) {
                d->acceptProposedAction();
                a_.AggiungiAllegati(file);
                aggiornaAllegati();
                return true;
            }
        }
    }
    return QDialog::eventFilter(obj, e);
}

void ApriAssistenza()
{
    QString perche;
    if (!Assistenza::Disponibile(&perche)) {
        MostraInformazione(perche);
        return;
    }
    Assistenza assistenza;
    TAssistenzaForm form(assistenza, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
