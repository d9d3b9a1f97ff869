/*
 * Builds a complete pratica from default fields and lays a test's changes over them. The defaults
 * and the changes are joined by unisci() into one list, which PraticaBuilder applies from front to
 * back, so the changes come last and win. Records are added in a fixed order, since the ids they
 * receive are used as plain text further on.
 */
#include "praticaverifica.h"

using namespace qv;

namespace qvtest
{

const QString kIbanVerifica = QStringLiteral("IT60X0542811101000000123456");

// Joins without removing duplicates; b wins because its fields are set later. NOME "ANNA" in a and
// NOME "" in b leave the name empty.
Campi unisci(const Campi &a, const Campi &b)
{
    Campi c = a;
    c.insert(c.end(), b.begin(), b.end());
    return c;
}

const Campi kDatiNascita = {
    {"SESSO", "MASCHILE"}, {"DDINAS", QDate(1970, 1, 1)}, {"LDINAS", "ROMA"}, {"PDINAS", "RM"}};

std::unique_ptr<PraticaBuilder> PraticaVerificaCompleta(const Modifiche &m)
{
    auto b = std::make_unique<PraticaBuilder>(1);
    b->dati(unisci({{"COMUNE", "PISA"},
                    {"PROVINCIA", "PI"},
                    {"INDIRIZZO", "VIA ROMA 1"},
                    {"CODICEUFFICIO", "TUP"},
                    {"DATASTIPULA", QDate(2024, 1, 15)},
                    {"DALGIORNO", QDate(2024, 2, 1)},
                    {"ALGIORNO", QDate(2028, 1, 31)},
                    {"CANONE", euro(9600)},
                    {"NUMEROPAGINECONTRATTO", 4}},
                   m.dati));
    b->locatore(
        unisci(unisci({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}, {"CODFIS", "RSSMRA70A01H501S"}},
                      kDatiNascita),
               m.locatore));
    b->conduttore(
        unisci(unisci({{"COGNOME-RAGSOC", "BIANCHI"}, {"NOME", "ANNA"}, {"CODFIS", "BNCNNA80A41G702X"}},
                      kDatiNascita),
               m.conduttore));
    // The share text names owner 1, the lessor, who therefore has to be the first party added.
    b->immobile(unisci({{"COMUNE", "PISA"},
                        {"PROVINCIA", "PI"},
                        {"CATASTO", "CF"},
                        {"FOGLIO", "12"},
                        {"MAPPALE", "345"},
                        {"SUB", "6"},
                        {"CATEGORIA", "A/2"},
                        {"RENDITA", euro(500)},
                        {"UBICAZIONE", "VIA ROMA 1"},
                        {"QUOTE", "1\t100"}},
                       m.immobile));
    // Runs after the default parties and property but before the fulfilment: a fulfilment added
    // here takes id 1 and moves the default one to 2.
    if (m.altro)
        m.altro(*b);
    if (!m.senzaAdempimento)
        b->adempimento(m.tipo, QDate(2024, 1, 20),
                       unisci({{"IDTELEMATICO", "00001"},
                               {"CODFISRICHREGTELEMATICA", "1"},
                               {"IBAN", kIbanVerifica},
                               {"IMPORTOTRIBUTO1", euro(192)},
                               {"IMPOSTABOLLO", euro(32)}},
                              m.adempimento));
    return b;
}

} // namespace qvtest
