#include "shell/ui/scadenziarioform.h"

#include "platform/datasettablemodel.h"
#include "platform/ui/databinding.h"
#include "platform/userinteraction.h"
#include "shell/appcontroller.h"
#include "platform/messaggi.h"
#include "store/settaggi.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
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

void mostraEsclusi(const ScadenziarioPratiche &s)
{
    if (!s.esclusi().isEmpty())
        MostraInformazione(s.MessaggioEsclusi());
}

} // namespace

TScadenziarioPraticheForm::TScadenziarioPraticheForm(ScadenziarioPratiche &scadenziario, QWidget *parent)
    : QDialog(parent), scadenziario_(scadenziario)
{
    setObjectName(QStringLiteral("ScadenziarioPraticheForm"));
    setWindowTitle(QStringLiteral("Scadenziario pratiche"));

    cxButtonEditPERCORSO = new QLineEdit(QDir::toNativeSeparators(scadenziario_.cartella()));
    cxButtonEditPERCORSO->setObjectName(QStringLiteral("cxButtonEditPERCORSO"));
    cxButtonEditPERCORSO->setReadOnly(true);
    cxButtonSFOGLIA = pulsante("cxButtonSFOGLIA", QStringLiteral("..."));
    cxButtonSFOGLIA->setToolTip(QStringLiteral("Scegli la cartella delle pratiche"));
    cxButtonSFOGLIA->setFixedWidth(32);
    connect(cxButtonSFOGLIA, &QPushButton::clicked, this, &TScadenziarioPraticheForm::sfoglia);

    cxGridPRATICHE = new QTableView;
    cxGridPRATICHE->setObjectName(QStringLiteral("cxGridPRATICHE"));
    impostaTestoGrigliaVuota(cxGridPRATICHE,
                             QStringLiteral("Nessuna pratica in scadenza presente nella cartella selezionata"));
    modello_ =
        new DataSetTableModel(scadenziario_.ClientDataSetPRATICHE,
                              {{QStringLiteral("DATA"), QStringLiteral("Scadenza"), {}},
                               {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione adempimento"), {}},
                               {QStringLiteral("PRATICA"), QStringLiteral("Pratica"), {}}},
                              this);
    collegaGriglia(cxGridPRATICHE, modello_);
    cxGridPRATICHE->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridPRATICHE->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridPRATICHE->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGridPRATICHE->setSortingEnabled(false);
    cxGridPRATICHE->verticalHeader()->hide();
    cxGridPRATICHE->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    cxGridPRATICHE->verticalHeader()->setDefaultSectionSize(22);
    cxGridPRATICHE->horizontalHeader()->setSectionsMovable(false);
    cxGridPRATICHE->horizontalHeader()->setStretchLastSection(true);
    cxGridPRATICHE->setColumnWidth(0, 90);
    cxGridPRATICHE->setColumnWidth(1, 380);
    cxGridPRATICHE->setAlternatingRowColors(true);
    EventiControlli::istanza().collegaGriglia(cxGridPRATICHE);
    connect(cxGridPRATICHE, &QAbstractItemView::doubleClicked, this, &TScadenziarioPraticheForm::apri);

    cxButtonAPRI = pulsante("cxButtonAPRI", QStringLiteral("Apri"));
    cxButtonCHIUDI = pulsante("cxButtonCHIUDI", QStringLiteral("Chiudi"));
    cxButtonSTAMPA = pulsante("cxButtonSTAMPA", QStringLiteral("Stampa"));
    cxButtonESPORTA = pulsante("cxButtonESPORTA", QStringLiteral("Esporta in NUSKO Studio Tecnico"));
    connect(cxButtonAPRI, &QPushButton::clicked, this, &TScadenziarioPraticheForm::apri);
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxButtonSTAMPA, &QPushButton::clicked, this, &TScadenziarioPraticheForm::stampa);
    connect(cxButtonESPORTA, &QPushButton::clicked, this, [this] { scadenziario_.Esporta(); });

    auto *percorso = new QHBoxLayout;
    auto *etichetta = new QLabel(QStringLiteral("Percorso archivio pratiche:"));
    etichetta->setBuddy(cxButtonEditPERCORSO);
    percorso->addWidget(etichetta);
    percorso->addWidget(cxButtonEditPERCORSO, 1);
    percorso->addWidget(cxButtonSFOGLIA);
    auto *sotto = new QHBoxLayout;
    sotto->addWidget(cxButtonAPRI);
    sotto->addWidget(cxButtonSTAMPA);
    sotto->addWidget(cxButtonESPORTA);
    sotto->addStretch();
    sotto->addWidget(cxButtonCHIUDI);
    auto *l = new QVBoxLayout(this);
    l->addLayout(percorso);
    l->addWidget(cxGridPRATICHE, 1);
    l->addLayout(sotto);
    resize(980, 560);
    cxGridPRATICHE->setFocus();
}

void TScadenziarioPraticheForm::apri()
{
    const QString documento = scadenziario_.DocumentoCorrente();
    if (documento.isEmpty())
        return;
    // The pratica's window takes the screen; this one goes.
    hide();
    if (scadenziario_.apri)
        scadenziario_.apri(documento);
    accept();
}

void TScadenziarioPraticheForm::sfoglia()
{
    const QString cartella =
        ui().folderName(QStringLiteral("Percorso archivio pratiche"), scadenziario_.cartella());
    if (cartella.isEmpty())
        return;
    scadenziario_.setCartella(cartella);
    cxButtonEditPERCORSO->setText(QDir::toNativeSeparators(cartella));
    scadenziario_.CercaScadenze();
    mostraEsclusi(scadenziario_);
}

void TScadenziarioPraticheForm::stampa()
{
    cxButtonSTAMPA->setEnabled(false);
    scadenziario_.Stampa();
    cxButtonSTAMPA->setEnabled(true);
}

void ApriScadenziarioPratiche(AppController &app)
{
    ScadenziarioPratiche scadenziario(cDataPath);
    scadenziario.apri = [&app](const QString &documento) { app.Apri(documento); };
    if (!scadenziario.CercaScadenze()) {
        QString testo = QStringLiteral("Nessuna pratica in scadenza presente in archivio");
        if (!scadenziario.esclusi().isEmpty())
            testo += QStringLiteral(".\r\n\r\n") + scadenziario.MessaggioEsclusi();
        MostraInformazione(testo);
        return;
    }
    mostraEsclusi(scadenziario);
    TScadenziarioPraticheForm form(scadenziario, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
