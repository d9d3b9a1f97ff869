/*
 * Holds the field layouts of the pratica packets and the conversions for lists and numbers kept as
 * text inside their fields. A layout is a compact string that CampiDaTracciato parses into
 * FieldDefs; each layout function parses its string once, into a static, and hands out copies. The
 * conversions below keep no state: the composing functions write tab-ended entries and the
 * matching parsers read them back. Parsers of stored text skip or zero what they can't read, while
 * a malformed layout string throws, because it is part of the program.
 */
#include "store/pacchettipratica.h"

#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace qv
{

// The layout is a list of NAME:TYPE items separated by blanks, and the fields come out in the
// order written. "CAP:W5 CANONE:C" gives a wide string of width 5 and a BCD field with 2 decimals.
// An unknown type raises logic_error with the offending item.
FieldDefs CampiDaTracciato(const char *tracciato)
{
    FieldDefs defs;
    const QStringList items = QString::fromLatin1(tracciato).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        // Splits at the last colon, since a type never contains one. Other characters, such as the
        // hyphen of COGNOME-RAGSOC, simply stay in the name.
        const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
        const QString name = item.left(colon);
        const QString type = item.mid(colon + 1);
        // Reads the digits after the type letter. toInt gives 0 for anything that is not a number,
        // so a mistyped width is not caught here.
        auto width = [&](int from) { return type.mid(from).toInt(); };
        // Must come before the test for S: "SI" also starts with S and would otherwise become a
        // string field of width 0.
        if (type.startsWith(QLatin1String("SI")))
            defs << smallIntField(name);
        else if (type.startsWith(QLatin1Char('W')))
            defs << wideStringField(name, width(1));
        else if (type.startsWith(QLatin1Char('S')))
            defs << stringField(name, width(1));
        else if (type == QLatin1String("I"))
            defs << integerField(name);
        else if (type == QLatin1String("A"))
            defs << autoIncField(name);
        else if (type == QLatin1String("B"))
            defs << booleanField(name);
        else if (type == QLatin1String("D"))
            defs << dateField(name);
        else if (type == QLatin1String("C"))
            defs << bcdField(name, 2);
        else if (type == QLatin1String("C3"))
            defs << bcdField(name, 3);
        else if (type == QLatin1String("M"))
            defs << wideMemoField(name);
        else
            throw std::logic_error("tracciato non valido: " + item.toStdString());
    }
    return defs;
}

namespace
{

// The nine yearly rents, in DATI and CRONOLOGIA alike.
const char *const kCanoniAnnualita =
    " CANONEANNUALITA1:C CANONEANNUALITA2:C CANONEANNUALITA3:C CANONEANNUALITA4:C"
    " CANONEANNUALITA5:C CANONEANNUALITA6:C CANONEANNUALITA7:C CANONEANNUALITA8:C"
    " CANONEANNUALITA9:C";

} // namespace

FieldDefs CampiDati()
{
    // The static is initialised once, on the first call, and the language makes that thread-safe.
    // kCanoniAnnualita starts with a blank because it is glued to the last item: without it,
    // CONTRATTONONALLEGATO:B and CANONEANNUALITA1:C would merge into one C field with a strange
    // name, and no error would be raised.
    static const FieldDefs defs = CampiDaTracciato(
        "COMUNE:W40 PROVINCIA:W2 CAP:W5 FRAZIONE:W80 INDIRIZZO:W80 NCIVICO:W10 PIANO:W10 SCALA:W5"
        " INTERNO:W5 NOTE:M TIPOCONTRATTO:W63 LUOGOSTIPULA:W40 DATASTIPULA:D SOGGETTOIVA:B"
        " ESENTEIMPOSTE:B ESENTEBOLLO:B DALGIORNO:D ALGIORNO:D TIPOCANONE:W30 CANONE:C"
        " IMPORTODEPOSITO:C DEPOSITOTERZI:B NUMEROCOPIECONTRATTO:I NUMEROPAGINECONTRATTO:I"
        " NUMEROCOPIERILASCIATE:I UFFICIO:W150 CODICEUFFICIO:W5 DATAREGISTRAZIONE:D"
        " ESTREMIREGISTRAZIONESERIE:W2 ESTREMIREGISTRAZIONENUMERO:W6"
        " ESTREMIREGISTRAZIONESOTTONUMERO:W3 SOGGETTOCDC:S5 DATACDC:D CEDENTECF:S5 DATACF:D"
        " USOCF:S40 USOPRECF:S40 VANICF:S3 ACCESSORICF:S30 INGRESSICF:S3 QUESTURACF:S50"
        " DATADVL:D USODVL:S40 TIPOADEMPIMENTOREGTELEMATICA:I SOGGETTORR:S5 DATARR:D"
        " CODICENEGOZIO:S4 DATACESSFABB:D NEXTSCADENZADATE:D NEXTSCADENZADESC:W100"
        " NEXTSCADENZACALC:B COMUNETENSIONE:B FORNITOCOS:B CEDUTOCOS:B IDSOGGETTOTESTIBASE:W3"
        " TIPOGARANZIA:W1 CODFISGARANTE:W16 CODFISGARANTE2:W16 IMPGIOVANILE:B"
        " CODIDENTIFICATIVO:W17 RLICASIPARTICOLARI:W1 RLIEVENTIECCEZIO:W1 CONTRIBUENTE:W5"
        " COOBLIGATO:W5 AUTOVERIFICA:B GARANZIASOGGIVA:B CONTRATTOINDETERMINATO:B"
        " CONDIZIONESOSPENSIVA:B CLAUSOLAPENALEVOLONTARIA:B CONTRATTONONALLEGATO:B" +
        QByteArray(kCanoniAnnualita));
    return defs;
}

