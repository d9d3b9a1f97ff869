/*
 * Builds ready-made pratiche for telematic requests: first registration, filing through an
 * intermediary, termination, many lessors, takeover and assignment. Each function adds the general
 * data, then parties, properties and fulfilments. That order matters, because the builder returns
 * an IDUNICO for each record and later records quote the parties' ids as text in shares, lists and
 * requester fields. The builder is returned unopened, so the caller can still change records
 * before apri() writes the packets.
 */
#include "praticherli.h"

#include "store/pacchettipratica.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace qv;

namespace qvtest
{

// The plain residential case: two lessors with half each, one tenant, one property and one
// fulfilment. OPZIONECEDOLARE is set on both lessors and on the property, in keeping with the zero
// tax and stamp duty of the fulfilment.
std::unique_ptr<PraticaBuilder> PraticaRLIPrimaRegistrazione()
{
    auto b = std::make_unique<PraticaBuilder>(1); // "LOCAZIONE AD USO ABITATIVO"
    // The rent is monthly, so 750 stands for 9000 a year. The term counts both end days: four
    // years from 1 February 2024 close on 31 January 2028.
    b->dati({{"COMUNE", "ROMA"},
             {"PROVINCIA", "RM"},
             {"INDIRIZZO", "VIA DEI GRACCHI"},
             {"NCIVICO", "12"},
             {"DATASTIPULA", QDate(2024, 1, 15)},
             {"DALGIORNO", QDate(2024, 2, 1)},
             {"ALGIORNO", QDate(2028, 1, 31)},
             {"TIPOCANONE", "MENSILE"},
             {"CANONE", euro(750)},
             {"NUMEROPAGINECONTRATTO", 6},
             {"NUMEROCOPIECONTRATTO", 0},
             {"CODICEUFFICIO", "TK5"},
             {"SOGGETTOIVA", false}});
    // The id is kept because the shares, the requester field and the cedolare list below all name
    // this party by it. RICHIEDENTE is set on this lessor alone and has to agree with the
    // requester in the fulfilment.
    const qint64 rossi = b->locatore({{"COGNOME-RAGSOC", "Rossi"},
                                      {"NOME", "Mario"},
                                      {"SESSO", "MASCHILE"},
                                      {"DDINAS", QDate(1970, 1, 1)},
                                      {"LDINAS", "ROMA (RM)"},
                                      {"PDINAS", "RM"},
                                      {"CODFIS", "RSSMRA70A01H501S"},
                                      {"OPZIONECEDOLARE", true},
                                      {"PERCPOSSESSO", euro(50)},
                                      {"RICHIEDENTE", true}});
    // PERCPOSSESSO repeats the 50 that QUOTE gives this lessor below; change the two together.
    const qint64 bianchi = b->locatore({{"COGNOME-RAGSOC", "Bianchi"},
                                        {"NOME", "Anna Maria"},
                                        {"SESSO", "FEMMINILE"},
                                        {"DDINAS", QDate(1975, 8, 1)},
                                        {"LDINAS", "BOLZANO"},
                                        {"PDINAS", "BZ"},
                                        {"CODFIS", "BNCNMR75M41F205Z"},
                                        {"OPZIONECEDOLARE", true},
                                        {"PERCPOSSESSO", euro(50)}});
    // The returned id is dropped, since no other record here refers to the tenant.
    b->conduttore({{"COGNOME-RAGSOC", "D'Amico"},
                   {"NOME", "Niccolò"},
                   {"SESSO", "MASCHILE"},
                   {"DDINAS", QDate(1990, 3, 10)},
                   {"LDINAS", "FIRENZE"},
                   {"PDINAS", "FI"},
                   {"CODFIS", "DMCNCC90C10D612X"},
                   {"TIPOLOGIACONDUTTORE", "3"}});
    // QUOTE holds one line per owner: id, tab, share, with CRLF between lines. Ids 1 and 2 give
    // "1", tab, "50", CRLF, "2", tab, "50".
    b->immobile({{"COMUNE", "ROMA"},
                 {"PROVINCIA", "RM"},
                 {"CATASTO", "CF"},
                 {"FOGLIO", "412"},
                 {"MAPPALE", "88"},
                 {"SUB", "7"},
                 {"CATEGORIA", "A/2"},
                 {"RENDITA", euro(980.5)},
                 {"TIPOLOGIAIMMOBILE", "1"},
                 {"OPZIONECEDOLARE", true},
                 {"QUOTE", QStringLiteral("%1\t50\r\n%2\t50").arg(rossi).arg(bianchi)}});
    // In spite of its name, CODFISRICHREGTELEMATICA receives the requester's IDUNICO as text, here
    // "1", and not a tax code. Each entry of IDLOCATORICS ends with a tab, the last one too:
    // "1·S", tab, "2·S", tab. The two amounts are set to zero explicitly instead of being left
    // out.
    b->adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 1, 20),
                   {{"IDTELEMATICO", "00001"},
                    {"CODFISRICHREGTELEMATICA", QString::number(rossi)},
                    {"OPZIONICEDOLARE", true},
                    {"IDLOCATORICS", QStringLiteral("%1·S\t%2·S\t").arg(rossi).arg(bianchi)},
                    {"IMPORTOTRIBUTO1", euro(0)},
                    {"IMPOSTABOLLO", euro(0)}});
    return b;
}

