#include "shell/impostazionigenerali.h"

#include "platform/packetfile.h"
#include "platform/settings.h"
#include "programdata.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "tempsettings.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

QString immagine(const QString &file, int larghezza, int altezza, const char *formato)
{
    QImage i(larghezza, altezza, QImage::Format_RGB32);
    i.fill(QColor(20, 120, 200));
    EXPECT_TRUE(i.save(file, formato)) << file.toStdString();
    return file;
}

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Impostazioni : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString();
        ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "DataPath", cDataPath));
        QString errore;
        ASSERT_TRUE(impostazioni.Apri(&errore)) << errore.toStdString();
        impostazioni.ApplicaSkin = [this] { ++restyle; };
    }
    void TearDown() override
    {
        lAmministratore = amministratore;
        lUseSkin = usaSkin;
        nSkin = skin;
        cDataPath = cartella;
    }
    QByteArray figura() { return impostazioni.ClientDataSetINTESTAZIONE.value("FIGURA").toBytes(); }

    TempSettings settings;
    ProgramData installazione{settings.root()};
    ScriptedUserInteraction user;
    ImpostazioniGenerali impostazioni;
    int restyle = 0;
    bool amministratore = lAmministratore, usaSkin = lUseSkin;
    int skin = nSkin;
    QString cartella = cDataPath;
};

} // namespace

TEST(LogoImpostazioni, AJpegIsRedrawnAtMostFiveHundredWideTheHalfGoingToTheEvenPixel)
{
    const struct {
        QSize originale, atteso;
    } casi[] = {
        {{1000, 333}, {500, 166}}, // 166.5 goes down to the even 166
        {{1000, 335}, {500, 168}}, // 167.5 goes up to the even 168
        {{1000, 337}, {500, 168}}, // 168.5 goes down to 168
        {{400, 300}, {400, 300}},
        {{500, 501}, {500, 501}},
        {{1001, 1}, {500, 1}}, // 0.4995 would leave no picture at all
        {{5000, 3}, {500, 1}},
        {{0, 10}, {}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(DimensioniLogo(c.originale), c.atteso) << c.originale.width() << "x" << c.originale.height();
}

TEST_F(Impostazioni, TheLogoTakesABitmapAsItIsAndAJpegRedrawnAsABitmap)
{
    for (const auto &[l, a, attesa] : {std::tuple{1000, 333, QSize(500, 166)}, {1000, 335, QSize(500, 168)},
                                      {400, 300, QSize(400, 300)}, {1001, 1, QSize(500, 1)}}) {
        const QString file = immagine(settings.path(QString("logo%1x%2.JPG").arg(l).arg(a)), l, a, "JPG");
        ASSERT_TRUE(impostazioni.InserisciImmagine(file)) << user.texts().join('|').toStdString();
        EXPECT_TRUE(figura().startsWith("BM")) << "FIGURA holds a bitmap";
        EXPECT_EQ(impostazioni.Logo().size(), attesa);
    }
    // A large bitmap is neither scaled nor rewritten.
    const QString grande = immagine(settings.path("grande.bmp"), 2600, 1400, "BMP");
    ASSERT_TRUE(impostazioni.InserisciImmagine(grande));
    EXPECT_EQ(figura(), leggi(grande));
    EXPECT_EQ(impostazioni.Logo().size(), QSize(2600, 1400));

    // Another kind of picture, or a JPEG that cannot be decoded, is refused and the logo stays.
    QFile rotto(settings.path("rotto.jpg"));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(300, 'x'));
    rotto.close();
    for (const QString &rifiutato :
         {immagine(settings.path("logo.png"), 50, 50, "PNG"), rotto.fileName(), settings.path("manca.bmp")}) {
        user.messages.clear();
        EXPECT_FALSE(impostazioni.InserisciImmagine(rifiutato)) << rifiutato.toStdString();
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_TRUE(user.messages[0].text.endsWith("Il logo non è stato cambiato.")) << user.messages[0].text.toStdString();
        EXPECT_EQ(figura(), leggi(grande));
    }

    // Saved with the letterhead, and gone after "Elimina immagine".
    ASSERT_TRUE(impostazioni.Chiudi(true));
    EXPECT_TRUE(leggi(cSystemPath + "/INTESTAZIONE.CDS").startsWith("<?xml"));
    ClientDataSet letta;
    loadFromFile(letta, cSystemPath + "/INTESTAZIONE.CDS");
    EXPECT_EQ(letta.value("FIGURA").toBytes(), leggi(grande));
    impostazioni.EliminaImmagine();
    EXPECT_TRUE(impostazioni.Logo().isNull());
}

TEST_F(Impostazioni, ThePraticheFolderChangesOnlyForAnAdministratorClosingWithChiudi)
{
    const QString attuale = cDataPath;
    const QString altra = settings.path("altre");
    // A folder that differs only in case is another folder.
    const QString maiuscola = attuale.left(attuale.lastIndexOf('/')) + "/PRATICHE";
    for (bool admin : {true, false})
        for (const QString &scelta : {attuale, altra, maiuscola})
            for (bool conChiudi : {true, false}) {
                cDataPath = attuale;
                Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "DataPath", attuale);
                lAmministratore = admin;
                ImpostazioniGenerali i;
                ASSERT_TRUE(i.Apri(nullptr));
                EXPECT_EQ(i.cartellaPratiche, attuale);
                i.cartellaPratiche = scelta;
                ASSERT_TRUE(i.Chiudi(conChiudi));
                const bool cambia = admin && conChiudi && scelta != attuale;
                const QString attesa = cambia ? scelta : attuale;
                const std::string caso = (admin ? "admin " : "utente ") + scelta.toStdString() +
                                         (conChiudi ? " Chiudi" : " chiusura");
                EXPECT_EQ(cDataPath, attesa) << caso;
                EXPECT_EQ(Settings::value(SettingsScope::Machine, kChiaveProgramma, "DataPath").value_or(""),
                          attesa)
                    << caso;
            }
    // The folder it already has writes nothing: a stored value that differs stays as it was.
    lAmministratore = true;
    cDataPath = attuale;
    Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "DataPath", altra);
    {
        ImpostazioniGenerali i;
        ASSERT_TRUE(i.Apri(nullptr));
        ASSERT_TRUE(i.Chiudi(true));
    }
    EXPECT_EQ(Settings::value(SettingsScope::Machine, kChiaveProgramma, "DataPath").value_or(""), altra);
    EXPECT_EQ(cDataPath, attuale);
    // Without the program's machine key nothing is written.
    lAmministratore = true;
    cDataPath = attuale;
    QFile::remove(Settings::machineFile());
    ImpostazioniGenerali i;
    ASSERT_TRUE(i.Apri(nullptr));
    i.cartellaPratiche = altra;
    ASSERT_TRUE(i.Chiudi(true));
    EXPECT_EQ(cDataPath, attuale);
    EXPECT_FALSE(Settings::keyExists(SettingsScope::Machine, kChiaveProgramma));
}

