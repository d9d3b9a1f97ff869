// The receipt download for a protocol number, run against the fake toolkit of tests/fakes: the
// request R03 byte for byte, the three runs with their secrets on stdin, the receipts named by
// kind and dated by their modification time, duplicates dropped, the daily count of searches.
#include "installazionedelegati.h"
#include "kitfinto.h"
#include "scripteduserinteraction.h"

#include "platform/settings.h"
#include "store/fileroutines.h"
#include "store/settaggi.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/esecuzionekit.h"
#include "telematic/ricercaricevute.h"
#include "telematic/tabelladelegati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;

namespace
{

const QString kCodice = QStringLiteral("VRDLGU75B02F205Z");
const QString kProtocollo = QStringLiteral("24010112345678901");
// A fixed day in place of the real one. It reaches the search through the clock set in SetUp and
// shows up in the name of the request file and in the date of the access record.
const QDate kOggi(2026, 3, 10);

constexpr auto scrivi = &KitFinto::scrivi;
constexpr auto leggi = &KitFinto::leggi;
constexpr auto sha = &KitFinto::digestSegreti;

// Gives each test a fake toolkit, one delegate with credentials, an empty-handed message recorder
// and a loaded table of accesses. The delegates and accesses are data sets in memory that cerca()
// hands to the search, so counts from several searches in a test add up.
class RicercaRicevute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        salvataTemp = cTempPath;
        cTempPath = base.path();
        kit = std::make_unique<KitFinto>(cCommonPath);
        layout = ToolkitLayout(cCommonPath);
        ambiente = kit->ambiente(kCodice);
        ricevute = kit->cartella("ricevute_pdf/locazioni/" + kCodice);
        Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "5");
        orologio.oggi = [] { return kOggi; };
        intermediario(true);
        QString errore;
        ASSERT_TRUE(CaricaAccessi(accessi, &errore)) << errore.toStdString();
    }
    void TearDown() override
    {
        // Takes away the dialog a test may have installed. Its callback refers to a local variable
        // of that test and must not be called once the test is over.
        InstallaFinestraDatiAccessoEntratel({});
        cTempPath = salvataTemp;
    }

    void intermediario(bool credenziali, bool salvato = false)
    {
        // Rewrites the delegate's row and then reloads the table, because the search works on the
        // loaded copy and not on the stored one. With credenziali false the user name is blank and
        // no secrets are written.
        inst.scriviDelegati({{{"COGNOME", "VERDI"},
                              {"CODFIS", kCodice},
                              {"ENTRATEL_USERNAME", credenziali ? "UTENTE7" : ""},
                              {"AMBIENTESICSAVED", salvato},
                              {"CREDENZIALIPROTETTE", true}}});
        if (credenziali)
            inst.scriviSegreti({{kCampoPasswordAccesso, "accesso"},
                                {kCampoPin, "PIN4321"},
                                {kCampoPasswordAmbiente, "ambiente"}});
        QString errore;
        ASSERT_TRUE(CaricaTabellaDelegati(delegati, &errore));
    }

    EsitoRicerca cerca(const QString &protocollo = kProtocollo)
    {
        // The messages are cleared so that each check sees those of the latest search. The status
        // lines in stati are not cleared and pile up.
        user.messages.clear();
        CriteriRicerca c;
        c.codiceFiscale = kCodice;
        c.protocollo = protocollo;
        return CercaRicevute(layout, delegati, accessi, c, orologio, [this](const QString &s) { stati << s; });
    }
    QStringList nomi() const { return QDir(ricevute).entryList(QDir::Files, QDir::Name); }
    QStringList ruoli() const
    {
        QStringList r;
        // The first tab-separated field of a report line looks like "ruolo=download"; the part
        // after the equals sign is kept. The result lists the runs in the order of the report.
        for (const QString &riga : kit->righeReport())
            r << riga.section('\t', 0, 0).section('=', 1);
        return r;
    }
    QString digest(const QString &ruolo) const
    {
        // The tab in the prefix makes the role match whole. The first run with that role is taken,
        // and a role that didn't run gives an empty string.
        for (const QString &riga : kit->righeReport())
            if (riga.startsWith("ruolo=" + ruolo + "\t"))
                return riga.section("stdin_sha256=", 1);
        return {};
    }
    // Reads the record the data set stands on, and 0 while there is none.
    int contati() { return accessi.isEmpty() ? 0 : int(accessi.value("ACCESSI").toInt()); }

    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    QTemporaryDir base;
    QString salvataTemp, ambiente, ricevute;
    std::unique_ptr<KitFinto> kit;
    ToolkitLayout layout;
    Orologio orologio;
    ClientDataSet delegati, accessi;
    QStringList stati;
};

} // namespace

