#include "taxes/tassilegali.h"

#include "store/tabelladistribuita.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

TEST(TassiLegali, ShippedFileHasTheYearlyDecrees)
{
    TassiLegali t;
    QString errore;
    ASSERT_TRUE(t.carica(QStringLiteral(QV_SOURCE_DIR "/data/TASSILEGALI.TXT"), &errore))
        << errore.toStdString();
    const std::pair<QDate, double> casi[] = {
        {QDate(1980, 5, 1), 5.0},
        {QDate(1990, 12, 15), 5.0},
        {QDate(1990, 12, 16), 10.0},
        {QDate(1996, 12, 31), 10.0},
        {QDate(1997, 1, 1), 5.0},
        {QDate(1999, 6, 1), 2.5},
        {QDate(2001, 6, 1), 3.5},
        {QDate(2003, 12, 31), 3.0},
        {QDate(2005, 6, 1), 2.5},
        {QDate(2007, 12, 31), 2.5},
        {QDate(2008, 1, 1), 3.0},
        {QDate(2011, 12, 31), 1.5},
        {QDate(2012, 1, 1), 2.5},
        {QDate(2020, 12, 31), 0.05},
        {QDate(2021, 1, 1), 0.01},
        {QDate(2022, 7, 1), 1.25},
        {QDate(2023, 1, 1), 5.0},
        {QDate(2024, 2, 29), 2.5},
        {QDate(2025, 12, 31), 2.0},
        {QDate(2026, 1, 1), 1.6},
        {QDate(), 1.6},
    };
    for (const auto &[data, tasso] : casi)
        EXPECT_DOUBLE_EQ(t.tasso(data), tasso) << data.toString().toStdString();
}

TEST(TassiLegali, DamagedTablesAreRefusedWithTheLine)
{
    const char *danneggiate[] = {"2020-01-01;0,05\n2019-01-01;0.8\n",
                                 "2020-01-01\n",
                                 "01/01/2020;1\n",
                                 "2020-01-01;uno\n",
                                 "2020-01-01;nan\n",
                                 "2020-01-01;150\n",
                                 "# solo commenti\n",
                                 ""};
    for (const char *testo : danneggiate) {
        TassiLegali t;
        QString errore;
        EXPECT_FALSE(t.leggi(testo, QStringLiteral("T.TXT"), &errore)) << testo;
        EXPECT_TRUE(errore.contains(QStringLiteral("\"T.TXT\""))) << errore.toStdString();
    }
    TassiLegali t;
    QString errore;
    EXPECT_FALSE(t.carica(QStringLiteral("/nessuna/cartella/T.TXT"), &errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile leggere")));
    EXPECT_TRUE(t.leggi("# commento\n\n2020-01-01; 0,05 \r\n", QStringLiteral("T.TXT"), &errore));
    EXPECT_DOUBLE_EQ(t.tasso(QDate(2030, 1, 1)), 0.05);
}

namespace
{
void scrivi(const QString &percorso, const QByteArray &testo)
{
    QDir().mkpath(QFileInfo(percorso).path());
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo);
}
} // namespace

// An update must bring the new decrees to users whose copy was seeded years ago, while a user
// who typed a decree of his own keeps it; a copy the user broke is reported, not bypassed.
TEST(TassiLegali, TheNewerOfTheUserAndTheShippedCopyIsUsed)
{
    QTemporaryDir dir;
    const QString utente = dir.filePath(QStringLiteral("utente"));
    const QString distribuita = dir.filePath(QStringLiteral("distribuita"));
    const QString nome = QStringLiteral("TASSILEGALI.TXT");
    struct Caso {
        QByteArray utente, distribuita; // empty: no such file
        bool riesce;
        double tasso2026;
        const char *perche;
    };
    const Caso casi[] = {
        {"2025-01-01;2.0\n", "2025-01-01;2.0\n2026-01-01;1.6\n", true, 1.6, "the update brings 2026"},
        {"2025-01-01;2.0\n2026-01-01;1.7\n", "2025-01-01;2.0\n", true, 1.7, "the user's own decree"},
        {"2026-01-01;1.9\n", "2026-01-01;1.6\n", true, 1.9, "equal dates: the user's copy"},
        {"", "2026-01-01;1.6\n", true, 1.6, "no user copy"},
        {"2026-01-01;1.6\n", "", true, 1.6, "no shipped copy"},
        {"2026-01-01;1.6\n", "rotta\n", true, 1.6, "a broken installation does not hide the user's copy"},
        {"rotta\n", "2026-01-01;1.6\n", false, 0, "a broken user copy is reported"},
        {"", "", false, 0, "no copy at all"},
    };
    for (const Caso &c : casi) {
        QDir(utente).removeRecursively();
        QDir(distribuita).removeRecursively();
        QDir().mkpath(utente);
        QDir().mkpath(distribuita);
        if (!c.utente.isEmpty())
            scrivi(QDir(utente).filePath(nome), c.utente);
        if (!c.distribuita.isEmpty())
            scrivi(QDir(distribuita).filePath(nome), c.distribuita);
        TassiLegali t;
        QString errore;
        const bool ok = CaricaTabellaDistribuita(nome, utente, distribuita, t, &errore);
        EXPECT_EQ(ok, c.riesce) << c.perche << ": " << errore.toStdString();
        if (ok) {
            EXPECT_DOUBLE_EQ(t.tasso(QDate(2026, 6, 1)), c.tasso2026) << c.perche;
            EXPECT_TRUE(errore.isEmpty()) << c.perche;
        } else {
            EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(QDir(utente).filePath(nome)))) << c.perche;
        }
    }
    // The user's copy is read, never rewritten.
    scrivi(QDir(utente).filePath(nome), "2020-01-01;0.05\n");
    scrivi(QDir(distribuita).filePath(nome), "2026-01-01;1.6\n");
    TassiLegali t;
    QString errore;
    ASSERT_TRUE(CaricaTabellaDistribuita(nome, utente, distribuita, t, &errore));
    QFile f(QDir(utente).filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("2020-01-01;0.05\n"));
}
