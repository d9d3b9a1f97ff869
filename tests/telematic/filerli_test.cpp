// The RLI file as the writer saves it: golden files byte for byte, the file name, the size
// limit, the formal check and the control step, and what a failure leaves behind.
#include "aiutirli.h"
#include "praticherli.h"

#include "shell/servizi.h"
#include "telematic/valorirli.h"

#include <QLocale>

#include <clocale>

using namespace qv;
using namespace qvtest;

namespace
{

const QString kDocumento = QStringLiteral("/documenti/Contratto negozio piazza centrale 2023.Q7V");
const QString kNomeFile = QStringLiteral("Contrattonegoziopiazzac.RLI");

QDate giornoInvio()
{
    return kGiornoInvioRLI;
}

QString golden(const char *nome)
{
    return QStringLiteral(QV_FIXTURES_DIR "/rli/") + QLatin1String(nome);
}

class FileRLI : public AmbienteRLI
{
protected:
    RisultatoFileRLI scrivi(Pratica &p, ModoRLI modo = ModoRLI::Stampa, int righeAllegati = 0,
                            qint64 id = kAdempimentoCorrente)
    {
        p.cNomeFilePraticaQ7 = kDocumento;
        return ScriviFileRLI(p, modo, righeAllegati, &comuniSpediti(), pipeline, giornoInvio, id);
    }
    QString fileRli() const { return QDir(telematica()).filePath(kNomeFile); }

