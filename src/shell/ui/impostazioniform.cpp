#include "shell/ui/impostazioniform.h"

#include "platform/messaggi.h"
#include "platform/ui/databinding.h"
#include "shell/ui/grigliedialogo.h"
#include "shell/ui/skin.h"
#include "shell/ui/utilitydialogs.h"
#include "store/referencetables.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv
{

namespace
{

// The skins the dialog offers, by number.
QList<ValueItem> vociSkin()
{
    const char *nomi[] = {"Originale",    "Office 2007",   "Office 2013", "Office 2016",
                          "VS 2013 Blu", "VS 2013 Light", "VS 2013 Nero"};
    QList<ValueItem> voci;
    for (int i = 0; i < int(std::size(nomi)); ++i)
        voci.append({QString::number(i), QString::fromLatin1(nomi[i])});
    return voci;
}

} // namespace

TImpostazioniForm::TImpostazioniForm(ImpostazioniGenerali &impostazioni, ReferenceTables *tabelle,
                                     QWidget *parent)
    : QDialog(parent), impostazioni_(impostazioni)
{
    setObjectName(QStringLiteral("ImpostazioniForm"));
    setWindowTitle(QStringLiteral("Impostazioni generali"));
    legami_ = new DataBindingGroup(this);

    cxPageControl = new QTabWidget;
    cxPageControl->setObjectName(QStringLiteral("cxPageControl"));
    cxPageControl->addTab(paginaIntestazione(tabelle), QStringLiteral("Intestazione"));
    cxPageControl->addTab(paginaOpzioni(), QStringLiteral("Opzioni di calcolo e stampa"));
    cxPageControl->addTab(paginaPreferenze(), QStringLiteral("Altre preferenze"));

    cxButtonCHIUDI = PulsanteDialogo(QStringLiteral("cxButtonCHIUDI"), QStringLiteral("Chiudi"));
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &QDialog::accept);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonCHIUDI);

    auto *l = new QVBoxLayout(this);
    l->addWidget(cxPageControl, 1);
    l->addLayout(pulsanti);

    // Enter moves on in every control of the dialog.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w))
            EventiControlli::istanza().collegaEdit(w);
    cxPageControl->setCurrentIndex(0);
    resize(640, 420);
}

