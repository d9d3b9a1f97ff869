#include "taxes/calcolocedolaresecca.h"

#include "irpefspedita.h"
#include "pdftesto.h"
#include "platform/packetfile.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "store/archiviopratica.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "taxes/calcolodetrazioni.h"
#include "taxes/tabellairpef.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using qvtest::euro;
using qvtest::PraticaBuilder;

namespace
{

const TabellaIrpef &tabella()
{
    return qvtest::TabellaIrpefSpedita();
}

const BloccoIrpef &anno2007()
{
    return tabella().blocco(2007);
}

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double campo(CalcoloCedolareSecca &c, const char *nome)
{
    return c.ClientDataSetCEDOLARE.value(QString::fromLatin1(nome)).toDouble();
}

// A pratica with a monthly rent of 500.00 (codice is its CodiceNuovaPratica).
struct Cedolare {
    ScriptedUserInteraction user;
    PraticaBuilder b;
    std::unique_ptr<Pratica> p;
    explicit Cedolare(int codice = 2, qvtest::Campi dati = {{"COMUNETENSIONE", Value(true)}}) : b(codice)
    {
        dati.push_back({"TIPOCANONE", Value("MENSILE")});
        dati.push_back({"CANONE", euro(500)});
        b.dati(dati);
        p = b.apri();
    }
    QString file() const { return QDir(p->cArchivioPath).filePath(QStringLiteral("CEDOLARE.XML")); }
    std::unique_ptr<CalcoloCedolareSecca> apri(const BloccoIrpef &blocco = anno2007())
    {
        auto c = std::make_unique<CalcoloCedolareSecca>(*p, blocco);
        QString errore;
        EXPECT_TRUE(c->Apri(&errore)) << errore.toStdString();
        return c;
    }
    void digita(CalcoloCedolareSecca &c, const char *nome, double valore)
    {
        c.ClientDataSetCEDOLARE.edit();
        c.ClientDataSetCEDOLARE.setValue(QString::fromLatin1(nome), euro(valore));
    }
};

} // namespace

// The reduced flat rate and rental income belong to agreed rents in a high-tension municipality
// (what a new pratica assumes); the lessor's registration share follows the contract type's rate.
TEST(CalcoloCedolareSecca, DefaultRentalIncomeFlatTaxAndRegistrationShare)
{
    struct Caso {
        const char *nome;
        int codice;
        qvtest::Campi dati;
        double reddito, cedolare, registro;
    };
    const Caso casi[] = {
        {"agreed rent, high-tension municipality", 2, {{"COMUNETENSIONE", Value(true)}}, 3990, 600, 42},
        {"agreed rent elsewhere", 2, {{"COMUNETENSIONE", Value(false)}}, 5700, 1260, 60},
        {"students, high-tension municipality", 4, {{"COMUNETENSIONE", Value(true)}}, 3990, 600, 42},
        {"open-market lease", 1, {{"COMUNETENSIONE", Value(false)}}, 5700, 1260, 60},
        {"open-market lease, high-tension municipality",
         1,
         {{"COMUNETENSIONE", Value(true)}},
         5700,
         1260,
         60},
        {"lease under VAT", 1, {{"SOGGETTOIVA", Value(true)}}, 5700, 1260, 0},
    };
    for (const Caso &k : casi) {
        Cedolare c(k.codice, k.dati);
        auto calcolo = c.apri();
        EXPECT_DOUBLE_EQ(calcolo->CanoneAnnuo(), 6000) << k.nome;
        EXPECT_DOUBLE_EQ(campo(*calcolo, "REDDITOLOCAZIONE"), k.reddito) << k.nome;
        EXPECT_DOUBLE_EQ(campo(*calcolo, "IMPOSTACEDOLARE"), k.cedolare) << k.nome;
        EXPECT_DOUBLE_EQ(campo(*calcolo, "IMPOSTAREGISTRO"), k.registro) << k.nome;
        EXPECT_FALSE(c.p->lPraticaModificata()) << k.nome; // nothing is stored until "OK"
    }
}

