/*
 * Checks the numbered commands of a pratica: the fixed table behind them, the order of the steps
 * each one runs, and what happens when a step is cancelled, fails, throws or has no routine.
 * Ambiente joins a pratica, a recording editor and a registry of recording routines; esegui sends
 * a number through the dispatcher, and the tests compare the shared log with the expected
 * sequence. The numbering is checked at compile time by constexpr functions. Later tests replace
 * the recorders with the routines registered by default and swap the global subsystem services for
 * recording ones, which must be put back afterwards because every test shares them.
 */
#include "shell/comandipratica.h"

#include "platform/packetfile.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/servizi.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string_view>

using namespace qv;
using namespace qvtest;

namespace
{

// An editor that records what the commands asked of it.
class EditorRegistrato : public EditorPratica
{
public:
    EditorRegistrato(Pratica &p, QStringList &log) : p_(p), log_(log) {}
    Pratica &pratica() override { return p_; }
    void AggiornaElencoAllegati() override { log_ << "allegati"; }
    void AggiornaLayoutAdempimento() override { log_ << "layout"; }
    void ApplicaRegoleTipoContratto() override { log_ << "regole tipo"; }
    void ChiudiEditor() override { log_ << "chiudi"; }

private:
    // Both are references: the pratica and the log must outlive the editor, and a test that
    // replaces the pratica has to build a new editor too.
    Pratica &p_;
    QStringList &log_;
};

// A pratica with two fulfilments (or none), an editor and a registry whose every routine and
// step service writes into one log.
struct Ambiente {
    PraticaBuilder b{1};
    std::unique_ptr<Pratica> p;
    QStringList log;
    std::unique_ptr<EditorRegistrato> editor;
    ServiziComandiPratica servizi;
    ScriptedUserInteraction user;
    // Answer given by both print dialogs: 1 goes on, 2 goes on with an editable document, 0
    // cancels.
    int sceltaOpzioni = 1;
    // Result of the formal check; false makes a recipe stop before any dialog.
    bool verificaOk = true;

    explicit Ambiente(bool conAdempimenti = true)
    {
        if (conAdempimenti) {
            // The two rows get IDUNICO 1 and 2, the numbers that later appear in the log after
            // "calcolo" and "verifica".
            b.adempimento("STIPULA DEL CONTRATTO (PRIMA ANNUALITA')", QDate(2020, 1, 10));
            b.adempimento("ANNUALITA' SUCCESSIVA", QDate(2021, 1, 10));
        }
        p = b.apri();
        editor = std::make_unique<EditorRegistrato>(*p, log);
        // Freezing and thawing are logged from the pratica's own signal, so their place among the
        // other steps can be compared.
        QObject::connect(p.get(), &Pratica::congelamentoCambiato,
                         [this](bool on) { log << (on ? "congela" : "scongela"); });
        // Logs the row that is current at the moment of the calculation. A command that walks the
        // whole chronology therefore leaves "calcolo 1" and "calcolo 2", one that computes only
        // the current row leaves a single entry.
        p->CalcolaAdempimento = [this](Pratica &pr) {
            log << QStringLiteral("calcolo %1").arg(pr.ClientDataSetCRONOLOGIA.value("IDUNICO").toInt());
        };
        servizi.VerificaFormalePratica = [this](Pratica &, qint64 id) {
            log << QStringLiteral("verifica %1").arg(id);
            return verificaOk;
        };
        servizi.SelezionaOpzioniStampa = [this](Pratica &, int tipo) {
            log << QStringLiteral("opzioni %1").arg(tipo);
            return EsitoOpzioniStampa{sceltaOpzioni, true};
        };
        servizi.ChiediDatiAggiuntiviStampa = [this](Pratica &, int tipo) {
            log << QStringLiteral("dati aggiuntivi %1").arg(tipo);
            return sceltaOpzioni;
        };
        // The routine names come from the command table itself, so a new destination is recorded
        // without touching this fixture. Rows with an empty destination have no routine to
        // register.
        for (const auto &c : TabellaComandiPratica()) {
            const QString d = QString::fromLatin1(c.destinazione);
            if (!d.isEmpty())
                registra(d);
        }
        // Registered by hand on top of the table's destinations, so that a call to it is logged as
        // well.
        registra(destinazione::Rinegoziazione);
    }

    // Registers a routine that writes its name and modo, then each flag or file only when the
    // request carries it, as in "ApriModelloRLI modo 1 telematico". An unexpected flag thus
    // lengthens the entry and breaks an exact comparison.
    void registra(const QString &d)
    {
        // The name is captured by value because the routine runs long after the caller's string is
        // gone.
        servizi.registra(d, [this, d](const RichiestaComando &r) {
            QString voce = QStringLiteral("%1 modo %2").arg(d).arg(r.comando.modo);
            if (r.modificabile)
                voce += " modificabile";
            if (r.telematico)
                voce += " telematico";
            if (!r.file.isEmpty())
                voce += " file " + r.file;
            log << voce;
        });
    }

