#include "platform/packetfile.h"
#include "store/aggiornamentopratica.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

const QString kStipulaUnica = QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)");
const QString kProrogaUnica = QStringLiteral("PROROGA DEL CONTRATTO (UNICA SOLUZIONE)");

FieldDefs campiContratto()
{
    return CampiDaTracciato("IDUNICO:A PADRE:I ORDINE:I TIPONODO:I DESCRIZIONE:W80 TESTO:M DASTAMPARE:I");
}

FieldDefs campiSoggetti()
{
    FieldDefs d;
    DefinisciCampiSoggetti(d);
    return d;
}

void scrivi(const QString &cartella, const char *file, const FieldDefs &campi,
            const std::function<void(ClientDataSet &)> &righe = {}, PacketFormat forma = PacketFormat::Xml)
{
    ClientDataSet ds;
    ds.setFieldDefs(campi);
    ds.createDataSet();
    if (righe)
        righe(ds);
    saveToFile(ds, QDir(cartella).filePath(QString::fromLatin1(file)), forma);
}

// A working folder with current packets: a residential lease, two parties, two fulfilments.
void cartellaCorrente(const QString &c)
{
    scrivi(c, "DATI.XML", CampiDati(), [](ClientDataSet &ds) {
        ds.append();
        ds.setValue("TIPOCONTRATTO", QStringLiteral("LOCAZIONE AD USO ABITATIVO"));
        ds.setValue("NEXTSCADENZACALC", true);
        ds.post();
    });
    scrivi(c, "IMMOBILI.XML", CampiImmobili() << booleanField("INVIADIACCATASTAMENTO"),
           [](ClientDataSet &ds) {
               for (int i = 0; i < 2; ++i) {
                   ds.append();
                   ds.setValue("ORDINE", 2 - i);
                   ds.post();
               }
           });
    scrivi(c, "SOGGETTI.XML", campiSoggetti(), [](ClientDataSet &ds) {
        for (auto [tipo, cognome] : {std::pair{1, "ROSSI"}, std::pair{2, "BIANCHI"}, std::pair{1, "ABATE"}}) {
            ds.append();
            ds.setValue("TIPO", tipo);
            ds.setValue("COGNOME-RAGSOC", QString::fromLatin1(cognome));
            ds.post();
        }
    });
    scrivi(c, "CRONOLOGIA.XML", CampiCronologia(), [](ClientDataSet &ds) {
        ds.append();
        ds.setValue("TIPOADEMPIMENTO", kStipulaUnica);
        ds.setValue("DATAADEMPIMENTO", QDate(2025, 1, 10));
        ds.post();
        ds.append();
        ds.setValue("TIPOADEMPIMENTO", kProrogaUnica);
        ds.setValue("DATAADEMPIMENTO", QDate(2026, 1, 10));
        ds.setValue("RAVVOPEDDISCA", QDate(2026, 1, 31));
        ds.post();
    });
    scrivi(c, "CONTRATTO.XML", campiContratto(), [](ClientDataSet &ds) {
        ds.append();
        ds.setValue("PADRE", 0);
        ds.setValue("ORDINE", 1);
        ds.setValue("DESCRIZIONE", QStringLiteral("FIRME"));
        ds.post();
    });
    scrivi(c, "VARIABILI.XML", CampiVariabili());
}

