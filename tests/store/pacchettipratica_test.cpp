#include "store/pacchettipratica.h"
#include "store/tipicontratto.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace qv;

namespace
{

TEST(TipiContratto, CodesAndIndexes)
{
    const struct {
        int codice, indice;
    } casi[] = {{1, 0}, {5, 4}, {10, 9}, {14, 10}, {15, 11}, {0, -1}, {11, -1}, {12, -1}, {13, -1}, {16, -1}};
    for (const auto &c : casi) {
        EXPECT_EQ(IndiceCodiceNuovaPratica(c.codice), c.indice) << c.codice;
        if (c.indice >= 0)
            EXPECT_EQ(TipoCodiceNuovaPratica(c.codice)->codice, c.codice);
        else
            EXPECT_EQ(TipoCodiceNuovaPratica(c.codice), nullptr);
    }
    for (size_t i = 0; i < TipiContratto().size(); ++i)
        EXPECT_EQ(IndiceTipoContratto(QString::fromUtf16(TipiContratto()[i].tipo)), int(i));
    EXPECT_EQ(IndiceTipoContratto("locazione ad uso abitativo"), -1) << "the texts are exact";
    EXPECT_EQ(IndiceTipoContratto(""), -1);
}

TEST(PacchettiPratica, FieldLayouts)
{
    FieldDefs soggetti;
    soggetti << booleanField("RESTO");
    DefinisciCampiSoggetti(soggetti);
    const struct {
        const char *packet;
        FieldDefs defs;
        int count;
    } layouts[] = {
        {"DATI", CampiDati(), 79},          {"IMMOBILI", CampiImmobili(), 26},
        {"SOGGETTI", soggetti, 52},         {"CRONOLOGIA", CampiCronologia(), 107},
        {"VARIABILI", CampiVariabili(), 6}, {"CEDOLARE", CampiCedolare(), 20},
        {"RICEVUTE", CampiRicevute(), 6},
    };
    for (const auto &l : layouts) {
        EXPECT_EQ(l.defs.size(), l.count) << l.packet;
        QSet<QString> names;
        for (const FieldDef &f : l.defs)
            names.insert(f.name);
        EXPECT_EQ(names.size(), l.count) << l.packet << ": names are unique";
    }
    // Positions, types and widths the other subsystems rely on.
    const struct {
        FieldDefs defs;
        int position; // 1-based
        FieldDef def;
    } spot[] = {
        {CampiDati(), 1, wideStringField("COMUNE", 40)},
        {CampiDati(), 10, wideMemoField("NOTE")},
        {CampiDati(), 11, wideStringField("TIPOCONTRATTO", 63)},
        {CampiDati(), 20, bcdField("CANONE", 2)},
        {CampiDati(), 32, stringField("SOGGETTOCDC", 5)},
        {CampiDati(), 47, stringField("CODICENEGOZIO", 4)},
        {CampiDati(), 62, wideStringField("RLIEVENTIECCEZIO", 1)},
        {CampiDati(), 70, booleanField("CONTRATTONONALLEGATO")},
        {CampiDati(), 79, bcdField("CANONEANNUALITA9", 2)},
        {CampiImmobili(), 2, autoIncField("IDUNICO")},
        {CampiImmobili(), 25, stringField("TIPOLOGIAIMMOBILE", 1)},
        {CampiImmobili(), 26, stringField("COMUNECATASTALE", 5)},
        {soggetti, 1, smallIntField("TIPO")},
        {soggetti, 2, wideStringField("COGNOME-RAGSOC", 60)},
        {soggetti, 4, autoIncField("IDUNICO")},
        {soggetti, 52, wideStringField("TIPOLOGIACONDUTTORE", 1)},
        {CampiCronologia(), 2, autoIncField("IDUNICO")},
        {CampiCronologia(), 5, bcdField("AGGIORNAMENTOISTAT", 3)},
        {CampiCronologia(), 44, wideStringField("CODFISINTCONTRATTI", 16)},
        {CampiCronologia(), 69, wideMemoField("IDCEDENTI")},
        {CampiCronologia(), 81, stringField("TIPOLOGIASUBENTRO", 1)},
        {CampiCronologia(), 90, bcdField("CANONEANNUALITA1", 2)},
        {CampiCronologia(), 99, stringField("TARDIVITAANNUALITASUCCESSIVA", 1)},
        {CampiCronologia(), 107, integerField("NUMEROPAGINERINEGOZIAZIONE")},
        {CampiVariabili(), 4, wideStringField("NOME", 30)},
        {CampiCedolare(), 20, bcdField("TOTALEIMPOSTACEDOLARE", 2)},
        {CampiRicevute(), 4, autoIncField("IDUNICO")},
        {CampiRicevute(), 6, wideStringField("DESCRIZIONE", 100)},
    };
    for (const auto &s : spot) {
        ASSERT_LE(s.position, s.defs.size());
        EXPECT_EQ(s.defs[s.position - 1], s.def) << s.def.name.toStdString();
    }
}

TEST(ListaId, ComposesAndSplits)
{
    EXPECT_EQ(ComponiListaId({3, 7}), "3\t7\t");
    EXPECT_EQ(ComponiListaId({}), "");
    EXPECT_EQ(ScomponiListaId("3\t7\t"), (QList<qint64>{3, 7}));
    EXPECT_EQ(ScomponiListaId("3\t\t7"), (QList<qint64>{3, 7})) << "empty pieces dropped, last TAB optional";
    EXPECT_EQ(ScomponiListaId("3\tx\t12\t"), (QList<qint64>{3, 12}));
    EXPECT_TRUE(ScomponiListaId("").isEmpty());
}

TEST(ListaId, NumbersReadLeniently)
{
    const std::pair<const char *, double> casi[] = {
        {"33,33", 33.33}, {" 50", 50},          {"(+25)", 25},    {"- 10", -10},
        {"[-3,5]", -3.5}, {"1.000,50", 1000.5}, {"12a3", 123},    {"1,2,3", 1.23},
        {"", 0},          {"abc", 0},           {",", 0},         {",5", 0.5},
        {"4-2", 42},      {"+-+7", -7},         {"100,00%", 100},
    };
    for (const auto &[testo, atteso] : casi)
        EXPECT_DOUBLE_EQ(NumeroPercentuale(QString::fromUtf8(testo)), atteso) << testo;
    EXPECT_EQ(LeggiId("12,9"), 12);
    EXPECT_EQ(LeggiId("-12,9"), -12);
    EXPECT_EQ(LeggiId(" 7 "), 7);
    EXPECT_FALSE(LeggiId("99999999999999999999").has_value()); // no id at all
}

} // namespace
