// Authentication and transmission of a controlled RLI file, run against the fake multi-file
// toolkit of tests/fakes: the environment chosen, the secrets on stdin only, the configuration
// files byte for byte, the outcomes judged by the logs, the expiry dates, the countdown on a fake
// clock, and the protocol recorded in the pratica.
#include "installazionedelegati.h"
#include "kitfinto.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"

#include "platform/packetfile.h"
#include "platform/settings.h"
#include "shell/servizi.h"
#include "store/cartellalavoro.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/autenticazionerli.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/tabelladelegati.h"
#include "telematic/testopdf.h"
#include "telematic/trasmissionerli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;
using namespace qvtest;

namespace
{

const QString kCodice = QStringLiteral("VRDLGU75B02F205Z");
const QString kAmbiente = QStringLiteral("ambiente segreto");
const QString kAccesso = QStringLiteral("accesso \"segreto\"");
const QString kPin = QStringLiteral("PIN98765");
const QDate kOggi(2026, 3, 10);

constexpr auto scrivi = &KitFinto::scrivi;
constexpr auto leggi = &KitFinto::leggi;
constexpr auto sha = &KitFinto::digestSegreti;

struct Visore : ServiziTelematici {
    QStringList testi;
    QString VisualizzaTesto(const QStringList &, const QString &testo, const QString &, bool, const QString &,
                            bool) override
    {
        testi << testo;
        return testo;
    }
};

class InvioRLI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        salvataTemp = cTempPath;
        cTempPath = base.path() + "/temp privata";
        QDir().mkpath(cTempPath);
        ::chmod(QFile::encodeName(cTempPath).constData(), 0700);
        kit = std::make_unique<KitFinto>(cCommonPath);
        layout = ToolkitLayout(cCommonPath);
        archivio = base.path() + "/Desktop Telematico/ENTRATEL/DOCUMENTI";
        for (const QString &c : {kCartellaControllati, kCartellaDaInviare, kCartellaInviati})
            QDir().mkpath(archivio + "/" + c);
        dcm = archivio + "/CONTROLLATI/PraticaRossi.dcm";
        scrivi(dcm, "<loc:Fornitura/>\r\n");
        ambiente = kit->ambiente(kCodice);
        Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "2");

        precedenti = servizi();
        servizi().telematici = &visore;
        orologio.oggi = [] { return kOggi; };
        orologio.ms = [this] { return adesso; };

        PraticaBuilder b;
        b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 1, 20),
                      {{"INTERMEDIARIO", true}, {"INTERMEDIARIOCODFIS", kCodice}});
        pratica = b.apri();

        InstallaFinestraConfermaInvio([this](const QString &testo, DatiInvio &d) {
            domandeInvio << testo;
            if (modificaConferma)
                modificaConferma(d);
            return confermaInvio;
        });
        // The countdown as its window runs it, a tick at each interval asked.
        InstallaFinestraInvioFile([this](InvioFileEntratel &invio) {
            for (int dopo = invio.Mostra(); dopo >= 0; dopo = invio.TickConteggio())
                adesso += dopo;
        });
    }
    void TearDown() override
    {
        InstallaFinestraConfermaInvio({});
        InstallaFinestraInvioFile({});
        InstallaFinestraDatiAccessoEntratel({});
        servizi() = precedenti;
        cTempPath = salvataTemp;
    }

    // The intermediary with its archive, secrets and switches.
    void intermediario(bool trasmissione, bool salvato = false, const QString &passwordAmbiente = kAmbiente,
                       const QDate &scadenzaCertificato = {}, const QDate &scadenzaPassword = {})
    {
        inst.scriviDelegati({{{"COGNOME", "VERDI"},
                              {"CODFIS", kCodice},
                              {"ARCHIVIODT", archivio},
                              {"ENTRATEL_USERNAME", "UTENTE7"},
                              {"Q7V4AUTENTICA", true},
                              {"Q7V4TRASMISSIONE", trasmissione},
                              {"AMBIENTESICSAVED", salvato},
                              {"DDDISCA_AMBIENTE_SIC", scadenzaCertificato.isValid() ? Value(scadenzaCertificato) : Value()},
                              {"DDDISCA_PWD_ENTRATEL", scadenzaPassword.isValid() ? Value(scadenzaPassword) : Value()},
                              {"CREDENZIALIPROTETTE", true}}});
        inst.scriviSegreti({{kCampoPasswordAccesso, kAccesso},
                            {kCampoPin, kPin},
                            {kCampoPasswordAmbiente, passwordAmbiente}});
    }

    ContestoInvio contesto(bool trasmissione = true, bool salvato = false) const
    {
        ContestoInvio c;
        c.codiceFiscale = kCodice;
        c.inTabella = true;
        c.archivio = archivio;
        c.cartellaDaInviare = archivio + "/DA INVIARE";
        c.cartellaInviati = archivio + "/INVIATI";
        c.utente = "UTENTE7";
        c.passwordAccesso = kAccesso;
        c.pin = kPin;
        c.autentica = true;
        c.trasmissione = trasmissione;
        c.ambienteSicurezzaSalvato = salvato;
        return c;
    }

    EsitoFiling autentica(bool trasmissione = false, bool salvato = false)
    {
        user.answers.push_front(MessageButton::Yes); // "Si desidera procedere con l'autenticazione ..."
        return AutenticaEInvia(*pratica, layout, dcm, "PraticaRossi", "Imposta di registro: 100,00\r\n\r\n",
                               contesto(trasmissione, salvato), orologio);
    }

    QString cartella(const QString &nome) const { return kit->cartella(nome); }
    QDate scadenzaCertificato() const
    {
        return inst.leggiDelegati()->value("DDDISCA_AMBIENTE_SIC").toDate();
    }
    QStringList ruoli() const
    {
        QStringList r;
        for (const QString &riga : kit->righeReport())
            r << riga.section('\t', 0, 0);
        return r;
    }
    // Every place a secret might leak to: command lines, configuration files, messages, logs shown.
    void nessunSegretoEsposto() const
    {
        QStringList dove = kit->righeReport();
        for (const QString &cfg : QDir(kit->radice() + "/config").entryList(QDir::Files))
            dove << QString::fromUtf8(leggi(kit->radice() + "/config/" + cfg));
        dove << user.texts() << visore.testi;
        for (const QString &testo : dove)
            for (const QString &s : {kAmbiente, kAmbiente.toUpper(), kAccesso, kPin})
                EXPECT_FALSE(testo.contains(s)) << testo.toStdString();
    }

    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    QTemporaryDir base;
    QString salvataTemp, archivio, dcm, ambiente;
    std::unique_ptr<KitFinto> kit;
    ToolkitLayout layout;
    Visore visore;
    Servizi precedenti{};
    std::unique_ptr<Pratica> pratica;
    Orologio orologio;
    qint64 adesso = 1'000'000;
    QStringList domandeInvio;
    bool confermaInvio = true;
    std::function<void(DatiInvio &)> modificaConferma;
};

} // namespace