TEST_F(RicercaRicevute, ANewReceiptIsNamedByItsKindAndDatedByItsReceipt)
{
    kit->scenario({{"kinds", "1"}, {"receipt_date", "15/01/2024"}});
    const EsitoRicerca e = cerca();
    EXPECT_EQ(user.texts(), QStringList{"E' stata scaricata una nuova ricevuta."});
    EXPECT_EQ(nomi(), QStringList{"01. 24010112345678901_RC_1.pdf"});
    ASSERT_EQ(e.nuove.size(), 1);
    EXPECT_TRUE(e.nuove[0].nuova);
    EXPECT_EQ(e.nuove[0].tipo, 1);
    EXPECT_EQ(e.nuove[0].protocollo, kProtocollo);
    // The two-digit kind and its dot belong to the name on disk; the entry returned has them
    // removed, with the kind in tipo.
    EXPECT_EQ(e.nuove[0].file, "24010112345678901_RC_1.pdf");
    EXPECT_EQ(e.nuove[0].data, QDateTime(QDate(2024, 1, 15), QTime(0, 0)));
    EXPECT_EQ(QFileInfo(ricevute + "/01. 24010112345678901_RC_1.pdf").lastModified(),
              QDateTime(QDate(2024, 1, 15), QTime(0, 0)));

    // The request, one line; the configuration files gone; the secrets on stdin only.
    EXPECT_EQ(leggi(kit->cartella("richieste_download/R03_2026.03.10.json")),
              "{\"tipoRichiesta\":\"R03\",\"nomeUtente\":\"UTENTE7\",\"codiceFiscaleIncaricante\":\"\","
              "\"sedeIncaricante\":\"\",\"numeroProtocollo\":\"24010112345678901\",\"data_da\":\"\",\"data_a\":\"\"}"
              "\r\n");
    EXPECT_TRUE(QDir(kit->radice() + "/config").entryList(QDir::Files).isEmpty());
    EXPECT_EQ(ruoli(), QStringList({"download", "ricevute", "visualizza"}));
    EXPECT_EQ(digest("download"), sha({"accesso", "PIN4321"}));
    // The environment password is stored as "ambiente" and reaches the toolkit in upper case,
    // while the access password above goes as it was stored. The last run gets no secret at all.
    EXPECT_EQ(digest("ricevute"), sha({"AMBIENTE"}));
    EXPECT_EQ(digest("visualizza"), sha({}));
    for (const QString &r : kit->righeReport())
        EXPECT_FALSE(r.contains("accesso") || r.contains("PIN4321") || r.contains("AMBIENTE")) << r.toStdString();
    EXPECT_EQ(stati, QStringList({"Download delle ricevute in corso ...", "      Decrypt delle ricevute in corso ...",
                                  "Creazione delle ricevute in formato PDF in corso ...", ""}));
    EXPECT_EQ(contati(), 1);
    EXPECT_EQ(accessi.value("UTENTI").toString(), "UTENTE7");
    EXPECT_EQ(accessi.value("DATA").toDate(), kOggi);
    // The certificate's date from the decryption's log.
    EXPECT_EQ(inst.leggiDelegati()->value("DDDISCA_AMBIENTE_SIC").toDate(), QDate(2027, 12, 31));
}

TEST_F(RicercaRicevute, EveryKindAndAnUnreadableReceipt)
{
    // Four receipts with three kinds: RC_1 to RC_3 come out under 00, 02 and 04. RC_4 is the
    // damaged one and is filed under 00.
    kit->scenario({{"receipts", "4"}, {"kinds", "0,2,4"}, {"damaged", "4"}});
    // Five seconds back leave a margin for file times coarser than the clock.
    const QDateTime prima = QDateTime::currentDateTime().addSecs(-5);
    const EsitoRicerca e = cerca();
    EXPECT_EQ(user.texts(), QStringList{"Sono state scaricate 4 nuove ricevute."});
    EXPECT_EQ(nomi(), QStringList({"00. 24010112345678901_RC_1.pdf", "00. 24010112345678901_RC_4.pdf",
                                   "02. 24010112345678901_RC_2.pdf", "04. 24010112345678901_RC_3.pdf"}));
    // The unreadable one keeps the time the toolkit gave it.
    EXPECT_GT(QFileInfo(ricevute + "/00. 24010112345678901_RC_4.pdf").lastModified(), prima);
}