    // Writes the pratica's file and compares it with the golden file, under the program's
    // locale and two others; QV_AGGIORNA_GOLDEN=1 rewrites the golden file instead.
    void confrontaGolden(PraticaBuilder &b, const char *nome, int righeAllegati)
    {
        const QByteArray allegato =
            leggi(QDir(b.cartella()).filePath(QString::fromLatin1(kIdTelematicoIntermediario) + ".TXT"));
        const QString atteso = golden(nome);
        const QLocale salvata;
        const std::string salvataC = std::setlocale(LC_ALL, nullptr);
        for (const char *locale : {"", "de_DE.UTF-8", "C"}) {
            SCOPED_TRACE(locale);
            if (*locale) {
                QLocale::setDefault(QLocale(QString::fromLatin1(locale).left(5)));
                std::setlocale(LC_ALL, locale);
            }
            if (!allegato.isEmpty()) { // consumed by every writing
                QFile f(
                    QDir(b.cartella()).filePath(QString::fromLatin1(kIdTelematicoIntermediario) + ".TXT"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(allegato);
            }
            auto p = b.apri();
            const RisultatoFileRLI r = scrivi(*p, ModoRLI::Stampa, righeAllegati);
            ASSERT_TRUE(r.scritto());
            EXPECT_EQ(r.esito, EsitoFiling::Concluso);
            EXPECT_EQ(r.percorso, fileRli());
            const QByteArray byte = leggi(fileRli());
            int elementi = 0;
            EXPECT_EQ(rileggiXml(byte, &elementi), QString());
            EXPECT_GT(elementi, 20);
            if (qEnvironmentVariableIntValue("QV_AGGIORNA_GOLDEN") == 1 && !*locale) {
                QFile f(atteso);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(byte);
            }
            EXPECT_EQ(byte, leggi(atteso)) << "differs from " << atteso.toStdString();
            // Read back by a namespace-aware parser: every element in the agency's schemas, the
            // attachment's text whole and without line breaks.
            QXmlStreamReader x(byte);
            while (!x.atEnd()) {
                if (x.readNext() != QXmlStreamReader::StartElement)
                    continue;
                EXPECT_TRUE(x.namespaceUri() == kNamespaceLoc || x.namespaceUri() == kNamespaceReg ||
                            x.namespaceUri() == kNamespaceSc)
                    << x.qualifiedName().toString().toStdString();
                if (x.name() == QLatin1String("ImageData")) {
                    EXPECT_EQ(x.readElementText().toLatin1(), QByteArray(allegato).replace("\r\n", ""));
                }
            }
            EXPECT_FALSE(x.hasError());
        }
        QLocale::setDefault(salvata);
        std::setlocale(LC_ALL, salvataC.c_str());
    }

    PipelineRegistrata pipeline;
};

} // namespace

TEST_F(FileRLI, GoldenFirstRegistrationWithoutAmounts)
{
    auto b = PraticaRLIPrimaRegistrazione();
    confrontaGolden(*b, "prima_registrazione_l1.RLI", 0);
}

TEST_F(FileRLI, GoldenCompanyIntermediaryWithAmountsGuaranteeAndAttachment)
{
    auto b = PraticaRLIIntermediario();
    confrontaGolden(*b, "intermediario_s1_allegato.RLI", 1);
    // The work file went into the document and is gone; the attachment's PDF stays.
    EXPECT_FALSE(QFile::exists(QDir(b->cartella()).filePath("RLI2024A.TXT")));
}

TEST_F(FileRLI, GoldenTerminationWithOptionOne)
{
    auto b = PraticaRLIRisoluzione();
    confrontaGolden(*b, "risoluzione_l1.RLI", 0);
}

TEST_F(FileRLI, GoldenFiveLessorsTwoTenantsFivePropertiesTwelveRelations)
{
    auto b = PraticaRLICinqueLocatori();
    confrontaGolden(*b, "cinque_locatori_l1.RLI", 1);
}

TEST_F(FileRLI, GoldenSuccessorAlone)
{
    auto b = PraticaRLISubentro();
    confrontaGolden(*b, "subentro_l1.RLI", 0);
}

TEST_F(FileRLI, GoldenAssignment)
{
    auto b = PraticaRLICessione();
    confrontaGolden(*b, "cessione_l1.RLI", 0);
}

namespace
{

// The intermediary's pratica with an attachment of `lunghezza` Base64 characters and its PDF.
void allegato(PraticaBuilder &b, qsizetype lunghezza)
{
    QFile txt(QDir(b.cartella()).filePath("RLI2024A.TXT"));
    ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    ASSERT_EQ(txt.write(QByteArray(lunghezza, 'A')), lunghezza);
    txt.close();
    QFile pdf(QDir(b.cartella()).filePath("RLI2024A.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
}

} // namespace

// 5120 KiB and 1023 bytes pass; one byte more leaves no RLI file at all (an older one included)
// and no attachment, and tells the user to attach fewer pages.
TEST_F(FileRLI, SizeLimitOnTheBytesBeforeWriting)
{
    auto b = PraticaRLIIntermediario();
    allegato(*b, 4);
    auto p = b->apri();
    ASSERT_TRUE(scrivi(*p, ModoRLI::Stampa, 1).scritto());
    const qsizetype resto = leggi(fileRli()).size() - 4; // everything but the attachment's text

    allegato(*b, 5243903 - resto);
    RisultatoFileRLI r = scrivi(*p, ModoRLI::Stampa, 1);
    ASSERT_TRUE(r.scritto());
    EXPECT_EQ(QFileInfo(fileRli()).size(), 5243903);
    EXPECT_EQ(rileggiXml(leggi(fileRli())), QString());
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(QFile::exists(QDir(b->cartella()).filePath("RLI2024A.PDF")));

    allegato(*b, 5243904 - resto);
    r = scrivi(*p, ModoRLI::Stampa, 1);
    EXPECT_EQ(r.arresto, ArrestoRLI::Dimensioni);
    EXPECT_EQ(r.esito, EsitoFiling::Fallito);
    EXPECT_TRUE(fileTelematici().isEmpty()) << fileTelematici().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(b->cartella()).filePath("RLI2024A.PDF")));
    EXPECT_FALSE(QFile::exists(QDir(b->cartella()).filePath("RLI2024A.TXT")));
    EXPECT_TRUE(pipeline.verifiche.size() == 2); // the refused file reached no check
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text,
              "Le dimensioni del file superano i 5 MB, impossibile procedere alla creazione. "
              "Ridurre il numero di pagine degli allegati.");
}

// The formal check receives the fulfilment, the mode and the attachment obligation; a stop there
// removes the file and the attachment's PDF.
TEST_F(FileRLI, FormalCheckThatStopsRemovesTheFiles)
{
    auto b = PraticaRLIIntermediario();
    allegato(*b, 64);
    auto p = b->apri();
    const qint64 id = p->ClientDataSetCRONOLOGIA.value("IDUNICO").toInt();
    pipeline.ferma = true;
    const RisultatoFileRLI r = scrivi(*p, ModoRLI::Telematico, 0);
    EXPECT_EQ(r.arresto, ArrestoRLI::Verifica);
    EXPECT_EQ(r.esito, EsitoFiling::Fallito);
    ASSERT_EQ(pipeline.verifiche.size(), 1u);
    EXPECT_EQ(pipeline.verifiche[0].id, id);
    EXPECT_TRUE(pipeline.verifiche[0].telematico);
    EXPECT_TRUE(pipeline.verifiche[0].obbligoAllegati); // S1 with a guarantee and no attachment row
    EXPECT_TRUE(pipeline.controlli.empty());
    EXPECT_TRUE(fileTelematici().isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(b->cartella()).filePath("RLI2024A.PDF")));
}

