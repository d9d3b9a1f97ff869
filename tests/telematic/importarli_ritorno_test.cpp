// The writer's golden files read back: each pratica of tests/support/praticherli is written by
// the writer into its golden file; that file is imported into a fresh pratica with everything
// ticked and every row chosen, and every field is compared with the original as the writer
// cleaned it. What the file cannot carry is listed here, field by field, so that a mapping line
// missing from the shipped table fails. The pratica read back is then written again (after what
// the RLI window sets when it is shown) and compared with the golden file.
#include "aiutiimportarli.h"
#include "praticherli.h"

#include "platform/date.h"
#include "store/listecampi.h"
#include "store/pacchettipratica.h"
#include "store/tipicontratto.h"
#include "telematic/valorirli.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <map>
#include <optional>

using namespace qv;
using namespace qvtest;

namespace
{

// What a field of the original becomes: not carried by the file (the reason), or the value the
// writer made of it, from the original record and its element in the file (the party or the
// property; the document for the general data and the fulfilment).
using Derivato =
    std::function<Value(ClientDataSet &originale, const NodoXml &elemento, const NodoXml &radice)>;
struct Regola {
    const char *nonPortato = nullptr;
    Derivato atteso;
};
using Regole = std::map<QString, Regola>;

Regola nonPortato(const char *perche)
{
    return {perche, {}};
}
Regola atteso(const Value &v)
{
    return {nullptr, [v](ClientDataSet &, const NodoXml &, const NodoXml &) { return v; }};
}
Regola atteso(Derivato d)
{
    return {nullptr, std::move(d)};
}
// The text the file holds at a path below the element.
QString nelFile(const NodoXml &e, const QString &percorso)
{
    const NodoXml *n = &e;
    for (const QString &nome : percorso.split('/'))
        if (!(n = n->figlio(nome)))
            return {};
    return n->testo;
}
Regola dalFile(const char *percorso)
{
    return atteso([p = QString::fromLatin1(percorso)](ClientDataSet &, const NodoXml &e, const NodoXml &) {
        return Value(nelFile(e, p));
    });
}
// Written only when not empty and not "0": read back as "0".
Regola zeroSeVuoto(const char *campo)
{
    return atteso([c = QString::fromLatin1(campo)](ClientDataSet &o, const NodoXml &, const NodoXml &) {
        const QString v = o.value(c).toString();
        return Value(v.isEmpty() ? QStringLiteral("0") : v);
    });
}
// An amount of the file, as the import reads it.
Regola importoDalFile(const char *percorso)
{
    return atteso([p = QString::fromLatin1(percorso)](ClientDataSet &, const NodoXml &e, const NodoXml &) {
        Fixed f;
        return ImportoDaRLI(nelFile(e, p), &f) ? Value(f) : Value();
    });
}
// The last property of the file, for the general data's address.
const NodoXml *ultimoImmobile(const NodoXml &radice)
{
    const NodoXml *ultimo = nullptr;
    if (const NodoXml *s = radice.figlio(u"loc:Documento")->figlio(u"loc:Immobili"))
        for (const auto &m : s->figli())
            for (const auto &e : m->figli())
                ultimo = e.get();
    return ultimo;
}
Regola dallUltimoImmobile(std::initializer_list<const char *> elementi)
{
    QStringList nomi;
    for (const char *e : elementi)
        nomi << QString::fromLatin1(e);
    return atteso([nomi](ClientDataSet &, const NodoXml &, const NodoXml &radice) {
        QStringList parti;
        if (const NodoXml *i = ultimoImmobile(radice))
            for (const QString &n : nomi)
                if (!nelFile(*i, n).isEmpty())
                    parti << nelFile(*i, n);
        return Value(parti.join(' '));
    });
}
// An amount written only when above zero.
Regola seSopraZero(const char *campo)
{
    return atteso([c = QString::fromLatin1(campo)](ClientDataSet &o, const NodoXml &, const NodoXml &) {
        const Fixed f = o.value(c).toFixed(2);
        return f.units > 0 ? Value(f) : Value();
    });
}

void aggiungi(Regole &r, std::initializer_list<const char *> campi, const char *perche)
{
    for (const char *c : campi)
        r[QString::fromLatin1(c)] = nonPortato(perche);
}

// The fields of each packet the RLI file never carries.
Regole nonPortatiDati()
{
    Regole r;
    aggiungi(r, {"FRAZIONE", "PIANO", "SCALA", "INTERNO", "NOTE", "LUOGOSTIPULA", "NUMEROCOPIERILASCIATE"},
             "no element of the file");
    aggiungi(r, {"SOGGETTOCDC", "DATACDC",   "CEDENTECF",           "DATACF",       "USOCF",
                 "USOPRECF",    "VANICF",    "ACCESSORICF",         "INGRESSICF",   "QUESTURACF",
                 "DATADVL",     "USODVL",    "SOGGETTORR",          "DATARR",       "DATACESSFABB",
                 "FORNITOCOS",  "CEDUTOCOS", "IDSOGGETTOTESTIBASE", "IMPGIOVANILE", "CONTRIBUENTE",
                 "COOBLIGATO"},
             "data of the other forms");
    aggiungi(r,
             {"TIPOADEMPIMENTOREGTELEMATICA", "AUTOVERIFICA", "CODICENEGOZIO", "NEXTSCADENZADATE",
              "NEXTSCADENZADESC", "NEXTSCADENZACALC"},
             "the program's own, set again by the editor and the RLI window");
    aggiungi(r, {"CAP", "UFFICIO"}, "looked up again in the municipalities and offices");
    aggiungi(r, {"SOGGETTOIVA"}, "written from the contract code, not from the field");
    aggiungi(r, {"CONTRATTONONALLEGATO"}, "also written when the RLI window lists no attachment");
    aggiungi(r, {"COMUNETENSIONE"}, "set from the contract type chosen");
    // The yearly rent, for the whole term when the contract is no longer than a year.
    r["CANONE"] = importoDalFile("loc:Documento/loc:Frontespizio/loc:ImportoCanone");
    r["TIPOCANONE"] = atteso([](ClientDataSet &o, const NodoXml &, const NodoXml &radice) {
        QDate da, a;
        DataDaRLI(nelFile(radice, "loc:Documento/loc:Frontespizio/loc:DataInizio"), &da);
        DataDaRLI(nelFile(radice, "loc:Documento/loc:Frontespizio/loc:DataFine"), &a);
        const bool rustico = o.value("TIPOCONTRATTO").toString() == QLatin1String("AFFITTO DI FONDO RUSTICO");
        return Value(!rustico && MesiTraDate(da, a) > 11 ? "ANNUALE" : "INTERA DURATA DEL CONTRATTO");
    });
    r["COMUNE"] = dallUltimoImmobile({"loc:Comune"});
    r["PROVINCIA"] = dallUltimoImmobile({"loc:Provincia"});
    r["INDIRIZZO"] = dallUltimoImmobile({"loc:TipologiaIndirizzo", "loc:Indirizzo"});
    r["NCIVICO"] = dallUltimoImmobile({"loc:NumCivico"});
    // Written as its year.
    r["DATAREGISTRAZIONE"] = atteso([](ClientDataSet &o, const NodoXml &, const NodoXml &) {
        const QDate d = o.value("DATAREGISTRAZIONE").toDate();
        return d.isValid() ? Value(QDate(d.year(), 1, 1)) : Value();
    });
    r["RLICASIPARTICOLARI"] = zeroSeVuoto("RLICASIPARTICOLARI");
    r["RLIEVENTIECCEZIO"] = zeroSeVuoto("RLIEVENTIECCEZIO");
    return r;
}

Regole nonPortatiCronologia()
{
    Regole r;
    aggiungi(r,
             {"AGGIORNAMENTOISTAT",
              "AGGIORNAMENTOISTATPERC",
              "AGGIORNAMENTOISTATMESE",
              "CODICETRIBUTO1",
              "CODICETRIBUTO2",
              "DESCRIZIONETRIBUTO1",
              "DESCRIZIONETRIBUTO2",
              "IMPORTOTRIBUTO2",
              "CALCTRIBSPEC",
              "DESCIMPORTOTRIBUTO1",
              "DESCIMPORTOTRIBUTO1SCONTO",
              "DESCIMPORTOTRIBUTO2",
              "DESCIMPORTOBOLLO",
              "DESCSANZIONI",
              "DESCINTERESSI",
              "DESCSANZIONIBOLLO",
              "DESCINTERESSIBOLLO",
              "RAVVOPEDDISCA",
              "RAVVOPEDDIVER",
              "RAVVOPEGG",
              "RAVVOPEGG1",
              "RAVVOPEGG2"},
             "computed by the tax computation");
    aggiungi(r,
             {"DATAVERSAMENTO", "CONCESSIONARIOF23", "DELEGAF23", "AGENZIAF23", "PROVINCIAF23",
              "CCBANCARIOF23", "ABIF23", "CABF23", "AZIENDA", "AZIENDACAB", "DELEGACOGNOME", "DELEGANOME",
              "STAMPADELEGA", "CIN", "UFFICIOF23", "CODICEUFFICIOF23", "CODFISIINTCCREGTELEMATICA"},
             "data of the payment forms");
    aggiungi(r, {"CODFISLOCATORESIRIA", "DATAIMPEGNOSIRIA", "CODFISINTCONTRATTI", "CODFISCONTROPARTE"},
             "data of the older telematic files");
    aggiungi(r,
             {"CODFISRICHREGTELEMATICA", "IDCEDENTI", "IDCESSIONARI", "IDLOCATORICS", "OPZIONICEDOLARE",
              "TRASMISSIONETELEMATICA", "STAMPASOGGETTI"},
             "chosen in the RLI window");
    aggiungi(r, {"SUBENTRO", "SUBENTROLEGGE", "CODFISSUBENTRANTE"},
             "the successor is written as a party alone");
    aggiungi(r, {"ALLEGATI"}, "written only through the annexes' counts");
    aggiungi(r, {"IMPOSTABOLLOALLEGATI"}, "summed into the stamp duty");
    aggiungi(r, {"DATAADEMPIMENTO"}, "written as a year or an end date by kind, never whole");
    aggiungi(r,
             {"DALGIORNOPERIODOPREC", "ALGIORNOPERIODOPREC", "ANNUALITACANONEVARIABILE", "CANONEANNUALITA1",
              "CANONEANNUALITA2", "CANONEANNUALITA3", "CANONEANNUALITA4", "CANONEANNUALITA5",
              "CANONEANNUALITA6", "CANONEANNUALITA7", "CANONEANNUALITA8", "CANONEANNUALITA9",
              "CANONEPRECEDENTE", "IMPONIBILEPRECEDENTE", "PROTOCOLLOTELEMATICO"},
             "no element of the file for these fulfilments");
    for (const char *importo : {"IMPORTOTRIBUTO1", "RAVVOPESANZIONI", "RAVVOPEINTERESSI",
                                "RAVVOPESANZIONIBOLLO", "RAVVOPEINTERESSIBOLLO"})
        r[QLatin1String(importo)] = seSopraZero(importo);
    // The annexes' counts, when the contract has annexes and each is above zero.
    for (const char *numero : {"NUMSCRITTURE", "NUMRICEVUTE", "NUMMAPPE"})
        r[QLatin1String(numero)] = atteso(
            Derivato([c = QString::fromLatin1(numero)](ClientDataSet &o, const NodoXml &, const NodoXml &) {
                const qint64 n = o.value(c).toInt();
                return o.value("ALLEGATI").toBool() && n > 0 ? Value(int64_t(n)) : Value();
            }));
    r["CANONEADEMPIMENTO"] = importoDalFile("loc:Documento/loc:Frontespizio/loc:ImportoCanone");
    r["DELEGACODFIS"] = dalFile("loc:DatiGenerali/loc:Versamento/reg:CodiceFiscaleTitolareCC");
    r["IBAN"] = dalFile("loc:DatiGenerali/loc:Versamento/reg:IBAN"); // written when something is due
    r["IDUNICO"] = nonPortato("new ids");
    // Told by the requester's tax code, the intermediary's or not.
    r["INTERMEDIARIONORICH"] = atteso([](ClientDataSet &, const NodoXml &, const NodoXml &radice) {
        return Value(
            nelFile(radice, "loc:Documento/loc:Frontespizio/loc:Richiedente/loc:CodiceFiscale") !=
            nelFile(radice, "loc:Documento/loc:Frontespizio/loc:ImpegnoATrasmettere/reg:CFintermediario"));
    });
    r["IMPOSTABOLLO"] = atteso([](ClientDataSet &o, const NodoXml &, const NodoXml &) {
        const Fixed f = o.value("IMPOSTABOLLO").toFixed(2), a = o.value("IMPOSTABOLLOALLEGATI").toFixed(2);
        return f.units + a.units > 0 ? Value(Fixed::fromUnits(f.units + a.units)) : Value();
    });
    return r;
}

Regole nonPortatiSoggetti()
{
    Regole r;
    aggiungi(
        r, {"CALCCODICE",     "SCIVILE",         "LDIRES",          "PDIRES",       "CAPDIRES",   "IDIRES",
            "NCIVICODIRES",   "NAZIONEDIRES",    "LSEDELEG",        "PSEDELEG",     "CAPSEDELEG", "ISEDELEG",
            "NCIVICOSEDELEG", "NAZIONESEDELEG",  "TRIBUNALE",       "REGIMP",       "REA",        "CAPSOC",
            "CAPSOCINTVERS",  "TELEFONO",        "EMAIL",           "PERCPOSSESSO", "TIPODOCCCF", "NUMDOCCCF",
            "AUTDOCCCF",      "DATADOCCCF",      "DATASCADENZACCF", "TIPODOCPDS",   "NUMDOCPDS",  "AUTDOCPDS",
            "DATADOCPDS",     "DATASCADENZAPDS", "LEGALI"},
        "no element of the file");
    aggiungi(r, {"RAPPLEGALECOGNOME", "RAPPLEGALENOME", "RAPPLEGALECODFIS", "RAPPLEGALETIPO"},
             "only the requester's representative is written, from the fulfilment");
    r["LDINAS"] = dalFile("loc:PersoneFisiche/sc:ComuneNascita"); // the place, in both languages in BZ
    r["RICHIEDENTE"] = atteso([](ClientDataSet &o, const NodoXml &, const NodoXml &radice) {
        return Value(TestoXmlRLI(o.value("CODFIS").toString()) ==
                     nelFile(radice, "loc:Documento/loc:Frontespizio/loc:Richiedente/loc:CodiceFiscale"));
    });
    aggiungi(r, {"IDUNICO"}, "new ids; the shares are compared by the parties they name");
    return r;
}

Regole nonPortatiImmobili()
{
    Regole r;
    aggiungi(r, {"ZONA", "CLASSE", "CONSISTENZA", "GRAFFATI", "GRAFFATITESTO", "RAL", "QUALITA", "NCIVICO"},
             "no element of the file");
    aggiungi(r, {"IDUNICO", "ORDINE"}, "new ids, the properties in the order read");
    aggiungi(r, {"QUOTE", "QUOTETESTO"}, "compared by the parties they name");
    r["COMUNECATASTALE"] = dalFile("loc:CodiceComuneCatastale"); // from the municipalities table
    r["COMUNE"] = dalFile("loc:Comune");                         // the general data's when empty
    r["SEZIONE"] = dalFile("loc:SezioneUrbana");                 // a land section of one letter ends the code
    // "123 4" is written as "123" and "4", "123/" as "123" and nothing.
    r["MAPPALE"] = atteso([](ClientDataSet &, const NodoXml &e, const NodoXml &) {
        const QString den = nelFile(e, "loc:DatiCatastali/reg:Particella_Denominatore");
        return Value(nelFile(e, "loc:DatiCatastali/reg:Particella") +
                     (den.isEmpty() ? QString() : '/' + den));
    });
    // Under the flat-rate option when one of its relations says so.
    r["OPZIONECEDOLARE"] = atteso([](ClientDataSet &, const NodoXml &e, const NodoXml &radice) {
        const QString numero = QString::number(nelFile(e, "loc:NumeroProgressivoImmobile").toInt());
        bool cedolare = false;
        if (const NodoXml *s = radice.figlio(u"loc:Documento")->figlio(u"loc:Relazioni"))
            for (const auto &m : s->figli())
                for (const auto &r : m->figli())
                    cedolare = cedolare || (nelFile(*r, "loc:ImmobileNumero") == numero &&
                                            nelFile(*r, "loc:Cedolare") == QLatin1String("S"));
        return Value(cedolare);
    });
    r["PROVINCIA"] = dalFile("loc:Provincia");
    // The street-type word and the rest, or the general data's address and number.
    r["UBICAZIONE"] = atteso([](ClientDataSet &, const NodoXml &e, const NodoXml &) {
        QStringList parti;
        for (const char *p : {"loc:TipologiaIndirizzo", "loc:Indirizzo", "loc:NumCivico"})
            if (!nelFile(e, QLatin1String(p)).isEmpty())
                parti << nelFile(e, QLatin1String(p));
        return Value(parti.join(' '));
    });
    return r;
}

// A value as the writer leaves it: texts cleaned, amounts to the cent.
Value comeScritto(const FieldDef &def, const Value &v)
{
    if (def.isText())
        return Value(TestoXmlRLI(v.toString()));
    if (def.type == FieldType::Boolean)
        return Value(v.toBool());
    if (def.type == FieldType::Bcd)
        return v.isNull() ? Value() : Value(v.toFixed(2));
    return v;
}

// Both sides in the field's terms: a null text is an empty one, a null flag a false one.
Value normale(const FieldDef &def, const Value &v)
{
    if (def.isText())
        return Value(v.toString());
    if (def.type == FieldType::Boolean)
        return Value(v.toBool());
    if (def.isInteger())
        return v.isNull() ? Value() : Value(v.toInt());
    return v;
}

void confronta(const char *tabella, ClientDataSet &originale, ClientDataSet &importato, const Regole &regole,
               const NodoXml &elemento, const NodoXml &radice)
{
    for (const FieldDef &def : importato.fieldDefs()) {
        const auto it = regole.find(def.name);
        if (it != regole.end() && it->second.nonPortato)
            continue;
        const Value atteso = it != regole.end() ? it->second.atteso(originale, elemento, radice)
                                                : comeScritto(def, originale.value(def.name));
        EXPECT_EQ(normale(def, importato.value(def.name)).toString().toStdString(),
                  normale(def, atteso).toString().toStdString())
            << tabella << "." << def.name.toStdString();
    }
}

// The record elements of a section of the document, in file order.
std::vector<const NodoXml *> record(const NodoXml &documento, const char *sezione)
{
    std::vector<const NodoXml *> r;
    if (const NodoXml *s = documento.figlio(QString::fromLatin1(sezione)))
        for (const auto &m : s->figli())
            for (const auto &e : m->figli())
                r.push_back(e.get());
    return r;
}

// What the RLI window sets when it is shown, on the pratica's last fulfilment: the requester
// (the party marked as such, else the first) with a company's representative, and the flat-rate
// choices rebuilt from the lessors' own flags.
void PredefinitiFinestraRLI(Pratica &p)
{
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    c.last();
    auto s = p.ClientDataSetSOGGETTI.clone(false);
    qint64 richiedente = 0;
    for (s->first(); !s->eof() && !richiedente; s->next())
        if (s->value("RICHIEDENTE").toBool())
            richiedente = s->value("IDUNICO").toInt();
    if (!richiedente && !s->isEmpty()) {
        s->first();
        richiedente = s->value("IDUNICO").toInt();
    }
    c.edit();
    if (richiedente && s->locate("IDUNICO", {Value(int64_t(richiedente))})) {
        c.setValue("CODFISRICHREGTELEMATICA", QString::number(richiedente));
        if (s->value("NATURA").toString() == QLatin1String("PERSONA GIURIDICA"))
            for (const char *campo :
                 {"RAPPLEGALECOGNOME", "RAPPLEGALENOME", "RAPPLEGALECODFIS", "RAPPLEGALETIPO"})
                c.setValue(QLatin1String(campo), s->value(QLatin1String(campo)));
    }
    QList<SceltaCedolareLocatore> scelte;
    for (s->first(); !s->eof(); s->next())
        if (s->value("TIPO").toInt() == 1)
            scelte << SceltaCedolareLocatore{s->value("IDUNICO").toString(),
                                             QChar(s->value("OPZIONECEDOLARE").toBool() ? u'S' : u'N')};
    c.setValue("IDLOCATORICS", ComponiListaLocatoriCS(scelte));
    c.post();
}

// The elements of two documents that differ: "path: golden -> written again", a missing one
// as "(assente)".
void differenze(const NodoXml &a, const NodoXml &b, const QString &percorso, QStringList &out)
{
    const QString qui = percorso + QLatin1Char('/') + a.nome;
    if (a.figli().empty() && b.figli().empty()) {
        if (a.testo != b.testo)
            out << qui + QStringLiteral(": ") + a.testo.left(40) + QStringLiteral(" -> ") + b.testo.left(40);
        return;
    }
    // Children paired by name and place among those of that name.
    QHash<QString, int> visti;
    for (const auto &f : a.figli()) {
        int n = visti[f->nome]++;
        const NodoXml *altro = nullptr;
        for (const auto &g : b.figli())
            if (g->nome == f->nome && n-- == 0) {
                altro = g.get();
                break;
            }
        if (altro)
            differenze(*f, *altro, qui, out);
        else
            out << qui + QLatin1Char('/') + f->nome + QStringLiteral(": (assente)");
    }
    QHash<QString, int> contati;
    for (const auto &f : a.figli())
        ++contati[f->nome];
    QHash<QString, int> altri;
    for (const auto &g : b.figli())
        if (++altri[g->nome] > contati.value(g->nome))
            out << qui + QLatin1Char('/') + g->nome + QStringLiteral(": (in più) ") + g->testo.left(40);
}

struct Caso {
    const char *golden;
    std::function<std::unique_ptr<PraticaBuilder>()> pratica;
    int righeAllegati;
    // The fields this file does not carry, or carries in another form, beyond the lists above.
    std::function<void(Regole &dati, Regole &adempimento, Regole &soggetti, Regole &immobili)> regole;
    // What writing the pratica read back changes in the file.
    QStringList differenze;
};

const QString kDocumento = QStringLiteral("/documenti/Contratto negozio piazza centrale 2023.Q7V");

class RitornoRLI : public AmbienteRLI
{
protected:
    void verifica(const Caso &caso)
    {
        SCOPED_TRACE(caso.golden);
        CartellaTemporanea temp;
        auto b = caso.pratica();
        auto originale = b->apri();
        const QByteArray golden = leggi(QStringLiteral(QV_FIXTURES_DIR "/rli/") + QLatin1String(caso.golden));
        ASSERT_FALSE(golden.isEmpty());

        PraticaBuilder nuova(1);
        auto p = nuova.apri();
        p->cNomeFilePraticaQ7 = kDocumento;
        {
            ImportazioneFileRLI imp(*p, QStringLiteral("golden.RLI"), nullptr, &comuniSpediti());
            imp.PreparaDatiSorgente();
            imp.ImpostaMappa(mappaSpedita());
            imp.LeggiFileRLI(golden);
            const int tipo =
                imp.tipiContratto().indexOf(originale->ClientDataSetDATI.value("TIPOCONTRATTO").toString());
            ASSERT_GE(tipo, 0) << imp.tipiContratto().join('|').toStdString();
            imp.ScegliTipoContratto(tipo);
            ASSERT_TRUE(imp.Avanti());
            ASSERT_TRUE(imp.ImportaQuadriRLI());
        }

        Regole dati = nonPortatiDati(), adempimento = nonPortatiCronologia(), soggetti = nonPortatiSoggetti(),
               immobili = nonPortatiImmobili();
        caso.regole(dati, adempimento, soggetti, immobili);

        const auto albero = LeggiAlberoRLI(golden);
        const NodoXml &documento = *albero->figlio(u"loc:Documento");
        confronta("DATI", originale->ClientDataSetDATI, p->ClientDataSetDATI, dati, *albero, *albero);
        originale->ClientDataSetCRONOLOGIA.last();
        ASSERT_EQ(p->ClientDataSetCRONOLOGIA.recordCount(), 1);
        p->ClientDataSetCRONOLOGIA.first();
        confronta("CRONOLOGIA", originale->ClientDataSetCRONOLOGIA, p->ClientDataSetCRONOLOGIA, adempimento,
                  *albero, *albero);
        // The attachment, decoded into the working folder under its name.
        const QString immagine =
            nelFile(documento, "loc:Frontespizio/loc:Registrazione/loc:Allegati/reg:ImageData");
        if (!immagine.isEmpty()) {
            const QString nome =
                nelFile(documento, "loc:Frontespizio/loc:Registrazione/loc:Allegati/reg:FileName");
            EXPECT_EQ(leggi(QDir(p->cArchivioPath).filePath("$RLI$-001-" + nome)),
                      QByteArray::fromBase64(immagine.toLatin1()));
        }

        // Parties by their tax code; those the file leaves out are listed by the case.
        auto so = originale->ClientDataSetSOGGETTI.clone(false);
        auto si = p->ClientDataSetSOGGETTI.clone(false);
        QHash<qint64, QString> codiciOriginali, codiciImportati; // IDUNICO -> CODFIS
        for (so->first(); !so->eof(); so->next())
            codiciOriginali.insert(so->value("IDUNICO").toInt(), so->value("CODFIS").toString());
        for (si->first(); !si->eof(); si->next()) {
            codiciImportati.insert(si->value("IDUNICO").toInt(), si->value("CODFIS").toString());
            SCOPED_TRACE(si->value("CODFIS").toString().toStdString());
            ASSERT_TRUE(so->locate("CODFIS", {si->value("CODFIS")}));
            const NodoXml *elemento = &documento;
            for (const NodoXml *e : record(documento, "loc:Soggetti"))
                if (nelFile(*e, "loc:CodiceFiscale") == si->value("CODFIS").toString())
                    elemento = e;
            if (!documento.figlio(u"loc:Relazioni"))
                soggetti["OPZIONECEDOLARE"] = nonPortato("carried by the relations only");
            confronta("SOGGETTI", *so, *si, soggetti, *elemento, *albero);
        }
        // Properties in their order; the shares as the parties they name, to the cent.
        auto io = originale->ClientDataSetIMMOBILI.clone(false);
        io->setIndexFieldNames("ORDINE;IDUNICO");
        auto ii = p->ClientDataSetIMMOBILI.clone(false);
        ii->setIndexFieldNames("ORDINE;IDUNICO");
        if (ii->isEmpty())
            return riscrivi(caso, *p, golden);
        ASSERT_EQ(ii->recordCount(), io->recordCount());
        auto quote = [](const QString &testo, const QHash<qint64, QString> &codici) {
            QStringList righe;
            for (const RigaQuota &r : ScomponiQuote(testo))
                righe << codici.value(r.id.value_or(0)) + ' ' + ImportoRLI(NumeroPercentuale(r.percentuale));
            return righe;
        };
        const auto elementi = record(documento, "loc:Immobili");
        ASSERT_EQ(int(elementi.size()), io->recordCount());
        for (io->first(), ii->first(); !io->eof(); io->next(), ii->next()) {
            SCOPED_TRACE(io->recNo());
            confronta("IMMOBILI", *io, *ii, immobili, *elementi[size_t(io->recNo() - 1)], *albero);
            if (!documento.figlio(u"loc:Relazioni"))
                continue; // the file carries the shares in its relations only
            QStringList attese = quote(io->value("QUOTE").toString(), codiciOriginali);
            if (attese.isEmpty()) // the writer shares a property without shares among the lessors
                for (auto it = codiciOriginali.begin(); it != codiciOriginali.end(); ++it)
                    if (so->locate("IDUNICO", {Value(int64_t(it.key()))}) && so->value("TIPO").toInt() == 1)
                        attese << it.value() + ' ' + ImportoRLI(100.0 / ClientDataSetTipo(*so, 1));
            std::sort(attese.begin(), attese.end());
            QStringList lette = quote(ii->value("QUOTE").toString(), codiciImportati);
            std::sort(lette.begin(), lette.end());
            EXPECT_EQ(lette.join('|').toStdString(), attese.join('|').toStdString());
        }
        riscrivi(caso, *p, golden);
    }

