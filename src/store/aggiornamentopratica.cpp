#include "store/aggiornamentopratica.h"

#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "store/aggiornamentotabelle.h"
#include "store/cartellalavoro.h"
#include "store/nuovapratica.h"
#include "store/pacchettipratica.h"

#include <QFileInfo>

#include <functional>

namespace qv
{

namespace
{

using PerRecord = std::function<void(ClientDataSet &)>;

QString percorso(const QString &cartella, const char *file)
{
    return PercorsoInCartella(cartella, QString::fromLatin1(file));
}

void carica(ClientDataSet &ds, const QString &cartella, const char *file)
{
    loadFromFile(ds, percorso(cartella, file));
    ds.setReadOnly(false);
    ds.setLogChanges(false);
}

void salva(ClientDataSet &ds, const QString &cartella, const char *file,
           PacketFormat forma = PacketFormat::Xml)
{
    saveToFile(ds, percorso(cartella, file), forma);
}

void ogniRecord(ClientDataSet &ds, const PerRecord &f)
{
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        f(ds);
        ds.post();
    }
}

// One part of a step: when the packet lacks its marker field, the new fields are added
// (fields it already has stay as they are), the part's values are set on every record and
// the packet is written back whole. Records keep every value, their ids included.
void parte(const QString &cartella, const char *file, const char *marker, const char *tracciato,
           const PerRecord &valori = {})
{
    ClientDataSet ds;
    carica(ds, cartella, file);
    if (ds.hasField(QString::fromLatin1(marker)))
        return;
    for (const FieldDef &f : CampiDaTracciato(tracciato))
        if (!ds.hasField(f.name))
            ds.addFieldDef(f);
    if (valori)
        ogniRecord(ds, valori);
    salva(ds, cartella, file);
}

} // namespace

void AggiornaCronologiaSiria(const QString &c)
{
    parte(c, "CRONOLOGIA.XML", "DATAIMPEGNOSIRIA", "CODFISLOCATORESIRIA:S16 DATAIMPEGNOSIRIA:D");
}

void AggiornaPagamentoAnnualita(const QString &c)
{
    parte(c, "CRONOLOGIA.XML", "CODFISINTCONTRATTI", "DATAPAGAMENTOANNSUCC:D CODFISINTCONTRATTI:S16");
    parte(c, "DATI.XML", "SOGGETTORR", "SOGGETTORR:S5 DATARR:D");
}

void AggiornaCodiceNegozio(const QString &c)
{
    // The deed code a new pratica of the same type gets: a loan for use is "8001", not the
    // lease code the original step gave it.
    parte(c, "DATI.XML", "CODICENEGOZIO", "CODICENEGOZIO:S5", [](ClientDataSet &ds) {
        const QString tipo = ds.value("TIPOCONTRATTO").toString();
        ds.setValue("CODICENEGOZIO",
                    tipo == QLatin1String("AFFITTO DI FONDO RUSTICO")  ? QStringLiteral("7201")
                    : tipo == QLatin1String("COMODATO D'USO GRATUITO") ? QStringLiteral("8001")
                                                                       : QStringLiteral("7202"));
    });
}

void AggiornaProssimaScadenza(const QString &c)
{
    parte(c, "DATI.XML", "NEXTSCADENZACALC",
          "DATACESSFABB:D NEXTSCADENZADATE:D NEXTSCADENZADESC:W100 NEXTSCADENZACALC:B",
          [](ClientDataSet &ds) { ds.setValue("NEXTSCADENZACALC", true); });
    parte(c, "CRONOLOGIA.XML", "DESCIMPORTOTRIBUTO1",
          "CALCTRIBSPEC:B DESCIMPORTOTRIBUTO1:M DESCIMPORTOTRIBUTO1SCONTO:M DESCIMPORTOTRIBUTO2:M"
          " DESCIMPORTOBOLLO:M DESCSANZIONI:M DESCINTERESSI:M",
          [](ClientDataSet &ds) { ds.setValue("CALCTRIBSPEC", true); });
}

void AggiornaBancheAzienda(const QString &c, bool tabellaBanche)
{
    if (tabellaBanche)
        return AggiornaTabellaBancheAzienda(c);
    if (!QFileInfo::exists(percorso(c, "CEDOLARE.XML")))
        CreaFileCedolare(c);
}

void AggiornaComuneTensione(const QString &c)
{
    parte(c, "DATI.XML", "COMUNETENSIONE", "COMUNETENSIONE:B FORNITOCOS:B CEDUTOCOS:B",
          [](ClientDataSet &ds) { ds.setValue("COMUNETENSIONE", true); });
}

void AggiornaStampaDelega(const QString &c)
{
    parte(c, "CRONOLOGIA.XML", "STAMPADELEGA", "STAMPADELEGA:B");
}