FieldDefs CampiImmobili()
{
    static const FieldDefs defs = CampiDaTracciato(
        "ORDINE:I IDUNICO:A COMUNE:W40 PROVINCIA:W2 CATASTO:W4 SEZIONE:W8 FOGLIO:W7 MAPPALE:W8 SUB:W5"
        " UBICAZIONE:W80 NCIVICO:W10 ZONA:W7 CATEGORIA:W5 CLASSE:W4 CONSISTENZA:W20 RENDITA:C PORZIONE:B"
        " GRAFFATI:M GRAFFATITESTO:M QUOTE:M QUOTETESTO:M OPZIONECEDOLARE:B RAL:C QUALITA:W80"
        " TIPOLOGIAIMMOBILE:S1 COMUNECATASTALE:S5");
    return defs;
}

void DefinisciCampiSoggetti(FieldDefs &defs)
{
    // The assignment below replaces whatever the caller's list held; it does not add to it.
    static const FieldDefs soggetti = CampiDaTracciato(
        "TIPO:SI COGNOME-RAGSOC:W60 NOME:W60 IDUNICO:A NATURA:W17 LDINAS:W80 PDINAS:W2 DDINAS:D SESSO:W9"
        " CALCCODICE:B CODFIS:W16 PIVA:W11 SCIVILE:W30 LDIRES:W80 PDIRES:W2 CAPDIRES:W5 IDIRES:W80"
        " NCIVICODIRES:W10 NAZIONEDIRES:W50 LSEDELEG:W80 PSEDELEG:W2 CAPSEDELEG:W5 ISEDELEG:W80"
        " NCIVICOSEDELEG:W10 NAZIONESEDELEG:W50 TRIBUNALE:W80 REGIMP:W15 REA:W10 CAPSOC:C CAPSOCINTVERS:B"
        " TELEFONO:W20 EMAIL:W100 PERCPOSSESSO:C TIPODOCCCF:W30 NUMDOCCCF:W20 AUTDOCCCF:W35 DATADOCCCF:D"
        " DATASCADENZACCF:D TIPODOCPDS:W30 NUMDOCPDS:W20 AUTDOCPDS:W35 DATADOCPDS:D DATASCADENZAPDS:D"
        " RICHIEDENTE:B LEGALI:M OPZIONECEDOLARE:B RAPPLEGALECOGNOME:W60 RAPPLEGALENOME:W40"
        " RAPPLEGALECODFIS:W16 RAPPLEGALETIPO:W2 NONPRESENTEINCONTRATTO:B TIPOLOGIACONDUTTORE:W1");
    defs = soggetti;
}

