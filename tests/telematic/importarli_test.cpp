// Reading an RLI file back: the shipped table, the element tree and what it refuses, the code
// tables back from the file, the fields the reader treats itself, the relations into the
// shares, the attachment's name and file, and the copy into the pratica.
#include "aiutiimportarli.h"

#include "store/fileroutines.h"
#include "store/tipiadempimento.h"
#include "store/tipicontratto.h"
#include "telematic/codicirli.h"

#include <QDir>
#include <QFile>

using namespace qv;
using namespace qvtest;

namespace
{

// The expected type names come from the program's own contract table, so these tests follow a
// change of wording there. The entry is dereferenced unchecked, so c must be a type that has one.
QString tipo(Contratto c)
{
    return QString::fromUtf16(VoceTipoContratto(c)->tipo);
}

// Here leggi is the free function that reads a file from disk. Inside the LetturaRLI tests the
// bare name means the fixture's member, which takes the bytes of a document and reads them into
// imp.
QByteArray fixture(const char *nome)
{
    return leggi(QStringLiteral(QV_FIXTURES_DIR "/") + QLatin1String(nome));
}

} // namespace

// --- the table ------------------------------------------------------------------------------

TEST(MappaRLI, ShippedTableNamesOnlyFieldsOfThePraticaOrFieldsTheReaderTreats)
{
    const MappaRLI &m = mappaSpedita();
    ASSERT_FALSE(m.datiGenerali.isEmpty());
    ASSERT_FALSE(m.adempimento.isEmpty());
    QStringList elementi;
    for (const SezioneNodiRLI &s : m.sezioni)
        elementi << s.elemento;
    // The lists are compared in order, so this pins both which sections the shipped table opens
    // and the sequence in which it opens them.
    EXPECT_EQ(elementi,
              (QStringList{"loc:Soggetti", "loc:Immobili", "loc:Relazioni", "loc:CanoniVariabili"}));

    FieldDefs soggetti;
    DefinisciCampiSoggetti(soggetti);
    auto ha = [](const FieldDefs &defs, const QString &campo) {
        return std::any_of(defs.begin(), defs.end(), [&](const FieldDef &d) { return d.name == campo; });
    };
    // These names may appear in the table without a field of the same name in the pratica. Any
    // other name has to match a field definition exactly, so a table line for a new special field
    // fails here until its name joins the list.
    const QStringList specialiDati = {"TIPOCONTRATTO", "CONTRATTOESENTE", "ALLEGATI-NOME", "ALLEGATI-FILE"};
    const QStringList specialiAdempimento = {"RICHIDENTECODFIS", "RICHIDENTECOGNOME-PG", "RICHIDENTECOGNOME",
                                             "RICHIDENTENOME"};
    for (const RigaMappaRLI &r : m.datiGenerali) {
        EXPECT_EQ(r.tabella, "DATI");
        EXPECT_TRUE(specialiDati.contains(r.campo) || ha(CampiDati(), r.campo)) << r.campo.toStdString();
        // value(0) gives an empty string for an empty path, so a line without elements shows up as
        // a failed comparison and not as an access past the end.
        EXPECT_EQ(r.percorso.value(0), "loc:Frontespizio") << r.numero;
    }
    for (const RigaMappaRLI &r : m.adempimento) {
        // LeggiMappaRLI sorts lines by where they stand, not by the table they name, as
        // LayoutOfTheTable shows with a DATI line among the fulfilment's. In the shipped table
        // that group holds CRONOLOGIA lines alone, and this check keeps it so.
        EXPECT_EQ(r.tabella, "CRONOLOGIA");
        EXPECT_TRUE(specialiAdempimento.contains(r.campo) || ha(CampiCronologia(), r.campo))
            << r.campo.toStdString();
    }
    const QStringList specialiSoggetti = {"NUM", "NONPRESENTEINCONTRATTO-LOC", "COGNOME-RAGSOC-PG"};
    const QStringList specialiImmobili = {"NUM",       "MAPPALE-NUM", "MAPPALE-DEN", "TIPOLOGIAINDIRIZZO",
                                          "INDIRIZZO", "NCIVICO"};
    for (const SezioneNodiRLI &s : m.sezioni)
        for (const RigaMappaRLI &r : s.righe) {
            SCOPED_TRACE(r.numero);
            switch (s.tipo) {
            case TipoSezioneRLI::Soggetti:
                EXPECT_TRUE(specialiSoggetti.contains(r.campo) || ha(soggetti, r.campo))
                    << r.campo.toStdString();
                break;
            case TipoSezioneRLI::Immobili:
                EXPECT_TRUE(specialiImmobili.contains(r.campo) || ha(CampiImmobili(), r.campo) ||
                            r.campo == "INVIADIACCATASTAMENTO")
                    << r.campo.toStdString();
                break;
            case TipoSezioneRLI::Relazioni:
                // The relations have no field definitions to fall back on: these four names are
                // the whole vocabulary accepted for that section.
                EXPECT_TRUE(
                    QStringList({"NUMIMMOBILE", "NUMLOCATORE", "PERC", "CEDOLARE"}).contains(r.campo));
                break;
            case TipoSezioneRLI::CanoniVariabili:
                // The table holds the stem of the name and the annuity number is added to it:
                // CANONEANNUALITA becomes CANONEANNUALITA2, the field that takes the first
                // variable rent.
                EXPECT_TRUE(ha(CampiDati(), r.campo + "2")) << r.campo.toStdString();
                break;
            }
        }
}

TEST(MappaRLI, LayoutOfTheTable)
{
    MappaRLI m;
    QString errore;
    // The text mixes CRLF and LF, doubles some tabs, holds a blank line and a comment, and ends
    // without a line break. The doubled tabs must count as one separator: the first line still
    // gives a path of two elements, with no empty one between them.
    const QString testo = "DATI\tCANONE\t\tloc:Frontespizio\t\tloc:ImportoCanone\r\n"
                          "\r\n"
                          "CRONOLOGIA\tIDTELEMATICO\tloc:Frontespizio\tloc:IDContratto\n"
                          "DATI\tIMPONIBILE\tloc:Frontespizio\n" // still the fulfilment's section
                          "START\tSOGGETTI\tloc:Soggetti\n"
                          "* a comment\n"
                          "SOGGETTI\tCODFIS\tloc:CodiceFiscale\n"
                          "START\tDATI\tloc:CanoniVariabili\n"
                          "DATI\tCANONEANNUALITA\tloc:ImportoCanone";
    ASSERT_TRUE(LeggiMappaRLI(testo, &m, &errore)) << errore.toStdString();
    ASSERT_EQ(m.datiGenerali.size(), 1);
    EXPECT_EQ(m.datiGenerali[0].percorso, (QStringList{"loc:Frontespizio", "loc:ImportoCanone"}));
    // The first CRONOLOGIA line opens the fulfilment's group, and what follows stays in it until a
    // START line. That is why IMPONIBILE lands here although its line names DATI.
    ASSERT_EQ(m.adempimento.size(), 2);
    EXPECT_EQ(m.adempimento[1].campo, "IMPONIBILE");
    // The blank line is skipped but counted: CANONE is 1, the blank 2, IDTELEMATICO 3 and
    // IMPONIBILE 4. Error messages quote this number, so it has to match what an editor shows.
    EXPECT_EQ(m.adempimento[1].numero, 4);
    ASSERT_EQ(m.sezioni.size(), 2);
    EXPECT_EQ(m.sezioni[0].tipo, TipoSezioneRLI::Soggetti);
    ASSERT_EQ(m.sezioni[0].righe.size(), 1);
    // The count runs on across START (5) and the comment (6), so it is the line in the whole table
    // and not the position within the section.
    EXPECT_EQ(m.sezioni[0].righe[0].numero, 7);
    // The START line says DATI in its second column, yet the section is of the variable rents:
    // loc:CanoniVariabili in the third column is what tells it apart.
    EXPECT_EQ(m.sezioni[1].tipo, TipoSezioneRLI::CanoniVariabili);

    // Three ways to be refused: a line with too few columns, a START without an element, and a
    // START with an unknown element. Both line errors carry the number, 2 for the START that
    // follows a good line. What m holds after a refusal is left unchecked.
    const std::pair<const char *, const char *> sbagliate[] = {
        {"DATI\n", "La riga 1 della tabella mapRLI.txt non è valida"},
        {"DATI\tCANONE\tloc:Frontespizio\nSTART\tSOGGETTI\n",
         "La riga 2 della tabella mapRLI.txt apre una sezione"},
        {"START\tX\tloc:Pippo\n", "sezione \"loc:Pippo\" che l'importazione non conosce"},
    };
    for (const auto &[t, messaggio] : sbagliate) {
        EXPECT_FALSE(LeggiMappaRLI(QString::fromUtf8(t), &m, &errore)) << t;
        EXPECT_TRUE(errore.contains(QString::fromUtf8(messaggio))) << errore.toStdString();
    }
    EXPECT_FALSE(CaricaMappaRLI(QStringLiteral("/nessuna/cartella/mapRLI.txt"), &m, &errore));
    EXPECT_TRUE(errore.startsWith("Impossibile leggere la tabella di importazione")) << errore.toStdString();
}