// Returns the same bytes that PraticaRLIIntermediario() writes to the attachment work file, so a
// test can compare against them. Each line, the last included, ends in CRLF, and those line ends
// are part of the content.
QByteArray AllegatoRLIIntermediario()
{
    return QByteArrayLiteral(
        "JVBERi0xLjQKJcfsj6IKMSAwIG9iago8PC9UeXBlL0NhdGFsb2cvUGFnZXMgMiAwIFI+PgplbmRv\r\n"
        "YmoKMiAwIG9iago8PC9UeXBlL1BhZ2VzL0tpZHNbXS9Db3VudCAwPj4KZW5kb2JqCnRyYWlsZXIK\r\n"
        "PDwvUm9vdCAxIDAgUj4+CiUlRU9GCg==\r\n");
}

// The non-residential case filed by an intermediary: a company as sole lessor, a deposit with two
// guarantors, late-payment amounts and an attachment. Besides the records it writes a file into
// the working folder, so it can throw where the other builders here have no such step.
std::unique_ptr<PraticaBuilder> PraticaRLIIntermediario()
{
    auto b = std::make_unique<PraticaBuilder>(7); // "LOCAZIONE AD USO DIVERSO DALL'ABITATIVO"
    // The rent of 14400 is already yearly, unlike the monthly cases. The deposit of 3600 is a
    // quarter of it, or three months.
    b->dati({{"COMUNE", "MILANO"},
             {"PROVINCIA", "MI"},
             {"DATASTIPULA", QDate(2024, 2, 10)},
             {"DALGIORNO", QDate(2024, 3, 1)},
             {"ALGIORNO", QDate(2030, 2, 28)},
             {"TIPOCANONE", "ANNUALE"},
             {"CANONE", euro(14400)},
             {"NUMEROPAGINECONTRATTO", 8},
             {"NUMEROCOPIECONTRATTO", 2},
             {"CODICEUFFICIO", "TQ1"},
             {"CLAUSOLAPENALEVOLONTARIA", true},
             {"DEPOSITOTERZI", true},
             {"TIPOGARANZIA", "1"},
             {"IMPORTODEPOSITO", euro(3600)},
             {"CODFISGARANTE", "GLLPLA60B02F205X"},
             {"CODFISGARANTE2", "BRNLCU62D03F205T"},
             {"GARANZIASOGGIVA", false}});
    // NATURA has to be given here, because soggetto() starts each party as a natural person. A
    // company carries its legal representative in the RAPPLEGALE fields and has no birth data.
    const qint64 societa = b->locatore({{"NATURA", "PERSONA GIURIDICA"},
                                        {"COGNOME-RAGSOC", "Immobiliare L’Orto S.r.l."},
                                        {"CODFIS", "01234567890"},
                                        {"PIVA", "01234567890"},
                                        {"RAPPLEGALECOGNOME", "Ferrari"},
                                        {"RAPPLEGALENOME", "Paolo"},
                                        {"RAPPLEGALECODFIS", "FRRPLA65C03L219K"},
                                        {"RAPPLEGALETIPO", "1"}});
    // The curly apostrophe in the surname, as in the lessor's name, is not a Latin-1 character, so
    // a conversion through Latin-1 would lose it.
    b->conduttore({{"COGNOME-RAGSOC", "Dell’Orto"},
                   {"NOME", "Giulia"},
                   {"SESSO", "FEMMINILE"},
                   {"DDINAS", QDate(1985, 5, 5)},
                   {"LDINAS", "MILANO"},
                   {"PDINAS", "MI"},
                   {"CODFIS", "DLLGLI85E45F205Q"},
                   {"TIPOLOGIACONDUTTORE", "3"}});
    // A single owner takes the whole share, so QUOTE is one line without CRLF: "1", tab, "100".
    b->immobile({{"COMUNE", "MILANO"},
                 {"PROVINCIA", "MI"},
                 {"CATASTO", "CF"},
                 {"FOGLIO", "301"},
                 {"MAPPALE", "140"},
                 {"SUB", "2"},
                 {"UBICAZIONE", "Piazza del Duomo 3"},
                 {"CATEGORIA", "C/1"},
                 {"RENDITA", euro(2150)},
                 {"TIPOLOGIAIMMOBILE", "1"},
                 {"QUOTE", QStringLiteral("%1\t100").arg(societa)}});
    // The amounts fit together: 288 is 2% of the 14400 rent, 2.88 is 1% of 288, and 0.48 is 1% of
    // the 48 of stamp duty, that is 32 plus 16 for the attachments. A change of rent or stamp duty
    // has to be carried through them. The payment date is one day after the fulfilment. The
    // RAPPLEGALE fields here are the fulfilment's own and differ from those of the lessor. The
    // only lessor has no OPZIONECEDOLARE and is listed with N.
    b->adempimento("STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", QDate(2024, 2, 20),
                   {{"IDTELEMATICO", kIdTelematicoIntermediario},
                    {"CODFISRICHREGTELEMATICA", QString::number(societa)},
                    {"INTERMEDIARIO", true},
                    {"INTERMEDIARIONORICH", false},
                    {"INTERMEDIARIOCODFIS", "09876543210"},
                    {"INTERMEDIARIOCOGNOME", "Studio Neri & Associati S.r.l."},
                    {"ADDEBITOCCINTERMEDIARIO", true},
                    {"IBAN", "IT60X0542811101000000123456"},
                    {"DATAPAGAMENTOANNSUCC", QDate(2024, 2, 21)},
                    {"RAPPLEGALECOGNOME", "Neri"},
                    {"RAPPLEGALENOME", "Carla"},
                    {"RAPPLEGALECODFIS", "NRECRL70A41F205Y"},
                    {"RAPPLEGALETIPO", "1"},
                    {"IMPORTOTRIBUTO1", euro(288)},
                    {"IMPOSTABOLLO", euro(32)},
                    {"IMPOSTABOLLOALLEGATI", euro(16)},
                    {"RAVVOPESANZIONI", euro(2.88)},
                    {"RAVVOPEINTERESSI", euro(0.05)},
                    {"RAVVOPESANZIONIBOLLO", euro(0.48)},
                    {"RAVVOPEINTERESSIBOLLO", euro(0.01)},
                    {"ALLEGATI", true},
                    {"NUMSCRITTURE", 1},
                    {"NUMRICEVUTE", 0},
                    {"NUMMAPPE", 2},
                    {"IDLOCATORICS", QStringLiteral("%1·N\t").arg(societa)}});
    // The file name is the fulfilment's IDTELEMATICO plus ".TXT", so both use the same constant.
    // The file goes straight into the working folder and survives apri(), which rewrites only the
    // four packets.
    QFile allegato(QDir(b->cartella()).filePath(QString::fromLatin1(kIdTelematicoIntermediario) + ".TXT"));
    // Opened without the Text flag, so the CRLFs are written unchanged on any platform. write()
    // returns -1 on failure, and a missing attachment stops the test here instead of surfacing
    // later as a wrong result.
    if (!allegato.open(QIODevice::WriteOnly) || allegato.write(AllegatoRLIIntermediario()) < 0)
        throw std::runtime_error("attachment work file not written");
    return b;
}

