// The fulfilment page's two "Preleva dati banca" buttons: the banks table opens as a picker,
// the chosen bank fills the current fulfilment and the editor posts it.
#include "ambiente.h"
#include "platform/packetfile.h"
#include "quandoaperto.h"
#include "shell/tabellabanche.h"
#include "shell/ui/tabellabancheform.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// A banks table of two banks in a program-data folder of its own, and the window installed as
// the program installs it.
struct Banche {
    QTemporaryDir tmp;
    QString salvato = cSystemPath;
    Banche()
    {
        cSystemPath = tmp.path();
        ClientDataSet ds;
        ds.setFieldDefs(CampiBanche());
        ds.createDataSet();
        for (const char *nome : {"BANCA UNO", "BANCA DUE"}) {
            ds.append();
            ds.setValue("PADRE", 0);
            ds.setValue("ICONA", 0);
            ds.setValue("DESCRIZIONE", nome);
            for (const QString &c : CampiPagamentoBanca())
                ds.setValue(c, QString(nome).right(1) + c.left(1));
            ds.setValue("IBAN",
                        QString("IT60X05428111010000001234") + QString(nome).right(1).toLower() + "Z");
            ds.post();
        }
        saveToFile(ds, tmp.filePath("BANCHE.CDS"), PacketFormat::Binary);
        InstallaFinestraTabellaBanche([](TabellaBanche &t) { MostraTabellaBanche(t, nullptr); });
    }
    ~Banche()
    {
        InstallaFinestraTabellaBanche({});
        cSystemPath = salvato;
    }
};

QPoint centro(QTreeView *t, int riga)
{
    return t->visualRect(t->model()->index(riga, 0)).center();
}

} // namespace

TEST(PrelevaDatiBanca, LaBancaSceltaRiempieLAdempimentoEIlSoloIbanSoloLIban)
{
    Banche banche;
    Ambiente a;
    auto f = a.editor();
    f->resize(1100, 900);
    f->show();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    Pratica &p = f->pratica();
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    const qint64 adempimento = c.value("IDUNICO").toInt();
    const QString tipo = c.value("TIPOADEMPIMENTO").toString();

    // The payment group's button: the eleven fields of the bank picked with a click and OK.
    bool visto = false;
    QuandoAperto<TTabellaBancheForm>([&](TTabellaBancheForm *d) {
        visto = true;
        EXPECT_EQ(d->windowTitle(), "Selezione della banca utilizzata per il versamento");
        EXPECT_TRUE(d->cxButtonOK->isVisible());
        EXPECT_EQ(d->cxButtonANNULLA->text(), "Annulla");
        QTest::mouseClick(d->cxDBTreeList1->viewport(), Qt::LeftButton, {}, centro(d->cxDBTreeList1, 1));
        EXPECT_EQ(d->cxDBTextEditDESCRIZIONE->text(), "BANCA UNO"); // the tree lists by name
        QTest::mouseClick(d->cxButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(f->findChild<QPushButton *>("cxButtonPRELEVADATIBANCA2"), Qt::LeftButton);
    ASSERT_TRUE(visto);
    EXPECT_EQ(c.state(), DataSetState::Browse); // posted by the editor
    EXPECT_EQ(c.value("IDUNICO").toInt(), adempimento);
    EXPECT_EQ(c.value("TIPOADEMPIMENTO").toString(), tipo);
    for (const QString &campo : CampiPagamentoBanca()) {
        // The one-character CIN keeps the bank's letter only.
        if (campo != "IBAN") {
            EXPECT_EQ(c.value(campo).toString(), campo == "CIN" ? "O" : "O" + campo.left(1))
                << campo.toStdString();
        }
    }
    EXPECT_EQ(c.value("IBAN").toString(), "IT60X05428111010000001234oZ");
    EXPECT_TRUE(p.lPraticaModificata());
    // The page shows what was copied.
    EXPECT_EQ(qobject_cast<QLineEdit *>(f->controllo(c, "CONCESSIONARIOF23"))->text(), "OC");

    // The intermediary group's button: a double click on the other bank takes its IBAN alone.
    visto = false;
    QuandoAperto<TTabellaBancheForm>([&](TTabellaBancheForm *d) {
        visto = true;
        QTest::mouseClick(d->cxDBTreeList1->viewport(), Qt::LeftButton, {}, centro(d->cxDBTreeList1, 0));
        QTest::mouseDClick(d->cxDBTreeList1->viewport(), Qt::LeftButton, {}, centro(d->cxDBTreeList1, 0));
        if (d->isVisible()) {
            ADD_FAILURE() << "a double click in picker mode chooses the bank and closes";
            d->reject();
        }
    });
    QTest::mouseClick(f->findChild<QPushButton *>("cxButtonPRELEVADATIBANCA1"), Qt::LeftButton);
    ASSERT_TRUE(visto);
    EXPECT_EQ(c.value("IBAN").toString(), "IT60X05428111010000001234eZ");
    EXPECT_EQ(c.value("CONCESSIONARIOF23").toString(), "OC"); // kept
    EXPECT_EQ(c.state(), DataSetState::Browse);

    // Annulla leaves the fulfilment as it was.
    QuandoAperto<TTabellaBancheForm>(
        [](TTabellaBancheForm *d) { QTest::mouseClick(d->cxButtonANNULLA, Qt::LeftButton); });
    QTest::mouseClick(f->findChild<QPushButton *>("cxButtonPRELEVADATIBANCA2"), Qt::LeftButton);
    EXPECT_EQ(c.value("IBAN").toString(), "IT60X05428111010000001234eZ");
    EXPECT_EQ(c.value("CONCESSIONARIOF23").toString(), "OC");
}