// An error half way through the sections leaves the telematic folder as it was: the older file
// byte for byte, no temporary file; the attachment's work file is still there for another try.
TEST_F(FileRLI, AThrowMidwayLeavesNoPartialFile)
{
    auto b = PraticaRLIIntermediario();
    auto p = b->apri();
    ASSERT_TRUE(scrivi(*p, ModoRLI::Stampa, 1).scritto());
    const QByteArray prima = leggi(fileRli());
    allegato(*b, 64);
    p->ClientDataSetDATI.removeFieldDef("NUMEROCOPIECONTRATTO"); // read after the attachment
    EXPECT_THROW(scrivi(*p, ModoRLI::Stampa, 1), DataSetError);
    EXPECT_EQ(fileTelematici(), QStringList{kNomeFile});
    EXPECT_EQ(leggi(fileRli()), prima);
    EXPECT_TRUE(QFile::exists(QDir(b->cartella()).filePath("RLI2024A.TXT")));

    // A check that fails lets no unchecked file go further.
    auto b2 = PraticaRLIRisoluzione();
    auto p2 = b2->apri();
    pipeline.lanciaInVerifica = true;
    EXPECT_THROW(scrivi(*p2, ModoRLI::Telematico, 0), std::runtime_error);
    EXPECT_TRUE(fileTelematici().isEmpty());
}

// Telematic mode hands the checked file, its base name and the charge summary to the control;
// its outcome comes back as it is, an unknown send included.
TEST_F(FileRLI, TelematicModeHandsTheFileToTheControl)
{
    auto b = PraticaRLIIntermediario();
    auto p = b->apri();
    pipeline.esito = EsitoFiling::Sconosciuto;
    const RisultatoFileRLI r = scrivi(*p, ModoRLI::Telematico, 1);
    EXPECT_TRUE(r.scritto());
    EXPECT_EQ(r.esito, EsitoFiling::Sconosciuto);
    EXPECT_FALSE(r.obbligoAllegati); // the attachment row carries the contract
    ASSERT_EQ(pipeline.controlli.size(), 1u);
    EXPECT_EQ(pipeline.controlli[0].file, fileRli());
    EXPECT_EQ(pipeline.controlli[0].base, "Contrattonegoziopiazzac");
    EXPECT_EQ(pipeline.controlli[0].riepilogo,
              "Imposte e tasse totali che verranno addebitate, Euro: 336,00\r\n"
              "Sanzioni e interessi totali, Euro: 3,42\r\n"
              "Addebito su c/c IT60X0542811101000000123456 intestato all'INTERMEDIARIO\r\n\r\n");
    EXPECT_TRUE(QFile::exists(fileRli()));

    // The steps not built yet say so and report that nothing was sent.
    FilingPipelineProvvisoria provvisoria;
    p->cNomeFilePraticaQ7 = kDocumento;
    EXPECT_EQ(ScriviFileRLI(*p, ModoRLI::Telematico, 1, &comuniSpediti(), provvisoria, giornoInvio).esito,
              EsitoFiling::Fallito);
    EXPECT_EQ(user.texts().last(), kFunzioneNonDisponibile);
}

