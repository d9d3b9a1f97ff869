// The properties' shares and merged parcels as the editor's buttons and commands 24, 26, 33 and 44
// work on them, on fixture pratiche; the dialogs are played by scripted windows.
#include "shell/comandipratica.h"
#include "shell/immobilicedolare.h"
#include "shell/particellegraffate.h"
#include "shell/quoteimmobili.h"
#include "shell/quotepossesso.h"

#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "store/pratica.h"
#include "taxes/calcoloadempimento.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace qv;
using namespace qvtest;

namespace
{

const char *const kStipula = "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)";

// An editor over a pratica, with the properties "selected in its grid".
class EditorProva : public EditorPratica
{
public:
    explicit EditorProva(Pratica &p) : p_(p) {}
    Pratica &pratica() override { return p_; }
    void AggiornaElencoAllegati() override {}
    void AggiornaLayoutAdempimento() override {}
    void ApplicaRegoleTipoContratto() override {}
    void ChiudiEditor() override {}
    QList<qint64> ImmobiliSelezionati() override
    {
        return selezionati.isEmpty() ? EditorPratica::ImmobiliSelezionati() : selezionati;
    }
    QList<qint64> selezionati;

private:
    Pratica &p_;
};

// The shares dialog played by the test: it records what it was opened on, changes the
// percentages it was told to and answers OK (or Annulla).
struct FinestraQuote {
    QStringList aperture;
    QList<QPair<int, QString>> modifiche;
    bool conferma = true;
    FinestraQuote()
    {
        InstallaFinestraQuotePossesso([this](QuotePossesso &q) {
            aperture << q.Componi();
            for (const auto &[riga, testo] : modifiche)
                EXPECT_TRUE(q.impostaPercentuale(riga, testo));
            return conferma;
        });
    }
    ~FinestraQuote() { InstallaFinestraQuotePossesso({}); }
};

QString campo(Pratica &p, qint64 idImmobile, const char *nome)
{
    auto i = p.ClientDataSetIMMOBILI.clone(false);
    EXPECT_TRUE(i->locate("IDUNICO", {Value(int64_t(idImmobile))}));
    return i->value(QString::fromLatin1(nome)).toString();
}

bool opzione(Pratica &p, qint64 idImmobile)
{
    auto i = p.ClientDataSetIMMOBILI.clone(false);
    EXPECT_TRUE(i->locate("IDUNICO", {Value(int64_t(idImmobile))}));
    return i->value("OPZIONECEDOLARE").toBool();
}

qint64 immobile(PraticaBuilder &b, const char *categoria, double rendita, const Campi &altri = {})
{
    Campi c = {{"CATEGORIA", categoria},
               {"RENDITA", euro(rendita)},
               {"FOGLIO", "1"},
               {"MAPPALE", "2"},
               {"SUB", "3"}};
    c.insert(c.end(), altri.begin(), altri.end());
    return b.immobile(c);
}

} // namespace

TEST(ImmobiliCedolare, PropertyCheckMessages)
{
    struct Caso {
        std::vector<std::pair<const char *, double>> immobili;
        bool incongruenza;
        QString messaggio;
    };
    const QString nonValida = "\r\n- L'immobile identificato con foglio 1 mappale 2 sub 3 non è di categoria "
                              "catastale valida";
    const QString senzaRendita = "\r\n- L'immobile identificato con foglio 1 mappale 2 sub 3 non ha rendita "
                                 "catastale";
    const Caso casi[] = {
        {{{"A/2", 500}, {"C/6", 100}}, false, ""},
        {{{"A/2", 500}, {"C6", 100}, {"C/2", 50}, {"C/7", 20}}, false, ""},
        // Five properties: that alone is told, whatever else is wrong with them.
        {{{"A/2", 0}, {"A/3", 1}, {"C/1", 1}, {"C/6", 1}, {"C/6", 1}},
         true,
         "- Sono presenti più di quattro unità immobiliari"},
        {{{"A/10", 800}}, true, nonValida},
        {{{"A10", 800}}, true, nonValida},
        {{{"C/1", 800}}, true, nonValida},
        {{{"", 800}}, true, nonValida},
        {{{"A/2", 500}, {"C/6", 0}}, true, senzaRendita},
        {{{"A/10", 0}}, true, nonValida + senzaRendita},
        {{{"A/2", 500}, {"A/3", 400}}, true, "\r\n- E' presente più di un unità abitativa"},
        {{}, false, ""},
    };
    for (const Caso &c : casi) {
        PraticaBuilder b(1);
        for (const auto &[categoria, rendita] : c.immobili)
            immobile(b, categoria, rendita);
        auto p = b.apri();
        QString messaggio = "prima";
        SCOPED_TRACE(c.messaggio.toStdString());
        EXPECT_EQ(IncongruenzaImmobiliCedolareSecca(*p, messaggio), c.incongruenza);
        EXPECT_EQ(messaggio, "prima" + c.messaggio); // appended to what the caller holds
    }
}