// A contract already registered and then ended early: the registration details are in the general
// data, and a second fulfilment holds the termination.
std::unique_ptr<PraticaBuilder> PraticaRLIRisoluzione()
{
    auto b = std::make_unique<PraticaBuilder>(1);
    // The four years from 1 March 2020 end on 29 February, as 2024 is a leap year.
    b->dati({{"COMUNE", "TORINO"},
             {"PROVINCIA", "TO"},
             {"DATASTIPULA", QDate(2020, 2, 20)},
             {"DALGIORNO", QDate(2020, 3, 1)},
             {"ALGIORNO", QDate(2024, 2, 29)},
             {"TIPOCANONE", "MENSILE"},
             {"CANONE", euro(600)},
             {"CODICEUFFICIO", "TRU"},
             {"DATAREGISTRAZIONE", QDate(2020, 3, 10)},
             {"ESTREMIREGISTRAZIONESERIE", "3T"},
             {"ESTREMIREGISTRAZIONENUMERO", "001234"}});
    const qint64 locatore = b->locatore({{"COGNOME-RAGSOC", "Gallo"},
                                         {"NOME", "Ettore"},
                                         {"CODFIS", "GLLTTR55A01L219W"},
                                         {"OPZIONECEDOLARE", true}});
    // The parties carry no birth data and the property no shares.
    b->conduttore({{"COGNOME-RAGSOC", "Costa"}, {"NOME", "Elisa"}, {"CODFIS", "CSTLSE92T50L219R"}});
    b->immobile({{"COMUNE", "TORINO"}, {"PROVINCIA", "TO"}, {"CATEGORIA", "A/3"}, {"RENDITA", euro(612)}});
    // Added first so that the termination is the second record of the chronology, with id 2
    // against 1 here. Both carry the same IDTELEMATICO, so that value alone does not tell them
    // apart.
    b->adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2020, 2, 25),
                   {{"IDTELEMATICO", "00001"}, {"CODFISRICHREGTELEMATICA", QString::number(locatore)}});
    // DATAFINEPROROGA repeats the fulfilment's own date, 15 February 2024, two weeks before the
    // contract would have ended.
    b->adempimento("RISOLUZIONE DEL CONTRATTO", QDate(2024, 2, 15),
                   {{"IDTELEMATICO", "00001"},
                    {"CODFISRICHREGTELEMATICA", QString::number(locatore)},
                    {"DATAFINEPROROGA", QDate(2024, 2, 15)},
                    {"OPZIONICEDOLARE", true},
                    {"IDLOCATORICS", QStringLiteral("%1·S\t").arg(locatore)},
                    {"IMPORTOTRIBUTO1", euro(67)},
                    {"IBAN", "IT02A0306909606100000012345"}});
    return b;
}

