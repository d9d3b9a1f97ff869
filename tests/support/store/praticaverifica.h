#pragma once
// The pratica of the formal-check tests: a first registration with nothing missing in either
// mode, built on PraticaBuilder, and what a case changes in it.
//
//   Modifiche gap;
//   gap.conduttore = {{"NOME", ""}};
//   auto b = PraticaVerificaCompleta(gap);
//   auto pratica = b->apri();
#include "praticabuilder.h"

#include "store/interrogazionipratica.h"

#include <functional>
#include <memory>

namespace qvtest
{

// Fields over the defaults of each record, the kind of the fulfilment, and records of its own.
// The ids: lessor 1, tenant 2, property 1, fulfilment 1; further parties go on from 3.
struct Modifiche {
    Campi dati{}, locatore{}, conduttore{}, immobile{}, adempimento{};
    QString tipo = qv::kStipulaUnica;
    std::function<void(PraticaBuilder &)> altro{};
    bool senzaAdempimento = false;
};

// The fields of a natural person's sex and birth.
extern const Campi kDatiNascita;
// The account the complete pratica pays from.
extern const QString kIbanVerifica;

Campi unisci(const Campi &a, const Campi &b);

// The lessor is the requester; the taxes are due and paid from a valid account.
std::unique_ptr<PraticaBuilder> PraticaVerificaCompleta(const Modifiche &m = {});

} // namespace qvtest
