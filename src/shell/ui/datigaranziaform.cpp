#include "shell/ui/datigaranziaform.h"

#include "platform/ui/databinding.h"
#include "shell/datigaranzia.h"
#include "shell/elenchivalori.h"
#include "shell/ui/grigliedialogo.h"
#include "store/pratica.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv
{

namespace
{

template <typename W> W *controllo(const char *nome)
{
    auto *w = new W;
    w->setObjectName(QString::fromLatin1(nome));
    EventiControlli::istanza().collegaEdit(w);
    return w;
}

} // namespace

TDialogoPacchetto::TDialogoPacchetto(Pratica &p, ClientDataSet &ds, QWidget *parent)
    : QDialog(parent), pratica_(p), ds_(ds), legami_(new DataBindingGroup(this))
{
    cxButtonOK = PulsanteDialogo(QStringLiteral("cxButtonOK"), QStringLiteral("OK"));
    cxButtonANNULLA = PulsanteDialogo(QStringLiteral("cxButtonANNULLA"), QStringLiteral("Annulla"));
    connect(cxButtonOK, &QPushButton::clicked, this, &TDialogoPacchetto::cxButtonOKClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &TDialogoPacchetto::reject);
}

void TDialogoPacchetto::componi(const QList<QPair<QString, QWidget *>> &campi)
{
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    for (const auto &[didascalia, w] : campi)
        form->addRow(didascalia, w);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addStretch();
    l->addLayout(RigaPulsanti({cxButtonOK, cxButtonANNULLA}));
}

void TDialogoPacchetto::cxButtonOKClick()
{
    if (!legami_->scriviTutti())
        return; // a refused value was told to the user: the dialog stays for the correction
    ConfermaPacchetto(pratica_, ds_);
    accept();
}

void TDialogoPacchetto::reject()
{
    // What was typed stays in the record, as it would after leaving the control.
    legami_->scriviTutti();
    QDialog::reject();
}

TDatiGaranziaForm::TDatiGaranziaForm(Pratica &p, QWidget *parent)
    : TDialogoPacchetto(p, p.ClientDataSetDATI, parent)
{
    setObjectName(QStringLiteral("DatiGaranziaForm"));
    setWindowTitle(QStringLiteral("Dati garanzia prestata da terzi"));
    ClientDataSet &d = p.ClientDataSetDATI;
    cxDBImageComboBoxTIPOGARANZIA = controllo<QComboBox>("cxDBImageComboBoxTIPOGARANZIA");
    cxDBTextEditCODFIS = controllo<QLineEdit>("cxDBTextEditCODFIS");
    cxDBTextEditCODFIS_2 = controllo<QLineEdit>("cxDBTextEditCODFIS_2");
    cxDBCheckBoxGARANZIASOGGIVA = controllo<QCheckBox>("cxDBCheckBoxGARANZIASOGGIVA");
    cxDBCheckBoxGARANZIASOGGIVA->setText(QStringLiteral("Garanzia soggetta IVA"));
    for (QLineEdit *e : {cxDBTextEditCODFIS, cxDBTextEditCODFIS_2})
        e->setFixedWidth(170);
    legami_->combo(d, QStringLiteral("TIPOGARANZIA"), cxDBImageComboBoxTIPOGARANZIA,
                   ElencoValori(QStringLiteral("TIPOGARANZIA")));
    legami_->lineEdit(d, QStringLiteral("CODFISGARANTE"), cxDBTextEditCODFIS, true);
    legami_->lineEdit(d, QStringLiteral("CODFISGARANTE2"), cxDBTextEditCODFIS_2, true);
    legami_->checkBox(d, QStringLiteral("GARANZIASOGGIVA"), cxDBCheckBoxGARANZIASOGGIVA);
    componi({{QStringLiteral("Tipo di garanzia:"), cxDBImageComboBoxTIPOGARANZIA},
             {QStringLiteral("Codice fiscale del garante:"), cxDBTextEditCODFIS},
             {QStringLiteral("Codice fiscale del 2° garante:"), cxDBTextEditCODFIS_2},
             {QString(), cxDBCheckBoxGARANZIASOGGIVA}});
    resize(460, sizeHint().height());
}

TNumeroAllegatiForm::TNumeroAllegatiForm(Pratica &p, QWidget *parent)
    : TDialogoPacchetto(p, p.ClientDataSetCRONOLOGIA, parent)
{
    setObjectName(QStringLiteral("NumeroAllegatiForm"));
    setWindowTitle(QStringLiteral("Numero allegati"));
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    cxDBTextEditSCRITTURE = controllo<QLineEdit>("cxDBTextEditSCRITTURE");
    cxDBTextEditRICEVUTE = controllo<QLineEdit>("cxDBTextEditRICEVUTE");
    cxDBTextEditMAPPE = controllo<QLineEdit>("cxDBTextEditMAPPE");
    for (const auto &[campo, e] : {std::pair{"NUMSCRITTURE", cxDBTextEditSCRITTURE},
                                   {"NUMRICEVUTE", cxDBTextEditRICEVUTE},
                                   {"NUMMAPPE", cxDBTextEditMAPPE}}) {
        e->setFixedWidth(80);
        legami_->amountEdit(c, QString::fromLatin1(campo), e);
    }
    componi({{QStringLiteral("Scritture private e inventari:"), cxDBTextEditSCRITTURE},
             {QStringLiteral("Ricevute e quietanze:"), cxDBTextEditRICEVUTE},
             {QStringLiteral("Mappe, planimetrie e disegni:"), cxDBTextEditMAPPE}});
    resize(360, sizeHint().height());
}

void MostraDatiGaranzia(Pratica &p)
{
    TDatiGaranziaForm form(p, QApplication::activeWindow());
    form.exec();
}

void MostraNumeroAllegati(Pratica &p)
{
    TNumeroAllegatiForm form(p, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
