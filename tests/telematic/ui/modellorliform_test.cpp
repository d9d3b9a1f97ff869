// The RLI window as its user meets it: opened by the editor's commands 41 and 42 on a frozen
// pratica, its real widgets driven with keys and clicks, OK running the fake control module and
// its report shown in the text viewer; then what the pratica and the folders hold.
#include "fotografia.h"
#include "installazionedelegati.h"
#include "kitfinto.h"
#include "praticaverifica.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"

#include "platform/settings.h"
#include "shell/servizi.h"
#include "shell/ui/praticaform.h"
#include "store/interrogazionipratica.h"
#include "store/settaggi.h"
#include "telematic/controllorli.h"
#include "telematic/infoautoverifica.h"
#include "telematic/modellorli.h"
#include "telematic/servizitelematici.h"
#include "telematic/tabelladelegati.h"
#include "telematic/ui/infoautoverificaform.h"
#include "telematic/ui/modellorliform.h"
#include "telematic/ui/tabelladelegatiform.h"
#include "telematic/ui/visualizzatestoform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;
using namespace qvtest;

namespace
{

const QString kAnnualita = QStringLiteral("STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)");

// The printout, recorded.
struct Modulistica : ServiziModulistica {
    QStringList stampe;
    void CompilaModelloRLI(Pratica &, const QString &file, bool modificabile) override
    {
        stampe << file + (modificabile ? " modificabile" : "");
    }
};

void scrivi(const QString &file, const QByteArray &byte)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(byte);
}

void attiva(QWidget *w)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus();
}

class FinestraRLI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        const QString radice = base.path() + "/Studio Rossi/dati condivisi";
        salvati = {cCommonPath, cTempPath, cTelematicaPath};
        cCommonPath = radice + "/comune agenzia";
        cTempPath = radice + "/temp privata";
        cTelematicaPath = radice + "/file telematici";
        QDir().mkpath(cTempPath);
        ::chmod(QFile::encodeName(cTempPath).constData(), 0700);
        kit = std::make_unique<KitFinto>(cCommonPath);
        archivio = radice + "/Desktop Telematico/ENTRATEL/DOCUMENTI";
        for (const QString &c : {kCartellaEsiti, kCartellaControllati})
            QDir().mkpath(archivio + "/" + c);
        inst.scriviDelegati({{{"COGNOME", "VERDI"},
                              {"CODFIS", "VRDLGU75B02F205Z"},
                              {"ARCHIVIODT", archivio},
                              {"CREDENZIALIPROTETTE", true}}});

        precedenti = servizi();
        InstallaServiziTelematici();
        servizi().modulistica = &modulistica;
        InstallaFinestraModelloRLI(MostraModelloRLI);
        InstallaFinestraVisualizzaTesto(MostraVisualizzaTesto);
        InstallaFinestraInfoAutoVerifica(MostraInfoAutoVerifica);
    }
    void TearDown() override
    {
        editor.reset();
        InstallaFinestraModelloRLI({});
        InstallaFinestraVisualizzaTesto({});
        InstallaFinestraInfoAutoVerifica({});
        servizi() = precedenti;
        cCommonPath = salvati[0];
        cTempPath = salvati[1];
        cTelematicaPath = salvati[2];
    }

    // The complete first registration (1) filed by an intermediary, and a later annuity (2)
    // whose lessor opts for the flat-rate tax; the window starts on the registration. Online the
    // pratica is exempt from the formal check (the print tests meet it).
    void apri(Modifiche m = {}, bool verifica = false)
    {
        if (!verifica)
            m.dati = unisci({{"AUTOVERIFICA", true}}, m.dati);
        m.adempimento = unisci(
            {{"INTERMEDIARIO", true}, {"INTERMEDIARIOCODFIS", "VRDLGU75B02F205Z"}, {"IDTELEMATICO", ""}},
            m.adempimento);
        m.locatore = unisci({{"OPZIONECEDOLARE", true}}, m.locatore);
        b = PraticaVerificaCompleta(m);
        b->adempimento(kAnnualita, QDate(2025, 1, 20), {{"CDC", true}});
        b->dati({{"TIPOADEMPIMENTOREGTELEMATICA", int64_t(1)}});
        auto p = b->apri();
        p->cNomeFilePraticaQ7 = base.filePath("Contratto Rossi.Q7V");
        editor = std::make_unique<TPraticaForm>(std::move(p));
    }
    Pratica &pratica() { return editor->pratica(); }
    QString campo(qint64 id, const char *nome)
    {
        auto c = pratica().ClientDataSetCRONOLOGIA.clone(false);
        c->locate("IDUNICO", {Value(int64_t(id))});
        return c->value(QString::fromLatin1(nome)).toString();
    }

    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    QTemporaryDir base;
    QStringList salvati;
    QString archivio;
    std::unique_ptr<KitFinto> kit;
    Modulistica modulistica;
    Servizi precedenti{};
    std::unique_ptr<PraticaBuilder> b;
    std::unique_ptr<TPraticaForm> editor;
};

} // namespace

