/*
 * Builds a populated pratica on disk, opens it in a real TPraticaForm and gives tests the means to
 * find its controls and type into them. A test creates an Ambiente, adds a Tabelle if it needs
 * lookups, calls editor() and then works through campo and digita. Ambiente redirects the global
 * cTempPath for as long as it lives, so it should outlive the forms it opens.
 */
#pragma once
// The fixture of the editor window tests: a pratica opened in a TPraticaForm.
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/ui/praticaform.h"
#include "store/pacchettipratica.h"
#include "store/referencetables.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <tuple>

// Texts in failure messages as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace qvtest
{

using namespace qv;

// A fixture pratica with a lessor, a tenant, a property and two fulfilments, its working folder
// inside the temporary root so that closing the editor may delete it.
struct Ambiente {
    ScriptedUserInteraction user;
    PraticaBuilder b;
    QString tempSalvato = cTempPath;
    QString cartella;

    // With adempimenti false the pratica has no fulfilments at all, for tests that start from an
    // empty list.
    explicit Ambiente(int codice = 1, bool adempimenti = true) : b(codice)
    {
        // The parent of the builder's folder becomes the temporary root, which places the working
        // folder inside it.
        cTempPath = QFileInfo(b.cartella()).absolutePath();
        cartella = b.cartella();
        b.dati({{"LUOGOSTIPULA", Value("ROMA")}, {"CANONE", euro(700)}});
        b.locatore({{"COGNOME-RAGSOC", Value("ROSSI")}, {"NOME", Value("MARIO")}});
        b.conduttore({{"COGNOME-RAGSOC", Value("BIANCHI")}, {"NOME", Value("ANNA")}});
        b.immobile({{"COMUNE", Value("PISA")}, {"FOGLIO", Value("3")}});
        if (adempimenti) {
            // Special taxes computed, as every fulfilment the program records starts.
            b.adempimento("STIPULA DEL CONTRATTO (PRIMA ANNUALITA')", QDate(2020, 1, 10),
                          {{"CALCTRIBSPEC", Value(true)}});
            b.adempimento("ANNUALITA' SUCCESSIVA", QDate(2021, 1, 10), {{"CALCTRIBSPEC", Value(true)}});
        }
    }
    ~Ambiente() { cTempPath = tempSalvato; }

    // Opens the pratica afresh and gives the caller the form, which takes over the pratica. The
    // calculation callback is installed before that handover. tabelle may be null and is passed as
    // a raw pointer, so it stays with the caller.
    std::unique_ptr<TPraticaForm> editor(std::function<void(Pratica &)> calcolo = {},
                                         ReferenceTables *tabelle = nullptr)
    {
        auto p = b.apri();
        p->cNomeFilePraticaQ7 = QDir(cTempPath).filePath("Contratto Rossi.Q7V");
        p->CalcolaAdempimento = std::move(calcolo);
        auto f = std::make_unique<TPraticaForm>(std::move(p), tabelle);
        // Stands in for the program's save handler. The lambda may hold the bare form pointer
        // because the form is also the sender, and the connection ends with it.
        QObject::connect(f.get(), &TPraticaForm::salvataggioRichiesto, [form = f.get()](bool) {
            // Saving comes before clearing the modified flag, so an exception from SalvaTutto
            // leaves the pratica marked as modified.
            form->pratica().SalvaTutto();
            form->pratica().setPraticaModificata(false);
        });
        return f;
    }
};

// A few municipalities and offices, as the shipped tables hold them.
struct Tabelle : ReferenceTables {
    Tabelle()
    {
        // Both municipality tables get the same rows, so a lookup and the main table cannot
        // disagree.
        for (ClientDataSet *ds : {&ClientDataSetCOMUNI(), &ClientDataSetCOMUNIFORLOOKUP()}) {
            // The fields must be defined before createDataSet, and the data set created before
            // rows are appended.
            ds->setFieldDefs(CampiDaTracciato("CODICE:W4 COMUNE:W60 PROVINCIA:W2 CAP:W5 SOPPRESSO:B"));
            ds->createDataSet();
            for (const auto &[codice, comune, provincia, cap] : {std::tuple{"G702", "PISA", "PI", "56121"},
                                                                 {"H501", "ROMA", "RM", "00100"},
                                                                 {"E715", "LUCCA", "LU", "55100"}}) {
                ds->append();
                ds->setValue("CODICE", codice);
                ds->setValue("COMUNE", comune);
                ds->setValue("PROVINCIA", provincia);
                ds->setValue("CAP", cap);
                ds->post();
            }
            // Set once the rows are in; they were entered as PISA, ROMA, LUCCA, which is not the
            // order of COMUNE.
            ds->setIndexFieldNames("COMUNE");
        }
        ClientDataSet &u = ClientDataSetUFFICI();
        u.setFieldDefs(CampiDaTracciato("CODICE:W5 CITTA:W150 PROVINCIA:W2"));
        u.createDataSet();
        for (const auto &[codice, citta] : {std::pair{"TQ1", "PISA"}, {"TJN", "ROMA (PRE)"}}) {
            u.append();
            u.setValue("CODICE", codice);
            u.setValue("CITTA", citta);
            u.post();
        }
        u.setIndexFieldNames("CITTA");
    }
};

// Throws both when the field has no control and when the control is not a W, since qobject_cast
// gives null in either case. Callers can therefore use the result without checking it.
template <typename W> W *campo(TPraticaForm &f, ClientDataSet &ds, const char *nome)
{
    auto *w = qobject_cast<W *>(f.controllo(ds, QString::fromLatin1(nome)));
    if (!w)
        throw std::runtime_error(std::string("control missing: ") + nome);
    return w;
}

// Sends real key events because setting the text from code does not emit textEdited. The final
// Return makes the line edit report that editing is finished, as when a user confirms a value.
inline void digita(QLineEdit *e, const QString &testo)
{
    e->clear();
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

} // namespace qvtest
