#include "shell/ui/autoupdateform.h"

#include "platform/messaggi.h"
#include "shell/autoaggiornamento.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <climits>

namespace qv
{

namespace
{

QLabel *testo(QWidget *padre, const QString &t, bool ricco = false)
{
    auto *l = new QLabel(t, padre);
    l->setTextFormat(ricco ? Qt::RichText : Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QLabel *titolo(QWidget *padre, const QString &t)
{
    QLabel *l = testo(padre, t);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    l->setFont(f);
    return l;
}

// "Premere <b>Avanti</b> per ...": the button's name stands out as on the button.
QLabel *premere(QWidget *padre, const char *pulsante, const QString &resto)
{
    return testo(
        padre, QStringLiteral("Premere <b>%1</b> %2").arg(QString::fromUtf8(pulsante), resto.toHtmlEscaped()),
        true);
}

} // namespace

TAutoUpdateForm::TAutoUpdateForm(AutoAggiornamento &stato, QWidget *parent) : QDialog(parent), stato_(stato)
{
    setWindowTitle(QStringLiteral("Auto aggiornamento"));
    pagine = new QStackedWidget(this);

    auto *introduzione = new QWidget(pagine);
    auto *l1 = new QVBoxLayout(introduzione);
    l1->addWidget(titolo(introduzione, QStringLiteral("Benvenuti nella funzione di auto aggiornamento")));
    l1->addSpacing(8);
    l1->addWidget(
        testo(introduzione, QStringLiteral("La funzione di auto-aggiornamento utilizzerà la connessione ad "
                                           "internet per verificare la disponibilità di eventuali service "
                                           "pack.")));
    l1->addWidget(
        premere(introduzione, "Avanti",
                QStringLiteral("per visualizzare gli aggiornamenti disponibili e le relative novità.")));
    l1->addStretch();
    lblAuto = testo(introduzione, QStringLiteral("E' possibile disabilitare questa funzione tramite il menù "
                                                 "Strumenti | Impostazioni generali ..."));
    l1->addWidget(lblAuto);
    pagine->addWidget(introduzione);

    auto *verifica = new QWidget(pagine);
    auto *l2 = new QVBoxLayout(verifica);
    lblRiga1 = testo(verifica, QString());
    QFont grassetto = lblRiga1->font();
    grassetto.setBold(true);
    lblRiga1->setFont(grassetto);
    lblRiga2 = testo(verifica, QString());
    for (QLabel *l : {lblRiga1, lblRiga2}) {
        l->setAlignment(Qt::AlignCenter);
        l2->addWidget(l);
    }
    l2->addSpacing(10);
    istruzioni = new QWidget(verifica);
    auto *li = new QVBoxLayout(istruzioni);
    li->setContentsMargins(0, 0, 0, 0);
    li->addWidget(premere(istruzioni, "Novità", QStringLiteral("per visualizzare le migliorie introdotte.")));
    li->addWidget(premere(istruzioni, "Avanti",
                          QStringLiteral("per iniziare il download degli aggiornamenti disponibili.")));
    l2->addWidget(istruzioni);
    l2->addStretch();
    grpDownload = new QGroupBox(QStringLiteral("Stato download"), verifica);
    auto *lg = new QVBoxLayout(grpDownload);
    barra = new QProgressBar(grpDownload);
    barra->setTextVisible(false);
    lblDownload = testo(grpDownload, QString());
    lg->addWidget(barra);
    lg->addWidget(lblDownload);
    l2->addWidget(grpDownload);
    pagine->addWidget(verifica);

    auto *completato = new QWidget(pagine);
    auto *l3 = new QVBoxLayout(completato);
    l3->addWidget(titolo(
        completato, QStringLiteral("Congratulazioni il download dell'aggiornamento è andato a buon fine.")));
    l3->addSpacing(8);
    l3->addWidget(premere(completato, "Avanti", QStringLiteral("per aprire la cartella del service pack")));
    l3->addWidget(
        premere(completato, "Annulla", QStringLiteral("per installare manualmente il service pack")));
    l3->addSpacing(8);
    lblFileSalvato = testo(completato, QString());
    lblFileSalvato->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l3->addWidget(lblFileSalvato);
    l3->addStretch();
    pagine->addWidget(completato);

    btnNovita = new QPushButton(QStringLiteral("Novità"), this);
    btnAvanti = new QPushButton(QStringLiteral("Avanti >>"), this);
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAvanti->setDefault(true);
    connect(btnNovita, &QPushButton::clicked, this, [this] { stato_.Novita(); });
    connect(btnAvanti, &QPushButton::clicked, this, &TAutoUpdateForm::avanti);
    connect(btnAnnulla, &QPushButton::clicked, this, &TAutoUpdateForm::reject);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(btnNovita);
    pulsanti->addStretch();
    pulsanti->addWidget(btnAvanti);
    pulsanti->addWidget(btnAnnulla);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pagine, 1);
    layout->addLayout(pulsanti);
    resize(560, 340);

    connect(&stato_, &AutoAggiornamento::cambiato, this, &TAutoUpdateForm::aggiorna);
    aggiorna();
}

void TAutoUpdateForm::aggiorna()
{
    pagine->setCurrentIndex(int(stato_.pagina));
    lblAuto->setVisible(stato_.lAuto);
    lblRiga1->setText(stato_.riga1);
    lblRiga2->setText(stato_.riga2);
    grpDownload->setVisible(stato_.gruppoDownload);
    // The bar counts in Kb. when the bytes would not fit its range.
    const qint64 scala = stato_.barraMassimo > INT_MAX ? 1024 : 1;
    barra->setRange(0, int(stato_.barraMassimo / scala));
    barra->setValue(int(stato_.barraPosizione / scala));
    lblDownload->setText(stato_.testoDownload);
    lblFileSalvato->setText(stato_.rigaFileSalvato);
    btnNovita->setVisible(stato_.novitaVisibile);
    istruzioni->setVisible(stato_.novitaVisibile);
    btnNovita->setEnabled(stato_.novitaAbilitata);
    btnAvanti->setEnabled(stato_.avanti);
    btnAnnulla->setText(stato_.captionAnnulla);
}

void TAutoUpdateForm::avanti()
{
    stato_.Avanti();
    if (stato_.chiusa() && isVisible())
        accept();
}

void TAutoUpdateForm::reject()
{
    // A running transfer stops here; the window then closes at once and the transfer's own
    // call returns on its way out.
    if (stato_.Annulla())
        QDialog::reject();
}

QString AvviaAggiornamento(bool programmato)
{
    QString perche;
    if (!AutoAggiornamento::Disponibile(&perche)) {
        if (!programmato)
            MostraInformazione(perche);
        return {};
    }
    AutoAggiornamento stato(programmato);
    TAutoUpdateForm form(stato, QApplication::activeWindow());
    form.exec();
    return stato.cResult;
}

} // namespace qv