TEST_F(FileRLI, ChargeSummary)
{
    struct Caso {
        const char *nome;
        Campi campi;
        const char *atteso;
    };
    const Caso casi[] = {
        {"nothing due", {}, ""},
        {"taxes only, the declarant's account",
         {{"IMPORTOTRIBUTO1", euro(1234.5)},
          {"IMPOSTABOLLO", euro(16)},
          {"IBAN", "IT60X0542811101000000123456"},
          {"ADDEBITOCCINTERMEDIARIO", true}},
         "Imposte e tasse totali che verranno addebitate, Euro: 1.250,50\r\n"
         "Addebito su c/c IT60X0542811101000000123456 intestato al DICHIARANTE\r\n\r\n"},
        {"penalties only",
         {{"RAVVOPESANZIONI", euro(10)}, {"IBAN", "IT1"}, {"INTERMEDIARIO", true}},
         "Imposte e tasse totali che verranno addebitate, Euro: 0,00\r\n"
         "Sanzioni e interessi totali, Euro: 10,00\r\n"
         "Addebito su c/c IT1 intestato al DICHIARANTE\r\n\r\n"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaBuilder b(1);
        b.adempimento("RISOLUZIONE DEL CONTRATTO", QDate(2024, 1, 1), c.campi);
        auto p = b.apri();
        ContestoRLI contesto(*p, 1, ModoRLI::Telematico, 0, giornoInvio());
        EXPECT_EQ(RiepilogoAddebitiRLI(contesto), QString::fromUtf8(c.atteso));
    }
}

// The file takes its name from the document; a name that leaves nothing is refused, never
// written as ".RLI".
TEST_F(FileRLI, FileNameFromTheDocument)
{
    auto b = PraticaRLIRisoluzione();
    auto p = b->apri();
    p->cNomeFilePraticaQ7 = QStringLiteral("/documenti/Villa sul lago è bella.Q7V");
    ASSERT_TRUE(ScriviFileRLI(*p, ModoRLI::Stampa, 0, &comuniSpediti(), pipeline, giornoInvio).scritto());
    EXPECT_EQ(fileTelematici(), QStringList{"Villasullagoèbella.RLI"});

    p->cNomeFilePraticaQ7 = QStringLiteral("/documenti/ .Q7V");
    const RisultatoFileRLI r = ScriviFileRLI(*p, ModoRLI::Stampa, 0, &comuniSpediti(), pipeline, giornoInvio);
    EXPECT_EQ(r.arresto, ArrestoRLI::NomeFile);
    EXPECT_EQ(fileTelematici(), QStringList{"Villasullagoèbella.RLI"});
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(user.messages[0].text.contains("\" .Q7V\"")) << user.messages[0].text.toStdString();
}

// The writer works on private cursors: the editor's parties keep their range, the fulfilments
// their current record, every dataset its index; no work file is left in the working folder.
TEST_F(FileRLI, TheEditorsCursorsStayAsTheyWere)
{
    auto b = PraticaRLIRisoluzione();
    auto p = b->apri();
    p->MostraSoggetti(1); // the tenants page
    p->ClientDataSetCRONOLOGIA.first();
    const qint64 stipula = p->ClientDataSetCRONOLOGIA.value("IDUNICO").toInt();
    const QStringList prima = QDir(b->cartella()).entryList(QDir::Files);
    const RisultatoFileRLI r = scrivi(*p, ModoRLI::Stampa, 0, stipula + 1);
    ASSERT_TRUE(r.scritto());
    EXPECT_EQ(leggi(fileRli()), leggi(golden("risoluzione_l1.RLI")));
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("IDUNICO").toInt(), stipula);
    EXPECT_EQ(p->ClientDataSetSOGGETTI.recordCount(), 1);
    EXPECT_EQ(p->ClientDataSetSOGGETTI.value("TIPO").toInt(), 2);
    EXPECT_EQ(p->ClientDataSetSOGGETTI.indexName(), "PrimaryIndex");
    EXPECT_EQ(p->ClientDataSetIMMOBILI.indexName(), "PrimaryIndex");
    EXPECT_EQ(QDir(b->cartella()).entryList(QDir::Files), prima);

    EXPECT_EQ(scrivi(*p, ModoRLI::Stampa, 0, 99).arresto, ArrestoRLI::Adempimento);
}
