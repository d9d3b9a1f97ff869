#include "installazionedelegati.h"
#include "kitfinto.h"
#include "platform/passphrasevault.h"
#include "platform/windows1252.h"
#include "scripteduserinteraction.h"
#include "store/settaggi.h"
#include "telematic/argconfigwriter.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/esecuzionekit.h"
#include "telematic/tabelladelegati.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

const QString kAccesso = "Accèsso€2024";
const QString kAmbiente = "Prötezione-Ambiente";
const QString kPin = "Pin·7411";

QString scrambled(const QString &s)
{
    return OffuscaCredenzialeTabella(s, ChiaveCredenziali());
}

// A record as earlier versions wrote it: scrambled values and no CREDENZIALIPROTETTE.
InstallazioneDelegati::Record vecchio(const char *cognome, const QString &accesso, const QString &ambiente,
                                      const QString &pin)
{
    return {{"COGNOME", cognome},
            {"CODFIS", "RSSMRA80A01H501U"},
            {"NATURA", "PERSONA FISICA"},
            {"ENTRATEL_USERNAME", "UTENTE1"},
            {"ENTRATEL_ACCESSO_PASSWORD", scrambled(accesso)},
            {"ENTRATEL_PASSWORD", scrambled(ambiente)},
            {"ENTRATEL_PINCODE", scrambled(pin)}};
}

// Every way a secret could sit in a file: UTF-8, UTF-16 (both orders), Windows-1252, and
// scrambled with the program's key in each of them.
QList<QByteArray> forme(const QString &s)
{
    QList<QByteArray> f;
    for (const QString &t : {s, scrambled(s), OffuscaCredenziale(s, ChiaveCredenziali())}) {
        f << t.toUtf8() << encodeWindows1252(t);
        QByteArray le(reinterpret_cast<const char *>(t.utf16()), t.size() * 2), be;
        for (qsizetype i = 0; i + 1 < le.size(); i += 2)
            be.append(le[i + 1]).append(le[i]);
        f << le << be;
    }
    return f;
}

// The files under a folder that hold one of the forms.
QStringList fileCon(const QString &cartella, const QStringList &segreti)
{
    QStringList trovati;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (const QString &s : segreti)
            for (const QByteArray &forma : forme(s))
                if (bytes.contains(forma))
                    trovati << f + " (" + s + ")";
    }
    trovati.removeDuplicates();
    return trovati;
}

class Credenziali : public ::testing::Test
{
protected:
    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
};

} // namespace

TEST_F(Credenziali, OldScrambledValuesReadMigrateAndReadTheSame)
{
    inst.scriviDelegati({vecchio("ROSSI", kAccesso, kAmbiente, kPin), vecchio("BIANCHI", "", "", "")});
    auto ds = inst.leggiDelegati();
    EXPECT_FALSE(CredenzialiProtette(*ds));
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPasswordAccesso).value(), kAccesso);

    QString errore;
    EXPECT_EQ(ProteggiCredenzialiIntermediari(*ds, &errore), 2) << errore.toStdString();
    ds->first();
    EXPECT_TRUE(CredenzialiProtette(*ds));
    for (const QString &campo : CampiCredenzialiIntermediario())
        EXPECT_TRUE(CredentialVault::isReference(ds->value(campo).toString())) << campo.toStdString();
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPasswordAccesso).value(), kAccesso);
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPasswordAmbiente).value(), kAmbiente);
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPin).value(), kPin);
    ds->next();
    EXPECT_TRUE(CredenzialiProtette(*ds)) << "a record without secrets is marked too";
    EXPECT_EQ(ds->value(kCampoPin).toString(), "");
    EXPECT_EQ(inst.memoria->entries.size(), 3u);
    EXPECT_EQ(ProteggiCredenzialiIntermediari(*ds, &errore), 0) << "once";
}

TEST_F(Credenziali, WritingProtectsTheWholeRecordAndAnUnchangedTextChangesNothing)
{
    inst.scriviDelegati({vecchio("ROSSI", kAccesso, kAmbiente, kPin)});
    auto ds = inst.leggiDelegati();
    ASSERT_TRUE(ScriviCredenzialeIntermediario(*ds, kCampoPin, "NUOVOPIN"));
    ds->post();
    EXPECT_TRUE(CredenzialiProtette(*ds));
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPin).value(), "NUOVOPIN");
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPasswordAccesso).value(), kAccesso)
        << "migrated with it";
    const QString riferimento = ds->value(kCampoPin).toString();
    EXPECT_EQ(riferimento.size(), 25);

    const auto prima = inst.memoria->entries;
    ASSERT_TRUE(ScriviCredenzialeIntermediario(*ds, kCampoPin, "NUOVOPIN"));
    EXPECT_EQ(inst.memoria->entries, prima);
    ASSERT_TRUE(ScriviCredenzialeIntermediario(*ds, kCampoPin, "ALTRO"));
    EXPECT_EQ(ds->value(kCampoPin).toString(), riferimento) << "the reference stays, the secret changes";
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPin).value(), "ALTRO");
    ASSERT_TRUE(ScriviCredenzialeIntermediario(*ds, kCampoPin, ""));
    EXPECT_EQ(ds->value(kCampoPin).toString(), "");
    EXPECT_EQ(inst.memoria->entries.count(riferimento.mid(3)), 0u) << "an emptied secret leaves the vault";
}