// The case with many records: five lessors, two tenants and five properties whose shares are split
// in different ways. The properties also vary in which cadastral fields they fill and in how
// MAPPALE is written, so tidying them into one form would drop cases.
std::unique_ptr<PraticaBuilder> PraticaRLICinqueLocatori()
{
    auto b = std::make_unique<PraticaBuilder>(1); // "LOCAZIONE AD USO ABITATIVO"
    b->dati({{"COMUNE", "BOLZANO"},
             {"PROVINCIA", "BZ"},
             {"INDIRIZZO", "Via dei Portici"},
             {"NCIVICO", "20/A"},
             {"DATASTIPULA", QDate(2024, 1, 29)},
             {"DALGIORNO", QDate(2024, 2, 1)},
             {"ALGIORNO", QDate(2028, 1, 31)},
             {"TIPOCANONE", "MENSILE"},
             {"CANONE", euro(1450)},
             {"NUMEROPAGINECONTRATTO", 9},
             {"NUMEROCOPIECONTRATTO", 1},
             {"CODICEUFFICIO", "TPD"}});
    // The text members point at string literals, which last for the whole run, so copying a
    // Persona is harmless.
    struct Persona {
        const char *cognome, *nome, *sesso;
        QDate nascita;
        const char *luogo, *provincia, *codice;
    };
    // The position in this array matters: it gives the lessor number used by quote() below and
    // decides the two flags set in the loop. Some birthplaces include the province in brackets and
    // some do not.
    const Persona locatori[] = {
        {"Amato", "Carla", "FEMMINILE", QDate(1961, 4, 2), "ORTISEI", "BZ", "MTACRL61D42G140X"},
        {"Bruno", "Stefan", "MASCHILE", QDate(1958, 11, 23), "FUNES", "BZ", "BRNSFN58S23D821K"},
        {"Colombo", "Luca", "MASCHILE", QDate(1970, 6, 15), "VERONA (VR)", "VR", "CLMLCU70H15L781T"},
        {"De Luca", "Marta", "FEMMINILE", QDate(1982, 2, 8), "VADENA (BZ)", "BZ", "DLCMRT82B48L527C"},
        {"Esposito", "Gennaro", "MASCHILE", QDate(1949, 9, 30), "NAPOLI", "NA", "SPSGNR49P30F839W"},
    };
    // Holds the lessors' ids in the order of the array. Its size during the loop is the number of
    // lessors already added.
    QList<qint64> id;
    // The fields are evaluated before the new id is appended. So isEmpty() is true only for the
    // first lessor, who becomes the requester, and size() is 4 only for the fifth, who is marked
    // as not present in the contract.
    for (const Persona &l : locatori)
        id << b->locatore({{"COGNOME-RAGSOC", l.cognome},
                           {"NOME", l.nome},
                           {"SESSO", l.sesso},
                           {"DDINAS", l.nascita},
                           {"LDINAS", l.luogo},
                           {"PDINAS", l.provincia},
                           {"CODFIS", l.codice},
                           {"OPZIONECEDOLARE", true},
                           {"RICHIEDENTE", id.isEmpty()},
                           {"NONPRESENTEINCONTRATTO", id.size() == 4}});
    b->conduttore({{"COGNOME-RAGSOC", "Ferrari"},
                   {"NOME", "Jonas"},
                   {"SESSO", "MASCHILE"},
                   {"DDINAS", QDate(1993, 12, 1)},
                   {"LDINAS", "MERANO (BZ)"},
                   {"PDINAS", "BZ"},
                   {"CODFIS", "FRRJNS93T01F132E"},
                   {"TIPOLOGIACONDUTTORE", "3"}});
    // The second tenant is a company, so one pratica has tenants of both kinds.
    b->conduttore({{"NATURA", "PERSONA GIURIDICA"},
                   {"COGNOME-RAGSOC", "Galli Servizi S.r.l."},
                   {"CODFIS", "02345678901"},
                   {"PIVA", "02345678901"},
                   {"TIPOLOGIACONDUTTORE", "3"}});
    // Builds a QUOTE text from lessor numbers that start at 1, hence the minus one into id. A
    // number outside 1 to 5 would index past the list. The pairs 4 and 5 with "50,00" give "4",
    // tab, "50,00", CRLF, "5", tab, "50,00".
    auto quote = [&](std::initializer_list<std::pair<int, const char *>> righe) {
        QStringList r;
        for (const auto &[locatore, quota] : righe)
            r << QStringLiteral("%1\t%2").arg(id[locatore - 1]).arg(QString::fromLatin1(quota));
        // The join puts CRLF only between lines, so the last line has none.
        return r.join(QStringLiteral("\r\n"));
    };
    // The only property of this pratica without QUOTE, and the only one with TIPOLOGIAIMMOBILE 1;
    // the four that follow have 2.
    b->immobile({{"COMUNE", "BOLZANO"},
                 {"PROVINCIA", "BZ"},
                 {"CATASTO", "CF"},
                 {"FOGLIO", "12"},
                 {"MAPPALE", "123/4"},
                 {"SUB", "5"},
                 {"UBICAZIONE", "Via della Roggia 7"},
                 {"CATEGORIA", "A/2"},
                 {"RENDITA", euro(850)},
                 {"TIPOLOGIAIMMOBILE", "1"}});
    // MAPPALE is divided by a space here and by a slash in the property before. The three shares
    // of 33,33 add up to 99,99, not 100.
    b->immobile({{"COMUNE", "BOLZANO"},
                 {"PROVINCIA", "BZ"},
                 {"CATASTO", "CF"},
                 {"FOGLIO", "12"},
                 {"MAPPALE", "123 4"},
                 {"SUB", "6"},
                 {"UBICAZIONE", "Vicolo dei Cappuccini 2"},
                 {"CATEGORIA", "C/6"},
                 {"RENDITA", euro(90)},
                 {"TIPOLOGIAIMMOBILE", "2"},
                 {"QUOTE", quote({{1, "33,33"}, {2, "33,33"}, {3, "33,33"}})}});
    // Has neither COMUNE nor PROVINCIA, and its MAPPALE ends in a slash with nothing after it. The
    // owners are the last two lessors.
    b->immobile({{"CATASTO", "CF"},
                 {"SEZIONE", "B"},
                 {"FOGLIO", "12"},
                 {"MAPPALE", "123/"},
                 {"CATEGORIA", "C/2"},
                 {"RENDITA", euro(40.5)},
                 {"TIPOLOGIAIMMOBILE", "2"},
                 {"QUOTE", quote({{4, "50,00"}, {5, "50,00"}})}});
    // Lies in another municipality than the contract and has no SUB; the first lessor owns it
    // alone.
    b->immobile({{"COMUNE", "MERANO"},
                 {"PROVINCIA", "BZ"},
                 {"CATASTO", "CF"},
                 {"FOGLIO", "7"},
                 {"MAPPALE", "123"},
                 {"UBICAZIONE", "Piazza Duomo 1"},
                 {"CATEGORIA", "C/6"},
                 {"RENDITA", euro(70)},
                 {"TIPOLOGIAIMMOBILE", "2"},
                 {"QUOTE", quote({{1, "100,00"}})}});
    // The one property with CATASTO CT, and it has no CATEGORIA. It belongs wholly to the second
    // lessor.
    b->immobile({{"COMUNE", "NATURNO"},
                 {"PROVINCIA", "BZ"},
                 {"CATASTO", "CT"},
                 {"SEZIONE", "A"},
                 {"FOGLIO", "3"},
                 {"MAPPALE", "55"},
                 {"UBICAZIONE", "Localita' Tabland"},
                 {"RENDITA", euro(12.4)},
                 {"TIPOLOGIAIMMOBILE", "2"},
                 {"QUOTE", quote({{2, "100,00"}})}});
    // One S entry for each lessor, in the order they were added. The list is composed by
    // ComponiListaLocatoriCS() and not written by hand as in the smaller cases.
    QList<SceltaCedolareLocatore> scelte;
    for (qint64 l : id)
        scelte << SceltaCedolareLocatore{QString::number(l), QLatin1Char('S')};
    // No tax or stamp amounts are given, so those fields keep whatever an appended record starts
    // with. The requester is the first lessor, the same one flagged RICHIEDENTE.
    b->adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 2, 5),
                   {{"IDTELEMATICO", "00005"},
                    {"CODFISRICHREGTELEMATICA", QString::number(id[0])},
                    {"OPZIONICEDOLARE", true},
                    {"IDLOCATORICS", ComponiListaLocatoriCS(scelte)}});
    return b;
}

