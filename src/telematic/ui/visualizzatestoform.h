#pragma once
// The text viewer: a long text shown read-only in a fixed modal window, lines wrapped at its
// width, with "Chiudi" (Esc closes too).
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qv
{

class TVisualizzaMemoForm : public QDialog
{
    Q_OBJECT
public:
    // testo with LF line ends; passoFisso shows it in a fixed-pitch font.
    TVisualizzaMemoForm(const QString &testo, const QString &titolo, bool passoFisso,
                        QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *ButtonCLOSE = nullptr;
};

// Shows the viewer modally (the program installs this with InstallaFinestraVisualizzaTesto).
void MostraVisualizzaTesto(const QString &testo, const QString &titolo, bool passoFisso);

} // namespace qv
