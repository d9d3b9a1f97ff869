#include "platform/date.h"

#include <QRegularExpression>

#include <cstdlib>

namespace qv
{

namespace
{

const QDate giornoZero(1899, 12, 30);

bool nessunaData(const QDate &d)
{
    return !d.isValid() || d <= giornoZero;
}

} // namespace

QDate ConvertiData(const QString &testo)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})(?:/(\\d{1,4}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(testo);
    if (!m.hasMatch())
        return {};
    const int giorno = m.captured(1).toInt(), mese = m.captured(2).toInt();
    const QDate oggi = QDate::currentDate();
    int anno = oggi.year();
    if (m.hasCaptured(3)) {
        const QString a = m.captured(3);
        anno = a.toInt();
        if (a.size() <= 2) {
            // The century that puts the year at most 50 years before today.
            const int soglia = oggi.year() - 50;
            anno += soglia / 100 * 100;
            if (anno < soglia)
                anno += 100;
        }
    }
    if (anno < 1)
        return {};
    return QDate(anno, mese, giorno); // invalid when the day does not exist
}

bool IsData(const QString &testo)
{
    return ConvertiData(testo).isValid();
}

QString NomeMese(int mese, const QString &altrimenti)
{
    static const char *const nomi[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                       "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    if (mese < 1 || mese > 12)
        return altrimenti;
    return QLatin1String(nomi[mese - 1]);
}

QString DataEstesa(const QDate &data)
{
    if (!data.isValid() || data == giornoZero)
        return {};
    const QString giorno = data.day() == 1 ? QStringLiteral("1°") : QString::number(data.day());
    return giorno + QLatin1Char(' ') + NomeMese(data.month()) + QLatin1Char(' ') +
           QString::number(data.year());
}

QString DataGiornoMeseAnno(const QDate &data)
{
    return nessunaData(data) ? QString() : data.toString(QStringLiteral("ddMMyyyy"));
}

QString DataAnnoMeseGiorno(const QDate &data)
{
    return nessunaData(data) ? QString() : data.toString(QStringLiteral("yyyy.MM.dd"));
}

int MesiTraDate(const QDate &da, const QDate &a)
{
    const QDate d1 = da.isValid() ? da : giornoZero, d2 = a.isValid() ? a : giornoZero;
    const int64_t g = std::llabs(d1.daysTo(d2)) + 1;
    // m = trunc(g / (365/12)); one more when g - m * 365/12 > 15. In twelfths of a day the
    // comparison is exact, where the divisor itself has no exact binary form.
    int64_t m = g * 12 / 365;
    if (g * 12 - m * 365 > 15 * 12)
        ++m;
    return int(m);
}

int AnniTraDate(const QDate &da, const QDate &a)
{
    return MesiTraDate(da, a) / 12;
}

bool DataPresente(const QDate &d)
{
    return !nessunaData(d);
}

QString MessaggioDataMancante(const QString &calcolo, const QString &data)
{
    return QStringLiteral("Impossibile %1: manca %2.").arg(calcolo, data);
}

QString TestoDataInizioContratto()
{
    return QStringLiteral("la data di inizio del contratto (\"Dal giorno\")");
}

QString TestoDataFineContratto()
{
    return QStringLiteral("la data di fine del contratto (\"Al giorno\")");
}

} // namespace qv