TEST(ImmobiliCedolare, RegistrationKinds)
{
    struct Caso {
        int locatori, optano, conduttori;
        double renditaBox;
        int tipo;
    };
    const Caso casi[] = {
        {0, 0, 2, 100, 0}, {2, 2, 2, 100, 1}, {2, 0, 2, 100, 2}, {2, 1, 2, 100, 3},
        {4, 4, 1, 100, 4}, {3, 3, 4, 100, 5}, {2, 2, 2, 0, 6},   {3, 3, 3, 100, 1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.locatori << " lessors, " << c.optano << " opting, "
                                        << c.conduttori << " tenants, garage income " << c.renditaBox);
        PraticaBuilder b(1);
        for (int i = 0; i < c.locatori; ++i)
            b.locatore({{"COGNOME-RAGSOC", "L"}, {"OPZIONECEDOLARE", i < c.optano}});
        for (int i = 0; i < c.conduttori; ++i)
            b.conduttore({{"COGNOME-RAGSOC", "C"}});
        immobile(b, "A/2", 500);
        immobile(b, "C/6", c.renditaBox);
        auto p = b.apri();
        const TipoRegistrazioneTelematica t = GiveMeTipoRegistrazioneTelematica(*p);
        EXPECT_EQ(int(t.tipo), c.tipo);
        EXPECT_EQ(t.messaggio.isEmpty(), t.tipo != EsitoTipoRegistrazione::AnomalieImmobili);
    }
}

// Command 24 asks the kind of the program's own registry and refuses a zero-income garage.
TEST(ImmobiliCedolare, CommandTwentyFourTellsThePropertyAnomalies)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"OPZIONECEDOLARE", true}});
    b.conduttore({{"COGNOME-RAGSOC", "BIANCHI"}});
    immobile(b, "A/2", 500);
    immobile(b, "C/6", 0);
    b.adempimento(kStipula, QDate(2024, 1, 10));
    auto p = b.apri();
    EditorProva editor(*p);
    ComandiPratica(editor).Trafficator(24);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "Riscontrate possibili anomalie nei dati degli immobili in presenza di "
                                     "opzione \"cedolare secca\"\n\r\n- L'immobile identificato con foglio 1 "
                                     "mappale 2 sub 3 non ha rendita catastale.");
}

TEST(QuoteImmobili, FlatRateOnEveryEligibleProperty)
{
    PraticaBuilder b(1);
    const std::pair<const char *, bool> categorie[] = {{"A/2", true},  {"A/10", false}, {"C/1", false},
                                                       {"C/6", true},  {"C/2", true},   {"C/7", true},
                                                       {"A/11", true}, {"D/1", false},  {"", false}};
    QList<qint64> ids;
    for (const auto &[categoria, _] : categorie)
        ids << immobile(b, categoria, 100);
    const qint64 giaScelto = immobile(b, "C/1", 100, {{"OPZIONECEDOLARE", true}});
    auto p = b.apri();
    EditorProva editor(*p);
    {
        ScriptedUserInteraction user;
        user.answers.push_back(MessageButton::Cancel);
        ComandiPratica(editor).Trafficator(33);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].text,
                  "Applicare il regime della cedolare secca per tutti gli immobili inseriti "
                  "(ove possibile)?");
        EXPECT_EQ(user.messages[0].defaultButton, MessageButton::Cancel);
        for (qint64 id : ids)
            EXPECT_FALSE(opzione(*p, id));
    }
    ScriptedUserInteraction user;
    user.answers.push_back(MessageButton::Ok);
    ComandiPratica(editor).Trafficator(33);
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(opzione(*p, ids[i]), categorie[i].second) << categorie[i].first;
    EXPECT_TRUE(opzione(*p, giaScelto)); // a shop keeps the option it had
}

