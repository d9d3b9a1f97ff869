// The code tables and predicates behind the RLI model.
#include "aiutirli.h"

#include "store/tipiadempimento.h"
#include "telematic/codicirli.h"

using namespace qv;
using namespace qvtest;

TEST(CodiciRLI, FulfilmentCode)
{
    const char *attesi[] = {"", "", "1", "2", "2", "1", "3", "3", "4", "5", "6", "7", "8"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(CodiceTipologiaAdempimento(TestoTipoAdempimento(Adempimento(i))),
                  QString::fromLatin1(attesi[i]))
            << TestoTipoAdempimento(Adempimento(i)).toStdString();
    // The kinds are told by their exact stored text.
    EXPECT_EQ(CodiceTipologiaAdempimento("SUBENTRO"), "6");
    EXPECT_EQ(CodiceTipologiaAdempimento("subentro"), "");
    EXPECT_EQ(CodiceTipologiaAdempimento("RISOLUZIONE DEL CONTRATTO "), "");
    EXPECT_EQ(CodiceTipologiaAdempimento(""), "");
}

TEST(CodiciRLI, FlatRateOptionCode)
{
    const std::pair<const char *, const char *> casi[] = {
        {"", "1"},
        {"\t\t", "1"},       // empty entries are ignored
        {"1·S\t2·S\t", "1"}, // all opt
        {"1·S\t2·R\t", "2"}, // some do, some do not
        {"1·N\t2·S\t", "2"},
        {"1·N\t", "3"}, // none opts
        {"1·R\t2·N\t3·X\t", "3"},
        {"7\t", "3"}, // an entry without the middle dot does not opt
        {"1·S\t7", "2"},
        {"1·s\t", "3"}, // only "S" opts
    };
    for (const auto &[lista, codice] : casi)
        EXPECT_EQ(CodiceOpzioneCedolare(QString::fromUtf8(lista)), QString::fromLatin1(codice)) << lista;
}

TEST(CodiciRLI, ShopLetIn2019)
{
    struct Caso {
        const char *nome;
        int codiceNuovaPratica;
        QDate stipula;
        const char *categoria;
        const char *tipologia;
        bool atteso;
    };
    const Caso casi[] = {
        {"shop, S1, 2019", 7, QDate(2019, 5, 1), "C/1", "1", true},
        {"stipula in 2020", 7, QDate(2020, 5, 1), "C/1", "1", false},
        {"appurtenance kind", 7, QDate(2019, 5, 1), "C/1", "2", false},
        {"warehouse", 7, QDate(2019, 5, 1), "C/2", "1", false},
        {"residential contract", 1, QDate(2019, 5, 1), "C/1", "1", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaBuilder b(c.codiceNuovaPratica);
        b.dati({{"DATASTIPULA", c.stipula}});
        b.immobile({{"CATEGORIA", "A/10"}, {"TIPOLOGIAIMMOBILE", "1"}});
        b.immobile({{"CATEGORIA", c.categoria}, {"TIPOLOGIAIMMOBILE", c.tipologia}});
        auto p = b.apri();
        EXPECT_EQ(CedolareNegozio2019(*p), c.atteso);
    }
}

TEST(CodiciRLI, FlatRateRegimeOfAProrogation)
{
    struct Caso {
        const char *nome;
        bool primo, secondo;
        const char *atteso;
    };
    const Caso casi[] = {
        {"every lessor over the whole income", true, true, "2"},
        {"one lessor", true, false, "3"},
        {"nobody", false, false, "1"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaBuilder b(1);
        const qint64 a = b.locatore({{"OPZIONECEDOLARE", c.primo}, {"PERCPOSSESSO", euro(50)}});
        const qint64 d = b.locatore({{"OPZIONECEDOLARE", c.secondo}, {"PERCPOSSESSO", euro(50)}});
        b.immobile({{"RENDITA", euro(800)},
                    {"OPZIONECEDOLARE", true},
                    {"QUOTE", QStringLiteral("%1\t50\r\n%2\t50").arg(a).arg(d)}});
        auto p = b.apri();
        EXPECT_EQ(TipoRegistrazioneTelematica(*p), c.atteso);
    }
}
