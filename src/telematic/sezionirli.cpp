/*
 * Builds the XML tree of an RLI filing from a ContestoRLI. CostruisciFornituraRLI writes the
 * header and the payment data, then runs the functions of SezioniDocumento in their order; the
 * front page branches between a first registration and a later fulfilment. The sections read their
 * values through the context and also write to it: missing data go to c.mancanti, the need for
 * attachments to c.obbligoAllegati, the working files consumed to c.fileLavoroLetti. A missing
 * value is noted and the build goes on, while an attachment that cannot be opened ends it with an
 * exception.
 */
#include "telematic/sezionirli.h"

#include "platform/date.h"
#include "store/fileroutines.h"
#include "store/interrogazionipratica.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"
#include "store/tipicontratto.h"
#include "telematic/codicirli.h"
#include "telematic/immobilirli.h"
#include "telematic/produttoresoftware.h"
#include "telematic/relazionirli.h"
#include "telematic/soggettirli.h"
#include "telematic/valorirli.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace qv
{

namespace
{

// For plain ASCII literals only: in a UTF-8 source an accented letter is two bytes, which
// fromLatin1 would turn into two wrong characters. That is why the messages with "è" use
// QStringLiteral instead.
QString s(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Text made only of blanks counts as empty, the same test richiesto applies.
bool pieno(const Value &v)
{
    return !v.toString().trimmed().isEmpty();
}

// A flag: "1" when set, no element otherwise.
void flag(NodoXml &padre, const char *nome, bool acceso)
{
    if (acceso)
        padre.aggiungi(s(nome), QStringLiteral("1"));
}

// An element whose empty text is filed as missing data.
NodoXml &richiesto(ContestoRLI &c, NodoXml &padre, const char *nome, const QString &testo,
                   const QString &categoria, const QString &voce)
{
    // Missing data do not interrupt the writing: the entry is filed and the element is added all
    // the same, so a single build gathers the gaps of every section it runs through.
    if (testo.trimmed().isEmpty())
        c.mancanti.aggiungi(categoria, voce);
    return padre.aggiungi(s(nome), testo);
}

QString data(const Value &v)
{
    return DataRLI(v.toDate());
}

// An invalid date gives an empty text, not a year 0. The callers rely on it: the annuity replaces
// the empty text with "0", the registration year counts it as a missing detail.
QString anno(const Value &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? QString::number(d.year()) : QString();
}

// The requester's name as a natural person or as another subject.
void nomeRichiedente(NodoXml &richiedente, bool personaFisica, const QString &cognome, const QString &nome)
{
    // For a subject that is not a natural person the whole name travels in "cognome" (the field is
    // COGNOME-RAGSOC in the parties' table) and "nome" is ignored.
    if (personaFisica) {
        NodoXml &pf = richiedente.aggiungi(s("loc:PersoneFisiche"));
        pf.aggiungi(s("loc:Cognome"), TestoXmlRLI(cognome, 24));
        pf.aggiungi(s("loc:Nome"), TestoXmlRLI(nome, 20));
    } else {
        richiedente.aggiungi(s("loc:SoggettiDiversiDaPF"))
            .aggiungi(s("loc:Denominazione"), TestoXmlRLI(cognome, 60));
    }
}

// The party named by the requester's tax code: the first with that CODFIS, or the requester
// itself when its code is empty (another party without a code is not the requester).
bool trovaSoggettoRichiedente(ContestoRLI &c)
{
    // A successful search leaves the parties' dataset on the record found, and
    // FrontespizioRichiedente reads NATURA and the names from that current record. Any code that
    // moves the dataset between the two would file another party's name.
    ClientDataSet &sg = c.soggetti();
    if (!c.cfRichiedente.isEmpty())
        return sg.locate(s("CODFIS"), {Value(c.cfRichiedente)});
    // Reached only without a tax code. A code that is present but matches no party ends in false
    // above and is not retried by IDUNICO; a negative id means there is nothing to look for.
    return c.idRichiedente >= 0 && sg.locate(s("IDUNICO"), {Value(int64_t(c.idRichiedente))});
}

} // namespace

// --- loc:Fornitura ---------------------------------------------------------------------------

void SezioneIntestazione(ContestoRLI &c, NodoXml &fornitura)
{
    NodoXml &i = fornitura.aggiungi(s("loc:Intestazione"));
    i.aggiungi(s("loc:CodiceFornitura"), s("RLI12"));
    // The supplier is whoever transmits: type "10" with the intermediary's tax code, type "1" with
    // the requester's. The type and the code below must follow the same flag.
    i.aggiungi(s("loc:TipoFornitore"), c.intermediario ? s("10") : s("1"));
    if (c.intermediario)
        richiesto(c, i, "loc:CodiceFiscaleFornitore",
                  TestoXmlRLI(c.campo(s("INTERMEDIARIOCODFIS")).toString()), kMancantiRegistrazione,
                  QStringLiteral("Non è stato specificato il codice fiscale dell'intermediario"));
    else
        richiesto(
            c, i, "loc:CodiceFiscaleFornitore", TestoXmlRLI(c.cfRichiedente), kMancantiRegistrazione,
            QStringLiteral("Non è stato specificato il codice fiscale del richiedente la registrazione"));
}

// The competent office belongs to the first registration only; the bank details are written, and
// required, only when there is something to pay. A later fulfilment with a total of 0 therefore
// holds just the amount.
void SezioneDatiGenerali(ContestoRLI &c, NodoXml &fornitura)
{
    NodoXml &g = fornitura.aggiungi(s("loc:DatiGenerali"));
    if (c.primaRegistrazione)
        richiesto(c, g.aggiungi(s("loc:UfficioCompetente")), "loc:UfficioTerritoriale",
                  TestoXmlRLI(c.dato(s("CODICEUFFICIO")).toString()), kMancantiContratto,
                  QStringLiteral("Non è stato specificato l'ufficio territoriale competente"));
    if (positivo(c.totaleDaVersare)) {
        NodoXml &v = g.aggiungi(s("loc:Versamento"));
        richiesto(c, v, "reg:IBAN", TestoXmlRLI(c.campo(s("IBAN")).toString()), kMancantiVersamento,
                  QStringLiteral("Non è stato specificato il Codice IBAN"));
        // The intermediary's account needs both conditions: ADDEBITOCCINTERMEDIARIO has no effect
        // when the filing does not go through an intermediary, and the holder is then the
        // requester.
        const bool contoIntermediario = c.intermediario && c.campo(s("ADDEBITOCCINTERMEDIARIO")).toBool();
        richiesto(
            c, v, "reg:CodiceFiscaleTitolareCC",
            TestoXmlRLI(contoIntermediario ? c.campo(s("INTERMEDIARIOCODFIS")).toString() : c.cfRichiedente),
            kMancantiVersamento,
            QStringLiteral("Non è stato specificato il codice fiscale del titolare del conto"));
    }
    // Outside the condition above, so the amount is present even when nothing is due and
    // loc:Versamento is absent.
    g.aggiungi(s("loc:ImportoDaVersare"), ImportoRLI(c.totaleDaVersare));
}

// --- loc:Frontespizio ------------------------------------------------------------------------

void SezioneFrontespizio(ContestoRLI &c, NodoXml &documento)
{
    NodoXml &f = documento.aggiungi(s("loc:Frontespizio"));
    FrontespizioRichiedente(c, f);
    FrontespizioContratto(c, f);
}

// Writes the part of the front page about who asks. c.intermediarioRichiedente, not
// c.intermediario, decides whose code and name go in: an intermediary may transmit without being
// the requester.
void FrontespizioRichiedente(ContestoRLI &c, NodoXml &f)
{
    f.aggiungi(s("loc:IdentificativoProdSoftware"), PartitaIvaProduttoreSoftware());
    // Uses the two counters as they stand when the front page is built, which is before the
    // parties' and the properties' sections run. ImpostaNumeroModuliCompilati can replace the
    // number afterwards; both places keep it at 1 or more.
    f.aggiungi(s("loc:NumeroModuliCompilati"),
               QString::number(std::max(1, c.moduliSoggetti + c.moduliImmobili)));
    // The blanks inside the identifier are removed before the text is checked, so an IDTELEMATICO
    // made only of spaces is filed as missing.
    richiesto(c, f, "loc:IDContratto",
              TestoXmlRLI(c.campo(s("IDTELEMATICO")).toString().remove(QLatin1Char(' ')), 20),
              kMancantiRegistrazione,
              QStringLiteral("Non è stato specificato l'identificativo del contratto"));

    NodoXml &r = f.aggiungi(s("loc:Richiedente"));
    const QString cfIntermediario = c.campo(s("INTERMEDIARIOCODFIS")).toString();
    richiesto(c, r, "loc:CodiceFiscale", c.intermediarioRichiedente ? cfIntermediario : c.cfRichiedente,
              kMancantiRegistrazione,
              QStringLiteral("Non è stato specificato il codice fiscale del richiedente"));
    if (c.intermediarioRichiedente) {
        // A tax code beginning with a digit is a company's.
        const bool societa = !cfIntermediario.isEmpty() && cfIntermediario.front().isDigit() &&
                             cfIntermediario.front().unicode() < 0x80;
        // With an empty tax code "societa" stays false and the intermediary is written as a
        // natural person. The comparison with 0x80 is needed because QChar::isDigit also accepts
        // the digits of other scripts.
        nomeRichiedente(r, !societa, c.campo(s("INTERMEDIARIOCOGNOME")).toString(),
                        c.campo(s("INTERMEDIARIONOME")).toString());
    } else if (trovaSoggettoRichiedente(c)) {
        ClientDataSet &sg = c.soggetti();
        // When no party is found neither name element is written, and nothing is added to the
        // missing data for it.
        nomeRichiedente(r, sg.value(s("NATURA")).toString() == QLatin1String("PERSONA FISICA"),
                        sg.value(s("COGNOME-RAGSOC")).toString(), sg.value(s("NOME")).toString());
    }
    // The surname alone decides whether there is a representative. The other three values are
    // written as they are, without a check for missing data.
    if (pieno(c.campo(s("RAPPLEGALECOGNOME")))) {
        NodoXml &rl = r.aggiungi(s("loc:Rappresentante"));
        rl.aggiungi(s("loc:CodiceFiscaleRappresentante"),
                    TestoXmlRLI(c.campo(s("RAPPLEGALECODFIS")).toString()));
        rl.aggiungi(s("loc:CognomeRappresentante"),
                    TestoXmlRLI(c.campo(s("RAPPLEGALECOGNOME")).toString(), 24));
        rl.aggiungi(s("loc:NomeRappresentante"), TestoXmlRLI(c.campo(s("RAPPLEGALENOME")).toString(), 20));
        rl.aggiungi(s("loc:CodiceCarica"), TestoXmlRLI(c.campo(s("RAPPLEGALETIPO")).toString()));
    }
    r.aggiungi(s("loc:Firma"), s("1"));
    // "1" is the default. A first registration turns it into "2" when the intermediary is the
    // requester; a later fulfilment turns it into "3" when SUBENTRO is set. SUBENTRO is not read
    // on a first registration, nor the intermediary on a later one.
    QString tipologia = s("1");
    if (c.primaRegistrazione ? c.intermediarioRichiedente : c.campo(s("SUBENTRO")).toBool())
        tipologia = c.primaRegistrazione ? s("2") : s("3");
    r.aggiungi(s("loc:TipologiaRichiedente"), tipologia);
}

// Brings the rent to the figure the front page declares, starting from how TIPOCANONE says it is
// expressed: per month, per year or, in the remaining case, for the whole duration. The special
// cases are applied afterwards as replacements, so where several apply the last one in the code
// wins and their order matters.
double CanoneAnnuoRLI(ContestoRLI &c)
{
    const QString tipoCanone = c.dato(s("TIPOCANONE")).toString();
    const QString tipoContratto = c.dato(s("TIPOCONTRATTO")).toString();
    const QString casi = c.dato(s("RLICASIPARTICOLARI")).toString();
    const bool mensile = tipoCanone == QLatin1String("MENSILE");
    const bool annuale = tipoCanone == QLatin1String("ANNUALE");
    const bool fondoRustico = ContrattoDi(tipoContratto) == Contratto::FondoRustico;
    const bool terreni = tipoContratto.contains(QLatin1String("AFFITTO DI TERRENI"));

    if (c.primaRegistrazione) {
        const double canone = c.dato(s("CANONE")).toDouble();
        const double primaAnnualita = c.dato(s("CANONEANNUALITA1")).toDouble();
        const QDate dal = c.dato(s("DALGIORNO")).toDate();
        const QDate al = c.dato(s("ALGIORNO")).toDate();
        const int mesi = MesiTraDate(dal, al);
        double r;
        // A contract under 13 months declares its whole rent, a longer one twelve months of it.
        // Monthly 500: 6 months give 3000, 48 months give 6000. Rent for the whole duration: 18000
        // over 18 months gives 18000 / 18 * 12 = 12000. The division is reached only from 13
        // months up, so "mesi" cannot be 0 there. Where the special case asks for it, the first
        // year's rent is taken as entered.
        if (mensile)
            r = casi == QLatin1String("1") ? primaAnnualita : mesi < 13 ? canone * mesi : canone * 12;
        else if (annuale)
            r = canone;
        else
            r = TraCodici(casi, {"1", "3"}) ? primaAnnualita : mesi < 13 ? canone : canone / mesi * 12;
        if (fondoRustico)
            r = canone;
        // Comes after the fondo rustico case and overrides it. Land leases declare the rent of the
        // whole duration: monthly 500 for 24 months gives 12000, yearly 6000 for 3 years gives
        // 18000. A yearly rent with less than one full year counts once, since multiplying by 0
        // years would cancel it.
        if (terreni) {
            const int anni = AnniTraDate(dal, al);
            r = mensile ? canone * mesi : annuale && anni >= 1 ? canone * anni : canone;
        }
        return r;
    }

    // Later fulfilments start from the rent of the fulfilment itself, not from the contract's
    // CANONE.
    const double canone = c.campo(s("CANONEADEMPIMENTO")).toDouble();
    double r;
    if (mensile) {
        r = canone * 12;
    } else if (annuale) {
        r = canone;
    } else {
        // The new period begins the day after the previous one ends: with a previous end of
        // 31/12/2023 the months are counted from 01/01/2024 to DATAFINEPROROGA. An invalid date is
        // passed on unchanged. As above, the division takes place only from 13 months up.
        const QDate fine = c.campo(s("ALGIORNOPERIODOPREC")).toDate();
        const int mesi =
            MesiTraDate(fine.isValid() ? fine.addDays(1) : fine, c.campo(s("DATAFINEPROROGA")).toDate());
        r = mesi < 13 ? canone : canone / mesi * 12;
    }
    if (fondoRustico || terreni)
        r = c.campo(s("IMPONIBILE")).toDouble();
    // The first year's rent replaces the result only when it is above zero, so a field left empty
    // does not wipe out the computed rent.
    if (TraCodici(casi, {"1", "3"}) && positivo(c.campo(s("CANONEANNUALITA1")).toFixed(2)))
        r = c.campo(s("CANONEANNUALITA1")).toDouble();
    // Last because it overrides everything above: a renegotiation declares here the rent before
    // the change. A previous rent of 450 a month gives 5400, whatever the new one is; the new rent
    // goes into loc:Corrispettivo, written by SezioneAdempimentoSuccessivo.
    if (c.codiceAdempimento == QLatin1String("8"))
        r = c.campo(s("CANONEPRECEDENTE")).toDouble() * (mensile ? 12 : 1);
    return r;
}

// Writes the contract's data and then nests the amounts, the registration or the later fulfilment,
// and the commitment of the intermediary inside the front page. The elements come out in the order
// of the calls, so moving a call moves its block in the file.
void FrontespizioContratto(ContestoRLI &c, NodoXml &f)
{
    const QString &codice = c.codiceAdempimento;
    richiesto(c, f, "loc:TipologiaContratto", c.codiceContratto, kMancantiContratto,
              QStringLiteral("Non è stata specificata la tipologia del contratto"));
    // Every contract code but L1 and L2 calls for attachments. The flag is only ever raised in
    // these sections, never lowered, so other conditions can add to it in any order.
    if (!TraCodici(c.codiceContratto, {"L1", "L2"}))
        c.obbligoAllegati = true;

    if (c.primaRegistrazione || TraCodici(codice, {"1", "2", "8"})) {
        // Codes "2" and "8" describe the period that was running before the fulfilment, while a
        // first registration and code "1" use the contract's own dates. With code "2" the new end
        // goes into loc:DataFine of loc:AdempSucc.
        const bool periodoPrecedente = TraCodici(codice, {"2", "8"});
        const Value dal = periodoPrecedente ? c.campo(s("DALGIORNOPERIODOPREC")) : c.dato(s("DALGIORNO"));
        const Value al = periodoPrecedente ? c.campo(s("ALGIORNOPERIODOPREC")) : c.dato(s("ALGIORNO"));
        richiesto(c, f, "loc:DataInizio", data(dal), kMancantiContratto,
                  QStringLiteral("Non è stata specificata la data di inizio del contratto"));
        richiesto(c, f, "loc:DataFine", data(al), kMancantiContratto,
                  QStringLiteral("Non è stata specificata la data di fine del contratto"));
        f.aggiungi(s("loc:ImportoCanone"), ImportoRLI(CanoneAnnuoRLI(c)));
    }
    flag(f, "loc:ContrattoTempoIndeterminato", c.dato(s("CONTRATTOINDETERMINATO")).toBool());

    const bool esenteImposte = c.dato(s("ESENTEIMPOSTE")).toBool();
    const bool esenteBollo = c.dato(s("ESENTEBOLLO")).toBool();
    // Compared as whole units at two decimals, so rounding noise in a double cannot turn an equal
    // rent into an increase. Equal rents count as not increased: 500.00 against 500.00 leaves out
    // loc:ContrattoEsente even when an exemption is set.
    const bool rinegoziazioneNonInAumento =
        codice == QLatin1String("8") &&
        c.campo(s("CANONEPRECEDENTE")).toFixed(2).units >= c.campo(s("CANONEADEMPIMENTO")).toFixed(2).units;
    if ((esenteImposte || esenteBollo) && !rinegoziazioneNonInAumento)
        f.aggiungi(s("loc:ContrattoEsente"), esenteImposte && esenteBollo ? s("2")
                                             : esenteBollo                ? s("1")
                                                                          : s("3"));

    flag(f, "loc:CondizioneSospensiva", c.dato(s("CONDIZIONESOSPENSIVA")).toBool());
    flag(f, "loc:ClausolaPenaleVolontaria", c.dato(s("CLAUSOLAPENALEVOLONTARIA")).toBool());
    if (c.primaRegistrazione && c.dato(s("DEPOSITOTERZI")).toBool())
        SezioneGaranzia(c, f);
    // Set when the tax is settled in one payment for the whole duration, and also for a
    // renegotiation that raises the rent.
    flag(f, "loc:PagamentoInteraDurataContratto",
         FamigliaTipoAdempimento(AdempimentoDi(c.tipoAdempimento)) == FamigliaAdempimento::UnicaSoluzione ||
             (AdempimentoDi(c.tipoAdempimento) == Adempimento::Rinegoziazione &&
              RinegoziazioneInAumento(c.pratica, c.idAdempimento)));

    // Both a blank and "0" stand for no event, and neither produces an element.
    const QString eventi = c.dato(s("RLIEVENTIECCEZIO")).toString();
    if (!eventi.trimmed().isEmpty() && eventi != QLatin1String("0"))
        f.aggiungi(s("loc:EventiEccezionali"), eventi);
    // On later fulfilments the special case is repeated only for code "2", or for code "8" when
    // the case is "3". With code "8" and case "1" nothing is written, although CanoneAnnuoRLI
    // still looks at the case.
    const QString casi = c.dato(s("RLICASIPARTICOLARI")).toString();
    if (!casi.trimmed().isEmpty() && casi != QLatin1String("0") &&
        (c.primaRegistrazione || codice == QLatin1String("2") ||
         (codice == QLatin1String("8") && casi == QLatin1String("3"))))
        f.aggiungi(s("loc:CasiParticolari"), casi);

    SezioneImporti(c, f);
    if (c.primaRegistrazione)
        SezioneRegistrazione(c, f);
    else
        SezioneAdempimentoSuccessivo(c, f);
    if (c.intermediario)
        SezioneImpegnoATrasmettere(c, f);
    // The date comes from the context and not from the system clock, so the document depends only
    // on its input.
    f.aggiungi(s("loc:DataInvio"), DataRLI(c.oggi));
}

// Writes the guarantee given by third parties; FrontespizioContratto calls it only for a first
// registration with DEPOSITOTERZI set. Its mere presence makes attachments compulsory.
void SezioneGaranzia(ContestoRLI &c, NodoXml &f)
{
    c.obbligoAllegati = true;
    NodoXml &g = f.aggiungi(s("loc:Garanzia"));
    const QString tipo = c.dato(s("TIPOGARANZIA")).toString();
    g.aggiungi(s("loc:TipologiaGaranzia"), TestoXmlRLI(tipo));
    const Fixed deposito = c.dato(s("IMPORTODEPOSITO")).toFixed(2);
    g.aggiungi(s("loc:ImportoGaranziaPrestataDaTerzi"), ImportoRLI(deposito));
    // Type "3" has no guarantor, so no tax code is asked for. For the other types the first
    // guarantor is required, and the second is written only after a first one: a lone
    // CODFISGARANTE2 is left out.
    if (tipo != QLatin1String("3")) {
        const QString garante = c.dato(s("CODFISGARANTE")).toString();
        const QString secondo = c.dato(s("CODFISGARANTE2")).toString();
        richiesto(c, g, "loc:CodiceFiscaleGarante", garante, kMancantiContratto,
                  QStringLiteral("Non è stato specificato il codice fiscale del garante"));
        if (!garante.trimmed().isEmpty() && !secondo.trimmed().isEmpty())
            g.aggiungi(s("loc:CodiceFiscaleSecondoGarante"), TestoXmlRLI(secondo));
    }
    // The VAT flag needs a deposit above zero; with an amount of 0 a set GARANZIASOGGIVA gives no
    // element.
    flag(g, "loc:GaranziaSoggettaIva", positivo(deposito) && c.dato(s("GARANZIASOGGIVA")).toBool());
}

// Sums taxes, penalties and interest over the columns named and writes only the groups that hold
// something. With all six totals at zero even the enclosing loc:Importi is left out.
void SezioneImporti(ContestoRLI &c, NodoXml &f)
{
    const Fixed registro = c.somma({"IMPORTOTRIBUTO1"});
    const Fixed bollo = c.somma({"IMPOSTABOLLO", "IMPOSTABOLLOALLEGATI"});
    const Fixed sanzioni = c.somma({"RAVVOPESANZIONI"});
    const Fixed interessi = c.somma({"RAVVOPEINTERESSI"});
    const Fixed sanzioniBollo = c.somma({"RAVVOPESANZIONIBOLLO"});
    const Fixed interessiBollo = c.somma({"RAVVOPEINTERESSIBOLLO"});
    if (!positivo(registro) && !positivo(bollo) && !positivo(sanzioni) && !positivo(interessi) &&
        !positivo(sanzioniBollo) && !positivo(interessiBollo))
        return;
    NodoXml &i = f.aggiungi(s("loc:Importi"));
    if (positivo(registro) || positivo(bollo)) {
        NodoXml &imposte = i.aggiungi(s("loc:Imposte"));
        // Here each tax stands on its own: a zero one is omitted even when the other is present.
        if (positivo(registro))
            imposte.aggiungi(s("loc:ImpostaDiRegistro"), ImportoRLI(registro));
        if (positivo(bollo))
            imposte.aggiungi(s("loc:ImpostaDiBollo"), ImportoRLI(bollo));
    }
    // Unlike the taxes, penalties and interest are written in pairs: one positive amount brings
    // both elements. Penalties of 12.50 on registration and 0 on stamp duty give 12.50 and an
    // explicit zero.
    auto coppia = [&](const char *nome, const Fixed &diRegistro, const Fixed &diBollo) {
        if (!positivo(diRegistro) && !positivo(diBollo))
            return;
        NodoXml &n = i.aggiungi(s(nome));
        n.aggiungi(s("loc:ImpostaDiRegistro"), ImportoRLI(diRegistro));
        n.aggiungi(s("loc:ImpostaDiBollo"), ImportoRLI(diBollo));
    };
    coppia("loc:Sanzioni", sanzioni, sanzioniBollo);
    coppia("loc:Interessi", interessi, interessiBollo);
}

// The block of a first registration: the contract's data, the attached document if one was
// prepared, and the flag for a contract filed without it.
void SezioneRegistrazione(ContestoRLI &c, NodoXml &f)
{
    NodoXml &r = f.aggiungi(s("loc:Registrazione"));
    NodoXml &contratto = r.aggiungi(s("loc:Contratto"));
    richiesto(c, contratto, "loc:DataStipula", data(c.dato(s("DATASTIPULA"))), kMancantiContratto,
              QStringLiteral("Non è stata specificata la data di stipula del contratto"));
    contratto.aggiungi(s("loc:NumeroPagine"), QString::number(c.dato(s("NUMEROPAGINECONTRATTO")).toInt()));
    // A count of 0, as when the field was never filled in, becomes one copy. The number of pages
    // above has no such default.
    const int64_t copie = c.dato(s("NUMEROCOPIECONTRATTO")).toInt();
    contratto.aggiungi(s("loc:NumeroCopie"), QString::number(copie == 0 ? 1 : copie));
    // These contract codes imply VAT, so the flag derives from the code and not from a field of
    // its own, and attachments become compulsory.
    if (TraCodici(c.codiceContratto, {"L3", "S2", "T4"})) {
        contratto.aggiungi(s("loc:ContrattoSoggettoIVA"), s("1"));
        c.obbligoAllegati = true;
    }
    if (c.campo(s("ALLEGATI")).toBool()) {
        // Each kind of attachment is declared only with a count above zero, and any of them makes
        // attachments compulsory. The counts are ignored altogether when ALLEGATI is not set.
        for (const auto &[nome, campo] : {std::pair{"loc:NumeroAllegatoA", "NUMSCRITTURE"},
                                          std::pair{"loc:NumeroAllegatoB", "NUMRICEVUTE"},
                                          std::pair{"loc:NumeroAllegatoC", "NUMMAPPE"}}) {
            const int64_t numero = c.campo(s(campo)).toInt();
            if (numero > 0) {
                contratto.aggiungi(s(nome), QString::number(numero));
                c.obbligoAllegati = true;
            }
        }
    }

    // The attachment's Base64 text, prepared in the working folder before the writing.
    if (!c.nomeFileLavoro.isEmpty()) {
        const QString percorso = QDir(c.pratica.cArchivioPath).filePath(c.nomeFileLavoro + s(".TXT"));
        QFile file(percorso);
        // A file that does not exist simply gives no loc:Allegati; one that exists but cannot be
        // opened throws, so the filing is not produced without an attachment that was prepared.
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                throw ErroreFile(QStringLiteral("Impossibile leggere l'allegato \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(percorso), file.errorString()));
            QByteArray base64 = file.readAll();
            // Base64 text is often broken into lines; the breaks go, so that the element holds one
            // continuous string. Both characters are removed because the file is opened without
            // text translation.
            base64.removeIf([](char ch) { return ch == '\r' || ch == '\n'; });
            NodoXml &a = r.aggiungi(s("loc:Allegati"));
            a.aggiungi(s("reg:FileType"), s("application/pdf"));
            a.aggiungi(s("reg:FileName"), c.nomeFileLavoro + s(".PDF"));
            a.aggiungi(s("reg:FileDescription"), s("ALLEGATO"));
            a.aggiungi(s("reg:ImageData"), QString::fromLatin1(base64));
            // Listed only once the content is in the tree, so the caller knows which working files
            // this build consumed. Nothing is deleted here.
            c.fileLavoroLetti << percorso;
        }
    }
    // Besides the user's own choice, having no attachment rows at all sets the flag.
    flag(r, "loc:ContrattoNonAllegato", c.dato(s("CONTRATTONONALLEGATO")).toBool() || c.righeAllegati == 0);
}

// The block of a fulfilment after the registration. The code of the fulfilment selects the dates
// and amounts, then the contract is identified either by its telematic code or by its registration
// details.
void SezioneAdempimentoSuccessivo(ContestoRLI &c, NodoXml &f)
{
    const QString &codice = c.codiceAdempimento;
    NodoXml &a = f.aggiungi(s("loc:AdempSucc"));
    a.aggiungi(s("loc:TipologiaAdempimento"), codice);
    // c.codiceCedolare is written only under this condition, even though the code is consulted
    // again further down for the extension.
    if (c.condizioneCedolare)
        a.aggiungi(s("loc:CedolareSecca"), c.codiceCedolare);
    flag(a, "loc:CDC", c.campo(s("CDC")).toBool() && !TraCodici(codice, {"5", "8"}));

    const QString mancaFine = QStringLiteral("Non è stata specificata la data di fine dell'adempimento");
    if (codice == QLatin1String("8")) {
        NodoXml &contratto = a.aggiungi(s("loc:Contratto"));
        richiesto(c, contratto, "loc:DataStipula", data(c.campo(s("DATASTIPULARINEGOZIAZIONE"))),
                  kMancantiAdempimenti,
                  QStringLiteral("Non è stata specificata la data di stipula della rinegoziazione"));
        // Same comparison at two decimals as in FrontespizioContratto, here strict: equal rents
        // are no increase. Pages and copies are then left out, unless the contract is one of T1 to
        // T4.
        const bool inAumento = c.campo(s("CANONEPRECEDENTE")).toFixed(2).units <
                               c.campo(s("CANONEADEMPIMENTO")).toFixed(2).units;
        if (inAumento || TraCodici(c.codiceContratto, {"T1", "T2", "T3", "T4"})) {
            contratto.aggiungi(s("loc:NumeroPagine"),
                               QString::number(c.campo(s("NUMEROPAGINERINEGOZIAZIONE")).toInt()));
            contratto.aggiungi(s("loc:NumeroCopie"),
                               QString::number(c.campo(s("NUMEROCOPIERINEGOZIAZIONE")).toInt()));
        }
    }

    if (TraCodici(codice, {"1", "5"})) {
        // Code "1" or "5" reports only the year: a date of 15/03/2025 gives "2025". Without a
        // valid date "0" is written and nothing is filed as missing.
        const QString annualita = anno(c.campo(s("DATAADEMPIMENTO")));
        a.aggiungi(s("loc:Annualita"), annualita.isEmpty() ? s("0") : annualita);
    } else if (TraCodici(codice, {"2", "4"})) {
        richiesto(c, a, "loc:DataFine", data(c.campo(s("DATAFINEPROROGA"))), kMancantiAdempimenti, mancaFine);
    } else if (TraCodici(codice, {"3", "6", "7"})) {
        // loc:DataFine has a different source for each group of codes: DATAFINEPROROGA for "2" and
        // "4", the date of the fulfilment for "3", "6" and "7", DATAFINERINEGOZIAZIONE for "8".
        // The amount concerns "3" and "7" only, and only above zero.
        richiesto(c, a, "loc:DataFine", data(c.campo(s("DATAADEMPIMENTO"))), kMancantiAdempimenti, mancaFine);
        const Fixed corrispettivo = c.campo(s("IMPONIBILE")).toFixed(2);
        if (TraCodici(codice, {"3", "7"}) && positivo(corrispettivo))
            a.aggiungi(s("loc:Corrispettivo"), ImportoRLI(corrispettivo));
    } else if (codice == QLatin1String("8")) {
        richiesto(c, a, "loc:DataInizioRineg", data(c.campo(s("DATAINIZIORINEGOZIAZIONE"))),
                  kMancantiAdempimenti,
                  QStringLiteral("Non è stata specificata la data di inizio della rinegoziazione"));
        richiesto(c, a, "loc:DataFine", data(c.campo(s("DATAFINERINEGOZIAZIONE"))), kMancantiAdempimenti,
                  mancaFine);
        // The new rent is declared per year when the contract's rent is monthly: 500 becomes 6000.
        // Other kinds of rent go in as entered.
        const bool mensile = c.dato(s("TIPOCANONE")).toString() == QLatin1String("MENSILE");
        a.aggiungi(s("loc:Corrispettivo"),
                   ImportoRLI(c.campo(s("CANONEADEMPIMENTO")).toDouble() * (mensile ? 12 : 1)));
    }

    // The telematic code is enough by itself: when it is there, office, year, series and number
    // are neither written nor checked.
    const QString identificativo = c.dato(s("CODIDENTIFICATIVO")).toString();
    if (!identificativo.trimmed().isEmpty()) {
        a.aggiungi(s("loc:IDTelematico"), identificativo);
    } else {
        const QString ufficio = TestoXmlRLI(c.dato(s("CODICEUFFICIO")).toString());
        const QString annoRegistrazione = anno(c.dato(s("DATAREGISTRAZIONE")));
        const QString serie = TestoXmlRLI(c.dato(s("ESTREMIREGISTRAZIONESERIE")).toString(), 2);
        const QString numero = TestoXmlRLI(c.dato(s("ESTREMIREGISTRAZIONENUMERO")).toString(), 6);
        // One entry for the registration details, however many of them are missing.
        for (const QString &t : {ufficio, annoRegistrazione, serie, numero})
            if (t.trimmed().isEmpty()) {
                c.mancanti.aggiungi(
                    kMancantiAdempimenti,
                    QStringLiteral("Non sono stati specificati gli estremi di registrazione del contratto"));
                break;
            }
        // Written even when some details are missing, with the empty ones left empty, in line with
        // what richiesto does.
        NodoXml &r = a.aggiungi(s("loc:Registrazione"));
        r.aggiungi(s("loc:UfficioDiRegistrazione"), ufficio);
        r.aggiungi(s("loc:Anno"), annoRegistrazione);
        r.aggiungi(s("loc:Serie"), serie);
        r.aggiungi(s("loc:NumeroRegistrazione"), numero);
        const QString sottonumero = c.dato(s("ESTREMIREGISTRAZIONESOTTONUMERO")).toString();
        if (!sottonumero.trimmed().isEmpty())
            r.aggiungi(s("loc:SottonumeroRegistrazione"), TestoXmlRLI(sottonumero, 3));
    }

    if (codice == QLatin1String("6"))
        a.aggiungi(s("loc:TipologiaSubentro"), TestoXmlRLI(c.campo(s("TIPOLOGIASUBENTRO")).toString()));
    // Only an extension carries this type, and only for L1 and L2 contracts or for a cedolare code
    // "1" or "2" on a contract that CedolareNegozio2019 accepts.
    if (codice == QLatin1String("2") &&
        (TraCodici(c.codiceContratto, {"L1", "L2"}) ||
         (TraCodici(c.codiceCedolare, {"1", "2"}) && CedolareNegozio2019(c.pratica))))
        a.aggiungi(s("loc:TipologiaProroga"), TipoRegistrazioneTelematica(c.pratica));
    if (codice == QLatin1String("1")) {
        const QString tardivita = c.campo(s("TARDIVITAANNUALITASUCCESSIVA")).toString();
        if (!tardivita.trimmed().isEmpty())
            a.aggiungi(s("loc:TardivitaAnnualitaSuccessiva"), tardivita);
    }
}

// The intermediary's commitment to transmit, written whenever the filing goes through one, for
// first registrations and later fulfilments alike.
void SezioneImpegnoATrasmettere(ContestoRLI &c, NodoXml &f)
{
    NodoXml &i = f.aggiungi(s("loc:ImpegnoATrasmettere"));
    richiesto(c, i, "reg:CFintermediario", TestoXmlRLI(c.campo(s("INTERMEDIARIOCODFIS")).toString(), 16),
              kMancantiRegistrazione,
              QStringLiteral("Non è stato specificato il codice fiscale dell'intermediario"));
    i.aggiungi(s("reg:ImpegnoATrasmettere"), c.campo(s("INTERMEDIARIONORICH")).toBool() ? s("1") : s("2"));
    // The commitment date is kept in DATAPAGAMENTOANNSUCC, in spite of the field's name; a change
    // to that field's use would change this element too.
    richiesto(c, i, "reg:DataImpegno", data(c.campo(s("DATAPAGAMENTOANNSUCC"))), kMancantiRegistrazione,
              QStringLiteral("Non è stata specificata la data dell'impegno alla trasmissione"));
    i.aggiungi(s("reg:FirmaIntermediario"), s("1"));
}

// --- the document ----------------------------------------------------------------------------

const std::vector<SezioneRLI> &SezioniDocumento()
{
    // The order of the list is the order of the blocks inside loc:Documento. The front page must
    // stay first, and a new section is added to the document by adding it here.
    static const std::vector<SezioneRLI> sezioni = {&SezioneFrontespizio, &SezioneSoggetti, &SezioneImmobili,
                                                    &SezioneRelazioni, &SezioneCanoniVariabili};
    return sezioni;
}

// Returns the complete tree by value. Its caller should look at c.mancanti afterwards, since a
// tree is returned even when required data are missing.
NodoXml CostruisciFornituraRLI(ContestoRLI &c)
{
    NodoXml fornitura(s("loc:Fornitura"));
    fornitura.attributo(s("xmlns:loc"), kNamespaceLoc);
    fornitura.attributo(s("xmlns:cm"), kNamespaceCm);
    fornitura.attributo(s("xmlns:reg"), kNamespaceReg);
    fornitura.attributo(s("xmlns:sc"), kNamespaceSc);
    SezioneIntestazione(c, fornitura);
    SezioneDatiGenerali(c, fornitura);
    NodoXml &documento = fornitura.aggiungi(s("loc:Documento"));
    documento.attributo(s("identificativo"), s("00001"));
    for (SezioneRLI sezione : SezioniDocumento())
        sezione(c, documento);
    // The sections raise c.obbligoAllegati while they write, so the check on the attachments has
    // to follow the last of them.
    ControllaAllegatiRLI(c);
    return fornitura;
}

// Corrects the number of modules in a tree already built, given either loc:Documento itself or its
// parent. A count of 0 is written as 1.
void ImpostaNumeroModuliCompilati(NodoXml &radice, int moduli)
{
    NodoXml *documento = radice.nome == u"loc:Documento" ? &radice : radice.figlio(u"loc:Documento");
    NodoXml *frontespizio = documento ? documento->figlio(u"loc:Frontespizio") : nullptr;
    NodoXml *numero = frontespizio ? frontespizio->figlio(u"loc:NumeroModuliCompilati") : nullptr;
    // A tree from CostruisciFornituraRLI has this element, so its absence means the wrong node was
    // passed: a programming error and not missing data, hence the logic_error.
    if (!numero)
        throw std::logic_error("documento RLI senza loc:NumeroModuliCompilati");
    numero->testo = QString::number(std::max(1, moduli));
}

} // namespace qv