TEST_F(FinestraRLI, TelematicWindowFollowsTheFulfilmentAndStaysOpenAfterAFailedControl)
{
    apri();
    kit->scenario({{"controllo.mode", "fail"}});
    bool aperta = false, visto = false;
    QString report;
    QuandoAperto<TModelloRLIForm>([&](TModelloRLIForm *d) {
        aperta = true;
        EXPECT_EQ(d->windowTitle(), "Registrazione telematica Modello RLI");
        EXPECT_TRUE(pratica().lCongelato()) << "the command froze the pratica";
        EXPECT_TRUE(d->cxPageControl->isTabVisible(2)) << "Allegati, for a first registration";
        EXPECT_FALSE(d->gruppoAdempimentoSuccessivo->isEnabled());
        EXPECT_FALSE(d->cxCheckBoxPDFEDITABILE->isVisible());
        EXPECT_TRUE(d->cxDBTextEditIDTELEMATICO->isVisible());
        EXPECT_EQ(d->cxDBTextEditIDTELEMATICO->text(), "00001");
        EXPECT_EQ(d->cxDBImageComboBoxRICHREGISTRAZIONE->currentText(), "ROSSI MARIO");
        EXPECT_FALSE(d->voceRichiedente->isEnabled()) << "the intermediary requests";
        Fotografa(*d, "modellorli-telematico");

        // The later annuity: the bound controls follow the records the window moves to.
        attiva(d->cxDBLookupComboBoxADEMPIMENTOREG);
        QTest::keyClick(d->cxDBLookupComboBoxADEMPIMENTOREG, Qt::Key_Down);
        EXPECT_EQ(pratica().ClientDataSetDATI.value("TIPOADEMPIMENTOREGTELEMATICA").toInt(), 2);
        EXPECT_EQ(pratica().ClientDataSetCRONOLOGIA.value("IDUNICO").toInt(), 2);
        EXPECT_TRUE(d->cxDBCheckBoxCDC->isChecked());
        EXPECT_TRUE(d->gruppoAdempimentoSuccessivo->isEnabled());
        EXPECT_FALSE(d->cxPageControl->isTabVisible(2));
        EXPECT_TRUE(d->cxPageControl->isTabEnabled(1)) << "an L1 later annuity opts";
        EXPECT_EQ(d->cxDBTextEditIDTELEMATICO->text(), "00001");

        // NO on the lessor's SI row.
        d->cxPageControl->setCurrentIndex(1);
        QTableWidget *g = d->cxGridCEDOLARETableView1;
        ASSERT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->item(0, TModelloRLIForm::ColonnaNominativo)->text(), "ROSSI MARIO");
        EXPECT_EQ(g->item(0, TModelloRLIForm::ColonnaSi)->checkState(), Qt::Checked);
        attiva(g);
        g->setCurrentCell(0, TModelloRLIForm::ColonnaNo);
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_EQ(g->item(0, TModelloRLIForm::ColonnaSi)->checkState(), Qt::Unchecked);
        EXPECT_EQ(g->item(0, TModelloRLIForm::ColonnaNo)->checkState(), Qt::Checked);
        EXPECT_EQ(g->item(0, TModelloRLIForm::ColonnaNa)->checkState(), Qt::Unchecked);
        QTest::keyClick(g, Qt::Key_Space); // NO off: NA
        EXPECT_EQ(g->item(0, TModelloRLIForm::ColonnaNa)->checkState(), Qt::Checked);
        QTest::keyClick(g, Qt::Key_Space); // NO again
        Fotografa(*d, "modellorli-cedolare");
        d->cxPageControl->setCurrentIndex(0);

        // Back to the registration: the annuity keeps the choice.
        attiva(d->cxDBLookupComboBoxADEMPIMENTOREG);
        QTest::keyClick(d->cxDBLookupComboBoxADEMPIMENTOREG, Qt::Key_Up);
        EXPECT_EQ(campo(2, "IDLOCATORICS"), QString::fromUtf8("1·R\t"));
        EXPECT_FALSE(d->cxDBCheckBoxCDC->isChecked());
        EXPECT_TRUE(d->cxPageControl->isTabVisible(2));

        // The contract identifier takes letters and digits, in upper case; Enter moves on.
        QLineEdit *id = d->cxDBTextEditIDTELEMATICO;
        attiva(id);
        id->selectAll();
        QTest::keyClicks(id, "ab-1");
        EXPECT_EQ(id->text(), "AB1");
        QTest::keyClick(id, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), id);
        EXPECT_EQ(pratica().ClientDataSetCRONOLOGIA.value("IDTELEMATICO").toString(), "AB1");

        QuandoAperto<TVisualizzaMemoForm>([&](TVisualizzaMemoForm *v) {
            visto = true;
            report = v->Memo1->toPlainText();
            EXPECT_EQ(v->windowTitle(), kTitoloEsitoControllo);
            Fotografa(*v, "esito-controllo");
            QTest::keyClick(v, Qt::Key_Escape);
        });
        QTest::mouseClick(d->cxButtonOK, Qt::LeftButton);
        EXPECT_TRUE(visto);
        EXPECT_TRUE(d->isVisible()) << "a failed control leaves the window open";
        QTest::mouseClick(d->cxButtonANNULLA, Qt::LeftButton);
    });
    editor->Trafficator(int(CodiceComandoPratica::RegistrazioneTelematicaRLI));
    ASSERT_TRUE(aperta);
    EXPECT_TRUE(report.startsWith("Modulo di controllo RLI12\nESITO: file scartato\nERRORE 001"))
        << report.toStdString();
    EXPECT_TRUE(report.contains(archivio + "/ESITI/ContrattoRossi.dgn"));
    EXPECT_TRUE(QFileInfo::exists(cTelematicaPath + "/ContrattoRossi.RLI"));
    EXPECT_FALSE(QFileInfo::exists(archivio + "/CONTROLLATI/ContrattoRossi.dcm"));
    // What the window changed stays; the editor has its handler and its views back.
    EXPECT_EQ(pratica().ClientDataSetDATI.value("TIPOADEMPIMENTOREGTELEMATICA").toInt(), 1);
    EXPECT_EQ(campo(1, "IDTELEMATICO"), "AB1");
    EXPECT_EQ(campo(1, "IDLOCATORICS"), QString::fromUtf8("1·S\t"))
        << "a first registration: the lessor's own";
    EXPECT_FALSE(pratica().lCongelato());
    EXPECT_FALSE(pratica().ClientDataSetCRONOLOGIA.controlsDisabled());
    EXPECT_TRUE(pratica().ClientDataSetCRONOLOGIA.afterScroll.attached());
    EXPECT_TRUE(pratica().lPraticaModificata());
}

