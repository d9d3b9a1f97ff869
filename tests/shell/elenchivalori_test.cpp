#include "shell/elenchivalori.h"

#include "praticabuilder.h"
#include "shell/regoleeditor.h"
#include "store/pratica.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// The contract types a new pratica is created for.
const int kCodiciNuovaPratica[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15};

// The value a combo box writes for a choice: a number into a numeric field, nothing for an
// empty code.
Value valoreScelto(const ClientDataSet &ds, const QString &campo, const QString &codice)
{
    if (ds.fieldDefs()[ds.fieldIndex(campo)].isInteger())
        return Value(int64_t(codice.toLongLong()));
    return codice.isEmpty() ? Value() : Value(codice);
}

// What the combo box looks the stored value up by.
QString codiceLetto(const ClientDataSet &ds, const QString &campo)
{
    const Value v = ds.value(campo);
    return v.isNull() ? QString() : v.toString();
}

bool offerto(const QList<ValueItem> &elenco, const QString &codice)
{
    for (const ValueItem &v : elenco)
        if (v.valore == codice)
            return true;
    return false;
}

} // namespace

// Every choice of every list, written into its field of a real pratica, reads back as the code
// the combo box looks up: no width cuts it, no numeric field turns it into another code.
TEST(ElencoValori, EveryChoiceRoundTripsThroughItsPraticaField)
{
    // A record in every list the editor shows: the parties' list shows one kind of party.
    PraticaBuilder b(1);
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
    b.immobile({{"COMUNE", "PISA"}});
    b.adempimento(QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)"), QDate(2020, 1, 10));
    auto pratica = b.apri();
    QStringList campiConElenco;
    for (const auto &pk : pratica->pacchetti()) {
        ClientDataSet &ds = *pk.ds;
        if (!ds.active())
            continue;
        for (const FieldDef &f : ds.fieldDefs()) {
            const QList<ValueItem> elenco = ElencoValori(f.name);
            if (elenco.isEmpty())
                continue;
            campiConElenco << f.name;
            if (ds.isEmpty())
                ds.append();
            else
                ds.edit();
            for (const ValueItem &v : elenco) {
                SCOPED_TRACE(QStringLiteral("%1.%2 = '%3'")
                                 .arg(QLatin1String(pk.file), f.name, v.valore)
                                 .toStdString());
                ds.setValue(f.name, valoreScelto(ds, f.name, v.valore));
                ds.post();
                EXPECT_EQ(codiceLetto(ds, f.name), v.valore);
                ds.edit();
            }
            ds.cancel();
        }
    }
    // The lists of the general data, the parties, the properties and the fulfilments all met
    // their fields.
    for (const char *campo : {"TIPOCANONE", "RLICASIPARTICOLARI", "NATURA", "RAPPLEGALETIPO", "CATEGORIA",
                              "TIPOLOGIAIMMOBILE", "TIPOLOGIASUBENTRO"})
        EXPECT_TRUE(campiConElenco.contains(QLatin1String(campo))) << campo;
    EXPECT_TRUE(ElencoValori(QStringLiteral("COGNOME-RAGSOC")).isEmpty());
}

// A caption names one code and a code has one caption: the choice the user sees is the code
// stored, and the stored code shows one choice.
TEST(ElencoValori, CaptionsAndCodesMapOneToOne)
{
    PraticaBuilder b(1);
    auto pratica = b.apri();
    for (const auto &pk : pratica->pacchetti()) {
        if (!pk.ds->active())
            continue;
        for (const FieldDef &f : pk.ds->fieldDefs()) {
            QSet<QString> codici, didascalie;
            for (const ValueItem &v : ElencoValori(f.name)) {
                const QString mostrato = v.testo.isEmpty() ? v.valore : v.testo;
                EXPECT_FALSE(mostrato.isEmpty()) << qPrintable(f.name);
                EXPECT_FALSE(codici.contains(v.valore)) << qPrintable(f.name + " " + v.valore);
                EXPECT_FALSE(didascalie.contains(mostrato)) << qPrintable(f.name + " " + mostrato);
                codici.insert(v.valore);
                didascalie.insert(mostrato);
            }
        }
    }
}

// What the program itself writes into a listed field is one of the choices, or the combo box
// would show it empty: the defaults of every new pratica and the special case that forces the
// whole-term rent.
TEST(ElencoValori, ValuesTheProgramWritesAreAmongTheChoices)
{
    for (int codice : kCodiciNuovaPratica) {
        SCOPED_TRACE(codice);
        PraticaBuilder b(codice);
        auto pratica = b.apri();
        ClientDataSet &dati = pratica->ClientDataSetDATI;
        for (const FieldDef &f : dati.fieldDefs()) {
            const QList<ValueItem> elenco = ElencoValori(f.name);
            if (!elenco.isEmpty() && !dati.value(f.name).isNull()) {
                EXPECT_TRUE(offerto(elenco, codiceLetto(dati, f.name))) << qPrintable(f.name);
            }
        }
    }

    PraticaBuilder b(1);
    auto pratica = b.apri();
    ClientDataSet &dati = pratica->ClientDataSetDATI;
    dati.edit();
    dati.setValue(QStringLiteral("RLICASIPARTICOLARI"),
                  valoreScelto(dati, QStringLiteral("RLICASIPARTICOLARI"), "3"));
    FieldChangeRLICASIPARTICOLARI(*pratica);
    EXPECT_EQ(codiceLetto(dati, QStringLiteral("TIPOCANONE")), QStringLiteral("INTERA DURATA DEL CONTRATTO"));
    EXPECT_TRUE(
        offerto(ElencoValori(QStringLiteral("TIPOCANONE")), codiceLetto(dati, QStringLiteral("TIPOCANONE"))));
}

// Exactly one nature a party can be given shows the company page.
TEST(ElencoValori, OneNatureShowsTheCompanyPage)
{
    PraticaBuilder b(1);
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
    auto pratica = b.apri();
    ClientDataSet &s = pratica->ClientDataSetSOGGETTI;
    s.first();
    QStringList societa;
    for (const ValueItem &v : ElencoValori(QStringLiteral("NATURA"))) {
        s.edit();
        s.setValue(QStringLiteral("NATURA"), valoreScelto(s, QStringLiteral("NATURA"), v.valore));
        s.post();
        if (PaginaPersonaGiuridica(s))
            societa << v.valore;
    }
    EXPECT_EQ(societa, QStringList{QStringLiteral("PERSONA GIURIDICA")});
}
