#include "shell/importazionivisure.h"

#include "editorfinto.h"
#include "platform/settings.h"
#include "praticabuilder.h"
#include "programdata.h"
#include "scripteduserinteraction.h"
#include "shell/comandipratica.h"
#include "shell/servizi.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "tempsettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

// The extract import as the data-imports subsystem answers it: an extract gives properties, any
// file named "altro*.pdf" gives none.
class ImportazioneFinta : public ServiziImportazione
{
public:
    ImportazioneFinta() : precedente_(servizi().importazione) { servizi().importazione = this; }
    ~ImportazioneFinta() override { servizi().importazione = precedente_; }

    bool ImportaImmobiliDaVisura(const QString &visura, Pratica *pratica, bool silenzioso) override
    {
        chiamate << QFileInfo(visura).fileName() + (silenzioso ? " silenzioso" : "");
        if (QFileInfo(visura).fileName().startsWith("altro"))
            return false;
        pratica->ClientDataSetIMMOBILI.append();
        pratica->ClientDataSetIMMOBILI.setValue("COMUNE", "PISA");
        pratica->ClientDataSetIMMOBILI.post();
        return true;
    }
    void ImportaDocumentoWurp(Pratica &, const QString &documento) override { chiamate << "WURP " + documento; }

    QStringList chiamate;

private:
    ServiziImportazione *precedente_;
};

class Visure : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString();
        pratica = b.apri();
        QDir().mkpath(settings.path("scaricati"));
    }
    QString file(const QString &nome, const QByteArray &contenuto = "%PDF-1.4 visura")
    {
        const QString f = settings.path("scaricati/" + nome);
        QFile out(f);
        out.open(QIODevice::WriteOnly);
        out.write(contenuto);
        return f;
    }
    QStringList archiviate() const
    {
        return QDir(pratica->cArchivioPath).entryList({"VISURA*"}, QDir::Files, QDir::Name);
    }

    TempSettings settings;
    ProgramData installazione{settings.root()};
    ScriptedUserInteraction user;
    ImportazioneFinta importazione;
    qvtest::PraticaBuilder b;
    std::unique_ptr<Pratica> pratica;
};

} // namespace

TEST_F(Visure, ThreeDroppedExtractsOfWhichOneGivesNothingFileTheOtherTwo)
{
    const QString prima = file("prima.PDF", "prima"), altro = file("altro.pdf"), terza = file("terza.pdf", "terza");
    const int immobili = pratica->ClientDataSetIMMOBILI.recordCount();
    EXPECT_EQ(DMTextTargetIMMOBILIDrop(*pratica, prima + "\r\n" + altro + "\r\n" + terza + "\r\n"), 2);
    EXPECT_EQ(importazione.chiamate,
              (QStringList{"prima.PDF silenzioso", "altro.pdf silenzioso", "terza.pdf silenzioso"}));
    EXPECT_EQ(pratica->ClientDataSetIMMOBILI.recordCount(), immobili + 2);
    EXPECT_EQ(archiviate(), (QStringList{"VISURA (1).PDF", "VISURA.PDF"}));
    QFile f(pratica->cArchivioPath + "/VISURA (1).PDF");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "terza");
    // The import said nothing of the file that gave no property: the drop does.
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("non è stato importato alcun immobile"));
    EXPECT_TRUE(user.messages[0].text.contains("altro.pdf"));
    EXPECT_TRUE(QFile::exists(prima)) << "the dropped file stays where it was";

    // A later drop takes the next free names, never one taken.
    user.messages.clear();
    EXPECT_EQ(DMTextTargetIMMOBILIDrop(*pratica, prima + "\r\n" + file("nota.txt")), 1);
    EXPECT_EQ(archiviate(), (QStringList{"VISURA (1).PDF", "VISURA (2).PDF", "VISURA.PDF"}));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("non sono documenti PDF"));
    EXPECT_TRUE(user.messages[0].text.contains("nota.txt"));
}

TEST_F(Visure, CommandEighteenAsksForTheExtractAndTheImportSpeaksForItself)
{
    EditorFinto editor(*pratica);
    ComandiPratica comandi(editor);
    user.fileNames = {file("scelta.pdf")};
    comandi.Trafficator(int(CodiceComandoPratica::ImportaVisuraPDF));
    ASSERT_EQ(user.fileDialogs.size(), 1u);
    EXPECT_TRUE(user.fileDialogs[0].filter.contains("*.PDF"));
    EXPECT_EQ(importazione.chiamate, QStringList{"scelta.pdf"});
    EXPECT_EQ(archiviate(), QStringList{"VISURA.PDF"});
    EXPECT_EQ(editor.allegati, 1);
    // Nothing chosen: nothing imported.
    comandi.Trafficator(int(CodiceComandoPratica::ImportaVisuraPDF));
    user.fileNames = {file("altro.pdf")};
    comandi.Trafficator(int(CodiceComandoPratica::ImportaVisuraPDF));
    EXPECT_EQ(importazione.chiamate, (QStringList{"scelta.pdf", "altro.pdf"}));
    EXPECT_TRUE(user.messages.empty()) << "a shown import tells its own outcome";
}

TEST_F(Visure, CommandTwentyThreeStartsInTheDeclarationProgramsFolder)
{
    EditorFinto editor(*pratica);
    ComandiPratica comandi(editor);
    user.fileNames = {"/documenti/denuncia.WURPX"};
    comandi.Trafficator(int(CodiceComandoPratica::ImportaWURP));
    ASSERT_EQ(user.fileDialogs.size(), 1u);
    EXPECT_EQ(user.fileDialogs[0].folder, cMyDocumentsPath);
    EXPECT_TRUE(user.fileDialogs[0].filter.startsWith("Tutti i documenti di WU.R.P. (*.WURP *.WURPX"));
    EXPECT_EQ(importazione.chiamate, QStringList{"WURP /documenti/denuncia.WURPX"});

    Settings::setValue(SettingsScope::Machine, kChiaveWurp, "DataPath", settings.path("scaricati"));
    comandi.Trafficator(int(CodiceComandoPratica::ImportaWURP));
    EXPECT_EQ(user.fileDialogs.back().folder, settings.path("scaricati"));
    EXPECT_EQ(importazione.chiamate.size(), 1) << "cancelled";
    Settings::setValue(SettingsScope::Machine, kChiaveWurp, "DataPath", settings.path("manca"));
    EXPECT_EQ(CartellaDocumentiWurp(), cMyDocumentsPath);
}