FieldDefs CampiCronologia()
{
    // The QByteArray around the first literal is what makes the + signs concatenate, as two plain
    // char pointers can't be added. The yearly rents land in the middle of the layout, so the
    // literal after them also has to open with a blank.
    static const FieldDefs defs = CampiDaTracciato(
        QByteArray("DATAADEMPIMENTO:D IDUNICO:A TIPOADEMPIMENTO:W55 IMPONIBILE:C AGGIORNAMENTOISTAT:C3"
                   " AGGIORNAMENTOISTATPERC:I AGGIORNAMENTOISTATMESE:S2 CODICETRIBUTO1:W5 CODICETRIBUTO2:W5"
                   " DESCRIZIONETRIBUTO1:W100 DESCRIZIONETRIBUTO2:W100 IMPORTOTRIBUTO1:C IMPORTOTRIBUTO2:C"
                   " IMPOSTABOLLO:C DATAVERSAMENTO:D CONCESSIONARIOF23:W60 DELEGAF23:W60 AGENZIAF23:W50"
                   " PROVINCIAF23:W2 CCBANCARIOF23:W20 ABIF23:W6 CABF23:W6 AZIENDA:W6 AZIENDACAB:W6"
                   " DELEGACOGNOME:W60 DELEGANOME:W40 DELEGACODFIS:W16 DATAFINEPROROGA:D INTERMEDIARIO:B"
                   " ADDEBITOCCINTERMEDIARIO:B CODFISRICHREGTELEMATICA:W16 CODFISIINTCCREGTELEMATICA:W16"
                   " RAVVOPEDDISCA:D RAVVOPEDDIVER:D RAVVOPEGG:I RAVVOPEGG1:I RAVVOPEGG2:I RAVVOPESANZIONI:C"
                   " RAVVOPEINTERESSI:C IDTELEMATICO:S14 CODFISLOCATORESIRIA:S16 DATAIMPEGNOSIRIA:D"
                   " DATAPAGAMENTOANNSUCC:D CODFISINTCONTRATTI:W16 CALCTRIBSPEC:B DESCIMPORTOTRIBUTO1:M"
                   " DESCIMPORTOTRIBUTO1SCONTO:M DESCIMPORTOTRIBUTO2:M DESCIMPORTOBOLLO:M DESCSANZIONI:M"
                   " DESCINTERESSI:M STAMPADELEGA:B ALLEGATI:B IMPOSTABOLLOALLEGATI:C CODFISCONTROPARTE:S16"
                   " NUMSCRITTURE:I NUMRICEVUTE:I NUMMAPPE:I OPZIONICEDOLARE:B CDC:B INTERMEDIARIOCOGNOME:W60"
                   " INTERMEDIARIONOME:W40 INTERMEDIARIOCODFIS:W16 RAPPLEGALECOGNOME:W60 RAPPLEGALENOME:W40"
                   " RAPPLEGALECODFIS:W16 RAPPLEGALETIPO:W2 TRASMISSIONETELEMATICA:B IDCEDENTI:M"
                   " IDCESSIONARI:M IDLOCATORICS:M CIN:W1 SUBENTRO:B CODFISSUBENTRANTE:W16"
                   " INTERMEDIARIONORICH:B UFFICIOF23:W150 CODICEUFFICIOF23:W5 SUBENTROLEGGE:B"
                   " STAMPASOGGETTI:B CANONEADEMPIMENTO:C TIPOLOGIASUBENTRO:S1 RAVVOPESANZIONIBOLLO:C"
                   " RAVVOPEINTERESSIBOLLO:C DESCSANZIONIBOLLO:M DESCINTERESSIBOLLO:M IBAN:W27"
                   " DALGIORNOPERIODOPREC:D ALGIORNOPERIODOPREC:D ANNUALITACANONEVARIABILE:I") +
        kCanoniAnnualita +
        " TARDIVITAANNUALITASUCCESSIVA:S1 PROTOCOLLOTELEMATICO:W20 CANONEPRECEDENTE:C IMPONIBILEPRECEDENTE:C"
        " DATASTIPULARINEGOZIAZIONE:D DATAINIZIORINEGOZIAZIONE:D DATAFINERINEGOZIAZIONE:D"
        " NUMEROCOPIERINEGOZIAZIONE:I NUMEROPAGINERINEGOZIAZIONE:I");
    return defs;
}

FieldDefs CampiVariabili()
{
    // AggiungiVariabileSistema fills every field but IDUNICO, which is auto-increment.
    static const FieldDefs defs =
        CampiDaTracciato("ORDINE:I IDUNICO:A DESCRIZIONE:W80 NOME:W30 TESTO:M SISTEMA:B");
    return defs;
}

FieldDefs CampiCedolare()
{
    // All fields are amounts with 2 decimals. Some literals end with a blank and others start with
    // one; doubling it would be harmless, as empty parts are skipped, but leaving it out would
    // merge two fields.
    static const FieldDefs defs = CampiDaTracciato(
        "REDDITOCOMPLESSIVO:C REDDITOLOCAZIONE:C ONERIDEDUCIBILI:C REDDITOIMPONIBILE:C "
        "REDDITOIMPONIBILECEDOLARE:C"
        " DETRAZIONILAVOROSTANDARD:C DETRAZIONILAVOROCEDOLARE:C DETRAZIONIFAMIGLIASTANDARD:C"
        " DETRAZIONIFAMIGLIACEDOLARE:C DETRAZIONIALTRE:C TOTALEDETRAZIONISTANDARD:C "
        "TOTALEDETRAZIONICEDOLARE:C"
        " ADDIZIONALEREGIONALE:C ADDIZIONALECOMUNALE:C IMPOSTAREGISTRO:C IMPOSTACEDOLARE:C ADEGUAMENTOISTAT:C"
        " TOTALEIMPOSTASTANDARDLORDA:C TOTALEIMPOSTASTANDARD:C TOTALEIMPOSTACEDOLARE:C");
    return defs;
}

