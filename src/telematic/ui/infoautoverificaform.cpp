#include "telematic/ui/infoautoverificaform.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace qv
{

TInfoAutoVerificaForm::TInfoAutoVerificaForm(Pratica &pratica, QWidget *parent)
    : QDialog(parent), verifica_(pratica)
{
    setObjectName(QStringLiteral("InfoAutoVerificaForm"));
    setWindowTitle(InfoAutoVerifica::Titolo());

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    Image1->setFixedSize(48, 48);

    // Fixed-width texts keep the dialog's size the same on every screen.
    constexpr int kLarghezzaTesti = 430;
    cxLabelAVVISO = new QLabel(InfoAutoVerifica::Avviso());
    cxLabelAVVISO->setObjectName(QStringLiteral("cxLabelAVVISO"));
    cxLabelISTRUZIONI = new QLabel(InfoAutoVerifica::Istruzioni());
    cxLabelISTRUZIONI->setObjectName(QStringLiteral("cxLabelISTRUZIONI"));
    for (QLabel *l : {cxLabelAVVISO, cxLabelISTRUZIONI}) {
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
        l->setFixedWidth(kLarghezzaTesti);
    }

    cxCheckBoxAUTOVERIFICA = new QCheckBox(InfoAutoVerifica::DidascaliaEsenzione());
    cxCheckBoxAUTOVERIFICA->setObjectName(QStringLiteral("cxCheckBoxAUTOVERIFICA"));
    cxCheckBoxAUTOVERIFICA->setChecked(verifica_.AutoVerifica());
    connect(cxCheckBoxAUTOVERIFICA, &QCheckBox::clicked, this, [this](bool esente) {
        if (!verifica_.ImpostaAutoVerifica(esente))
            cxCheckBoxAUTOVERIFICA->setChecked(verifica_.AutoVerifica());
    });

    cxButtonPROSEGUI = new QPushButton(QStringLiteral("Prosegui"));
    cxButtonPROSEGUI->setObjectName(QStringLiteral("cxButtonPROSEGUI"));
    cxButtonINTERROMPI = new QPushButton(QStringLiteral("Interrompi"));
    cxButtonINTERROMPI->setObjectName(QStringLiteral("cxButtonINTERROMPI"));
    for (QPushButton *b : {cxButtonPROSEGUI, cxButtonINTERROMPI})
        b->setMinimumWidth(100);
    connect(cxButtonPROSEGUI, &QPushButton::clicked, this, [this] {
        verifica_.Prosegui();
        accept();
    });
    connect(cxButtonINTERROMPI, &QPushButton::clicked, this, [this] {
        verifica_.Interrompi();
        accept();
    });

    auto *testi = new QVBoxLayout;
    testi->addWidget(cxLabelAVVISO);
    testi->addSpacing(8);
    testi->addWidget(cxLabelISTRUZIONI);
    testi->addSpacing(12);
    testi->addWidget(cxCheckBoxAUTOVERIFICA);
    auto *icona = new QVBoxLayout;
    icona->addWidget(Image1);
    icona->addStretch();
    auto *corpo = new QHBoxLayout;
    corpo->addLayout(icona);
    corpo->addSpacing(12);
    corpo->addLayout(testi);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonPROSEGUI);
    pulsanti->addWidget(cxButtonINTERROMPI);
    auto *l = new QVBoxLayout(this);
    l->addLayout(corpo);
    l->addSpacing(8);
    l->addLayout(pulsanti);
    l->setSizeConstraint(QLayout::SetFixedSize);
    setSizeGripEnabled(false);

    setTabOrder(cxButtonINTERROMPI, cxButtonPROSEGUI);
    setTabOrder(cxButtonPROSEGUI, cxCheckBoxAUTOVERIFICA);
    cxButtonINTERROMPI->setDefault(true);
    cxButtonINTERROMPI->setFocus();
}

void TInfoAutoVerificaForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (const QScreen *schermo = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(schermo->availableGeometry().center());
        move(r.topLeft());
    }
    cxButtonINTERROMPI->setFocus();
}

void TInfoAutoVerificaForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cxButtonINTERROMPI->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool MostraInfoAutoVerifica(Pratica &pratica)
{
    TInfoAutoVerificaForm form(pratica, QApplication::activeWindow());
    form.exec();
    return form.lResult();
}

} // namespace qv
