#include "telematic/diagnosticotelematico.h"

#include "installazionedelegati.h"
#include "kitfinto.h"
#include "platform/settings.h"
#include "scripteduserinteraction.h"
#include "store/settaggi.h"
#include "telematic/provaautenticazione.h"
#include "telematic/toolkitlayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qv;


namespace
{

void tocca(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

QString sha(const QByteArray &b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

class Diagnostico : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(inst.dati.ok()) << inst.dati.errore().toStdString();
        kit = std::make_unique<KitFinto>(cCommonPath);
    }
    // A stored secret as the intermediaries window stores it: a reference into the vault.
    Value segreto(const QString &testo)
    {
        QString errore;
        const QString r = inst.vault->protect(testo, &errore);
        EXPECT_FALSE(r.isEmpty()) << errore.toStdString();
        return r;
    }
    QString ambiente(const QString &codice, std::initializer_list<const char *> file)
    {
        const QString c = kit->cartella("certificato_utente/" + codice);
        QDir().mkpath(c);
        for (const char *f : file)
            tocca(c + "/" + f);
        return c;
    }
    QString report()
    {
        QString testo, errore;
        EXPECT_TRUE(DiagnosticoImpostazioniTelematiche(testo, &errore)) << errore.toStdString();
        EXPECT_EQ(user.busyDepth, 0);
        return testo;
    }

    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    std::unique_ptr<KitFinto> kit;
};

} // namespace

