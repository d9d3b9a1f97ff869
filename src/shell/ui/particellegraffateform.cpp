#include "shell/ui/particellegraffateform.h"

#include "shell/particellegraffate.h"
#include "shell/ui/grigliedialogo.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qv
{

class TParticelleGraffateForm::Modello : public QAbstractTableModel
{
public:
    explicit Modello(ParticelleGraffate &p, QObject *parent) : QAbstractTableModel(parent), p_(p) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : p_.righe(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ParticelleGraffate::kColonne;
    }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return p_.valore(i.row(), i.column());
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char *const titoli[] = {"Foglio", "Mappale", "Sub."};
        return QString::fromLatin1(titoli[section]);
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        return QAbstractTableModel::flags(i) | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex &i, const QVariant &v, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        p_.imposta(i.row(), i.column(), v.toString());
        Q_EMIT dataChanged(i, i);
        return true;
    }
    void appesa(int riga)
    {
        beginInsertRows({}, riga, riga);
        endInsertRows();
    }
    void ricarica()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ParticelleGraffate &p_;
};

TParticelleGraffateForm::TParticelleGraffateForm(ParticelleGraffate &particelle, QWidget *parent)
    : QDialog(parent), particelle_(particelle)
{
    setObjectName(QStringLiteral("ParticelleGraffateForm"));
    setWindowTitle(QStringLiteral("Particella graffate"));
    modello_ = new Modello(particelle_, this);
    cxGrid1 = new QTableView;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(modello_);
    PreparaGrigliaModificabile(cxGrid1, {ParticelleGraffate::larghezza(0), ParticelleGraffate::larghezza(1),
                                         ParticelleGraffate::larghezza(2)});
    cxGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    Appendinuovaparticella1 = new QAction(QStringLiteral("Appendi nuova particella"), this);
    Appendinuovaparticella1->setObjectName(QStringLiteral("Appendinuovaparticella1"));
    Eliminaparticella1 = new QAction(QStringLiteral("Elimina particella"), this);
    Eliminaparticella1->setObjectName(QStringLiteral("Eliminaparticella1"));
    connect(Appendinuovaparticella1, &QAction::triggered, this,
            &TParticelleGraffateForm::Appendinuovaparticella1Click);
    connect(Eliminaparticella1, &QAction::triggered, this, &TParticelleGraffateForm::Eliminaparticella1Click);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    menu->addAction(Appendinuovaparticella1);
    menu->addAction(Eliminaparticella1);
    cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &pos) { menu->popup(cxGrid1->viewport()->mapToGlobal(pos)); });

    auto *nota = new QLabel(QStringLiteral("In caso di particelle con solito numero  di foglio è necessario "
                                           "indicare solo i dati relativi a mappale e subalterno"));
    nota->setWordWrap(true);

    ButtonOK = PulsanteDialogo(QStringLiteral("ButtonOK"), QStringLiteral("OK"));
    ButtonANNULLA = PulsanteDialogo(QStringLiteral("ButtonANNULLA"), QStringLiteral("Annulla"));
    connect(ButtonOK, &QPushButton::clicked, this, &TParticelleGraffateForm::ButtonOKClick);
    connect(ButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    auto *l = new QVBoxLayout(this);
    l->addWidget(cxGrid1, 1);
    l->addWidget(nota);
    l->addLayout(RigaPulsanti({ButtonOK, ButtonANNULLA}));
    resize(440, 300);
    if (particelle_.righe() > 0)
        cxGrid1->setCurrentIndex(modello_->index(0, 0));
}

void TParticelleGraffateForm::ButtonOKClick()
{
    ConfermaCellaInModifica(cxGrid1);
    lResult = true;
    accept();
}

void TParticelleGraffateForm::Appendinuovaparticella1Click()
{
    ConfermaCellaInModifica(cxGrid1);
    const int riga = particelle_.Appendi();
    modello_->appesa(riga);
    cxGrid1->setCurrentIndex(modello_->index(riga, 0));
    cxGrid1->setFocus();
}

void TParticelleGraffateForm::Eliminaparticella1Click()
{
    ConfermaCellaInModifica(cxGrid1);
    const QModelIndex corrente = cxGrid1->currentIndex();
    if (!corrente.isValid())
        return;
    if (!particelle_.Elimina(corrente.row()))
        return;
    modello_->ricarica();
    if (particelle_.righe() > 0)
        cxGrid1->setCurrentIndex(modello_->index(std::min(corrente.row(), particelle_.righe() - 1), 0));
}

bool MostraParticelleGraffate(ParticelleGraffate &particelle)
{
    TParticelleGraffateForm form(particelle, QApplication::activeWindow());
    form.exec();
    return form.lResult;
}

} // namespace qv
