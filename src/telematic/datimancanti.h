#pragma once
// Missing data found while preparing a filing: two parallel lists, the category of each entry
// ("SOGGETTI", "IMMOBILI", "DATI CONTRATTO", "DATI VERSAMENTO", "REGISTRAZIONE TELEMATICA",
// "ADEMPIMENTI SUCCESSIVI") and its text, in the order found.
#include <QStringList>

namespace qv
{

inline const QString kMancantiSoggetti = QStringLiteral("SOGGETTI");
inline const QString kMancantiImmobili = QStringLiteral("IMMOBILI");
inline const QString kMancantiContratto = QStringLiteral("DATI CONTRATTO");
inline const QString kMancantiVersamento = QStringLiteral("DATI VERSAMENTO");
inline const QString kMancantiRegistrazione = QStringLiteral("REGISTRAZIONE TELEMATICA");
inline const QString kMancantiAdempimenti = QStringLiteral("ADEMPIMENTI SUCCESSIVI");

struct DatiMancanti {
    QStringList categorie;
    QStringList voci;

    void aggiungi(const QString &categoria, const QString &voce)
    {
        categorie << categoria;
        voci << voce;
    }
    bool vuoto() const { return voci.isEmpty(); }
};

} // namespace qv
