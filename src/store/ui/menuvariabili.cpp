#include "store/ui/menuvariabili.h"

#include "platform/messaggi.h"
#include "platform/ui/richtexteditor.h"
#include "store/variabilipopup.h"

namespace qv
{

void PopolaMenuVariabili(RichTextEditor &editor, const QString &tipo, const QString &cartellaTabelle,
                         const QString &cartellaPratica)
{
    QString errore;
    QList<RichTextEditor::VariableEntry> voci;
    for (const VoceMenuVariabili &v : VociMenuVariabili(tipo, cartellaTabelle, cartellaPratica, &errore))
        voci.append({v.separatore, v.caption, v.descrizione});
    editor.setVariables(voci);
    if (!errore.isEmpty())
        MostraErrore(errore);
}

} // namespace qv