void AggiornaContrattoDaStampare(const QString &c)
{
    parte(c, "CONTRATTO.XML", "DASTAMPARE", "DASTAMPARE:B",
          [](ClientDataSet &ds) { ds.setValue("DASTAMPARE", true); });
}

void AggiornaBolloAllegati(const QString &c)
{
    parte(c, "CRONOLOGIA.XML", "IMPOSTABOLLOALLEGATI", "ALLEGATI:B IMPOSTABOLLOALLEGATI:C");
}

void AggiornaControparte(const QString &c)
{
    ClientDataSet ds;
    carica(ds, c, "CRONOLOGIA.XML");
    if (ds.hasField("CODFISCONTROPARTE"))
        return;
    ds.addFieldDef(stringField("CODFISCONTROPARTE", 16));
    if (ds.hasField("AGGIORNAMENTOISTAT"))
        ds.retypeField("AGGIORNAMENTOISTAT", bcdField("AGGIORNAMENTOISTAT", 3));
    salva(ds, c, "CRONOLOGIA.XML");
}

void AggiornaSoggettoTestiBase(const QString &c)
{
    parte(c, "DATI.XML", "IDSOGGETTOTESTIBASE", "IDSOGGETTOTESTIBASE:W3");
}

void AggiornaGaranzieTelematica(const QString &c)
{
    parte(c, "DATI.XML", "TIPOGARANZIA", "TIPOGARANZIA:W1 CODFISGARANTE:W16 CODFISGARANTE2:W16");
    parte(c, "CRONOLOGIA.XML", "SUBENTRO",
          "OPZIONICEDOLARE:B CDC:B NUMSCRITTURE:I NUMRICEVUTE:I NUMMAPPE:I INTERMEDIARIOCOGNOME:W60"
          " INTERMEDIARIONOME:W40 INTERMEDIARIOCODFIS:W16 RAPPLEGALECOGNOME:W60 RAPPLEGALENOME:W40"
          " RAPPLEGALECODFIS:W16 RAPPLEGALETIPO:W2 TRASMISSIONETELEMATICA:B IDCEDENTI:M IDCESSIONARI:M"
          " IDLOCATORICS:M CIN:W1 SUBENTRO:B CODFISSUBENTRANTE:W16");
}

void AggiornaUfficioF23(const QString &c)
{
    parte(c, "CRONOLOGIA.XML", "INTERMEDIARIONORICH",
          "INTERMEDIARIONORICH:B UFFICIOF23:W150 CODICEUFFICIOF23:W5",
          [](ClientDataSet &ds) { ds.setValue("INTERMEDIARIONORICH", true); });
}

void AggiornaImprenditoreGiovanile(const QString &c)
{
    parte(c, "DATI.XML", "IMPGIOVANILE", "IMPGIOVANILE:B",
          [](ClientDataSet &ds) { ds.setValue("IMPGIOVANILE", false); });
}

void AggiornaCodiceIdentificativo(const QString &c)
{
    parte(c, "DATI.XML", "CODIDENTIFICATIVO", "CODIDENTIFICATIVO:W17");
}

void AggiornaCasiParticolari(const QString &c)
{
    parte(c, "DATI.XML", "RLICASIPARTICOLARI", "RLICASIPARTICOLARI:W1 RLIEVENTIECCEZIO:B");
    parte(c, "CRONOLOGIA.XML", "SUBENTROLEGGE", "SUBENTROLEGGE:B",
          [](ClientDataSet &ds) { ds.setValue("SUBENTROLEGGE", false); });
}

void AggiornaQualitaTerreni(const QString &c)
{
    parte(c, "IMMOBILI.XML", "QUALITA", "RAL:C QUALITA:W80");
}

void AggiornaAutoverifica(const QString &c)
{
    parte(c, "DATI.XML", "AUTOVERIFICA", "CONTRIBUENTE:W5 COOBLIGATO:W5 AUTOVERIFICA:B");
    parte(c, "CRONOLOGIA.XML", "CANONEADEMPIMENTO", "STAMPASOGGETTI:B CANONEADEMPIMENTO:C");
}

