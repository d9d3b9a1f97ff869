#include "taxes/calcolodetrazioni.h"

#include "platform/value.h"
#include "store/numeri.h"

namespace qv
{

QStringList TipiRedditoDetrazioni()
{
    return {QStringLiteral("Lavoro dipendente"), QStringLiteral("Pensione"),
            QStringLiteral("Altri redditi (lavoro autonomo, impresa, ecc.)")};
}

QStringList EtaPensionatoDetrazioni()
{
    return {QStringLiteral("età inferiore a 75 anni"), QStringLiteral("età superiore a 75 anni")};
}

TipoReddito TipoRedditoDetrazioni(int tipo, int eta)
{
    switch (tipo) {
    case 1:
        return eta == 1 ? TipoReddito::Pensione75 : TipoReddito::Pensione;
    case 2:
        return TipoReddito::Altri;
    default:
        return TipoReddito::Dipendente;
    }
}

double CalcolaDetrazione(const TabellaIrpef &tabella, int tipo, int eta, double reddito, int anno)
{
    return DetrazioneIrpef(tabella.blocco(anno), TipoRedditoDetrazioni(tipo, eta), reddito);
}

CalcoloDetrazioni::CalcoloDetrazioni(const BloccoIrpef &blocco, double reddito)
    : blocco_(blocco), reddito_(reddito)
{
    Ricalcola();
}

void CalcoloDetrazioni::setTipo(int tipo)
{
    tipo_ = tipo;
    Ricalcola();
}

void CalcoloDetrazioni::setEta(int eta)
{
    eta_ = eta;
    Ricalcola();
}

void CalcoloDetrazioni::CambiaModalita()
{
    manuale_ = !manuale_;
    Ricalcola();
}

QString CalcoloDetrazioni::didascaliaModalita() const
{
    return manuale_ ? QStringLiteral("Calcolo automatico") : QStringLiteral("Input manuale");
}

void CalcoloDetrazioni::Ricalcola()
{
    if (!manuale_)
        detrazione_ = DetrazioneIrpef(blocco_, TipoRedditoDetrazioni(tipo_, eta_), reddito_);
}

std::optional<double> CalcoloDetrazioni::Conferma(const QString &testoManuale, QString *errore) const
{
    if (!manuale_)
        return detrazione_;
    const QString t = testoManuale.trimmed();
    Fixed f; // read as every amount the user types: "1.250,00", "1250", "1250.5"
    if (t.isEmpty() || !Fixed::parseItalian(t, 2, &f) || f.units < 0) {
        *errore = QStringLiteral("\"%1\" non è un importo valido per il totale delle detrazioni: scrivere "
                                 "un importo in euro, per esempio 1.250,00.")
                      .arg(testoManuale.trimmed());
        return std::nullopt;
    }
    return Arrotonda(f.toDouble(), 0);
}

} // namespace qv
