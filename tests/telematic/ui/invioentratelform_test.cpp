// The windows of an RLI filing after its control, driven through their widgets on the fake
// toolkit: the access-data dialog typed into, the sending confirmation with its on-behalf
// dialog, the countdown left to run or cancelled; then what the pratica, the toolkit's
// configuration and the intermediaries table hold.
#include "fotografia.h"
#include "installazionedelegati.h"
#include "kitfinto.h"
#include "praticabuilder.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"

#include "platform/settings.h"
#include "shell/servizi.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/autenticazionerli.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/invioterzi.h"
#include "telematic/tabelladelegati.h"
#include "telematic/trasmissionerli.h"
#include "telematic/ui/datiaccessoentratelform.h"
#include "telematic/ui/datiinviocontoterziform.h"
#include "telematic/ui/datiinviotelematicoform.h"
#include "telematic/ui/inviafileform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

const QString kCodice = QStringLiteral("VRDLGU75B02F205Z");
constexpr auto scrivi = &KitFinto::scrivi;
constexpr auto leggi = &KitFinto::leggi;

void digita(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
}

class FinestreInvio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        salvataTemp = cTempPath;
        cTempPath = base.path();
        kit = std::make_unique<KitFinto>(cCommonPath);
        layout = ToolkitLayout(cCommonPath);
        archivio = base.path() + "/DT/ENTRATEL/DOCUMENTI";
        for (const char *c : {"CONTROLLATI", "DA INVIARE", "INVIATI"})
            QDir().mkpath(archivio + "/" + c);
        dcm = archivio + "/CONTROLLATI/Rossi.dcm";
        scrivi(dcm, "<loc:Fornitura/>");
        kit->ambiente(kCodice);
        Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "10");
        inst.scriviDelegati({{{"COGNOME", "VERDI"},
                              {"CODFIS", kCodice},
                              {"ARCHIVIODT", archivio},
                              {"ENTRATEL_USERNAME", "UTENTE7"},
                              {"Q7V4AUTENTICA", true},
                              {"Q7V4TRASMISSIONE", true},
                              {"CREDENZIALIPROTETTE", true}}});
        PraticaBuilder b;
        b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 1, 20));
        pratica = b.apri();
        InstallaFinestraDatiAccessoEntratel(MostraDatiAccessoEntratel);
        InstallaFinestraConfermaInvio(MostraConfermaInvio);
        InstallaFinestraInvioFile(MostraInvioFile);
        InstallaFinestraInvioContoTerzi(MostraInvioContoTerzi);
    }
    void TearDown() override
    {
        InstallaFinestraDatiAccessoEntratel({});
        InstallaFinestraConfermaInvio({});
        InstallaFinestraInvioFile({});
        InstallaFinestraInvioContoTerzi({});
        cTempPath = salvataTemp;
    }
    ContestoInvio contesto() const
    {
        ContestoInvio c;
        c.codiceFiscale = kCodice;
        c.inTabella = true;
        c.archivio = archivio;
        c.cartellaDaInviare = archivio + "/DA INVIARE";
        c.cartellaInviati = archivio + "/INVIATI";
        c.utente = "UTENTE7";
        c.autentica = c.trasmissione = true;
        return c;
    }
    EsitoFiling avvia()
    {
        user.answers = {MessageButton::Yes};
        return AutenticaEInvia(*pratica, layout, dcm, "Rossi", "", contesto(), Orologio{});
    }

    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    QTemporaryDir base;
    QString salvataTemp, archivio, dcm;
    std::unique_ptr<KitFinto> kit;
    ToolkitLayout layout;
    std::unique_ptr<Pratica> pratica;
};

} // namespace

