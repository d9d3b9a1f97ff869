#include "platform/clientdataset.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/layoutadempimento.h"
#include "store/pacchettipratica.h"
#include "store/tipiadempimento.h"
#include "store/tipicontratto.h"

#include <gtest/gtest.h>

using namespace qv;
using A = Adempimento;

namespace
{
struct Pagina {
    ClientDataSet cronologia, dati;
    Pagina()
    {
        cronologia.setFieldDefs(CampiCronologia());
        cronologia.createDataSet();
        dati.setFieldDefs(CampiDati());
        dati.createDataSet();
        dati.append();
        dati.post();
    }
    void adempimento(Adempimento tipo, double imponibile, bool calcTribSpec = true)
    {
        cronologia.emptyDataSet();
        cronologia.append();
        cronologia.setValue("TIPOADEMPIMENTO", TestoTipoAdempimento(tipo));
        cronologia.setValue("IMPONIBILE", Fixed::fromDouble(imponibile, 2));
        cronologia.setValue("CALCTRIBSPEC", calcTribSpec);
        cronologia.post();
    }
    void generale(const char *campo, const Value &v)
    {
        dati.edit();
        dati.setValue(campo, v);
        dati.post();
    }
};

// One row per kind: what the page shows with a positive taxable amount, automatic special
// taxes and no special case.
struct Atteso {
    Adempimento tipo;
    bool fineProroga;
    const char *didascaliaFine;
    bool periodoPrec;
    bool istat, canone, allegati, imponibileModificabile, cessione;
    const char *didascaliaCessione;
    bool tipologiaSubentro, ravvedimento, importiModificabili, tributiModificabili, aggiornaCanone,
        canonePrecedente;
};

const Atteso kAttesi[] = {
    // tipo fine  didascalia               prec   istat  canone all.   impon. cess.
    {A::StipulaUnicaSoluzione, false, "Data fine proroga:", false, false, true, true, false, false,
     "Gestione cessione", false, true, false, false, false, false},
    {A::StipulaPrimaAnnualita, false, "Data fine proroga:", false, false, true, true, false, false,
     "Gestione cessione", false, true, false, false, false, false},
    {A::StipulaAnnualitaSuccessive, false, "Data fine proroga:", false, true, true, false, false, false,
     "Gestione cessione", false, true, false, false, false, false},
    {A::ProrogaUnicaSoluzione, true, "Data fine proroga:", true, true, true, false, false, false,
     "Gestione cessione", false, true, false, false, false, false},
    {A::ProrogaPrimaAnnualita, true, "Data fine proroga:", true, true, true, false, false, false,
     "Gestione cessione", false, true, false, false, false, false},
    {A::ProrogaAnnualitaSuccessive, false, "Data fine proroga:", false, true, true, false, false, false,
     "Gestione cessione", false, true, false, false, false, false},
    {A::CessioneSenzaCorrispettivo, false, "Data fine proroga:", false, false, false, false, false, true,
     "Gestione cessione", false, true, false, false, false, false},
    {A::CessioneConCorrispettivo, false, "Data fine proroga:", false, false, false, false, true, true,
     "Gestione cessione", false, true, false, false, false, false},
    {A::Risoluzione, true, "Data fine locazione:", false, false, false, false, false, false,
     "Gestione cessione", false, true, false, false, false, false},
    {A::Conguaglio, false, "Data fine proroga:", false, false, false, false, false, false,
     "Gestione cessione", false, false, true, true, false, false},
    {A::Subentro, false, "Data fine proroga:", false, false, false, false, false, true, "Gestione subentro",
     true, false, true, false, false, false},
    {A::RisoluzioneConCorrispettivo, true, "Data fine locazione:", false, false, false, false, true, false,
     "Gestione cessione", false, true, false, false, false, false},
    {A::Rinegoziazione, false, "Data fine proroga:", true, false, true, false, false, false,
     "Gestione cessione", false, true, false, false, true, true},
};
} // namespace