TEST(CalcoloCedolareSecca, AnnualRentByRentType)
{
    struct Caso {
        const char *tipo;
        double canone;
        QDate dal, al;
        double annuo;
        bool avviso = false; // the user is told how the annual rent was taken
    };
    const Caso casi[] = {
        {"MENSILE", 500, {}, {}, 6000},
        {"ANNUALE", 7200, {}, {}, 7200},
        {"INTERA DURATA DEL CONTRATTO", 30000, QDate(2024, 1, 1), QDate(2026, 12, 31), 10000},
        {"INTERA DURATA DEL CONTRATTO", 4000, QDate(2024, 1, 1), QDate(2024, 6, 30), 4000}, // under a year
        // A missing date would count from 1899 and divide by 125 years: the whole rent, and the user told.
        {"INTERA DURATA DEL CONTRATTO", 30000, {}, QDate(2026, 12, 31), 30000, true},
        {"INTERA DURATA DEL CONTRATTO", 30000, QDate(2024, 1, 1), {}, 30000, true},
    };
    for (const Caso &k : casi) {
        Cedolare c(1, {});
        ClientDataSet &dati = c.p->ClientDataSetDATI;
        dati.edit();
        dati.setValue(QStringLiteral("TIPOCANONE"), Value(k.tipo));
        dati.setValue(QStringLiteral("CANONE"), euro(k.canone));
        dati.setValue(QStringLiteral("DALGIORNO"), k.dal);
        dati.setValue(QStringLiteral("ALGIORNO"), k.al);
        CalcoloCedolareSecca calcolo(*c.p, anno2007());
        EXPECT_DOUBLE_EQ(calcolo.CanoneAnnuo(), k.annuo) << k.tipo << " " << k.canone;
        EXPECT_EQ(!calcolo.AvvisoCanone().isEmpty(), k.avviso) << k.tipo << " " << k.canone;
    }
}

TEST(CalcoloCedolareSecca, ComparisonOnTheBracketsOfTheYear)
{
    DatiCedolareSecca d;
    d.redditoComplessivo = 20000;
    d.redditoLocazione = 5700;
    d.canoneAnnuo = 6000;
    d.aliquotaRegistro = 2;
    RisultatoCedolareSecca r = ConfrontaCedolareSecca(d, anno2007());
    EXPECT_DOUBLE_EQ(r.standard.redditoNetto, 25700);
    EXPECT_DOUBLE_EQ(r.standard.impostaLorda, 6339); // 3,450 + 2,889
    EXPECT_DOUBLE_EQ(r.cedolare.impostaLorda, 4800); // 3,450 + 1,350
    EXPECT_DOUBLE_EQ(r.standard.imposta, 60);
    EXPECT_DOUBLE_EQ(r.cedolare.imposta, 1260);
    EXPECT_DOUBLE_EQ(r.standard.totale, 6399);
    EXPECT_DOUBLE_EQ(r.cedolare.totale, 6060);
    EXPECT_TRUE(r.cedolareConveniente);

    // The same figures by the law of 2026.
    r = ConfrontaCedolareSecca(d, tabella().blocco(2026));
    EXPECT_DOUBLE_EQ(r.standard.impostaLorda, 5911);
    EXPECT_DOUBLE_EQ(r.cedolare.impostaLorda, 4600);

    // Equal totals: the ordinary regime keeps the tick. 219 of IRPEF on 950.00, 10 of registration
    // and 19 of ISTAT update given up against 210 of flat tax.
    d = {};
    d.canoneAnnuo = 1000;
    d.aliquotaRegistro = 2;
    d.redditoLocazione = 950;
    d.adeguamentoIstat = 1.9;
    r = ConfrontaCedolareSecca(d, anno2007());
    EXPECT_DOUBLE_EQ(r.standard.totale, 210);
    EXPECT_DOUBLE_EQ(r.cedolare.totale, 210);
    EXPECT_FALSE(r.cedolareConveniente);
}

