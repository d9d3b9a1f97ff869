#pragma once
// "Consenso al trattamento dati": the boxes the user must check before attachments leave the
// machine (two) or before remote assistance starts (three), "OK", "Annulla" and
// "Visualizza condizioni".
#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;

namespace qv
{

class TConsensoTicketForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConsensoTicketForm(bool remota, QWidget *parent = nullptr);

    bool lTeamViewer; // the remote-assistance wording
    bool lResult = false;
    QList<QCheckBox *> caselle;
    QPushButton *btnOK, *btnAnnulla, *btnCondizioni;

private:
    void ok();
};

// True only when the user confirmed with every box checked.
bool RichiediConsenso(bool remota);

} // namespace qv
