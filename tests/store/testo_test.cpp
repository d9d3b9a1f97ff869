#include "store/testo.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Testo, InizialiEMaiuscoloAccentato)
{
    const std::pair<const char *, const char *> iniziali[] = {
        {"SANT'ANGELO", "Sant'Angelo"},
        {"CITTÀ DI CASTELLO", "Città Di Castello"},
        {"mario  rossi", "Mario  Rossi"},
        {"D'AMICO", "D'Amico"},
        {"èRBA", "Èrba"},
        {"", ""},
    };
    for (auto [da, atteso] : iniziali)
        EXPECT_EQ(InizialiMaiuscole(QString::fromUtf8(da)), QString::fromUtf8(atteso)) << da;

    EXPECT_EQ(MaiuscoloAccentato(QString::fromUtf8("città è perché lì però più")),
              QString::fromUtf8("CITTÀ È PERCHÉ LÌ PERÒ PIÙ"));
    EXPECT_EQ(MaiuscoloAccentato(QString::fromUtf8("façade ó")), QString::fromUtf8("FAçADE ó"));
}

TEST(Testo, DugIndirizzo)
{
    const std::pair<const char *, const char *> casi[] = {
        {"Viale Roma 5", "VIALE"},
        {"P.ZZA Duomo", "P.ZZA"},
        {"Corso", "CORSO"},
        {"Roma", ""},
        {"via Garibaldi", "VIA"},
        {"localita' Sasso", "LOCALITA'"},
        {"VICOLETTO S.", "VICOLETTO"},
        {" Via Roma", ""},
        {"", ""},
        // Whole words only: a longer word that begins like a street type is none.
        {"VIALETTO DEI PINI", ""},
        {"Viareggio 5", ""},
        {"VIA", "VIA"},
        {"VIA-ROMA", "VIA"},
        {"PIAZZALE ROMA", "PIAZZALE"},
        {"località Sasso", ""},
        {"P.ZA GARIBALDI", "P.ZA"},
    };
    for (auto [indirizzo, atteso] : casi)
        EXPECT_EQ(DugIndirizzo(QString::fromUtf8(indirizzo)), QString::fromUtf8(atteso)) << indirizzo;
}

TEST(Testo, ModelliContrattoDiSistema)
{
    // The twelve shipped models, "10 -", "14 -" and "15 -" among them.
    const char *sistema[] = {"01 - ABITATIVO.XML",
                             "02 - ABITATIVO AGEVOLATO.XML",
                             "03 - ABITATIVO TRANSITORIO.XML",
                             "04 - ABITATIVO STUDENTI.XML",
                             "05 - AUTORIMESSA.XML",
                             "06 - TURISTICO.XML",
                             "07 - NON ABITATIVO.XML",
                             "08 - STRUMENTALE.XML",
                             "09 - FONDO RUSTICO.XML",
                             "10 - COMODATO GRATUITO.XML",
                             "14 - TERRENO NON EDIFICABILE.XML",
                             "15 - TERRENO PARCHEGGIO.XML",
                             "/dati/CONTRATTI/07 - NON ABITATIVO.XML"};
    for (const char *nome : sistema)
        EXPECT_TRUE(IsModelloContrattoSistema(QString::fromUtf8(nome))) << nome;
    const char *utente[] = {"MIO MODELLO.XML", "11 - ALTRO.XML", "1 - X.XML", "01- X.XML", "00 - X.XML", ""};
    for (const char *nome : utente)
        EXPECT_FALSE(IsModelloContrattoSistema(QString::fromUtf8(nome))) << nome;
}
