#include "store/numeri.h"

#include "platform/packetfile.h"
#include "store/settaggi.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace qv
{

namespace
{

QString gSimboloEuro = QStringLiteral("€");

// Amounts whose scaled value would not fit the 64-bit fixed point go through doubles.
bool entraInFixed(double importo, int decimali)
{
    return std::fabs(importo) * std::pow(10.0, decimali) < 9e15;
}

} // namespace

bool IsNumero(const QString &testo, bool rimuoviMigliaia)
{
    QString t = testo;
    if (rimuoviMigliaia)
        t.remove(QLatin1Char('.'));
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?\\s*$"));
    return re.match(t).hasMatch();
}

double Arrotonda(double valore, int decimali)
{
    const double scala = std::pow(10.0, decimali);
    const double v = valore * scala;
    if (!std::isfinite(v))
        return valore;
    // Past 2^53 / 10000, v * 10000 is no longer exact in a double; so large a value has no
    // binary noise below the fourth decimal left to remove.
    if (std::fabs(v) >= 9007199254740992.0 / 10000.0)
        return std::round(v) / scala;
    const int64_t k = int64_t(std::nearbyint(v * 10000.0)); // ties to even, as the first step asks
    int64_t intero = k / 10000;
    const int64_t resto = k % 10000;
    if (k >= 0 && resto >= 5000)
        intero += 1;
    else if (k < 0 && -resto >= 5000)
        intero -= 1;
    // Dividing the kept integer by the power of ten keeps every requested decimal (a round trip
    // through a 4-decimal integer would cut results of more than four decimals).
    return decimali >= 0 ? double(intero) / scala : double(intero) * std::pow(10.0, -decimali);
}

QString CentinaiaInLettere(int numero)
{
    if (numero < 1 || numero > 999)
        return {};
    static const char *const centinaia[] = {
        "",         "cento",      "duecento",  "trecento", "quattrocento", "cinquecento",
        "seicento", "settecento", "ottocento", "novecento"};
    static const char *const decine[] = {"",          "",         "venti",    "trenta",  "quaranta",
                                         "cinquanta", "sessanta", "settanta", "ottanta", "novanta"};
    static const char *const dieciDiciannove[] = {"dieci",       "undici",    "dodici", "tredici",
                                                  "quattordici", "quindici",  "sedici", "diciassette",
                                                  "diciotto",    "diciannove"};
    static const char *const unita[] = {"",       "uno", "due",   "tre",  "quattro",
                                        "cinque", "sei", "sette", "otto", "nove"};
    const int c = numero / 100, d = (numero / 10) % 10, u = numero % 10;
    QString s = QLatin1String(centinaia[c]);
    if (d == 1)
        return s + QLatin1String(dieciDiciannove[u]);
    if (d >= 2) {
        QString dec = QLatin1String(decine[d]);
        if (u == 1 || u == 8)
            dec.chop(1); // "ventuno", "trentotto"
        s += dec;
    }
    return s + QLatin1String(unita[u]);
}

QString ImportoInLettere(Fixed importo, bool barraZeri, bool spaziato)
{
    // Rounding to the cent comes first, so that 99.999… reads "cento" and not "novantanove".
    const int64_t centesimi = importo.rescaled(2).units;
    if (centesimi <= 0 || centesimi >= int64_t(1000000000000) * 100)
        return {};
    const int64_t x = centesimi / 100;
    const int c = int(centesimi % 100);
    const int miliardi = int(x / 1000000000);
    const int64_t r = x % 1000000000;
    const int milioni = int(r / 1000000), migliaia = int((r % 1000000) / 1000), unita = int(r % 1000);

    const QString sep = spaziato ? QStringLiteral(" ") : QString();
    QString s;
    auto gruppo = [&](int n, const char *uno, const char *molti) {
        if (n <= 0)
            return;
        const QString w = CentinaiaInLettere(n);
        s += w == QLatin1String("uno") ? QLatin1String(uno) : w + QLatin1String(molti);
        s += sep;
    };
    gruppo(miliardi, spaziato ? "un miliardo" : "unmiliardo", spaziato ? " miliardi" : "miliardi");
    gruppo(milioni, spaziato ? "un milione" : "unmilione", spaziato ? " milioni" : "milioni");
    gruppo(migliaia, "mille", "mila");
    s += CentinaiaInLettere(unita);
    if (c > 0)
        s += QLatin1Char('/') + QString::number(c).rightJustified(2, QLatin1Char('0'));
    else if (barraZeri)
        s += QLatin1String("/00");
    s = s.trimmed();
    if (s.startsWith(QLatin1Char('/')))
        s.prepend(QLatin1String("zero"));
    return s == QLatin1String("zero/00") ? QString() : s;
}

QString ImportoInLettere(double importo, bool barraZeri, bool spaziato)
{
    if (!(importo > 0) || importo >= 1e12)
        return {};
    return ImportoInLettere(Fixed::fromDouble(importo, 2), barraZeri, spaziato);
}

QString NumeroOrdinale(int numero)
{
    static const char *const primi[] = {"primo", "secondo", "terzo",  "quarto", "quinto",
                                        "sesto", "settimo", "ottavo", "nono",   "decimo"};
    if (numero < 1)
        return {};
    if (numero <= 10)
        return QLatin1String(primi[numero - 1]);
    QString w = ImportoInLettere(Fixed::fromUnits(int64_t(numero) * 100), false, false);
    w[0] = w[0].toUpper();
    if (w.endsWith(QLatin1String("tre")) || w.endsWith(QLatin1String("sei")))
        return w + QLatin1String("esimo");
    w.chop(1);
    return w + QLatin1String("esimo");
}

QString ImportoInEuro(Fixed importo, int decimali, bool conSimbolo)
{
    if (importo.units == 0)
        return {};
    const QString s = importo.rescaled(std::clamp(decimali, 0, 9)).toItalian();
    return conSimbolo ? QStringLiteral("€ ") + s : s;
}

QString FormattaImporto(Fixed importo)
{
    return importo.toItalian();
}

QString ImportoInEuro(double importo, int decimali, bool conSimbolo)
{
    if (importo == 0)
        return {};
    decimali = std::clamp(decimali, 0, 9);
    if (!entraInFixed(importo, decimali)) {
        const QString s = QLocale(QLocale::Italian).toString(importo, 'f', decimali);
        return conSimbolo ? QStringLiteral("€ ") + s : s;
    }
    return ImportoInEuro(Fixed::fromDouble(importo, decimali), decimali, conSimbolo);
}

QString NumeroOVuoto(double numero)
{
    if (numero == 0)
        return {};
    QString s = QString::number(numero, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        const int esponente = s.mid(e + 1).toInt();
        if (esponente == -5) {
            // General format stays fixed down to 0,00001.
            s = QString::number(numero, 'f', 20);
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
        } else {
            s = s.left(e) + QLatin1Char('E') + QString::number(esponente);
        }
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

QString RiempiZeri(int64_t numero, int lunghezza)
{
    QString s = QString::number(numero);
    while (s.size() < lunghezza)
        s.prepend(QLatin1Char('0'));
    return s;
}

QString SimboloEuro()
{
    return gSimboloEuro;
}

void ImpostaSimboloEuro()
{
    ClientDataSet opzioni;
    loadFromFile(opzioni, QDir(cSystemPath).filePath(QStringLiteral("OPZIONI.CDS")));
    opzioni.first();
    ImpostaSimboloEuro(opzioni.field(QStringLiteral("STAMPAEUROESTESO")).asBoolean());
}

void ImpostaSimboloEuro(bool esteso)
{
    gSimboloEuro = esteso ? QStringLiteral("Euro") : QStringLiteral("€");
}

Fixed MoltiplicaImporto(const Fixed &importo, qint64 fattore)
{
    const Fixed c = importo.rescaled(2);
    return Fixed::fromUnits(c.units * fattore, 2);
}

Fixed DividiImporto(const Fixed &importo, qint64 divisore)
{
    const Fixed c = importo.rescaled(2);
    if (divisore == 0)
        return c;
    const qint64 q = c.units / divisore, r = c.units % divisore;
    qint64 u = q;
    if (2 * (r < 0 ? -r : r) >= (divisore < 0 ? -divisore : divisore))
        u += ((c.units < 0) != (divisore < 0)) ? -1 : 1;
    return Fixed::fromUnits(u, 2);
}

int64_t Proporzione(int64_t a, int64_t b, int64_t c)
{
    const __int128 q = __int128(a) * b;
    __int128 v = q / c;
    const __int128 r = q % c;
    if (2 * (r < 0 ? -r : r) >= c)
        v += q < 0 ? -1 : 1;
    return int64_t(v);
}

} // namespace qv