void AggiornaRappresentanteLegale(const QString &c)
{
    parte(c, "SOGGETTI.XML", "RAPPLEGALETIPO",
          "RAPPLEGALECOGNOME:W60 RAPPLEGALENOME:W40 RAPPLEGALECODFIS:W16 RAPPLEGALETIPO:W2");
    {
        ClientDataSet ds;
        carica(ds, c, "IMMOBILI.XML");
        const int i = ds.fieldIndex("CONSISTENZA");
        if (i >= 0 && ds.fieldDefs()[i].size == 9) {
            FieldDef nuovo = ds.fieldDefs()[i];
            nuovo.size = 20;
            ds.retypeField("CONSISTENZA", nuovo);
            salva(ds, c, "IMMOBILI.XML");
        }
    }
    // The energy-performance sentence of the documentation variable, checked at every opening.
    static const QString frase =
        QStringLiteral("La parte conduttrice dichiara di aver ricevuto le informazioni e la documentazione "
                       "comprensiva dell'attestato");
    ClientDataSet ds;
    carica(ds, c, "VARIABILI.XML");
    if (ds.locate("NOME", {QStringLiteral("DOCUMENTAZIONE")})) {
        const QString testo = ds.value("TESTO").toString();
        if (!testo.contains(frase)) {
            ds.edit();
            ds.setValue("TESTO", testo + QStringLiteral(". ") + frase +
                                     QStringLiteral(" relativo alla prestazione energetica dell'edificio o "
                                                    "dell'unità immobiliare"));
            ds.post();
        }
    }
    salva(ds, c, "VARIABILI.XML", PacketFormat::Binary);
}

void AggiornaGaranziaSoggettaIva(const QString &c)
{
    {
        ClientDataSet ds;
        carica(ds, c, "DATI.XML");
        if (!ds.hasField("GARANZIASOGGIVA")) {
            for (const FieldDef &f :
                 CampiDaTracciato("GARANZIASOGGIVA:B CONTRATTOINDETERMINATO:B CONDIZIONESOSPENSIVA:B"
                                  " CLAUSOLAPENALEVOLONTARIA:B CONTRATTONONALLEGATO:B"))
                if (!ds.hasField(f.name))
                    ds.addFieldDef(f);
            const int i = ds.fieldIndex("RLIEVENTIECCEZIO");
            if (i >= 0 && ds.fieldDefs()[i].type != FieldType::WideString) {
                // The old flag becomes the code the editor lists: "1" for the exceptional
                // events it meant, "0" (blank) otherwise.
                std::vector<bool> vecchi;
                for (ds.first(); !ds.eof(); ds.next())
                    vecchi.push_back(ds.value(i).toBool());
                ds.retypeField("RLIEVENTIECCEZIO", wideStringField("RLIEVENTIECCEZIO", 1));
                size_t n = 0;
                ogniRecord(ds, [&](ClientDataSet &d) {
                    d.setValue("RLIEVENTIECCEZIO", vecchi[n++] ? QStringLiteral("1") : QStringLiteral("0"));
                });
            }
            salva(ds, c, "DATI.XML");
        }
    }
    parte(c, "SOGGETTI.XML", "TIPOLOGIACONDUTTORE", "TIPOLOGIACONDUTTORE:W1 NONPRESENTEINCONTRATTO:B",
          [](ClientDataSet &ds) {
              if (ds.value("TIPO").toInt() == 2)
                  ds.setValue("TIPOLOGIACONDUTTORE", QStringLiteral("3"));
          });
    parte(c, "CRONOLOGIA.XML", "IBAN",
          "TIPOLOGIASUBENTRO:W1 RAVVOPESANZIONIBOLLO:C RAVVOPEINTERESSIBOLLO:C DESCSANZIONIBOLLO:M"
          " DESCINTERESSIBOLLO:M IBAN:W27");
}

void AggiornaPeriodoPrecedente(const QString &c)
{
    parte(c, "CRONOLOGIA.XML", "DALGIORNOPERIODOPREC", "DALGIORNOPERIODOPREC:D ALGIORNOPERIODOPREC:D");
}

void AggiornaCanoneVariabile(const QString &c)
{
    static const char *canoni = "CANONEANNUALITA1:C CANONEANNUALITA2:C CANONEANNUALITA3:C CANONEANNUALITA4:C"
                                " CANONEANNUALITA5:C CANONEANNUALITA6:C CANONEANNUALITA7:C CANONEANNUALITA8:C"
                                " CANONEANNUALITA9:C";
    parte(c, "DATI.XML", "CANONEANNUALITA1", canoni);
    parte(c, "CRONOLOGIA.XML", "ANNUALITACANONEVARIABILE",
          (QByteArray("ANNUALITACANONEVARIABILE:I ") + canoni).constData());
}

void AggiornaTipologiaImmobile(const QString &c)
{
    parte(c, "IMMOBILI.XML", "TIPOLOGIAIMMOBILE", "TIPOLOGIAIMMOBILE:S1");
}

void AggiornaComuneCatastale(const QString &c)
{
    parte(c, "IMMOBILI.XML", "COMUNECATASTALE", "COMUNECATASTALE:S5");
}

void AggiornaTardivitaAnnualita(const QString &c)
{
    parte(c, "CRONOLOGIA.XML", "TARDIVITAANNUALITASUCCESSIVA", "TARDIVITAANNUALITASUCCESSIVA:S1");
}