// The worked example: an agreed rent of 500.00 a month in a high-tension municipality, other
// income 20,000.00, regional surcharge 1.23 %, municipal 0.8 %, ISTAT update 1.5 %.
TEST(CalcoloCedolareSecca, WorkedExampleAgreedRentInAHighTensionMunicipality)
{
    Cedolare c;
    auto calcolo = c.apri();
    int ricalcoli = 0;
    calcolo->ricalcolato = [&] { ++ricalcoli; };
    c.digita(*calcolo, "REDDITOCOMPLESSIVO", 20000);
    c.digita(*calcolo, "ADDIZIONALEREGIONALE", 1.23);
    c.digita(*calcolo, "ADDIZIONALECOMUNALE", 0.8);
    c.digita(*calcolo, "ADEGUAMENTOISTAT", 1.5);
    EXPECT_EQ(ricalcoli, 4); // every input recomputes
    EXPECT_DOUBLE_EQ(calcolo->RedditoPerDetrazioni(), 23990);
    calcolo->ImpostaDetrazioniLavoro(CalcolaDetrazione(tabella(), 0, 0, 23990, 2007));
    const RisultatoCedolareSecca &r = calcolo->Risultato();
    EXPECT_DOUBLE_EQ(campo(*calcolo, "DETRAZIONILAVOROSTANDARD"), 1047);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "DETRAZIONILAVOROCEDOLARE"), 1047);
    EXPECT_DOUBLE_EQ(r.standard.redditoNetto, 23990);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "REDDITOIMPONIBILE"), 5877);
    EXPECT_DOUBLE_EQ(r.standard.addizionaleRegionale, 295);
    EXPECT_DOUBLE_EQ(r.standard.addizionaleComunale, 192);
    EXPECT_DOUBLE_EQ(r.cedolare.addizionaleRegionale, 246);
    EXPECT_DOUBLE_EQ(r.cedolare.addizionaleComunale, 160);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "IMPOSTAREGISTRO"), 42);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "TOTALEDETRAZIONISTANDARD"), -1047);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "TOTALEIMPOSTASTANDARDLORDA"), 5359);
    EXPECT_DOUBLE_EQ(r.standard.perditaIstat, -90);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "TOTALEIMPOSTASTANDARD"), 5269);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "TOTALEIMPOSTACEDOLARE"), 4759);
    EXPECT_TRUE(r.cedolareConveniente);
}

TEST(CalcoloCedolareSecca, DeductionsNeverTakeAColumnBelowZeroAndAZeroDeductionIsWritten)
{
    Cedolare c(1, {});
    auto calcolo = c.apri();
    c.digita(*calcolo, "REDDITOCOMPLESSIVO", 4000);
    calcolo->ImpostaDetrazioniLavoro(1840);
    const RisultatoCedolareSecca &r = calcolo->Risultato();
    // Ordinary: 9,700 gives 2,231 of gross tax, wholly covered; flat rate: 4,000 gives 920.
    EXPECT_DOUBLE_EQ(r.standard.impostaLorda, 2231);
    EXPECT_DOUBLE_EQ(r.standard.totaleDetrazioni, -1840);
    EXPECT_DOUBLE_EQ(r.cedolare.impostaLorda, 920);
    EXPECT_DOUBLE_EQ(r.cedolare.totaleDetrazioni, -920);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "TOTALEDETRAZIONICEDOLARE"), -920);
    EXPECT_DOUBLE_EQ(r.cedolare.totale, 1260); // the flat tax alone, no negative IRPEF
    c.digita(*calcolo, "DETRAZIONIALTRE", 5000);
    EXPECT_DOUBLE_EQ(r.standard.totaleDetrazioni, -2231);
    EXPECT_DOUBLE_EQ(r.standard.totale, 60);

    // Above the last band the deductions dialog gives 0, which replaces the old figure.
    calcolo->ImpostaDetrazioniLavoro(0);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "DETRAZIONILAVOROSTANDARD"), 0);
    EXPECT_DOUBLE_EQ(campo(*calcolo, "DETRAZIONILAVOROCEDOLARE"), 0);
}