QWidget *TImpostazioniForm::paginaIntestazione(ReferenceTables *tabelle)
{
    ClientDataSet &ds = impostazioni_.ClientDataSetINTESTAZIONE;
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    auto edit = [&](const char *campo, bool maiuscolo, int larghezza = 0) {
        auto *e = new QLineEdit;
        e->setObjectName(QStringLiteral("cxDBTextEdit") + QString::fromLatin1(campo));
        legami_->lineEdit(ds, QString::fromLatin1(campo), e, maiuscolo);
        if (larghezza > 0)
            e->setFixedWidth(larghezza);
        return e;
    };
    auto etichetta = [](const char *testo) { return new QLabel(QString::fromUtf8(testo)); };

    cxDBTextEditRAGIONESOCIALE = edit("RAGIONESOCIALE", false);
    cxDBLookupComboBoxLSEDELEG = new QComboBox;
    cxDBLookupComboBoxLSEDELEG->setObjectName(QStringLiteral("cxDBLookupComboBoxLSEDELEG"));
    auto *comune = legami_->lookup(ds, QStringLiteral("LSEDELEG"), cxDBLookupComboBoxLSEDELEG,
                                   tabelle ? tabelle->ClientDataSetCOMUNIFORLOOKUP() : nessunComune_,
                                   QStringLiteral("COMUNE"));
    comune->setFreeText(true); // a municipality the table lacks is kept as typed
    QLineEdit *provincia = edit("PSEDELEG", true, 40);
    QLineEdit *cap = edit("CAPSEDELEG", true, 70);
    // The province follows the municipality, the postcode the province.
    EventiControlli &eventi = EventiControlli::istanza();
    eventi.collegaSuggerimento(cxDBLookupComboBoxLSEDELEG, QStringLiteral("TROVAPROVINCIA;LSEDELEG;PSEDELEG"), &ds,
                               tabelle);
    eventi.collegaSuggerimento(provincia, QStringLiteral("TROVACAP;LSEDELEG;CAPSEDELEG"), &ds, tabelle);
    for (QWidget *c : {static_cast<QWidget *>(cxDBLookupComboBoxLSEDELEG), static_cast<QWidget *>(provincia)})
        if (FieldBinding *b = legami_->binding(c))
            b->filtraPerPrimo();

    auto *sede = new QHBoxLayout;
    sede->addWidget(cxDBLookupComboBoxLSEDELEG, 1);
    sede->addWidget(provincia);
    g->addWidget(etichetta("Ragione sociale:"), 0, 0, Qt::AlignRight);
    g->addWidget(cxDBTextEditRAGIONESOCIALE, 0, 1, 1, 3);
    g->addWidget(etichetta("Sede legale in:"), 1, 0, Qt::AlignRight);
    g->addLayout(sede, 1, 1);
    g->addWidget(etichetta("C.A.P.:"), 1, 2, Qt::AlignRight);
    g->addWidget(cap, 1, 3, Qt::AlignLeft);
    g->addWidget(etichetta("Indirizzo:"), 2, 0, Qt::AlignRight);
    g->addWidget(edit("ISEDELEG", false), 2, 1);
    g->addWidget(etichetta("Num. civico:"), 2, 2, Qt::AlignRight);
    g->addWidget(edit("NCIVICOSEDELEG", false, 70), 2, 3, Qt::AlignLeft);
    g->addWidget(etichetta("Codice fiscale:"), 3, 0, Qt::AlignRight);
    g->addWidget(edit("CODFIS", true, 170), 3, 1, Qt::AlignLeft);
    g->addWidget(etichetta("Partita IVA:"), 3, 2, Qt::AlignRight);
    g->addWidget(edit("PIVA", true, 120), 3, 3, Qt::AlignLeft);
    g->addWidget(etichetta("Telefono:"), 4, 0, Qt::AlignRight);
    g->addWidget(edit("NUMTEL", false), 4, 1);
    g->addWidget(etichetta("e-mail:"), 5, 0, Qt::AlignRight);
    g->addWidget(edit("EMAIL", false), 5, 1, 1, 3);
    g->addWidget(etichetta("Fax:"), 4, 2, Qt::AlignRight);
    g->addWidget(edit("FAX", false, 120), 4, 3, Qt::AlignLeft);
    g->addWidget(etichetta("Sito WEB:"), 6, 0, Qt::AlignRight);
    g->addWidget(edit("SITOWEB", false), 6, 1, 1, 3);
    g->addWidget(etichetta("Titolare trattamento dati personali:"), 7, 0, Qt::AlignRight);
    g->addWidget(edit("TITOLAREPRIVACY", false), 7, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setRowStretch(8, 1);
    // The tab order follows the letterhead's fields, as the table has them.
    const char *ordine[] = {"RAGIONESOCIALE", "LSEDELEG", "PSEDELEG", "CAPSEDELEG", "ISEDELEG",
                            "NCIVICOSEDELEG", "CODFIS",   "PIVA",     "NUMTEL",     "EMAIL",
                            "FAX",            "SITOWEB",  "TITOLAREPRIVACY"};
    QWidget *prima = nullptr;
    for (const char *campo : ordine) {
        QWidget *c = w->findChild<QWidget *>(QStringLiteral("cxDBTextEdit") + QString::fromLatin1(campo));
        if (!c)
            c = cxDBLookupComboBoxLSEDELEG;
        if (prima)
            setTabOrder(prima, c);
        prima = c;
    }
    return w;
}

QCheckBox *TImpostazioniForm::spunta(const char *campo, const QString &testo)
{
    auto *c = new QCheckBox(testo);
    c->setObjectName(QStringLiteral("cxDBCheckBox") + QString::fromLatin1(campo));
    legami_->checkBox(impostazioni_.ClientDataSetOPZIONI, QString::fromLatin1(campo), c);
    return c;
}

QWidget *TImpostazioniForm::paginaOpzioni()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    auto *ravvedimento = new QGroupBox(QStringLiteral("Ravvedimento operoso"));
    auto *lr = new QVBoxLayout(ravvedimento);
    lr->addWidget(spunta("ARROTONDA671T", QStringLiteral("Arrotondamento all'euro delle sanzioni (671T)")));
    lr->addWidget(spunta("ACCORPA731T",
                         QStringLiteral("Accorpamento degli interessi (731T) all'imposta di registro ")));
    l->addWidget(ravvedimento);

    auto *stampa = new QGroupBox(QStringLiteral("Stampa del contratto di locazione e dei documenti integrativi"));
    auto *ls = new QVBoxLayout(stampa);
    ls->addWidget(spunta("ESTREMIDOCCCFLOC",
                         QStringLiteral("Stampa estremi del documento identificativo per la parte locatrice")));
    ls->addWidget(spunta("ESTREMIDOCPDSLOC",
                         QStringLiteral("Stampa estremi del permesso di soggiorno per la parte locatrice")));
    ls->addWidget(spunta("ESTREMIDOCCCF",
                         QStringLiteral("Stampa estremi del documento identificativo per la parte conduttrice")));
    ls->addWidget(spunta("ESTREMIDOCPDS",
                         QStringLiteral("Stampa estremi del permesso di soggiorno per la parte conduttrice")));
    cxDBCheckBoxSTAMPAEUROESTESO =
        spunta("STAMPAEUROESTESO", QStringLiteral("Utilizza sempre dicitura estesa \"Euro\" in luogo di ") +
                                       QStringLiteral("\"€\""));
    ls->addWidget(cxDBCheckBoxSTAMPAEUROESTESO);
    ls->addWidget(spunta("INDICAEE", QStringLiteral("Stampa la dicitura \"EE\" per gli stati esteri")));
    auto *sigla = new QHBoxLayout;
    cxDBTextEditSIGLACF = new QLineEdit;
    cxDBTextEditSIGLACF->setObjectName(QStringLiteral("cxDBTextEditSIGLACF"));
    cxDBTextEditSIGLACF->setFixedWidth(140);
    legami_->lineEdit(impostazioni_.ClientDataSetOPZIONI, QStringLiteral("SIGLACF"), cxDBTextEditSIGLACF);
    sigla->addWidget(new QLabel(QStringLiteral("Dicitura da stampare per il codice fiscale: ")));
    sigla->addWidget(cxDBTextEditSIGLACF);
    sigla->addStretch();
    ls->addLayout(sigla);
    l->addWidget(stampa);
    l->addStretch();
    return w;
}

