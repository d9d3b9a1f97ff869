#pragma once
// Small modal dialogs used from the menus and by other windows: the print options of two
// official forms, the system information list, a browser of any data packet, the product box
// and a picture viewer. Each has one plain function that shows it and returns its result.
#include "platform/clientdataset.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QCheckBox;
class QLabel;
class QTableView;
class QTableWidget;

namespace qv
{

class DataSetTableModel;
class ServiziComandiPratica;

// Print options of Modello 69 (kind 1, with the "Stampa Quadro C" box) and Modello F23 (kind 2).
class TStampaPDFModificabileForm : public QDialog
{
    Q_OBJECT
public:
    explicit TStampaPDFModificabileForm(int nTipo, QWidget *parent = nullptr);
    int nTipo;
    int nResult = 0; // 0 cancelled, 1 print, 2 editable PDF
    QCheckBox *modificabile;
    QCheckBox *quadroC;
};
// The result of the dialog; quadroC is the state of its box whatever the result.
int SelezionaOpzioniStampa(int nTipo, bool &quadroC);
// The print commands of the editor (Modello F23 and Modello 69) ask their options here.
void InstallaOpzioniStampa(ServiziComandiPratica &servizi);

class TInfoSistemaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TInfoSistemaForm(QWidget *parent = nullptr);
    QString cOSVersion;
    QTableWidget *elenco;
};
void ApriInfoSistema();

// Opens any data packet (XML or binary) in an editable grid; changes are written back to the
// packet's own file, in the form its name says.
class TDBBrowserForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDBBrowserForm(const QString &cartellaIniziale, QWidget *parent = nullptr);
    ~TDBBrowserForm() override;
    bool lResult = false;
    // Closes the packet shown (writing back its changes) and shows the file; false with the
    // reader's error shown when it cannot be read.
    bool apri(const QString &file);
    void salva();
    ClientDataSet &dataset() { return ds_; }
    QTableView *griglia;

protected:
    void done(int r) override;

private:
    void chiudiPacchetto();
    QString cartella_;
    ClientDataSet ds_;
    std::unique_ptr<DataSetTableModel> modello_;
};
bool ApriDatabaseBrowser(const QString &cartellaIniziale = {});

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *parent = nullptr);
};
void MostraInformazioniProdotto();

class TViewImgForm : public QDialog
{
    Q_OBJECT
public:
    explicit TViewImgForm(const QImage &immagine, QWidget *parent = nullptr);
};
void VisualizzaImmagine(const QImage &immagine);

} // namespace qv