// "OK" writes the binary form under the ".XML" name; every form is read back with the same figures.
TEST(CalcoloCedolareSecca, PacketRoundTripsInBothFormsAndSurvivesSavingThePratica)
{
    Cedolare c;
    const QByteArray vuoto = leggi(c.file()); // the XML packet of a new pratica, no record
    ASSERT_TRUE(vuoto.trimmed().startsWith("<?xml")) << vuoto.left(40).constData();
    {
        auto calcolo = c.apri();
        c.digita(*calcolo, "REDDITOCOMPLESSIVO", 20000);
        c.digita(*calcolo, "ONERIDEDUCIBILI", 1000);
        calcolo->ImpostaDetrazioniLavoro(1047);
        // "Chiudi": nothing written, the pratica untouched.
    }
    EXPECT_EQ(leggi(c.file()), vuoto);
    EXPECT_FALSE(c.p->lPraticaModificata());

    {
        auto calcolo = c.apri();
        c.digita(*calcolo, "REDDITOCOMPLESSIVO", 20000);
        c.digita(*calcolo, "ONERIDEDUCIBILI", 1000);
        calcolo->ImpostaDetrazioniLavoro(1047);
        QString errore;
        ASSERT_TRUE(calcolo->Salva(&errore)) << errore.toStdString();
    }
    EXPECT_TRUE(c.p->lPraticaModificata());
    EXPECT_TRUE(leggi(c.file()).startsWith(QByteArray::fromHex("9619E0BD")));
    auto verifica = [&](CalcoloCedolareSecca &calcolo, const char *quando) {
        EXPECT_DOUBLE_EQ(campo(calcolo, "REDDITOCOMPLESSIVO"), 20000) << quando;
        EXPECT_DOUBLE_EQ(campo(calcolo, "REDDITOLOCAZIONE"), 3990) << quando;
        EXPECT_DOUBLE_EQ(campo(calcolo, "ONERIDEDUCIBILI"), 1000) << quando;
        EXPECT_DOUBLE_EQ(campo(calcolo, "DETRAZIONILAVOROSTANDARD"), 1047) << quando;
        EXPECT_DOUBLE_EQ(campo(calcolo, "TOTALEIMPOSTACEDOLARE"), 4530 - 1047 + 600) << quando;
        EXPECT_EQ(calcolo.ClientDataSetCEDOLARE.recordCount(), 1) << quando;
    };
    verifica(*c.apri(), "binary");

    // The XML form with the same record reads the same.
    const PacketData packet = loadPacketFile(c.file());
    savePacketFile(c.file(), packet, PacketFormat::Xml);
    ASSERT_TRUE(leggi(c.file()).trimmed().startsWith("<?xml"));
    verifica(*c.apri(), "XML");

    // Saved into the document and opened again in a new working folder.
    savePacketFile(c.file(), packet, PacketFormat::Binary);
    const QString documento = QFileInfo(c.b.cartella()).absolutePath() + QStringLiteral("/Prova.Q7V");
    SalvaPratica(c.p->cArchivioPath, documento);
    const QString salvatoTemp = cTempPath;
    QTemporaryDir temp;
    cTempPath = temp.path();
    const QString cartella = ApriPratica(documento);
    cTempPath = salvatoTemp;
    ASSERT_FALSE(cartella.isEmpty());
    Pratica riaperta;
    riaperta.InizializzaDocumento(cartella, documento);
    CalcoloCedolareSecca calcolo(riaperta, anno2007());
    QString errore;
    ASSERT_TRUE(calcolo.Apri(&errore)) << errore.toStdString();
    verifica(calcolo, "reopened");
}