    static int ClientDataSetTipo(ClientDataSet &s, int tipo)
    {
        auto c = s.clone(false);
        int n = 0;
        for (c->first(); !c->eof(); c->next())
            n += c->value("TIPO").toInt() == tipo;
        return n;
    }

    void riscrivi(const Caso &caso, Pratica &p, const QByteArray &golden)
    {
        PredefinitiFinestraRLI(p);
        const RisultatoFileRLI r = ScriviFileRLI(p, ModoRLI::Stampa, caso.righeAllegati, &comuniSpediti(),
                                                 pipeline, [] { return kGiornoInvioRLI; });
        ASSERT_TRUE(r.scritto());
        const QByteArray scritto = leggi(r.percorso);
        QStringList diff;
        const auto a = LeggiAlberoRLI(golden), b = LeggiAlberoRLI(scritto);
        differenze(*a, *b, QString(), diff);
        diff.replaceInStrings("/loc:Fornitura/loc:Documento/", QString());
        EXPECT_EQ(diff.join("\n").toStdString(), caso.differenze.join("\n").toStdString());
        if (caso.differenze.isEmpty()) {
            EXPECT_EQ(scritto, golden) << "the same bytes";
        }
    }

    PipelineRegistrata pipeline;
};

} // namespace

TEST_F(RitornoRLI, FirstRegistration)
{
    verifica({"prima_registrazione_l1.RLI",
              PraticaRLIPrimaRegistrazione,
              0,
              [](Regole &d, Regole &, Regole &, Regole &) {
                  d["NUMEROCOPIECONTRATTO"] = atteso(1); // 0 is written as one copy
              },
              // The property's address came from the general data; read back it is its own, with
              // the number.
              {"loc:Immobili/loc:PrimoModulo/loc:Immobile/loc:Indirizzo: DEI GRACCHI -> DEI GRACCHI 12",
               "loc:Immobili/loc:PrimoModulo/loc:Immobile/loc:NumCivico: (assente)"}});
}

