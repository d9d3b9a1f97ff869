#include "shell/ui/consensoticketform.h"

#include "platform/messaggi.h"
#include "shell/assistenza.h"
#include "shell/serviziproduttore.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv
{

namespace
{

// A check box caption that wraps: a click on the text ticks the box as a click on the box does.
class TestoCasella : public QLabel
{
public:
    TestoCasella(const QString &testo, QCheckBox *casella, QWidget *padre)
        : QLabel(testo, padre), casella_(casella)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            casella_->toggle();
    }

private:
    QCheckBox *casella_;
};

} // namespace

TConsensoTicketForm::TConsensoTicketForm(bool remota, QWidget *parent) : QDialog(parent), lTeamViewer(remota)
{
    setWindowTitle(QStringLiteral("Consenso al trattamento dati"));
    auto *griglia = new QGridLayout;
    griglia->setHorizontalSpacing(8);
    griglia->setVerticalSpacing(14);
    griglia->setColumnStretch(1, 1);
    int riga = 0;
    for (const QString &testo : TestiConsenso(remota)) {
        auto *c = new QCheckBox(this);
        c->setAccessibleName(testo);
        caselle.append(c);
        griglia->addWidget(c, riga, 0, Qt::AlignTop);
        griglia->addWidget(new TestoCasella(testo, c, this), riga, 1);
        ++riga;
    }
    btnCondizioni = new QPushButton(QStringLiteral("Visualizza condizioni"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnOK->setDefault(true);
    connect(btnCondizioni, &QPushButton::clicked, this,
            [] { ApriPaginaProduttore(QStringLiteral("/incarico_responsabile_trattamento_dati/")); });
    connect(btnOK, &QPushButton::clicked, this, &TConsensoTicketForm::ok);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(btnCondizioni);
    pulsanti->addStretch();
    pulsanti->addWidget(btnOK);
    pulsanti->addWidget(btnAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(griglia);
    layout->addSpacing(10);
    layout->addLayout(pulsanti);
    setMinimumWidth(560);
}

void TConsensoTicketForm::ok()
{
    for (QCheckBox *c : caselle)
        if (!c->isChecked()) {
            MostraInformazione(QStringLiteral(
                "Per proseguire è necessario acconsentire alle condizioni per il trattamento dei dati"));
            return;
        }
    lResult = true;
    accept();
}

bool RichiediConsenso(bool remota)
{
    TConsensoTicketForm form(remota, QApplication::activeWindow());
    form.exec();
    return form.lResult;
}

} // namespace qv