TEST_F(Impostazioni, BrowsingForTheFolderNeedsAnAdministrator)
{
    lAmministratore = false;
    user.fileNames = {settings.path("altre")};
    impostazioni.SfogliaCartella();
    EXPECT_EQ(impostazioni.cartellaPratiche, cDataPath);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "Per modificare la cartella di salvataggio delle pratiche è necessario "
                                     "avviare il software come amministratore.");
    lAmministratore = true;
    impostazioni.SfogliaCartella();
    EXPECT_EQ(impostazioni.cartellaPratiche, settings.path("altre"));
}

TEST_F(Impostazioni, TheWindowsAreRestyledOnlyWhenTheSkinOptionsChanged)
{
    lUseSkin = true;
    nSkin = 0;
    ClientDataSet &o = impostazioni.ClientDataSetOPZIONI;
    o.edit();
    o.setValue("SIGLACF", "C.F.");
    ASSERT_TRUE(impostazioni.Chiudi(true));
    EXPECT_EQ(restyle, 0);

    ImpostazioniGenerali seconda;
    ASSERT_TRUE(seconda.Apri(nullptr));
    seconda.ApplicaSkin = [this] { ++restyle; };
    EXPECT_EQ(seconda.ClientDataSetOPZIONI.value("SIGLACF").toString(), "C.F.");
    seconda.ClientDataSetOPZIONI.edit();
    seconda.ClientDataSetOPZIONI.setValue("SKIN", 3);
    ASSERT_TRUE(seconda.Chiudi(false));
    EXPECT_EQ(restyle, 1);
    EXPECT_EQ(nSkin, 3);
    EXPECT_TRUE(lUseSkin);
    EXPECT_TRUE(leggi(cSystemPath + "/OPZIONI.CDS").startsWith("<?xml"));
}

TEST_F(Impostazioni, NeverStopsTheScheduledUpdateCheck)
{
    AppController app;
    int controlli = 0;
    app.AvviaAggiornamento = [&](bool) {
        ++controlli;
        return QString();
    };
    auto ultimoControlloLontano = [] {
        ClientDataSet a;
        loadFromFile(a, cSystemPath + "/AUTOUPDATE.CDS");
        a.edit();
        a.setValue("LASTUPDATE", QDate::currentDate().addDays(-400));
        a.post();
        saveToFile(a, cSystemPath + "/AUTOUPDATE.CDS", PacketFormat::Xml);
    };
    ultimoControlloLontano();
    ASSERT_TRUE(app.ProgrammaAggiornamenti());
    EXPECT_EQ(controlli, 1);

    ImpostazioniGenerali i;
    ASSERT_TRUE(i.Apri(nullptr));
    i.ClientDataSetAUTOUPDATE.edit();
    i.ClientDataSetAUTOUPDATE.setValue("FREQUENZA", 0); // "Mai"
    ASSERT_TRUE(i.Chiudi(true));
    ultimoControlloLontano();
    ASSERT_TRUE(app.ProgrammaAggiornamenti());
    EXPECT_EQ(controlli, 1);
}

TEST_F(Impostazioni, AMissingTableStopsTheDialogAndAFailedSaveLetsTheUserStay)
{
    QFile::remove(cSystemPath + "/AUTOUPDATE.CDS");
    ImpostazioniGenerali i;
    QString errore;
    EXPECT_FALSE(i.Apri(&errore));
    EXPECT_TRUE(errore.contains("AUTOUPDATE.CDS")) << errore.toStdString();

    // The table's file replaced by a folder: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(cSystemPath + "/AUTOUPDATE.CDS/x"));
    user.answers = {MessageButton::No};
    EXPECT_FALSE(impostazioni.Chiudi(true));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("Chiudere comunque la finestra?"));
    EXPECT_TRUE(leggi(cSystemPath + "/INTESTAZIONE.CDS").startsWith("<?xml")) << "the others were saved";
}