TEST_F(InvioRLI, AnAuthenticatedFileIsFiledIntoDaInviareWithItsCertificateDate)
{
    intermediario(false);
    kit->scenario({{"stdin_sha256", sha({kAmbiente.toUpper()})}});
    EXPECT_EQ(autentica(), EsitoFiling::Concluso);

    EXPECT_EQ(user.messages[0].text, "Si desidera procedere con l'autenticazione del file PraticaRossi.dcm?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::No);
    EXPECT_EQ(user.messages.back().text,
              "Il file PraticaRossi.ccf è stato salvato nella cartella " + archivio + "/DA INVIARE.");
    EXPECT_EQ(leggi(cartella("file_da_inviare/PraticaRossi.ccf")), "CCF\n<loc:Fornitura/>\r\n");
    EXPECT_EQ(leggi(archivio + "/DA INVIARE/PraticaRossi.ccf"), "CCF\n<loc:Fornitura/>\r\n");
    EXPECT_EQ(QFileInfo(archivio + "/DA INVIARE/PraticaRossi.ccf").permissions() & 0x0077, 0);
    EXPECT_EQ(QDir(cartella("file_da_autenticare")).entryList(QDir::Files), QStringList{"PraticaRossi.dcm"});
    EXPECT_EQ(leggi(kit->radice() + "/config/autenticaMF.cfg"),
              ("ARG1 " + cartella("file_da_autenticare") + "\r\nARG2 " + cartella("file_da_inviare") +
               "\r\nARG3 " + ambiente + "\r\nARG4 " + cartella("file_esiti") + "\r\n")
                  .toUtf8());
    EXPECT_EQ(scadenzaCertificato(), QDate(2027, 12, 31));
    EXPECT_EQ(ruoli(), QStringList{"ruolo=autentica"});
    EXPECT_TRUE(kit->righeReport()[0].contains("argomenti=\t")) << "nothing on the command line";
    nessunSegretoEsposto();
}

TEST_F(InvioRLI, RefusalsAreToldAndTheLogShownOnRequest)
{
    struct Caso {
        QMap<QString, QString> scenario;
        QString domanda;
    } casi[] = {
        {{{"mode", "badcredentials"}},
         "Credenziali non valide. Assicurarsi che la password di accesso ad Entratel non sia scaduta "
         "(validità 90 giorni). Visualizzare il file .log?"},
        {{{"mode", "certificate"}},
         "Verificare che l'ambiente di sicurezza e la password inserita siano corretti. Visualizzare il file .log?"},
        {{{"mode", "nofile"}}, "Operazione NON andata a buon fine. Visualizzare il file log?"},
    };
    for (const Caso &c : casi) {
        intermediario(true);
        kit->scenario(c.scenario);
        user.messages.clear();
        user.answers = {MessageButton::Yes};
        EXPECT_EQ(autentica(true), EsitoFiling::Fallito);
        ASSERT_GE(user.messages.size(), 4u) << user.texts().join("|").toStdString();
        EXPECT_EQ(user.messages[1].text, c.domanda) << user.texts().join("|").toStdString();
        EXPECT_EQ(user.messages[1].defaultButton, MessageButton::No);
        EXPECT_EQ(user.messages[2].text, QString(leggi(kit->prog() + "/vyx4.log")).trimmed() + ".")
            << "the log on Yes";
        EXPECT_EQ(user.messages[3].text, "Autenticazione file non riuscita! (vedi vyx4.log).");
        EXPECT_TRUE(domandeInvio.isEmpty()) << "nothing is sent";
        EXPECT_FALSE(QFileInfo::exists(archivio + "/DA INVIARE/PraticaRossi.ccf"));
        EXPECT_TRUE(QFileInfo::exists(dcm));
    }
}

TEST_F(InvioRLI, TheCertificateDateIsKeptAsTheLaterOneAndWarnsWhenPast)
{
    struct Caso {
        QString log;
        QDate memorizzata, attesa;
        QStringList avvisi;
    } casi[] = {
        // Refused credentials still tell the date.
        {"Credenziali non valide\\nfine validita : 30/06/2028", {}, {2028, 6, 30}, {}},
        {"Credenziali non valide\\nfine validita': 30/06/2028", {2027, 1, 1}, {2028, 6, 30}, {}},
        {"Credenziali non valide\\nfine validita : 30/06/2027", {2028, 1, 1}, {2028, 1, 1}, {}},
        {"Credenziali non valide\\nfine validita : 31/02/2027", {}, {}, {}},
        {"Credenziali non valide\\nfine validita : 01/03/2026",
         {},
         {2026, 3, 1},
         {"Il certificato relativo all'ambiente di sicurezza è scaduto."}},
        {"Credenziali non valide\\nfine validita : 10/03/2026",
         {},
         kOggi,
         {"Oggi scade il certificato relativo all'ambiente di sicurezza."}},
    };
    for (const Caso &c : casi) {
        intermediario(false, false, kAmbiente, c.memorizzata);
        kit->scenario({{"log", c.log}});
        user.messages.clear();
        EXPECT_EQ(autentica(), EsitoFiling::Fallito);
        EXPECT_EQ(scadenzaCertificato(), c.attesa) << c.log.toStdString();
        QStringList avvisi;
        for (const QString &t : user.texts())
            if (t.contains("certificato relativo"))
                avvisi << t;
        EXPECT_EQ(avvisi, c.avvisi) << c.log.toStdString();
    }
}

TEST_F(InvioRLI, TheAccessPasswordExpiryOnlyWarns)
{
    for (const auto &[scadenza, avviso] :
         {std::pair{QDate(2026, 3, 9), QString("La password di accesso ad Entratel è scaduta.")},
          std::pair{kOggi, QString("Oggi scade la password di accesso ad Entratel.")}}) {
        intermediario(false, false, kAmbiente, {}, scadenza);
        user.messages.clear();
        EXPECT_EQ(autentica(), EsitoFiling::Concluso);
        EXPECT_EQ(user.messages[1].text, avviso);
    }
}

TEST_F(InvioRLI, AHangingRunIsEndedAndTold)
{
    intermediario(true);
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "1");
    kit->scenario({{"mode", "hang"}});
    EXPECT_EQ(autentica(true), EsitoFiling::Fallito);
    EXPECT_TRUE(user.texts().back().startsWith("Autenticazione file non riuscita! Il programma esterno non ha "
                                               "scritto il file"))
        << user.texts().back().toStdString();
    EXPECT_TRUE(domandeInvio.isEmpty());
}

