/*
 * Writes the contract's properties into the loc:Immobili element, four to a module, and records
 * which data is missing and whether attachments become compulsory. SezioneImmobili decides if the
 * section is due, walks the property records and calls immobile() for the current one, which reads
 * its fields through the dataset's cursor and leaves municipality code, parcel and address to the
 * helpers. What is not XML goes into the shared ContestoRLI: the property counters,
 * obbligoAllegati and the messages in mancanti. The section reads contatoreLocatori, so the
 * lessors must have been counted before the call.
 */
#include "telematic/immobilirli.h"

#include "store/testo.h"
#include "telematic/codicirli.h"
#include "telematic/soggettirli.h"
#include "telematic/valorirli.h"

#include <optional>

namespace qv
{

namespace
{

QString s(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

bool pieno(const QString &testo)
{
    return !testo.trimmed().isEmpty();
}

// Decodes the literal as UTF-8, where s() reads Latin-1, because these messages carry accented
// letters. With n = 2 a text ending in "Foglio del " becomes "Foglio del 2° immobile".
QString numerato(const char *prima, int n)
{
    return QString::fromUtf8(prima) + QString::number(n) + QStringLiteral("° immobile");
}

struct CodiceComune {
    QString codice, sezione;
};

// The cadastral code of the current property's municipality and its section: from the
// municipalities table (or the code typed on the property where the table has no CODCF), then
// a replacement from the register-change table, or for land the one-letter section appended.
CodiceComune codiceComune(ContestoRLI &c)
{
    ClientDataSet &im = c.immobili();
    const QString sezione = im.value(s("SEZIONE")).toString();
    CodiceComune r{QString(), sezione};
    const QString comune = im.value(s("COMUNE")).toString();
    const bool proprio = pieno(comune);
    // A municipality made of blanks counts as none; the contract's municipality and province are
    // then looked up instead.
    if (proprio) {
        if (const auto t = c.tabelle().comune(comune, im.value(s("PROVINCIA")).toString())) {
            const QString digitato = im.value(s("COMUNECATASTALE")).toString();
            // The typed code is taken when the table row has an empty codiceCf and something was
            // typed; otherwise the row's codice is used.
            r.codice = t->codiceCf.isEmpty() && pieno(digitato) ? digitato : t->codice;
        }
    } else if (const auto t =
                   c.tabelle().comune(c.dato(s("COMUNE")).toString(), c.dato(s("PROVINCIA")).toString())) {
        r.codice = t->codice;
    }
    // The register-change lookup uses the municipality name and the section as stored. A match
    // replaces both code and section, even when the municipality table gave no code.
    if (im.value(s("CATASTO")).toString() != QLatin1String("CT")) {
        if (const auto v = c.tabelle().voltura(proprio ? comune : c.dato(s("COMUNE")).toString(), sezione)) {
            r.codice = v->codice;
            r.sezione = v->sezione;
        }
    } else if (sezione.size() == 1) {
        // Code "A123" with section "B" becomes "A123B", which still fits the limit of 5 given
        // where immobile() writes it.
        r.codice += sezione;
    }
    return r;
}

// reg:Particella and, after a "/" or else a blank, reg:Particella_Denominatore (also empty).
void particella(NodoXml &dati, const QString &mappale)
{
    // The slash is sought before the blank: "12 3/4" splits into "12 3" and "4", while "12 3"
    // splits into "12" and "3". The caller trims the text first, so an outer blank is not taken
    // for a separator.
    qsizetype separatore = mappale.indexOf(QLatin1Char('/'));
    if (separatore < 0)
        separatore = mappale.indexOf(QLatin1Char(' '));
    if (separatore < 0) {
        dati.aggiungi(s("reg:Particella"), TestoXmlRLI(mappale));
        return;
    }
    dati.aggiungi(s("reg:Particella"), TestoXmlRLI(mappale.left(separatore).trimmed()));
    dati.aggiungi(s("reg:Particella_Denominatore"), TestoXmlRLI(mappale.mid(separatore + 1).trimmed()));
}

// loc:TipologiaIndirizzo from the street-type word the address begins with, loc:Indirizzo the
// rest. The message for a missing street type names the property unless the address is the
// contract's own.
void indirizzo(ContestoRLI &c, NodoXml &immobile, const QString &testo, bool fabbricato,
               const QString &senzaDug)
{
    const QString dug = DugIndirizzo(testo);
    const QString tipologia = TestoXmlRLI(dug, 30);
    if (!tipologia.isEmpty())
        immobile.aggiungi(s("loc:TipologiaIndirizzo"), tipologia);
    else if (fabbricato)
        c.mancanti.aggiungi(kMancantiImmobili, senzaDug);
    // The street type is cut off by its length, which relies on DugIndirizzo returning the very
    // start of the text: with "VIA" found in "VIA ROMA 3" the rest is "ROMA 3".
    immobile.aggiungi(s("loc:Indirizzo"), TestoXmlRLI(testo.mid(dug.size(), 999).trimmed(), 35));
}

// Works on the record under the cursor and must not move it, because SezioneImmobili steps through
// the records. Missing data does not stop the writing; it adds a message to mancanti and goes on.
void immobile(ContestoRLI &c, NodoXml &modulo)
{
    ClientDataSet &im = c.immobili();
    // The count runs on across modules, so the fifth property is number 5 although it opens the
    // second module.
    const int n = ++c.contatoreImmobili;
    NodoXml &i = modulo.aggiungi(s("loc:Immobile"));
    i.aggiungi(s("loc:NumeroProgressivoImmobile"), NumeroProgressivoRLI(n));
    const QString tipologia = im.value(s("TIPOLOGIAIMMOBILE")).toString();
    i.aggiungi(s("loc:TipologiaImmobile"), tipologia);
    if (tipologia != QLatin1String("1"))
        ++c.immobiliNonPrincipali;

    const CodiceComune codice = codiceComune(c);
    i.aggiungi(s("loc:CodiceComuneCatastale"), TestoXmlRLI(codice.codice, 5));
    const QString catasto = im.value(s("CATASTO")).toString();
    const bool terreno = catasto == QLatin1String("CT");
    const bool fabbricato = catasto == QLatin1String("CF");
    i.aggiungi(s("loc:TipoCatasto"), terreno ? s("T") : s("U"));
    if (terreno)
        c.obbligoAllegati = true;
    i.aggiungi(s("loc:PorzioneImmobile"), im.value(s("PORZIONE")).toBool() ? s("P") : s("I"));
    const QString sezione = TestoXmlRLI(codice.sezione, 3);
    // A one-letter section of land is already the last letter of the municipality code and is not
    // written a second time; a building gets its section whatever the length.
    if (fabbricato ? !sezione.isEmpty() : sezione.size() > 1)
        i.aggiungi(s("loc:SezioneUrbana"), sezione);

    const bool accatastamento = im.value(s("INVIADIACCATASTAMENTO")).toBool();
    // For a property still being entered in the register this flag takes the place of
    // loc:DatiCatastali, and no message about sheet or parcel is raised.
    if (accatastamento) {
        i.aggiungi(s("loc:InViaDiAccatastamento"), s("1"));
        c.obbligoAllegati = true;
    } else {
        NodoXml &dati = i.aggiungi(s("loc:DatiCatastali"));
        const QString foglio = TestoXmlRLI(im.value(s("FOGLIO")).toString().trimmed());
        dati.aggiungi(s("reg:Foglio"), foglio);
        particella(dati, im.value(s("MAPPALE")).toString().trimmed());
        const QString sub = im.value(s("SUB")).toString().trimmed();
        if (!sub.isEmpty())
            dati.aggiungi(s("reg:Subalterno"), TestoXmlRLI(sub));
        if (foglio.isEmpty())
            c.mancanti.aggiungi(kMancantiImmobili,
                                numerato("Non è stato specificato il numero di Foglio del ", n));
        // particella() adds reg:Particella on both of its paths, even for empty text, so the
        // pointer is not null here. Keep that if particella() changes.
        if (!pieno(dati.figlio(u"reg:Particella")->testo))
            c.mancanti.aggiungi(kMancantiImmobili,
                                numerato("Non è stato specificato il numero di Particella del ", n));
    }

    const QString comuneProprio = im.value(s("COMUNE")).toString();
    const bool proprio = pieno(comuneProprio);
    // Municipality and province come from the same source, either the property or the contract, so
    // the two are not mixed.
    const QString provinciaStored =
        proprio ? im.value(s("PROVINCIA")).toString() : c.dato(s("PROVINCIA")).toString();
    const QString comune = TestoXmlRLI(
        NomeComuneRLI(c, proprio ? comuneProprio : c.dato(s("COMUNE")).toString(), provinciaStored), 40);
    const QString provincia = TestoXmlRLI(provinciaStored);
    i.aggiungi(s("loc:Comune"), comune);
    i.aggiungi(s("loc:Provincia"), provincia);
    if (!pieno(comune))
        c.mancanti.aggiungi(kMancantiImmobili,
                            numerato("Non è stato specificato il Comune di ubicazione del ", n));
    if (!pieno(provincia))
        c.mancanti.aggiungi(kMancantiImmobili,
                            numerato("Non è stata specificata la Provincia di ubicazione del ", n));

    const QString categoria = im.value(s("CATEGORIA")).toString();
    if (fabbricato || accatastamento) {
        // The slash goes: "A/2" is written "A2". The import's leggiImmobile() puts it back.
        const QString scritta = TestoXmlRLI(QString(categoria).remove(QLatin1Char('/')));
        i.aggiungi(s("loc:CategoriaCatastale"), scritta);
        if (!pieno(scritta))
            c.mancanti.aggiungi(kMancantiImmobili,
                                numerato("Non è stata specificata la Categoria catastale del ", n));
    }
    // Categories beginning with F get no income element. An empty category does get one, and
    // "0,00" is reported as missing for buildings alone.
    if (!categoria.startsWith(QLatin1Char('F'))) {
        const QString rendita = ImportoRLI(im.value(s("RENDITA")).toFixed(2));
        i.aggiungi(s("loc:RenditaCatastale"), rendita);
        if (rendita == QLatin1String("0,00") && fabbricato)
            c.mancanti.aggiungi(kMancantiImmobili,
                                numerato("Non è stata specificata la Rendita catastale del ", n));
    }

    const QString ubicazione = im.value(s("UBICAZIONE")).toString().trimmed();
    const QString generale = c.dato(s("INDIRIZZO")).toString().trimmed();
    // The property's own address carries its street number inside the text, while the contract's
    // address keeps it in NCIVICO, hence the extra element in the second branch.
    if (!ubicazione.isEmpty()) {
        indirizzo(c, i, ubicazione, fabbricato,
                  numerato("Non è stata specificata la Tipologia dell'indirizzo del ", n));
    } else if (!generale.isEmpty()) {
        indirizzo(c, i, generale, fabbricato,
                  QStringLiteral("Non è stata specificata la Tipologia dell'indirizzo dell'immobile"));
        const QString civico = c.dato(s("NCIVICO")).toString();
        if (pieno(civico))
            i.aggiungi(s("loc:NumCivico"), TestoXmlRLI(civico.trimmed(), 10));
    }
    // figlio() gives null when there was neither address to write. The text is blank when the
    // address held nothing but its street type.
    if (const NodoXml *scritto = i.figlio(u"loc:Indirizzo"); scritto && !pieno(scritto->testo) && fabbricato)
        c.mancanti.aggiungi(kMancantiImmobili, numerato("Non è stato specificato l'Indirizzo del ", n));
}

} // namespace

// The section is due for a first registration, for a contract with CDC set, for a fulfilment other
// than "4" with cedolare code 1 or 2, its condition met and at least one lessor, and for
// fulfilment "4" with cedolare code 2.
void SezioneImmobili(ContestoRLI &c, NodoXml &documento)
{
    const QString &a = c.codiceAdempimento;
    const bool scritta = c.primaRegistrazione || c.campo(s("CDC")).toBool() ||
                         (a != QLatin1String("4") && TraCodici(c.codiceCedolare, {"1", "2"}) &&
                          c.condizioneCedolare && c.contatoreLocatori > 0) ||
                         (a == QLatin1String("4") && c.codiceCedolare == QLatin1String("2"));
    if (!scritta)
        return;
    NodoXml &immobili = documento.aggiungi(s("loc:Immobili"));
    ClientDataSet &im = c.immobili();
    im.first();
    // Rounds up: 4 records give (4 + 3) / 4 = 1 module, 5 give 2, and none gives 0, which leaves
    // loc:Immobili empty. The inner loop ends at the fourth slot or after the last record.
    const int moduli = (im.recordCount() + 3) / 4;
    for (int m = 0; m < moduli; ++m) {
        NodoXml &modulo = immobili.aggiungi(m == 0 ? s("loc:PrimoModulo") : s("loc:Modulo"));
        for (int slot = 0; slot < 4 && !im.eof(); ++slot, im.next())
            immobile(c, modulo);
    }
    // The test below must follow the loop, since immobile() is what advances both counters.
    im.first();
    // Appurtenances beyond three, or no main property, need the contract.
    if (c.immobiliNonPrincipali > 3 || c.immobiliNonPrincipali == c.contatoreImmobili)
        c.obbligoAllegati = true;
}

} // namespace qv
