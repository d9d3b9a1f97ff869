#include "praticaprova.h"

#include <gtest/gtest.h>

using namespace qv;

namespace
{

void aggiungi(ClientDataSet &ds, const std::vector<Campi> &righe)
{
    for (const Campi &r : righe) {
        ds.append();
        if (ds.hasField(QStringLiteral("ORDINE")))
            ds.setValue(QStringLiteral("ORDINE"), ds.recordCount() + 1);
        for (const auto &[campo, valore] : r)
            ds.setValue(campo, valore);
        ds.post();
    }
}

} // namespace

PraticaProva::PraticaProva()
{
    dati = {
        {"TIPOCONTRATTO", "LOCAZIONE AD USO ABITATIVO"},
        {"DATASTIPULA", QDate(2018, 12, 15)},
        {"DALGIORNO", QDate(2019, 1, 1)},
        {"ALGIORNO", QDate(2022, 12, 31)},
        {"TIPOCANONE", "ANNUALE"},
        {"CANONE", Fixed::fromDouble(12000)},
        {"NUMEROPAGINECONTRATTO", 4},
        {"NUMEROCOPIECONTRATTO", 1},
        {"NUMEROCOPIERILASCIATE", 1},
        {"NEXTSCADENZACALC", true},
    };
    soggetti = {{{"TIPO", 1}, {"COGNOME-RAGSOC", "ROSSI"}, {"PERCPOSSESSO", Fixed::fromDouble(100)}},
                {{"TIPO", 2}, {"COGNOME-RAGSOC", "BIANCHI"}}};
    immobili = {{{"ORDINE", 1}, {"RENDITA", Fixed::fromDouble(1000)}, {"QUOTE", "1\t100"}}};
    QString errore;
    EXPECT_TRUE(tassi.carica(QStringLiteral(QV_SOURCE_DIR "/data/TASSILEGALI.TXT"), &errore))
        << errore.toStdString();
}

Pratica &PraticaProva::apri(int64_t corrente)
{
    ClientDataSet &d = costruttore.dsDati();
    d.first();
    d.edit();
    for (const auto &[campo, valore] : dati)
        d.setValue(campo, valore);
    d.post();
    aggiungi(costruttore.dsSoggetti(), soggetti);
    aggiungi(costruttore.dsImmobili(), immobili);
    std::vector<Campi> righe = adempimenti;
    for (Campi &r : righe)
        r.emplace("CALCTRIBSPEC", true);
    aggiungi(costruttore.dsCronologia(), righe);
    pratica = costruttore.apri();
    if (corrente > 0) {
        EXPECT_TRUE(pratica->ClientDataSetCRONOLOGIA.locate(QStringLiteral("IDUNICO"), {Value(corrente)}));
    }
    return *pratica;
}

OpzioniCalcolo PraticaProva::opzioni()
{
    OpzioniCalcolo o;
    o.tassi = &tassi;
    o.FormattaQuotePossesso = [](Pratica &, const QString &quote) {
        return QStringLiteral("quote: ") + quote;
    };
    o.ScegliAnnualita = [this](Pratica &, int64_t, bool, Fixed &canone, Fixed &totale) {
        ++scelteAnnualita;
        canone = Fixed::fromDouble(7000), totale = Fixed::fromDouble(21000);
        return 2;
    };
    return o;
}

EsitoCalcolo PraticaProva::calcola()
{
    return CalcolaTributiAdempimento(*pratica, opzioni());
}

std::vector<ScritturaCampo> PraticaProva::calcolaEApplica()
{
    EsitoCalcolo e = calcola();
    EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
    ApplicaScritture(*pratica, e.scritture);
    return e.scritture;
}