TEST_F(FinestraRLI, TelematicOkFilesAPassedFileAndCloses)
{
    apri();
    kit->scenario({{"controllo.mode", "pass"}});
    QString report;
    QuandoAperto<TModelloRLIForm>([&](TModelloRLIForm *d) {
        QuandoAperto<TVisualizzaMemoForm>([&](TVisualizzaMemoForm *v) {
            report = v->Memo1->toPlainText();
            QTest::mouseClick(v->ButtonCLOSE, Qt::LeftButton);
        });
        QTest::mouseClick(d->cxButtonOK, Qt::LeftButton);
    });
    editor->Trafficator(int(CodiceComandoPratica::RegistrazioneTelematicaRLI));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr)
        << "closed: the intermediary does not authenticate here";
    EXPECT_TRUE(report.contains("ESITO: nessun errore rilevato"));
    EXPECT_TRUE(report.contains(archivio + "/CONTROLLATI/ContrattoRossi.dcm"));
    EXPECT_TRUE(QFileInfo::exists(archivio + "/CONTROLLATI/ContrattoRossi.dcm"));
    ASSERT_EQ(kit->righeReport().size(), 2);
    EXPECT_TRUE(modulistica.stampe.isEmpty());
}

TEST_F(FinestraRLI, PrintWindowClosesAfterAStoppedCheck)
{
    Modifiche gap;
    gap.conduttore = {{"NOME", ""}};
    apri(gap, true);
    bool fermata = false;
    QuandoAperto<TModelloRLIForm>([&](TModelloRLIForm *d) {
        EXPECT_EQ(d->windowTitle(), "Stampa Modello RLI");
        EXPECT_FALSE(d->cxPageControl->isTabVisible(2));
        EXPECT_FALSE(d->voceIdTelematico->isVisible());
        EXPECT_TRUE(d->cxDBCheckBoxTRASMISSIONETELEMATICA->isVisible());
        EXPECT_TRUE(d->cxCheckBoxPDFEDITABILE->isVisible());
        EXPECT_FALSE(d->voceDataImpegno->isEnabled());
        QTest::mouseClick(d->cxDBCheckBoxTRASMISSIONETELEMATICA, Qt::LeftButton);
        EXPECT_TRUE(d->voceDataImpegno->isEnabled()) << "the commitment's date";
        EXPECT_TRUE(pratica().ClientDataSetCRONOLOGIA.value("TRASMISSIONETELEMATICA").toBool());
        Fotografa(*d, "modellorli-stampa");
        QuandoAperto<TInfoAutoVerificaForm>([&](TInfoAutoVerificaForm *v) {
            fermata = true;
            QTest::keyClick(v, Qt::Key_Escape); // Interrompi
        });
        QTest::mouseClick(d->cxButtonOK, Qt::LeftButton);
    });
    editor->Trafficator(int(CodiceComandoPratica::StampaModelloRLI));
    EXPECT_TRUE(fermata);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "print closes in any case";
    EXPECT_FALSE(QFileInfo::exists(cTelematicaPath + "/ContrattoRossi.RLI")) << "the stopped file is deleted";
    EXPECT_TRUE(modulistica.stampe.isEmpty());
    EXPECT_TRUE(kit->righeReport().isEmpty()) << "no control in print mode";
}

