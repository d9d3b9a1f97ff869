#pragma once
// The fixture of the editor window tests: a pratica opened in a TPraticaForm.
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/ui/praticaform.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <stdexcept>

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

    explicit Ambiente(int codice = 1, bool adempimenti = true) : b(codice)
    {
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

    std::unique_ptr<TPraticaForm> editor(std::function<void(Pratica &)> calcolo = {})
    {
        auto p = b.apri();
        p->cNomeFilePraticaQ7 = QDir(cTempPath).filePath("Contratto Rossi.Q7V");
        p->CalcolaAdempimento = std::move(calcolo);
        auto f = std::make_unique<TPraticaForm>(std::move(p));
        QObject::connect(f.get(), &TPraticaForm::salvataggioRichiesto, [form = f.get()](bool) {
            form->pratica().SalvaTutto();
            form->pratica().setPraticaModificata(false);
        });
        return f;
    }
};

template <typename W> W *campo(TPraticaForm &f, ClientDataSet &ds, const char *nome)
{
    auto *w = qobject_cast<W *>(f.controllo(ds, QString::fromLatin1(nome)));
    if (!w)
        throw std::runtime_error(std::string("control missing: ") + nome);
    return w;
}

inline void digita(QLineEdit *e, const QString &testo)
{
    e->clear();
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

} // namespace qvtest
