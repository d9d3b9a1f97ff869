// The assignment parties of a fulfilment and the choice of parties to add, on a fixture pratica;
// the choice dialog is played by a scripted window.
#include "shell/soggetticessione.h"

#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "store/pratica.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// Lessors ROSSI (1) and BIANCHI (2), tenants VERDI (3) and NERI (4), a subtenant (5); an
// assignment whose lists the test sets.
struct Ambiente {
    PraticaBuilder b{1};
    std::unique_ptr<Pratica> p;
    QList<QSet<qint64>> esclusioni; // what each choice left out, as offered
    QList<QStringList> offerti;
    std::function<void(SelezioneSoggetti &)> spunta;

    explicit Ambiente(const QString &cedenti = {}, const QString &cessionari = {})
    {
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}});
        b.locatore({{"COGNOME-RAGSOC", "BIANCHI"}, {"NOME", "LUCA"}});
        b.conduttore({{"COGNOME-RAGSOC", "VERDI"}, {"NOME", "ANNA"}});
        b.conduttore({{"COGNOME-RAGSOC", "NERI"}, {"NOME", "ADA"}});
        b.soggetto(3, {{"COGNOME-RAGSOC", "GIALLI"}});
        b.adempimento("CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO", QDate(2024, 5, 1),
                      {{"IDCEDENTI", cedenti}, {"IDCESSIONARI", cessionari}});
        p = b.apri();
        InstallaFinestraSelezioneSoggetti([this](SelezioneSoggetti &s) {
            QStringList nomi;
            for (const auto &v : s.locatori())
                nomi << "L " + v.cognome;
            for (const auto &v : s.conduttori())
                nomi << "C " + v.cognome;
            offerti << nomi;
            if (!spunta)
                return false;
            spunta(s);
            return true;
        });
    }
    ~Ambiente() { InstallaFinestraSelezioneSoggetti({}); }

    QString lista(const char *campo) const { return p->ClientDataSetCRONOLOGIA.value(campo).toString(); }
};

QStringList nomi(const QList<SoggettiCessione::Riga> &righe)
{
    QStringList out;
    for (const auto &r : righe)
        out << r.nominativo + "/" + r.tipo + "/" + r.id;
    return out;
}

} // namespace

TEST(SelezioneSoggetti, OffersLessorsThenTenantsLessTheExcluded)
{
    Ambiente a;
    SelezioneSoggetti tutti(*a.p, {});
    ASSERT_EQ(tutti.locatori().size(), 2);
    EXPECT_EQ(tutti.locatori()[0].cognome, "BIANCHI"); // by surname
    EXPECT_EQ(tutti.locatori()[1].cognome, "ROSSI");
    ASSERT_EQ(tutti.conduttori().size(), 2); // never the subtenant
    EXPECT_EQ(tutti.Risultato(), "");
    tutti.conduttori()[0].scelto = true; // NERI (4)
    tutti.locatori()[1].scelto = true;   // ROSSI (1)
    EXPECT_EQ(tutti.Risultato(), "1\t4\t");

    SelezioneSoggetti senza(*a.p, {3, 1});
    ASSERT_EQ(senza.locatori().size(), 1);
    EXPECT_EQ(senza.locatori()[0].id, 2);
    ASSERT_EQ(senza.conduttori().size(), 1);
    EXPECT_EQ(senza.conduttori()[0].id, 4);
}

TEST(SoggettiCessione, AppendsTheChosenPartiesAndWritesTheList)
{
    // "1" without its TAB still names 1: the lists are parsed, not pasted into a filter.
    Ambiente a("3\t", "1");
    ScriptedUserInteraction user;
    a.p->MostraSoggetti(1); // the editor shows the tenants, on NERI
    ClientDataSet &s = a.p->ClientDataSetSOGGETTI;
    s.last();
    const Bookmark corrente = s.bookmark();

    SoggettiCessione c(*a.p);
    EXPECT_EQ(nomi(c.righe(SoggettiCessione::Cedenti)), QStringList({"VERDI ANNA/Conduttore/3"}));
    EXPECT_EQ(nomi(c.righe(SoggettiCessione::Cessionari)), QStringList({"ROSSI MARIO/Locatore/1"}));

    a.spunta = [](SelezioneSoggetti &sel) {
        for (auto &v : sel.locatori())
            v.scelto = true;
        for (auto &v : sel.conduttori())
            v.scelto = true;
    };
    c.Appendi(SoggettiCessione::Cessionari);
    ASSERT_EQ(a.offerti.size(), 1);
    EXPECT_EQ(a.offerti[0], QStringList({"L BIANCHI", "C NERI"})); // 1 and 3 are in the lists
    EXPECT_EQ(nomi(c.righe(SoggettiCessione::Cessionari)),
              QStringList({"ROSSI MARIO/Locatore/1", "BIANCHI LUCA/Locatore/2", "NERI ADA/Conduttore/4"}));
    EXPECT_EQ(a.lista("IDCESSIONARI"), "1\t2\t4\t");
    EXPECT_EQ(a.lista("IDCEDENTI"), "3\t");

    // Every row deleted: the list is empty text.
    c.Elimina(SoggettiCessione::Cessionari, {0, 2, 1});
    EXPECT_EQ(a.lista("IDCESSIONARI"), "");
    EXPECT_TRUE(c.righe(SoggettiCessione::Cessionari).isEmpty());

    // The editor's parties range and current party are left alone.
    EXPECT_EQ(s.recordCount(), 2);
    EXPECT_EQ(s.bookmark(), corrente);
    EXPECT_TRUE(user.messages.empty());
}

TEST(SoggettiCessione, AnUnsavedPartyCanBeChosenAndADeletedOneIsDropped)
{
    Ambiente a("4\t9\t");
    ClientDataSet &s = a.p->ClientDataSetSOGGETTI;
    s.cancelRange();
    s.append();
    s.setValue("TIPO", 1);
    s.setValue("COGNOME-RAGSOC", "NUOVO");
    s.post(); // added in the editor, not saved
    const qint64 nuovo = s.value("IDUNICO").toInt();

    SoggettiCessione c(*a.p);
    // 9 names nobody: an empty row, dropped at the next write.
    EXPECT_EQ(nomi(c.righe(SoggettiCessione::Cedenti)), QStringList({"NERI ADA/Conduttore/4", "//"}));
    a.spunta = [nuovo](SelezioneSoggetti &sel) {
        for (auto &v : sel.locatori())
            v.scelto = v.id == nuovo;
    };
    c.Appendi(SoggettiCessione::Cedenti);
    EXPECT_TRUE(a.offerti[0].contains("L NUOVO"));
    EXPECT_EQ(a.lista("IDCEDENTI"), "4\t" + QString::number(nuovo) + "\t");

    // Cancelling the choice adds nothing, and the list is written back as it stands.
    a.spunta = {};
    c.Appendi(SoggettiCessione::Cessionari);
    EXPECT_EQ(a.lista("IDCESSIONARI"), "");
    c.Chiudi();
    EXPECT_EQ(a.lista("IDCEDENTI"), "4\t" + QString::number(nuovo) + "\t");
}

TEST(SoggettiCessione, ASubtenantInAListShowsAsTenant)
{
    Ambiente a("5\t");
    SoggettiCessione c(*a.p);
    EXPECT_EQ(nomi(c.righe(SoggettiCessione::Cedenti)), QStringList({"GIALLI/Conduttore/5"}));
}
