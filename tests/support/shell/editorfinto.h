#pragma once
// An editor without its window for the routines of the pratica's commands: the pratica it edits,
// and how often the attachments list was asked to show the working folder again.
#include "shell/comandipratica.h"

struct EditorFinto : qv::EditorPratica {
    qv::Pratica &p;
    int allegati = 0;
    explicit EditorFinto(qv::Pratica &pratica) : p(pratica) {}
    qv::Pratica &pratica() override { return p; }
    void AggiornaElencoAllegati() override { ++allegati; }
    void AggiornaLayoutAdempimento() override {}
    void ApplicaRegoleTipoContratto() override {}
    void ChiudiEditor() override {}
};
