#include "aiuti.h"
#include "platform/clientdataset.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/appuntisoggetti.h"
#include "shell/comandilista.h"
#include "shell/regoleeditor.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qv;
using editingtest::colonna;
using editingtest::tipo;
using qvtest::euro;
using qvtest::PraticaBuilder;
using A = Adempimento;

namespace
{
// Two lessors and a tenant (ids 1..3), three properties (ids 1..3, ORDINE 1..3), two
// fulfilments (ids 1, 2).
struct Fixture {
    PraticaBuilder b{1};
    std::unique_ptr<Pratica> p;
    AppuntiSoggetti appunti;
    std::unique_ptr<ComandiLista> comandi;
    explicit Fixture(bool immobili = true)
    {
        b.locatore({{"COGNOME-RAGSOC", "BIANCHI"}});
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
        b.conduttore({{"COGNOME-RAGSOC", "VERDI"}});
        if (immobili)
            for (const char *c : {"PISA", "LUCCA", "SIENA"})
                b.immobile({{"COMUNE", c}});
        b.adempimento(tipo(A::StipulaUnicaSoluzione), QDate(2020, 1, 10), {{"IMPONIBILE", euro(1000)}});
        b.adempimento(tipo(A::Risoluzione), QDate(2021, 5, 1));
        p = b.apri();
        comandi = std::make_unique<ComandiLista>(*p, appunti);
    }
    QList<Bookmark> tutte(ClientDataSet &ds)
    {
        QList<Bookmark> out;
        for (int i = 0; i < ds.recordCount(); ++i)
            out << ds.bookmarkAt(i);
        return out;
    }
    QList<Bookmark> righe(ClientDataSet &ds, std::initializer_list<int> posizioni)
    {
        QList<Bookmark> out;
        for (int i : posizioni)
            out << ds.bookmarkAt(i);
        return out;
    }
    QStringList comuni()
    {
        QStringList out;
        auto c = p->ClientDataSetIMMOBILI.clone(true);
        for (c->first(); !c->eof(); c->next())
            out << c->value("COMUNE").toString();
        return out;
    }
    // A receipt row of a fulfilment with its file in the working folder.
    qint64 ricevuta(qint64 adempimento)
    {
        auto &r = p->ClientDataSetRICEVUTE;
        r.append();
        r.setValue("PADRE", 0);
        r.setValue("IDADEMPIMENTO", Value(int64_t(adempimento)));
        r.post();
        const qint64 id = r.value("IDUNICO").toInt();
        QDir().mkpath(p->cArchivioPath + "/RICEVUTE");
        QFile f(p->cArchivioPath +
                QStringLiteral("/RICEVUTE/RICEVUTA%1.pdf").arg(id, 5, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4\n");
        return id;
    }
};
} // namespace

TEST(ComandiLista, CopiedLessorsPasteAsTenantsWithNewIds)
{
    ScriptedUserInteraction user;
    Fixture f;
    auto &s = f.p->ClientDataSetSOGGETTI;
    f.p->MostraSoggetti(0);
    EXPECT_TRUE(f.comandi->Incolla(PaginaLista::Soggetti).isEmpty()); // never-used buffer
    ASSERT_TRUE(f.comandi->Copia(PaginaLista::Soggetti, f.tutte(s)));
    EXPECT_EQ(f.appunti.ClientDataSetSOGGETTICOPIA().recordCount(), 2);

    // An empty range copies nothing and leaves the buffer as it was.
    f.p->MostraSoggetti(2);
    EXPECT_FALSE(f.comandi->Copia(PaginaLista::Soggetti, f.tutte(s)));
    EXPECT_EQ(f.appunti.ClientDataSetSOGGETTICOPIA().recordCount(), 2);

    f.p->MostraSoggetti(1);
    const QList<qint64> nuovi = f.comandi->Incolla(PaginaLista::Soggetti);
    EXPECT_EQ(nuovi, (QList<qint64>{4, 5}));
    EXPECT_EQ(colonna(s, "IDUNICO"), (QList<qint64>{4, 5, 3})); // by name: BIANCHI, ROSSI, VERDI
    EXPECT_EQ(colonna(s, "TIPO"), (QList<qint64>{2, 2, 2}));
    f.p->MostraSoggetti(0);
    EXPECT_EQ(colonna(s, "IDUNICO"), (QList<qint64>{1, 2})); // the lessors stay
    EXPECT_FALSE(f.comandi->Taglia(PaginaLista::Soggetti));
}

TEST(ComandiLista, DuplicateGivesNewIdsAndFiresNoRule)
{
    ScriptedUserInteraction user;
    Fixture f;
    int calcoli = 0;
    f.p->CalcolaAdempimento = [&](Pratica &) { ++calcoli; };
    RegistraRegoleEditor(*f.p);

    auto &imm = f.p->ClientDataSetIMMOBILI;
    imm.first(); // PISA, id 1
    ASSERT_TRUE(f.comandi->Duplica(PaginaLista::Immobili));
    EXPECT_EQ(imm.value("IDUNICO").toInt(), 4);
    EXPECT_EQ(imm.value("ORDINE").toInt(), 4);
    EXPECT_EQ(f.comuni(), (QStringList{"PISA", "LUCCA", "SIENA", "PISA"}));

    auto &cr = f.p->ClientDataSetCRONOLOGIA;
    cr.first();
    cr.edit();
    cr.setValue("TIPOADEMPIMENTO",
                tipo(A::CessioneConCorrispettivo)); // a kind whose taxable amount has a live rule
    cr.post();
    ASSERT_TRUE(f.comandi->Duplica(PaginaLista::Cronologia));
    EXPECT_EQ(cr.value("IDUNICO").toInt(), 3);
    EXPECT_EQ(cr.value("IMPONIBILE").toFixed(), Fixed::fromDouble(1000));
    EXPECT_EQ(calcoli, 0);
    EXPECT_FALSE(cr.controlsDisabled());
    editingtest::scrivi(cr, "IMPONIBILE", euro(2000)); // typed: the rule runs
    EXPECT_EQ(calcoli, 1);

    // A lessor of a pratica with properties is duplicated only on Yes.
    f.p->MostraSoggetti(0);
    user.answers = {MessageButton::No};
    EXPECT_FALSE(f.comandi->Duplica(PaginaLista::Soggetti));
    EXPECT_EQ(f.p->ClientDataSetSOGGETTI.recordCount(), 2);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.startsWith("Duplicare il record corrente? Attenzione"));
    EXPECT_TRUE(f.comandi->Duplica(PaginaLista::Soggetti));
    EXPECT_EQ(f.p->ClientDataSetSOGGETTI.recordCount(), 3);
}

TEST(ComandiLista, AppendingPartiesAsksOnlyWithProperties)
{
    ScriptedUserInteraction user;
    {
        Fixture f(false);
        f.p->MostraSoggetti(0);
        ASSERT_TRUE(f.comandi->Appendi(PaginaLista::Soggetti));
        EXPECT_TRUE(user.messages.empty());
        auto &s = f.p->ClientDataSetSOGGETTI;
        EXPECT_EQ(s.value("COGNOME-RAGSOC").toString(), "Nuovo soggetto");
        EXPECT_EQ(s.value("TIPO").toInt(), 1);
        EXPECT_TRUE(s.value("TIPOLOGIACONDUTTORE").toString().isEmpty());
        f.p->MostraSoggetti(1);
        ASSERT_TRUE(f.comandi->Appendi(PaginaLista::Soggetti));
        EXPECT_EQ(s.value("TIPO").toInt(), 2);
        EXPECT_EQ(s.value("TIPOLOGIACONDUTTORE").toString(), "3");
        EXPECT_EQ(s.value("NAZIONEDIRES").toString(), "italiana");
    }
    Fixture f;
    f.p->MostraSoggetti(0);
    user.answers = {MessageButton::No};
    EXPECT_FALSE(f.comandi->Appendi(PaginaLista::Soggetti));
    EXPECT_EQ(f.p->ClientDataSetSOGGETTI.recordCount(), 2);
}

TEST(ComandiLista, InsertingAPropertyShiftsTheOrderAndUndoRestoresItWhole)
{
    ScriptedUserInteraction user;
    Fixture f;
    auto &imm = f.p->ClientDataSetIMMOBILI;
    imm.first();
    ASSERT_TRUE(f.comandi->Inserisci(PaginaLista::Immobili));
    EXPECT_EQ(imm.value("ORDINE").toInt(), 1);
    EXPECT_EQ(imm.value("IDUNICO").toInt(), 4);
    EXPECT_EQ(colonna(imm, "IDUNICO"), (QList<qint64>{4, 1, 2, 3}));
    EXPECT_EQ(colonna(imm, "ORDINE"), (QList<qint64>{1, 2, 3, 4}));

    // Undo acts on the properties whatever the page, and takes back the whole insertion.
    ASSERT_TRUE(f.comandi->Annulla());
    EXPECT_EQ(colonna(imm, "IDUNICO"), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(colonna(imm, "ORDINE"), (QList<qint64>{1, 2, 3}));

    // A single typed change is undone alone.
    imm.first();
    editingtest::scrivi(imm, "COMUNE", "PRATO");
    imm.post();
    ASSERT_TRUE(f.comandi->Annulla());
    EXPECT_EQ(f.comuni(), (QStringList{"PISA", "LUCCA", "SIENA"}));
}

TEST(ComandiLista, MovingPropertiesKeepsTheBlockAndUndoRestoresBothRecords)
{
    ScriptedUserInteraction user;
    Fixture f;
    f.b.immobile({{"COMUNE", "PRATO"}});
    f.p = f.b.apri();
    f.comandi = std::make_unique<ComandiLista>(*f.p, f.appunti);
    auto &imm = f.p->ClientDataSetIMMOBILI;
    ASSERT_EQ(f.comuni(), (QStringList{"PISA", "LUCCA", "SIENA", "PRATO"}));

    EXPECT_TRUE(f.comandi->Sposta(PaginaLista::Immobili, true, f.righe(imm, {0, 1})).isEmpty()); // first row
    const QList<Bookmark> blocco = f.righe(imm, {0, 1, 2});
    const QList<Bookmark> dopo = f.comandi->Sposta(PaginaLista::Immobili, false, blocco);
    EXPECT_EQ(f.comuni(), (QStringList{"PRATO", "PISA", "LUCCA", "SIENA"}));
    QList<int> posizioni;
    for (Bookmark b : dopo)
        posizioni << imm.positionOf(b);
    std::sort(posizioni.begin(), posizioni.end());
    EXPECT_EQ(posizioni, (QList<int>{1, 2, 3})); // the same three rows, one lower
    EXPECT_TRUE(f.comandi->Sposta(PaginaLista::Immobili, false, dopo).isEmpty()); // last row

    imm.setRecNo(2);
    const QList<Bookmark> uno = f.comandi->Sposta(PaginaLista::Immobili, true, {imm.bookmark()});
    ASSERT_EQ(uno.size(), 1);
    EXPECT_EQ(f.comuni(), (QStringList{"PISA", "PRATO", "LUCCA", "SIENA"}));
    ASSERT_TRUE(f.comandi->Annulla()); // both swapped records come back
    EXPECT_EQ(f.comuni(), (QStringList{"PRATO", "PISA", "LUCCA", "SIENA"}));
    EXPECT_EQ(colonna(imm, "ORDINE"), (QList<qint64>{1, 2, 3, 4}));
}

TEST(ComandiLista, ContractClausesInsertAmongTheirSiblingsOnly)
{
    ScriptedUserInteraction user;
    Fixture f;
    auto &c = f.p->ClientDataSetCONTRATTO;
    auto clausola = [&](int padre, int ordine, int tiponodo) {
        c.append();
        c.setValue("PADRE", padre);
        c.setValue("ORDINE", ordine);
        c.setValue("TIPONODO", tiponodo);
        c.post();
        return c.value("IDUNICO").toInt();
    };
    const qint64 a = clausola(1, 1, 1);
    const qint64 b = clausola(1, 2, 1);
    const qint64 figlio = clausola(int(b), 5, 1); // a clause in another branch
    const qint64 nodo = clausola(1, 3, 2);
    ASSERT_TRUE(c.locate("IDUNICO", {Value(int64_t(b))}));
    ASSERT_TRUE(f.comandi->Inserisci(PaginaLista::Contratto));
    const qint64 nuova = c.value("IDUNICO").toInt();
    EXPECT_EQ(c.value("PADRE").toInt(), 1);
    EXPECT_EQ(c.value("ORDINE").toInt(), 2);
    EXPECT_EQ(c.lookup("IDUNICO", {Value(int64_t(a))}, "ORDINE").toInt(), 1);
    EXPECT_EQ(c.lookup("IDUNICO", {Value(int64_t(b))}, "ORDINE").toInt(), 3);
    EXPECT_EQ(c.lookup("IDUNICO", {Value(int64_t(nodo))}, "ORDINE").toInt(), 4);
    EXPECT_EQ(c.lookup("IDUNICO", {Value(int64_t(figlio))}, "ORDINE").toInt(), 5); // untouched
    EXPECT_GT(nuova, nodo);

    // A node that is not a clause can be neither duplicated nor deleted.
    const int righe = c.recordCount();
    ASSERT_TRUE(c.locate("IDUNICO", {Value(int64_t(nodo))}));
    EXPECT_FALSE(f.comandi->Duplica(PaginaLista::Contratto));
    EXPECT_FALSE(f.comandi->Elimina(PaginaLista::Contratto, {}));
    EXPECT_EQ(c.recordCount(), righe);
    EXPECT_TRUE(user.messages.empty());
    ASSERT_TRUE(c.locate("IDUNICO", {Value(int64_t(a))}));
    user.answers = {MessageButton::Ok};
    EXPECT_TRUE(f.comandi->Elimina(PaginaLista::Contratto, {}));
    EXPECT_EQ(c.recordCount(), righe - 1);
    EXPECT_EQ(user.messages.back().text, "Eliminare l'articolo selezionato?");
}

TEST(ComandiLista, DeletingFulfilmentsRemovesTheReceiptsOfEveryDeletedRow)
{
    ScriptedUserInteraction user;
    Fixture f;
    f.b.adempimento(tipo(A::StipulaAnnualitaSuccessive), QDate(2022, 1, 10));
    f.p = f.b.apri();
    f.comandi = std::make_unique<ComandiLista>(*f.p, f.appunti);
    const qint64 r1 = f.ricevuta(1), r2 = f.ricevuta(2), r3 = f.ricevuta(3);
    auto &cr = f.p->ClientDataSetCRONOLOGIA;
    cr.first();
    user.answers = {MessageButton::Ok};
    ASSERT_TRUE(f.comandi->Elimina(PaginaLista::Cronologia, f.righe(cr, {0, 1})));
    EXPECT_EQ(user.messages.back().text, "Eliminare gli adempimenti selezionati?");
    EXPECT_EQ(colonna(cr, "IDUNICO"), (QList<qint64>{3}));
    EXPECT_EQ(colonna(f.p->ClientDataSetRICEVUTE, "IDUNICO"), (QList<qint64>{r3}));
    EXPECT_FALSE(QFile::exists(FileRicevuta(f.p->cArchivioPath, r1)));
    EXPECT_FALSE(QFile::exists(FileRicevuta(f.p->cArchivioPath, r2)));
    EXPECT_TRUE(QFile::exists(FileRicevuta(f.p->cArchivioPath, r3)));

    // Cancel deletes nothing.
    user.answers = {MessageButton::Cancel};
    EXPECT_FALSE(f.comandi->Elimina(PaginaLista::Cronologia, {}));
    EXPECT_EQ(cr.recordCount(), 1);
}

TEST(ComandiLista, DeletingSeveralReceiptsRemovesEachFile)
{
    ScriptedUserInteraction user;
    Fixture f;
    const qint64 r1 = f.ricevuta(1), r2 = f.ricevuta(1);
    auto &r = f.p->ClientDataSetRICEVUTE;
    user.answers = {MessageButton::Ok};
    ASSERT_TRUE(f.comandi->Elimina(PaginaLista::Cronologia, f.tutte(r), true));
    EXPECT_EQ(user.messages.back().text, "Eliminare le ricevute selezionate?");
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(QFile::exists(FileRicevuta(f.p->cArchivioPath, r1)));
    EXPECT_FALSE(QFile::exists(FileRicevuta(f.p->cArchivioPath, r2)));
    EXPECT_EQ(f.p->ClientDataSetCRONOLOGIA.recordCount(), 2);
}

TEST(ComandiLista, VariablesAndPartiesDeletion)
{
    ScriptedUserInteraction user;
    Fixture f;
    auto &v = f.p->ClientDataSetVARIABILI;
    ASSERT_TRUE(f.comandi->Appendi(PaginaLista::Variabili));
    EXPECT_EQ(v.value("DESCRIZIONE").toString(), "Nuova variabile");
    EXPECT_EQ(v.value("ORDINE").toInt(), v.value("IDUNICO").toInt());
    const Bookmark nuova = v.bookmark();
    v.edit();
    v.setValue("SISTEMA", true);
    v.post();
    const int righe = v.recordCount();
    EXPECT_FALSE(f.comandi->Elimina(PaginaLista::Variabili, {nuova}));
    EXPECT_EQ(user.messages.back().text,
              "Impossibile eliminare la variabile selezionata in quanto variabile di sistema.");
    EXPECT_EQ(v.recordCount(), righe);

    // Lessors of a pratica with properties: the question carries the shares warning.
    f.p->MostraSoggetti(0);
    user.answers = {MessageButton::Ok};
    ASSERT_TRUE(f.comandi->Elimina(PaginaLista::Soggetti, {f.p->ClientDataSetSOGGETTI.bookmark()}));
    EXPECT_EQ(user.messages.back().text,
              "Eliminare il soggetto selezionato? Attenzione, nel caso fossero già stati "
              "inseriti uno o più immobili sarà necessario revisionare le quote di "
              "proprietà.");
    EXPECT_EQ(f.p->ClientDataSetSOGGETTI.recordCount(), 1);
}

TEST(ComandiLista, AppendOnTheReceiptsGridOpensTheFileDialog)
{
    ScriptedUserInteraction user;
    Fixture f;
    QString archiviata;
    f.comandi->archiviaRicevuta = [&](const QString &file) { archiviata = file; };
    user.fileNames = {"/tmp/ricevuta.pdf"};
    ASSERT_TRUE(f.comandi->Appendi(PaginaLista::Cronologia, true));
    EXPECT_EQ(user.fileDialogs.size(), 1u);
    EXPECT_EQ(archiviata, "/tmp/ricevuta.pdf");
    EXPECT_EQ(f.p->ClientDataSetCRONOLOGIA.recordCount(), 2);
    EXPECT_TRUE(user.choicePrompts.empty()); // no kind dialog

    // Insert on the receipts grid is the same command, not a new fulfilment.
    user.fileNames = {"/tmp/seconda.pdf"};
    ASSERT_TRUE(f.comandi->Inserisci(PaginaLista::Cronologia, true));
    EXPECT_EQ(archiviata, "/tmp/seconda.pdf");
    EXPECT_EQ(f.p->ClientDataSetCRONOLOGIA.recordCount(), 2);
    EXPECT_TRUE(user.choicePrompts.empty());

    // Without the receipts register the user is told at once and asked for no file.
    f.comandi->archiviaRicevuta = nullptr;
    EXPECT_FALSE(f.comandi->Inserisci(PaginaLista::Cronologia, true));
    EXPECT_EQ(user.fileDialogs.size(), 2u);
    EXPECT_EQ(user.texts().last(), "Funzione non ancora disponibile in questa versione.");
}

TEST(ComandiLista, SystemVariablesKeepTheirNameAndDescription)
{
    ScriptedUserInteraction user;
    Fixture f;
    auto &v = f.p->ClientDataSetVARIABILI;
    ASSERT_TRUE(f.comandi->Appendi(PaginaLista::Variabili));
    EXPECT_TRUE(ColonnaVariabileModificabile(v, "NOME"));
    v.edit();
    v.setValue("SISTEMA", true);
    v.post();
    EXPECT_FALSE(ColonnaVariabileModificabile(v, "NOME"));
    EXPECT_FALSE(ColonnaVariabileModificabile(v, "DESCRIZIONE"));
    EXPECT_TRUE(ColonnaVariabileModificabile(v, "TESTO"));
    EXPECT_FALSE(f.comandi->AppendiDaArchivio(PaginaLista::Immobili));
}
