// The formal check as the user meets it: the F23 print of a pratica with a gap, run through the
// editor's command dispatcher with the program's services, opens the "Attenzione" dialog; its
// buttons, Esc, the close box and the check box are driven through the real widgets and what
// the pratica stored, what was printed and what was opened are checked.
#include "cartellatemporanea.h"
#include "fotografia.h"
#include "praticaverifica.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"

#include "shell/comandipratica.h"
#include "shell/servizi.h"
#include "store/interrogazionipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/infoautoverifica.h"
#include "telematic/servizitelematici.h"
#include "telematic/ui/infoautoverificaform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

class Editor : public EditorPratica
{
public:
    explicit Editor(Pratica &p) : p_(p) {}
    Pratica &pratica() override { return p_; }
    void AggiornaElencoAllegati() override {}
    void AggiornaLayoutAdempimento() override {}
    void ApplicaRegoleTipoContratto() override {}
    void ChiudiEditor() override {}

private:
    Pratica &p_;
};

class VerificaF23 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallaServiziTelematici();
        InstallaFinestraInfoAutoVerifica(MostraInfoAutoVerifica);

        // A first registration whose tenant has no name.
        Modifiche gap;
        gap.conduttore = {{"NOME", ""}};
        b_ = PraticaVerificaCompleta(gap);
        pratica_ = b_->apri();
        editor_ = std::make_unique<Editor>(*pratica_);

        RegistraServiziPredefiniti(servizi_);
        // The print's own options dialog: reached only when the check let the print go on.
        servizi_.SelezionaOpzioniStampa = [this](Pratica &, int) {
            ++stampe;
            return EsitoOpzioniStampa{0, false};
        };
    }
    void TearDown() override
    {
        InstallaFinestraInfoAutoVerifica({});
        qv::servizi() = prima_;
    }

    // Command 13, "Stampa Modello F23", as the main window sends it.
    void stampaF23()
    {
        ComandiPratica comandi(*editor_, servizi_);
        ASSERT_TRUE(comandi.Trafficator(int(CodiceComandoPratica::StampaModelloF23)));
    }
    QStringList report() const { return temp_.elenco(); }
    bool autoVerifica() const { return pratica_->ClientDataSetDATI.value("AUTOVERIFICA").toBool(); }

    ScriptedUserInteraction user;
    int stampe = 0;
    std::unique_ptr<Pratica> pratica_;

private:
    CartellaTemporanea temp_;
    Servizi prima_ = qv::servizi();
    std::unique_ptr<PraticaBuilder> b_;
    std::unique_ptr<Editor> editor_;
    ServiziComandiPratica servizi_;
};

} // namespace

TEST_F(VerificaF23, EscStopsThePrintAndOpensTheReport)
{
    bool aperto = false;
    QuandoAperto<TInfoAutoVerificaForm>([&](TInfoAutoVerificaForm *d) {
        aperto = true;
        EXPECT_EQ(d->windowTitle(), "Attenzione");
        EXPECT_FALSE(d->cxCheckBoxAUTOVERIFICA->isChecked());
        EXPECT_EQ(d->focusWidget(), d->cxButtonINTERROMPI) << "Interrompi has the first focus";
        EXPECT_FALSE(d->Image1->pixmap().isNull());
        Fotografa(*d, "verifica-formale");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    stampaF23();
    EXPECT_TRUE(aperto);
    EXPECT_EQ(stampe, 0);
    EXPECT_EQ(report(), QStringList({"Verifica File Telematico RLI.PDF"}));
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0].toLocalFile(), QDir(cTempPath).filePath("Verifica File Telematico RLI.PDF"));
    EXPECT_FALSE(autoVerifica());
    EXPECT_FALSE(pratica_->lPraticaModificata());
}

TEST_F(VerificaF23, InterrompiClickedStopsToo)
{
    QuandoAperto<TInfoAutoVerificaForm>(
        [](TInfoAutoVerificaForm *d) { QTest::mouseClick(d->cxButtonINTERROMPI, Qt::LeftButton); });
    stampaF23();
    EXPECT_EQ(stampe, 0);
    EXPECT_EQ(user.opened.size(), 1u);
}

TEST_F(VerificaF23, ProseguiAndTheCloseBoxLetThePrintGoOn)
{
    QuandoAperto<TInfoAutoVerificaForm>(
        [](TInfoAutoVerificaForm *d) { QTest::mouseClick(d->cxButtonPROSEGUI, Qt::LeftButton); });
    stampaF23();
    EXPECT_EQ(stampe, 1);

    QuandoAperto<TInfoAutoVerificaForm>([](TInfoAutoVerificaForm *d) { d->close(); });
    stampaF23();
    EXPECT_EQ(stampe, 2);
    EXPECT_EQ(report(), QStringList());
    EXPECT_TRUE(user.opened.empty());
    EXPECT_FALSE(autoVerifica());
}

TEST_F(VerificaF23, TickingTheBoxPostsTheExemptionAndNoDialogComesAgain)
{
    QuandoAperto<TInfoAutoVerificaForm>([this](TInfoAutoVerificaForm *d) {
        QTest::mouseClick(d->cxCheckBoxAUTOVERIFICA, Qt::LeftButton);
        EXPECT_TRUE(d->cxCheckBoxAUTOVERIFICA->isChecked());
        // Posted at once: the pratica holds it while the dialog is still open.
        EXPECT_EQ(pratica_->ClientDataSetDATI.state(), DataSetState::Browse);
        EXPECT_TRUE(autoVerifica());
        QTest::mouseClick(d->cxButtonPROSEGUI, Qt::LeftButton);
    });
    stampaF23();
    EXPECT_EQ(stampe, 1);
    EXPECT_TRUE(autoVerifica());
    EXPECT_TRUE(pratica_->lPraticaModificata());

    // Exempt: the print goes straight on. A dialog would be a failure (and is closed).
    bool dialogo = false;
    QTimer::singleShot(1500, [&dialogo] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialogo = true;
            d->reject();
        }
    });
    stampaF23();
    EXPECT_FALSE(dialogo);
    EXPECT_EQ(stampe, 2);
    EXPECT_EQ(report(), QStringList());
}

TEST_F(VerificaF23, UntickingTheBoxTakesTheExemptionBack)
{
    // The dialog shows what the pratica holds and a second click clears it again.
    QuandoAperto<TInfoAutoVerificaForm>([this](TInfoAutoVerificaForm *d) {
        QTest::mouseClick(d->cxCheckBoxAUTOVERIFICA, Qt::LeftButton);
        QTest::mouseClick(d->cxCheckBoxAUTOVERIFICA, Qt::LeftButton);
        EXPECT_FALSE(d->cxCheckBoxAUTOVERIFICA->isChecked());
        EXPECT_FALSE(autoVerifica());
        QTest::keyClick(d, Qt::Key_Escape);
    });
    stampaF23();
    EXPECT_EQ(stampe, 0);
    EXPECT_FALSE(autoVerifica());
    EXPECT_EQ(user.opened.size(), 1u);
}