TEST(QuoteImmobili, ReassigningRebuildsEveryShareFromTheLessors)
{
    for (bool conAdempimento : {false, true}) {
        SCOPED_TRACE(conAdempimento ? "with a fulfilment" : "without fulfilments");
        PraticaBuilder b(1);
        b.dati({{"DALGIORNO", QDate(2024, 1, 1)}, {"ALGIORNO", QDate(2027, 12, 31)}, {"CANONE", euro(6000)}});
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}, {"PERCPOSSESSO", euro(70)}});
        b.locatore({{"COGNOME-RAGSOC", "VERDI"}, {"NOME", "ANNA"}, {"PERCPOSSESSO", euro(30)}});
        const qint64 uno =
            immobile(b, "A/2", 500, {{"QUOTE", "1\t100"}, {"QUOTETESTO", "ROSSI MARIO (100%)"}});
        const qint64 due = immobile(b, "C/6", 100, {{"QUOTE", "1\t50\r\n2\t50"}});
        if (conAdempimento)
            b.adempimento(kStipula, QDate(2024, 1, 10));
        auto p = b.apri();
        int calcoli = 0;
        p->CalcolaAdempimento = [&](Pratica &) { ++calcoli; };
        EditorProva editor(*p);
        {
            ScriptedUserInteraction user;
            user.answers.push_back(MessageButton::Cancel);
            ComandiPratica(editor).Trafficator(26);
            ASSERT_EQ(user.messages.size(), 1u);
            EXPECT_EQ(user.messages[0].defaultButton, MessageButton::Cancel);
            EXPECT_EQ(campo(*p, uno, "QUOTE"), "1\t100");
        }
        ScriptedUserInteraction user;
        user.answers.push_back(MessageButton::Ok);
        ComandiPratica(editor).Trafficator(26);
        for (qint64 id : {uno, due}) {
            EXPECT_EQ(campo(*p, id, "QUOTE"), "1\t70\r\n2\t30");
            EXPECT_EQ(campo(*p, id, "QUOTETESTO"), "ROSSI MARIO (70%)\r\nVERDI ANNA (30%)");
        }
        EXPECT_EQ(calcoli, 1);
    }
}

TEST(QuoteImmobili, OnePropertysSharesThroughTheDialog)
{
    PraticaBuilder b(1);
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}, {"PERCPOSSESSO", euro(50)}});
    b.locatore({{"COGNOME-RAGSOC", "VERDI"}, {"NOME", "ANNA"}, {"PERCPOSSESSO", euro(50)}});
    b.conduttore({{"COGNOME-RAGSOC", "BIANCHI"}});
    const qint64 vuoto = immobile(b, "A/2", 500);
    const qint64 parziale = immobile(b, "C/6", 100, {{"QUOTE", "1\t100"}});
    auto p = b.apri();
    FinestraQuote finestra;
    finestra.modifiche = {{1, "33,33"}};

    ASSERT_TRUE(p->ClientDataSetIMMOBILI.locate("IDUNICO", {Value(int64_t(vuoto))}));
    EXPECT_TRUE(ModificaQuoteImmobile(*p));
    ASSERT_TRUE(p->ClientDataSetIMMOBILI.locate("IDUNICO", {Value(int64_t(parziale))}));
    EXPECT_TRUE(ModificaQuoteImmobile(*p));
    // Empty shares are built from the lessors; a lessor a list does not name is added with 0.
    EXPECT_EQ(finestra.aperture, QStringList({"1\t50\r\n2\t50", "1\t100\r\n2\t0"}));
    EXPECT_EQ(campo(*p, vuoto, "QUOTE"), "1\t50\r\n2\t33,33");
    EXPECT_EQ(campo(*p, vuoto, "QUOTETESTO"), "ROSSI MARIO (50%)\r\nVERDI ANNA (33,33%)");
    EXPECT_EQ(campo(*p, parziale, "QUOTE"), "1\t100\r\n2\t33,33");

    finestra.conferma = false; // "Annulla" keeps the field as it was
    finestra.modifiche = {{0, "10"}};
    EXPECT_FALSE(ModificaQuoteImmobile(*p));
    EXPECT_EQ(campo(*p, parziale, "QUOTE"), "1\t100\r\n2\t33,33");
}

