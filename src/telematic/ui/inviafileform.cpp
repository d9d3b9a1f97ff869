#include "telematic/ui/inviafileform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qv
{

TInviaFileForm::TInviaFileForm(InvioFileEntratel &invio, QWidget *parent) : QDialog(parent), invio_(invio)
{
    setObjectName(QStringLiteral("InviaFileForm"));
    setWindowTitle(QStringLiteral("Invia file"));
    auto *titolo = new QLabel(QStringLiteral("TRASMISSIONE TELEMATICA CONTRATTI DI LOCAZIONE E ADEMPIMENTI SUCCESSIVI"));
    QFont grassetto = titolo->font();
    grassetto.setBold(true);
    titolo->setFont(grassetto);
    titolo->setAlignment(Qt::AlignCenter);
    cxLabelCOUNTDOWN = new QLabel;
    cxLabelCOUNTDOWN->setObjectName(QStringLiteral("cxLabelCOUNTDOWN"));
    QFont grande = cxLabelCOUNTDOWN->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    cxLabelCOUNTDOWN->setFont(grande);
    cxLabelCOUNTDOWN->setAlignment(Qt::AlignCenter);
    cxButtonANNULLA = new QPushButton;
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    cxButtonANNULLA->setMinimumSize(160, 36);
    cxButtonANNULLA->setAutoDefault(false);
    cxLabelANNULLA = new QLabel;
    cxLabelANNULLA->setObjectName(QStringLiteral("cxLabelANNULLA"));
    cxLabelANNULLA->setAlignment(Qt::AlignCenter);
    cxProgressBar1 = new QProgressBar;
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->setRange(0, 0); // a running bar: the length of a sending is not known
    cxProgressBar1->setTextVisible(true);
    cxProgressBar1->hide();
    etichettaProgresso = new QLabel;
    etichettaProgresso->setObjectName(QStringLiteral("etichettaProgresso"));
    etichettaProgresso->setAlignment(Qt::AlignCenter);
    etichettaProgresso->hide();
    TimerCOUNTDOWN = new QTimer(this);
    TimerCOUNTDOWN->setSingleShot(true);
    TimerPROGRESSBAR = new QTimer(this);
    TimerPROGRESSBAR->setInterval(1000);

    connect(cxButtonANNULLA, &QPushButton::clicked, this, [this] { invio_.Annulla(); });
    connect(TimerCOUNTDOWN, &QTimer::timeout, this, [this] {
        if (invio_.nSecondi() < 1 && invio_.stato() == StatoInvioFile::Conteggio)
            TimerPROGRESSBAR->start();
        const int dopo = invio_.TickConteggio();
        if (dopo >= 0)
            TimerCOUNTDOWN->start(dopo);
    });
    connect(TimerPROGRESSBAR, &QTimer::timeout, this, [this] { invio_.TickProgresso(); });
    invio_.aggiornata = [this] { aggiorna(); };
    invio_.chiudi = [this] {
        TimerPROGRESSBAR->stop();
        TimerCOUNTDOWN->stop();
        QDialog::reject();
    };

    auto *l = new QVBoxLayout(this);
    l->addWidget(titolo);
    l->addSpacing(12);
    l->addWidget(cxLabelCOUNTDOWN);
    l->addSpacing(12);
    l->addWidget(cxButtonANNULLA, 0, Qt::AlignHCenter);
    l->addWidget(cxLabelANNULLA);
    l->addWidget(etichettaProgresso);
    l->addWidget(cxProgressBar1);
    setFixedSize(qMax(620, sizeHint().width()), sizeHint().height() + 24);
    aggiorna();
}

void TInviaFileForm::aggiorna()
{
    cxLabelCOUNTDOWN->setText(invio_.etichetta);
    cxButtonANNULLA->setText(invio_.pulsante);
    cxButtonANNULLA->setEnabled(invio_.pulsanteAttivo);
    cxLabelANNULLA->setText(invio_.suggerimento);
    cxLabelANNULLA->setVisible(!invio_.progressoVisibile);
    cxProgressBar1->setVisible(invio_.progressoVisibile);
    cxProgressBar1->setFormat(invio_.testoProgresso);
    etichettaProgresso->setVisible(invio_.progressoVisibile);
    etichettaProgresso->setText(invio_.testoProgresso.trimmed());
}

void TInviaFileForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (avviato_)
        return;
    avviato_ = true;
    TimerCOUNTDOWN->start(invio_.Mostra());
}

void TInviaFileForm::closeEvent(QCloseEvent *e)
{
    if (!invio_.Chiusura()) {
        e->ignore();
        return;
    }
    TimerCOUNTDOWN->stop();
    QDialog::closeEvent(e);
}

void TInviaFileForm::reject()
{
    // Esc counts as the close box: no closing while the file is being sent.
    if (invio_.Chiusura()) {
        TimerCOUNTDOWN->stop();
        QDialog::reject();
    }
}

void MostraInvioFile(InvioFileEntratel &invio)
{
    TInviaFileForm form(invio, QApplication::activeWindow());
    form.exec();
    invio.aggiornata = [] {};
    invio.chiudi = [] {};
}

} // namespace qv