TEST_F(FinestreInvio, TypedCredentialsAuthenticateAndTheCountdownSends)
{
    QString barra;
    // A sending that takes a while: the bar runs meanwhile.
    kit->scenario({{"protocol", "26031012345678903"}, {"invio.mode", "slow"}, {"chunks", "3"}, {"chunk_ms", "1000"}});
    QuandoAperto<TDatiAccessoEntratelForm>([&](TDatiAccessoEntratelForm *d) {
        EXPECT_EQ(d->windowTitle(), "Dati di accesso ed autenticazione Entratel");
        EXPECT_EQ(d->cxTextEditUTENTE->text(), "UTENTE7");
        EXPECT_EQ(d->cxTextEditPASSWORD->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(d->cxCheckBoxSALVADATI->isChecked());
        digita(d->cxTextEditPASSWORDENTRATEL, "accesso");
        digita(d->cxTextEditPIN, "PIN55");
        digita(d->cxTextEditPASSWORD, "ambiente");
        QTest::mouseClick(d->cxCheckBoxSALVADATI, Qt::LeftButton);
        Fotografa(*d, "datiaccessoentratel");
        QTest::mouseClick(d->cxButtonCONFERMA, Qt::LeftButton);
        // Then the confirmation, with its on-behalf dialog.
        QuandoAperto<TDatiInvioTelematicoForm>([&](TDatiInvioTelematicoForm *c) {
            EXPECT_TRUE(c->cxLabelTESTO->text().startsWith(
                "Si desidera procedere con la trasmissione del file Rossi.ccf?"));
            EXPECT_EQ(c->cxTextEditPIN->text(), "PIN55") << "the values just typed";
            Fotografa(*c, "datiinviotelematico");
            QuandoAperto<TDatiInvioContoTerziForm>([&](TDatiInvioContoTerziForm *t) {
                EXPECT_EQ(t->cxTextEditSEDE->text(), "000");
                digita(t->cxTextEditCODFIS, "01234567890");
                QTest::mouseClick(t->cxButtonCONFERMA, Qt::LeftButton);
                QuandoAperto<TDatiInvioTelematicoForm>([&](TDatiInvioTelematicoForm *c2) {
                    QuandoAperto<TInviaFileForm>([&](TInviaFileForm *f) {
                        EXPECT_EQ(f->windowTitle(), "Invia file");
                        EXPECT_EQ(f->cxButtonANNULLA->text(), "ANNULLA");
                        Fotografa(*f, "inviafile");
                        // Looked at once the sending has run for a second (the countdown
                        // and the start of the tool take longer on a loaded machine).
                        auto *sguardo = new QTimer(f);
                        QObject::connect(sguardo, &QTimer::timeout, f, [f, sguardo, &barra] {
                            static const QRegularExpression trascorso("\\(00:0[1-9]\\)");
                            if (!f->cxProgressBar1->isVisible() ||
                                !trascorso.match(f->cxProgressBar1->format()).hasMatch())
                                return;
                            sguardo->stop();
                            barra = f->cxProgressBar1->format();
                            EXPECT_EQ(f->etichettaProgresso->text(), barra.trimmed());
                            EXPECT_FALSE(f->cxButtonANNULLA->isEnabled());
                            EXPECT_EQ(f->cxLabelCOUNTDOWN->text(), "Invio del file in corso");
                            Fotografa(*f, "inviafile-invio");
                        });
                        sguardo->start(50);
                    });
                    QTest::mouseClick(c2->cxButtonCONFERMA, Qt::LeftButton);
                });
            });
            QTest::mouseClick(c->cxButtonCONTOTERZI, Qt::LeftButton);
        });
    });
    EXPECT_EQ(avvia(), EsitoFiling::Concluso) << user.texts().join("|").toStdString();
    EXPECT_TRUE(QRegularExpression("^ Invio in corso \\(00:0[1-9]\\)$").match(barra).hasMatch())
        << barra.toStdString();
    EXPECT_EQ(pratica->ClientDataSetCRONOLOGIA.value("PROTOCOLLOTELEMATICO").toString(), "26031012345678903");
    const QList<QByteArray> cfg = leggi(kit->radice() + "/config/invioMF.cfg").split('\n');
    EXPECT_EQ(cfg[4], "ARG5 01234567890\r");
    EXPECT_EQ(cfg[5], "ARG6 000\r");
    // The ticked box stored the typed secrets; the on-behalf pair of this sending was not stored.
    auto d = inst.leggiDelegati();
    EXPECT_EQ(LeggiCredenzialeIntermediario(*d, kCampoPasswordAmbiente).value_or("?"), "ambiente");
    EXPECT_EQ(LeggiCredenzialeIntermediario(*d, kCampoPin).value_or("?"), "PIN55");
    EXPECT_EQ(d->value("CODICEFISCALECONTOTERZI").toString(), "");
}

TEST_F(FinestreInvio, AnnullaInTheCountdownSendsNothing)
{
    inst.scriviSegreti({{kCampoPasswordAccesso, "accesso"}, {kCampoPin, "PIN55"}, {kCampoPasswordAmbiente, "amb"}});
    QuandoAperto<TDatiInvioTelematicoForm>([&](TDatiInvioTelematicoForm *c) {
        QuandoAperto<TInviaFileForm>([&](TInviaFileForm *f) {
            QTest::qWait(1200);
            QTest::mouseClick(f->cxButtonANNULLA, Qt::LeftButton);
            EXPECT_EQ(f->cxLabelCOUNTDOWN->text(), "INVIO ANNULLATO");
            EXPECT_EQ(f->cxButtonANNULLA->text(), "Chiudi");
            EXPECT_EQ(f->cxLabelANNULLA->text(), "Premere il pulsante CHIUDI per terminare");
            Fotografa(*f, "inviafile-annullato");
            QTest::qWait(5000); // the countdown stays stopped
            EXPECT_TRUE(f->isVisible());
            QTest::mouseClick(f->cxButtonANNULLA, Qt::LeftButton);
        });
        QTest::mouseClick(c->cxButtonCONFERMA, Qt::LeftButton);
    });
    EXPECT_EQ(avvia(), EsitoFiling::Fallito);
    QStringList ruoli;
    for (const QString &r : kit->righeReport())
        ruoli << r.section('\t', 0, 0);
    EXPECT_EQ(ruoli, QStringList{"ruolo=autentica"});
    EXPECT_TRUE(QFileInfo::exists(kit->cartella("file_da_inviare/Rossi.ccf")));
}

TEST_F(FinestreInvio, TheCloseBoxBeforeTheSendingCancels)
{
    inst.scriviSegreti({{kCampoPasswordAccesso, "accesso"}, {kCampoPin, "PIN55"}, {kCampoPasswordAmbiente, "amb"}});
    QuandoAperto<TDatiInvioTelematicoForm>([&](TDatiInvioTelematicoForm *c) {
        QuandoAperto<TInviaFileForm>([&](TInviaFileForm *f) { f->close(); });
        QTest::mouseClick(c->cxButtonCONFERMA, Qt::LeftButton);
    });
    EXPECT_EQ(avvia(), EsitoFiling::Fallito);
    EXPECT_EQ(kit->righeReport().size(), 1);
}

TEST_F(FinestreInvio, TheOfficeCodeIsSentAs000OnlyWhenTheOnBehalfDialogIsConfirmed)
{
    inst.scriviSegreti({{kCampoPasswordAccesso, "accesso"}, {kCampoPin, "PIN55"}, {kCampoPasswordAmbiente, "amb"}});
    QuandoAperto<TDatiInvioTelematicoForm>([&](TDatiInvioTelematicoForm *c) {
        QuandoAperto<TDatiInvioContoTerziForm>([&](TDatiInvioContoTerziForm *t) {
            EXPECT_EQ(t->cxTextEditSEDE->text(), "000");
            QTest::mouseClick(t->cxButtonANNULLA, Qt::LeftButton);
            QuandoAperto<TDatiInvioTelematicoForm>([&](TDatiInvioTelematicoForm *c2) {
                // The credentials for this sending only, typed in.
                digita(c2->cxTextEditPASSWORDENTRATEL, "accesso");
                digita(c2->cxTextEditPIN, "PIN55");
                QTest::mouseClick(c2->cxButtonCONFERMA, Qt::LeftButton);
            });
        });
        QTest::mouseClick(c->cxButtonCONTOTERZI, Qt::LeftButton);
    });
    EXPECT_EQ(avvia(), EsitoFiling::Concluso);
    const QList<QByteArray> cfg = leggi(kit->radice() + "/config/invioMF.cfg").split('\n');
    ASSERT_GT(cfg.size(), 5);
    EXPECT_EQ(cfg[4], "ARG5 \r");
    EXPECT_EQ(cfg[5], "ARG6 \r");
}
