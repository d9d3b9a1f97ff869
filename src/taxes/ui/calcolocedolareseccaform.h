#pragma once
// The flat-rate convenience dialog: the lessor's other income, the rental income and a few rates
// typed in, the two regimes' yearly burden shown side by side with the cheaper one marked. The
// figures are the core's (taxes/calcolocedolaresecca.h); "OK" keeps them in the pratica,
// "Chiudi" leaves the pratica as it was, "Stampa" makes a PDF document of the pratica.
#include <QDialog>
#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv
{

class CalcoloCedolareSecca;
class DataBindingGroup;
class Pratica;

class TCalcoloCedolareSeccaForm : public QDialog
{
    Q_OBJECT
public:
    // The comparison must be open (CalcoloCedolareSecca::Apri).
    explicit TCalcoloCedolareSeccaForm(CalcoloCedolareSecca &calcolo, QWidget *parent = nullptr);
    ~TCalcoloCedolareSeccaForm() override;

    // The edits of the typed figures, by field name.
    QLineEdit *edit(const QString &campo) const { return edits_.value(campo); }
    // The shown values: by row name ("REDDITONETTO", "TOTALE", ...) and column (0 ordinary,
    // 1 flat rate).
    QLabel *valore(const QString &riga, int colonna) const
    {
        return valori_.value(riga + QString::number(colonna));
    }
    // The marks of the two totals; their tooltips say which regime is the cheaper.
    QLabel *cxImageSTANDARD;
    QLabel *cxImageCEDOLARE;
    QLabel *cxLabelANNO;
    QPushButton *cxButtonDETRAZIONILAVORO;
    QPushButton *cxButtonOK;
    QPushButton *cxButtonANNULLA;
    QPushButton *cxButtonStampa;

    void Ricalcola(); // shows the figures again
    void cxButtonDETRAZIONILAVOROClick();
    void cxButtonOKClick();
    void cxButtonStampaClick();

private:
    QLabel *aggiungiValore(const QString &riga, int colonna);
    CalcoloCedolareSecca &calcolo_;
    DataBindingGroup *binding_;
    QMap<QString, QLineEdit *> edits_;
    QMap<QString, QLabel *> valori_;
};

// Creates, shows modally and frees the dialog for the pratica, with the law of the current year;
// a table or a packet that cannot be read is told and nothing opens.
void MostraCalcoloCedolareSecca(Pratica &pratica);

} // namespace qv
