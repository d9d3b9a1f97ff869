#pragma once
// "Quote di possesso": the lessors of a property's shares with their percentages; only the
// percentages can be changed. The rows and their rules are the core's QuotePossesso.
#include <QDialog>

class QPushButton;
class QTableView;

namespace qv
{

class QuotePossesso;

class TQuotePossessoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TQuotePossessoForm(QuotePossesso &quote, QWidget *parent = nullptr);

    QTableView *cxGrid1 = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonANNULLA = nullptr;
    bool lResult = false;

    void ButtonOKClick();

private:
    class Modello;
    QuotePossesso &quote_;
    Modello *modello_ = nullptr;
};

bool MostraQuotePossesso(QuotePossesso &quote);

} // namespace qv