TEST(QuoteImmobili, MultipleAssignment)
{
    PraticaBuilder b(1);
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}, {"PERCPOSSESSO", euro(60)}});
    const qint64 a = immobile(b, "A/2", 500, {{"QUOTE", "1\t60"}});
    const qint64 c = immobile(b, "C/6", 100, {{"QUOTE", "1\t60"}});
    const qint64 d = immobile(b, "C/2", 100);
    auto p = b.apri();
    // A lessor added since the shares were given.
    ClientDataSet &s = p->ClientDataSetSOGGETTI;
    s.cancelRange();
    s.append();
    s.setValue("TIPO", 1);
    s.setValue("COGNOME-RAGSOC", "VERDI");
    s.setValue("NOME", "ANNA");
    s.setValue("PERCPOSSESSO", euro(40));
    s.post();
    const qint64 verdi = s.value("IDUNICO").toInt();
    ASSERT_EQ(verdi, 2);
    EditorProva editor(*p);
    FinestraQuote finestra;
    finestra.modifiche = {{1, "40"}};

    // The same shares on both: they are offered, with the new lessor at 0.
    editor.selezionati = {a, c};
    ComandiPratica(editor).Trafficator(44);
    // Different (here empty) shares: built from the lessors.
    finestra.modifiche = {};
    editor.selezionati = {d, a};
    ComandiPratica(editor).Trafficator(44);
    EXPECT_EQ(finestra.aperture, QStringList({"1\t60\r\n2\t0", "1\t60\r\n2\t40"}));
    for (qint64 id : {a, c, d}) {
        EXPECT_EQ(campo(*p, id, "QUOTE"), "1\t60\r\n2\t40");
        EXPECT_EQ(campo(*p, id, "QUOTETESTO"), "ROSSI MARIO (60%)\r\nVERDI ANNA (40%)");
    }
    // Empty shares on every selected property: built from the lessors, not an empty dialog.
    PraticaBuilder v(1);
    v.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"PERCPOSSESSO", euro(100)}});
    const qint64 x = immobile(v, "A/2", 500), y = immobile(v, "C/6", 100);
    auto q = v.apri();
    EditorProva e2(*q);
    e2.selezionati = {x, y};
    finestra.aperture.clear();
    ComandiPratica(e2).Trafficator(44);
    EXPECT_EQ(finestra.aperture, QStringList({"1\t100"}));
    EXPECT_EQ(campo(*q, y, "QUOTE"), "1\t100");
}

TEST(QuoteImmobili, MergedParcelsButtonStoresTheTextAndItsSentence)
{
    PraticaBuilder b(1);
    const qint64 id = immobile(b, "A/2", 500, {{"GRAFFATI", "12\t345\t6"}});
    auto p = b.apri();
    InstallaFinestraParticelleGraffate([](ParticelleGraffate &g) {
        const int r = g.Appendi();
        g.imposta(r, ParticelleGraffate::Foglio, "12");
        g.imposta(r, ParticelleGraffate::Mappale, "346");
        return true;
    });
    EXPECT_TRUE(ModificaGraffatiImmobile(*p));
    InstallaFinestraParticelleGraffate({});
    EXPECT_EQ(campo(*p, id, "GRAFFATI"), "12\t345\t6\r\n12\t346\t");
    EXPECT_EQ(campo(*p, id, "GRAFFATITESTO"), "graffato ai mappali foglio 12/345 sub. 6 e foglio 12/346");
    EXPECT_EQ(p->ClientDataSetIMMOBILI.state(), DataSetState::Browse);

    ScriptedUserInteraction user; // without the window installed the user is told
    EXPECT_FALSE(ModificaGraffatiImmobile(*p));
    EXPECT_EQ(user.messages.size(), 1u);
}