TEST_F(InvioRLI, TheEnvironmentIsTheIntermediarysOwnOrNone)
{
    const QString errore = "Autenticazione file non riuscita! Ambiente di sicurezza UTEF.P12 non trovato.";
    QFile::remove(ambiente + "/UTEF.P12");
    // The shared folder holds one: no file dialog, the error.
    scrivi(cartella("certificato_utente/UTEF.P12"), "condivisa");
    intermediario(false);
    EXPECT_EQ(autentica(), EsitoFiling::Fallito);
    EXPECT_EQ(user.texts().back(), errore);
    EXPECT_TRUE(user.fileDialogs.empty());
    // A saved environment: no file dialog either.
    QFile::remove(cartella("certificato_utente/UTEF.P12"));
    intermediario(false, true);
    EXPECT_EQ(autentica(false, true), EsitoFiling::Fallito);
    EXPECT_EQ(user.texts().back(), errore);
    EXPECT_TRUE(user.fileDialogs.empty());
    EXPECT_TRUE(kit->righeReport().isEmpty());
    // Otherwise the user picks one, which is copied for this run only.
    const QString scelta = base.path() + "/chiavetta";
    scrivi(scelta + "/UTEC.P12", "cifra scelta");
    scrivi(scelta + "/UTEF.P12", "firma scelta");
    QFile::remove(ambiente + "/UTEC.P12");
    intermediario(false);
    user.fileNames = {scelta + "/UTEC.P12"};
    EXPECT_EQ(autentica(), EsitoFiling::Concluso);
    ASSERT_EQ(user.fileDialogs.size(), 1u);
    EXPECT_EQ(user.fileDialogs[0].title, "Selezionare file ambiente di sicurezza");
    EXPECT_EQ(ruoli(), QStringList{"ruolo=autentica"});
    EXPECT_TRUE(QFileInfo(ambiente).isDir());
    EXPECT_TRUE(QDir(ambiente).entryList(QDir::Files).isEmpty()) << "the copy is removed";
    EXPECT_TRUE(QFileInfo::exists(scelta + "/UTEF.P12"));

    // Picked in the intermediary's own folder (which lacks the signature file): nothing of the
    // user's is removed afterwards.
    scrivi(ambiente + "/UTEC.P12", "cifra propria");
    user.fileNames = {ambiente + "/UTEC.P12"};
    EXPECT_EQ(autentica(), EsitoFiling::Fallito);
    EXPECT_EQ(leggi(ambiente + "/UTEC.P12"), "cifra propria");
}

