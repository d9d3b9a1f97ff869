// The editor's rent buttons: "Canoni variabili" of the general data, and the fulfilment's
// "Applica aggiornamento canone" (or "Imposta canoni variabili") and "Applica aggiornamento
// ISTAT". Each runs its flow on the pratica and lays the fulfilment page out again.
#include "shell/ui/praticaform.h"

#include "shell/aggiornamentocanone.h"

#include <QPushButton>

namespace qv
{

void TPraticaForm::collegaPulsantiCanone()
{
    for (const auto &[nome, applica] : std::initializer_list<std::pair<const char *, bool (*)(Pratica &)>>{
             {"cxButtonCANONIVARIABILI", &ApplicaCanoniVariabiliContratto},
             {"cxButtonAGGIORNAMENTOCANONE", &ApplicaAggiornamentoCanone},
             {"cxButtonISTAT", &ApplicaAggiornamentoIstat}}) {
        QPushButton *b = pulsanti_.value(QString::fromLatin1(nome));
        if (!b)
            continue;
        disconnect(b, &QPushButton::clicked, this, &TPraticaForm::nonDisponibile);
        connect(b, &QPushButton::clicked, this, [this, applica = applica] {
            // What is being typed reaches the records first: the dialogs read them.
            if (scriviModifiche() && esegui([this, applica] { applica(*pratica_); }))
                AggiornaLayoutAdempimento();
        });
    }
}

} // namespace qv