TEST_F(RitornoRLI, CompanyIntermediaryWithAmountsGuaranteeAndAttachment)
{
    verifica({"intermediario_s1_allegato.RLI",
              PraticaRLIIntermediario,
              1,
              [](Regole &, Regole &, Regole &, Regole &) {},
              {// The RLI window gives the requester the first party's representative, which the
               // file carries for the requester only.
               "loc:Frontespizio/loc:Richiedente/loc:Rappresentante: (assente)",
               // The flag of the annexes goes with the counts.
               "loc:Frontespizio/loc:Registrazione/loc:Contratto/loc:NumeroAllegatoA: (assente)",
               "loc:Frontespizio/loc:Registrazione/loc:Contratto/loc:NumeroAllegatoC: (assente)",
               // The RLI window makes the attachment's PDF/A and its work file again.
               "loc:Frontespizio/loc:Registrazione/loc:Allegati: (assente)"}});
}

// A later fulfilment carries no signature and no properties, and for most kinds no contract
// dates and rent.
void successivo(Regole &d, bool periodo)
{
    aggiungi(d, {"DATASTIPULA", "NUMEROPAGINECONTRATTO"}, "not written for a later fulfilment");
    if (!periodo)
        aggiungi(d, {"DALGIORNO", "ALGIORNO", "TIPOCANONE", "CANONE"}, "not written for this fulfilment");
    aggiungi(d, {"COMUNE", "PROVINCIA", "INDIRIZZO", "NCIVICO"}, "no property written for this fulfilment");
}