TEST_F(InvioRLI, WithoutAStoredPasswordTheDialogAsks)
{
    struct Caso {
        bool conferma, salva;
        QString digitata;
        bool eseguita;
        QString memorizzata;
    } casi[] = {
        {false, false, "", false, ""},
        // Typed, then "Annulla": the user stopped, nothing runs.
        {false, true, "digitata", false, ""},
        {true, false, "digitata", true, ""},
        {true, true, "digitata", true, "digitata"},
    };
    for (const Caso &c : casi) {
        intermediario(false, false, QString());
        QFile::remove(kit->report());
        user.messages.clear();
        std::vector<DatiAccessoEntratel> chiesti;
        InstallaFinestraDatiAccessoEntratel([&](DatiAccessoEntratel &d) {
            chiesti.push_back(d);
            d.passwordAmbiente = c.digitata;
            d.salva = c.salva;
            return c.conferma;
        });
        EXPECT_EQ(autentica(), c.eseguita ? EsitoFiling::Concluso : EsitoFiling::Fallito);
        ASSERT_EQ(chiesti.size(), 1u);
        EXPECT_EQ(chiesti[0].utente, "UTENTE7");
        EXPECT_EQ(chiesti[0].passwordAccesso, kAccesso);
        EXPECT_EQ(chiesti[0].pin, kPin);
        EXPECT_EQ(kit->righeReport().size(), c.eseguita ? 1 : 0) << c.digitata.toStdString();
        if (!c.eseguita) {
            EXPECT_EQ(user.texts().back(), "Impossibile autenticare il file. Non è stata specificata la password "
                                           "dell'ambiente di protezione.");
        }
        auto d = inst.leggiDelegati();
        EXPECT_EQ(LeggiCredenzialeIntermediario(*d, kCampoPasswordAmbiente).value_or("?"), c.memorizzata);
    }
}