TEST(LayoutAdempimento, EachKindUnderEveryContractType)
{
    for (const TipoContratto &contratto : TipiContratto()) {
        Pagina p;
        p.generale("TIPOCONTRATTO", QString::fromUtf16(contratto.tipo));
        for (const Atteso &a : kAttesi) {
            SCOPED_TRACE(testing::Message() << "tipo " << int(a.tipo) << " "
                                            << QString::fromUtf16(contratto.tipo).toStdString());
            p.adempimento(a.tipo, 1000);
            const LayoutAdempimento l = CalcolaLayoutAdempimento(p.cronologia, p.dati);
            EXPECT_EQ(l.tipo, a.tipo);
            EXPECT_EQ(l.dataFineProrogaVisibile, a.fineProroga);
            EXPECT_EQ(l.didascaliaDataFineProroga, QString::fromUtf8(a.didascaliaFine));
            EXPECT_EQ(l.periodoPrecedenteVisibile, a.periodoPrec);
            EXPECT_EQ(l.didascaliaPeriodoPrecedente, a.tipo == A::Rinegoziazione
                                                         ? "Data inizio e fine:"
                                                         : "Data inizio e fine (periodo precedente):");
            EXPECT_EQ(l.istatVisibile, a.istat);
            EXPECT_EQ(l.canoneVisibile, a.canone);
            EXPECT_EQ(l.allegatiAbilitato, a.allegati);
            EXPECT_EQ(l.imponibileSolaLettura, !a.imponibileModificabile);
            EXPECT_EQ(l.gestioneCessioneVisibile, a.cessione);
            EXPECT_EQ(l.didascaliaGestioneCessione, QString::fromUtf8(a.didascaliaCessione));
            EXPECT_FALSE(l.subentroLeggeVisibile);
            EXPECT_EQ(l.tipologiaSubentroVisibile, a.tipologiaSubentro);
            EXPECT_EQ(l.ravvedimentoVisibile, a.ravvedimento);
            EXPECT_EQ(l.importiSolaLettura, !a.importiModificabili);
            EXPECT_EQ(l.tributiSpecialiSolaLettura, !a.tributiModificabili);
            EXPECT_EQ(l.aggiornamentoCanoneVisibile, a.aggiornaCanone);
            EXPECT_EQ(l.canonePrecedenteVisibile, a.canonePrecedente);
            EXPECT_EQ(l.didascaliaSblocca, "Input manuale");
            EXPECT_FALSE(l.valoreInseritoUtente);
        }
    }
}

TEST(LayoutAdempimento, ZeroTaxableAmountHidesIstatAndRentExceptForRenegotiation)
{
    Pagina p;
    for (A tipo : {A::StipulaUnicaSoluzione, A::StipulaPrimaAnnualita, A::StipulaAnnualitaSuccessive,
                   A::ProrogaUnicaSoluzione, A::ProrogaPrimaAnnualita, A::ProrogaAnnualitaSuccessive,
                   A::Rinegoziazione}) {
        p.adempimento(tipo, 0);
        const LayoutAdempimento l = CalcolaLayoutAdempimento(p.cronologia, p.dati);
        EXPECT_FALSE(l.istatVisibile) << int(tipo);
        EXPECT_EQ(l.canoneVisibile, tipo == A::Rinegoziazione) << int(tipo);
    }
}

TEST(LayoutAdempimento, SpecialCaseRentButton)
{
    Pagina p;
    struct Caso {
        const char *casi;
        Adempimento tipo;
        bool visibile;
        const char *didascalia;
        int immagine;
    } casi[] = {
        {"1", A::ProrogaPrimaAnnualita, true, "Imposta canoni variabili", 100},
        {"3", A::ProrogaUnicaSoluzione, true, "Imposta canoni variabili", 100},
        {"1", A::StipulaUnicaSoluzione, false, "", 7},
        {"1", A::Rinegoziazione, false, "", 7},
        {"", A::Rinegoziazione, true, "Applica aggiornamento canone", 7},
        {"2", A::ProrogaPrimaAnnualita, false, "Applica aggiornamento canone", 7},
    };
    for (const Caso &c : casi) {
        p.generale("RLICASIPARTICOLARI", c.casi);
        p.adempimento(c.tipo, 100);
        const LayoutAdempimento l = CalcolaLayoutAdempimento(p.cronologia, p.dati);
        EXPECT_EQ(l.aggiornamentoCanoneVisibile, c.visibile) << c.casi << " " << int(c.tipo);
        if (c.visibile || *c.didascalia) {
            EXPECT_EQ(l.didascaliaAggiornamentoCanone, QString::fromUtf8(c.didascalia));
        }
        if (c.visibile) {
            EXPECT_EQ(l.immagineAggiornamentoCanone, c.immagine);
        }
    }
}

