#include "praticaprova.h"

#include "platform/packetfile.h"
#include "store/pacchettipratica.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

void scrivi(const QString &cartella, const char *file, const FieldDefs &campi,
            const std::vector<Campi> &righe)
{
    ClientDataSet ds;
    ds.setFieldDefs(campi);
    ds.createDataSet();
    for (const Campi &r : righe) {
        ds.append();
        for (const auto &[campo, valore] : r)
            ds.setValue(campo, valore);
        ds.post();
    }
    saveToFile(ds, QDir(cartella).filePath(QString::fromLatin1(file)), PacketFormat::Xml);
}

} // namespace

PraticaProva::PraticaProva()
{
    dati = {
        {"TIPOCONTRATTO", "LOCAZIONE AD USO ABITATIVO"},
        {"DATASTIPULA", QDate(2018, 12, 15)},
        {"DALGIORNO", QDate(2019, 1, 1)},
        {"ALGIORNO", QDate(2022, 12, 31)},
        {"TIPOCANONE", "ANNUALE"},
        {"CANONE", Fixed::fromDouble(12000)},
        {"NUMEROPAGINECONTRATTO", 4},
        {"NUMEROCOPIECONTRATTO", 1},
        {"NUMEROCOPIERILASCIATE", 1},
        {"NEXTSCADENZACALC", true},
    };
    soggetti = {{{"TIPO", 1}, {"COGNOME-RAGSOC", "ROSSI"}, {"PERCPOSSESSO", Fixed::fromDouble(100)}},
                {{"TIPO", 2}, {"COGNOME-RAGSOC", "BIANCHI"}}};
    immobili = {{{"ORDINE", 1}, {"RENDITA", Fixed::fromDouble(1000)}, {"QUOTE", "1\t100"}}};
    QString errore;
    EXPECT_TRUE(tassi.carica(QStringLiteral(QV_SOURCE_DIR "/data/TASSILEGALI.TXT"), &errore))
        << errore.toStdString();
}

Pratica &PraticaProva::apri(int64_t corrente)
{
    const QString c = cartella.path();
    scrivi(c, "DATI.XML", CampiDati(), {dati});
    scrivi(c, "IMMOBILI.XML", CampiImmobili() << booleanField("INVIADIACCATASTAMENTO"), immobili);
    FieldDefs campiSoggetti;
    DefinisciCampiSoggetti(campiSoggetti);
    scrivi(c, "SOGGETTI.XML", campiSoggetti, soggetti);
    std::vector<Campi> righe = adempimenti;
    for (Campi &r : righe)
        r.emplace("CALCTRIBSPEC", true);
    scrivi(c, "CRONOLOGIA.XML", CampiCronologia(), righe);
    scrivi(c, "CONTRATTO.XML",
           CampiDaTracciato("IDUNICO:A PADRE:I ORDINE:I TIPONODO:I DESCRIZIONE:W80 TESTO:M DASTAMPARE:I"),
           {});
    scrivi(c, "VARIABILI.XML", CampiVariabili(), {});
    pratica.InizializzaDocumento(c, QDir(c).filePath(QStringLiteral("prova.Q7V")));
    if (corrente > 0) {
        EXPECT_TRUE(pratica.ClientDataSetCRONOLOGIA.locate(QStringLiteral("IDUNICO"), {Value(corrente)}));
    }
    return pratica;
}

OpzioniCalcolo PraticaProva::opzioni()
{
    OpzioniCalcolo o;
    o.tassi = &tassi;
    InterrogazioniCalcolo &q = o.interrogazioni;
    q.CodiceTipologiaRLI = [this](Pratica &) { return rli; };
    q.EsisteLocatoreConPIva = [this](Pratica &) { return locatoreConPIva; };
    q.EsisteLocatoreConCedolare = [](Pratica &p) {
        auto s = p.ClientDataSetSOGGETTI.clone();
        for (s->first(); !s->eof(); s->next())
            if (s->value(QStringLiteral("TIPO")).toInt() == 1 &&
                s->value(QStringLiteral("OPZIONECEDOLARE")).toBool())
                return true;
        return false;
    };
    q.CedolareSeccaTotale = [this](Pratica &) { return cedolareTotale; };
    q.PeriodoContrattualeAdempimento = [this](QDate &inizio, QDate &fine, Pratica &, int64_t) {
        if (periodoInizio.isValid())
            inizio = periodoInizio, fine = periodoFine;
    };
    q.AnnualitaCanoneVariabile = [this](Pratica &, int64_t, bool, double &canone, double &totale) {
        if (annualita > 0)
            canone = canoneAnnualita, totale = totaleAnnualita;
        return annualita;
    };
    q.NumeroProroghe = [this](Pratica &) { return proroghe; };
    q.GiveMeQuotaImmobile = [](const QString &quote, int64_t id) {
        double r = 0;
        for (const QString &riga : quote.split(QStringLiteral("\r\n")))
            if (riga.section(QLatin1Char('\t'), 0, 0) == QString::number(id))
                r = riga.section(QLatin1Char('\t'), 1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        return r;
    };
    q.FormattaQuotePossesso = [](Pratica &, const QString &quote) {
        return QStringLiteral("quote: ") + quote;
    };
    o.ScegliAnnualitaCanoneVariabile = [this](Pratica &, int64_t, bool, double &canone, double &totale) {
        ++scelteAnnualita;
        canone = 7000, totale = 21000;
        return 2;
    };
    return o;
}

EsitoCalcolo PraticaProva::calcola()
{
    return CalcolaTributiAdempimento(pratica, opzioni());
}

std::vector<ScritturaCampo> PraticaProva::calcolaEApplica()
{
    EsitoCalcolo e = calcola();
    EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
    ApplicaScritture(pratica, e.scritture);
    return e.scritture;
}
