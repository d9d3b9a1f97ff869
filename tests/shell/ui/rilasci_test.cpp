// Drops on the editor's grids: parties dragged from the technical-office suite on the parties
// grid, cadastral extracts dropped as files on the properties grid.
#include "ambiente.h"
#include "fotografia.h"

#include "platform/packetfile.h"
#include "shell/servizi.h"
#include "shell/studiotecnico.h"
#include "store/pacchettipratica.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTreeWidget>
#include <QMimeData>
#include <QTableView>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qvtest;

namespace
{

// What a drag from another program delivers: the enter, then the drop, in the middle of the grid.
// True when the grid took the drop.
bool rilascia(QTableView *griglia, QMimeData *dati)
{
    // The events go to the viewport, not to the table itself, because that is the widget a scroll
    // area receives drags on, and its coordinates are the ones the centre is taken in.
    QWidget *vp = griglia->viewport();
    const QPoint centro = vp->rect().center();
    QDragEnterEvent entra(centro, Qt::CopyAction | Qt::MoveAction, dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &entra);
    // A widget that refuses the enter is never sent a drop by Qt, so the helper stops here too and
    // reports the refusal.
    if (!entra.isAccepted())
        return false;
    QDropEvent rilascio(QPointF(centro), Qt::CopyAction | Qt::MoveAction, dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &rilascio);
    // The source offers both copy and move. The grid has to settle on copy, or the source could
    // take the drop as leave to delete its own data.
    EXPECT_EQ(rilascio.dropAction(), Qt::CopyAction);
    QCoreApplication::processEvents(); // the import runs once the drop is over
    return rilascio.isAccepted();
}

// An import service that never reads the extract. The constructor keeps the installed service and
// takes its place, the destructor puts the old one back, so replacements must end in the reverse
// order of their creation. Declared before the editor, it is still in place when the editor is
// destroyed.
class ImportazioneFinta : public ServiziImportazione
{
public:
    ImportazioneFinta() : precedente_(servizi().importazione) { servizi().importazione = this; }
    ~ImportazioneFinta() override { servizi().importazione = precedente_; }
    // Adds one property per call and puts the file's base name in FOGLIO, so "12.pdf" leaves a
    // record with FOGLIO "12". That shows afterwards which files reached the import.
    bool ImportaImmobiliDaVisura(const QString &visura, Pratica *pratica, bool silenzioso) override
    {
        EXPECT_TRUE(silenzioso);
        ClientDataSet &i = pratica->ClientDataSetIMMOBILI;
        i.append();
        i.setValue("COMUNE", "LUCCA");
        i.setValue("FOGLIO", QFileInfo(visura).baseName());
        i.post();
        return true;
    }

private:
    ServiziImportazione *precedente_;
};

QStringList valori(ClientDataSet &ds, const char *campo)
{
    // The walk to the end is done on a clone, to keep it off the dataset the grid is showing.
    auto c = ds.clone(true);
    QStringList out;
    for (c->first(); !c->eof(); c->next())
        out << c->value(campo).toString();
    return out;
}

} // namespace

TEST(RilasciEditor, PartiesDraggedFromTheSuiteLandOnTheGridOfTheirKind)
{
    Ambiente a;
    auto f = a.editor();
    f->resize(1000, 700);
    f->show();
    f->dxNavBar1LinkClick(TPraticaForm::VoceConduttori);
    auto *griglia = f->findChild<QTableView *>("cxGridSOGGETTI");
    ASSERT_NE(griglia, nullptr);

    const QString cartella = QFileInfo(a.cartella).absolutePath() + "/trascinati";
    QDir().mkpath(cartella);
    PacketData p;
    p.fields = CampiDaTracciato("COGNOME-RAGSOC:W60 NOME:W60 NATURA:W17 TIPO:SI");
    p.rows = {{Value("GIALLI"), Value("PIA"), Value("PERSONA FISICA"), Value(1)}};
    savePacketFile(cartella + "/NUSKO_COPY_SOGGETTI.XML", p, PacketFormat::Xml);

    // Text or files are not for this grid.
    QMimeData testo;
    // The text is the path of a folder that does hold a packet file, so the refusal comes from the
    // format of the drag and not from its content.
    testo.setText(cartella);
    EXPECT_FALSE(rilascia(griglia, &testo));
    QMimeData suite;
    // The payload is two lines, a process id and the folder with the packet file. Adding 100000
    // makes the id differ from this process's own, as in a drag that starts in another program.
    suite.setData(kFormatoTrascinamentoSoggetti,
                  (QString::number(QCoreApplication::applicationPid() + 100000) + "\r\n" + cartella).toUtf8());
    EXPECT_TRUE(rilascia(griglia, &suite));
    ClientDataSet &s = f->pratica().ClientDataSetSOGGETTI;
    // BIANCHI was in the grid before the drop, GIALLI comes from the packet file.
    EXPECT_EQ(valori(s, "COGNOME-RAGSOC"), (QStringList{"BIANCHI", "GIALLI"})) << "the tenants shown";
    EXPECT_EQ(griglia->model()->rowCount(), 2);
    EXPECT_TRUE(a.user.messages.empty());
    Fotografa(*f, "rilascio-soggetti");
}

TEST(RilasciEditor, ExtractsDroppedOnThePropertiesGridAreImportedAndFiled)
{
    Ambiente a;
    ImportazioneFinta importazione;
    auto f = a.editor();
    f->resize(1000, 700);
    f->show();
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    auto *griglia = f->findChild<QTableView *>("cxGridIMMOBILI");
    ASSERT_NE(griglia, nullptr);
    const QString scaricati = QFileInfo(a.cartella).absolutePath() + "/scaricati";
    QDir().mkpath(scaricati);
    QList<QUrl> url;
    // The two extensions differ in case and both files have to be imported.
    for (const char *nome : {"12.pdf", "13.PDF"}) {
        QFile out(scaricati + "/" + nome);
        out.open(QIODevice::WriteOnly);
        out.write("%PDF");
        url << QUrl::fromLocalFile(out.fileName());
    }
    QMimeData trascinati;
    trascinati.setData(kFormatoTrascinamentoSoggetti, "1\r\n/tmp"); // not for this grid
    EXPECT_FALSE(rilascia(griglia, &trascinati));
    QMimeData file;
    file.setUrls(url);
    ASSERT_TRUE(rilascia(griglia, &file));
    QStringList fogli = valori(f->pratica().ClientDataSetIMMOBILI, "FOGLIO");
    fogli.sort();
    // "3" is the property present before the drop. The sort compares text, so it comes after "12"
    // and "13".
    EXPECT_EQ(fogli, (QStringList{"12", "13", "3"}));
    Fotografa(*f, "rilascio-visure");
    // Both extracts are filed under the same base name, the second with a number because the first
    // name is taken. A space sorts before a dot, so "VISURA (1).PDF" is listed first.
    EXPECT_EQ(QDir(a.cartella).entryList({"VISURA*"}, QDir::Files, QDir::Name),
              (QStringList{"VISURA (1).PDF", "VISURA.PDF"}));
    // The attachments page lists the filed extracts.
    auto *allegati = f->findChild<QTreeWidget *>("ShellListViewALLEGATI");
    ASSERT_NE(allegati, nullptr);
    EXPECT_FALSE(allegati->findItems("VISURA.PDF", Qt::MatchContains, 0).isEmpty());
    EXPECT_TRUE(f->pratica().lPraticaModificata());
}