TEST_F(RicercaRicevute, NothingNewIsToldAndOldLogsGo)
{
    scrivi(kit->prog() + "/vyx2.log", "vecchio");
    scrivi(kit->prog() + "/vyx3.log", "vecchio");
    kit->scenario({{"receipts", "0"}});
    const EsitoRicerca e = cerca();
    EXPECT_TRUE(e.nuove.isEmpty());
    EXPECT_EQ(user.texts(),
              QStringList{"Non ci sono nuove ricevute da scaricare per i criteri di ricerca preimpostati."});
    EXPECT_FALSE(QFileInfo::exists(kit->prog() + "/vyx2.log"));
    EXPECT_FALSE(QFileInfo::exists(kit->prog() + "/vyx3.log"));
    // With no receipts to decrypt, the search stops after the download and the other two runs
    // don't take place.
    EXPECT_EQ(ruoli(), QStringList{"download"});
}

TEST_F(RicercaRicevute, RefusedCredentialsAreToldAlone)
{
    kit->scenario({{"download.mode", "badcredentials"}});
    const EsitoRicerca e = cerca();
    EXPECT_TRUE(e.credenzialiRifiutate);
    EXPECT_EQ(user.texts(), QStringList{"Credenziali non valide. Assicurarsi che la password di accesso ad Entratel "
                                        "non sia scaduta (validità 90 giorni)."});
    EXPECT_EQ(ruoli(), QStringList{"download"});
    // The configuration files must be gone after a refusal too, not just after a search that went
    // well.
    EXPECT_TRUE(QDir(kit->radice() + "/config").entryList(QDir::Files).isEmpty());
}

TEST_F(RicercaRicevute, AReceiptFetchedAgainIsDroppedUnlessItDiffers)
{
    cerca();
    const QString prima = ricevute + "/01. 24010112345678901_RC_1.pdf";
    const QByteArray originale = leggi(prima);
    ASSERT_FALSE(originale.isEmpty());
    struct Caso {
        double diversi; // share of bytes changed in the kept copy
        QStringList nomi;
    } casi[] = {
        {0, {"01. 24010112345678901_RC_1.pdf"}},
        {0.005, {"01. 24010112345678901_RC_1.pdf"}},
        {0.02, {"01. 24010112345678901_RC_1 (2).pdf", "01. 24010112345678901_RC_1.pdf"}},
    };
    for (const Caso &c : casi) {
        // The folder is emptied before each case, so a copy numbered (2) from an earlier round
        // can't affect the next one.
        for (const QString &n : nomi())
            QFile::remove(ricevute + "/" + n);
        QByteArray copia = originale;
        // The number of bytes to change, rounded down. For a receipt of 1000 bytes the three cases
        // change 0, 5 and 20.
        const int n = int(copia.size() * c.diversi);
        // Bytes are changed from the end backwards, and the XOR flips one bit, so each of them
        // really differs while the length stays the same. Up to the half percent tested the new
        // file is dropped as a duplicate; at two percent both are kept.
        for (int i = 0; i < n; ++i)
            copia[copia.size() - 1 - i] = copia[copia.size() - 1 - i] ^ 0x20;
        scrivi(prima, copia);
        const EsitoRicerca e = cerca();
        EXPECT_EQ(nomi(), c.nomi) << c.diversi;
        // The copy that was already there isn't counted as new, hence one less than the names
        // listed. The kept copy holds its name and the newcomer takes "(2)", which sorts first
        // because a space comes before a dot.
        EXPECT_EQ(e.nuove.size(), c.nomi.size() - 1) << c.diversi;
        if (e.nuove.isEmpty()) {
            EXPECT_EQ(user.texts(),
                      QStringList{"Non ci sono nuove ricevute da scaricare per i criteri di ricerca preimpostati."});
        }
    }
}

TEST_F(RicercaRicevute, AnEnvironmentWithTheCipherFileOnlyGetsAPassingSignatureCopy)
{
    // The search must still bring the receipt with UTEC.P12 alone, and the folder must end as it
    // began, without a UTEF.P12 left in it.
    QFile::remove(ambiente + "/UTEF.P12");
    const EsitoRicerca e = cerca();
    EXPECT_EQ(e.nuove.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(ambiente + "/UTEF.P12"));
    EXPECT_TRUE(QFileInfo::exists(ambiente + "/UTEC.P12"));
}

TEST_F(RicercaRicevute, SearchesAreCountedPerUserAndDay)
{
    cerca();
    cerca();
    EXPECT_EQ(contati(), 2);
    EXPECT_EQ(accessi.recordCount(), 1);
    QString errore;
    // The count must also survive being saved and loaded into a second data set.
    ASSERT_TRUE(SalvaAccessi(accessi, &errore));
    ClientDataSet riletti;
    ASSERT_TRUE(CaricaAccessi(riletti, &errore));
    riletti.first();
    EXPECT_EQ(riletti.value("ACCESSI").toInt(), 2);
}

