#include "shell/infosistema.h"

#include "scripteduserinteraction.h"
#include "store/settaggi.h"

#include <gtest/gtest.h>

using namespace qv;

namespace
{

TEST(InfoSistema, SeparatorsAreDescribed)
{
    const struct {
        QChar c;
        const char *atteso;
    } casi[] = {{QLatin1Char(','), ", (virgola)"},
                {QLatin1Char('.'), ". (punto)"},
                {QLatin1Char('\''), "' (39)"},
                {QChar(0x202F), "\u202F (8239)"}};
    for (const auto &c : casi)
        EXPECT_EQ(DescriviSeparatore(c.c), QString::fromUtf8(c.atteso)) << c.atteso;
}

TEST(InfoSistema, RowsFromTheLinuxSourcesAndTheirText)
{
    const QString meminfo = "MemTotal:       16384000 kB\nMemFree:  100 kB\nMemAvailable:    8191999 kB\n";
    const QString cpuinfo = "processor\t: 0\nmodel name\t:   Processore di prova 3000  \nflags\t: fpu\n";
    const auto righe = RigheInfoSistema(QSize(1920, 1080), meminfo, cpuinfo);
    QStringList captions;
    for (const auto &r : righe)
        captions << (r.caption.isEmpty() ? QStringLiteral("-") : r.caption);
    EXPECT_EQ(captions.join('|'),
              "Sistema operativo|Versione|-|CPU|Memoria totale|Memoria disponibile|-|"
              "Risoluzione schermo|-|Internet Explorer|BDE|ADO|-|Cartella temporanea utente|"
              "Cartella eseguibile (BinPath)|Cartella common (CommonPath)|-|"
              "Separatore decimale|Separatore migliaia");
    EXPECT_EQ(righe[3].valore, "Processore di prova 3000");
    EXPECT_EQ(righe[4].valore, "16000 Mb.");
    EXPECT_EQ(righe[5].valore, "7999 Mb.") << "whole MB, truncated";
    EXPECT_EQ(righe[7].valore, "1920 x 1080");
    EXPECT_FALSE(righe[0].valore.isEmpty());

    const QString testo = InfoSistemaTesto(righe, false);
    EXPECT_TRUE(testo.startsWith("Sistema operativo: "));
    EXPECT_TRUE(testo.contains("\r\nCPU: Processore di prova 3000\r\n"));
    EXPECT_TRUE(testo.contains("\r\nBDE: Non disponibile\r\n"));
    EXPECT_FALSE(testo.contains("\r\n\r\n")) << "no separator rows";
    EXPECT_EQ(testo.count("\r\n"), 14);
    const QString url = InfoSistemaTesto(righe, true);
    EXPECT_EQ(url.count("%0D%0A"), 14);
    EXPECT_FALSE(url.contains("\r\n"));
}

TEST(InfoSistema, ChoiceFromAList)
{
    ScriptedUserInteraction user;
    EXPECT_EQ(SelezionaDaElenco({}), -1);
    EXPECT_TRUE(user.choicePrompts.empty()) << "nothing to choose: no dialog";
    user.choices.push_back(2);
    EXPECT_EQ(SelezionaDaElenco({"a", "b", "c"}), 2);
    user.choices.push_back(-1);
    EXPECT_EQ(SelezionaDaElenco({"a", "b", "c"}, "Scelta"), -1);
    EXPECT_EQ(SelezionaDaElenco({"a", "b"}), 0) << "the first entry is selected at the start";
}

TEST(InfoSistema, PictureViewerSize)
{
    const struct {
        QSize immagine, attesa;
    } casi[] = {{{640, 480}, {650, 506}},
                {{100, 50}, {250, 200}},
                {{800, 10}, {700, 500}},
                {{10, 600}, {700, 500}},
                {{799, 599}, {809, 625}}};
    for (const auto &c : casi)
        EXPECT_EQ(DimensioniVisualizzatore(c.immagine, QSize(700, 500)), c.attesa) << c.immagine.width();
}

} // namespace