TEST(LayoutAdempimento, SwitchesAttachmentsOfficeAndReceiptsFilter)
{
    Pagina p;
    p.adempimento(A::StipulaUnicaSoluzione, 100, false);
    p.cronologia.edit();
    p.cronologia.setValue("ALLEGATI", true);
    p.cronologia.post();
    p.generale("UFFICIO", "ROMA 1 (SOP)");
    p.generale("NEXTSCADENZACALC", true);
    LayoutAdempimento l = CalcolaLayoutAdempimento(p.cronologia, p.dati);
    EXPECT_FALSE(l.tributiSpecialiSolaLettura);
    EXPECT_EQ(l.didascaliaSblocca, "Calcolo automatico");
    EXPECT_TRUE(l.valoreInseritoUtente);
    EXPECT_FALSE(l.bolloAllegatiSolaLettura);
    EXPECT_TRUE(l.inserisciAllegatiAbilitato);
    EXPECT_TRUE(l.ufficioF23Abilitato);
    EXPECT_TRUE(l.scadenzaSolaLettura);
    EXPECT_EQ(l.didascaliaSbloccaScadenze, "Input manuale");
    EXPECT_EQ(l.filtroRicevute,
              QStringLiteral("IDADEMPIMENTO=%1").arg(p.cronologia.value("IDUNICO").toInt()));

    // Attachments on a kind that has none: the check box is off, so is its button.
    p.cronologia.edit();
    p.cronologia.setValue("TIPOADEMPIMENTO", TestoTipoAdempimento(A::ProrogaUnicaSoluzione));
    p.cronologia.post();
    p.generale("UFFICIO", "MILANO 2");
    l = CalcolaLayoutAdempimento(p.cronologia, p.dati);
    EXPECT_FALSE(l.allegatiAbilitato);
    EXPECT_FALSE(l.inserisciAllegatiAbilitato);
    EXPECT_FALSE(l.ufficioF23Abilitato);

    p.cronologia.emptyDataSet();
    l = CalcolaLayoutAdempimento(p.cronologia, p.dati);
    EXPECT_EQ(l.tipo, A::Nessuno);
    EXPECT_FALSE(l.valoreInseritoUtente);
    EXPECT_EQ(l.idAdempimentoRicevute, -1);
}

TEST(LayoutAdempimento, SpecialTaxesSwitchRecomputesOnlyWhenAutomaticAgain)
{
    qvtest::PraticaBuilder b(1);
    b.adempimento(TestoTipoAdempimento(A::StipulaUnicaSoluzione), QDate(2024, 1, 10),
                  {{"CALCTRIBSPEC", true}});
    auto p = b.apri();
    int calcoli = 0;
    p->CalcolaAdempimento = [&](Pratica &) { ++calcoli; };

    ASSERT_TRUE(InvertiCalcoloTributiSpeciali(*p)); // to manual: only unlocks
    EXPECT_EQ(calcoli, 0);
    LayoutAdempimento l = AggiornaLayoutAdempimento(*p);
    EXPECT_FALSE(l.tributiSpecialiSolaLettura);
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("DESCIMPORTOTRIBUTO2").toString(),
              "Valore inserito dall'utente");

    ASSERT_TRUE(InvertiCalcoloTributiSpeciali(*p)); // automatic again: recomputed at once
    EXPECT_EQ(calcoli, 1);
    EXPECT_TRUE(AggiornaLayoutAdempimento(*p).tributiSpecialiSolaLettura);

    ASSERT_TRUE(InvertiCalcoloScadenza(*p));
    EXPECT_EQ(calcoli, 1 + int(p->ClientDataSetDATI.value("NEXTSCADENZACALC").toBool()));
}
