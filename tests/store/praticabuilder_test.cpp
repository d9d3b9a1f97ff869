#include "praticabuilder.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

// The builder is shared by many tests: its records must reach the opened pratica with the ids
// it handed out, and the editor's party range must be the one the editor starts with.
TEST(PraticaBuilder, WritesRecordsAndOpensThePratica)
{
    PraticaBuilder b(7);
    b.dati({{"DALGIORNO", QDate(2020, 1, 1)}, {"CANONE", euro(1200)}});
    const qint64 rossi = b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
    const qint64 verdi = b.conduttore({{"COGNOME-RAGSOC", "VERDI"}});
    const qint64 casa = b.immobile({{"COMUNE", "PISA"}});
    const qint64 stipula = b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2020, 1, 10));
    EXPECT_EQ(rossi, 1);
    EXPECT_EQ(verdi, 2);
    EXPECT_EQ(casa, 1);
    EXPECT_EQ(stipula, 1);

    auto p = b.apri();
    EXPECT_EQ(p->ClientDataSetDATI.value("TIPOCONTRATTO").toString(),
              "LOCAZIONE AD USO DIVERSO DALL'ABITATIVO");
    EXPECT_EQ(p->ClientDataSetDATI.value("DALGIORNO").toDate(), QDate(2020, 1, 1));
    EXPECT_EQ(p->ClientDataSetDATI.field("CANONE").asFixed(), Fixed::fromUnits(120000));
    EXPECT_EQ(p->ClientDataSetSOGGETTI.recordCount(), 1); // the lessors page
    EXPECT_EQ(p->ClientDataSetSOGGETTI.value("COGNOME-RAGSOC").toString(), "ROSSI");
    EXPECT_EQ(p->ClientDataSetIMMOBILI.value("COMUNE").toString(), "PISA");
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("DATAADEMPIMENTO").toDate(), QDate(2020, 1, 10));
    EXPECT_FALSE(p->lPraticaModificata());
}
