#pragma once
// "Scegli annualità canoni variabili": the annuities with a rent in a list-only combo and
// "Chiudi". However it closes, the annuity shown is the one chosen.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace qv
{

class TScegliAnnualitaCanoniVariabiliForm : public QDialog
{
    Q_OBJECT
public:
    explicit TScegliAnnualitaCanoniVariabiliForm(const QStringList &righe, QWidget *parent = nullptr);

    QComboBox *cxComboBoxANNUALITA;
    QPushButton *cxButtonCHIUDI;
    // The row shown: the result whether "Chiudi", Esc or the close box ended the dialog.
    int riga() const;
};

// Shows the choice modally over the active window; the row shown when it closed.
int MostraSceltaAnnualita(const QStringList &righe);

} // namespace qv
