#include "store/tipiadempimento.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(TipiAdempimento, TextsCaptionsFamiliesAndCodesInTheirFixedOrder)
{
    using F = FamigliaAdempimento;
    struct Caso {
        const char *testo;
        const char *didascalia;
        F famiglia;
        const char *codice;
        const char *codiceComodato;
    };
    const Caso casi[] = {
        {"STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", nullptr, F::UnicaSoluzione, "1500", "109T"},
        {"STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", nullptr, F::PrimaAnnualita, "1500", "109T"},
        {"STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", "ANNUALITA' SUCCESSIVA (STIPULA)",
         F::AnnualitaSuccessiva, "1501", "1501"},
        {"PROROGA DEL CONTRATTO (UNICA SOLUZIONE)", nullptr, F::UnicaSoluzione, "1504", "1504"},
        {"PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", nullptr, F::PrimaAnnualita, "1504", "1504"},
        {"PROROGA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", "ANNUALITA' SUCCESSIVA (PROROGA)",
         F::AnnualitaSuccessiva, "1501", "1501"},
        {"CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO", nullptr, F::Cessione, "1502", "1502"},
        {"CESSIONE DEL CONTRATTO CON CORRISPETTIVO", nullptr, F::Cessione, "1502", "1502"},
        {"RISOLUZIONE DEL CONTRATTO", nullptr, F::Risoluzione, "1503", "1503"},
        {"CONGUAGLIO DI IMPOSTA", nullptr, F::Conguaglio, "", ""},
        {"SUBENTRO", nullptr, F::Subentro, "", ""},
        {"RISOLUZIONE DEL CONTRATTO CON CORRISPETTIVO", nullptr, F::Risoluzione, "1503", "1503"},
        {"RINEGOZIAZIONE DEL CANONE", nullptr, F::Rinegoziazione, "", ""},
    };
    ASSERT_EQ(TipiAdempimento().size(), std::size(casi));
    for (int i = 0; i < int(std::size(casi)); ++i) {
        const Caso &c = casi[i];
        const QString testo = QString::fromUtf8(c.testo);
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(IndiceTipoAdempimento(testo), i);
        EXPECT_EQ(TestoTipoAdempimento(Adempimento(i)), testo);
        EXPECT_EQ(QString::fromUtf16(TipiAdempimento()[i].didascalia),
                  QString::fromUtf8(c.didascalia ? c.didascalia : c.testo));
        EXPECT_EQ(FamigliaTipoAdempimento(Adempimento(i)), c.famiglia);
        EXPECT_EQ(CodiceTributoAdempimento(Adempimento(i), QStringLiteral("LOCAZIONE AD USO ABITATIVO")),
                  QString::fromUtf8(c.codice));
        EXPECT_EQ(CodiceTributoAdempimento(Adempimento(i), QStringLiteral("COMODATO D'USO GRATUITO")),
                  QString::fromUtf8(c.codiceComodato));
        EXPECT_EQ(IsStipula(testo), i <= 2);
        EXPECT_EQ(IsProroga(testo), i >= 3 && i <= 5);
        EXPECT_EQ(IsAnnuale(testo), i == 1 || i == 2 || i == 4 || i == 5);
        EXPECT_EQ(IsCanoneVigente(testo), i <= 5 || i == 12);
    }
}

TEST(TipiAdempimento, TextsOutsideTheListAndCaptionsAreNoKind)
{
    // The captions of positions 2 and 5 are not stored texts; comparison is exact.
    for (const char *t : {"ANNUALITA' SUCCESSIVA (STIPULA)", "subentro", "SUBENTRO ", ""})
        EXPECT_EQ(IndiceTipoAdempimento(QString::fromUtf8(t)), -1) << t;
    EXPECT_EQ(FamigliaTipoAdempimento(Adempimento::Nessuno), FamigliaAdempimento::Nessuna);
    EXPECT_EQ(FamigliaTipoAdempimento(Adempimento(13)), FamigliaAdempimento::Nessuna);
    EXPECT_TRUE(TestoTipoAdempimento(Adempimento(13)).isEmpty());
    EXPECT_TRUE(CodiceTributoAdempimento(Adempimento::Nessuno, {}).isEmpty());
}
