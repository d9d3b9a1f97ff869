#include "store/comandisuggerimento.h"

#include "platform/clientdataset.h"
#include "store/pacchettipratica.h"
#include "store/referencetables.h"

#include <gtest/gtest.h>

using namespace qv;

namespace
{

const QString kHintCF = QStringLiteral("CALCOLACF;COGNOME-RAGSOC;NOME;LDINAS;SESSO;DDINAS;CODFIS;CALCCODICE");

// Tiny municipality and office tables, indexed as the main window keeps them.
struct Comandi : ::testing::Test {
    ReferenceTables tabelle;
    ClientDataSet soggetti;

    void SetUp() override
    {
        ClientDataSet &comuni = tabelle.ClientDataSetCOMUNI();
        comuni.setFieldDefs(CampiDaTracciato("CODICE:W4 COMUNE:W60 PROVINCIA:W2 CAP:W5"));
        comuni.createDataSet();
        for (auto [codice, comune, prov, cap] :
             {std::tuple{"G702", "PISA", "PI", "56121"}, std::tuple{"E715", "LUCCA", "LU", "55100"},
              std::tuple{"Z129", "ROMANIA", "EE", ""}}) {
            comuni.append();
            comuni.setValue("CODICE", codice);
            comuni.setValue("COMUNE", comune);
            comuni.setValue("PROVINCIA", prov);
            comuni.setValue("CAP", cap);
            comuni.post();
        }
        comuni.setIndexFieldNames("COMUNE");
        ClientDataSet &uffici = tabelle.ClientDataSetUFFICI();
        uffici.setFieldDefs(CampiDaTracciato("CITTA:W60 CODICE:W5"));
        uffici.createDataSet();
        uffici.append();
        uffici.setValue("CITTA", "PISA");
        uffici.setValue("CODICE", "TQR");
        uffici.post();
        uffici.setIndexFieldNames("CITTA");

        FieldDefs d;
        DefinisciCampiSoggetti(d);
        soggetti.setFieldDefs(d << wideStringField("UFFICIO", 150) << wideStringField("CODICEUFFICIO", 5));
        soggetti.createDataSet();
        soggetti.append();
        soggetti.setValue("COGNOME-RAGSOC", "rossi");
        soggetti.setValue("NOME", "Mario");
        soggetti.setValue("LDINAS", "pisa");
        soggetti.setValue("SESSO", "MASCHILE");
        soggetti.setValue("DDINAS", QDate(1980, 1, 1));
        soggetti.setValue("CALCCODICE", true);
        soggetti.setValue("CODFIS", "VECCHIO");
        soggetti.post();
    }
    QString codice() { return soggetti.value("CODFIS").toString(); }
};

TEST_F(Comandi, SplitsHints)
{
    const Suggerimento s = AnalizzaSuggerimento("TROVACAP;;LDIRES;;CAPDIRES;");
    EXPECT_EQ(s.comando, ComandoSuggerimento::TrovaCap);
    EXPECT_EQ(s.campi, QStringList({"LDIRES", "CAPDIRES"}));
    EXPECT_EQ(AnalizzaSuggerimento("VERIFICAPIVA;PIVA").comando, ComandoSuggerimento::Nessuno);
    EXPECT_EQ(AnalizzaSuggerimento("CALCOLAVALOREIMMOBILE;X").comando, ComandoSuggerimento::Nessuno);
    EXPECT_FALSE(EseguiSuggerimento("VERIFICAPIVA;PIVA", soggetti, tabelle, false));
    EXPECT_FALSE(EseguiSuggerimento("", soggetti, tabelle, false));
}

TEST_F(Comandi, TaxCodeFilledOnlyWhenComplete)
{
    ASSERT_TRUE(EseguiSuggerimento(kHintCF, soggetti, tabelle, false));
    EXPECT_EQ(codice(), "RSSMRA80A01G702C");
    EXPECT_EQ(soggetti.state(), DataSetState::Edit);
    soggetti.post();

    // A birth place missing from the table: the code is left as it was.
    soggetti.edit();
    soggetti.setValue("LDINAS", "ATLANTIDE");
    soggetti.setValue("CODFIS", "VECCHIO");
    soggetti.post();
    EseguiSuggerimento(kHintCF, soggetti, tabelle, false);
    EXPECT_EQ(codice(), "VECCHIO");

    // The party's switch off, or a read-only dataset: nothing computed.
    soggetti.edit();
    soggetti.setValue("LDINAS", "PISA");
    soggetti.setValue("CALCCODICE", false);
    soggetti.post();
    EseguiSuggerimento(kHintCF, soggetti, tabelle, false);
    EXPECT_EQ(codice(), "VECCHIO");
    soggetti.edit();
    soggetti.setValue("CALCCODICE", true);
    soggetti.post();
    soggetti.setReadOnly(true);
    EseguiSuggerimento(kHintCF, soggetti, tabelle, false);
    EXPECT_EQ(codice(), "VECCHIO");
    EXPECT_EQ(soggetti.state(), DataSetState::Browse);
}

TEST_F(Comandi, ProvincePostcodeAndOffice)
{
    soggetti.edit();
    soggetti.setValue("LDIRES", "LUCCA");
    soggetti.setValue("UFFICIO", "pisa");
    soggetti.setValue("CODICEUFFICIO", "OLD");
    soggetti.post();
    EXPECT_TRUE(EseguiSuggerimento("TROVAPROVINCIA;LDIRES;PDIRES", soggetti, tabelle, true));
    EXPECT_EQ(soggetti.value("PDIRES").toString(), "LU");
    EXPECT_FALSE(EseguiSuggerimento("TROVAPROVINCIA;LDIRES;PDIRES", soggetti, tabelle, false)); // not a combo
    EXPECT_TRUE(EseguiSuggerimento("TROVACAP;LDIRES;CAPDIRES", soggetti, tabelle, false));
    EXPECT_EQ(soggetti.value("CAPDIRES").toString(), "55100");
    EXPECT_TRUE(EseguiSuggerimento("TROVACODICEUFFICIO;UFFICIO;CODICEUFFICIO", soggetti, tabelle, true));
    EXPECT_EQ(soggetti.value("CODICEUFFICIO").toString(), "TQR");
    soggetti.post();

    // Not found: the province keeps its value (the lookup is as written), the office code empties.
    soggetti.edit();
    soggetti.setValue("LDIRES", "lucca");
    soggetti.setValue("PDIRES", "XX");
    soggetti.setValue("UFFICIO", "ROMA");
    soggetti.post();
    EseguiSuggerimento("TROVAPROVINCIA;LDIRES;PDIRES", soggetti, tabelle, true);
    EXPECT_EQ(soggetti.value("PDIRES").toString(), "XX");
    EseguiSuggerimento("TROVACAP;LDIRES;CAPDIRES", soggetti, tabelle, false); // upper-cased: found
    EXPECT_EQ(soggetti.value("CAPDIRES").toString(), "55100");
    EseguiSuggerimento("TROVACODICEUFFICIO;UFFICIO;CODICEUFFICIO", soggetti, tabelle, true);
    EXPECT_TRUE(soggetti.value("CODICEUFFICIO").toString().isEmpty());
    soggetti.post();

    EXPECT_EQ(CapDelComune("PISA", tabelle), "56121");
    EXPECT_EQ(CapDelComune("NESSUNO", tabelle), "");

    soggetti.setReadOnly(true);
    EseguiSuggerimento("TROVACODICEUFFICIO;UFFICIO;CODICEUFFICIO", soggetti, tabelle, true);
    EXPECT_EQ(soggetti.state(), DataSetState::Browse);
}

TEST_F(Comandi, TheBirthProvinceTellsApartPlacesOfTheSameName)
{
    ReferenceTables spedite; // the shipped table, with its eight names borne by two places each
    ASSERT_EQ(spedite.carica(QStringLiteral(QV_SOURCE_DIR "/data")), QStringList());
    const QString trovaProvincia = QStringLiteral("TROVAPROVINCIA;LDINAS;PDINAS");
    const struct {
        const char *cognome, *luogo, *provincia; // the province as the user left it
        const char *provinciaDopo, *codice;      // after leaving the birth place, then the tax code
    } casi[] = {
        {"Rossi", "SAMONE", "TN", "TN", "RSSMRA80A01H754"},
        {"Rossi", "SAMONE", "TO", "TO", "RSSMRA80A01H753"},
        {"Rossi", "SAMONE", "", "TO", "RSSMRA80A01H753"},   // the first one offered, in view
        {"Rossi", "SAMONE", "MI", "TO", "RSSMRA80A01H753"}, // not one of its provinces
        {"Rossi", "PALAU", "EE", "EE", "RSSMRA80A01Z734"},
        {"Rossi", "SANT'ELENA", "PD", "PD", "RSSMRA80A01I319"},
        {"Rè", "PISA", "PI", "PI", "REXMRA80A01G702"},
        {"Fò", "PISA", "PI", "PI", "FOXMRA80A01G702"},
    };
    for (const auto &c : casi) {
        soggetti.edit();
        soggetti.setValue("COGNOME-RAGSOC", QString::fromUtf8(c.cognome));
        soggetti.setValue("LDINAS", QString::fromUtf8(c.luogo));
        soggetti.setValue("PDINAS", QString::fromUtf8(c.provincia));
        soggetti.post();
        EseguiSuggerimento(trovaProvincia, soggetti, spedite, true);
        EXPECT_EQ(soggetti.value("PDINAS").toString(), QString::fromUtf8(c.provinciaDopo))
            << c.luogo << c.provincia;
        EseguiSuggerimento(kHintCF, soggetti, spedite, false);
        EXPECT_EQ(codice().left(15), QString::fromUtf8(c.codice))
            << c.cognome << " " << c.luogo << c.provincia;
        EXPECT_EQ(codice().size(), 16);
        soggetti.post();
    }
}

TEST_F(Comandi, WrongHintsRaiseErrors)
{
    EXPECT_THROW(EseguiSuggerimento("TROVACAP;LDIRES", soggetti, tabelle, false), DataSetError);
    EXPECT_THROW(EseguiSuggerimento("TROVACAP;NONESISTE;CAPDIRES", soggetti, tabelle, false), DataSetError);
    EXPECT_THROW(EseguiSuggerimento("TROVACODICEUFFICIO;UFFICIO;NONESISTE", soggetti, tabelle, true),
                 DataSetError);
}

} // namespace
