#pragma once
// "Particella graffate": the merged parcels of a property in a grid of sheet, parcel and sub,
// with a context menu to append and delete parcels. The rows and their rules are the core's
// ParticelleGraffate; the window shows them and passes the user's edits on.
#include <QDialog>

class QAction;
class QPushButton;
class QTableView;

namespace qv
{

class ParticelleGraffate;

class TParticelleGraffateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TParticelleGraffateForm(ParticelleGraffate &particelle, QWidget *parent = nullptr);

    QTableView *cxGrid1 = nullptr;
    QAction *Appendinuovaparticella1 = nullptr;
    QAction *Eliminaparticella1 = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonANNULLA = nullptr;
    bool lResult = false;

    void ButtonOKClick();
    void Appendinuovaparticella1Click();
    void Eliminaparticella1Click();

private:
    class Modello;
    ParticelleGraffate &particelle_;
    Modello *modello_ = nullptr;
};

// Shows the dialog over the active window; true on "OK".
bool MostraParticelleGraffate(ParticelleGraffate &particelle);

} // namespace qv