TEST(MappaRLI, ValueOfALine)
{
    // documento points into the tree that radice holds, so radice has to outlive each use of it.
    auto radice = LeggiAlberoRLI(documentoRli(registrazione()));
    const NodoXml *documento = radice->figlio(u"loc:Documento");
    RigaMappaRLI r;
    r.tabella = "DATI";
    r.campo = "DALGIORNO";
    r.percorso = QStringList{"loc:Frontespizio", "loc:DataInizio"};
    // The result is table, dot, field, colon and the element's raw text. The date is still the
    // eight digits of the file: converting it is a later step with its own errors.
    EXPECT_EQ(ValoreMappaRLI(documento, r), "DATI.DALGIORNO: 01022024");
    // A missing document gives ERRORE in place of the value, which keeps it apart from an element
    // that is absent or empty, for which the text is empty.
    EXPECT_EQ(ValoreMappaRLI(nullptr, r), "DATI.DALGIORNO: ERRORE");
    // A container reads empty: its indentation is no value.
    r.percorso = QStringList{"loc:Frontespizio", "loc:Registrazione"};
    EXPECT_EQ(ValoreMappaRLI(documento, r), "DATI.DALGIORNO: ");
    // A name missing from the file ends the walk: the end of an extension is never the end of
    // the contract one level up.
    r.percorso = QStringList{"loc:Frontespizio", "loc:AdempSucc", "loc:DataFine"};
    EXPECT_EQ(TestoMappaRLI(documento, r.percorso), "");
}

// --- the element tree and what it refuses --------------------------------------------------

TEST(AlberoRLI, TextOnlyOfElementsWithoutChildren)
{
    auto radice = LeggiAlberoRLI(fixture("rli/cinque_locatori_l1.RLI"));
    const NodoXml *fronte = radice->figlio(u"loc:Documento")->figlio(u"loc:Frontespizio");
    EXPECT_EQ(fronte->testo, "");
    EXPECT_EQ(fronte->figlio(u"loc:Richiedente")->testo, "");
    EXPECT_EQ(fronte->figlio(u"loc:Richiedente")->figlio(u"loc:CodiceFiscale")->testo, "MTACRL61D42G140X");
    // Text after the children counts no more than the text before them.
    auto misto = LeggiAlberoRLI(fornitura("<loc:Documento>a<b>x</b>c &amp; d</loc:Documento>"));
    EXPECT_EQ(misto->figlio(u"loc:Documento")->testo, "");
    EXPECT_EQ(misto->figlio(u"loc:Documento")->figlio(u"b")->testo, "x");
    auto caratteri =
        LeggiAlberoRLI(fornitura("<loc:Documento><n>D&apos;A &#77;<![CDATA[<1>]]></n></loc:Documento>"));
    // Four pieces join into one text: the predefined entity gives the apostrophe, character
    // reference 77 gives M, and the CDATA part gives <1> as plain characters, not as an element.
    // The text read before each piece must be kept.
    EXPECT_EQ(caratteri->figlio(u"loc:Documento")->figlio(u"n")->testo, "D'A M<1>");
}