    // Builds a new dispatcher at each call from the editor and services as they are then, so a
    // test may replace either between two commands. The result is false for a number outside the
    // table.
    bool esegui(int n, const QString &file = {})
    {
        ComandiPratica comandi(*editor, servizi);
        return comandi.Trafficator(n, file);
    }
};

// The fixed numbering, checked where the table is built: a row inserted or moved would
// change what every other window sends.
namespace tabella
{
// Position n - 1 holds the name of command n without its "Action" prefix: the first entry, Taglia,
// stands for command 1 and ActionTaglia.
constexpr std::string_view kAzioni[] = {"Taglia",
                                        "Copia",
                                        "Incolla",
                                        "Duplica",
                                        "Appendi",
                                        "Inserisci",
                                        "Elimina",
                                        "SpostaSu",
                                        "SpostaGiu",
                                        "UNDO",
                                        "StampaBrogliaccioImmobili",
                                        "StampaCalcoli",
                                        "StampaModelloF23",
                                        "StampaModello69",
                                        "StampaCDC",
                                        "StampaCCF",
                                        "StampaDCVL",
                                        "ImportaVisuraPDF",
                                        "ComponiContrattoRTF",
                                        "ImportaLocatoriNUSKO",
                                        "ImportaConduttoriNUSKO",
                                        "StampaContratto",
                                        "ImportaWURP",
                                        "RegistrazioneTelematica",
                                        "ComponiTestiBase",
                                        "RiassegnaQuote",
                                        "CambiaModelloContratto",
                                        "ComponiContrattoWordA3",
                                        "StampaModelloRR",
                                        "ComponiContrattoOO",
                                        "StampaCCF2001",
                                        "ImportaDaAltraPraticaQ7V",
                                        "SettaImmobiliCedolare",
                                        "ConvenienzaCedolareSecca",
                                        "ComponiContrattoWordA4",
                                        "StampaModelloCOS",
                                        "ParagrafoDaStampare",
                                        "InserisciScadenzeNusko",
                                        "EsportaCalcoliWord",
                                        "EsportaCalcoliExcel",
                                        "StampaModelloRLI",
                                        "RegistrazioneTelematicaRLI",
                                        "StampaModelloF24Elide",
                                        "QUOTEMULTIPLE",
                                        "ExportBrogliaccioImmobili",
                                        "AppendiDaArchivio",
                                        "DocumentazioneLocatore",
                                        "DocumentazioneConduttore",
                                        "PrelevaRicevute",
                                        "PrelevaTestoVariabileDaArchivio",
                                        "StampaModelloF24",
                                        "ImportaDaRLI"};
// Keeps the list as long as the table; otherwise the n - 1 lookup below would run past its end or
// leave names unchecked.
static_assert(std::size(kAzioni) == kNumeroComandiPratica);

constexpr bool contiene(std::initializer_list<int> numeri, int n)
{
    for (int m : numeri)
        if (m == n)
            return true;
    return false;
}

// Walks the numbers from 1 to the last and compares each row with the lists here. The row is used
// without a null check because a null pointer in a constant expression stops the build anyway.
constexpr bool numerazione()
{
    for (int n = 1; n <= kNumeroComandiPratica; ++n) {
        const ComandoPratica *c = ComandoPraticaDaNumero(n);
        const std::string_view azione = c->azione;
        if (int(c->codice) != n || !azione.starts_with("Action") || azione.substr(6) != kAzioni[n - 1])
            return false;
        // Equality is the failure here: the numbers listed are the ones whose daMain must be
        // false. For 26 contiene gives true, so daMain has to be false; for 1 it gives false, so
        // daMain has to be true.
        if (c->daMain == contiene({26, 33, 37, 44, 46, 49, 50, 52}, n))
            return false;
        // The sense is the opposite of the check above: the flag must be true exactly for these
        // numbers. The same eight are run against an empty chronology in
        // CommandsNeedingAFulfilmentRefuseAnEmptyChronology, so the two lists change together.
        if (c->richiedeAdempimento != contiene({12, 13, 39, 40, 41, 42, 43, 51}, n))
            return false;
    }
    // The numbers just outside the range, 0 and 53, must find no row.
    return ComandoPraticaDaNumero(0) == nullptr && ComandoPraticaDaNumero(53) == nullptr;
}
static_assert(numerazione());

constexpr std::pair<int, std::string_view> kScorciatoie[] = {
    {2, "Ctrl+C"}, {3, "Ctrl+V"}, {4, "F7"}, {5, "Ctrl+Ins"}, {6, "Shift+Ins"}, {7, "Ctrl+Del"}};
constexpr bool scorciatoie()
{
    // A command missing from the list is expected to have an empty shortcut, so adding one to the
    // table without adding it here stops the build.
    for (int n = 1; n <= kNumeroComandiPratica; ++n) {
        std::string_view atteso = "";
        for (const auto &[m, s] : kScorciatoie)
            if (m == n)
                atteso = s;
        // The view makes this a comparison of characters; two plain const char pointers would
        // compare addresses.
        if (std::string_view(ComandoPraticaDaNumero(n)->scorciatoia) != atteso)
            return false;
    }
    return true;
}
static_assert(scorciatoie());

// A selection, not the whole table: commands left out are not checked. The two empty entries
// assert that 28 and 51 have no caption.
constexpr std::pair<int, std::string_view> kDidascalie[] = {
    {1, "Taglia"},
    {8, "Sposta in Alto"},
    {10, "Annulla"},
    {11, "Stampa brogliaccio immobili ..."},
    {17, "Stampa Denuncia di contratto verbale di locazione"},
    {23, "Importa da WU.R.P. ..."},
    {26, "Riassegna quote di proprietà"},
    {33, "Applica \"cedolare secca\" a tutti gli immobili"},
    {37, "Paragrafo da stampare (SI/NO)"},
    {42, "Registrazione telematica del contratto (RLI)"},
    {44, "Assegnazione multipla quote ..."},
    {49, "Preleva da console telematica ..."},
    {50, "Preleva testo variabile da Archivio"},
    {28, ""},
    {51, ""},
};
constexpr bool didascalie()
{
    for (const auto &[n, d] : kDidascalie)
        if (std::string_view(ComandoPraticaDaNumero(n)->didascalia) != d)
            return false;
    return true;
}
static_assert(didascalie());
} // namespace tabella

TEST(ComandiPratica, ShortcutsAreKeySequences)
{
    // Looks at both the command's own shortcut and the one TastoMain gives; an empty string means
    // no key and is skipped.
    for (const ComandoPratica &c : TabellaComandiPratica())
        for (const char *s : {c.scorciatoia, TastoMain(c)})
            if (*s) {
                EXPECT_FALSE(
                    QKeySequence::fromString(QString::fromLatin1(s), QKeySequence::PortableText).isEmpty())
                    << int(c.codice) << " " << s;
            }
}

TEST(ComandiPratica, PrintRecipesRunTheirStepsInOrder)
{
    // The current fulfilment is the last one (IDUNICO 2).
    const std::vector<std::pair<int, QStringList>> casi = {
        {11, {"congela", "StampaBrogliaccio modo 1", "scongela"}},
        {45, {"congela", "StampaBrogliaccio modo 2", "scongela"}},
        {12, {"congela", "calcolo 2", "StampaCalcoloImposte modo 0", "scongela"}},
        {39, {"congela", "calcolo 2", "StampaCalcoloImposte modo 1", "scongela"}},
        {40, {"congela", "calcolo 2", "StampaCalcoloImposte modo 2", "scongela"}},
        {13,
         {"congela", "calcolo 2", "verifica 2", "opzioni 2", "CompilaModelloF23 modo 0", "allegati",
          "scongela"}},
        {14,
         {"congela", "calcolo 2", "verifica 2", "opzioni 1", "CompilaModello69 modo 0", "allegati",
          "scongela"}},
        {15,
         {"congela", "verifica 2", "dati aggiuntivi 0", "CompilaModelloCDC modo 0", "allegati", "scongela"}},
        {16,
         {"congela", "verifica 2", "dati aggiuntivi 1", "CompilaModelloCF modo 0", "allegati", "scongela"}},
        {17,
         {"congela", "verifica 2", "dati aggiuntivi 2", "CompilaModelloDVL modo 0", "allegati", "scongela"}},
        {31,
         {"congela", "verifica 2", "dati aggiuntivi 1", "CompilaModelloCF2001 modo 0", "allegati",
          "scongela"}},
        {36,
         {"congela", "verifica 2", "dati aggiuntivi 3", "CompilaModelloCOS modo 0", "allegati", "scongela"}},
        {43,
         {"congela", "calcolo 2", "verifica 2", "dati aggiuntivi 4", "CompilaModelloF24Elide modo 0",
          "allegati", "scongela"}},
        {51,
         {"congela", "calcolo 2", "verifica 2", "dati aggiuntivi 5", "CompilaModelloF24 modo 0", "allegati",
          "scongela"}},
        {29, {"congela", "verifica 2", "MostraStampaModelloRR modo 0", "scongela"}},
        {41, {"congela", "calcolo 2", "ApriModelloRLI modo 0", "scongela"}},
        {42, {"congela", "calcolo 1", "calcolo 2", "layout", "ApriModelloRLI modo 1 telematico", "scongela"}},
        {22, {"StampaContrattoLocazione modo 1", "allegati"}},
        {19, {"StampaContrattoLocazione modo 2", "allegati"}},
        {28, {"StampaContrattoLocazione modo 3", "allegati"}},
        {30, {"StampaContrattoLocazione modo 4", "allegati"}},
        {35, {"StampaContrattoLocazione modo 5", "allegati"}},
        {27, {"SelezionaModelloContratto modo 0"}},
        {32, {"CopiaDatiDaAltraPratica modo 0"}},
        {34, {"CalcolaConvenienzaCedolareSecca modo 0"}},
        {49, {"ApriConsoleRicevute modo 0"}},
        {37, {}},
    };
    // The log is compared as a whole, so an extra step fails as surely as a missing or misplaced
    // one. A new fixture per command keeps earlier entries out.
    for (const auto &[n, atteso] : casi) {
        Ambiente a;
        ASSERT_TRUE(a.esegui(n));
        EXPECT_EQ(a.log, atteso) << n;
        EXPECT_FALSE(a.p->lCongelato()) << n;
        EXPECT_TRUE(a.user.messages.empty()) << n;
    }
}

TEST(ComandiPratica, PrintChoiceAndFormalCheckStopTheRecipe)
{
    {
        Ambiente a;
        // The choice 2 must travel from the dialog to the routine, where it shows as
        // "modificabile".
        a.sceltaOpzioni = 2; // editable document
        a.esegui(13);
        EXPECT_TRUE(a.log.contains("CompilaModelloF23 modo 0 modificabile")) << a.log.join('|').toStdString();
    }
    for (int n : {13, 14, 15, 43, 51}) {
        Ambiente a;
        a.sceltaOpzioni = 0; // cancelled: stops without a word, thawed
        a.esegui(n);
        // A cancel leaves the recipe early but still has to pass through the thaw, otherwise the
        // pratica would stay frozen.
        EXPECT_EQ(a.log.last(), "scongela") << n;
        EXPECT_FALSE(a.log.contains("allegati")) << n;
        EXPECT_TRUE(a.user.messages.empty()) << n;
    }
    for (int n : {13, 15, 29}) {
        Ambiente a;
        a.verificaOk = false; // errors found: no dialog opens
        a.esegui(n);
        // Command 13 logs congela, calcolo 2, verifica 2 and scongela, which makes four; 15 and 29
        // don't calculate, which leaves three.
        EXPECT_EQ(a.log.size(), n == 13 ? 4 : 3) << a.log.join('|').toStdString();
        EXPECT_FALSE(a.log.join('|').contains("opzioni")) << n;
        EXPECT_FALSE(a.log.join('|').contains("dati aggiuntivi")) << n;
        EXPECT_EQ(a.log.last(), "scongela");
    }
}

TEST(ComandiPratica, ThawsWhenAStepThrows)
{
    Ambiente a;
    // Registering under a name already present replaces the recorder, so the failure comes at the
    // compile step, after the dialogs. The exception must reach the caller and the thaw must
    // happen on its way out.
    a.servizi.registra("CompilaModelloF23",
                       [](const RichiestaComando &) { throw std::runtime_error("guasto"); });
    EXPECT_THROW(a.esegui(13), std::runtime_error);
    EXPECT_FALSE(a.p->lCongelato());
    EXPECT_EQ(a.log.last(), "scongela");

    Ambiente b;
    b.p->CalcolaAdempimento = [](Pratica &) { throw std::runtime_error("calcolo"); };
    // Command 42 takes the scroll handler off while it walks the rows. One has to be attached
    // beforehand, or the last check could not tell a restored handler from one that was never
    // there.
    b.p->ClientDataSetCRONOLOGIA.afterScroll.attach([](ClientDataSet &) {});
    EXPECT_THROW(b.esegui(42), std::runtime_error);
    EXPECT_FALSE(b.p->lCongelato());
    EXPECT_TRUE(b.p->ClientDataSetCRONOLOGIA.afterScroll.attached()); // the layout handler is back
}

TEST(ComandiPratica, CommandsNeedingAFulfilmentRefuseAnEmptyChronology)
{
    for (int n : {12, 13, 39, 40, 41, 42, 43, 51}) {
        // The empty log shows that the refusal comes before the freeze, not only before the
        // calculation.
        Ambiente a(false);
        a.esegui(n);
        EXPECT_TRUE(a.log.isEmpty()) << n;
        ASSERT_EQ(a.user.messages.size(), 1u) << n;
        EXPECT_EQ(a.user.messages[0].text,
                  "Prima di procedere alla stampa è necessario inserire un adempimento "
                  "nella sezione Cronologia.");
    }
    // The Modello 69, the communications and the RR form run without fulfilments.
    for (int n : {14, 15, 16, 17, 31, 36, 29}) {
        Ambiente a(false);
        a.esegui(n);
        EXPECT_TRUE(a.user.messages.empty()) << n;
        EXPECT_EQ(a.log.last(), "scongela") << n;
        EXPECT_TRUE(a.log.join('|').contains("Compila") || a.log.join('|').contains("RR")) << n;
        EXPECT_TRUE(a.log.contains("verifica 0")) << n;
    }
}

TEST(ComandiPratica, FileNameReachesOnlyTheBaseTextComposition)
{
    Ambiente a;
    // The file given by the caller reaches the routine of command 25; command 27 gets the same
    // argument below, and its entry must show no file.
    EXPECT_TRUE(a.esegui(25, "/testi/lettera.rtf"));
    EXPECT_EQ(a.log, QStringList({"congela", "ApriComposizioneTestoBase modo 0 file /testi/lettera.rtf",
                                  "allegati", "scongela"}));
    a.log.clear();
    a.esegui(27, "/testi/lettera.rtf");
    EXPECT_EQ(a.log, QStringList({"SelezionaModelloContratto modo 0"}));

    a.log.clear();
    // Numbers below, above and at zero are refused by the return value alone: no step runs.
    EXPECT_FALSE(a.esegui(0));
    EXPECT_FALSE(a.esegui(53));
    EXPECT_FALSE(a.esegui(-1));
    EXPECT_TRUE(a.log.isEmpty());
}

TEST(ComandiPratica, DocumentChecklistsOpenWithTheirProgram)
{
    Ambiente a;
    QTemporaryDir sistema;
    const QString salvato = cSystemPath;
    cSystemPath = sistema.path();
    QDir().mkpath(sistema.filePath("DOCUMENTAZIONE"));
    // Only this checklist is created, so one run covers both outcomes: 47 opens its file, 48
    // reports a missing one.
    const QString locatore = sistema.filePath("DOCUMENTAZIONE/Documentazione da richiedere locatore.pdf");
    QFile f(locatore);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    a.esegui(47);
    a.esegui(48); // the tenant's checklist is missing
    // Put back before the next ASSERT, which on failure would leave the test at once with the
    // global still pointing at the temporary folder.
    cSystemPath = salvato;
    ASSERT_EQ(a.user.opened.size(), 1u);
    // The canonical path is compared because the temporary folder may itself be reached through a
    // symbolic link.
    EXPECT_EQ(a.user.opened[0], QUrl::fromLocalFile(QFileInfo(locatore).canonicalFilePath()));
    EXPECT_EQ(a.user.messages.size(), 1u); // the missing file is reported
}

TEST(ComandiPratica, MissingRoutineIsReportedAsNotAvailable)
{
    Ambiente a;
    // The gap is found only when the recipe reaches its compile step, so the pratica is already
    // frozen and must be thawed after the message.
    a.servizi.rimuovi("CompilaModelloF23");
    a.esegui(13);
    ASSERT_EQ(a.user.messages.size(), 1u);
    EXPECT_EQ(a.user.messages[0].text, "Funzione non ancora disponibile in questa versione.");
    EXPECT_FALSE(a.p->lCongelato());

    Ambiente b;
    // A step service that is not set counts as a missing routine too: one message, and the form is
    // not compiled.
    b.servizi.SelezionaOpzioniStampa = nullptr;
    b.esegui(14);
    ASSERT_EQ(b.user.messages.size(), 1u);
    EXPECT_FALSE(b.log.join('|').contains("CompilaModello69"));
}

TEST(ComandiPratica, AllFulfilmentsAreComputedAndTheLayoutFollowsTheCurrentRow)
{
    Ambiente a;
    auto &cr = a.p->ClientDataSetCRONOLOGIA;
    int layout = 0;
    cr.afterScroll.attach([&layout](ClientDataSet &) { ++layout; });
    cr.first(); // the first fulfilment is current
    // Moving to the first row may already have fired the handler, so the count starts again from
    // here.
    layout = 0;
    a.esegui(42);
    EXPECT_EQ(layout, 0); // no layout while computing
    EXPECT_TRUE(cr.afterScroll.attached());
    // Command 42 has walked both rows and must come back to the one it started from, here 1 and
    // not the last.
    EXPECT_EQ(cr.value("IDUNICO").toInt(), 1);
    // One move from row 1 to row 2 must raise the count from 0 to 1, which proves that the handler
    // put back is the same one and is attached once.
    cr.next();
    EXPECT_EQ(layout, 1);
}

TEST(ComandiPratica, OlderTelematicRegistrationChecksTheKind)
{
    using E = EsitoTipoRegistrazione;
    // Every kind in this table stops the registration with a text of its own.
    const std::vector<std::pair<E, QString>> casi = {
        {E::SenzaLocatori, "Impossibile avviare la procedura, non sono presenti locatori nella pratica."},
        {E::CedolareParziale,
         "Non è possibile procedere alla registrazione telematica in caso di presenza di locatori con "
         "diversa "
         "scelta in merito all'opzione \"cedolare secca\"."},
        {E::TroppiLocatori,
         "Non è possibile procedere alla registrazione telematica in caso di opzione \"cedolare secca\" e "
         "presenza di più di tre locatori."},
        {E::TroppiConduttori,
         "Non è possibile procedere alla registrazione telematica in caso di opzione \"cedolare secca\" e "
         "presenza di più di tre conduttori."},
        {E::AnomalieImmobili,
         "Riscontrate possibili anomalie nei dati degli immobili in presenza di opzione \"cedolare secca\"\n"
         "Immobile 2."},
    };
    for (const auto &[tipo, testo] : casi) {
        Ambiente a;
        a.servizi.GiveMeTipoRegistrazioneTelematica = [tipo](Pratica &) {
            // The same detail is supplied for each kind, but only the message for AnomalieImmobili
            // carries it, on a second line closed by a full stop.
            return TipoRegistrazioneTelematica{tipo, "Immobile 2"};
        };
        a.esegui(24);
        ASSERT_EQ(a.user.messages.size(), 1u) << int(tipo);
        EXPECT_EQ(a.user.messages[0].text, testo);
        EXPECT_FALSE(a.log.join('|').contains("RegistraTelematicoContratto"));
    }
    Ambiente a;
    a.servizi.GiveMeTipoRegistrazioneTelematica = [](Pratica &) {
        return TipoRegistrazioneTelematica{E::SenzaCedolare, {}};
    };
    // An accepted kind computes every fulfilment, refreshes the layout once and then calls the
    // routine. Unlike the print recipes and command 42, it neither freezes nor thaws.
    a.esegui(24);
    EXPECT_EQ(a.log, QStringList({"calcolo 1", "calcolo 2", "layout", "RegistraTelematicoContratto modo 0"}));

    // The kind is an accepted one, so only the empty chronology can stop the command. The wording
    // differs from that of the print commands because 24 is not among those flagged
    // richiedeAdempimento.
    Ambiente vuota(false);
    vuota.servizi.GiveMeTipoRegistrazioneTelematica = [](Pratica &) {
        return TipoRegistrazioneTelematica{E::Cedolare, {}};
    };
    vuota.esegui(24);
    ASSERT_EQ(vuota.user.messages.size(), 1u);
    EXPECT_EQ(vuota.user.messages[0].text,
              "Impossibile avviare la procedura, non è presente nessun adempimento "
              "in \"Cronologia adempimenti\".");
}

TEST(ComandiPratica, ImportFromRliFile)
{
    {
        Ambiente a; // cancelled file dialog: nothing happens
        // No file name has been queued, so the dialog counts as cancelled. The service logs itself
        // only to prove that it isn't called; the comma expression writes the entry and returns
        // true.
        a.servizi.ApriImportazioneFileRLI = [&a](Pratica &, const QString &) {
            return a.log << "import", true;
        };
        a.esegui(52);
        EXPECT_TRUE(a.log.isEmpty());
        ASSERT_EQ(a.user.fileDialogs.size(), 1u);
        EXPECT_EQ(a.user.fileDialogs[0].title, "Selezione file RLI da importare");
        EXPECT_EQ(a.user.fileDialogs[0].filter, "File RLI (*.RLI *.rli);;File XML (*.XML *.xml)");
        EXPECT_EQ(a.user.fileDialogs[0].defaultExtension, "RLI");
    }
    {
        Ambiente a; // refused file: the editor closes
        a.user.fileNames.push_back("/tmp/x.rli");
        // False means the file was refused; closing the editor is then the only step, with no
        // layout or rules applied.
        a.servizi.ApriImportazioneFileRLI = [](Pratica &, const QString &) { return false; };
        a.esegui(52);
        EXPECT_EQ(a.log, QStringList({"chiudi"}));
    }
    {
        PraticaBuilder b(1);
        b.adempimento("RINEGOZIAZIONE DEL CANONE", QDate(2022, 1, 1));
        Ambiente a;
        // Replaces the pratica the fixture opened. The freeze signal and the calculation hook were
        // attached to the old one, so neither can appear in this log.
        a.p = b.apri();
        // The previous editor still refers to the pratica just replaced, so it can't be used for
        // the command.
        a.editor = std::make_unique<EditorRegistrato>(*a.p, a.log);
        a.user.fileNames.push_back("/tmp/x.rli");
        a.servizi.ApriImportazioneFileRLI = [](Pratica &, const QString &) { return true; };
        a.esegui(52);
        EXPECT_EQ(a.log,
                  QStringList({"layout", "RinegoziazioneCanone modo 0 file /tmp/x.rli", "regole tipo"}));
        EXPECT_EQ(a.user.texts(), QStringList({"Importazione terminata."}));
    }
}

TEST(ComandiPratica, ContextMenuEntriesByPage)
{
    // On this page the second argument picks which import is offered: 0 shows 20 and hides 21, 1
    // does the reverse.
    auto v = VisibilitaMenuOperazioni(PaginaMenu::Soggetti, 0, false);
    EXPECT_TRUE(v[20]);
    EXPECT_FALSE(v[21]);
    EXPECT_TRUE(v[23] && v[2] && v[3] && v[6] && v[4]);
    // Indexing adds a false entry when the key is missing, so these checks accept both a hidden
    // command and one the map doesn't mention; nascosta below tells them apart.
    EXPECT_FALSE(v[18] || v[26] || v[44] || v[33] || v[27] || v[37] || v[46] || v[49] || v[50]);
    v = VisibilitaMenuOperazioni(PaginaMenu::Soggetti, 1, false);
    EXPECT_FALSE(v[20]);
    EXPECT_TRUE(v[21]);

    v = VisibilitaMenuOperazioni(PaginaMenu::Immobili, 0, false);
    EXPECT_TRUE(v[18] && v[23] && v[26] && v[44] && v[33]);
    EXPECT_FALSE(v[20] || v[21] || v[27] || v[37] || v[2] || v[3] || v[46]);

    v = VisibilitaMenuOperazioni(PaginaMenu::Contratto, 0, false);
    EXPECT_TRUE(v[27] && v[37]);
    EXPECT_FALSE(v[18] || v[26] || v[2]);

    // The archive entries are hidden outright where they do not belong, never left as the
    // previous page had them: "nascosta" fails for an entry the map leaves alone.
    auto nascosta = [&v](int n) { return v.count(n) == 1 && !v.at(n); };
    // The helper holds v by reference, so it looks at whichever map was assigned last. The third
    // argument matters on this page: true shows 6 and 4 and hides 49, false does the opposite.
    v = VisibilitaMenuOperazioni(PaginaMenu::Cronologia, 0, true);
    EXPECT_TRUE(v[6] && v[4]);
    EXPECT_TRUE(nascosta(46) && nascosta(49) && nascosta(50));
    // Asked through count because v[2] would itself create the entry; for the same reason it must
    // come before any indexing by 2 on this map.
    EXPECT_EQ(v.count(2), 0u); // copy keeps its state
    v = VisibilitaMenuOperazioni(PaginaMenu::Cronologia, 0, false);
    EXPECT_FALSE(v[6] || v[4]);
    EXPECT_TRUE(v[49]);
    EXPECT_TRUE(nascosta(46) && nascosta(50));

    v = VisibilitaMenuOperazioni(PaginaMenu::Variabili, 0, false);
    EXPECT_TRUE(v[46] && v[50]);
    EXPECT_TRUE(nascosta(49));
    v = VisibilitaMenuOperazioni(PaginaMenu::Altra, 0, false);
    EXPECT_TRUE(nascosta(46) && nascosta(49) && nascosta(50) && nascosta(27));
}

} // namespace