QWidget *TImpostazioniForm::paginaPreferenze()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);

    auto *logo = new QGroupBox(QStringLiteral("Logo"));
    auto *ll = new QHBoxLayout(logo);
    cxImageFIGURA = new QLabel;
    cxImageFIGURA->setObjectName(QStringLiteral("cxImageFIGURA"));
    cxImageFIGURA->setFixedSize(300, 100);
    cxImageFIGURA->setAlignment(Qt::AlignCenter);
    cxImageFIGURA->setFrameShape(QFrame::StyledPanel);
    cxButtonINSERISCIIMMAGINE = PulsanteDialogo(QStringLiteral("cxButtonINSERISCIIMMAGINE"),
                                                 QStringLiteral("Inserisci immagine"));
    cxButtonELIMINAIMMAGINE = PulsanteDialogo(QStringLiteral("cxButtonELIMINAIMMAGINE"),
                                               QStringLiteral("Elimina immagine"));
    cxButtonVISUALIZZAIMMAGINE = PulsanteDialogo(QStringLiteral("cxButtonVISUALIZZAIMMAGINE"),
                                                  QStringLiteral("Visualizza immagine"));
    connect(cxButtonINSERISCIIMMAGINE, &QPushButton::clicked, this,
            [this] { esegui([this] { impostazioni_.ScegliImmagine(); }); });
    connect(cxButtonELIMINAIMMAGINE, &QPushButton::clicked, this,
            [this] { esegui([this] { impostazioni_.EliminaImmagine(); }); });
    connect(cxButtonVISUALIZZAIMMAGINE, &QPushButton::clicked, this, [this] {
        const QImage immagine = impostazioni_.Logo();
        if (!immagine.isNull())
            VisualizzaImmagine(immagine);
    });
    auto *lp = new QVBoxLayout;
    for (QPushButton *b : {cxButtonINSERISCIIMMAGINE, cxButtonELIMINAIMMAGINE, cxButtonVISUALIZZAIMMAGINE})
        lp->addWidget(b);
    lp->addStretch();
    ll->addLayout(lp);
    ll->addWidget(cxImageFIGURA);
    ll->addStretch();
    l->addWidget(logo);

    auto *g = new QGridLayout;
    cxDBComboBoxFREQUENZA = new QComboBox;
    cxDBComboBoxFREQUENZA->setObjectName(QStringLiteral("cxDBComboBoxFREQUENZA"));
    legami_->combo(impostazioni_.ClientDataSetAUTOUPDATE, QStringLiteral("FREQUENZA"), cxDBComboBoxFREQUENZA,
                   {{QStringLiteral("0"), QStringLiteral("Mai")},
                    {QStringLiteral("7"), QStringLiteral("Settimanale")},
                    {QStringLiteral("30"), QStringLiteral("Mensile")},
                    {QStringLiteral("90"), QStringLiteral("Trimestrale")}});
    g->addWidget(new QLabel(QStringLiteral("Frequenza aggiornamento del programma:")), 0, 0);
    g->addWidget(cxDBComboBoxFREQUENZA, 0, 1, Qt::AlignLeft);

    cxTextEditCARTELLA = new QLineEdit(QDir::toNativeSeparators(impostazioni_.cartellaPratiche));
    cxTextEditCARTELLA->setObjectName(QStringLiteral("cxTextEditCARTELLA"));
    cxTextEditCARTELLA->setReadOnly(true);
    cxButtonCARTELLA = PulsanteDialogo(QStringLiteral("cxButtonCARTELLA"), QStringLiteral("..."));
    cxButtonCARTELLA->setFixedWidth(32);
    connect(cxButtonCARTELLA, &QPushButton::clicked, this, [this] {
        impostazioni_.SfogliaCartella();
        cxTextEditCARTELLA->setText(QDir::toNativeSeparators(impostazioni_.cartellaPratiche));
    });
    auto *cartella = new QHBoxLayout;
    cartella->addWidget(cxTextEditCARTELLA, 1);
    cartella->addWidget(cxButtonCARTELLA);
    g->addWidget(new QLabel(QStringLiteral("Cartella di salvataggio delle pratiche:")), 1, 0);
    g->addLayout(cartella, 1, 1);

    cxDBCheckBoxUSESKIN = new QCheckBox(
        QStringLiteral("Utilizza skin (disabilitare in caso di problemi di visualizzazione)"));
    cxDBCheckBoxUSESKIN->setObjectName(QStringLiteral("cxDBCheckBoxUSESKIN"));
    legami_->checkBox(impostazioni_.ClientDataSetOPZIONI, QStringLiteral("USESKIN"), cxDBCheckBoxUSESKIN);
    cxDBComboBoxSKIN = new QComboBox;
    cxDBComboBoxSKIN->setObjectName(QStringLiteral("cxDBComboBoxSKIN"));
    ComboBinding *skin =
        legami_->combo(impostazioni_.ClientDataSetOPZIONI, QStringLiteral("SKIN"), cxDBComboBoxSKIN, vociSkin());
    // The list is for the skins only while they are on (its binding keeps it so when the record
    // is shown again).
    skin->setReadOnly(!cxDBCheckBoxUSESKIN->isChecked());
    connect(cxDBCheckBoxUSESKIN, &QCheckBox::toggled, skin, [skin](bool on) { skin->setReadOnly(!on); });
    g->addWidget(cxDBCheckBoxUSESKIN, 2, 0);
    g->addWidget(cxDBComboBoxSKIN, 2, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    l->addLayout(g);
    l->addStretch();
    mostraLogo();
    return w;
}

