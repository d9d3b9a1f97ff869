#include "store/testiimmobili.h"

#include "praticabuilder.h"
#include "store/pratica.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

TEST(FormattaGraffati, Sentences)
{
    const std::pair<const char *, const char *> casi[] = {
        {"", ""},
        {"\t345\t", "graffato al mappale 345"},
        {"12\t345\t6\r\n12\t346\t", "graffato ai mappali foglio 12/345 sub. 6 e foglio 12/346"},
        {"\t345\t\r\n\t346\t2\r\n12\t347\t", "graffato ai mappali 345, 346 sub. 2 e foglio 12/347"},
        // A sheet and a sub without a parcel keep a blank between them.
        {"12\t\t6", "graffato al mappale foglio 12 sub. 6"},
        {"\t\t6", "graffato al mappale sub. 6"},
        {"12\t\t", "graffato al mappale foglio 12"},
        {"\t\t\r\n\t\t", ""},
        {" 12 \t 345 \t", "graffato al mappale foglio 12/345"},
    };
    for (const auto &[testo, frase] : casi)
        EXPECT_EQ(FormattaGraffati(QString::fromUtf8(testo)), QString::fromUtf8(frase)) << testo;
}

TEST(FormattaQuotePossesso, NamesEachLessorWithTheShareAsWritten)
{
    PraticaBuilder b(1);
    const qint64 rossi = b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}});
    const qint64 verdi = b.locatore({{"COGNOME-RAGSOC", "VERDI"}, {"NOME", "ANNA"}});
    const qint64 acme = b.locatore({{"COGNOME-RAGSOC", "ACME S.R.L."}, {"NATURA", "PERSONA GIURIDICA"}});
    auto p = b.apri();
    auto q = [&](qint64 id, const char *perc) {
        return QString::number(id) + '\t' + QString::fromUtf8(perc);
    };
    const std::pair<QString, QString> casi[] = {
        {q(rossi, "50,00") + "\r\n" + q(verdi, "50,00"), "ROSSI MARIO (50,00%)\r\nVERDI ANNA (50,00%)"},
        {q(rossi, "50") + "\r\n" + q(acme, "50"), "ROSSI MARIO (50%)\r\nACME S.R.L. (50%)"},
        // A share of exactly "0" leaves its line empty; "0,00" is printed.
        {q(rossi, "100") + "\r\n" + q(verdi, "0") + "\r\n" + q(acme, "0,00"),
         "ROSSI MARIO (100%)\r\n\r\nACME S.R.L. (0,00%)"},
        {q(rossi, ""), "ROSSI MARIO"},
        {q(99, "50") + "\r\n" + q(rossi, "50"), "ROSSI MARIO (50%)"}, // a party no longer there
        {"", ""},
    };
    for (const auto &[testo, frase] : casi)
        EXPECT_EQ(FormattaQuotePossesso(*p, testo), frase) << testo.toStdString();
}
