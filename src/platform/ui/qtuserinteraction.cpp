#include "platform/ui/qtuserinteraction.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace qv
{

namespace
{

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(MessageButton b)
{
    switch (b) {
    case MessageButton::Ok:
        return QMessageBox::AcceptRole;
    case MessageButton::Yes:
        return QMessageBox::YesRole;
    case MessageButton::No:
        return QMessageBox::NoRole;
    case MessageButton::Cancel:
    case MessageButton::Close:
        return QMessageBox::RejectRole;
    case MessageButton::Abort:
    case MessageButton::Retry:
    case MessageButton::Ignore:
    case MessageButton::All:
    case MessageButton::NoToAll:
    case MessageButton::YesToAll:
    case MessageButton::Help:
        // Every button closes the message with its own answer (a help role would not close it).
        return QMessageBox::ActionRole;
    case MessageButton::None:
        break;
    }
    return QMessageBox::InvalidRole;
}

// The wait window: modal to the program while it is shown, yet shown without a nested exec(),
// since the caller runs the loop that polls for the outside program's output.
class FinestraAttesa : public QDialog
{
public:
    FinestraAttesa(QWidget *parent, const QString &titolo, const QString &testo) : QDialog(parent)
    {
        setObjectName(QStringLiteral("FinestraAttesa"));
        setWindowTitle(titolo);
        setWindowModality(Qt::ApplicationModal);
        auto *l = new QVBoxLayout(this);
        auto *etichetta = new QLabel(testo);
        etichetta->setTextFormat(Qt::PlainText);
        etichetta->setWordWrap(true);
        l->addWidget(etichetta);
        auto *barra = new QProgressBar;
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        l->addWidget(barra);
        auto *riga = new QHBoxLayout;
        riga->addStretch();
        auto *annulla = new QPushButton(QStringLiteral("Annulla"));
        annulla->setObjectName(QStringLiteral("cxButtonANNULLA"));
        riga->addWidget(annulla);
        l->addLayout(riga);
        connect(annulla, &QPushButton::clicked, this, [this] { annullato_ = true; });
        setMinimumWidth(380);
    }
    bool annullato() const { return annullato_; }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        annullato_ = true;
        e->ignore(); // the window goes when the wait ends
    }
    void reject() override { annullato_ = true; }

private:
    bool annullato_ = false;
};

class AttesaQt : public WaitWindow
{
public:
    AttesaQt(QWidget *parent, const QString &titolo, const QString &testo)
        : finestra_(new FinestraAttesa(parent, titolo, testo))
    {
        finestra_->show();
    }
    ~AttesaQt() override { delete finestra_.data(); }
    bool cancelled() const override { return !finestra_ || finestra_->annullato(); }

private:
    QPointer<FinestraAttesa> finestra_;
};

} // namespace

void QtUserInteraction::setProgressBar(QProgressBar *bar)
{
    progress_ = bar;
}

QWidget *QtUserInteraction::parentWindow()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

MessageButton QtUserInteraction::showMessage(const MessageRequest &request)
{
    if (request.beep)
        QApplication::beep();
    QMessageBox box(iconOf(request.kind), request.title, request.text, QMessageBox::NoButton, parentWindow());
    // Texts come from data and users: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    std::map<QAbstractButton *, MessageButton> result;
    for (const auto &bc : request.buttons) {
        QPushButton *b = box.addButton(bc.caption, roleOf(bc.button));
        result[b] = bc.button;
        if (bc.button == request.enterResult())
            box.setDefaultButton(b);
        if (bc.button == request.escapeResult())
            box.setEscapeButton(b);
    }
    box.exec();
    auto it = result.find(box.clickedButton());
    return it != result.end() ? it->second : request.escapeResult();
}

int QtUserInteraction::chooseItem(const QString &title, const QString &prompt, const QStringList &items,
                                  int current)
{
    if (!chooser_ || items.isEmpty())
        return -1;
    return chooser_(title, prompt, items, current);
}

static QString withExtension(QString name, const QString &ext)
{
    if (!name.isEmpty() && !ext.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + ext;
    return name;
}

static QString initialPath(const FileDialogRequest &r)
{
    if (r.fileName.isEmpty())
        return r.folder;
    if (QFileInfo(r.fileName).isAbsolute() || r.folder.isEmpty())
        return r.fileName;
    return r.folder + QLatin1Char('/') + r.fileName;
}

QString QtUserInteraction::openFileName(const FileDialogRequest &request)
{
    return QFileDialog::getOpenFileName(parentWindow(), request.title, initialPath(request), request.filter);
}

QString QtUserInteraction::saveFileName(const FileDialogRequest &request)
{
    return withExtension(
        QFileDialog::getSaveFileName(parentWindow(), request.title, initialPath(request), request.filter),
        request.defaultExtension);
}

QString QtUserInteraction::folderName(const QString &title, const QString &folder)
{
    return QFileDialog::getExistingDirectory(parentWindow(), title, folder);
}

bool QtUserInteraction::askText(const TextRequest &request, QString *answer)
{
    QInputDialog d(parentWindow());
    d.setObjectName(QStringLiteral("DomandaTesto"));
    d.setInputMode(QInputDialog::TextInput);
    d.setWindowTitle(request.title);
    d.setLabelText(request.prompt);
    d.setTextValue(request.text);
    d.setTextEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
    if (request.maxLength > 0)
        if (auto *riga = d.findChild<QLineEdit *>())
            riga->setMaxLength(request.maxLength);
    d.setOkButtonText(QStringLiteral("OK"));
    d.setCancelButtonText(QStringLiteral("Annulla"));
    if (d.exec() != QDialog::Accepted)
        return false;
    *answer = d.textValue();
    return true;
}

std::unique_ptr<WaitWindow> QtUserInteraction::showWait(const QString &title, const QString &text)
{
    return std::make_unique<AttesaQt>(parentWindow(), title, text);
}

void QtUserInteraction::setProgress(int value, int maximum)
{
    if (!progress_)
        return;
    progress_->setVisible(maximum > 0);
    progress_->setMaximum(qMax(maximum, 0));
    progress_->setValue(qBound(0, value, qMax(maximum, 0)));
}

void QtUserInteraction::beginBusy()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
void QtUserInteraction::endBusy()
{
    QApplication::restoreOverrideCursor();
}

QString QtUserInteraction::clipboardText()
{
    return QApplication::clipboard()->text();
}
void QtUserInteraction::setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

bool QtUserInteraction::openWithDefaultProgram(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace qv