void TImpostazioniForm::mostraLogo()
{
    const QImage logo = impostazioni_.Logo();
    if (logo.isNull()) {
        cxImageFIGURA->clear();
        return;
    }
    const QSize spazio = cxImageFIGURA->size() - QSize(4, 4);
    const QImage mostrata =
        logo.width() > spazio.width() || logo.height() > spazio.height()
            ? logo.scaled(spazio, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : logo;
    cxImageFIGURA->setPixmap(QPixmap::fromImage(mostrata));
}

void TImpostazioniForm::esegui(const std::function<void()> &comando)
{
    try {
        legami_->scriviTutti();
        comando();
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
    }
    mostraLogo();
}

void TImpostazioniForm::closeEvent(QCloseEvent *e)
{
    dalBordo_ = true;
    QDialog::closeEvent(e);
    dalBordo_ = false;
}

void TImpostazioniForm::done(int r)
{
    if (!chiusa_) {
        legami_->scriviTutti();
        if (!impostazioni_.Chiudi(!dalBordo_))
            return; // a table could not be saved and the user stays
        chiusa_ = true;
    }
    QDialog::done(r);
}

void ApriImpostazioni(ReferenceTables *tabelle, std::function<void()> applicaSkin)
{
    ImpostazioniGenerali impostazioni;
    impostazioni.ApplicaSkin = std::move(applicaSkin);
    QString errore;
    if (!impostazioni.Apri(&errore)) {
        MostraErrore(errore);
        return;
    }
    TImpostazioniForm form(impostazioni, tabelle, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
