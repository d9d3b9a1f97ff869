#include "taxes/indicifoi.h"

#include "store/numeri.h"
#include "store/settaggi.h"
#include "store/tabelladistribuita.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace qv
{

namespace
{

constexpr qint64 kMilionesimi = 1000000;

QString nomeMese(int n) // year * 12 + month - 1
{
    return QStringLiteral("%1-%2")
        .arg(n / 12, 4, 10, QLatin1Char('0'))
        .arg(n % 12 + 1, 2, 10, QLatin1Char('0'));
}

// "120.1", "120,1" or "120": the index in tenths; 0 when it is no such number.
int decimiIndice(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,5})(?:[.,](\\d))?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return 0;
    return m.captured(1).toInt() * 10 + (m.hasCaptured(2) ? m.captured(2).toInt() : 0);
}

// "1.071": the coefficient in millionths; 0 when it is no such number.
qint64 milionesimiRaccordo(const QString &t)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,3})(?:[.,](\\d{1,6}))?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return 0;
    const QString decimali = m.captured(2).leftJustified(6, QLatin1Char('0'));
    return m.captured(1).toLongLong() * kMilionesimi + decimali.toLongLong();
}

} // namespace

QString FileIndiciFoi()
{
    return QDir(cSystemPath).filePath(QStringLiteral("INDICIFOI.TXT"));
}

bool CaricaIndiciFoi(IndiciFoi &indici, QString *errore)
{
    return CaricaTabellaDistribuita(QStringLiteral("INDICIFOI.TXT"), indici, errore);
}

bool IndiciFoi::carica(const QString &file, QString *errore)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *errore = QStringLiteral("Impossibile leggere la tabella degli indici ISTAT \"%1\".")
                      .arg(QDir::toNativeSeparators(file));
        return false;
    }
    return leggi(f.readAll(), file, errore);
}