TEST_F(Diagnostico, EachIntermediaryInTaxCodeOrderWithItsFoldersCredentialsAndTest)
{
    const QString archivio = inst.root() + "/archivio";
    QDir().mkpath(archivio + "/ESITI");
    QDir().mkpath(archivio + "/DA INVIARE");
    ambiente("CCCCCC80A01H501C", {"UTEF.P12", "UTEC.P12"});
    ambiente("DDDDDD80A01H501D", {"UTEF.P12"});
    ambiente("EEEEEE80A01H501E", {});
    ambiente("FFFFFF80A01H501F", {"utec.p12"}); // names from Windows, in any case
    kit->scenario({{"stdin_sha256", sha("SEGRETO1\n")}});
    inst.scriviDelegati({
        {{"CODFIS", "EEEEEE80A01H501E"}, {"AMBIENTESICSAVED", true}},
        {{"CODFIS", "CCCCCC80A01H501C"},
         {"ARCHIVIODT", archivio + "/manca"},
         {"AMBIENTESICSAVED", true},
         {"ENTRATEL_USERNAME", "UTENTE7"},
         {"ENTRATEL_ACCESSO_PASSWORD", segreto("accesso9")},
         {"ENTRATEL_PINCODE", segreto("98765")},
         {"ENTRATEL_PASSWORD", segreto("segreto1")},
         {"CREDENZIALIPROTETTE", true},
         {"CODICEFISCALECONTOTERZI", "01234567890"},
         {"SEDECONTOTERZI", "000"},
         {"Q7V4AUTENTICA", true},
         {"Q7V4TRASMISSIONE", true}},
        {{"CODFIS", "BBBBBB80A01H501B"}, {"ARCHIVIODT", archivio + "/"}, {"AMBIENTESICSAVED", true}},
        {{"CODFIS", "AAAAAA80A01H501A"}},
        // The same tax code again, after the first in record order; the archive without the
        // separator gives the same sub-folders.
        {{"CODFIS", "CCCCCC80A01H501C"}, {"ARCHIVIODT", archivio}, {"AMBIENTESICSAVED", false}},
        {{"CODFIS", "DDDDDD80A01H501D"},
         {"AMBIENTESICSAVED", true},
         {"ENTRATEL_PASSWORD", segreto("segreto2")},
         {"CREDENZIALIPROTETTE", true}},
        {{"CODFIS", "FFFFFF80A01H501F"}, {"AMBIENTESICSAVED", true}},
    });
    const QString certificati = kit->cartella("certificato_utente");
    QString atteso = QStringLiteral(
        "Intermediario: AAAAAA80A01H501A\r\n"
        "Percorso archiviazione documenti DESKTOP TELEMATICO: [VUOTO]\r\n"
        "Ambiente di sicurezza memorizzato: [NO]\r\n"
        "Nome utente Entratel: [NON MEMORIZZATO]\r\n"
        "Password di accesso ad Entratel: [NON MEMORIZZATA]\r\n"
        "PinCode: [NON MEMORIZZATO]\r\n"
        "Password ambiente di sicurezza: [NON MEMORIZZATA]\r\n"
        "Abilita autenticazione: [NO]\r\n"
        "Abilita trasmissione: [NO]\r\n"
        "\r\n\r\n"
        "Intermediario: BBBBBB80A01H501B\r\n"
        "Percorso archiviazione documenti DESKTOP TELEMATICO: [OK] <A>/\r\n"
        "  Percorso archivio ESITI: [OK] <A>/ESITI\r\n"
        "  Percorso archivio CONTROLLATI: [DIRECTORY NON ESISTENTE] <A>/CONTROLLATI\r\n"
        "  Percorso archivio DA INVIARE: [OK] <A>/DA INVIARE\r\n"
        "Ambiente di sicurezza memorizzato: [SI]\r\n"
        "  Percorso ambiente di sicurezza: [DIRECTORY NON ESISTENTE] Non presente in <C>/BBBBBB80A01H501B\r\n"
        "Nome utente Entratel: [NON MEMORIZZATO]\r\n"
        "Password di accesso ad Entratel: [NON MEMORIZZATA]\r\n"
        "PinCode: [NON MEMORIZZATO]\r\n"
        "Password ambiente di sicurezza: [NON MEMORIZZATA]\r\n"
        "Abilita autenticazione: [NO]\r\n"
        "Abilita trasmissione: [NO]\r\n"
        "\r\n\r\n"
        "Intermediario: CCCCCC80A01H501C\r\n"
        "Percorso archiviazione documenti DESKTOP TELEMATICO: [DIRECTORY NON ESISTENTE] <A>/manca\r\n"
        "Ambiente di sicurezza memorizzato: [SI]\r\n"
        "  Percorso ambiente di sicurezza: [OK] UTEC.P12 + UTEF.P12\r\n"
        "Nome utente Entratel: [MEMORIZZATO]\r\n"
        "Password di accesso ad Entratel: [MEMORIZZATA]\r\n"
        "PinCode: [MEMORIZZATO]\r\n"
        "Password ambiente di sicurezza: [MEMORIZZATA]\r\n"
        "Codice fiscale invio per conto terzi: [MEMORIZZATO] 01234567890-000\r\n"
        "  Utente invio per conto terzi:UTENTE7\r\n"
        "Abilita autenticazione: [SI]\r\n"
        "Abilita trasmissione: [SI]\r\n"
        "   TEST AMBIENTE DI SICUREZZA: [OK]\r\n"
        "\r\n\r\n"
        "Intermediario: CCCCCC80A01H501C\r\n"
        "Percorso archiviazione documenti DESKTOP TELEMATICO: [OK] <A>\r\n"
        "  Percorso archivio ESITI: [OK] <A>/ESITI\r\n"
        "  Percorso archivio CONTROLLATI: [DIRECTORY NON ESISTENTE] <A>/CONTROLLATI\r\n"
        "  Percorso archivio DA INVIARE: [OK] <A>/DA INVIARE\r\n"
        "Ambiente di sicurezza memorizzato: [NO]\r\n"
        "Nome utente Entratel: [NON MEMORIZZATO]\r\n"
        "Password di accesso ad Entratel: [NON MEMORIZZATA]\r\n"
        "PinCode: [NON MEMORIZZATO]\r\n"
        "Password ambiente di sicurezza: [NON MEMORIZZATA]\r\n"
        "Abilita autenticazione: [NO]\r\n"
        "Abilita trasmissione: [NO]\r\n"
        "\r\n\r\n"
        "Intermediario: DDDDDD80A01H501D\r\n"
        "Percorso archiviazione documenti DESKTOP TELEMATICO: [VUOTO]\r\n"
        "Ambiente di sicurezza memorizzato: [SI]\r\n"
        "  Percorso ambiente di sicurezza: [FILE NON ESISTENTE] UTEC.P12\r\n"
        "Nome utente Entratel: [NON MEMORIZZATO]\r\n"
        "Password di accesso ad Entratel: [NON MEMORIZZATA]\r\n"
        "PinCode: [NON MEMORIZZATO]\r\n"
        "Password ambiente di sicurezza: [MEMORIZZATA]\r\n"
        "Abilita autenticazione: [NO]\r\n"
        "Abilita trasmissione: [NO]\r\n"
        "\r\n\r\n"
        "Intermediario: EEEEEE80A01H501E\r\n"
        "Percorso archiviazione documenti DESKTOP TELEMATICO: [VUOTO]\r\n"
        "Ambiente di sicurezza memorizzato: [SI]\r\n"
        "  Percorso ambiente di sicurezza: [FILE NON ESISTENTE] UTEF.P12 + UTEC.P12\r\n"
        "Nome utente Entratel: [NON MEMORIZZATO]\r\n"
        "Password di accesso ad Entratel: [NON MEMORIZZATA]\r\n"
        "PinCode: [NON MEMORIZZATO]\r\n"
        "Password ambiente di sicurezza: [NON MEMORIZZATA]\r\n"
        "Abilita autenticazione: [NO]\r\n"
        "Abilita trasmissione: [NO]\r\n"
        "\r\n\r\n"
        "Intermediario: FFFFFF80A01H501F\r\n"
        "Percorso archiviazione documenti DESKTOP TELEMATICO: [VUOTO]\r\n"
        "Ambiente di sicurezza memorizzato: [SI]\r\n"
        "  Percorso ambiente di sicurezza: [OK] UTEC.P12\r\n"
        "Nome utente Entratel: [NON MEMORIZZATO]\r\n"
        "Password di accesso ad Entratel: [NON MEMORIZZATA]\r\n"
        "PinCode: [NON MEMORIZZATO]\r\n"
        "Password ambiente di sicurezza: [NON MEMORIZZATA]\r\n"
        "Abilita autenticazione: [NO]\r\n"
        "Abilita trasmissione: [NO]\r\n");
    atteso.replace("<A>", archivio).replace("<C>", certificati);
    const QString testo = report();
    EXPECT_EQ(testo.toStdString(), atteso.toStdString());
    // One test only, with the unscrambled password, never in the report.
    EXPECT_EQ(kit->righeReport().size(), 1);
    for (const char *s : {"segreto1", "SEGRETO1", "accesso9", "98765", "segreto2", "kr:"})
        EXPECT_FALSE(testo.contains(s, Qt::CaseInsensitive)) << s;

    // The table and the folders are as they were.
    auto ds = inst.leggiDelegati();
    EXPECT_EQ(ds->recordCount(), 7);
}

