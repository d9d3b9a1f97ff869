#pragma once
// Two small dialogs whose controls edit the editor's records in place: "Dati garanzia prestata
// da terzi" on the general data and "Numero allegati" on the current fulfilment. "OK" posts the
// record and saves its packet into the working folder; "Annulla" and Esc close, what was typed
// staying in the record.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv
{

class ClientDataSet;
class DataBindingGroup;
class Pratica;

// What both dialogs share: the bindings, "OK" and "Annulla".
class TDialogoPacchetto : public QDialog
{
    Q_OBJECT
public:
    QPushButton *cxButtonOK = nullptr;
    QPushButton *cxButtonANNULLA = nullptr;

    void cxButtonOKClick();
    void reject() override; // "Annulla", Esc and the close box

protected:
    TDialogoPacchetto(Pratica &p, ClientDataSet &ds, QWidget *parent);
    // Lays out the captioned controls above the buttons.
    void componi(const QList<QPair<QString, QWidget *>> &campi);

    Pratica &pratica_;
    ClientDataSet &ds_;
    DataBindingGroup *legami_;
};

class TDatiGaranziaForm : public TDialogoPacchetto
{
    Q_OBJECT
public:
    explicit TDatiGaranziaForm(Pratica &p, QWidget *parent = nullptr);

    QComboBox *cxDBImageComboBoxTIPOGARANZIA;
    QLineEdit *cxDBTextEditCODFIS;
    QLineEdit *cxDBTextEditCODFIS_2;
    QCheckBox *cxDBCheckBoxGARANZIASOGGIVA;
};

class TNumeroAllegatiForm : public TDialogoPacchetto
{
    Q_OBJECT
public:
    explicit TNumeroAllegatiForm(Pratica &p, QWidget *parent = nullptr);

    QLineEdit *cxDBTextEditSCRITTURE;
    QLineEdit *cxDBTextEditRICEVUTE;
    QLineEdit *cxDBTextEditMAPPE;
};

void MostraDatiGaranzia(Pratica &p);
void MostraNumeroAllegati(Pratica &p);

} // namespace qv