TEST(AlberoRLI, RefusedDocuments)
{
    // The root is one level, the wrappers add kMassimaProfonditaRLI more and loc:Documento one
    // again, so the document goes two levels past the limit. loc:Documento is no longer directly
    // under the root either, but the depth has to be the reason given.
    QString profondo = "<loc:Documento/>";
    for (int i = 0; i < kMassimaProfonditaRLI; ++i)
        profondo = "<x>" + profondo + "</x>";
    // The root and loc:Documento come on top of these, so the count ends two above the limit.
    QString elementi;
    for (int i = 0; i < kMassimoElementiRLI; ++i)
        elementi += "<a/>";
    // Spaces between elements leave the XML well-formed, so size is the one thing wrong with this
    // document. The padding alone is as long as the limit, and the rest takes it over.
    QByteArray grande = documentoRli(registrazione());
    grande.insert(grande.indexOf("<loc:Documento"), QByteArray(kMassimoByteFileRLI, ' '));
    // Each case carries the reason its message must contain, so a refusal for some other cause
    // fails too. Close neighbours get different reasons: an undeclared entity with no DTD is
    // merely ill-formed, and a file of no bytes is empty while a lone XML declaration is
    // ill-formed.
    const struct {
        const char *nome;
        QByteArray byte;
        const char *motivo;
    } casi[] = {
        {"no loc:Documento", fornitura("<loc:Intestazione/>"), "manca l'elemento \"loc:Documento\""},
        {"another root", "<DATAPACKET xmlns:loc=\"urn:loc\"><loc:Documento/></DATAPACKET>",
         "è \"DATAPACKET\" invece di \"loc:Fornitura\""},
        {"entity bomb", fixture("packets/bomba_entita.xml"), "dichiarazione DTD o riferimenti a entità"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE loc:Fornitura [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
         "<loc:Fornitura><loc:Documento>&e;</loc:Documento></loc:Fornitura>",
         "dichiarazione DTD o riferimenti a entità"},
        {"undeclared entity", fornitura("<loc:Documento>&e;</loc:Documento>"), "ben formato"},
        {"not well-formed", fornitura("<loc:Documento>"), "non è un documento XML ben formato"},
        {"cut short", documentoRli(registrazione()).chopped(20), "non è un documento XML ben formato"},
        {"not XML", "RLI12 000001", "ben formato"},
        {"empty", "", "il file è vuoto"},
        {"only a declaration", "<?xml version=\"1.0\"?>\r\n", "ben formato"},
        {"too deep", fornitura(profondo), "oltre 32 livelli"},
        {"too many elements", fornitura("<loc:Documento>" + elementi + "</loc:Documento>"),
         "più di 200000 elementi"},
        {"too large", grande, "supera gli 8 MB"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The exception is caught by hand because its message is examined. ADD_FAILURE does not
        // end the test, so the remaining cases still run when one document is read by mistake.
        try {
            LeggiAlberoRLI(c.byte);
            ADD_FAILURE() << "read";
        } catch (const ErroreImportazioneRLI &e) {
            EXPECT_TRUE(e.messaggio().contains(QString::fromUtf8(c.motivo))) << e.messaggio().toStdString();
        }
    }
    // At the limits themselves the document reads.
    QString limite = "<loc:Documento/>";
    // The deepest element sits exactly at the limit of 32: the root is level 1, the 30 wrappers
    // are levels 2 to 31 and the inner loc:Documento is level 32. The separate loc:Documento in
    // front gives the root the direct child the reader requires.
    for (int i = 0; i < kMassimaProfonditaRLI - 2; ++i)
        limite = "<x>" + limite + "</x>";
    EXPECT_NO_THROW(LeggiAlberoRLI(fornitura("<loc:Documento/>" + limite)));
}

// Refused through the window's entry: the message names the file and the reason, the window
// never opens, and nothing reaches the pratica.
TEST(AlberoRLI, RefusedFileCopiesNothingAndOpensNoWindow)
{
    ProgrammaImportazione programma;
    ScriptedUserInteraction &user = programma.user;
    CartellaTemporanea &temp = programma.temp;
    bool aperta = false;
    // The installed function takes the place of the real window. It only records that it was
    // called, so the flag shows whether the entry got as far as opening.
    InstallaFinestraImportazioneFileRLI([&aperta](ImportazioneFileRLI &) { aperta = true; });
    PraticaBuilder b(1);
    auto p = b.apri();
    const QString file = programma.copia("packets/bomba_entita.xml", "bomba.RLI");
    EXPECT_FALSE(ApriImportazioneFileRLI(*p, file, nullptr, nullptr));
    EXPECT_FALSE(aperta);
    // ASSERT and not EXPECT, because the next lines index the first message. The exact count also
    // says the user is told once.
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(user.messages[0].text.startsWith("Impossibile importare il file RLI \"" +
                                                 QDir::toNativeSeparators(file) + "\": il file contiene"))
        << user.messages[0].text.toStdString();
    EXPECT_TRUE(p->ClientDataSetSOGGETTI.isEmpty());
    EXPECT_TRUE(p->ClientDataSetCRONOLOGIA.isEmpty());
    // DALGIORNO is filled by an ordinary reading from loc:DataInizio, so a null here shows that
    // the general data were left alone as well.
    EXPECT_TRUE(p->ClientDataSetDATI.value("DALGIORNO").isNull());
    EXPECT_FALSE(p->lPraticaModificata());
    EXPECT_FALSE(QFileInfo::exists(temp.file(kCartellaImportazioneRLI))) << "the work folder goes";
    // The installed function holds a reference to the local flag and would outlive it, so it has
    // to be taken out before the test returns.
    InstallaFinestraImportazioneFileRLI({});
}

// --- the code tables back from the file -----------------------------------------------------

TEST(TabelleImportazioneRLI, ContractTypesOfEachCode)
{
    using C = Contratto;
    // The order within a row is part of the result: the lists are compared whole, and the first
    // type becomes the preselected one when a file is read. Codes match case and all, so l1 offers
    // nothing, just like an empty or unknown code.
    const std::pair<const char *, std::vector<C>> tabella[] = {
        {"L1", {C::Abitativo, C::AbitativoAgevolato, C::AbitativoTransitorio, C::Turistico}},
        {"L2", {C::AbitativoAgevolato, C::AbitativoStudenti}},
        {"L3", {C::Abitativo, C::AbitativoTransitorio, C::Turistico}},
        {"S1", {C::Autorimessa, C::NonAbitativo, C::Strumentale}},
        {"S2", {C::Strumentale}},
        {"T1", {C::FondoRustico}},
        {"T2", {C::FondoRustico}},
        {"T3", {C::Terreni}},
        {"T4", {C::TerreniParcheggio}},
        {"", {}},
        {"l1", {}},
        {"X9", {}},
    };
    for (const auto &[codice, tipi] : tabella) {
        QStringList attesi;
        for (C c : tipi)
            attesi << tipo(c);
        EXPECT_EQ(TipoContrattoDaCodice(QString::fromLatin1(codice)), attesi) << codice;
    }
    // Every type but the loan for use comes back from some code.
    for (int i = 0; i < 12; ++i) {
        // The numbers 0 to 11 are cast to Contratto: the eleven types listed above plus Comodato.
        // The comparison works both ways, so it also fails if some code starts to offer Comodato.
        // A type added to the enum needs a higher bound.
        bool trovato = false;
        for (const auto &[codice, tipi] : tabella)
            trovato = trovato || std::find(tipi.begin(), tipi.end(), C(i)) != tipi.end();
        EXPECT_EQ(trovato, C(i) != C::Comodato) << i;
    }
}

TEST(TabelleImportazioneRLI, FulfilmentKindOfEachCode)
{
    using A = Adempimento;
    // Only codes 2 and 3 depend on a flag, and each on a different one: 2 on the payment for the
    // whole term, 3 on the consideration. Their rows set the other flag the opposite way, so
    // reading the wrong one gives the wrong kind.
    const struct {
        const char *codice;
        bool interaDurata, corrispettivo;
        A atteso;
    } casi[] = {
        {"1", false, false, A::ProrogaAnnualitaSuccessive},
        {"2", true, false, A::ProrogaUnicaSoluzione},
        {"2", false, true, A::ProrogaPrimaAnnualita},
        {"3", false, true, A::CessioneConCorrispettivo},
        {"3", true, false, A::CessioneSenzaCorrispettivo},
        {"4", false, false, A::Risoluzione},
        {"5", false, false, A::Conguaglio},
        {"6", false, false, A::Subentro},
        {"7", false, false, A::RisoluzioneConCorrispettivo},
        {"8", true, true, A::Rinegoziazione},
        {"9", false, false, A::Nessuno},
        {"", false, false, A::Nessuno},
    };
    for (const auto &c : casi) {
        // An unknown or empty code must give an empty text, so the expectation for Nessuno is
        // built here and not asked of TestoTipoAdempimento.
        const QString atteso = c.atteso == A::Nessuno ? QString() : TestoTipoAdempimento(c.atteso);
        EXPECT_EQ(AdempimentoDaCodice(QString::fromLatin1(c.codice), c.interaDurata, c.corrispettivo), atteso)
            << c.codice;
        // Back to the code the writer would write.
        if (c.atteso != A::Nessuno) {
            // The way back needs no flags: both extensions with code 2 and both assignments with
            // code 3 carry their difference in the text, and each pair shares one code.
            EXPECT_EQ(CodiceTipologiaAdempimento(atteso), QString::fromLatin1(c.codice));
        }
    }
}

TEST(TabelleImportazioneRLI, AmountsDatesAndShares)
{
    // The expected numbers are hundredths: 12,5 is 12.50 and so 1250. Comma and point are both
    // decimal marks, and outer blanks are trimmed. A third decimal passes when it is zero, as in
    // 7,500, while 12,345 below is refused and not rounded.
    const std::pair<const char *, int64_t> importi[] = {
        {"1234,56", 123456}, {"1234.56", 123456}, {"0,00", 0},    {"12", 1200},
        {"12,5", 1250},      {"-3,10", -310},     {"7,500", 750}, {" 8,00 ", 800},
    };
    for (const auto &[testo, centesimi] : importi) {
        Fixed f;
        ASSERT_TRUE(ImportoDaRLI(QString::fromLatin1(testo), &f)) << testo;
        EXPECT_EQ(f.rescaled(2).units, centesimi) << testo;
    }
    // No thousands separator is accepted, so 1.234,56 fails for having both marks. A digit must
    // come before the mark, and inner blanks and exponents are refused.
    for (const char *sbagliato : {"", "1.234,56", "12,345", "1,2,3", "abc", "12 000", ",5", "1e3", "∞"}) {
        Fixed f;
        EXPECT_FALSE(ImportoDaRLI(QString::fromUtf8(sbagliato), &f)) << sbagliato;
    }
    QDate d;
    EXPECT_TRUE(DataDaRLI("29022024", &d));
    EXPECT_EQ(d, QDate(2024, 2, 29));
    // Eight digits and a real day are both required. 29022023 has the right shape but 2023 is no
    // leap year, while 1022024 lacks the leading zero and has seven digits.
    for (const char *sbagliata : {"29022023", "2024-02-29", "1022024", "3113202", "", "ab022024"})
        EXPECT_FALSE(DataDaRLI(QString::fromLatin1(sbagliata), &d)) << sbagliata;
}

TEST(TabelleImportazioneRLI, ReadableShares)
{
    // The test sets no IDUNICO. The ids come with the appended rows, and the texts below rely on
    // ROSSI being 1 and BIANCHI 2.
    ClientDataSet locatori;
    FieldDefs campi;
    DefinisciCampiSoggetti(campi);
    locatori.setFieldDefs(campi);
    locatori.createDataSet();
    for (const char *n : {"ROSSI", "BIANCHI"}) {
        locatori.append();
        locatori.setValue("COGNOME-RAGSOC", QString::fromLatin1(n));
        locatori.setValue("NOME", QStringLiteral("ANNA"));
        locatori.post();
    }
    // Each entry is an id, a tab and a share, and the text follows the order of the entries, not
    // of the lessors. A named entry is followed by a space and a line break. An id without a
    // lessor leaves an empty line, so with 2, 9, 1 a blank line stands between BIANCHI and ROSSI.
    const std::pair<const char *, const char *> casi[] = {
        {"1\t50,00\r\n2\t50,00\r\n", "ROSSI ANNA (50,00%) \r\nBIANCHI ANNA (50,00%)"},
        {"2\t", "BIANCHI ANNA"},                   // no share
        {"1\t0\r\n2\t100", "BIANCHI ANNA (100%)"}, // "0": an empty entry (trimmed away)
        {"2\t100\r\n9\t50\r\n1\t50", "BIANCHI ANNA (100%) \r\n\r\nROSSI ANNA (50%)"}, // an unknown id
        {"\t\r\n1\t10", "ROSSI ANNA (10%)"},                             // no id and no share: left out
        {"1\t70\r\n\t30\r\n2", "ROSSI ANNA (70%) \r\n\r\nBIANCHI ANNA"}, // a share without id
        {"\r\n\r\n", ""},
        {"", ""},
    };
    for (const auto &[quote, testo] : casi)
        EXPECT_EQ(TestoQuotePossesso(QString::fromUtf8(quote), locatori), QString::fromUtf8(testo)) << quote;
}

// --- the fields the reader treats itself ---------------------------------------------------

class LetturaRLI : public ImportazioneProva
{
};

TEST_F(LetturaRLI, ExemptionsAndFlagsOfTheGeneralData)
{
    // Code 1 exempts from the first, 3 from the second and 2 from both. Code 4 and an empty one
    // give null in both fields, which is not the same as false. As 4 is read right after 3 has set
    // both fields, it also shows that values of an earlier reading do not linger.
    const std::pair<const char *, std::pair<Value, Value>> esenti[] = {
        {"1", {Value(true), Value(false)}}, {"2", {Value(true), Value(true)}},
        {"3", {Value(false), Value(true)}}, {"4", {Value(), Value()}},
        {"", {Value(), Value()}},
    };
    for (const auto &[codice, atteso] : esenti) {
        SCOPED_TRACE(codice);
        leggi(documentoRli(registrazione("L1", el("loc:ContrattoEsente", QString::fromLatin1(codice)))));
        EXPECT_EQ(dati("ESENTEBOLLO"), atteso.first);
        EXPECT_EQ(dati("ESENTEIMPOSTE"), atteso.second);
    }
    // An element that is present but empty differs from one left out: the empty
    // loc:EventiEccezionali is stored as "0", while a flag missing from the file leaves its field
    // null.
    leggi(documentoRli(registrazione("L3", el("loc:CondizioneSospensiva", "1") +
                                               el("loc:EventiEccezionali", "") +
                                               el("loc:CasiParticolari", "3"))));
    EXPECT_EQ(dati("CONDIZIONESOSPENSIVA"), Value(true));
    EXPECT_EQ(dati("CLAUSOLAPENALEVOLONTARIA"), Value()); // a flag left out leaves the field
    EXPECT_EQ(dati("RLIEVENTIECCEZIO"), Value("0"));
    EXPECT_EQ(dati("RLICASIPARTICOLARI"), Value("3"));
    EXPECT_EQ(dati("SOGGETTOIVA"), Value(false));
    EXPECT_EQ(dati("GARANZIASOGGIVA"), Value(false));
    EXPECT_EQ(dati("DEPOSITOTERZI"), Value(false));
    EXPECT_EQ(dati("DATASTIPULA"), Value(QDate(2024, 1, 15)));
    EXPECT_EQ(dati("CANONE"), Value(Fixed::fromDouble(9000)));
}

TEST_F(LetturaRLI, RentPeriodFromTheLengthAndThePickedType)
{
    // A whole calendar year is twelve months: a yearly rent.
    const QString anno = el("loc:TipologiaContratto", "T1") + el("loc:DataInizio", "01012025") +
                         el("loc:DataFine", "31122025") + el("loc:ImportoCanone", "1200,50");
    leggi(documentoRli(anno));
    EXPECT_EQ(candidati, tipo(Contratto::FondoRustico));
    EXPECT_EQ(dati("TIPOCONTRATTO"), Value(tipo(Contratto::FondoRustico)));
    // A rural lease's rent is written as the pratica holds it: for the whole term.
    EXPECT_EQ(dati("TIPOCANONE"), Value("INTERA DURATA DEL CONTRATTO"));
    // The dates and the amount are the same as before, and only the type code differs. Both days
    // count, so 1 January to 31 December makes twelve months and the rent is yearly.
    leggi(documentoRli(QString(anno).replace(">T1<", ">S1<")));
    EXPECT_EQ(dati("TIPOCANONE"), Value("ANNUALE"));
    // QString(anno) makes a copy first, since replace changes the string it is called on and anno
    // is used again. Ending on 30 November leaves eleven months, so the rent covers the whole
    // term. The amount is stored as read and not converted to a yearly one.
    leggi(documentoRli(QString(anno).replace("31122025", "30112025").replace(">T1<", ">S1<")));
    EXPECT_EQ(dati("TIPOCANONE"), Value("INTERA DURATA DEL CONTRATTO"));
    EXPECT_EQ(dati("CANONE"), Value(Fixed::fromDouble(1200.5)));
    // The pick decides again.
    leggi(documentoRli(QString(anno).replace(">T1<", ">L1<")));
    // The four types of L1 are offered and the first is preselected. It is no rural lease, so the
    // twelve months make the rent yearly again.
    EXPECT_EQ(imp->tipiContratto().size(), 4);
    EXPECT_EQ(dati("TIPOCANONE"), Value("ANNUALE"));
}

TEST_F(LetturaRLI, ContractCodesOfferTheirTypesAndAnUnknownOneKeepsThePraticaType)
{
    leggi(documentoRli(registrazione("L2")));
    // candidati holds the offered types in one string separated by tabs, in the order
    // TipoContrattoDaCodice gives them.
    EXPECT_EQ(candidati, tipo(Contratto::AbitativoAgevolato) + "\t" + tipo(Contratto::AbitativoStudenti));
    EXPECT_EQ(imp->tipiContratto(), candidati.split('\t'));
    EXPECT_EQ(dati("TIPOCONTRATTO"), Value(tipo(Contratto::AbitativoAgevolato)));
    // The index counts from zero in the offered list, so 1 is the second type of L2. The choice
    // goes into the staged general data, and from there the copy takes it into the pratica.
    imp->ScegliTipoContratto(1);
    EXPECT_EQ(dati("TIPOCONTRATTO"), Value(tipo(Contratto::AbitativoStudenti)));
    EXPECT_EQ(imp->ClientDataSetDATISRC.state(), DataSetState::Browse) << "posted at once";
    // Either type marks the municipality on copy.
    imp->spunta(QuadroRLI::Allegati, false);
    // Avanti has to come before ImportaQuadriRLI: it accepts the ticked parts and selects their
    // rows, which are then what gets copied.
    ASSERT_TRUE(imp->Avanti());
    ASSERT_TRUE(imp->ImportaQuadriRLI());
    EXPECT_EQ(pratica->ClientDataSetDATI.value("TIPOCONTRATTO"), Value(tipo(Contratto::AbitativoStudenti)));
    EXPECT_EQ(pratica->ClientDataSetDATI.value("COMUNETENSIONE"), Value(true));

    leggi(documentoRli(registrazione("Z9")));
    EXPECT_EQ(candidati, "");
    // With no candidate the list still has one entry, the type the pratica already holds, so the
    // choice is never empty.
    EXPECT_EQ(imp->tipiContratto(), QStringList{tipo(Contratto::Abitativo)});
    EXPECT_EQ(dati("TIPOCONTRATTO"), Value(tipo(Contratto::Abitativo)));
}

TEST_F(LetturaRLI, RegistrationYearOfficeAndFulfilmentKinds)
{
    // The office table holds a single entry, TK5. TL4 in the first document therefore keeps its
    // code without a name, and TK5 in the second finds ROMA 2.
    uffici.setFieldDefs({wideStringField("CODICE", 5), wideStringField("CITTA", 150)});
    uffici.createDataSet();
    uffici.append();
    uffici.setValue("CODICE", QStringLiteral("TK5"));
    uffici.setValue("CITTA", QStringLiteral("ROMA 2"));
    uffici.post();
    // An assignment: code 3 together with a consideration of 1500. Inside loc:AdempSucc the end
    // date and the registration belong to the fulfilment and to the earlier registration, not to a
    // new contract.
    const QString cessione =
        el("loc:TipologiaContratto", "L1") +
        el("loc:AdempSucc",
           el("loc:TipologiaAdempimento", "3") + el("loc:DataFine", "01022024") +
               el("loc:Corrispettivo", "1500,00") +
               el("loc:Registrazione", el("loc:UfficioDiRegistrazione", "TL4") + el("loc:Anno", "2022") +
                                           el("loc:Serie", "3T") + el("loc:NumeroRegistrazione", "007788")));
    leggi(documentoRli(cessione, {}, el("loc:ImportoDaVersare", "0,00")));
    EXPECT_EQ(adempimento("TIPOADEMPIMENTO"), Value("CESSIONE DEL CONTRATTO CON CORRISPETTIVO"));
    EXPECT_EQ(adempimento("IMPONIBILE"), Value(Fixed::fromDouble(1500)));
    EXPECT_EQ(adempimento("DATAFINEPROROGA"), Value(QDate(2024, 2, 1)));
    // The file gives only the year of registration, so the date stored is 1 January of that year.
    EXPECT_EQ(dati("DATAREGISTRAZIONE"), Value(QDate(2022, 1, 1)));
    // The number is kept as text, since its leading zeros would be lost in a numeric field.
    EXPECT_EQ(dati("ESTREMIREGISTRAZIONENUMERO"), Value("007788"));
    EXPECT_EQ(dati("CODICEUFFICIO"), Value("TL4"));
    EXPECT_EQ(dati("UFFICIO"), Value());
    EXPECT_EQ(dati("DALGIORNO"), Value()) << "no contract dates in a later fulfilment";

    const QString proroga =
        el("loc:TipologiaContratto", "L1") + el("loc:PagamentoInteraDurataContratto", "1") +
        el("loc:AdempSucc",
           el("loc:TipologiaAdempimento", "2") + el("loc:Registrazione", el("loc:Anno", "22A")));
    // The whole-term flag turns code 2 into the extension paid in one go. The registration names
    // no office this time, so the code comes from loc:UfficioCompetente.
    leggi(documentoRli(proroga, {}, el("loc:UfficioCompetente", el("loc:UfficioTerritoriale", "TK5"))));
    EXPECT_EQ(adempimento("TIPOADEMPIMENTO"), Value("PROROGA DEL CONTRATTO (UNICA SOLUZIONE)"));
    EXPECT_EQ(dati("DATAREGISTRAZIONE"), Value()) << "a year that is no number";
    EXPECT_EQ(dati("CODICEUFFICIO"), Value("TK5"));
    EXPECT_EQ(dati("UFFICIO"), Value("ROMA 2"));

    leggi(documentoRli(registrazione()));
    // Without loc:AdempSucc a registration counts as the making of the contract. Its payment is
    // for the first year, as the whole-term flag is not set.
    EXPECT_EQ(adempimento("TIPOADEMPIMENTO"), Value("STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)"));
    EXPECT_EQ(adempimento("DATAFINEPROROGA"), Value()) << "the contract's end is not the extension's";
    // A contract type alone is not enough to make it a registration, so the kind of fulfilment
    // stays null and is not guessed.
    leggi(documentoRli(el("loc:TipologiaContratto", "L1")));
    EXPECT_EQ(adempimento("TIPOADEMPIMENTO"), Value());
}

TEST_F(LetturaRLI, PartiesSexCompaniesAndTheRequester)
{
    const QString societa =
        el("loc:Locatore", el("loc:CodiceFiscale", "01234567890") +
                               el("loc:SoggettiDiversiDaPF", el("loc:Denominazione", "IMMOBILIARE SRL")) +
                               el("loc:ProprietarioNonPresente", "1"));
    // The requester has the same tax code as the first lessor. That match is what marks the lessor
    // as requester and brings over the representative's data.
    const QString fronte =
        registrazione() + el("loc:Richiedente",
                             el("loc:CodiceFiscale", "01234567890") +
                                 el("loc:SoggettiDiversiDaPF", el("loc:Denominazione", "IMMOBILIARE SRL")) +
                                 el("loc:Rappresentante",
                                    el("loc:CodiceFiscaleRappresentante", "FRRPLA65C03L219K") +
                                        el("loc:CognomeRappresentante", "FERRARI") +
                                        el("loc:NomeRappresentante", "PAOLO") + el("loc:CodiceCarica", "1")));
    leggi(documentoRli(
        fronte, moduli("loc:Soggetti",
                       {societa, locatore("BNCNMR75M41F205Z", "BIANCHI", "ANNA", el("loc:Locatore", "1")),
                        conduttore("DMCNCC90C10D612X", "D'AMICO", "NICCOLÒ")})));
    ClientDataSet &s = imp->ClientDataSetSOGGETTISRC;
    ASSERT_EQ(s.recordCount(), 3);
    auto campo = [&](int riga, const char *c) { return staged(s, c, riga); };
    // CodIndex order: reading order.
    EXPECT_EQ(campo(0, "COGNOME-RAGSOC"), Value("IMMOBILIARE SRL"));
    EXPECT_EQ(campo(0, "NATURA"), Value("PERSONA GIURIDICA"));
    // For a company the tax code is also stored as the VAT number. The person in the next row gets
    // none.
    EXPECT_EQ(campo(0, "PIVA"), Value("01234567890"));
    EXPECT_EQ(campo(0, "RICHIEDENTE"), Value(true));
    // Two different elements lead to this one field: loc:ProprietarioNonPresente for the company,
    // and a loc:Locatore nested in the lessor for BIANCHI below.
    EXPECT_EQ(campo(0, "NONPRESENTEINCONTRATTO"), Value(true));
    EXPECT_EQ(campo(0, "RAPPLEGALECOGNOME"), Value("FERRARI"));
    EXPECT_EQ(campo(0, "RAPPLEGALETIPO"), Value("1"));
    EXPECT_EQ(campo(0, "SESSO"), Value());
    EXPECT_EQ(campo(1, "NATURA"), Value("PERSONA FISICA"));
    // The sex is taken from the file's own element. The tax code would say otherwise, as its day
    // part, 41, is a woman's, so this also shows that the code is not consulted.
    EXPECT_EQ(campo(1, "SESSO"), Value("MASCHILE"));
    EXPECT_EQ(campo(1, "NONPRESENTEINCONTRATTO"), Value(true));
    EXPECT_EQ(campo(1, "RICHIEDENTE"), Value(false));
    EXPECT_EQ(campo(1, "RAPPLEGALECOGNOME"), Value()) << "only a requesting company";
    EXPECT_EQ(campo(1, "PIVA"), Value());
    EXPECT_EQ(campo(2, "TIPO"), Value(int64_t(2)));
    EXPECT_EQ(campo(2, "NOME"), Value("NICCOLÒ"));
    EXPECT_EQ(campo(2, "TIPOLOGIACONDUTTORE"), Value("3"));
    // The same three parties seen by role: TIPO 1 are the lessors and TIPO 2 the tenants.
    EXPECT_EQ(imp->ClientDataSetLOCATORISRC.recordCount(), 2);
    EXPECT_EQ(imp->ClientDataSetCONDUTTORISRC.recordCount(), 1);

    // Sex "F", and anything else left empty.
    leggi(documentoRli(registrazione(),
                       moduli("loc:Soggetti", {locatore("A", "X", "Y").replace(">M<", ">F<"),
                                               locatore("B", "X", "Z").replace(">M<", ">m<")})));
    EXPECT_EQ(staged(imp->ClientDataSetSOGGETTISRC, "SESSO", 0), Value("FEMMINILE"));
    EXPECT_EQ(staged(imp->ClientDataSetSOGGETTISRC, "SESSO", 1), Value());
}

TEST_F(LetturaRLI, NoPartiesGiveOneLessorFromTheRequester)
{
    const QString persona = el("loc:Richiedente", el("loc:CodiceFiscale", "GLLTTR55A01L219W") +
                                                      el("loc:PersoneFisiche", el("loc:Cognome", "GALLO") +
                                                                                   el("loc:Nome", "ETTORE")));
    leggi(documentoRli(registrazione() + persona));
    // The file lists no parties, so the one row here is made up from loc:Richiedente, as a lessor
    // (TIPO 1) marked as requester.
    ClientDataSet &s = imp->ClientDataSetLOCATORISRC;
    ASSERT_EQ(s.recordCount(), 1);
    EXPECT_EQ(staged(s, "TIPO"), Value(int64_t(1)));
    EXPECT_EQ(staged(s, "RICHIEDENTE"), Value(true));
    EXPECT_EQ(staged(s, "COGNOME-RAGSOC"), Value("GALLO"));
    EXPECT_EQ(staged(s, "NOME"), Value("ETTORE"));
    EXPECT_EQ(staged(s, "NATURA"), Value("PERSONA FISICA"));
    EXPECT_EQ(staged(s, "CODFIS"), Value("GLLTTR55A01L219W"));
    EXPECT_EQ(staged(s, "PIVA"), Value());

    const QString societa =
        el("loc:Richiedente",
           el("loc:CodiceFiscale", "09876543210") +
               el("loc:SoggettiDiversiDaPF", el("loc:Denominazione", "STUDIO NERI &amp; ASSOCIATI")));
    // el puts its text into the XML unchanged, so the ampersand has to be written as an entity
    // above. It must come back as a single character.
    leggi(documentoRli(registrazione() + societa));
    ClientDataSet &t = imp->ClientDataSetLOCATORISRC;
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(staged(t, "COGNOME-RAGSOC"), Value("STUDIO NERI & ASSOCIATI"));
    EXPECT_EQ(staged(t, "NATURA"), Value("PERSONA GIURIDICA"));
    EXPECT_EQ(staged(t, "PIVA"), Value("09876543210"));
}

TEST_F(LetturaRLI, PropertiesRegisterParcelCategoryAndAddress)
{
    // This property fills each part the reader has to convert or join: register U becomes CF,
    // portion P becomes true, category A2 becomes A/2, parcel 123 with denominator 4 becomes
    // 123/4, and street type, street and number become VIA ROMA 7.
    const QString casa = el(
        "loc:Immobile",
        el("loc:NumeroProgressivoImmobile", "001") + el("loc:TipologiaImmobile", "1") +
            el("loc:CodiceComuneCatastale", "G702") + el("loc:TipoCatasto", "U") +
            el("loc:PorzioneImmobile", "P") + el("loc:SezioneUrbana", "B") +
            el("loc:DatiCatastali", el("reg:Foglio", "12") + el("reg:Particella", "123") +
                                        el("reg:Particella_Denominatore", "4") + el("reg:Subalterno", "5")) +
            el("loc:Comune", "PISA") + el("loc:Provincia", "PI") + el("loc:CategoriaCatastale", "A2") +
            el("loc:RenditaCatastale", "850.25") + el("loc:TipologiaIndirizzo", "VIA") +
            el("loc:Indirizzo", "ROMA") + el("loc:NumCivico", "7"));
    const QString terreno =
        el("loc:Immobile",
           el("loc:TipoCatasto", "T") + el("loc:PorzioneImmobile", "I") +
               el("loc:DatiCatastali", el("reg:Particella", "55") + el("reg:Particella_Denominatore", "")) +
               el("loc:Comune", "LUCCA") + el("loc:Provincia", "LU") + el("loc:CategoriaCatastale", "F") +
               el("loc:Indirizzo", "TABLAND"));
    // Register X is unknown and leaves CATASTO null. The missing parcel gives an empty text
    // instead, because MAPPALE is put together from parts and stored even when they are all
    // absent.
    const QString altro =
        el("loc:Immobile", el("loc:TipoCatasto", "X") + el("loc:DatiCatastali", el("reg:Foglio", "1")));
    leggi(documentoRli(registrazione(), moduli("loc:Immobili", {casa, terreno, altro})));
    ClientDataSet &i = imp->ClientDataSetIMMOBILISRC;
    ASSERT_EQ(i.recordCount(), 3);
    auto campo = [&](int riga, const char *c) { return staged(i, c, riga); };
    EXPECT_EQ(campo(0, "CATASTO"), Value("CF"));
    EXPECT_EQ(campo(0, "PORZIONE"), Value(true));
    EXPECT_EQ(campo(0, "SEZIONE"), Value("B"));
    EXPECT_EQ(campo(0, "MAPPALE"), Value("123/4"));
    EXPECT_EQ(campo(0, "SUB"), Value("5"));
    EXPECT_EQ(campo(0, "CATEGORIA"), Value("A/2"));
    EXPECT_EQ(campo(0, "RENDITA"), Value(Fixed::fromDouble(850.25)));
    EXPECT_EQ(campo(0, "TIPOLOGIAIMMOBILE"), Value("1"));
    EXPECT_EQ(campo(0, "COMUNECATASTALE"), Value("G702"));
    EXPECT_EQ(campo(0, "UBICAZIONE"), Value("VIA ROMA 7"));
    EXPECT_EQ(campo(1, "CATASTO"), Value("CT"));
    EXPECT_EQ(campo(1, "PORZIONE"), Value(false));
    EXPECT_EQ(campo(1, "MAPPALE"), Value("55")) << "an empty denominator adds no \"/\"";
    // The slash goes between the letter and the digit, so a category of one letter stays as it is.
    EXPECT_EQ(campo(1, "CATEGORIA"), Value("F"));
    EXPECT_EQ(campo(1, "RENDITA"), Value()) << "an empty amount leaves the field";
    EXPECT_EQ(campo(1, "UBICAZIONE"), Value("TABLAND"));
    EXPECT_EQ(campo(2, "CATASTO"), Value());
    EXPECT_EQ(campo(2, "MAPPALE"), Value(""));
    // The general data take the address of the last property read (and its postcode when the
    // municipality is in the table).
    EXPECT_EQ(dati("COMUNE"), Value(""));
    leggi(documentoRli(registrazione(), moduli("loc:Immobili", {terreno, casa})));
    EXPECT_EQ(dati("COMUNE"), Value("PISA"));
    EXPECT_EQ(dati("PROVINCIA"), Value("PI"));
    // In the general data the street number has a field of its own, while UBICAZIONE of the
    // property carries all three parts in one text.
    EXPECT_EQ(dati("INDIRIZZO"), Value("VIA ROMA"));
    EXPECT_EQ(dati("NCIVICO"), Value("7"));
    // The file has no postcode. It is looked up from the municipality, so just its presence is
    // checked and not a value that depends on that table.
    EXPECT_FALSE(dati("CAP").toString().isEmpty());
}

TEST_F(LetturaRLI, VariableRents)
{
    leggi(documentoRli(registrazione("L1", el("loc:CasiParticolari", "1")),
                       el("loc:CanoniVariabili",
                          el("loc:PrimoModulo", el("loc:Canoni", el("loc:ImportoCanone", "9500,00")) +
                                                    el("loc:Canoni", el("loc:ImportoCanone", "10000.00"))))));
    // The first annuity is the contract's own rent of 9000, so the variable rents start from the
    // second: 9500 goes to 2 and 10000 to 3.
    EXPECT_EQ(dati("CANONEANNUALITA1"), Value(Fixed::fromDouble(9000)));
    EXPECT_EQ(dati("CANONEANNUALITA2"), Value(Fixed::fromDouble(9500)));
    EXPECT_EQ(dati("CANONEANNUALITA3"), Value(Fixed::fromDouble(10000)));
    EXPECT_EQ(dati("CANONEANNUALITA4"), Value());
    // Past the ninth annuity there is no field: nothing is stored.
    QString tanti;
    // Ten rents would fill annuities 2 to 11. The first eight fit into 2 to 9 and the last two are
    // passed over without an error.
    for (int i = 0; i < 10; ++i)
        tanti += el("loc:Canoni", el("loc:ImportoCanone", "1,00"));
    EXPECT_EQ(rifiuto(documentoRli(registrazione(), el("loc:CanoniVariabili", el("loc:PrimoModulo", tanti)))),
              "");
    EXPECT_EQ(dati("CANONEANNUALITA9"), Value(Fixed::fromDouble(1)));
}

TEST_F(LetturaRLI, BadValuesNameTheLineAndTheValue)
{
    // The line number is looked up in the shipped table, so the expected messages stay right when
    // lines are added to it. A field not found gives 0, a number no line has, and the comparison
    // fails.
    auto riga = [](const char *campo) {
        for (const RigaMappaRLI &r : mappaSpedita().datiGenerali)
            if (r.campo == QLatin1String(campo))
                return r.numero;
        return 0;
    };
    QString fronte = registrazione();
    EXPECT_EQ(
        rifiuto(documentoRli(fronte.replace("01022024", "31022024"))),
        QStringLiteral("alla riga %1 della tabella mapRLI.txt (DATI DALGIORNO) il valore \"31022024\" non è "
                       "una data nella forma GGMMAAAA")
            .arg(riga("DALGIORNO")));
    // The replace above changed fronte itself. It is built anew, or the bad date would still be in
    // it and would be reported in place of the amount.
    fronte = registrazione();
    EXPECT_EQ(
        rifiuto(documentoRli(fronte.replace("9000,00", "9.000,00"))),
        QStringLiteral("alla riga %1 della tabella mapRLI.txt (DATI CANONE) il valore \"9.000,00\" non è un "
                       "importo (cifre con la virgola o il punto decimale, al più due decimali)")
            .arg(riga("CANONE")));
    EXPECT_TRUE(
        rifiuto(documentoRli(registrazione().replace(
                    "</loc:DataStipula>", "</loc:DataStipula><loc:NumeroPagine>sei</loc:NumeroPagine>")))
            .contains("(DATI NUMEROPAGINECONTRATTO) il valore \"sei\" non è ammesso"));
    // A line naming a field the pratica lacks.
    MappaRLI m = mappaSpedita();
    // m is a copy, so the shared shipped table stays as it was. With its new name the line is no
    // longer one the reader treats itself and is looked up among the pratica's fields.
    m.datiGenerali[0].campo = "TIPOCONTRATTOX";
    // The steps are spelled out because the altered table has to go in between: first the staging
    // data are prepared, then the table is set, and only then is the file read.
    pratica = builder.apri();
    imp = std::make_unique<ImportazioneFileRLI>(*pratica, "prova.RLI");
    imp->PreparaDatiSorgente();
    imp->ImpostaMappa(m);
    try {
        imp->LeggiFileRLI(documentoRli(registrazione()));
        ADD_FAILURE();
    } catch (const ErroreImportazioneRLI &e) {
        EXPECT_EQ(e.messaggio(), "la riga 1 della tabella mapRLI.txt (DATI TIPOCONTRATTOX) nomina il campo "
                                 "\"TIPOCONTRATTOX\", che i dati DATI della pratica non hanno");
    }
}

// --- relations into the shares --------------------------------------------------------------

TEST_F(LetturaRLI, RelationsFillTheSharesAndTheFlatRateOption)
{
    // relazione takes the property, the lessor, the share and the flat-rate flag. Besides the two
    // good lines there are lessors 0 and 3, a property 3 that does not exist and a line without a
    // property. Lessor 3 must not be taken for the tenant, although VERDI is the third party in
    // the file.
    leggi(documentoRli(
        registrazione(),
        moduli("loc:Soggetti", {locatore("A", "ROSSI", "MARIO"), locatore("B", "BIANCHI", "ANNA"),
                                conduttore("C", "VERDI", "LUCA")}) +
            moduli("loc:Immobili", {immobile("1"), immobile("2")}) +
            moduli("loc:Relazioni",
                   {relazione("1", "1", "50,00", "S"), relazione("1", "2", "50.00", "N"),
                    relazione("2", "0", "100,00", "S"), relazione("2", "3", "100,00", "S"),
                    relazione("3", "1", "100,00", "S"), relazione("", "1", "10"),
                    el("loc:Dichiarazioni", el("loc:CodiceFiscale", "A") + el("loc:Firma", "1"))})));
    // The shares name the lessors by IDUNICO and not by their number in the file, so the expected
    // text is built from the ids given on reading.
    const QString r = staged(imp->ClientDataSetLOCATORISRC, "IDUNICO", 0).toString();
    const QString b = staged(imp->ClientDataSetLOCATORISRC, "IDUNICO", 1).toString();
    ClientDataSet &i = imp->ClientDataSetIMMOBILISRC;
    // Both shares end up with a decimal comma, although the second was written 50.00 in the file.
    EXPECT_EQ(staged(i, "QUOTE", 0), Value(r + "\t50,00\r\n" + b + "\t50,00\r\n"));
    EXPECT_EQ(staged(i, "QUOTETESTO", 0), Value("ROSSI MARIO (50,00%) \r\nBIANCHI ANNA (50,00%)"));
    // One S among a property's relations is enough: the N of the second lessor does not undo it.
    EXPECT_EQ(staged(i, "OPZIONECEDOLARE", 0), Value(true));
    // Lessor 0 (one the writer left out) and a lessor past the list add no share.
    EXPECT_EQ(staged(i, "QUOTE", 1), Value());
    EXPECT_EQ(staged(i, "QUOTETESTO", 1), Value(""));
    // The option reaches the property even though neither of its relations finds a lessor to give
    // a share to.
    EXPECT_EQ(staged(i, "OPZIONECEDOLARE", 1), Value(true));
    EXPECT_EQ(staged(imp->ClientDataSetLOCATORISRC, "OPZIONECEDOLARE", 0), Value(true));
    // For a lessor the option follows that lessor's own relations. BIANCHI has just one, with N,
    // and the field stays null and not false.
    EXPECT_EQ(staged(imp->ClientDataSetLOCATORISRC, "OPZIONECEDOLARE", 1), Value());
    EXPECT_EQ(staged(imp->ClientDataSetCONDUTTORISRC, "OPZIONECEDOLARE", 0), Value());

    const QString perc =
        rifiuto(documentoRli(registrazione(), moduli("loc:Soggetti", {locatore("A", "ROSSI", "MARIO")}) +
                                                  moduli("loc:Immobili", {immobile("1")}) +
                                                  moduli("loc:Relazioni", {relazione("1", "1", "metà")})));
    EXPECT_TRUE(perc.contains("(RELAZIONI PERC) il valore \"metà\" non è una percentuale"))
        << perc.toStdString();
}

TEST_F(LetturaRLI, FifthLessorInTheSecondModule)
{
    leggi(fixture("rli/cinque_locatori_l1.RLI"));
    ClientDataSet &l = imp->ClientDataSetLOCATORISRC;
    ASSERT_EQ(l.recordCount(), 5);
    // Read after the two tenants of the first module.
    EXPECT_EQ(staged(l, "COGNOME-RAGSOC", 4), Value("ESPOSITO"));
    // Ids follow the reading order: lessors 1 to 4, the two tenants 5 and 6, then the fifth lessor
    // 7. The relations call him lessor 5, so number and id part ways here and the shares below
    // must use 7.
    EXPECT_EQ(staged(l, "IDUNICO", 4), Value(int64_t(7)));
    ClientDataSet &i = imp->ClientDataSetIMMOBILISRC;
    EXPECT_EQ(staged(i, "QUOTE", 2), Value("4\t50,00\r\n7\t50,00\r\n"));
    EXPECT_EQ(staged(i, "QUOTETESTO", 2), Value("DE LUCA MARTA (50,00%) \r\nESPOSITO GENNARO (50,00%)"));
    EXPECT_EQ(staged(i, "QUOTE", 4), Value("2\t100,00\r\n"));
}

TEST_F(LetturaRLI, SomeLessorsTickedShareLinesNameTheNewParties)
{
    // With a party already in the pratica, the ids of the copied ones cannot equal those in the
    // staged shares. A copy that left the share lines untouched would point at the wrong people.
    builder.locatore({{"COGNOME-RAGSOC", "GIÀ PRESENTE"}}); // ids of the pratica's own run on
    leggi(fixture("rli/cinque_locatori_l1.RLI"));
    ASSERT_TRUE(imp->Avanti());
    ClientDataSet &l = imp->ClientDataSetLOCATORISRC;
    // The lessors the user leaves ticked, in the order ticked: ESPOSITO, then AMATO.
    imp->ImpostaSelezione(GrigliaRLI::Locatori, {l.bookmarkAt(5), l.bookmarkAt(1)});
    imp->ImpostaSelezione(GrigliaRLI::Conduttori, {});
    ASSERT_TRUE(imp->ImportaQuadriRLI());
    auto s = pratica->ClientDataSetSOGGETTI.clone(false);
    // The party that was there plus the two ticked lessors. No tenant comes over, as their
    // selection was emptied.
    ASSERT_EQ(s->recordCount(), 3);
    s->last();
    EXPECT_EQ(s->value("COGNOME-RAGSOC"), Value("AMATO"));
    const qint64 amato = s->value("IDUNICO").toInt();
    s->prior();
    EXPECT_EQ(s->value("COGNOME-RAGSOC"), Value("ESPOSITO"));
    const qint64 esposito = s->value("IDUNICO").toInt();
    EXPECT_NE(amato, 1);
    auto i = pratica->ClientDataSetIMMOBILI.clone(false);
    ASSERT_EQ(i->recordCount(), 5);
    // Entries of lessors not ticked disappear and the rest keep their percentages, so the first
    // property is left with 20 and 20 and nothing is spread again. Within an entry list the file's
    // order holds, AMATO before ESPOSITO, whatever the order of ticking.
    const std::pair<QString, QString> attese[] = {
        {QString::number(amato) + "\t20,00\r\n" + QString::number(esposito) + "\t20,00\r\n",
         "AMATO CARLA (20,00%) \r\nESPOSITO GENNARO (20,00%)"},
        {QString::number(amato) + "\t33,33\r\n", "AMATO CARLA (33,33%)"},
        {QString::number(esposito) + "\t50,00\r\n", "ESPOSITO GENNARO (50,00%)"},
        {QString::number(amato) + "\t100,00\r\n", "AMATO CARLA (100,00%)"},
        {"", ""}, // BRUNO's property: no share left
    };
    i->first();
    for (const auto &[quote, testo] : attese) {
        EXPECT_EQ(i->value("QUOTE").toString(), quote);
        EXPECT_EQ(i->value("QUOTETESTO").toString(), testo);
        // Appended last in the editor's order.
        EXPECT_EQ(i->value("ORDINE").toInt(), i->value("IDUNICO").toInt());
        i->next();
    }
    EXPECT_TRUE(pratica->lPraticaModificata());
}

// --- the attachment ---------------------------------------------------------------------------

TEST(AllegatoImportatoRLI, NamesFromTheFileStayInTheFolder)
{
    // Only the part after the last slash or backslash counts, and characters such as the colon,
    // the asterisk and the question mark each become an underscore. A .pdf ending in either case
    // is kept and .PDF is added to anything else, even to a bare .pdf, which has no name before
    // it. Nothing, one dot or two dots give an empty name.
    const std::pair<QString, QString> casi[] = {
        {"CONTRATTO.PDF", "CONTRATTO.PDF"},
        {"../../x.pdf", "x.pdf"},
        {"/etc/passwd", "passwd.PDF"},
        {"..\\..\\x", "x.PDF"},
        {"a/b.pdf", "b.pdf"},
        {"senza estensione", "senza estensione.PDF"},
        {"scan:01*?.jpg", "scan_01__.jpg.PDF"},
        {"Società (copia)-1_2.pdf", "Società (copia)-1_2.pdf"},
        {"", ""},
        {"..", ""},
        {".", ""},
        {"a/..", ""},
        {"dir\\", ""},
        {".pdf", ".pdf.PDF"},
    };
    for (const auto &[nome, atteso] : casi)
        EXPECT_EQ(NomeAllegatoImportato(nome), atteso) << nome.toStdString();
    const QString lungo = NomeAllegatoImportato(QString(300, 'a') + ".pdf");
    // The limit includes the extension, and the name is cut in front of it: 116 letters and the
    // four characters of .pdf make 120. An added .PDF has to fit in the same way.
    EXPECT_EQ(lungo.size(), 120);
    EXPECT_TRUE(lungo.endsWith("aaa.pdf"));
    EXPECT_EQ(NomeAllegatoImportato(QString(300, 'b')), QString(116, 'b') + ".PDF");
}

TEST(AllegatoImportatoRLI, NumberedNameWhenTakenAndNoFileReplaced)
{
    QTemporaryDir cartella;
    const QDir d(cartella.path());
    const QByteArray pdf = "%PDF-1.4\n%%EOF\n";
    const QString base64 = QString::fromLatin1(pdf.toBase64());
    // This call works out a path and writes nothing. A usable name gets the $RLI$-001- prefix, and
    // an empty one falls back to the first free ALLEGATO number.
    EXPECT_EQ(FileAllegatoImportato(d.path(), "../../x.pdf"), d.filePath("$RLI$-001-x.pdf"));
    EXPECT_EQ(FileAllegatoImportato(d.path(), ""), d.filePath("ALLEGATO_1.PDF"));
    // Saved under the bare name, without the prefix, so that the next call must notice that x.pdf
    // is taken even in that form.
    SalvaAllegatoBase64(base64, d.filePath("X.PDF"));
    // The name is there (whatever its case): numbered instead.
    EXPECT_EQ(SalvaAllegatoBase64(base64, FileAllegatoImportato(d.path(), "x.pdf")),
              d.filePath("ALLEGATO_1.PDF"));
    // The same name again: x.pdf is still taken and ALLEGATO_1.PDF now exists too, so the number
    // moves on to 2.
    EXPECT_EQ(SalvaAllegatoBase64(base64, FileAllegatoImportato(d.path(), "x.pdf")),
              d.filePath("ALLEGATO_2.PDF"));
    // The attachment name taken too.
    SalvaAllegatoBase64(base64, FileAllegatoImportato(d.path(), "y.pdf"));
    EXPECT_TRUE(QFileInfo::exists(d.filePath("$RLI$-001-y.pdf")));
    // The first y.pdf took the prefixed name, so the second finds that one occupied. Numbers 1 and
    // 2 are used as well, which leaves 3.
    EXPECT_EQ(FileAllegatoImportato(d.path(), "y.pdf"), d.filePath("ALLEGATO_3.PDF"));
    EXPECT_EQ(leggi(d.filePath("ALLEGATO_2.PDF")), pdf);
    // Saving to an existing path throws and does not overwrite. Choosing a free name is the job of
    // FileAllegatoImportato, and the write holds to it on its own.
    EXPECT_THROW(SalvaAllegatoBase64(base64, d.filePath("ALLEGATO_1.PDF")), ErroreFile);
    EXPECT_EQ(leggi(d.filePath("ALLEGATO_1.PDF")), pdf);
    // Base64 read strictly.
    for (const QString &sbagliato : {QString("JVBERi0x\r\nNC4K"), QString("JVBERi0*"), QString("JV=BER"),
                                     QString("JVBERi0xLjQK===="), QString("ÀÈ")})
        EXPECT_THROW(DecodificaAllegatoRLI(sbagliato), ErroreImportazioneRLI) << sbagliato.toStdString();
    // A is a valid Base64 character, so the length alone gets this text refused.
    EXPECT_THROW(DecodificaAllegatoRLI(QString(kMassimoByteFileRLI + 4, 'A')), ErroreImportazioneRLI);
    EXPECT_FALSE(QFileInfo::exists(d.filePath("ALLEGATO_4.PDF")));
}

TEST_F(LetturaRLI, AttachmentReadAndWrittenIntoTheWorkingFolder)
{
    const QByteArray pdf = "%PDF-1.4 contratto firmato\n%%EOF\n";
    auto documento = [&](const QString &nome, const QString &base64) {
        return documentoRli(
            el("loc:TipologiaContratto", "L1") +
            el("loc:Registrazione",
               el("loc:Allegati", el("reg:FileType", "application/pdf") + el("reg:FileName", nome) +
                                      el("reg:FileDescription", "ALLEGATO") + el("reg:ImageData", base64))));
    };
    leggi(documento("../../fuori.pdf", QString::fromLatin1(pdf.toBase64())));
    ASSERT_EQ(imp->slAllegati.size(), 1);
    // An entry is the name, a tab, the Base64 text and a closing tab. The name is still as the
    // file gives it: the folders are stripped when the target path is chosen, as the written file
    // below shows.
    EXPECT_EQ(imp->slAllegati[0], "../../fuori.pdf\t" + QString::fromLatin1(pdf.toBase64()) + "\t");
    // With the other four parts unticked, the attachment is copied alone and not even a fulfilment
    // row is added.
    for (QuadroRLI q :
         {QuadroRLI::DatiGenerali, QuadroRLI::Locatori, QuadroRLI::Conduttori, QuadroRLI::Immobili})
        imp->spunta(q, false);
    ASSERT_TRUE(imp->Avanti());
    ASSERT_TRUE(imp->ImportaQuadriRLI());
    // The qualified name is needed here, since the fixture's own leggi hides the function that
    // reads a file from disk.
    EXPECT_EQ(qvtest::leggi(QDir(pratica->cArchivioPath).filePath("$RLI$-001-fuori.pdf")), pdf);
    EXPECT_FALSE(QFileInfo::exists(QDir(pratica->cArchivioPath).filePath("../../fuori.pdf")));
    EXPECT_TRUE(pratica->ClientDataSetCRONOLOGIA.isEmpty()) << "only the attachment ticked";
    EXPECT_TRUE(pratica->ClientDataSetDATI.value("TIPOCANONE").isNull());

    // Bad Base64 refuses the file.
    EXPECT_TRUE(
        rifiuto(documento("x.pdf", "JVBERi0xLjQK*%%"))
            .contains("(DATI ALLEGATI-FILE) il contenuto dell'allegato non è un testo Base64 valido"));
    // A file the folder cannot take: told, and nothing else copied.
    leggi(documento("x.pdf", QString::fromLatin1(pdf.toBase64())));
    ASSERT_TRUE(imp->Avanti());
    // Without write permission on the folder the attachment cannot be saved. The other parts are
    // ticked too, so the empty CRONOLOGIA below shows that a failed attachment stops the copy
    // before any row is added.
    QFile::setPermissions(pratica->cArchivioPath, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(imp->ImportaQuadriRLI());
    // The permission is given back before the checks, as a failed ASSERT would leave the test with
    // a folder that cannot be cleaned up.
    QFile::setPermissions(pratica->cArchivioPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_FALSE(user.messages.empty());
    EXPECT_TRUE(user.messages.back().text.startsWith("Impossibile importare l'allegato del file RLI: "))
        << user.messages.back().text.toStdString();
    EXPECT_TRUE(pratica->ClientDataSetCRONOLOGIA.isEmpty());
}

// --- the pages' rules and the trace -----------------------------------------------------------

TEST_F(LetturaRLI, NextNeedsATickAndSelectsEveryRow)
{
    leggi(fixture("rli/cinque_locatori_l1.RLI"));
    // Every part starts out ticked. Clearing them one by one leads to the state that Avanti has to
    // refuse.
    for (QuadroRLI q : {QuadroRLI::DatiGenerali, QuadroRLI::Locatori, QuadroRLI::Conduttori,
                        QuadroRLI::Immobili, QuadroRLI::Allegati}) {
        EXPECT_TRUE(imp->spuntato(q));
        imp->spunta(q, false);
    }
    EXPECT_FALSE(imp->Avanti());
    EXPECT_EQ(user.texts(),
              QStringList{"Impossibile continuare. Selezionare almeno una delle opzioni disponibili."});
    imp->spunta(QuadroRLI::Conduttori, true);
    EXPECT_TRUE(imp->Avanti());
    // Ticking the tenants selects both of their rows. The lessors were read as well but are not
    // ticked, so their selection stays empty.
    EXPECT_EQ(imp->selezione(GrigliaRLI::Conduttori).size(), 2);
    EXPECT_TRUE(imp->selezione(GrigliaRLI::Locatori).isEmpty());
    EXPECT_FALSE(imp->grigliaMostrata(GrigliaRLI::Immobili));
}

TEST(TracciatoRLI, WrittenIntoTheWorkFolderAndRemovedWithTheWindow)
{
    ProgrammaImportazione programma;
    CartellaTemporanea &temp = programma.temp;
    PraticaBuilder b(1);
    auto p = b.apri();
    const QString file = programma.copia("rli/cinque_locatori_l1.RLI", "cinque.RLI");
    {
        // imp lives in a block of its own because its destructor removes the work folder, and that
        // can only be checked once the block has ended.
        ImportazioneFileRLI imp(*p, file);
        ASSERT_TRUE(imp.Prepara()) << programma.user.texts().join("|").toStdString();
        const QDir lavoro(temp.file(kCartellaImportazioneRLI));
        // Hidden files are listed too, so the trace has to be the one file in the folder.
        EXPECT_EQ(lavoro.entryList(QDir::Files | QDir::Hidden), QStringList{kTracciatoImportazioneRLI});
        const QString traccia = QString::fromUtf8(leggi(lavoro.filePath(kTracciatoImportazioneRLI)));
        EXPECT_EQ(traccia, imp.tracciato());
        // The trace begins with an empty line. Values of the general data and the fulfilment carry
        // just the field name, while those of the repeated sections have the section in front, as
        // in SOGGETTI.CODFIS.
        EXPECT_TRUE(traccia.startsWith("\r\nTIPOCONTRATTO: L1\r\nDALGIORNO: 01022024\r\n"));
        EXPECT_TRUE(traccia.contains("\r\nRICHIDENTECODFIS: MTACRL61D42G140X\r\n"));
        EXPECT_TRUE(traccia.contains("\r\nSOGGETTI.CODFIS: SPSGNR49P30F839W\r\n"));
        // The trace shows what stands in the file, so this is the lessor's number 5 and not the id
        // 7 he gets on reading.
        EXPECT_TRUE(traccia.contains("\r\nRELAZIONI.NUMLOCATORE: 5\r\n"));
        // Nothing has been chosen yet, so the first of the types offered for L1 is the current
        // one.
        EXPECT_EQ(imp.tipoContrattoScelto(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(temp.file(kCartellaImportazioneRLI)));
}

TEST(TracciatoRLI, MissingTableIsTold)
{
    // The program is pointed at an empty folder, where mapRLI.txt is missing. The RLI file itself
    // exists, so the table is the reason Prepara fails.
    QTemporaryDir vuota;
    ProgrammaImportazione programma(vuota.path());
    ScriptedUserInteraction &user = programma.user;
    PraticaBuilder b(1);
    auto p = b.apri();
    ImportazioneFileRLI imp(*p, QStringLiteral(QV_FIXTURES_DIR "/rli/cinque_locatori_l1.RLI"));
    EXPECT_FALSE(imp.Prepara());
    EXPECT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.texts().value(0).startsWith("Impossibile leggere la tabella di importazione"))
        << user.texts().value(0).toStdString();
}