void AggiornaScadenzaRavvedimento(const QString &c)
{
    ClientDataSet dati;
    carica(dati, c, "DATI.XML");
    dati.first();
    const QDate scadenza =
        dati.hasField("NEXTSCADENZADATE") ? dati.value("NEXTSCADENZADATE").toDate() : QDate();
    if (!scadenza.isValid())
        return;
    ClientDataSet cr;
    carica(cr, c, "CRONOLOGIA.XML");
    if (cr.isEmpty() || !cr.hasField("RAVVOPEDDISCA"))
        return;
    cr.last();
    static const QStringList tipi{QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)"),
                                  QStringLiteral("STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)"),
                                  QStringLiteral("STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)"),
                                  QStringLiteral("PROROGA DEL CONTRATTO (UNICA SOLUZIONE)"),
                                  QStringLiteral("PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)"),
                                  QStringLiteral("PROROGA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)")};
    if (!tipi.contains(cr.value("TIPOADEMPIMENTO").toString()) || !cr.value("RAVVOPEDDISCA").isNull())
        return;
    cr.edit();
    cr.setValue("RAVVOPEDDISCA", scadenza);
    cr.post();
    salva(cr, c, "CRONOLOGIA.XML", PacketFormat::Binary);
}

void AggiornaInvioAccatastamento(const QString &c)
{
    parte(c, "IMMOBILI.XML", "INVIADIACCATASTAMENTO", "INVIADIACCATASTAMENTO:B");
}

void AggiornaProtocolloTelematico(const QString &c)
{
    if (!QFileInfo::exists(percorso(c, "RICEVUTE.XML")))
        CreaFileRicevute(c);
    parte(c, "CRONOLOGIA.XML", "PROTOCOLLOTELEMATICO", "PROTOCOLLOTELEMATICO:W20");
    ClientDataSet ds;
    carica(ds, c, "CONTRATTO.XML");
    const int i = ds.fieldIndex("DASTAMPARE");
    if (i < 0 || ds.fieldDefs()[i].isInteger())
        return;
    // Print options become integers: 1 where a node was to be printed, 0 elsewhere; a node
    // that had no option at all is not printed either, and gets 0 rather than no value.
    std::vector<int> stampa;
    for (ds.first(); !ds.eof(); ds.next())
        stampa.push_back(ds.value("DASTAMPARE").toBool() ? 1 : 0);
    ds.retypeField("DASTAMPARE", integerField("DASTAMPARE"));
    size_t n = 0;
    ogniRecord(ds, [&](ClientDataSet &r) { r.setValue("DASTAMPARE", stampa[n++]); });
    salva(ds, c, "CONTRATTO.XML");
}

void AggiornaRinegoziazione(const QString &c)
{
    parte(c, "CRONOLOGIA.XML", "NUMEROPAGINERINEGOZIAZIONE",
          "CANONEPRECEDENTE:C IMPONIBILEPRECEDENTE:C DATASTIPULARINEGOZIAZIONE:D DATAINIZIORINEGOZIAZIONE:D"
          " DATAFINERINEGOZIAZIONE:D NUMEROCOPIERINEGOZIAZIONE:I NUMEROPAGINERINEGOZIAZIONE:I");
}

void AggiornaPratica(const QString &c)
{
    AggiornaCronologiaSiria(c);
    AggiornaPagamentoAnnualita(c);
    AggiornaCodiceNegozio(c);
    AggiornaProssimaScadenza(c);
    AggiornaBancheAzienda(c, false);
    AggiornaComuneTensione(c);
    AggiornaStampaDelega(c);
    AggiornaContrattoDaStampare(c);
    AggiornaBolloAllegati(c);
    AggiornaControparte(c);
    AggiornaSoggettoTestiBase(c);
    AggiornaGaranzieTelematica(c);
    AggiornaUfficioF23(c);
    AggiornaImprenditoreGiovanile(c);
    AggiornaCodiceIdentificativo(c);
    AggiornaCasiParticolari(c);
    AggiornaQualitaTerreni(c);
    AggiornaAutoverifica(c);
    AggiornaRappresentanteLegale(c);
    AggiornaGaranziaSoggettaIva(c);
    AggiornaPeriodoPrecedente(c);
    AggiornaCanoneVariabile(c);
    AggiornaTipologiaImmobile(c);
    AggiornaComuneCatastale(c);
    AggiornaTardivitaAnnualita(c);
    AggiornaScadenzaRavvedimento(c);
    AggiornaInvioAccatastamento(c);
    AggiornaProtocolloTelematico(c);
    AggiornaRinegoziazione(c);
}

} // namespace qv