namespace
{

// Records what the default routines pass to the form service.
struct ModulisticaRegistrata : ServiziModulistica {
    QStringList log;
    int ChiediDatiAggiuntiviStampa(Pratica &, int tipo) override
    {
        log << QStringLiteral("dati %1").arg(tipo);
        // Choice 2 stands for an editable document, so the compile call that follows must receive
        // modificabile true, logged as 1.
        return 2;
    }
    void CompilaModello(Pratica &, const QString &modulo, bool modificabile, int) override
    {
        log << QStringLiteral("%1 %2").arg(modulo).arg(modificabile);
    }
};

struct DocumentiRegistrati : ServiziDocumentiContratto {
    QList<int> formati;
    int StampaContrattoLocazione(Pratica &, int formato) override
    {
        formati << formato;
        return 1;
    }
};

TEST(ComandiPratica, DefaultRoutinesReachTheSubsystemServices)
{
    Ambiente a;
    ModulisticaRegistrata moduli;
    DocumentiRegistrati documenti;
    // The service pointers are global. The whole set is copied first, because the two replaced
    // below point to objects that live only as long as this test.
    Servizi salvati = servizi();
    servizi().modulistica = &moduli;
    servizi().documenti = &documenti;
    // A registry of its own, filled only with the default routines: the recorders of Ambiente
    // would otherwise answer in their place.
    ServiziComandiPratica predefiniti;
    RegistraServiziPredefiniti(predefiniti);
    ComandiPratica comandi(*a.editor, predefiniti);
    comandi.Trafficator(16);
    comandi.Trafficator(51);
    comandi.Trafficator(35);
    comandi.Trafficator(38); // the suite's agenda, without the suite's folder here
    // Restored before the first ASSERT, so that a failure can't leave the global pointers aimed at
    // destroyed objects.
    servizi() = salvati;
    // The forms are named CF and F24 here, with kinds 1 and 5, the same numbers the recipe table
    // expects for commands 16 and 51.
    EXPECT_EQ(moduli.log, QStringList({"dati 1", "CF 1", "dati 5", "F24 1"}));
    EXPECT_EQ(documenti.formati, QList<int>({5}));
    // The first three commands are silent; the one message comes from 38.
    ASSERT_EQ(a.user.texts().size(), 1);
    EXPECT_TRUE(a.user.texts()[0].startsWith("La cartella temporanea di NUSKO Studio Tecnico non è impostata"))
        << a.user.texts()[0].toStdString();
}

} // namespace

