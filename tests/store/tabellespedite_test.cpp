// The shipped lookup packets of data/ read back with the packet reader the program uses.
#include "platform/clientdataset.h"
#include "platform/packetfile.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace qv;

namespace
{
const QString kDati = QStringLiteral(QV_SOURCE_DIR "/data");
}

TEST(TabelleSpedite, ComuniDiBolzanoConIlNomeTedesco)
{
    ClientDataSet bz;
    loadFromFile(bz, kDati + "/COMUNIBOLZANO.CDS");
    EXPECT_EQ(bz.fieldCount(), 2);
    ASSERT_TRUE(bz.hasField("ITALIANO"));
    ASSERT_TRUE(bz.hasField("TEDESCO"));
    // 116 municipalities, and the former names of the two renamed since the 2020 list.
    EXPECT_EQ(bz.recordCount(), 118);

    QHash<QString, QString> tedesco;
    for (bz.first(); !bz.eof(); bz.next()) {
        const QString it = bz.value("ITALIANO").toString(), de = bz.value("TEDESCO").toString();
        EXPECT_FALSE(it.isEmpty());
        EXPECT_FALSE(de.isEmpty()) << it.toStdString();
        // Capitals as the municipalities table writes them; the sharp s has no capital form.
        EXPECT_EQ(it, it.toUpper()) << it.toStdString();
        EXPECT_EQ(de, QString(de).replace(QChar(0xDF), QChar('#')).toUpper().replace(QChar('#'), QChar(0xDF)))
            << de.toStdString();
        EXPECT_FALSE(tedesco.contains(it)) << "doppione " << it.toStdString();
        tedesco.insert(it, de);
    }
    const std::pair<const char *, const char *> casi[] = {
        {"BOLZANO", "BOZEN"},
        {"ORTISEI", "ST. ULRICH"},
        {"FUNES", "VILLNÖß"},
        {"APPIANO SULLA STRADA DEL VINO", "EPPAN AN DER WEINSTRAßE"},
        {"SANTA CRISTINA VALGARDENA", "ST. CHRISTINA IN GRÖDEN"},
        {"FIÈ ALLO SCILIAR", "VÖLS AM SCHLERN"},
        {"SENALE-SAN FELICE", "UNSERE LIEBE FRAU IM WALDE-ST. FELIX"},
        {"MONTAGNA SULLA STRADA DEL VINO", "MONTAN AN DER WEINSTRAßE"},
        {"MONTAGNA", "MONTAN"},
    };
    for (const auto &[it, de] : casi)
        EXPECT_EQ(tedesco.value(QString::fromUtf8(it)), QString::fromUtf8(de)) << it;
}

TEST(TabelleSpedite, CasiVolturaHaISuoiCampi)
{
    ClientDataSet casi;
    loadFromFile(casi, kDati + "/CASIVOLTURA.CDS");
    EXPECT_EQ(casi.fieldCount(), 4);
    for (const char *campo : {"COMUNE", "SEZIONE", "NUOVOCODICE", "NUOVASEZIONE"})
        EXPECT_TRUE(casi.hasField(campo)) << campo;
    EXPECT_EQ(casi.recordCount(), 0);
}