// A tenant takes over an annual contract already registered. Both tenants stay among the parties,
// and only the second fulfilment says which of them is the incoming one.
std::unique_ptr<PraticaBuilder> PraticaRLISubentro()
{
    auto b = std::make_unique<PraticaBuilder>(1);
    b->dati({{"COMUNE", "PADOVA"},
             {"PROVINCIA", "PD"},
             {"DATASTIPULA", QDate(2021, 3, 1)},
             {"DALGIORNO", QDate(2021, 3, 1)},
             {"ALGIORNO", QDate(2025, 2, 28)},
             {"TIPOCANONE", "MENSILE"},
             {"CANONE", euro(700)},
             {"CODICEUFFICIO", "TJ1"},
             {"DATAREGISTRAZIONE", QDate(2021, 3, 10)},
             {"ESTREMIREGISTRAZIONESERIE", "3T"},
             {"ESTREMIREGISTRAZIONENUMERO", "004567"}});
    // The id is not kept, because the requester in this case is the incoming tenant and not the
    // lessor.
    b->locatore({{"COGNOME-RAGSOC", "Marchetti"},
                 {"NOME", "Paolo"},
                 {"SESSO", "MASCHILE"},
                 {"DDINAS", QDate(1955, 5, 5)},
                 {"LDINAS", "PADOVA"},
                 {"PDINAS", "PD"},
                 {"CODFIS", "MRCPLA55E05G224U"}});
    b->conduttore({{"COGNOME-RAGSOC", "Rinaldi"}, {"NOME", "Sara"}, {"CODFIS", "RNLSRA88A41G224B"}});
    // The incoming tenant is the third party added, so its id is 3, after the lessor and the first
    // tenant.
    const qint64 subentrante = b->conduttore({{"NATURA", "PERSONA GIURIDICA"},
                                              {"COGNOME-RAGSOC", "Rinaldi & Figli S.n.c."},
                                              {"CODFIS", "03456789012"},
                                              {"PIVA", "03456789012"},
                                              {"TIPOLOGIACONDUTTORE", "3"}});
    b->immobile({{"COMUNE", "PADOVA"}, {"PROVINCIA", "PD"}, {"CATASTO", "CF"}, {"CATEGORIA", "A/3"}});
    // The first year's fulfilment carries only its IDTELEMATICO, which the later one repeats.
    b->adempimento("STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", QDate(2021, 3, 5),
                   {{"IDTELEMATICO", "00007"}});
    // The same id fills the requester and CODFISSUBENTRANTE, as text in both. The tax follows from
    // the monthly rent: 700 times 12 is 8400, and 2% of that is 168. The date opens the fourth
    // year of a contract that began on 1 March 2021.
    b->adempimento("STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", QDate(2024, 3, 1),
                   {{"IDTELEMATICO", "00007"},
                    {"CODFISRICHREGTELEMATICA", QString::number(subentrante)},
                    {"SUBENTRO", true},
                    {"CODFISSUBENTRANTE", QString::number(subentrante)},
                    {"CANONEADEMPIMENTO", euro(700)},
                    {"IMPORTOTRIBUTO1", euro(168)},
                    {"IBAN", "IT40S0542811101000000123456"}});
    return b;
}

