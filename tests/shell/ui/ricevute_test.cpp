// The receipts register on the fulfilments page, driven as the user does: files dropped on the
// grid, a double click on a row, "Appendi" and "Elimina" from the grid's menu.
#include "ambiente.h"
#include "ricevutefinte.h"
#include "shell/comandilista.h"
#include "shell/ui/grigliaricevute.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

using C = CodiceComandoPratica;

// The note an empty grid shows, when it shows.
QString notaVuota(QTableView *g)
{
    auto *nota = g->viewport()->findChild<QLabel *>("testoGrigliaVuota");
    return nota && nota->isVisible() ? nota->text() : QString();
}

// A drop of the mime data on the grid: whether the grid took the drag, and the drop.
bool rilascia(QTableView *g, QMimeData *dati)
{
    const QPoint punto = g->viewport()->rect().center();
    QDragEnterEvent entra(punto, Qt::CopyAction | Qt::MoveAction, dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &entra);
    if (!entra.isAccepted())
        return false;
    QDropEvent lascia(punto, Qt::CopyAction | Qt::MoveAction, dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g->viewport(), &lascia);
    EXPECT_EQ(lascia.dropAction(), Qt::CopyAction) << "dropped files are copied, never moved";
    return lascia.isAccepted();
}

// An entry of the grid's context menu, clicked.
void dalMenu(TPraticaForm &f, QTableView *g, C comando)
{
    g->setFocus();
    const QPoint punto(10, 10);
    QContextMenuEvent destro(QContextMenuEvent::Mouse, punto, g->viewport()->mapToGlobal(punto));
    QApplication::sendEvent(g->viewport(), &destro);
    QMenu *menu = f.menuOperazioni();
    ASSERT_TRUE(menu->isVisible());
    QAction *voce = f.azione(int(comando));
    ASSERT_TRUE(menu->actions().contains(voce));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(voce).center());
}

} // namespace

TEST(GrigliaRicevute, DroppedReceiptsAreFiledOpenedAppendedAndDeleted)
{
    Ambiente a;
    ParserRicevuteFinto parser;
    QTemporaryDir arrivo;
    const QString registrazione = arrivo.filePath("registrazione.pdf");
    ASSERT_TRUE(
        DisegnaPdf(registrazione, {{{20, 30, "RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE"}}}));
    parser.risposte.insert(
        "registrazione.pdf",
        {1, Dati(1, QDate(2021, 1, 16), "21011512345678901", "TXX21T000123000XX", QDate(2021, 1, 15)), {}});
    const QString nota = arrivo.filePath("nota.txt");
    QFile(nota).open(QIODevice::WriteOnly);

    auto f = a.editor();
    f->resize(1100, 900);
    f->show();
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    Pratica &p = f->pratica();
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    auto *griglia = f->findChild<QTableView *>("cxGridRICEVUTE");
    ASSERT_NE(qobject_cast<GrigliaRicevute *>(griglia), nullptr);
    ASSERT_EQ(griglia->model()->columnCount(), 1);
    EXPECT_EQ(griglia->model()->rowCount(), 0);
    EXPECT_EQ(notaVuota(griglia),
              "Nessuna ricevuta presente. Utilizzare il tasto destro del mouse o il drag and drop ");

    // Text is no file: refused. A receipt and a text file: one row, the text file left silently.
    QMimeData soloTesto;
    soloTesto.setText(registrazione);
    EXPECT_FALSE(rilascia(griglia, &soloTesto));
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(registrazione), QUrl::fromLocalFile(nota)});
    ASSERT_TRUE(rilascia(griglia, &file));
    EXPECT_TRUE(a.user.messages.empty());
    ASSERT_EQ(griglia->model()->rowCount(), 1);
    EXPECT_EQ(
        griglia->model()->index(0, 0).data().toString(),
        "Ricevuta di avvenuta registrazione del 16/01/2021 (Contratto registrato in data 15/01/2021, con "
        "codice identificativo TXX21T000123000XX)");
    EXPECT_EQ(notaVuota(griglia), "") << "the note is gone";
    EXPECT_EQ(p.ClientDataSetCRONOLOGIA.value("PROTOCOLLOTELEMATICO").toString(), "21011512345678901");
    EXPECT_EQ(p.ClientDataSetDATI.value("CODIDENTIFICATIVO").toString(), "TXX21T000123000XX");
    const QString archiviata = FileRicevuta(p.cArchivioPath, 1);
    EXPECT_TRUE(archiviata.endsWith("/RICEVUTE/RICEVUTA00001.PDF"));
    EXPECT_TRUE(QFileInfo::exists(archiviata));
    EXPECT_TRUE(QFileInfo::exists(registrazione)) << "the dropped file stays where it was";

    // A double click (its first click, then the second) opens the filed copy.
    const QPoint riga = griglia->visualRect(griglia->model()->index(0, 0)).center();
    QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, riga);
    QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, riga);
    ASSERT_EQ(a.user.opened.size(), 1u) << a.user.texts().join("|").toStdString();
    EXPECT_EQ(a.user.opened[0], QUrl::fromLocalFile(archiviata));

    // "Appendi" asks for a receipt and files it.
    const QString versamento = arrivo.filePath("versamento.pdf");
    QFile::copy(registrazione, versamento);
    parser.risposte.insert("versamento.pdf", {1, Dati(3, QDate(2021, 1, 20), "21011512345678901"), {}});
    a.user.fileNames = {versamento};
    dalMenu(*f, griglia, C::Appendi);
    ASSERT_EQ(a.user.fileDialogs.size(), 1u);
    ASSERT_EQ(griglia->model()->rowCount(), 2);
    EXPECT_EQ(p.ClientDataSetCRONOLOGIA.recordCount(), 2) << "no fulfilment appended";
    const QString seconda = FileRicevuta(p.cArchivioPath, 2);
    EXPECT_TRUE(QFileInfo::exists(seconda));

    // "Elimina" on the first row: after the question, row and file go.
    QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {},
                      griglia->visualRect(griglia->model()->index(0, 0)).center());
    a.user.answers.push_back(MessageButton::Ok);
    dalMenu(*f, griglia, C::Elimina);
    ASSERT_FALSE(a.user.messages.empty());
    EXPECT_EQ(a.user.messages.back().text, "Eliminare la ricevuta selezionata?");
    ASSERT_EQ(p.ClientDataSetRICEVUTE.recordCount(), 1);
    EXPECT_EQ(p.ClientDataSetRICEVUTE.value("TIPORICEVUTA").toInt(), 3);
    EXPECT_FALSE(QFileInfo::exists(archiviata));
    EXPECT_TRUE(QFileInfo::exists(seconda));

    // The other fulfilment shows none of them.
    p.ClientDataSetCRONOLOGIA.first();
    const qint64 corrente = p.ClientDataSetRICEVUTE.value("IDADEMPIMENTO").toInt();
    if (p.ClientDataSetCRONOLOGIA.value("IDUNICO").toInt() == corrente)
        p.ClientDataSetCRONOLOGIA.last();
    QApplication::processEvents();
    EXPECT_EQ(griglia->model()->rowCount(), 0);
}
