#include "shell/particellegraffate.h"

#include "shell/comandipratica.h"
#include "platform/messaggi.h"

namespace qv
{

namespace
{

FinestraParticelleGraffate &finestraInstallata()
{
    static FinestraParticelleGraffate finestra;
    return finestra;
}

QString &campo(ParticellaGraffata &p, int colonna)
{
    return colonna == ParticelleGraffate::Foglio    ? p.foglio
           : colonna == ParticelleGraffate::Mappale ? p.mappale
                                                    : p.sub;
}

} // namespace

int ParticelleGraffate::larghezza(int colonna)
{
    return colonna == Foglio ? 7 : colonna == Mappale ? 8 : 5;
}

ParticelleGraffate::ParticelleGraffate(const QString &cElencoGraffati)
    : particelle_(ScomponiGraffati(cElencoGraffati))
{
}

QString ParticelleGraffate::valore(int riga, int colonna) const
{
    if (riga < 0 || riga >= righe() || colonna < 0 || colonna >= kColonne)
        return {};
    const ParticellaGraffata &p = particelle_[riga];
    return colonna == Foglio ? p.foglio : colonna == Mappale ? p.mappale : p.sub;
}

void ParticelleGraffate::imposta(int riga, int colonna, const QString &testo)
{
    if (riga < 0 || riga >= righe() || colonna < 0 || colonna >= kColonne)
        return;
    QString v = testo;
    for (QChar &c : v)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    QString &attuale = campo(particelle_[riga], colonna);
    if (v != attuale)
        attuale = v.left(larghezza(colonna));
}

int ParticelleGraffate::Appendi()
{
    particelle_.append(ParticellaGraffata{});
    return righe() - 1;
}

bool ParticelleGraffate::Elimina(int riga)
{
    if (riga < 0 || riga >= righe())
        return false;
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare la particella selezionata?"), MessageButton::Cancel))
        return false;
    particelle_.removeAt(riga);
    return true;
}

bool ModificaParticelleGraffate(QString &cElencoGraffati)
{
    const FinestraParticelleGraffate &finestra = finestraInstallata();
    if (!finestra) {
        MostraInformazione(MessaggioNonDisponibile());
        return false;
    }
    ParticelleGraffate dialogo(cElencoGraffati);
    if (!finestra(dialogo))
        return false;
    cElencoGraffati = dialogo.Componi();
    return true;
}

void InstallaFinestraParticelleGraffate(FinestraParticelleGraffate finestra)
{
    finestraInstallata() = std::move(finestra);
}

} // namespace qv
