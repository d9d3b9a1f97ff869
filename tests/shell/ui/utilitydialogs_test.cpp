#include "shell/ui/utilitydialogs.h"

#include "platform/packetfile.h"
#include "scripteduserinteraction.h"
#include "store/pacchettipratica.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

QPushButton *pulsante(QWidget &w, const QString &testo)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == testo)
            return b;
    return nullptr;
}

TEST(UtilityDialogs, PrintOptionsOfTheTwoForms)
{
    const struct {
        int tipo;
        bool modificabile, ok;
        int risultato;
    } casi[] = {{1, true, true, 2}, {1, false, true, 1}, {2, true, true, 2}, {2, true, false, 0}};
    for (const auto &c : casi) {
        TStampaPDFModificabileForm form(c.tipo);
        EXPECT_EQ(form.windowTitle(), c.tipo == 1 ? "Stampa Modello 69" : "Stampa Modello F23");
        EXPECT_EQ(form.quadroC->isVisibleTo(&form), c.tipo == 1);
        form.modificabile->setChecked(c.modificabile);
        pulsante(form, c.ok ? "OK" : "Annulla")->click();
        EXPECT_EQ(form.nResult, c.risultato) << c.tipo << c.modificabile << c.ok;
    }
}

TEST(UtilityDialogs, SystemInformationCopiesAValueOnDoubleClick)
{
    ScriptedUserInteraction user;
    TInfoSistemaForm form;
    EXPECT_EQ(form.windowTitle(), "Informazioni di sistema");
    EXPECT_EQ(form.elenco->item(10, 0)->text(), "BDE");
    Q_EMIT form.elenco->cellDoubleClicked(10, 0);
    EXPECT_EQ(user.clipboard, "Non disponibile");
}

class Browser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *nome : {"DATI.XML", "CRONOLOGIA.XML"}) {
            ClientDataSet ds;
            ds.setFieldDefs(CampiDaTracciato("IDUNICO:A DESCRIZIONE:W40"));
            ds.createDataSet();
            for (int i = 0; i < (QByteArray(nome) == "DATI.XML" ? 1 : 1200); ++i) {
                ds.append();
                ds.setValue("DESCRIZIONE", QString::fromLatin1(nome));
                ds.post();
            }
            saveToFile(ds, dir.filePath(nome), PacketFormat::Xml);
        }
    }
    QByteArray impronta(const char *nome)
    {
        QFile f(dir.filePath(nome));
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    QTemporaryDir dir;
    ScriptedUserInteraction user;
};

TEST_F(Browser, AChangeIsWrittenToItsOwnFileWhenAnotherOpens)
{
    TDBBrowserForm form(dir.path());
    ASSERT_TRUE(form.apri(dir.filePath("DATI.XML")));
    EXPECT_EQ(form.windowTitle(), "Database Browser [DATI.XML - 1 records]");
    QAbstractItemModel *m = form.griglia->model();
    ASSERT_TRUE(m->setData(m->index(0, 1), QStringLiteral("cambiato"), Qt::EditRole));
    const QByteArray cronologia = impronta("CRONOLOGIA.XML");

    ASSERT_TRUE(form.apri(dir.filePath("CRONOLOGIA.XML")));
    EXPECT_EQ(form.windowTitle(), "Database Browser [CRONOLOGIA.XML - 1.200 records]");
    EXPECT_EQ(form.dataset().recordCount(), 1200);
    EXPECT_EQ(impronta("CRONOLOGIA.XML"), cronologia);
    ClientDataSet dati;
    loadFromFile(dati, dir.filePath("DATI.XML"));
    dati.first();
    EXPECT_EQ(dati.value("DESCRIZIONE").toString(), "cambiato");
    EXPECT_TRUE(form.lResult) << "a packet was saved";

    // "Salva" writes the binary form for a .CDS name.
    ASSERT_TRUE(QFile::copy(dir.filePath("DATI.XML"), dir.filePath("OPZIONI.CDS")));
    ASSERT_TRUE(form.apri(dir.filePath("OPZIONI.CDS")));
    pulsante(form, "Salva")->click();
    EXPECT_TRUE(form.lResult);
    QFile cds(dir.filePath("OPZIONI.CDS"));
    cds.open(QIODevice::ReadOnly);
    EXPECT_EQ(cds.read(4), QByteArray::fromHex("9619E0BD"));
}

TEST_F(Browser, AnUnreadableFileLeavesItEmpty)
{
    QFile f(dir.filePath("ROTTO.XML"));
    f.open(QIODevice::WriteOnly);
    f.write("<DATAPACKET");
    f.close();
    TDBBrowserForm form(dir.path());
    EXPECT_FALSE(form.apri(dir.filePath("ROTTO.XML")));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
    EXPECT_FALSE(form.dataset().active());
    EXPECT_EQ(form.griglia->model(), nullptr);
}

TEST(UtilityDialogs, PictureViewerAndProductBox)
{
    QImage logo(640, 480, QImage::Format_RGB32);
    logo.fill(Qt::white);
    TViewImgForm viewer(logo);
    EXPECT_EQ(viewer.size(), QSize(650, 506));
    EXPECT_EQ(viewer.windowTitle(), "Visualizzatore immagini");

    TAboutForm about;
    EXPECT_TRUE(about.windowTitle().startsWith("Informazioni sul prodotto [Build "));
}

} // namespace
