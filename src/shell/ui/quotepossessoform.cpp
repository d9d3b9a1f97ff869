#include "shell/ui/quotepossessoform.h"

#include "shell/quotepossesso.h"
#include "shell/ui/grigliedialogo.h"
#include "platform/messaggi.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qv
{

class TQuotePossessoForm::Modello : public QAbstractTableModel
{
public:
    explicit Modello(QuotePossesso &q, QObject *parent) : QAbstractTableModel(parent), q_(q) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(q_.righe().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        const QuotePossesso::Riga &r = q_.righe().at(i.row());
        if (i.column() == 0)
            return role == Qt::DisplayRole ? QVariant(r.locatore) : QVariant();
        if (role == Qt::DisplayRole)
            return q_.testoPercentuale(i.row());
        if (role == Qt::EditRole)
            return r.percentuale && r.percentuale->units != 0 ? r.percentuale->toItalian(false) : QString();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Locatore") : QStringLiteral("% Possesso");
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        return i.column() == 1 ? f | Qt::ItemIsEditable : f;
    }
    bool setData(const QModelIndex &i, const QVariant &v, int role) override
    {
        if (role != Qt::EditRole || i.column() != 1)
            return false;
        QString errore;
        if (!q_.impostaPercentuale(i.row(), v.toString(), &errore)) {
            MostraErrore(errore); // the share keeps its value
            rifiuto = true;
            return false;
        }
        Q_EMIT dataChanged(i, i);
        return true;
    }

    bool rifiuto = false; // a typed percentage was refused since the flag was cleared

private:
    QuotePossesso &q_;
};

TQuotePossessoForm::TQuotePossessoForm(QuotePossesso &quote, QWidget *parent) : QDialog(parent), quote_(quote)
{
    setObjectName(QStringLiteral("QuotePossessoForm"));
    setWindowTitle(QStringLiteral("Quote di possesso"));
    auto *modello = modello_ = new Modello(quote_, this);
    cxGrid1 = new QTableView;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(modello);
    PreparaGrigliaModificabile(cxGrid1, {0, 20});
    cxGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    cxGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    cxGrid1->setColumnWidth(1, 100);

    ButtonOK = PulsanteDialogo(QStringLiteral("ButtonOK"), QStringLiteral("OK"));
    ButtonANNULLA = PulsanteDialogo(QStringLiteral("ButtonANNULLA"), QStringLiteral("Annulla"));
    connect(ButtonOK, &QPushButton::clicked, this, &TQuotePossessoForm::ButtonOKClick);
    connect(ButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    auto *l = new QVBoxLayout(this);
    l->addWidget(cxGrid1, 1);
    l->addLayout(RigaPulsanti({ButtonOK, ButtonANNULLA}));
    resize(460, 260);
    if (!quote_.righe().isEmpty())
        cxGrid1->setCurrentIndex(modello->index(0, 1));
}

void TQuotePossessoForm::ButtonOKClick()
{
    // A percentage refused as "OK" wrote it keeps the dialog open for the user to correct.
    modello_->rifiuto = false;
    ConfermaCellaInModifica(cxGrid1);
    if (modello_->rifiuto)
        return;
    lResult = true;
    accept();
}

bool MostraQuotePossesso(QuotePossesso &quote)
{
    TQuotePossessoForm form(quote, QApplication::activeWindow());
    form.exec();
    return form.lResult;
}

} // namespace qv
