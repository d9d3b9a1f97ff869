#include "shell/allegati.h"

#include "discopieno.h"
#include "scripteduserinteraction.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace qv;

namespace
{

void scrivi(const QString &file, const QByteArray &testo)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
    f.write(testo);
}

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(assente)");
}

// A working folder inside the temporary root, and a folder the user drops from.
struct Cartelle {
    QTemporaryDir radice;
    QString tempSalvato = cTempPath;
    QString pratica, fuori;
    ScriptedUserInteraction user;
    Cartelle()
    {
        cTempPath = radice.filePath("temp");
        pratica = cTempPath + "/1";
        fuori = radice.filePath("documenti");
        QDir().mkpath(pratica);
        QDir().mkpath(fuori);
        scrivi(pratica + "/DATI.XML", "<DATAPACKET dati della pratica/>");
        QDir().mkpath(pratica + "/RICEVUTE");
    }
    ~Cartelle() { cTempPath = tempSalvato; }
    QStringList contenuto() const
    {
        return QDir(pratica).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace

TEST(Allegati, TheListShowsFoldersAndDocumentsNeverThePackets)
{
    const struct {
        const char *nome;
        bool cartella, visibile;
    } casi[] = {
        {"DATI.XML", false, false},       {"cronologia.xml", false, false}, {"Nota.XmL", false, false},
        {"contratto.pdf", false, true},   {"RLI.XML.PDF", false, true},     {"XML", false, true},
        {"modulo.xml2", false, true},     {"RICEVUTE", true, true},         {"VECCHI.XML", true, true},
        {".proprietario", false, false},  {".nascosta", true, false},       {"", false, false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(AllegatoVisibile(QString::fromUtf8(c.nome), c.cartella), c.visibile) << c.nome;

    Cartelle c;
    scrivi(c.pratica + "/b.pdf", QByteArray(2049, 'x'));
    scrivi(c.pratica + "/A.rtf", "");
    scrivi(c.pratica + "/.proprietario", "1");
    scrivi(c.pratica + "/foto.JPEG", "x");
    scrivi(c.pratica + "/senza", "x");
    scrivi(c.pratica + "/archivio.q7z", "x");
    QDir().mkpath(c.pratica + "/altri documenti");
    ASSERT_EQ(::symlink("/etc/passwd", QFile::encodeName(c.pratica + "/collegamento.pdf").constData()), 0);
    QStringList nomi, dimensioni, tipi;
    for (const VoceAllegato &v : ElencoAllegati(c.pratica)) {
        nomi << v.nome;
        dimensioni << TestoDimensione(v.dimensione, v.cartella);
        tipi << v.tipo;
        EXPECT_TRUE(v.modificato.isValid());
    }
    EXPECT_EQ(nomi, (QStringList{"altri documenti", "RICEVUTE", "A.rtf", "archivio.q7z", "b.pdf", "foto.JPEG",
                                 "senza"}));
    EXPECT_EQ(dimensioni, (QStringList{"", "", "0 KB", "1 KB", "3 KB", "1 KB", "1 KB"}));
    EXPECT_EQ(tipi, (QStringList{"Cartella di file", "Cartella di file", "Documento RTF", "File Q7Z",
                                 "Documento PDF", "Immagine JPEG", "File"}));
    EXPECT_EQ(TestoDimensione(5'000'000, false), "4.883 KB");
    EXPECT_TRUE(ElencoAllegati(c.radice.filePath("inesistente")).isEmpty());
}

TEST(Allegati, DropsAreCopiedUnderFreeNamesAndPacketNamesRefused)
{
    Cartelle c;
    const QByteArray dati = leggi(c.pratica + "/DATI.XML");
    scrivi(c.fuori + "/uno/a.pdf", "primo");
    scrivi(c.fuori + "/due/a.pdf", "secondo");
    scrivi(c.fuori + "/DATI.XML", "<DATAPACKET altro/>");
    scrivi(c.fuori + "/dati.xml", "<DATAPACKET altro ancora/>");
    scrivi(c.fuori + "/.profilo", "nascosto");
    scrivi(c.fuori + "/ricevute/RICEVUTA00001.PDF", "ricevuta");

    const QStringList fatti =
        AllegaFile(c.pratica, {c.fuori + "/uno/a.pdf", c.fuori + "/due/a.pdf", c.fuori + "/DATI.XML",
                               c.fuori + "/dati.xml", c.fuori + "/.profilo", c.fuori + "/ricevute"});
    EXPECT_EQ(fatti, (QStringList{"a.pdf", "a (2).pdf", "ricevute (2)"}));
    EXPECT_EQ(leggi(c.pratica + "/a.pdf"), "primo");
    EXPECT_EQ(leggi(c.pratica + "/a (2).pdf"), "secondo");
    EXPECT_EQ(leggi(c.pratica + "/ricevute (2)/RICEVUTA00001.PDF"), "ricevuta");
    // The packet is the pratica's, byte for byte; nothing else came in.
    EXPECT_EQ(leggi(c.pratica + "/DATI.XML"), dati);
    EXPECT_EQ(c.contenuto(), (QStringList{"DATI.XML", "RICEVUTE", "a (2).pdf", "a.pdf", "ricevute (2)"}));
    // Copied, never moved.
    EXPECT_EQ(leggi(c.fuori + "/uno/a.pdf"), "primo");
    EXPECT_TRUE(QFileInfo::exists(c.fuori + "/ricevute/RICEVUTA00001.PDF"));
    // One message telling every refusal.
    ASSERT_EQ(c.user.messages.size(), 1u);
    const QString testo = c.user.messages[0].text;
    EXPECT_EQ(testo.count(".XML sono riservati ai dati della pratica"), 2);
    EXPECT_TRUE(testo.contains("\".profilo\" ha un nome nascosto"));
    EXPECT_EQ(c.user.messages[0].kind, MessageKind::Error);

    // The same name once more takes the next number.
    c.user.messages.clear();
    EXPECT_EQ(AllegaFile(c.pratica, {c.fuori + "/uno/a.pdf"}), QStringList{"a (3).pdf"});
    EXPECT_TRUE(c.user.messages.empty());
}

TEST(Allegati, LinksAreNeverFollowed)
{
    Cartelle c;
    scrivi(c.fuori + "/segreto.txt", "da non copiare");
    scrivi(c.fuori + "/cartella/lettera.pdf", "lettera");
    scrivi(c.fuori + "/cartella/sotto/nota.txt", "nota");
    scrivi(c.fuori + "/cartella/.nascosto", "x");
    ASSERT_EQ(::symlink(QFile::encodeName(c.fuori + "/segreto.txt").constData(),
                        QFile::encodeName(c.fuori + "/cartella/collegamento.txt").constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(c.fuori).constData(),
                        QFile::encodeName(c.fuori + "/cartella/sotto/su").constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(c.fuori + "/segreto.txt").constData(),
                        QFile::encodeName(c.fuori + "/link.pdf").constData()),
              0);

    EXPECT_EQ(AllegaFile(c.pratica, {c.fuori + "/cartella", c.fuori + "/link.pdf"}), QStringList{"cartella"});
    const QString copia = c.pratica + "/cartella";
    EXPECT_EQ(QDir(copia).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                    QDir::Name),
              (QStringList{"lettera.pdf", "sotto"}));
    EXPECT_EQ(QDir(copia + "/sotto").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"nota.txt"});
    EXPECT_EQ(leggi(copia + "/lettera.pdf"), "lettera");
    EXPECT_FALSE(QFileInfo::exists(c.pratica + "/link.pdf"));
    ASSERT_EQ(c.user.messages.size(), 1u);
    EXPECT_TRUE(c.user.messages[0].text.contains("\"link.pdf\" è un collegamento"));
    EXPECT_TRUE(c.user.messages[0].text.contains("non sono stati copiati 3 collegamenti o elementi nascosti"));

    // The working folder's own parent cannot be dropped into it.
    c.user.messages.clear();
    EXPECT_TRUE(AllegaFile(c.pratica, {cTempPath}).isEmpty());
    ASSERT_EQ(c.user.messages.size(), 1u);
    EXPECT_TRUE(c.user.messages[0].text.contains("contiene la cartella della pratica stessa"));
}

TEST(Allegati, AFailedCopyLeavesNothing)
{
    Cartelle c;
    scrivi(c.fuori + "/pacco/piccolo.pdf", "x");
    scrivi(c.fuori + "/pacco/grande.pdf", QByteArray(64 * 1024, 'g'));
    scrivi(c.fuori + "/grande.pdf", QByteArray(64 * 1024, 'g'));
    const QStringList prima = c.contenuto();
    {
        DiscoPieno pieno(16 * 1024);
        EXPECT_TRUE(AllegaFile(c.pratica, {c.fuori + "/pacco", c.fuori + "/grande.pdf"}).isEmpty());
    }
    EXPECT_EQ(c.contenuto(), prima);
    ASSERT_EQ(c.user.messages.size(), 1u);
    EXPECT_TRUE(c.user.messages[0].text.contains("\"pacco\" non è stato allegato")) << c.user.messages[0].text.toStdString();
    EXPECT_TRUE(c.user.messages[0].text.contains("\"grande.pdf\" non è stato allegato"));
}