TEST_F(Diagnostico, AFailedAuthenticationIsReportedAndTheNextIntermediaryFollows)
{
    ambiente("AAAAAA80A01H501A", {"UTEF.P12", "UTEC.P12"});
    ambiente("BBBBBB80A01H501B", {"UTEF.P12", "UTEC.P12"});
    kit->scenario({{"stdin_sha256", sha("GIUSTA\n")}});
    inst.scriviDelegati({{{"CODFIS", "BBBBBB80A01H501B"},
                          {"AMBIENTESICSAVED", true},
                          {"ENTRATEL_PASSWORD", segreto("giusta")},
                          {"CREDENZIALIPROTETTE", true}},
                         {{"CODFIS", "AAAAAA80A01H501A"},
                          {"AMBIENTESICSAVED", true},
                          {"ENTRATEL_PASSWORD", segreto("sbagliata")},
                          {"CREDENZIALIPROTETTE", true}}});
    const QStringList righe = report().split("\r\n").filter("TEST AMBIENTE");
    EXPECT_EQ(righe.join('|').toStdString(), ("   TEST AMBIENTE DI SICUREZZA: " + kAutenticazioneCredenziali +
                                               "|   TEST AMBIENTE DI SICUREZZA: [OK]")
                                                  .toStdString());
}

TEST_F(Diagnostico, WithoutTheToolkitTheTestSaysWhyAtOnce)
{
    // A time limit far beyond the test's own: a missing program is never waited for.
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "100000");
    QDir(kit->prog()).removeRecursively();
    ambiente("AAAAAA80A01H501A", {"UTEC.P12"});
    inst.scriviDelegati({{{"CODFIS", "AAAAAA80A01H501A"},
                          {"AMBIENTESICSAVED", true},
                          {"ENTRATEL_PASSWORD", segreto("giusta")},
                          {"CREDENZIALIPROTETTE", true}}});
    const QStringList righe = report().split("\r\n").filter("TEST AMBIENTE");
    ASSERT_EQ(righe.size(), 1);
    EXPECT_TRUE(righe[0].startsWith("   TEST AMBIENTE DI SICUREZZA: " + kAutenticazioneFallita + " - "))
        << righe[0].toStdString();
    EXPECT_FALSE(righe[0].contains("giusta", Qt::CaseInsensitive));
}

TEST_F(Diagnostico, AnEmptyTableGivesAnEmptyReportAndAMissingOneTheReadersError)
{
    inst.scriviDelegati({});
    EXPECT_EQ(report(), QString());
    QFile::remove(inst.tabella());
    QString testo = "x", errore;
    EXPECT_FALSE(DiagnosticoImpostazioniTelematiche(testo, &errore));
    EXPECT_TRUE(errore.contains("DELEGATI.CDS")) << errore.toStdString();
    EXPECT_FALSE(QFile::exists(inst.tabella())) << "the report creates nothing";
    EXPECT_EQ(user.busyDepth, 0);
}

TEST_F(Diagnostico, ATaxCodeThatIsNoTaxCodeNamesNoFolder)
{
    // A folder that the odd code would reach if it were joined to the path.
    ambiente("AAAAAA80A01H501A", {"UTEF.P12", "UTEC.P12"});
    inst.scriviDelegati({{{"CODFIS", "../AAAAAA80A01H5"},
                          {"AMBIENTESICSAVED", true},
                          {"ENTRATEL_PASSWORD", segreto("giusta")},
                          {"CREDENZIALIPROTETTE", true}}});
    const QString testo = report();
    EXPECT_TRUE(testo.contains("  Percorso ambiente di sicurezza: [DIRECTORY NON ESISTENTE] Non presente in "))
        << testo.toStdString();
    EXPECT_FALSE(testo.contains("TEST AMBIENTE"));
    EXPECT_TRUE(kit->righeReport().isEmpty());
}
