#include "taxes/tassilegali.h"

#include "store/settaggi.h"
#include "store/tabelladistribuita.h"

#include <QDir>
#include <QFile>

namespace qv
{

QString FileTassiLegali()
{
    return QDir(cSystemPath).filePath(QStringLiteral("TASSILEGALI.TXT"));
}

bool CaricaTassiLegali(TassiLegali &tassi, QString *errore)
{
    return CaricaTabellaDistribuita(QStringLiteral("TASSILEGALI.TXT"), tassi, errore);
}

bool TassiLegali::carica(const QString &file, QString *errore)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *errore = QStringLiteral("Impossibile leggere la tabella dei tassi di interesse legale \"%1\".")
                      .arg(QDir::toNativeSeparators(file));
        return false;
    }
    return leggi(f.readAll(), file, errore);
}

bool TassiLegali::leggi(const QByteArray &testo, const QString &nomeFile, QString *errore)
{
    std::vector<Riga> righe;
    const QStringList linee = QString::fromUtf8(testo).split(QLatin1Char('\n'));
    for (int n = 0; n < linee.size(); ++n) {
        const QString l = linee[n].trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parti = l.split(QLatin1Char(';'));
        bool ok = parti.size() == 2;
        const QDate dal = ok ? QDate::fromString(parti[0].trimmed(), Qt::ISODate) : QDate();
        const double tasso =
            ok ? QString(parti[1].trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : 0;
        if (!ok || !dal.isValid() || !(tasso >= 0 && tasso <= 100) ||
            (!righe.empty() && dal <= righe.back().dal)) {
            *errore =
                QStringLiteral("La tabella dei tassi di interesse legale \"%1\" è danneggiata alla riga %2: "
                               "attesa una data (aaaa-mm-gg) successiva alla precedente, un punto e virgola "
                               "e un tasso.")
                    .arg(QDir::toNativeSeparators(nomeFile))
                    .arg(n + 1);
            return false;
        }
        righe.push_back({dal, tasso});
    }
    if (righe.empty()) {
        *errore = QStringLiteral("La tabella dei tassi di interesse legale \"%1\" non contiene alcun tasso.")
                      .arg(QDir::toNativeSeparators(nomeFile));
        return false;
    }
    righe_ = std::move(righe);
    return true;
}

double TassiLegali::tasso(const QDate &data) const
{
    if (righe_.empty())
        return 0;
    if (!data.isValid())
        return righe_.back().tasso;
    double t = righe_.front().tasso;
    for (const Riga &r : righe_) {
        if (r.dal > data)
            break;
        t = r.tasso;
    }
    return t;
}

} // namespace qv
