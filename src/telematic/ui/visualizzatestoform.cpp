#include "telematic/ui/visualizzatestoform.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qv
{

TVisualizzaMemoForm::TVisualizzaMemoForm(const QString &testo, const QString &titolo, bool passoFisso,
                                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("VisualizzaMemoForm"));
    setWindowTitle(titolo);
    setModal(true);

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont carattere(passoFisso ? QStringLiteral("Liberation Mono") : QStringLiteral("Liberation Sans"));
    carattere.setStyleHint(passoFisso ? QFont::Monospace : QFont::SansSerif);
    carattere.setPixelSize(13);
    Memo1->setFont(carattere);
    Memo1->setPlainText(testo);

    ButtonCLOSE = new QPushButton(QStringLiteral("Chiudi"));
    ButtonCLOSE->setObjectName(QStringLiteral("ButtonCLOSE"));
    ButtonCLOSE->setDefault(true);
    connect(ButtonCLOSE, &QPushButton::clicked, this, &QDialog::reject);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(ButtonCLOSE);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Memo1, 1);
    v->addLayout(pulsanti);

    setFixedSize(680, 441);
    if (const QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
    ButtonCLOSE->setFocus();
}

void MostraVisualizzaTesto(const QString &testo, const QString &titolo, bool passoFisso)
{
    TVisualizzaMemoForm f(testo, titolo, passoFisso, QApplication::activeWindow());
    f.exec();
}

} // namespace qv