// The engine's share stage gives a property it rebuilds its sentence, without being told how.
TEST(QuoteImmobili, ARecomputedPropertyGetsItsSentence)
{
    PraticaBuilder b(1);
    b.dati({{"DALGIORNO", QDate(2024, 1, 1)},
            {"ALGIORNO", QDate(2027, 12, 31)},
            {"CANONE", euro(6000)},
            {"TIPOCANONE", "ANNUALE"}});
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}});
    b.locatore({{"COGNOME-RAGSOC", "ACME SRL"}, {"NATURA", "PERSONA GIURIDICA"}});
    const qint64 id = immobile(b, "A/2", 500, {{"QUOTE", "9\t100"}});
    b.adempimento(kStipula, QDate(2024, 1, 10));
    auto p = b.apri();
    OpzioniCalcolo o;
    const EsitoCalcolo e = CalcolaTributiAdempimento(*p, o);
    ASSERT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
    ApplicaScritture(*p, e.scritture);
    // In the parties' order (by name), the company without a blank after its name.
    EXPECT_EQ(campo(*p, id, "QUOTE"), "2\t50\r\n1\t50");
    EXPECT_EQ(campo(*p, id, "QUOTETESTO"), "ACME SRL (50%)\r\nROSSI MARIO (50%)");
}

TEST(QuotePossesso, DialogRows)
{
    PraticaBuilder b(1);
    for (int i = 1; i <= 6; ++i)
        b.conduttore({{"COGNOME-RAGSOC", "ALTRO"}}); // ids 1..6 are tenants
    const qint64 sette = b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}});
    b.conduttore({{"COGNOME-RAGSOC", "BIANCHI"}});
    const qint64 nove = b.locatore({{"COGNOME-RAGSOC", "VERDI"}, {"NOME", "ANNA"}});
    ASSERT_EQ(sette, 7);
    ASSERT_EQ(nove, 9);
    auto p = b.apri();
    p->MostraSoggetti(1); // the editor shows the tenants
    const Bookmark corrente = p->ClientDataSetSOGGETTI.bookmark();

    QuotePossesso q(*p, "7\t50\r\n9\t50");
    ASSERT_EQ(q.righe().size(), 2);
    EXPECT_EQ(q.righe()[0].locatore, "ROSSI MARIO");
    EXPECT_EQ(q.righe()[1].locatore, "VERDI ANNA");
    EXPECT_EQ(q.testoPercentuale(0), "50,00");
    EXPECT_TRUE(q.impostaPercentuale(1, "33,33"));
    EXPECT_EQ(q.Componi(), "7\t50\r\n9\t33,33");
    QString errore;
    EXPECT_FALSE(q.impostaPercentuale(1, "trenta", &errore));
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_EQ(q.Componi(), "7\t50\r\n9\t33,33"); // a refused text changes nothing
    EXPECT_TRUE(q.impostaPercentuale(0, "1.000"));
    EXPECT_EQ(q.testoPercentuale(0), "1.000,00");

    // A tenant's id (8), a party no longer there (99) and an empty percentage.
    QuotePossesso r(*p, "8\t20\r\n99\t30\r\n7\t\r\n9\t33.33");
    ASSERT_EQ(r.righe().size(), 4);
    EXPECT_EQ(r.righe()[0].locatore, "");
    EXPECT_EQ(r.righe()[1].locatore, "");
    EXPECT_EQ(r.testoPercentuale(2), "");
    EXPECT_EQ(r.testoPercentuale(3), "33,33");
    // Whom a line named is kept for the computation to judge; an empty share is written as 0.
    EXPECT_EQ(r.Componi(), "8\t20\r\n99\t30\r\n7\t0\r\n9\t33,33");

    // The editor's parties are shown as they were.
    EXPECT_EQ(p->ClientDataSetSOGGETTI.recordCount(), 7);
    EXPECT_EQ(p->ClientDataSetSOGGETTI.bookmark(), corrente);
}