bool IndiciFoi::leggi(const QByteArray &testo, const QString &nomeFile, QString *errore)
{
    static const QRegularExpression reMese(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    static const QRegularExpression reAnno(QStringLiteral("^\\d{4}$"));
    std::vector<Mese> mesi;
    std::vector<qint64> raccordi;
    std::vector<int> anniBase;
    int primo = 0, ultimo = -1;
    int rigaBase = 0;    // the line of a base line still waiting for its first month
    int inizioBase = -1; // the first month of the latest base
    auto danneggiata = [&](int riga, const QString &perche) {
        *errore = QStringLiteral("La tabella degli indici ISTAT \"%1\" è danneggiata alla riga %2: %3.")
                      .arg(QDir::toNativeSeparators(nomeFile))
                      .arg(riga)
                      .arg(perche);
        return false;
    };
    const QString formato =
        QStringLiteral("attesa una riga \"aaaa-mm;indice\" oppure \"base;aaaa;coefficiente\"");
    const QStringList linee = QString::fromUtf8(testo).split(QLatin1Char('\n'));
    for (int n = 0; n < linee.size(); ++n) {
        const int riga = n + 1;
        const QString l = linee[n].trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parti = l.split(QLatin1Char(';'));
        for (const QString &p : parti)
            if (p.trimmed().isEmpty())
                return danneggiata(riga, formato);
        if (parti.size() == 3 &&
            parti[0].trimmed().compare(QLatin1String("base"), Qt::CaseInsensitive) == 0) {
            const QString anno = parti[1].trimmed(), coefficiente = parti[2].trimmed();
            if (!reAnno.match(anno).hasMatch())
                return danneggiata(riga, QStringLiteral("\"%1\" non è l'anno di una base (aaaa)").arg(anno));
            const qint64 k = milionesimiRaccordo(coefficiente);
            if (k <= 0)
                return danneggiata(riga, QStringLiteral("\"%1\" non è un coefficiente di raccordo "
                                                        "valido (es. 1.071)")
                                             .arg(coefficiente));
            if (rigaBase)
                return danneggiata(riga, QStringLiteral("la base precedente non ha alcun mese"));
            if (!anniBase.empty() && anno.toInt() <= anniBase.back())
                return danneggiata(
                    riga, QStringLiteral("la base %1 non segue la base %2").arg(anno).arg(anniBase.back()));
            // A year's variation then crosses one base at most.
            if (inizioBase >= 0 && ultimo + 1 - inizioBase < 12)
                return danneggiata(riga, QStringLiteral("la base precedente copre meno di un anno"));
            anniBase.push_back(anno.toInt());
            raccordi.push_back(k);
            rigaBase = riga;
            continue;
        }
        if (parti.size() != 2)
            return danneggiata(riga, formato);
        const QString mese = parti[0].trimmed(), valore = parti[1].trimmed();
        const QRegularExpressionMatch m = reMese.match(mese);
        const int numeroMese = m.hasMatch() ? m.captured(2).toInt() : 0;
        if (!m.hasMatch() || numeroMese < 1 || numeroMese > 12 || m.captured(1).toInt() < 1900)
            return danneggiata(riga, QStringLiteral("\"%1\" non è un mese (aaaa-mm)").arg(mese));
        const int decimi = decimiIndice(valore);
        if (decimi <= 0)
            return danneggiata(riga, QStringLiteral("\"%1\" non è un indice con una cifra decimale "
                                                    "(es. 120.1)")
                                         .arg(valore));
        const int questo = m.captured(1).toInt() * 12 + numeroMese - 1;
        if (mesi.empty()) {
            primo = questo;
        } else if (questo == ultimo) {
            return danneggiata(riga, QStringLiteral("il mese %1 compare due volte").arg(mese));
        } else if (questo < ultimo) {
            return danneggiata(riga, QStringLiteral("il mese %1 viene dopo %2: i mesi vanno in ordine")
                                         .arg(mese, nomeMese(ultimo)));
        } else if (questo != ultimo + 1) {
            return danneggiata(
                riga, QStringLiteral("dopo %1 manca il mese %2").arg(nomeMese(ultimo), nomeMese(ultimo + 1)));
        }
        ultimo = questo;
        if (rigaBase)
            inizioBase = questo;
        rigaBase = 0;
        mesi.push_back({decimi, int(raccordi.size())});
    }
    if (rigaBase)
        return danneggiata(rigaBase, QStringLiteral("la base non ha alcun mese"));
    if (mesi.empty()) {
        *errore = QStringLiteral("La tabella degli indici ISTAT \"%1\" non contiene alcun indice.")
                      .arg(QDir::toNativeSeparators(nomeFile));
        return false;
    }
    primo_ = primo;
    mesi_ = std::move(mesi);
    raccordi_ = std::move(raccordi);
    return true;
}

std::optional<int> IndiciFoi::indice(int anno, int mese) const
{
    if (mese < 1 || mese > 12)
        return std::nullopt;
    const qint64 i = qint64(anno) * 12 + mese - 1 - primo_;
    if (i < 0 || i >= qint64(mesi_.size()))
        return std::nullopt;
    return mesi_[size_t(i)].decimi;
}

std::optional<int> IndiciFoi::variazione(int anno, int mese) const
{
    if (!indice(anno, mese) || !indice(anno - 1, mese))
        return std::nullopt;
    const Mese &ora = mesi_[size_t(qint64(anno) * 12 + mese - 1 - primo_)];
    const Mese &prima = mesi_[size_t(qint64(anno - 1) * 12 + mese - 1 - primo_)];
    // Exact integers: the index of this month in the base of the year before is its own index
    // times the coefficient of the base crossed (a base lasts a year at least); a double could
    // land a hair off a half tenth.
    qint64 num = ora.decimi, den = prima.decimi;
    for (int b = prima.base; b < ora.base; ++b) {
        num *= raccordi_[size_t(b)];
        den *= kMilionesimi;
    }
    return int(Proporzione(num - den, 1000, den)); // tenths of a percent
}

QDate IndiciFoi::ultimaData() const
{
    if (mesi_.empty())
        return {};
    const int n = primo_ + int(mesi_.size()) - 1;
    return QDate(n / 12, n % 12 + 1, 1);
}

QDate IndiciFoi::primaData() const
{
    return mesi_.empty() ? QDate() : QDate(primo_ / 12, primo_ % 12 + 1, 1);
}

} // namespace qv