TEST_F(RitornoRLI, Termination)
{
    verifica({"risoluzione_l1.RLI",
              PraticaRLIRisoluzione,
              0,
              [](Regole &d, Regole &, Regole &s, Regole &) {
                  successivo(d, false);
                  aggiungi(s, {"SESSO", "DDINAS", "LDINAS", "PDINAS", "OPZIONECEDOLARE"},
                           "no party written: the lessor is the requester's name alone");
              },
              // The option code comes from the lessors' flags, which the file does not carry here.
              {"loc:Frontespizio/loc:AdempSucc/loc:CedolareSecca: (assente)"}});
}

TEST_F(RitornoRLI, FiveLessorsTwoTenantsFivePropertiesTwelveRelations)
{
    const char *primo = "loc:Immobili/loc:PrimoModulo/loc:Immobile/";
    auto riga = [primo](const char *resto) { return QString::fromLatin1(primo) + QLatin1String(resto); };
    verifica({"cinque_locatori_l1.RLI",
              PraticaRLICinqueLocatori,
              1,
              [](Regole &, Regole &, Regole &, Regole &) {},
              {// Municipalities read in both languages are no longer found in the table.
               riga("loc:CodiceComuneCatastale: A952 -> "), riga("loc:CodiceComuneCatastale: A952 -> "),
               riga("loc:CodiceComuneCatastale: A952 -> "),
               // "123/" read back as "123".
               riga("loc:DatiCatastali/reg:Particella_Denominatore: (assente)"),
               // The general data's address became the property's own, with the number.
               riga("loc:Indirizzo: DEI PORTICI -> DEI PORTICI 20/A"), riga("loc:NumCivico: (assente)"),
               riga("loc:CodiceComuneCatastale: F132 -> "),
               "loc:Immobili/loc:Modulo/loc:Immobile/loc:CodiceComuneCatastale: F849A -> "}});
}

