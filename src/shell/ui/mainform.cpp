#include "shell/ui/mainform.h"

#include <QMdiArea>
#include <QStatusBar>

namespace qv {

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), mdi_(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Qualtavo"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    statusBar()->showMessage(QStringLiteral("Pronto"));
    resize(1100, 750);
}

} // namespace qv