TEST(CalcoloCedolareSecca, DamagedPacketIsToldAndLeftAsItIs)
{
    Cedolare c;
    for (const QByteArray &danno :
         {QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"), QByteArray::fromHex("9619E0BD0102"),
          QByteArray("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD "
                     "attrname=\"ALTRO\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA/></DATAPACKET>")}) {
        {
            QFile f(c.file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(danno);
        }
        CalcoloCedolareSecca calcolo(*c.p, anno2007());
        QString errore;
        EXPECT_FALSE(calcolo.Apri(&errore));
        EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile aprire il calcolo della convenienza")))
            << errore.toStdString();
        EXPECT_EQ(leggi(c.file()), danno);
    }
}

TEST(CalcoloCedolareSecca, PrintIsADocumentOfThePraticaWrittenOverTheSameDay)
{
    ImpostaOrologioImposte([] { return QDate(2026, 3, 9); });
    Cedolare c;
    const QString salvato = cSystemPath;
    QTemporaryDir sistema;
    cSystemPath = sistema.path();
    auto calcolo = c.apri();
    c.digita(*calcolo, "REDDITOCOMPLESSIVO", 20000);
    c.digita(*calcolo, "ADDIZIONALEREGIONALE", 1.23);
    calcolo->ImpostaDetrazioniLavoro(1047);
    QString errore;
    const QString pdf = calcolo->Stampa(&errore);
    cSystemPath = salvato;
    ImpostaOrologioImposte({});
    ASSERT_FALSE(pdf.isEmpty()) << errore.toStdString();
    EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("2026.03.09.CONVENIENZA CEDOLARE SECCA.PDF"));
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(c.p->cArchivioPath).absoluteFilePath());
    ASSERT_EQ(c.user.opened.size(), 1u);
    EXPECT_EQ(c.user.opened[0].toLocalFile(), QFileInfo(pdf).canonicalFilePath());
    // The missing letterhead table is told; the document is printed without it.
    ASSERT_EQ(c.user.messages.size(), 1u);
    EXPECT_TRUE(c.user.texts()[0].contains(QStringLiteral("INTESTAZIONE.CDS")));

    const QStringList righe = qvtest::RighePdf(pdf);
    QString mancante;
    EXPECT_TRUE(qvtest::InOrdine(
        righe,
        {QStringLiteral("Calcolo convenienza cedolare secca"),
         QStringLiteral("CALCOLO STANDARD CEDOLARE SECCA"),
         QStringLiteral("Reddito complessivo (escluso quello da locazione) 20.000,00 20.000,00"),
         QStringLiteral("Reddito da locazione 3.990,00"),
         QStringLiteral("Reddito netto imponibile 23.990,00 20.000,00"),
         QStringLiteral("IMPOSTA LORDA 5.877,00 4.800,00"),
         QStringLiteral("Detrazioni da lavoro dipendente, pensione e assimilati -1.047,00 -1.047,00"),
         QStringLiteral("Addizionale regionale (1,23 %) 295,00 246,00"),
         QStringLiteral("Imposta di registro 42,00"), QStringLiteral("Imposta \"cedolare secca\" 600,00"),
         QStringLiteral("TOTALE 5.167,00 4.599,00"), QStringLiteral("Regime più conveniente: cedolare secca"),
         QStringLiteral("Scaglioni IRPEF e detrazioni della legge in vigore nel 2007."),
         QStringLiteral("Pagina 1 di 1")},
        &mancante))
        << mancante.toStdString() << "\n"
        << righe.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Title"), QStringLiteral("Calcolo cedolare secca"));
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Subject"), QStringLiteral("Calcolo cedolare secca"));
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Author"), QStringLiteral("Brezzamar"));
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Creator"), QStringLiteral("Qualtavo"));

    // Printed again the same day: the same name, written over without a question.
    c.digita(*calcolo, "REDDITOCOMPLESSIVO", 21000);
    ImpostaOrologioImposte([] { return QDate(2026, 3, 9); });
    EXPECT_EQ(calcolo->Stampa(&errore), pdf);
    ImpostaOrologioImposte({});
    EXPECT_TRUE(qvtest::RighePdf(pdf).contains(
        QStringLiteral("Reddito complessivo (escluso quello da locazione) 21.000,00 21.000,00")));
    EXPECT_EQ(QDir(c.p->cArchivioPath).entryList({QStringLiteral("*.PDF")}).size(), 1);
}