TEST_F(RitornoRLI, SuccessorAlone)
{
    verifica({"subentro_l1.RLI",
              PraticaRLISubentro,
              0,
              [](Regole &d, Regole &c, Regole &, Regole &) {
                  successivo(d, true);
                  // Code 1 stands for both later yearly payments.
                  c["TIPOADEMPIMENTO"] = atteso("PROROGA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)");
              },
              // The take-over is not carried: the successor is no longer written alone, and the
              // year of the payment went with the fulfilment's date.
              {"loc:Frontespizio/loc:Richiedente/loc:TipologiaRichiedente: 3 -> 1",
               "loc:Frontespizio/loc:AdempSucc/loc:Annualita: 2024 -> 0",
               "loc:Soggetti/loc:PrimoModulo/loc:Conduttore: (assente)"}});
}

TEST_F(RitornoRLI, Assignment)
{
    verifica(
        {"cessione_l1.RLI",
         PraticaRLICessione,
         0,
         [](Regole &d, Regole &c, Regole &, Regole &) {
             successivo(d, false);
             // An assignment's end is its date, read back as the end of the fulfilment.
             c["DATAFINEPROROGA"] = atteso(QDate(2024, 2, 1));
         },
         {// The requesting lessor is not among the parties an assignment lists: the RLI
          // window takes the first party read.
          "/loc:Fornitura/loc:Intestazione/loc:CodiceFiscaleFornitore: PRDGRG60A20D969P -> BCGMRC87L07C621Z",
          "/loc:Fornitura/loc:DatiGenerali/loc:Versamento/reg:CodiceFiscaleTitolareCC: PRDGRG60A20D969P -> "
          "BCGMRC87L07C621Z",
          "loc:Frontespizio/loc:Richiedente/loc:CodiceFiscale: PRDGRG60A20D969P -> BCGMRC87L07C621Z",
          "loc:Frontespizio/loc:Richiedente/loc:PersoneFisiche/loc:Cognome: PARODI -> BACIGALUPO",
          "loc:Frontespizio/loc:Richiedente/loc:PersoneFisiche/loc:Nome: GIORGIO -> MARCO",
          // The date of the fulfilment is not carried whole.
          "loc:Frontespizio/loc:AdempSucc/loc:DataFine: 01022024 -> ",
          // Who gives and who takes the contract is not carried.
          "loc:Soggetti/loc:PrimoModulo/loc:Conduttore: (assente)",
          "loc:Soggetti/loc:PrimoModulo/loc:Conduttore: (assente)"}});
}
