/*
 * Checks how working folders are tied to the program that uses them, so that those left by a
 * program that died can be told from those in use. An owner record in each folder holds a process
 * id, a start time and the document, and a folder counts as abandoned when no running process
 * matches both id and start time. The record must stay invisible to the pratica: it is no
 * modification and is not packed. A last test covers finding files whatever the case of their
 * names.
 */
#include "store/cartellalavoro.h"

#include "store/archiviopratica.h"
#include "store/nuovapratica.h"
#include "store/pratica.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

// Our own process id with another start time: the id of a program that ended and was reused.
ProprietarioCartella morto(const QString &documento)
{
    // The id alone would look alive, since it is this very process. The start time is what gives
    // the record away as stale.
    return {QCoreApplication::applicationPid(), QStringLiteral("1"), documento};
}

TEST(CartellaLavoro, OnlyFoldersWhoseOwnerIsGoneCountAsAbandoned)
{
    QTemporaryDir radice;
    auto cartella = [&](const char *nome) {
        const QString c = radice.filePath(QString::fromLatin1(nome));
        EXPECT_TRUE(QDir().mkpath(c));
        return c;
    };
    // This one is recorded with the real start time of the test program, so its owner is running
    // and the folder must not be offered.
    ASSERT_TRUE(RegistraProprietarioCartella(cartella("1"), "/pratiche/Viva.Q7V"));
    ASSERT_TRUE(ScriviProprietarioCartella(cartella("10"), morto("/pratiche/Dieci.Q7V")));
    ASSERT_TRUE(ScriviProprietarioCartella(cartella("2"), morto("/pratiche/Nuova pratica.Q7V")));
    cartella("3"); // no owner recorded: someone else's, or being made
    // The owner is gone here too, but the folder's name is not a number, so it is not one of the
    // working folders and stays out of the list.
    ASSERT_TRUE(ScriviProprietarioCartella(cartella("copia"), morto("/x.Q7V")));
    QFile rotto(cartella("4") + "/" + kFileProprietario);
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write("non un numero\n");
    // Closed before the scan, so that the bad line is on disk and not still in Qt's buffer.
    rotto.close();

    // The order is by number: as text, "10" would come before "2".
    EXPECT_EQ(CartelleAbbandonate(radice.path()), (QStringList{radice.filePath("2"), radice.filePath("10")}));
    const auto proprietario = LeggiProprietarioCartella(radice.filePath("2"));
    // Stops the test if there is no record, because the lines below dereference it.
    ASSERT_TRUE(proprietario);
    EXPECT_EQ(proprietario->documento, "/pratiche/Nuova pratica.Q7V");
    EXPECT_FALSE(ProprietarioAttivo(*proprietario));
    EXPECT_TRUE(ProprietarioAttivo(*LeggiProprietarioCartella(radice.filePath("1"))));
    // A record that cannot be parsed counts as no record, so folder 4 is not listed as abandoned.
    EXPECT_FALSE(LeggiProprietarioCartella(radice.filePath("4")));
    EXPECT_TRUE(CartelleAbbandonate(QString()).isEmpty());
}

// The record is the program's own: it never makes the pratica look modified, nor travels.
TEST(CartellaLavoro, TheOwnerRecordIsNoChangeOfThePratica)
{
    QTemporaryDir radice;
    const QString c = radice.filePath("1");
    ASSERT_TRUE(QDir().mkpath(c));
    CreaNuovaPratica(c, 1);
    ASSERT_TRUE(QFileInfo::exists(c + "/DATI.XML"));
    Pratica p;
    // The pratica is loaded before the record exists, so the record is a file added afterwards.
    // The first check shows that the folder was unmodified to begin with, which gives the second
    // one its meaning.
    p.InizializzaDocumento(c, "/pratiche/Rossi.Q7V");
    ASSERT_FALSE(p.lPraticaModificata());
    ASSERT_TRUE(RegistraProprietarioCartella(c, "/pratiche/Altro nome.Q7V"));
    EXPECT_FALSE(p.lPraticaModificata());
    EXPECT_TRUE(QFileInfo(c + "/" + kFileProprietario).isHidden());
    const QString documento = radice.filePath("Rossi.Q7V");
    SalvaPratica(c, documento);
    EXPECT_TRUE(LeggiVociPratica(documento, {kFileProprietario}).isEmpty()) << "left out of the document";
    // Shows that the document was really written, so the absence of the record above is not that
    // of an empty archive.
    EXPECT_FALSE(LeggiVociPratica(documento, {"DATI.XML"}).isEmpty());
}

} // namespace

TEST(CartellaLavoro, FilesAndFoldersAreFoundInAnyCase)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/ricevute");
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // name is all that this test needs.
    QFile(dir.path() + "/Dati.xml").open(QIODevice::WriteOnly);
    EXPECT_EQ(PercorsoInCartella(dir.path(), "RICEVUTE"), dir.path() + "/ricevute");
    EXPECT_EQ(PercorsoInCartella(dir.path(), "DATI.XML"), dir.path() + "/Dati.xml");
    // With no match in any case, the path comes back with the name as asked for, ready for
    // creating the file.
    EXPECT_EQ(PercorsoInCartella(dir.path(), "CEDOLARE.XML"), dir.path() + "/CEDOLARE.XML")
        << "as the program writes it";
}