TEST_F(FinestraRLI, PrintOkFillsTheModelEditableWhenAsked)
{
    apri({}, true);
    QuandoAperto<TModelloRLIForm>([&](TModelloRLIForm *d) {
        QTest::mouseClick(d->cxCheckBoxPDFEDITABILE, Qt::LeftButton);
        QTest::mouseClick(d->cxButtonOK, Qt::LeftButton);
    });
    editor->Trafficator(int(CodiceComandoPratica::StampaModelloRLI));
    EXPECT_EQ(modulistica.stampe, QStringList{cTelematicaPath + "/ContrattoRossi.RLI modificabile"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FinestraRLI, AttachmentsAreDroppedAppendedOpenedAndDeleted)
{
    apri();
    const QString fuori = base.filePath("documenti utente");
    scrivi(fuori + "/contratto firmato.pdf", "%PDF-1.4\n%%EOF\n");
    scrivi(fuori + "/appunti.txt", "testo");
    scrivi(fuori + "/seconda pagina.PDF", "%PDF-1.4\n%%EOF\n");
    QuandoAperto<TModelloRLIForm>([&](TModelloRLIForm *d) {
        d->cxPageControl->setCurrentIndex(2);
        GrigliaAllegatiRLI *g = d->cxGridALLEGATI;
        EXPECT_EQ(g->rowCount(), 0);

        // Two files dropped: the PDF is attached, the text ignored.
        QMimeData dati;
        dati.setUrls({QUrl::fromLocalFile(fuori + "/contratto firmato.pdf"),
                      QUrl::fromLocalFile(fuori + "/appunti.txt")});
        const QPoint punto = g->viewport()->rect().center();
        QDragEnterEvent entra(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &entra);
        EXPECT_TRUE(entra.isAccepted());
        QDropEvent lascia(QPointF(punto), Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &lascia);
        ASSERT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->item(0, 0)->text(), "contratto firmato.pdf");
        EXPECT_TRUE(QFileInfo::exists(pratica().cArchivioPath + "/$RLI$-001-contratto firmato.pdf"));

        // Ctrl+Ins: the open dialog, then the second attachment.
        user.fileNames = {fuori + "/seconda pagina.PDF"};
        attiva(g);
        QTest::keyClick(g, Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(g->rowCount(), 2);
        EXPECT_EQ(g->item(1, 0)->text(), "seconda pagina.PDF");
        ASSERT_FALSE(user.fileDialogs.empty());
        EXPECT_EQ(user.fileDialogs.back().folder, pratica().cArchivioPath);

        // A double click opens the file with its program.
        const QRect riga = g->visualItemRect(g->item(0, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, riga.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, riga.center());
        ASSERT_EQ(user.opened.size(), 1u);
        EXPECT_EQ(user.opened[0].toLocalFile(), pratica().cArchivioPath + "/$RLI$-001-contratto firmato.pdf");

        // Ctrl+Del asks first; Annulla keeps it, OK deletes it.
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(g->rowCount(), 2);
        user.answers = {MessageButton::Ok};
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->item(0, 0)->text(), "seconda pagina.PDF");
        EXPECT_FALSE(QFileInfo::exists(pratica().cArchivioPath + "/$RLI$-001-contratto firmato.pdf"));
        Fotografa(*d, "modellorli-allegati");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    editor->Trafficator(int(CodiceComandoPratica::RegistrazioneTelematicaRLI));
    EXPECT_EQ(user.texts().filter("Proseguire con l'eliminazione dell'allegato selezionato?").size(), 2);
}

TEST_F(FinestraRLI, TheEllipsisPicksTheIntermediaryFromTheTable)
{
    apri();
    InstallaFinestraTabellaDelegati(MostraTabellaDelegati);
    QuandoAperto<TModelloRLIForm>([&](TModelloRLIForm *d) {
        EXPECT_TRUE(d->cxDBTextEditINTERMEDIARIOCOGNOME->text().isEmpty());
        QuandoAperto<TTabellaDelegatiForm>(
            [](TTabellaDelegatiForm *t) { QTest::mouseClick(t->cxButtonOK, Qt::LeftButton); });
        QTest::mouseClick(d->pulsanteIntermediario, Qt::LeftButton);
        EXPECT_EQ(d->cxDBTextEditINTERMEDIARIOCOGNOME->text(), "VERDI");
        EXPECT_EQ(d->cxDBTextEditINTERMEDIARIOCODFIS->text(), "VRDLGU75B02F205Z");
        EXPECT_EQ(pratica().ClientDataSetCRONOLOGIA.state(), DataSetState::Browse);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    editor->Trafficator(int(CodiceComandoPratica::RegistrazioneTelematicaRLI));
    InstallaFinestraTabellaDelegati({});
    EXPECT_EQ(campo(1, "INTERMEDIARIOCOGNOME"), "VERDI");
}

TEST(VisualizzaTesto, ReadOnlyWrappedFixedAndEscCloses)
{
    InstallaServiziTelematici();
    InstallaFinestraVisualizzaTesto(MostraVisualizzaTesto);
    QStringList righe;
    for (int i = 1; i <= 3000; ++i)
        righe << QStringLiteral("Riga %1 ").arg(i) + QString(200, QLatin1Char('x'));
    bool aperta = false;
    QuandoAperto<TVisualizzaMemoForm>([&](TVisualizzaMemoForm *d) {
        aperta = true;
        EXPECT_EQ(d->windowTitle(), "Esito del controllo");
        EXPECT_EQ(d->size(), QSize(680, 441));
        EXPECT_TRUE(d->Memo1->isReadOnly());
        EXPECT_EQ(d->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_EQ(d->Memo1->font().family(), "Liberation Mono");
        EXPECT_EQ(d->Memo1->font().pixelSize(), 13);
        EXPECT_EQ(d->Memo1->document()->blockCount(), 3000);
        EXPECT_GT(d->Memo1->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(d->Memo1->horizontalScrollBar()->maximum(), 0) << "long lines wrap";
        EXPECT_EQ(d->ButtonCLOSE->text(), "Chiudi");
        QTest::keyClicks(d->Memo1, "scritto");
        EXPECT_FALSE(d->Memo1->toPlainText().contains("scritto"));
        Fotografa(*d, "visualizzatesto");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    const QString tenuto =
        servizi().telematici->VisualizzaTesto(righe, {}, "Esito del controllo", true, {}, true);
    EXPECT_TRUE(aperta);
    EXPECT_EQ(tenuto, righe.join("\r\n"));

    // A text, and the proportional font.
    QuandoAperto<TVisualizzaMemoForm>([&](TVisualizzaMemoForm *d) {
        EXPECT_EQ(d->Memo1->toPlainText(), "prima\nseconda");
        EXPECT_EQ(d->Memo1->font().family(), "Liberation Sans");
        QTest::mouseClick(d->ButtonCLOSE, Qt::LeftButton);
    });
    servizi().telematici->VisualizzaTesto({}, "prima\r\nseconda", "Log", false, {}, false);
    QuandoAperto<TVisualizzaMemoForm>([&](TVisualizzaMemoForm *d) {
        EXPECT_EQ(d->Memo1->toPlainText(), "");
        EXPECT_EQ(d->windowTitle(), "Vuoto");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    servizi().telematici->VisualizzaTesto({}, {}, "Vuoto", true, {}, false);
    InstallaFinestraVisualizzaTesto({});
}