QByteArray leggi(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(Pratica, OpensWithTheEditorsIndexesAndCreatesMissingPackets)
{
    QTemporaryDir dir;
    cartellaCorrente(dir.path());
    Pratica p;
    p.InizializzaDocumento(dir.path(), dir.filePath("Nuova pratica 1.Q7V"));

    EXPECT_TRUE(QFile::exists(dir.filePath("RICEVUTE.XML")));
    EXPECT_TRUE(QFile::exists(dir.filePath("CEDOLARE.XML")));
    EXPECT_EQ(p.ClientDataSetDATI.state(), DataSetState::Edit) << "the general data stay in edit";
    EXPECT_EQ(p.ClientDataSetSOGGETTI.indexName(), QStringLiteral("PrimaryIndex"));
    EXPECT_TRUE(p.ClientDataSetSOGGETTI.indexNames().contains("CodIndex"));
    EXPECT_EQ(p.ClientDataSetSOGGETTI.recordCount(), 2) << "lessors shown first";
    p.ClientDataSetSOGGETTI.first();
    EXPECT_EQ(p.ClientDataSetSOGGETTI.value("COGNOME-RAGSOC").toString(), QStringLiteral("ABATE"));
    EXPECT_EQ(p.ClientDataSetCRONOLOGIA.value("TIPOADEMPIMENTO").toString(), kProrogaUnica)
        << "the most recent fulfilment is current";
    p.ClientDataSetIMMOBILI.first();
    EXPECT_EQ(p.ClientDataSetIMMOBILI.value("ORDINE").toInt(), 1);
    EXPECT_FALSE(p.lPraticaModificata()) << "opening is no change";

    // Reopening after a save leaves open datasets alone.
    p.ClientDataSetCRONOLOGIA.first();
    p.ApriTutto();
    EXPECT_EQ(p.ClientDataSetCRONOLOGIA.value("TIPOADEMPIMENTO").toString(), kStipulaUnica);
}

TEST(Pratica, ModifiedByEveryRealChange)
{
    QTemporaryDir dir;
    cartellaCorrente(dir.path());
    Pratica p;
    p.InizializzaDocumento(dir.path(), dir.filePath("a.Q7V"));

    p.ClientDataSetDATI.post(); // nothing typed
    EXPECT_FALSE(p.lPraticaModificata());

    auto clone = p.ClientDataSetRICEVUTE.clone();
    clone->append();
    clone->setValue("DESCRIZIONE", QStringLiteral("Ricevuta"));
    clone->post();
    EXPECT_TRUE(p.lPraticaModificata()) << "a receipt filed through a clone";

    p.SalvaTutto();
    p.setPraticaModificata(false);
    EXPECT_FALSE(p.lPraticaModificata());
    {
        QFile f(dir.filePath("allegato.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
    }
    EXPECT_TRUE(p.lPraticaModificata()) << "a file added to the folder";
    p.setPraticaModificata(false);
    QFile::remove(dir.filePath("allegato.pdf"));
    EXPECT_TRUE(p.lPraticaModificata()) << "a file removed";

    // What was saved reads back.
    Pratica q;
    q.InizializzaDocumento(dir.path(), dir.filePath("a.Q7V"));
    EXPECT_EQ(q.ClientDataSetRICEVUTE.recordCount(), 1);
}

TEST(Pratica, FreezeKeepsPositionsByIdAlsoWhenAStepFails)
{
    QTemporaryDir dir;
    cartellaCorrente(dir.path());
    Pratica p;
    p.InizializzaDocumento(dir.path(), dir.filePath("a.Q7V"));
    auto &cr = p.ClientDataSetCRONOLOGIA;
    cr.first();
    const int64_t id = cr.value("IDUNICO").toInt();
    try {
        Congelamento freeze(p);
        EXPECT_TRUE(p.lCongelato());
        EXPECT_TRUE(cr.controlsDisabled());
        cr.last();
        p.MostraSoggetti(1);
        throw std::runtime_error("stampa fallita");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(p.lCongelato());
    EXPECT_FALSE(cr.controlsDisabled());
    EXPECT_EQ(cr.value("IDUNICO").toInt(), id);
    EXPECT_EQ(p.ClientDataSetSOGGETTI.recordCount(), 1) << "the parties range follows the shown kind";
}

TEST(Pratica, RulesFireOnAssignmentsButNeverInsideEachOther)
{
    QTemporaryDir dir;
    cartellaCorrente(dir.path());
    Pratica p;
    p.InizializzaDocumento(dir.path(), dir.filePath("a.Q7V"));
    auto &dati = p.ClientDataSetDATI;
    int dal = 0, al = 0;
    p.RegistraRegola(dati, "DALGIORNO", [&] {
        ++dal;
        dati.setValue("ALGIORNO", dati.value("DALGIORNO").toDate().addYears(4).addDays(-1));
    });
    p.RegistraRegola(dati, "ALGIORNO", [&] { ++al; });

    dati.setValue("DALGIORNO", QDate(2026, 1, 1));
    EXPECT_EQ(dal, 1);
    EXPECT_EQ(al, 0) << "a rule's own writes fire no rule";
    EXPECT_EQ(dati.value("ALGIORNO").toDate(), QDate(2029, 12, 31));
    dati.setValue("ALGIORNO", QDate(2030, 1, 1));
    EXPECT_EQ(al, 1);
    {
        RegoleSospese guard(p);
        dati.setValue("DALGIORNO", QDate(2027, 1, 1));
    }
    EXPECT_EQ(dal, 1) << "suspended while a computation writes";
    int calcoli = 0;
    p.CalcolaAdempimento = [&](Pratica &) {
        ++calcoli;
        dati.setValue("DALGIORNO", QDate(2028, 1, 1));
    };
    p.RicalcolaAdempimento();
    EXPECT_EQ(calcoli, 1);
    EXPECT_EQ(dal, 1);
}

TEST(Pratica, TemporaryRulesRunAfterTheFieldsOwnAndGoBackWhenRemoved)
{
    QTemporaryDir dir;
    cartellaCorrente(dir.path());
    Pratica p;
    p.InizializzaDocumento(dir.path(), dir.filePath("a.Q7V"));
    auto &dati = p.ClientDataSetDATI;
    QStringList ordine;
    p.RegistraRegola(dati, "DALGIORNO", [&] { ordine << "editor"; });
    {
        Pratica::RegolaTemporanea finestra(p, dati, "DALGIORNO", [&] {
            ordine << "finestra";
            dati.setValue("DALGIORNO", QDate(2026, 2, 1)); // its own write fires nothing
        });
        Pratica::RegolaTemporanea altra(p, dati, "ALGIORNO", [&] { ordine << "altra"; });
        dati.setValue("DALGIORNO", QDate(2026, 1, 1));
        EXPECT_EQ(ordine, QStringList({"editor", "finestra"}));
        {
            RegoleSospese guard(p);
            dati.setValue("ALGIORNO", QDate(2030, 1, 1));
        }
        EXPECT_EQ(ordine.size(), 2) << "suspended like every rule";
        altra.rimuovi();
        EXPECT_FALSE(altra.attiva());
        dati.setValue("ALGIORNO", QDate(2031, 1, 1));
        EXPECT_EQ(ordine.size(), 2);
    }
    ordine.clear();
    dati.setValue("DALGIORNO", QDate(2027, 1, 1));
    EXPECT_EQ(ordine, QStringList({"editor"})) << "the editor's rule alone again";
    EXPECT_FALSE(dati.fieldOnChange("ALGIORNO").attached());
}

TEST(Pratica, UnreadablePacketIsReportedByName)
{
    QTemporaryDir dir;
    cartellaCorrente(dir.path());
    {
        QFile f(dir.filePath("SOGGETTI.XML"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("questo non è un pacchetto");
    }
    Pratica p;
    try {
        p.InizializzaDocumento(dir.path(), dir.filePath("a.Q7V"));
        FAIL() << "a damaged packet must not open";
    } catch (const DataSetError &e) {
        EXPECT_TRUE(e.message().contains("SOGGETTI.XML", Qt::CaseInsensitive)) << e.message().toStdString();
    }
}

TEST(AggiornaPratica, CurrentPacketsAreLeftAsTheyAre)
{
    QTemporaryDir dir;
    cartellaCorrente(dir.path());
    AggiornaPratica(dir.path());
    QHash<QString, QByteArray> prima;
    for (const char *f :
         {"DATI.XML", "IMMOBILI.XML", "SOGGETTI.XML", "CONTRATTO.XML", "RICEVUTE.XML", "CEDOLARE.XML"})
        prima.insert(f, leggi(dir.filePath(f)));
    AggiornaPratica(dir.path());
    for (auto it = prima.begin(); it != prima.end(); ++it)
        EXPECT_EQ(leggi(dir.filePath(it.key())), it.value()) << it.key().toStdString();
    EXPECT_EQ(uchar(leggi(dir.filePath("VARIABILI.XML"))[0]), 0x96)
        << "variables are rewritten in binary form";
}

TEST(AggiornaPratica, OldPacketsGainFieldsAndKeepEveryRecordAndId)
{
    QTemporaryDir dir;
    const QString c = dir.path();
    cartellaCorrente(c);
    // An old fulfilments packet: no description fields, ids 1, 2 and 5.
    FieldDefs vecchi;
    for (const FieldDef &f : CampiCronologia())
        if (!f.name.startsWith("DESC") && f.name != "CALCTRIBSPEC")
            vecchi << f;
    scrivi(c, "CRONOLOGIA.XML", vecchi, [](ClientDataSet &ds) {
        for (int id : {1, 2, 5}) {
            ds.append();
            ds.setValue("IDUNICO", id);
            ds.setValue("TIPOADEMPIMENTO", id == 5 ? kProrogaUnica : kStipulaUnica);
            ds.post();
        }
    });
    // Old print options are booleans; an old tenant has no tenant kind.
    FieldDefs contratto = campiContratto();
    contratto.removeLast();
    contratto << booleanField("DASTAMPARE");
    scrivi(c, "CONTRATTO.XML", contratto, [](ClientDataSet &ds) {
        for (bool b : {true, false, true}) {
            ds.append();
            ds.setValue("DASTAMPARE", b);
            ds.post();
        }
    });
    FieldDefs soggetti;
    for (const FieldDef &f : campiSoggetti())
        if (f.name != "TIPOLOGIACONDUTTORE" && f.name != "NONPRESENTEINCONTRATTO")
            soggetti << f;
    scrivi(c, "SOGGETTI.XML", soggetti, [](ClientDataSet &ds) {
        for (int tipo : {1, 2}) {
            ds.append();
            ds.setValue("TIPO", tipo);
            ds.post();
        }
    });
    FieldDefs dati;
    for (const FieldDef &f : CampiDati())
        if (f.name != "CODICENEGOZIO")
            dati << f;
    scrivi(c, "DATI.XML", dati, [](ClientDataSet &ds) {
        ds.append();
        ds.setValue("TIPOCONTRATTO", QStringLiteral("COMODATO D'USO GRATUITO"));
        ds.setValue("NEXTSCADENZADATE", QDate(2027, 2, 1));
        ds.post();
    });
    scrivi(c, "RICEVUTE.XML", CampiRicevute(), [](ClientDataSet &ds) {
        ds.append();
        ds.setValue("IDADEMPIMENTO", 5);
        ds.post();
    });

    AggiornaPratica(c);

    ClientDataSet cr;
    loadFromFile(cr, dir.filePath("CRONOLOGIA.XML"));
    ASSERT_EQ(cr.recordCount(), 3);
    QList<int64_t> ids;
    for (cr.first(); !cr.eof(); cr.next()) {
        ids << cr.value("IDUNICO").toInt();
        EXPECT_TRUE(cr.value("CALCTRIBSPEC").toBool());
        EXPECT_TRUE(cr.hasField("NUMEROPAGINERINEGOZIAZIONE"));
    }
    EXPECT_EQ(ids, (QList<int64_t>{1, 2, 5}));
    cr.last();
    EXPECT_EQ(cr.value("RAVVOPEDDISCA").toDate(), QDate(2027, 2, 1))
        << "the last prorogation gets its due date";
    cr.append();
    cr.post();
    EXPECT_EQ(cr.value("IDUNICO").toInt(), 6) << "numbering continues after the highest kept id";

    ClientDataSet ct;
    loadFromFile(ct, dir.filePath("CONTRATTO.XML"));
    EXPECT_TRUE(ct.fieldDefs()[ct.fieldIndex("DASTAMPARE")].isInteger());
    QList<int64_t> stampa;
    for (ct.first(); !ct.eof(); ct.next())
        stampa << ct.value("DASTAMPARE").toInt();
    EXPECT_EQ(stampa, (QList<int64_t>{1, 0, 1}));

    ClientDataSet sg;
    loadFromFile(sg, dir.filePath("SOGGETTI.XML"));
    sg.first();
    EXPECT_TRUE(sg.value("TIPOLOGIACONDUTTORE").isNull()) << "lessors keep it empty";
    sg.next();
    EXPECT_EQ(sg.value("TIPOLOGIACONDUTTORE").toString(), QStringLiteral("3"));
    ClientDataSet dt;
    loadFromFile(dt, dir.filePath("DATI.XML"));
    EXPECT_EQ(dt.value("CODICENEGOZIO").toString(), QStringLiteral("8001"))
        << "a loan for use keeps its own deed code";

    // The receipt still points at the third fulfilment.
    ClientDataSet rc;
    loadFromFile(rc, dir.filePath("RICEVUTE.XML"));
    cr.setIndexFieldNames("IDUNICO");
    ASSERT_TRUE(cr.findKey({rc.value("IDADEMPIMENTO")}));
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), kProrogaUnica);

    // A second opening changes nothing: the due date is written once, and the variables are
    // rewritten with the same content.
    QHash<QString, QByteArray> dopo;
    for (const char *f : {"DATI.XML", "IMMOBILI.XML", "SOGGETTI.XML", "CRONOLOGIA.XML", "CONTRATTO.XML",
                          "RICEVUTE.XML", "CEDOLARE.XML", "VARIABILI.XML"})
        dopo.insert(f, leggi(dir.filePath(f)));
    AggiornaPratica(c);
    for (auto it = dopo.begin(); it != dopo.end(); ++it)
        EXPECT_EQ(leggi(dir.filePath(it.key())), it.value()) << it.key().toStdString();
}

TEST(AggiornaPratica, PrintOptionsWithoutAValueBecomeNotPrinted)
{
    QTemporaryDir dir;
    cartellaCorrente(dir.path());
    FieldDefs contratto = campiContratto();
    contratto.removeLast();
    contratto << booleanField("DASTAMPARE");
    const std::vector<Value> prima = {Value(true), Value(), Value(false), Value(), Value(true)};
    scrivi(dir.path(), "CONTRATTO.XML", contratto, [&](ClientDataSet &ds) {
        for (const Value &v : prima) {
            ds.append();
            if (!v.isNull())
                ds.setValue("DASTAMPARE", v);
            ds.post();
        }
    });
    AggiornaProtocolloTelematico(dir.path());
    ClientDataSet ct;
    loadFromFile(ct, dir.filePath("CONTRATTO.XML"));
    ASSERT_TRUE(ct.fieldDefs()[ct.fieldIndex("DASTAMPARE")].isInteger());
    QList<Value> dopo;
    for (ct.first(); !ct.eof(); ct.next())
        dopo << ct.value("DASTAMPARE");
    EXPECT_EQ(dopo, (QList<Value>{Value(1), Value(0), Value(0), Value(0), Value(1)}));
}

TEST(AggiornaPratica, MissingPacketStopsTheChain)
{
    QTemporaryDir dir;
    cartellaCorrente(dir.path());
    QFile::remove(dir.filePath("IMMOBILI.XML"));
    EXPECT_THROW(AggiornaPratica(dir.path()), DataSetError);
}

#include "store/archiviopratica.h"
#include "store/nuovapratica.h"
#include "store/settaggi.h"
#include "store/tipicontratto.h"

// The main road of the store: a new pratica of each contract type is created, opened,
// edited, saved into its document with a backup, and reopened with every record and id.
TEST(Pratica, EveryContractTypeRoundTripsThroughItsDocument)
{
    QTemporaryDir temp, documenti;
    const QString vecchioTemp = cTempPath, vecchioSystem = cSystemPath;
    cTempPath = temp.path();
    cSystemPath = documenti.filePath("sistema-vuoto"); // no contract models: title node only
    for (int codice : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15}) {
        SCOPED_TRACE(codice);
        const QString documento = documenti.filePath(QStringLiteral("Pratica %1.Q7V").arg(codice));
        const QString cartella = ApriPratica(documento); // a new name gives an empty folder
        EXPECT_FALSE(CreaNuovaPratica(cartella, codice).isEmpty()) << "the missing model is reported";
        int64_t idSoggetto = 0;
        {
            Pratica p;
            p.InizializzaDocumento(cartella, documento);
            EXPECT_EQ(p.ClientDataSetDATI.value("TIPOCONTRATTO").toString(),
                      QString::fromUtf16(TipoCodiceNuovaPratica(codice)->tipo));
            auto &sg = p.ClientDataSetSOGGETTI;
            for (const char *nome : {"ROSSI", "VERDI"}) {
                sg.append();
                sg.setValue("TIPO", 1);
                sg.setValue("COGNOME-RAGSOC", QString::fromLatin1(nome));
                sg.post();
            }
            idSoggetto = sg.value("IDUNICO").toInt();
            EXPECT_TRUE(p.lPraticaModificata());
            p.SalvaTutto();
            SalvaPratica(cartella, documento);
            SalvaPratica(cartella, documento); // the second save keeps the first as backup
        }
        EXPECT_TRUE(QFile::exists(NomeBackup(documento)));
        const QString riaperta = ApriPratica(documento);
        EXPECT_NE(riaperta, cartella) << "a fresh numbered folder";
        Pratica q;
        q.InizializzaDocumento(riaperta, documento);
        EXPECT_EQ(q.ClientDataSetSOGGETTI.recordCount(), 2);
        EXPECT_TRUE(q.ClientDataSetSOGGETTI.locate("IDUNICO", {Value(idSoggetto)}));
        EXPECT_EQ(q.ClientDataSetSOGGETTI.value("COGNOME-RAGSOC").toString(), QStringLiteral("VERDI"));
        EXPECT_FALSE(q.lPraticaModificata());
    }
    cTempPath = vecchioTemp;
    cSystemPath = vecchioSystem;
}