// An assignment for payment from one tenant to another, on a registered contract, with the lessor
// as requester.
std::unique_ptr<PraticaBuilder> PraticaRLICessione()
{
    auto b = std::make_unique<PraticaBuilder>(1);
    b->dati({{"COMUNE", "GENOVA"},
             {"PROVINCIA", "GE"},
             {"DATASTIPULA", QDate(2022, 9, 1)},
             {"DALGIORNO", QDate(2022, 9, 1)},
             {"ALGIORNO", QDate(2026, 8, 31)},
             {"TIPOCANONE", "MENSILE"},
             {"CANONE", euro(900)},
             {"CODICEUFFICIO", "TL4"},
             {"DATAREGISTRAZIONE", QDate(2022, 9, 12)},
             {"ESTREMIREGISTRAZIONESERIE", "3T"},
             {"ESTREMIREGISTRAZIONENUMERO", "007788"}});
    const qint64 locatore = b->locatore({{"COGNOME-RAGSOC", "Parodi"},
                                         {"NOME", "Giorgio"},
                                         {"SESSO", "MASCHILE"},
                                         {"DDINAS", QDate(1960, 1, 20)},
                                         {"LDINAS", "GENOVA"},
                                         {"PDINAS", "GE"},
                                         {"CODFIS", "PRDGRG60A20D969P"}});
    // The ids of both tenants are kept, 2 for the outgoing and 3 for the incoming, because the two
    // lists of the assignment tell them apart only by id.
    const qint64 uscente = b->conduttore({{"COGNOME-RAGSOC", "Ghio"},
                                          {"NOME", "Elena"},
                                          {"SESSO", "FEMMINILE"},
                                          {"DDINAS", QDate(1990, 4, 4)},
                                          {"LDINAS", "SAVONA"},
                                          {"PDINAS", "SV"},
                                          {"CODFIS", "GHILNE90D44I480S"},
                                          {"TIPOLOGIACONDUTTORE", "3"}});
    const qint64 entrante = b->conduttore({{"COGNOME-RAGSOC", "Bacigalupo"},
                                           {"NOME", "Marco"},
                                           {"SESSO", "MASCHILE"},
                                           {"DDINAS", QDate(1987, 7, 7)},
                                           {"LDINAS", "CHIAVARI"},
                                           {"PDINAS", "GE"},
                                           {"CODFIS", "BCGMRC87L07C621Z"},
                                           {"TIPOLOGIACONDUTTORE", "3"}});
    b->immobile({{"COMUNE", "GENOVA"}, {"PROVINCIA", "GE"}, {"CATASTO", "CF"}, {"CATEGORIA", "A/3"}});
    // The original registration comes first, so the assignment is the second record of the
    // chronology.
    b->adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2022, 9, 5), {{"IDTELEMATICO", "00009"}});
    // IDCEDENTI lists who leaves and IDCESSIONARI who enters; swapping them would reverse the
    // assignment. Both go through ComponiListaId(), which takes a list, although there is one
    // tenant on each side. IMPORTOTRIBUTO1 is given as it is and not worked out here from
    // IMPONIBILE.
    b->adempimento("CESSIONE DEL CONTRATTO CON CORRISPETTIVO", QDate(2024, 2, 1),
                   {{"IDTELEMATICO", "00009"},
                    {"CODFISRICHREGTELEMATICA", QString::number(locatore)},
                    {"IDCEDENTI", ComponiListaId({uscente})},
                    {"IDCESSIONARI", ComponiListaId({entrante})},
                    {"IMPONIBILE", euro(1500)},
                    {"IMPORTOTRIBUTO1", euro(67)},
                    {"IBAN", "IT40S0542811101000000654321"}});
    return b;
}

} // namespace qvtest