TEST_F(InvioRLI, AProtocolLandsInThePratica)
{
    intermediario(true);
    pratica->ClientDataSetRICEVUTE.setNextAutoIncValue(7);
    kit->scenario({{"protocol", "26031012345678901"}});
    EXPECT_EQ(autentica(true), EsitoFiling::Concluso);

    ASSERT_EQ(domandeInvio.size(), 1);
    EXPECT_EQ(domandeInvio[0], "Si desidera procedere con la trasmissione del file PraticaRossi.ccf?\r\n\r\n"
                               "Imposta di registro: 100,00\r\n\r\n"
                               "ATTENZIONE! NON SARÀ POSSIBILE ANNULLARE L'OPERAZIONE!!");
    EXPECT_EQ(ruoli(), QStringList({"ruolo=autentica", "ruolo=invio"}));
    EXPECT_EQ(kit->righeReport()[1].section("stdin_sha256=", 1), sha({kAccesso, kPin}));
    EXPECT_EQ(leggi(kit->radice() + "/config/invioMF.cfg"),
              ("ARG1 " + cartella("file_da_inviare") + "\r\nARG2 UTENTE7\r\nARG3 \r\nARG4 \r\nARG5 \r\nARG6 \r\n"
               "ARG7 " + cartella("file_inviati") + "\r\nARG8 " + cartella("file_esiti") + "\r\n")
                  .toUtf8());

    ClientDataSet &r = pratica->ClientDataSetRICEVUTE;
    ASSERT_EQ(r.recordCount(), 1);
    r.first();
    EXPECT_EQ(r.value("IDUNICO").toInt(), 7);
    EXPECT_EQ(r.value("PADRE").toInt(), 0);
    EXPECT_EQ(r.value("TIPORICEVUTA").toInt(), -1);
    EXPECT_EQ(r.value("IDADEMPIMENTO").toInt(), pratica->ClientDataSetCRONOLOGIA.value("IDUNICO").toInt());
    EXPECT_EQ(r.value("DATA").toDate(), QDate::currentDate());
    EXPECT_EQ(r.value("DESCRIZIONE").toString(), "Protocollo telematico n. 26031012345678901");
    EXPECT_EQ(pratica->ClientDataSetCRONOLOGIA.value("PROTOCOLLOTELEMATICO").toString(), "26031012345678901");
    EXPECT_TRUE(pratica->lPraticaModificata()) << "closing asks to save";

    const QString pdf = FileRicevuta(pratica->cArchivioPath, 7);
    EXPECT_TRUE(pdf.endsWith("/RICEVUTE/RICEVUTA00007.PDF"));
    if (const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !dir.isEmpty())
        QFile::copy(pdf, dir + "/RICEVUTA00007.PDF");
    QString testo;
    ASSERT_TRUE(LeggiTestoPdf(pdf, testo));
    EXPECT_TRUE(testo.contains("Conferma ricezione invio")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Il sistema ha ricevuto il file PraticaRossi.ccf.")) << testo.toStdString();
    // The long line wraps on the page.
    EXPECT_TRUE(testo.contains("L'invio è stato protocollato con il numero 26031012345678901 in data " +
                               QDate::currentDate().toString("dd/MM/yyyy")))
        << testo.toStdString();
    EXPECT_TRUE(testo.contains(QRegularExpression("alle ore \\d\\d:\\d\\d:\\d\\d\\.\"")))
        << testo.toStdString();

    const QString nome = "PraticaRossi.ccf_[26031012345678901]";
    EXPECT_EQ(leggi(archivio + "/INVIATI/" + nome), leggi(cartella("file_inviati/" + nome)));
    EXPECT_TRUE(QDir(cartella("file_da_inviare")).isEmpty());
    EXPECT_TRUE(user.texts().back().startsWith("Il file è stato trasmesso (Protocollo numero 26031012345678901)."));
    nessunSegretoEsposto();
}

TEST_F(InvioRLI, TheCountdownRunsFiveToOneASecondApartAndCanBeCancelled)
{
    int inviati = 0;
    Orologio o;
    qint64 t = 0;
    o.ms = [&] { return t; };
    InvioFileEntratel invio([&] { return ++inviati, EsitoFiling::Concluso; }, o);
    bool chiusa = false;
    invio.chiudi = [&] { chiusa = true; };
    QStringList visti;
    QList<qint64> quando;
    int dopo = invio.Mostra();
    EXPECT_EQ(invio.etichetta, "Il file verrà inviato fra 5 secondi");
    EXPECT_EQ(dopo, 10);
    while (dopo >= 0 && visti.size() < 3) {
        t += dopo;
        dopo = invio.TickConteggio();
        visti << invio.etichetta;
        quando << t;
    }
    EXPECT_EQ(visti, QStringList({"Il file verrà inviato fra 5 secondi", "Il file verrà inviato fra 4 secondi",
                                  "Il file verrà inviato fra 3 secondi"}));
    EXPECT_EQ(quando, QList<qint64>({10, 1010, 2010}));
    invio.Annulla();
    EXPECT_EQ(invio.stato(), StatoInvioFile::Annullato);
    EXPECT_EQ(invio.etichetta, "INVIO ANNULLATO");
    EXPECT_EQ(invio.pulsante, "Chiudi");
    EXPECT_EQ(invio.suggerimento, "Premere il pulsante CHIUDI per terminare");
    EXPECT_EQ(invio.TickConteggio(), -1) << "the countdown stopped";
    EXPECT_FALSE(chiusa);
    invio.Annulla();
    EXPECT_TRUE(chiusa);
    EXPECT_EQ(inviati, 0);
    EXPECT_EQ(invio.esito(), EsitoFiling::Fallito);
}

TEST_F(InvioRLI, APressAfterOneIsIgnoredAndAnEarlyCloseCancels)
{
    int inviati = 0;
    {
        InvioFileEntratel invio([&] { return ++inviati, EsitoFiling::Concluso; });
        invio.Mostra();
        for (int i = 0; i < 5; ++i)
            invio.TickConteggio();
        EXPECT_EQ(invio.etichetta, "Il file verrà inviato fra 1 secondi");
        invio.Annulla();
        EXPECT_EQ(invio.stato(), StatoInvioFile::Conteggio);
        EXPECT_EQ(invio.TickConteggio(), -1);
        EXPECT_EQ(inviati, 1);
        EXPECT_EQ(invio.stato(), StatoInvioFile::Chiuso);
        EXPECT_EQ(invio.esito(), EsitoFiling::Concluso);
        EXPECT_FALSE(invio.pulsanteAttivo);
    }
    {
        InvioFileEntratel invio([&] { return ++inviati, EsitoFiling::Concluso; });
        invio.Mostra();
        invio.TickConteggio();
        EXPECT_TRUE(invio.Chiusura());
        EXPECT_EQ(invio.TickConteggio(), -1);
        EXPECT_EQ(invio.esito(), EsitoFiling::Fallito);
        EXPECT_EQ(inviati, 1);
    }
}

TEST_F(InvioRLI, TheProgressShowsTheElapsedTime)
{
    Orologio o;
    qint64 t = 0;
    o.ms = [&] { return t; };
    QStringList visti;
    InvioFileEntratel *p = nullptr;
    InvioFileEntratel invio(
        [&] {
            for (qint64 s : {990, 61000, 3599000}) {
                t += s;
                p->TickProgresso();
                visti << p->testoProgresso;
            }
            return EsitoFiling::Fallito;
        },
        o);
    p = &invio;
    invio.Mostra();
    while (invio.TickConteggio() >= 0) {
    }
    EXPECT_EQ(visti, QStringList({" Invio in corso (00:01)", " Invio in corso (01:02)", " Invio in corso (61:01)"}));
    EXPECT_FALSE(invio.progressoVisibile);
}

TEST_F(InvioRLI, TheSendingRefusesWhatItCannotSend)
{
    DatiInvio d{"UTENTE7", kAccesso, kPin, {}, {}, archivio + "/INVIATI"};
    const QString daInviare = cartella("file_da_inviare");
    // None: its own message.
    EXPECT_EQ(TrasmettiFile(*pratica, layout, "PraticaRossi", d), EsitoFiling::Fallito);
    EXPECT_TRUE(user.texts().back().contains("non è presente il file .ccf"));
    // Two: emptied.
    scrivi(daInviare + "/A.ccf", "a");
    scrivi(daInviare + "/B.ccf", "b");
    EXPECT_EQ(TrasmettiFile(*pratica, layout, "PraticaRossi", d), EsitoFiling::Fallito);
    EXPECT_EQ(user.texts().back(), "Impossibile trasmettere il file. Nella cartella sono presenti più file .ccf che "
                                   "ora verranno eliminati. Procedere nuovamente con controllo, autentica e "
                                   "trasmissione.");
    EXPECT_TRUE(QDir(daInviare).isEmpty());
    EXPECT_TRUE(kit->righeReport().isEmpty());
    EXPECT_EQ(pratica->ClientDataSetRICEVUTE.recordCount(), 0);
}

TEST_F(InvioRLI, AnEmptiedPinReachesTheCountdownAndStops)
{
    intermediario(true);
    modificaConferma = [](DatiInvio &d) { d.pin.clear(); };
    EXPECT_EQ(autentica(true), EsitoFiling::Fallito);
    EXPECT_EQ(user.texts().back(), "Impossibile trasmettere il file. Non sono state specificate le credenziali di "
                                   "accesso ad Entratel.");
    EXPECT_EQ(ruoli(), QStringList{"ruolo=autentica"});
    EXPECT_TRUE(QFileInfo::exists(cartella("file_da_inviare/PraticaRossi.ccf")));
}

TEST_F(InvioRLI, AnsweringAnnullaSendsNothing)
{
    intermediario(true);
    confermaInvio = false;
    EXPECT_EQ(autentica(true), EsitoFiling::Concluso);
    EXPECT_EQ(ruoli(), QStringList{"ruolo=autentica"});
    EXPECT_TRUE(QFileInfo::exists(cartella("file_da_inviare/PraticaRossi.ccf")));
    EXPECT_TRUE(QFileInfo::exists(archivio + "/DA INVIARE/PraticaRossi.ccf"));
}

TEST_F(InvioRLI, OutcomesWithoutAProtocolChangeNothingInThePratica)
{
    struct Caso {
        QMap<QString, QString> scenario;
        EsitoFiling esito;
        bool ccfResta;
        QString messaggio; // start of the last message
    } casi[] = {
        {{{"invio.mode", "badcredentials"}},
         EsitoFiling::Fallito,
         true,
         "Credenziali non valide. Assicurarsi che la password di accesso ad Entratel non sia scaduta"},
        {{{"invio.mode", "servercancel"}},
         EsitoFiling::Fallito,
         false,
         "Operazione NON andata a buon fine. Annullamento richiesto dal server. Visualizzare il file log?"},
        {{{"invio.mode", "rejected"}, {"invio.log", "Errore di connessione"}},
         EsitoFiling::Fallito,
         false,
         "Operazione NON andata a buon fine. Visualizzare il file log?"},
        // A wait that ends without a log does not know: the file may have gone.
        {{{"invio.mode", "hang"}}, EsitoFiling::Sconosciuto, true, "Il programma esterno non ha scritto il file"},
        // The phrase with nothing after it: told, the log shown.
        {{{"invio.log", "Il file e' stato protocollato con il numero \\nFINE"}},
         EsitoFiling::Sconosciuto,
         false,
         "Il file risulta trasmesso, ma il numero di protocollo non è leggibile"},
    };
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "1");
    for (const Caso &c : casi) {
        intermediario(true);
        kit->scenario(c.scenario);
        user.messages.clear();
        visore.testi.clear();
        EXPECT_EQ(autentica(true), c.esito) << c.messaggio.toStdString();
        EXPECT_TRUE(user.texts().back().startsWith(c.messaggio)) << user.texts().back().toStdString();
        EXPECT_EQ(QFileInfo::exists(cartella("file_da_inviare/PraticaRossi.ccf")), c.ccfResta)
            << c.messaggio.toStdString();
        EXPECT_TRUE(QFileInfo::exists(archivio + "/DA INVIARE/PraticaRossi.ccf"));
        EXPECT_EQ(pratica->ClientDataSetRICEVUTE.recordCount(), 0);
        EXPECT_TRUE(pratica->ClientDataSetCRONOLOGIA.value("PROTOCOLLOTELEMATICO").toString().isEmpty());
        EXPECT_TRUE(QDir(archivio + "/INVIATI").isEmpty());
        if (c.scenario.contains("invio.log") && c.esito == EsitoFiling::Sconosciuto) {
            EXPECT_EQ(visore.testi, QStringList{"Il file e' stato protocollato con il numero \r\nFINE"});
        }
    }
    EXPECT_TRUE(user.texts().back().isEmpty() == false);
}

