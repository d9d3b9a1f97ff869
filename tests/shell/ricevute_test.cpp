/*
 * Checks how receipts dropped on a contract are filed. A drop passes file paths to
 * DMTextTargetRICEVUTEDrop, which has the parser read each PDF and then files it, asks the user or
 * refuses it. Filing adds a RICEVUTE row under the current fulfilment, copies the file into the
 * contract's folder and fills empty protocol and registration fields. Registro supplies the
 * contract, scripted parser results and scripted answers, which must be queued before the drop.
 * The later tests cover the disk side: file names, a failing copy, and saving and reopening.
 */
#include "shell/ricevute.h"

#include "aiuti.h"
#include "praticabuilder.h"
#include "ricevutefinte.h"
#include "scripteduserinteraction.h"
#include "shell/appuntisoggetti.h"
#include "shell/comandilista.h"
#include "store/archiviopratica.h"
#include "store/fileroutines.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;
using namespace qvtest;
using editingtest::tipo;

namespace
{

const QString kCf = QStringLiteral("RSSMRA80A01H501U");
// Serves both as the protocol found in receipts and as one already stored on a fulfilment, so
// tests can make the two agree or differ.
const QString kProtocollo = QStringLiteral("21011512345678901");

QByteArray leggi(const QString &f)
{
    QFile file(f);
    // A file that cannot be opened reads as empty, so a missing copy shows up as a failed
    // comparison with the expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A pratica with two fulfilments, the second current (its requester kCf); receipts arrive from
// another folder and are read by the stand-in parser.
struct Registro {
    QTemporaryDir arrivo;
    PraticaBuilder b{1};
    std::unique_ptr<Pratica> p;
    // The drop call receives neither the parser nor the user, so both must be alive before it; as
    // members they are built ahead of the constructor body.
    ParserRicevuteFinto parser;
    ScriptedUserInteraction user;
    qint64 primo = 0, secondo = 0;

    // With false the contract has no fulfilment at all, primo and secondo stay 0 and no row is
    // selected.
    explicit Registro(bool adempimenti = true)
    {
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
        if (adempimenti) {
            primo = b.adempimento(tipo(Adempimento::StipulaUnicaSoluzione), QDate(2021, 1, 10));
            // Only this fulfilment carries kCf, so a test can tell from the parser's recorded call
            // that the current row was consulted.
            secondo = b.adempimento(tipo(Adempimento::StipulaUnicaSoluzione), QDate(2021, 1, 12), {{"CODFISRICHREGTELEMATICA", Value(kCf)}});
        }
        p = b.apri();
        if (adempimenti)
            vaiA(secondo);
    }
    void vaiA(qint64 adempimento)
    {
        // The current row decides which fulfilment receives the next drop, so tests call this to
        // switch target.
        p->ClientDataSetCRONOLOGIA.locate("IDUNICO", {Value(int64_t(adempimento))});
    }
    // A file to drop, answered by the parser as told.
    QString ricevuta(const QString &nome, int esito, const DatiRicevuta &dati,
                     const QByteArray &contenuto = "%PDF")
    {
        const QString f = arrivo.filePath(nome);
        // The local QFile closes on return, so the content is on disk before the path can be
        // dropped.
        QFile file(f);
        file.open(QIODevice::WriteOnly);
        file.write(contenuto);
        // The result is stored under the bare file name, not the path. Names must therefore differ
        // within one Registro unless a test means to replace the earlier result.
        parser.risposte.insert(nome, {esito, dati, {}});
        return f;
    }
    // The drop takes a single text with one path per line, separated by CR LF.
    void rilascia(const QStringList &file) { DMTextTargetRICEVUTEDrop(*p, file.join("\r\n")); }
    // Counts the receipts of the whole contract, not of the current fulfilment: the duplicates
    // test reads 4 after filing one under the other fulfilment.
    int righe() const { return p->ClientDataSetRICEVUTE.recordCount(); }
    QString campo(ClientDataSet &ds, const char *nome) const { return ds.value(nome).toString(); }
    QString fileRicevuta(qint64 id) const { return FileRicevuta(p->cArchivioPath, id); }
};

} // namespace

TEST(RegistroRicevute, OutcomesAreFiledAskedOrRefused)
{
    const QString conData = "Protocollo telematico n. " + kProtocollo;
    // Result 1 is filed directly, -1 is refused with a message, and -2 means that the receipt
    // names nobody in this contract. The question for -2 comes only when the receipt has a date
    // and its protocol is not the one already on the fulfilment. So the fifth case, where both are
    // kProtocollo, is filed unasked, while the sixth, with a different number, is asked and
    // refused.
    const struct {
        const char *nome;
        int esito;
        QDate data;
        QString protocolloAdempimento;
        std::optional<MessageButton> risposta; // the question asked and its answer
        bool archiviata;
        const char *messaggio;
    } casi[] = {
        {"del contratto", 1, QDate(2021, 1, 16), "", {}, true, nullptr},
        {"di altri, confermata", -2, QDate(2021, 1, 16), "", MessageButton::Yes, true, nullptr},
        {"di altri, rifiutata", -2, QDate(2021, 1, 16), "", MessageButton::No, false, nullptr},
        {"di altri senza data", -2, QDate(), "", {}, true, nullptr},
        {"di altri con il protocollo dell'adempimento",
         -2,
         QDate(2021, 1, 16),
         kProtocollo,
         {},
         true,
         nullptr},
        {"di altri con un altro protocollo", -2, QDate(2021, 1, 16), "21011599999999999", MessageButton::No,
         false, nullptr},
        {"non una ricevuta",
         -1,
         QDate(2021, 1, 16),
         "",
         {},
         false,
         "Il documento \"x.pdf\" non è una ricevuta valida. Impossibile memorizzarlo."},
    };
    for (const auto &c : casi) {
        Registro r;
        ClientDataSet &cr = r.p->ClientDataSetCRONOLOGIA;
        // The protocol must be on the fulfilment before the drop, since the receipt's own is
        // compared with it.
        cr.edit();
        cr.setValue("PROTOCOLLOTELEMATICO", c.protocolloAdempimento);
        cr.post();
        const QString f = r.ricevuta("x.pdf", c.esito, Dati(2, c.data, kProtocollo));
        if (c.risposta)
            r.user.answers.push_back(*c.risposta);
        r.rilascia({f});
        // An assertion that stops the case, because the next line indexes the recorded calls.
        ASSERT_EQ(r.parser.chiamate.size(), 1u) << c.nome;
        EXPECT_EQ(r.parser.chiamate[0].second, kCf) << "the fulfilment's requester is searched";
        EXPECT_EQ(r.righe(), c.archiviata ? 1 : 0) << c.nome;
        // The contract starts without receipts, so a filed one gets number 1. Row and file must
        // exist together or not at all.
        EXPECT_EQ(QFileInfo::exists(r.fileRicevuta(1)), c.archiviata) << c.nome;
        if (c.risposta) {
            ASSERT_EQ(r.user.messages.size(), 1u) << c.nome;
            EXPECT_EQ(r.user.messages[0].text,
                      "La ricevuta \"x.pdf\" non contiene codici fiscali relativi a questo "
                      "contratto. Proseguire ugualmente?");
            EXPECT_EQ(r.user.messages[0].defaultButton, MessageButton::No);
        } else if (c.messaggio) {
            EXPECT_EQ(r.user.texts(), QStringList{QString::fromUtf8(c.messaggio)}) << c.nome;
        } else {
            EXPECT_TRUE(r.user.messages.empty()) << c.nome;
        }
        // The busy state must have been entered at least once and fully undone, also when the
        // receipt was refused or the user said No.
        EXPECT_GT(r.user.busyCount, 0);
        EXPECT_EQ(r.user.busyDepth, 0) << "the hourglass goes";
        if (c.archiviata) {
            ClientDataSet &ric = r.p->ClientDataSetRICEVUTE;
            EXPECT_EQ(ric.value("IDADEMPIMENTO").toInt(), r.secondo);
            EXPECT_EQ(ric.value("PADRE").toInt(), 0);
            EXPECT_EQ(ric.value("TIPORICEVUTA").toInt(), 2);
            EXPECT_EQ(ric.value("DATA").toDate(), c.data);
            EXPECT_EQ(ric.value("DESCRIZIONE").toString(), conData);
            EXPECT_EQ(leggi(r.fileRicevuta(1)), "%PDF");
        }
    }
}

TEST(RegistroRicevute, AnUnreadablePdfIsNamedAndTheDropGoesOn)
{
    Registro r;
    const QString rotta = r.ricevuta("rotta.pdf", -1, Dati(0));
    // The error text takes precedence over the generic refusal that -1 would otherwise give, and
    // the caller completes it with the full stop and the closing sentence.
    r.parser.risposte["rotta.pdf"].errore = "Il file \"" + rotta + "\" non è un documento PDF leggibile";
    const QString buona = r.ricevuta("buona.pdf", 1, Dati(1));
    r.rilascia({rotta, buona});
    ASSERT_EQ(r.user.messages.size(), 1u);
    EXPECT_EQ(r.user.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(r.user.messages[0].text,
              "Il file \"" + rotta +
                  "\" non è un documento PDF leggibile. Il documento non è stato memorizzato.");
    // One row: the good file that followed the broken one.
    EXPECT_EQ(r.righe(), 1);

    // Without the telematic services the placeholder says so, once.
    ServiziTelematici segnaposto;
    // The service pointer is shared, and segnaposto lives only in this test, so the installed
    // parser is put back right after the drop.
    ServiziTelematici *installati = servizi().telematici;
    servizi().telematici = &segnaposto;
    r.user.messages.clear();
    // This receipt is already filed, undated and of the same kind, so it would count as a
    // duplicate. Only the placeholder's message appears, which shows that reading comes before the
    // duplicate check.
    r.rilascia({buona});
    servizi().telematici = installati;
    EXPECT_EQ(r.user.texts(),
              QStringList{"Funzione non ancora disponibile in questa versione. Il documento non è "
                          "stato memorizzato."});
    EXPECT_EQ(r.righe(), 1);
}

TEST(RegistroRicevute, DescriptionsAndTheGridText)
{
    // A presentation receipt is described by its protocol. A registration uses the identifying
    // code when there is one: the second case also has series 3T and number 001234, but they are
    // left out. Without the code, series and number are used, and each missing part drops out with
    // its wording. The grid text puts the kind first, then the date if valid, then the description
    // in brackets if there is one.
    const struct {
        DatiRicevuta dati;
        const char *descrizione;
        const char *colonna;
    } casi[] = {
        {Dati(2, QDate(2021, 1, 16), kProtocollo), "Protocollo telematico n. 21011512345678901",
         "Ricevuta di presentazione del 16/01/2021 (Protocollo telematico n. 21011512345678901)"},
        {Dati(1, QDate(2021, 1, 16), kProtocollo, "TXX21T000123000XX", QDate(2021, 1, 15), "3T", "001234"),
         "Contratto registrato in data 15/01/2021, con codice identificativo TXX21T000123000XX",
         "Ricevuta di avvenuta registrazione del 16/01/2021 (Contratto registrato in data 15/01/2021, con "
         "codice "
         "identificativo TXX21T000123000XX)"},
        {Dati(1, QDate(), kProtocollo, "", QDate(), "3T", "001234"),
         "Contratto registrato con serie 3T, al n. 001234",
         "Ricevuta di avvenuta registrazione (Contratto registrato con serie 3T, al n. 001234)"},
        {Dati(1, QDate(2021, 1, 16), "", "", QDate(2021, 1, 15), "", "001234"),
         "Contratto registrato in data 15/01/2021, al n. 001234",
         "Ricevuta di avvenuta registrazione del 16/01/2021 (Contratto registrato in data 15/01/2021, al n. "
         "001234)"},
        // No description: the kind and date still show, the row is not blank.
        {Dati(0, QDate(2021, 1, 17)), "", "Comunicazione di scarto del 17/01/2021"},
    };
    for (const auto &c : casi) {
        Registro r;
        r.rilascia({r.ricevuta("r.pdf", 1, c.dati)});
        ClientDataSet &ric = r.p->ClientDataSetRICEVUTE;
        ASSERT_EQ(r.righe(), 1) << c.descrizione;
        EXPECT_EQ(ric.value("DESCRIZIONE").toString(), QString::fromUtf8(c.descrizione));
        EXPECT_EQ(TestoColonnaRicevuta(ric.value("TIPORICEVUTA"), ric.value("DATA").toDate(),
                                       ric.value("DESCRIZIONE").toString()),
                  QString::fromUtf8(c.colonna));
    }
    // A missing or unknown kind has no name to show, so the description stands alone and even a
    // valid date is left out. Kind -1 does have a name, and its null date is skipped.
    EXPECT_EQ(TestoColonnaRicevuta(Value(), QDate(2021, 1, 1), "Ricevuta aggiunta a mano"),
              "Ricevuta aggiunta a mano");
    EXPECT_EQ(TestoColonnaRicevuta(Value(9), QDate(2021, 1, 1), "Altro"), "Altro");
    EXPECT_EQ(TestoColonnaRicevuta(Value(-1), QDate(), "Invio"), "Conferma ricezione invio (Invio)");
}

TEST(RegistroRicevute, FillsTheFulfilmentAndTheRegistrationOnlyWhenEmpty)
{
    const DatiRicevuta registrazione =
        Dati(1, QDate(2021, 1, 16), kProtocollo, "TXX21T000123000XX", QDate(2021, 1, 15), "3T", "001234");
    {
        // First case: protocol and registration fields all start empty, so a single receipt fills
        // them.
        Registro r;
        r.rilascia({r.ricevuta("r.pdf", 1, registrazione)});
        EXPECT_EQ(r.campo(r.p->ClientDataSetCRONOLOGIA, "PROTOCOLLOTELEMATICO"), kProtocollo);
        ClientDataSet &d = r.p->ClientDataSetDATI;
        EXPECT_EQ(d.value("DATAREGISTRAZIONE").toDate(), QDate(2021, 1, 15));
        EXPECT_EQ(r.campo(d, "ESTREMIREGISTRAZIONESERIE"), "3T");
        EXPECT_EQ(r.campo(d, "ESTREMIREGISTRAZIONENUMERO"), "001234");
        EXPECT_EQ(r.campo(d, "CODIDENTIFICATIVO"), "TXX21T000123000XX");
        EXPECT_EQ(d.state(), DataSetState::Browse) << "posted";
        EXPECT_TRUE(r.p->lPraticaModificata());
        // The cursor moves to the other fulfilment to show that the protocol was not written there
        // too.
        r.vaiA(r.primo);
        EXPECT_TRUE(r.campo(r.p->ClientDataSetCRONOLOGIA, "PROTOCOLLOTELEMATICO").isEmpty())
            << "only the current";
    }
    {
        Registro r;
        ClientDataSet &cr = r.p->ClientDataSetCRONOLOGIA;
        cr.edit();
        cr.setValue("PROTOCOLLOTELEMATICO", "21011500000000000");
        cr.post();
        ClientDataSet &d = r.p->ClientDataSetDATI;
        // Three of the four registration fields are filled and the number is left empty, so the
        // test can show that each field is decided by itself and not as a block.
        d.edit();
        d.setValue("DATAREGISTRAZIONE", QDate(2020, 2, 2));
        d.setValue("ESTREMIREGISTRAZIONESERIE", "1T");
        d.setValue("CODIDENTIFICATIVO", "AAA20T000000000AA");
        d.post();
        r.user.answers.push_back(MessageButton::Yes); // another protocol: the question comes
        r.rilascia({r.ricevuta("r.pdf", -2, registrazione)});
        // The receipt must really have been filed, otherwise the unchanged values below would
        // prove nothing.
        ASSERT_EQ(r.righe(), 1);
        EXPECT_EQ(r.campo(cr, "PROTOCOLLOTELEMATICO"), "21011500000000000");
        EXPECT_EQ(d.value("DATAREGISTRAZIONE").toDate(), QDate(2020, 2, 2));
        EXPECT_EQ(r.campo(d, "ESTREMIREGISTRAZIONESERIE"), "1T");
        EXPECT_EQ(r.campo(d, "ESTREMIREGISTRAZIONENUMERO"), "001234") << "the empty one is filled";
        EXPECT_EQ(r.campo(d, "CODIDENTIFICATIVO"), "AAA20T000000000AA");
    }
}

TEST(RegistroRicevute, DuplicatesAreFiledOnlyOnYes)
{
    Registro r;
    r.rilascia({r.ricevuta("a.pdf", 1, Dati(3, QDate(2021, 1, 16)))});
    const QString domanda = "La ricevuta \"%1\" è già presente in questo contratto. Aggiungerla ugualmente?";
    // Same kind and date: asked, default No.
    r.rilascia({r.ricevuta("b.pdf", 1, Dati(3, QDate(2021, 1, 16)))});
    ASSERT_EQ(r.user.messages.size(), 1u);
    EXPECT_EQ(r.user.messages[0].text, domanda.arg("b.pdf"));
    EXPECT_EQ(r.user.messages[0].defaultButton, MessageButton::No);
    EXPECT_EQ(r.righe(), 1);
    r.user.answers.push_back(MessageButton::Yes);
    // The same path is dropped again; the parser still has its result under that name, and this
    // time Yes is queued.
    r.rilascia({r.arrivo.filePath("b.pdf")});
    EXPECT_EQ(r.righe(), 2);
    // Another date: no question; without a date the kind alone makes a duplicate.
    r.user.messages.clear();
    r.rilascia({r.ricevuta("c.pdf", 1, Dati(3, QDate(2021, 2, 1)))});
    EXPECT_TRUE(r.user.messages.empty());
    // The undated receipt matches the earlier ones of kind 3 and is declined by default, so the
    // total remains 3: a, b and c.
    r.rilascia({r.ricevuta("d.pdf", 1, Dati(3))});
    EXPECT_EQ(r.user.texts(), QStringList{domanda.arg("d.pdf")});
    EXPECT_EQ(r.righe(), 3);
    // The other fulfilment has none of them.
    r.vaiA(r.primo);
    r.user.messages.clear();
    r.rilascia({r.ricevuta("e.pdf", 1, Dati(3))});
    EXPECT_TRUE(r.user.messages.empty());
    EXPECT_EQ(r.righe(), 4);
}

TEST(RegistroRicevute, OtherFilesAreSkippedSilentlyAndNothingIsFiledWithoutAFulfilment)
{
    Registro r;
    // The text file has a result ready that would get it filed, so its absence from the parser's
    // calls shows that it is dropped by extension first. The upper-case extension of the other
    // must still be accepted.
    const QString testo = r.ricevuta("nota.txt", 1, Dati(1));
    const QString pdf = r.ricevuta("RICEVUTA.PDF", 1, Dati(1));
    r.rilascia({testo, pdf});
    EXPECT_EQ(r.righe(), 1);
    EXPECT_TRUE(r.user.messages.empty());
    ASSERT_EQ(r.parser.chiamate.size(), 1u);
    EXPECT_EQ(r.parser.chiamate[0].first, "RICEVUTA.PDF");

    Registro vuoto(false);
    vuoto.rilascia({vuoto.ricevuta("r.pdf", 1, Dati(1))});
    EXPECT_EQ(vuoto.righe(), 0);
    // The drop stops before any file is read when there is no fulfilment to hold the receipt.
    EXPECT_TRUE(vuoto.parser.chiamate.empty());
    EXPECT_EQ(vuoto.user.texts(),
              QStringList{"Nessun adempimento selezionato: le ricevute si memorizzano "
                          "nell'adempimento corrente. Aggiungere o selezionare un adempimento e "
                          "ripetere l'operazione."});
    vuoto.user.messages.clear();
    // The extension filter comes before the check for a fulfilment, so the warning is not shown
    // for files that would be ignored anyway.
    vuoto.rilascia({vuoto.ricevuta("nota.txt", 1, Dati(1))});
    EXPECT_TRUE(vuoto.user.messages.empty()) << "a drop of other files says nothing";
}

TEST(RegistroRicevute, LegacyNamesAreFoundInAnyCaseAndTakenNamesAreNeverOverwritten)
{
    Registro r;
    // A pratica from an older version: "ricevute/Ricevuta00012.pdf" for the row 12.
    ClientDataSet &ric = r.p->ClientDataSetRICEVUTE;
    // Forces the next row to take number 12, the number in the old file's name.
    ric.setNextAutoIncValue(12);
    ric.append();
    ric.setValue("PADRE", 0);
    ric.setValue("IDADEMPIMENTO", Value(int64_t(r.secondo)));
    ric.setValue("TIPORICEVUTA", 1);
    ric.post();
    ASSERT_EQ(ric.value("IDUNICO").toInt(), 12);
    // Folder and file differ in case from the names used for new receipts. On a case-sensitive
    // file system an exact lookup would miss them, so the search must ignore case.
    const QString vecchia = r.p->cArchivioPath + "/ricevute/Ricevuta00012.pdf";
    QDir().mkpath(r.p->cArchivioPath + "/ricevute");
    // The temporary QFile only creates an empty file; this test checks its name and presence, not
    // its content.
    QFile(vecchia).open(QIODevice::WriteOnly);
    // Left under the next number by an earlier deletion: never overwritten, passed over.
    const QString orfana = r.p->cArchivioPath + "/ricevute/RICEVUTA00013.pdf";
    QFile o(orfana);
    o.open(QIODevice::WriteOnly);
    o.write("orfana");
    o.close();

    EXPECT_TRUE(ApriFileRicevuta(*r.p, 12));
    ASSERT_EQ(r.user.opened.size(), 1u);
    EXPECT_EQ(r.user.opened[0].toLocalFile(), vecchia);

    r.rilascia({r.ricevuta("nuova.pdf", 1, Dati(2), "nuova")});
    // 13 is occupied on disk, so the row moves on to 14 and its number still matches its file
    // name.
    EXPECT_EQ(ric.value("IDUNICO").toInt(), 14);
    EXPECT_EQ(leggi(r.p->cArchivioPath + "/ricevute/RICEVUTA00014.PDF"), "nuova") << "the existing folder";
    // No second folder in upper case may appear next to the lower-case one, or the receipts would
    // be split between the two.
    EXPECT_FALSE(QFileInfo::exists(r.p->cArchivioPath + "/RICEVUTE"));
    EXPECT_EQ(leggi(orfana), "orfana");
    EXPECT_TRUE(r.user.messages.empty());

    // Deleting the old row deletes its file.
    AppuntiSoggetti appunti;
    ComandiLista comandi(*r.p, appunti);
    // The cursor is moved to row 12 so that its bookmark can be handed to Elimina; the Ok for the
    // confirmation has to be queued beforehand.
    ASSERT_TRUE(ric.locate("IDUNICO", {Value(12)}));
    r.user.answers.push_back(MessageButton::Ok);
    EXPECT_TRUE(comandi.Elimina(PaginaLista::Cronologia, {ric.bookmark()}, true));
    EXPECT_FALSE(QFileInfo::exists(vecchia));
    // Only the file of the deleted row goes; the receipt numbered 14 keeps its own.
    EXPECT_TRUE(QFileInfo::exists(r.p->cArchivioPath + "/ricevute/RICEVUTA00014.PDF"));

    // A row whose file is gone: the user is told.
    QFile::remove(r.p->cArchivioPath + "/ricevute/RICEVUTA00014.PDF");
    r.user.messages.clear();
    EXPECT_FALSE(ApriFileRicevuta(*r.p, 14));
    EXPECT_EQ(r.user.texts(),
              QStringList{"Il file della ricevuta non si trova nella cartella della pratica."});
}

TEST(RegistroRicevute, ACopyThatFailsLeavesNoRowProtocolOrRegistration)
{
    Registro r;
    const QString cartella = r.p->cArchivioPath + "/RICEVUTE";
    QDir().mkpath(cartella);
    // Without write permission on the folder the copy cannot be created. This relies on running as
    // an ordinary user, since root is not held back by these bits.
    ASSERT_EQ(::chmod(QFile::encodeName(cartella).constData(), 0555), 0);
    // Carries a protocol and complete registration data, so anything written before the copy
    // succeeded would show in the fields checked below.
    const DatiRicevuta registrazione =
        Dati(1, QDate(2021, 1, 16), kProtocollo, "TXX21T000123000XX", QDate(2021, 1, 15), "3T", "001234");
    r.rilascia({r.ricevuta("a.pdf", 1, registrazione), r.ricevuta("b.pdf", 1, Dati(2))});
    ::chmod(QFile::encodeName(cartella).constData(), 0755);
    // The permissions are restored before this assertion, which may leave the test early, so the
    // temporary folder can still be cleaned up.
    ASSERT_EQ(r.user.messages.size(), 2u) << "each file is told, the drop goes on";
    EXPECT_EQ(r.user.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(r.user.messages[0].text.startsWith("Impossibile copiare il file \"" + cartella +
                                                   "/RICEVUTA00001.PDF\""))
        << r.user.messages[0].text.toStdString();
    EXPECT_TRUE(r.user.messages[0].text.endsWith("La ricevuta \"a.pdf\" non è stata memorizzata."));
    EXPECT_EQ(r.righe(), 0);
    EXPECT_TRUE(r.campo(r.p->ClientDataSetCRONOLOGIA, "PROTOCOLLOTELEMATICO").isEmpty());
    EXPECT_FALSE(r.p->ClientDataSetDATI.value("DATAREGISTRAZIONE").toDate().isValid());
    EXPECT_TRUE(r.campo(r.p->ClientDataSetDATI, "CODIDENTIFICATIVO").isEmpty());
    // Hidden files are listed too, so a partial or temporary copy left behind would be found.
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{});

    // Once the folder takes files again the receipt goes under the first number.
    r.user.messages.clear();
    r.rilascia({r.arrivo.filePath("a.pdf")});
    EXPECT_TRUE(r.user.messages.empty());
    // The two failed attempts must not have used up numbers: the receipt gets 1, not 3.
    EXPECT_EQ(r.p->ClientDataSetRICEVUTE.value("IDUNICO").toInt(), 1);
    EXPECT_TRUE(QFileInfo::exists(cartella + "/RICEVUTA00001.PDF"));
}

TEST(RegistroRicevute, AFiledReceiptKeepsItsDateAndSurvivesSaveAndReopen)
{
    // Both folders are declared before the Registro, so they outlive it. cTempPath is shared by
    // the program, so its value is kept aside and put back at the end.
    QTemporaryDir temp, documenti;
    const QString tempSalvato = cTempPath;
    cTempPath = temp.path();
    Registro r;
    const QString f = r.ricevuta(
        "r.pdf", 1, Dati(1, QDate(2021, 1, 16), kProtocollo, "TXX21T000123000XX", QDate(2021, 1, 15)),
        QByteArray(4000, 'p'));
    // A fixed date in the past is set on the source before the drop; a copy stamped with the
    // current time could then not pass.
    const QDateTime data(QDate(2021, 1, 16), QTime(9, 0));
    ImpostaDataCreazioneFile(f, data);
    r.rilascia({f});
    EXPECT_EQ(DataCreazioneFile(r.fileRicevuta(1)), data) << "the copy keeps the receipt's date";

    const QString documento = documenti.filePath("Contratto.Q7V");
    // The datasets are written to the contract's folder first, because SalvaPratica builds the
    // document from that folder and would otherwise miss the new row.
    r.p->SalvaTutto();
    SalvaPratica(r.p->cArchivioPath, documento);
    const QString riaperta = ApriPratica(documento);
    {
        // The reopened contract lives in its own scope so that it is closed before its folder is
        // deleted.
        Pratica q;
        q.InizializzaDocumento(riaperta, documento);
        ClientDataSet &ric = q.ClientDataSetRICEVUTE;
        ASSERT_EQ(ric.recordCount(), 1);
        EXPECT_EQ(ric.value("IDADEMPIMENTO").toInt(), r.secondo);
        EXPECT_EQ(ric.value("TIPORICEVUTA").toInt(), 1);
        EXPECT_EQ(ric.value("DATA").toDate(), QDate(2021, 1, 16));
        EXPECT_EQ(ric.value("DESCRIZIONE").toString(),
                  "Contratto registrato in data 15/01/2021, con codice identificativo TXX21T000123000XX");
        // The receipt is looked for under the reopened folder, not the original one, so these
        // bytes must have travelled inside the document.
        EXPECT_EQ(leggi(FileRicevuta(riaperta, 1)), QByteArray(4000, 'p'));
        EXPECT_EQ(q.ClientDataSetDATI.value("CODIDENTIFICATIVO").toString(), "TXX21T000123000XX");
        ASSERT_TRUE(q.ClientDataSetCRONOLOGIA.locate("IDUNICO", {Value(int64_t(r.secondo))}));
        EXPECT_EQ(q.ClientDataSetCRONOLOGIA.value("PROTOCOLLOTELEMATICO").toString(), kProtocollo);
        // The counter has to survive as well as the row: starting again from 1 would clash with
        // the receipt already filed.
        EXPECT_EQ(ric.nextAutoIncValue(), 2) << "the next receipt takes the next number";
    }
    EliminaCartella(riaperta);
    cTempPath = tempSalvato;
}