FieldDefs CampiRicevute()
{
    static const FieldDefs defs =
        CampiDaTracciato("PADRE:I TIPORICEVUTA:I DATA:D IDUNICO:A IDADEMPIMENTO:I DESCRIZIONE:W100");
    return defs;
}

// Every id is followed by a tab, the last one too: 3 and 12 give "3", tab, "12", tab. An empty
// list gives an empty text.
QString ComponiListaId(const QList<qint64> &ids)
{
    QString out;
    for (qint64 id : ids)
        out += QString::number(id) + QLatin1Char('\t');
    return out;
}

// Reads back what ComponiListaId writes. The closing tab yields no extra entry because empty parts
// are skipped; order and duplicates are kept.
QList<qint64> ScomponiListaId(const QString &lista)
{
    QList<qint64> ids;
    for (const QString &piece : lista.split(QLatin1Char('\t'), Qt::SkipEmptyParts)) {
        bool ok = false;
        // ok is false for text that is not a whole number and for values beyond 64 bits; such a
        // piece is dropped and the rest of the list is still read.
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// Works in two passes: the first consumes signs, blanks and brackets up to the first other
// character, the second collects the digits. "(-1.234,50)" sets negativo, gathers "1234.50" and
// returns -1234.5.
double NumeroDaLista(const QString &testo)
{
    qsizetype i = 0;
    bool negativo = false;
    for (; i < testo.size(); ++i) {
        const QChar ch = testo.at(i);
        // One minus or several mean the same, as the flag is set and not toggled. Brackets alone
        // don't make the number negative.
        if (ch == QLatin1Char('-'))
            negativo = true;
        else if (!ch.isSpace() && ch != QLatin1Char('+') && ch != QLatin1Char('(') &&
                 ch != QLatin1Char(')') && ch != QLatin1Char('[') && ch != QLatin1Char(']') &&
                 ch != QLatin1Char('{') && ch != QLatin1Char('}'))
            break;
    }
    QByteArray numero;
    bool virgola = false;
    for (; i < testo.size(); ++i) {
        const char16_t ch = testo.at(i).unicode();
        if (ch >= u'0' && ch <= u'9') {
            numero += char(ch);
        } else if (ch == u',' && !virgola) {
            virgola = true;
            numero += '.';
        }
    }
    // Text without digits, or with just a comma, counts as zero, so a caller can't tell it from a
    // written 0.
    if (numero.isEmpty() || numero == ".")
        return 0;
    const double v = numero.toDouble();
    return negativo ? -v : v;
}

// The fraction is cut toward zero: "12,9" gives 12. The limit lies a little under 2^63 (about
// 9.22e18), so the cast can't overflow, and 0 doubles as the answer for empty or unreadable text.
qint64 InteroDaLista(const QString &testo)
{
    const double v = NumeroDaLista(testo);
    // Beyond the range of an id the value means nothing: read as no id.
    return std::abs(v) < 9.0e18 ? qint64(v) : 0;
}

QStringList RigheQuote(const QString &quote)
{
    QString testo = quote;
    // Works on the copy because replace changes the string in place. CRLF, lone CR and LF all end
    // a line, and blank-free empty lines are dropped, so a position in the result is not a line
    // number of the source. Lines are not trimmed.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return testo.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// An entry is the id, the separator kPuntoCedolare, the choice and a tab. Lessors whose choice is
// null are left out, so they don't come back when the list is parsed again.
QString ComponiListaLocatoriCS(const QList<SceltaCedolareLocatore> &scelte)
{
    QString out;
    for (const SceltaCedolareLocatore &s : scelte)
        if (!s.scelta.isNull())
            out += s.id + QChar(kPuntoCedolare) + s.scelta + QLatin1Char('\t');
    return out;
}

QList<SceltaCedolareLocatore> ScomponiListaLocatoriCS(const QString &lista)
{
    QList<SceltaCedolareLocatore> scelte;
    for (const QString &voce : lista.split(QLatin1Char('\t'), Qt::SkipEmptyParts)) {
        const qsizetype punto = voce.indexOf(QChar(kPuntoCedolare));
        SceltaCedolareLocatore s;
        // An entry without the separator is taken whole as an id, and its choice stays at the
        // default.
        s.id = punto < 0 ? voce : voce.left(punto);
        // Requires something after the separator; otherwise back() would return the separator
        // itself as the choice. Only the last character of the entry is kept, so the choice is a
        // single character.
        if (punto >= 0 && punto + 1 < voce.size())
            s.scelta = voce.back();
        scelte << s;
    }
    return scelte;
}

} // namespace qv
