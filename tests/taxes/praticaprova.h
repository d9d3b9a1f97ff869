#pragma once
// A pratica for the tax tests, made by the fixture builder from field tables over the defaults
// of a 4-year residential lease.
#include "praticabuilder.h"
#include "store/pratica.h"
#include "taxes/calcoloadempimento.h"
#include "taxes/tassilegali.h"

#include <map>
#include <memory>
#include <vector>

using Campi = std::map<QString, qv::Value>;

struct PraticaProva {
    Campi dati;                     // over the defaults of a 4-year residential lease
    std::vector<Campi> soggetti;    // default: one lessor at 100 %
    std::vector<Campi> immobili;    // default: one property with income 1000
    std::vector<Campi> adempimenti; // in IDUNICO order 1, 2, ...

    int scelteAnnualita = 0; // how many times the annuity choice was asked (it answers 2, 7,000.00)

    qvtest::PraticaBuilder costruttore;
    std::unique_ptr<qv::Pratica> pratica;
    qv::TassiLegali tassi;

    PraticaProva();
    // Writes and loads the packets; the current fulfilment is the one with this IDUNICO
    // (0: the last in date order).
    qv::Pratica &apri(int64_t corrente = 0);
    qv::OpzioniCalcolo opzioni();
    qv::EsitoCalcolo calcola();
    // Computes and applies; returns the writes.
    std::vector<qv::ScritturaCampo> calcolaEApplica();

    qv::Value cron(const QString &campo) { return pratica->ClientDataSetCRONOLOGIA.value(campo); }
    qv::Value dat(const QString &campo) { return pratica->ClientDataSetDATI.value(campo); }
    QString testo(const QString &campo) { return cron(campo).toString(); }
    double importo(const QString &campo) { return cron(campo).toDouble(); }
};