TEST_F(InvioRLI, AProtocolWrittenBeforeTheWaitEndedIsRecorded)
{
    intermediario(true);
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "1");
    kit->scenario({{"invio.mode", "hangafterlog"}, {"protocol", "26031012345678902"}});
    EXPECT_EQ(autentica(true), EsitoFiling::Concluso);
    EXPECT_EQ(pratica->ClientDataSetCRONOLOGIA.value("PROTOCOLLOTELEMATICO").toString(), "26031012345678902");
    EXPECT_EQ(pratica->ClientDataSetRICEVUTE.recordCount(), 1);
}

TEST_F(InvioRLI, TheProtocolIsReadFromItsLine)
{
    struct Caso {
        QString log, protocollo, data, ora;
    } casi[] = {
        {"Il file X.ccf e' stato protocollato con il numero 26031012345678901 in data 10/03/2026\r\n"
         "FINE OPERAZIONE DI INVIO - 10/03/2026 09:15:02\r\n",
         "26031012345678901", "10/03/2026", "09:15:02"},
        // Without "in data" the number runs to the end of its line, not into the next.
        {"e' stato protocollato con il numero 26031012345678901\r\nin data 10/03/2026\r\n", "26031012345678901", "",
         ""},
        {"e' stato protocollato con il numero 123 \"4\\5\" in data", "123 \"4\\5\"", "", ""},
        {"FINE OPERAZIONE DI INVIO - 10/03", "", "10/03", ""},
    };
    for (const Caso &c : casi) {
        const ProtocolloInvio p = ProtocolloDaLog(c.log);
        EXPECT_EQ(p.protocollo, c.protocollo) << c.log.toStdString();
        EXPECT_EQ(p.data, c.data) << c.log.toStdString();
        EXPECT_EQ(p.ora, c.ora) << c.log.toStdString();
    }
}

TEST_F(InvioRLI, TheProxyOfTheTableGoesIntoTheConfiguration)
{
    ClientDataSet proxy;
    proxy.setFieldDefs(CampiDaTracciato("USAPROXY:B PROXYSERVER:S100 PROXYPORT:I"));
    proxy.createDataSet();
    proxy.append();
    proxy.setValue("USAPROXY", true);
    proxy.setValue("PROXYSERVER", "proxy.studio.local");
    proxy.setValue("PROXYPORT", 3128);
    proxy.post();
    saveToFile(proxy, cSystemPath + "/PROXY.CDS", PacketFormat::Binary);
    intermediario(true);
    EXPECT_EQ(autentica(true), EsitoFiling::Concluso);
    const QList<QByteArray> righe = leggi(kit->radice() + "/config/invioMF.cfg").split('\n');
    EXPECT_EQ(righe[2], "ARG3 proxy.studio.local\r");
    EXPECT_EQ(righe[3], "ARG4 3128\r");
}