TEST_F(Credenziali, WithoutAVaultNothingIsStoredAndOldValuesStayReadable)
{
    inst.scriviDelegati({vecchio("ROSSI", kAccesso, kAmbiente, kPin)});
    inst.memoria->available = false;
    auto ds = inst.leggiDelegati();
    QString errore;
    EXPECT_EQ(ProteggiCredenzialiIntermediari(*ds, &errore), 0);
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_FALSE(ScriviCredenzialeIntermediario(*ds, kCampoPin, "NUOVOPIN", &errore));
    EXPECT_TRUE(errore.startsWith("Nessun archivio protetto")) << errore.toStdString();
    EXPECT_EQ(ds->value(kCampoPin).toString(), scrambled(kPin)) << "nothing stored, nothing lost";
    EXPECT_FALSE(CredenzialiProtette(*ds));
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPin).value(), kPin);

    // A protected value whose vault is away reads nothing, and an empty text does not erase it.
    inst.memoria->available = true;
    ASSERT_TRUE(ScriviCredenzialeIntermediario(*ds, kCampoPin, "NUOVOPIN"));
    const QString riferimento = ds->value(kCampoPin).toString();
    inst.memoria->available = false;
    EXPECT_FALSE(LeggiCredenzialeIntermediario(*ds, kCampoPin, &errore).has_value());
    EXPECT_TRUE(ScriviCredenzialeIntermediario(*ds, kCampoPin, ""));
    EXPECT_EQ(ds->value(kCampoPin).toString(), riferimento);
}

TEST_F(Credenziali, NoSecretInAnyFileOfProgramDataTempRootSettingsOrToolkit)
{
    // The passphrase vault of the user's data folder, as on a desktop without keyring.
    std::vector<std::unique_ptr<CredentialBackend>> b;
    b.push_back(std::make_unique<PassphraseFileBackend>(
        inst.settings.path("home/.local/share/qualtavo/c.qvc"), PassphraseCost{1, 8192}));
    CredentialVault vault(std::move(b));
    CredentialVault *prima = setCredentialVault(&vault);
    user.textAnswers = {QString("passphrase di prova"), QString("passphrase di prova")};

    inst.scriviDelegati({vecchio("ROSSI", kAccesso, kAmbiente, kPin)});
    {
        TabellaDelegati t(nullptr, true, false);
        QString errore;
        ASSERT_TRUE(t.Apri(&errore)) << errore.toStdString();
        SegretiIntermediario s = t.LeggiSegreti();
        EXPECT_EQ(s.passwordAccesso, kAccesso);
        s.pin = "PinNuovo·1";
        ASSERT_TRUE(t.Chiudi(s));
    }
    // A toolkit run with the secrets, as the filings do.
    KitFinto kit(cCommonPath);
    const ToolkitLayout layout;
    auto ds = inst.leggiDelegati();
    const QStringList segreti = {LeggiCredenzialeIntermediario(*ds, kCampoPasswordAccesso).value(),
                                 LeggiCredenzialeIntermediario(*ds, kCampoPin).value()};
    EXPECT_EQ(segreti[1], "PinNuovo·1");
    ASSERT_TRUE(EseguiKit(layout, EsecuzioneKit::Download,
                          ArgConfigWriter::Download(layout, "UTENTE1", "", 0, "", ""), segreti, "Attendere")
                    .ok());

    EXPECT_EQ(fileCon(inst.root(), {kAccesso, kAmbiente, kPin, "PinNuovo·1"}), QStringList{})
        << "program data, temporary root, settings, toolkit and the vault file itself";
    // The search itself finds what it looks for.
    QFile spia(cTempPath + "/spia.txt");
    ASSERT_TRUE(spia.open(QIODevice::WriteOnly));
    spia.write(encodeWindows1252(scrambled(kAmbiente)));
    spia.close();
    EXPECT_EQ(fileCon(inst.root(), {kAmbiente}).size(), 1);
    setCredentialVault(prima);
}