TEST_F(RicercaRicevute, WhatStopsASearchBeforeAnyRun)
{
    // No criteria.
    cerca("");
    EXPECT_EQ(user.texts(), QStringList{"Impostare correttamente i criteri di ricerca."});
    // No environment anywhere and a saved one: no file dialog.
    QFile::remove(ambiente + "/UTEC.P12");
    // The second argument marks the environment as saved. In that state the missing certificates
    // end in a message, and no file dialog may open.
    intermediario(true, true);
    cerca();
    ASSERT_EQ(user.texts().size(), 1);
    EXPECT_TRUE(user.texts()[0].startsWith("Non sono stati trovati i file relativi ai certificati di firma e di "
                                           "cifra dell’utente (UTEF.P12 e UTEC.P12)"));
    EXPECT_TRUE(user.fileDialogs.empty());
    // Incomplete credentials and the dialog cancelled.
    scrivi(ambiente + "/UTEC.P12", "cifra");
    // UTEC.P12 was written back just above so that the certificates no longer stop the search,
    // which now gets as far as the credentials.
    intermediario(false);
    bool chiesto = false;
    // The callback fills in a user name but returns false, as a cancelled dialog would. What was
    // typed must not let the search go on.
    InstallaFinestraDatiAccessoEntratel([&](DatiAccessoEntratel &d) {
        chiesto = true;
        d.utente = "TYPED";
        return false;
    });
    cerca();
    EXPECT_TRUE(chiesto);
    EXPECT_EQ(user.texts(), QStringList{"Credenziali incomplete."});
    // Covers all three searches of this test: none of them started the toolkit, and none was
    // counted.
    EXPECT_TRUE(kit->righeReport().isEmpty());
    EXPECT_EQ(contati(), 0);
}

TEST_F(RicercaRicevute, TheRequestEscapesEveryValue)
{
    EXPECT_EQ(RichiestaR03("UTENTE\"7", "01234567890", "0\\1", "24\"01\\12\n\x01"),
              "{\"tipoRichiesta\":\"R03\",\"nomeUtente\":\"UTENTE\\\"7\",\"codiceFiscaleIncaricante\":\"01234567890\","
              "\"sedeIncaricante\":\"0\\\\1\",\"numeroProtocollo\":\"24\\\"01\\\\12\\n\\u0001\",\"data_da\":\"\","
              "\"data_a\":\"\"}\r\n");
    EXPECT_TRUE(RichiestaR03("àè", "", "", "").contains("\"nomeUtente\":\"\xc3\xa0\xc3\xa8\",")) << "UTF-8";
    EXPECT_EQ(NomeRichiestaR03(QDate(2024, 1, 5)), "R03_2024.01.05.json");
}

TEST_F(RicercaRicevute, ListedNamesAreReadForKindAndProtocol)
{
    // A kind is read when the name starts with two digits, a dot and a space and goes on after
    // them; otherwise tipo is -1, the protocol is empty and file keeps the whole name. The
    // protocol is the text before the first underscore, or all of the rest when there is none, as
    // in "senzatrattino.pdf".
    struct Caso {
        QString nome;
        int tipo;
        QString protocollo, file;
    } casi[] = {
        {"01. 24010112345678901_RC_1.pdf", 1, kProtocollo, "24010112345678901_RC_1.pdf"},
        {"04. 24010112345678901_RC_2 (2).pdf", 4, kProtocollo, "24010112345678901_RC_2 (2).pdf"},
        {"00. senzatrattino.pdf", 0, "senzatrattino.pdf", "senzatrattino.pdf"},
        {"24010112345678901_RC_1.pdf", -1, "", "24010112345678901_RC_1.pdf"},
        {"1. corto.pdf", -1, "", "1. corto.pdf"},
        {"AB. lettere.pdf", -1, "", "AB. lettere.pdf"},
        {"01.", -1, "", "01."},
        {"", -1, "", ""},
    };
    for (const Caso &c : casi) {
        const RicevutaElencata r = RicevutaDaNome(c.nome);
        EXPECT_EQ(r.tipo, c.tipo) << c.nome.toStdString();
        EXPECT_EQ(r.protocollo, c.protocollo) << c.nome.toStdString();
        EXPECT_EQ(r.file, c.file) << c.nome.toStdString();
    }
}