namespace
{

// The subsystem services as the registered routines reach them, recorded.
struct Telematici : ServiziTelematici {
    QStringList &log;
    // Returned by the formal check, where true means stop. This is the reverse of verificaOk in
    // Ambiente, where true means go on.
    bool ferma = false;
    explicit Telematici(QStringList &l) : log(l) {}
    void ApriModelloRLI(Pratica &, bool telematico) override
    {
        log << QStringLiteral("ApriModelloRLI %1").arg(telematico ? "telematico" : "stampa");
    }
    bool VerificaFormalePratica(Pratica &, qint64 id, bool telematico, bool allegati) override
    {
        log << QStringLiteral("verifica %1 %2 %3").arg(id).arg(telematico).arg(allegati);
        return ferma;
    }
};

struct Documenti : ServiziDocumentiContratto {
    QStringList &log;
    // Path the chooser returns. Left unset it stands for a cancelled choice.
    QString modello;
    explicit Documenti(QStringList &l) : log(l) {}
    QString SelezionaModelloContratto(Pratica *p, int preselezionato, bool nuovo) override
    {
        log << QStringLiteral("SelezionaModelloContratto %1 %2 %3")
                   .arg(p != nullptr)
                   .arg(preselezionato)
                   .arg(nuovo);
        return modello;
    }
};

// The pratica of Ambiente, its commands reaching the routines the program registers, and the
// telematic and contract services replaced by recorders.
struct ServiziInstallati : Ambiente {
    Telematici telematici{log};
    Documenti documenti{log};
    // Saved by the member initialiser, before the constructor body changes the globals. The
    // qualified name is needed because the inherited member servizi hides the function.
    Servizi prima = qv::servizi();

    ServiziInstallati()
    {
        RegistraServiziPredefiniti(servizi);
        qv::servizi().telematici = &telematici;
        qv::servizi().documenti = &documenti;
        // Freeze signals and calculations are silenced, which leaves only service and editor calls
        // in the log. Tests built on this fixture therefore expect no "congela" or "calcolo"
        // entries.
        QObject::disconnect(p.get(), &Pratica::congelamentoCambiato, nullptr, nullptr);
        p->CalcolaAdempimento = [](Pratica &) {};
    }
    ~ServiziInstallati() { qv::servizi() = prima; }
};

// Returns the raw bytes, so a comparison also notices a file rewritten with equal data in another
// form. A file that can't be opened gives an empty result, not a failure.
QByteArray contenuto(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Lists the titles in the order of the active index and leaves the dataset at its end, so a caller
// that needs a current row must move to one again.
QStringList titoli(ClientDataSet &ds)
{
    QStringList t;
    for (ds.first(); !ds.eof(); ds.next())
        t << ds.value("DESCRIZIONE").toString();
    return t;
}

} // namespace

TEST(ComandiPraticaServizi, RliCommandsReachTheTelematicServiceWithTheirMode)
{
    // The two commands share one service call and differ in its flag: 41 must arrive as "stampa",
    // 42 as "telematico".
    ServiziInstallati a;
    ASSERT_TRUE(a.esegui(41));
    ASSERT_TRUE(a.esegui(42));
    // The page is laid out again after each window (and once after 42 computed every fulfilment).
    EXPECT_EQ(a.log, QStringList({"ApriModelloRLI stampa", "layout", "layout", "ApriModelloRLI telematico",
                                  "layout"}));
    EXPECT_TRUE(a.user.messages.empty());
}

TEST(ComandiPraticaServizi, FormalCheckGetsTheCurrentFulfilmentUnlessThePraticaSkipsIt)
{
    // The second row stops the form because the check says so. The third has the same answer
    // ready, but AUTOVERIFICA true means the check is never asked, so the form opens.
    const struct {
        bool autoverifica, ferma;
        QStringList atteso;
    } casi[] = {
        {false, false, {"verifica 1 0 0", "Modello RR"}},
        {false, true, {"verifica 1 0 0"}},
        {true, true, {"Modello RR"}},
    };
    for (const auto &c : casi) {
        ServiziInstallati a;
        // Only the check is under test, so the form's default routine is replaced by an entry in
        // the log.
        a.servizi.registra("MostraStampaModelloRR",
                           [&a](const RichiestaComando &) { a.log << "Modello RR"; });
        a.telematici.ferma = c.ferma;
        a.p->ClientDataSetDATI.setValue("AUTOVERIFICA", c.autoverifica);
        // The pratica opens on the last fulfilment, 2. Moving to the first makes the expected
        // identifier 1 and shows that the check follows the current row.
        a.p->ClientDataSetCRONOLOGIA.first(); // the check is for the fulfilment in view
        a.esegui(29);
        EXPECT_EQ(a.log, c.atteso) << c.autoverifica << c.ferma;
    }
}

TEST(ComandiPraticaServizi, AnotherContractModelReplacesTheContract)
{
    ServiziInstallati a;
    const QString contratto = a.p->cArchivioPath + "/CONTRATTO.XML";
    QTemporaryDir dir;
    // An older model: no print options yet.
    const QString modello = dir.filePath("Vecchio modello.XML");
    {
        ClientDataSet m;
        // The layout has no DASTAMPARE field, which the command is expected to add when it takes
        // this model.
        m.setFieldDefs(CampiDaTracciato("IDUNICO:A PADRE:I ORDINE:I TIPONODO:I DESCRIZIONE:W255 TESTO:M"));
        m.createDataSet();
        for (const char *t : {"CONTRATTO", "OGGETTO", "DURATA"}) {
            m.append();
            // CONTRATTO is the top node, with PADRE and TIPONODO 0; the other two have 1 in both.
            m.setValue("PADRE", t == QLatin1String("CONTRATTO") ? 0 : 1);
            m.setValue("ORDINE", m.recordCount());
            m.setValue("TIPONODO", t == QLatin1String("CONTRATTO") ? 0 : 1);
            m.setValue("DESCRIZIONE", QString::fromLatin1(t));
            m.post();
        }
        // A binary packet under an XML extension: the model has to be recognised by its content,
        // not by its file name.
        saveToFile(m, modello, PacketFormat::Binary);
    }

    // Cancelled: nothing changes.
    const QByteArray prima = contenuto(contratto);
    // Cleared first, so that a true value later can only come from the command.
    a.p->setPraticaModificata(false);
    a.esegui(27);
    // The chooser gets a pratica, no preselected model (-1) and nuovo false.
    EXPECT_EQ(a.log, QStringList({"SelezionaModelloContratto 1 -1 0"}));
    EXPECT_EQ(contenuto(contratto), prima);
    EXPECT_FALSE(a.p->lPraticaModificata());

    // A file that is no model: said, and the contract stays.
    const QString sbagliato = dir.filePath("note.XML");
    {
        // The inner scope closes the file, and so writes its bytes out, before the command tries
        // to read it.
        QFile f(sbagliato);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("non sono un contratto");
    }
    // Taken from the dataset in memory. A refused model must leave both this and the file on disk
    // as they were, so each is compared separately.
    const QStringList titoliPrima = titoli(a.p->ClientDataSetCONTRATTO);
    a.documenti.modello = sbagliato;
    a.esegui(27);
    ASSERT_EQ(a.user.messages.size(), 1u);
    EXPECT_EQ(a.user.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(a.user.messages[0].text.startsWith("Impossibile usare il modello di contratto scelto.\r\n"))
        << a.user.messages[0].text.toStdString();
    EXPECT_TRUE(a.user.messages[0].text.contains(sbagliato)) << a.user.messages[0].text.toStdString();
    EXPECT_EQ(contenuto(contratto), prima);
    EXPECT_EQ(titoli(a.p->ClientDataSetCONTRATTO), titoliPrima);
    EXPECT_FALSE(a.p->lPraticaModificata());

    // The model: copied over the contract, given its print options, shown, and to be saved.
    a.documenti.modello = modello;
    a.esegui(27);
    // Still the one error from the refused file: a successful replacement adds no message.
    EXPECT_EQ(a.user.messages.size(), 1u) << a.user.texts().join("|").toStdString();
    ClientDataSet &c = a.p->ClientDataSetCONTRATTO;
    EXPECT_EQ(titoli(c), QStringList({"CONTRATTO", "OGGETTO", "DURATA"}));
    ASSERT_TRUE(c.hasField("DASTAMPARE"));
    // The added field must be true in every row, otherwise parts of a contract from an older model
    // would be left out of the print.
    for (c.first(); !c.eof(); c.next())
        EXPECT_TRUE(c.value("DASTAMPARE").toBool());
    // Replacing the data must not lose the active index, which decides the order in which titoli
    // reads the rows.
    EXPECT_EQ(c.indexName(), "PrimaryIndex");
    EXPECT_TRUE(a.p->lPraticaModificata());
    // Read back into a separate dataset: the new contract is already in the pratica's file
    // although nothing here has saved the pratica, which stays marked as modified.
    ClientDataSet suDisco;
    loadFromFile(suDisco, contratto);
    EXPECT_EQ(titoli(suDisco), QStringList({"CONTRATTO", "OGGETTO", "DURATA"}));
}
