// The editor window wired to the editing core: field rules, the fulfilment page layout, the
// list commands and the kind dialog, driven through the window's controls and commands.
#include "ambiente.h"
#include "platform/datasettablemodel.h"
#include "platform/ui/databinding.h"
#include "store/tipiadempimento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;
using A = Adempimento;

namespace
{

using C = CodiceComandoPratica;

// Looks the grid up by object name. A wrong name throws with that name in the text, which
// GoogleTest reports as a failure of the running test, so callers use the result without a null
// check. The grid stays owned by the form.
QTableView *grigliaDi(TPraticaForm &f, const char *nome)
{
    auto *g = f.findChild<QTableView *>(QString::fromLatin1(nome));
    if (!g)
        throw std::runtime_error(std::string("grid missing: ") + nome);
    return g;
}

// Same contract as grigliaDi for push buttons: a valid pointer or an exception naming the missing
// button.
QPushButton *pulsanteDi(TPraticaForm &f, const char *nome)
{
    auto *b = f.findChild<QPushButton *>(QString::fromLatin1(nome));
    if (!b)
        throw std::runtime_error(std::string("button missing: ") + nome);
    return b;
}

// Works for fields whose control is a QLineEdit. Read-only is not the same as disabled: fields
// that a rule switches off are checked through controllo(...)->isEnabled() instead.
bool solaLettura(TPraticaForm &f, ClientDataSet &ds, const char *nome)
{
    return campo<QLineEdit>(f, ds, nome)->isReadOnly();
}

// The tax hook of the tests: a year of rent is taxed, 2% of it.
void imposta2PerCento(Pratica &p)
{
    auto &c = p.ClientDataSetCRONOLOGIA;
    // rescaled(2) turns the rent into whole cents before the year is formed. A rent of 700,00 is
    // 70000 units, times 12 gives 840000, shown as 8.400,00.
    const qint64 anno = p.ClientDataSetDATI.value("CANONE").toFixed().rescaled(2).units * 12;
    c.edit();
    c.setValue("IMPONIBILE", Fixed::fromUnits(anno, 2));
    // Multiplying before dividing keeps the integer arithmetic exact to the cent: 840000 * 2 / 100
    // is 16800, shown as 168,00. With 2 / 100 worked out first the tax would be 0.
    c.setValue("IMPORTOTRIBUTO1", Fixed::fromUnits(anno * 2 / 100, 2));
    c.post();
}

// Works through the widgets and reads the effect of a rule in the other controls: a computed date,
// a forced choice, a disabled field, a changed caption.
TEST(EditingWindow, TypedFieldsRunTheirRulesAndTheDependentControlsFollow)
{
    Ambiente a(1, false);
    a.b.dati({{"TIPOCONTRATTO", Value("LOCAZIONE AD USO ABITATIVO")},
              {"DALGIORNO", QDate(2020, 1, 1)},
              {"ALGIORNO", QDate(2023, 12, 31)}});
    auto f = a.editor();
    f->show();
    Pratica &p = f->pratica();
    ClientDataSet &d = p.ClientDataSetDATI;
    // Loading fires no rule: the stored end stays.
    EXPECT_EQ(campo<QLineEdit>(*f, d, "ALGIORNO")->text(), "31/12/2023");

    // {start typed, end shown}
    const std::vector<std::pair<QString, QString>> casi = {
        {"01/03/2023", "28/02/2027"}, {"15/05/2023", "14/05/2027"}, {"29/02/2024", "28/02/2028"}};
    // The rule puts the end four years on, less a day: 01/03/2023 becomes 01/03/2027 and then
    // 28/02/2027. The leap-day start lands on 29/02/2028 and gives 28/02/2028. Each round types
    // over the end left by the one before, so the rule has to replace an end that is already
    // filled in.
    for (const auto &[inizio, fine] : casi) {
        digita(campo<QLineEdit>(*f, d, "DALGIORNO"), inizio);
        EXPECT_EQ(campo<QLineEdit>(*f, d, "ALGIORNO")->text(), fine) << inizio.toStdString();
    }

    // Special case "3": the rent type is forced and both rent fields are disabled.
    auto *casiParticolari = campo<QComboBox>(*f, d, "RLICASIPARTICOLARI");
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the signal is emitted by hand to stand for one.
    casiParticolari->setCurrentIndex(3);
    Q_EMIT casiParticolari->activated(3);
    EXPECT_EQ(campo<QComboBox>(*f, d, "TIPOCANONE")->currentText(), "INTERA DURATA DEL CONTRATTO");
    EXPECT_FALSE(f->controllo(d, "TIPOCANONE")->isEnabled());
    EXPECT_FALSE(f->controllo(d, "CANONE")->isEnabled());
    // The button for the variable rents has to stay usable while the two rent fields are off.
    EXPECT_TRUE(pulsanteDi(*f, "cxButtonCANONIVARIABILI")->isEnabled());

    // The guarantee button follows its check box.
    EXPECT_FALSE(pulsanteDi(*f, "cxButtonGARANZIA")->isEnabled());
    // click() toggles the box and emits its signals as a mouse click would, unlike setting the
    // checked state.
    campo<QCheckBox>(*f, d, "DEPOSITOTERZI")->click();
    EXPECT_TRUE(pulsanteDi(*f, "cxButtonGARANZIA")->isEnabled());

    // A land-register property shows the land items and captions.
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    ClientDataSet &i = p.ClientDataSetIMMOBILI;
    // isHidden() reads the widget's own hidden state, so it tells a field the layout took away
    // from one that merely sits on a page not in front.
    EXPECT_TRUE(f->controllo(i, "QUALITA")->isHidden());
    auto *catasto = campo<QComboBox>(*f, i, "CATASTO");
    // findText() gives -1 when "CT" is not in the list; the combo would then hold no choice and
    // the expectations below would fail.
    catasto->setCurrentIndex(catasto->findText("CT"));
    Q_EMIT catasto->activated(catasto->currentIndex());
    EXPECT_FALSE(f->controllo(i, "QUALITA")->isHidden());
    EXPECT_TRUE(f->controllo(i, "CATEGORIA")->isHidden());
    EXPECT_EQ(f->etichetta(i, "RENDITA")->text(), "Reddito dominicale:");
}

// The kind dialog is answered from a.user.choices. An answer has to be queued before the command
// or double click that opens the dialog, because the result is checked as soon as that call
// returns.
TEST(EditingWindow, AppendingAFulfilmentGoesThroughTheKindChoiceAndShowsItComputed)
{
    Ambiente a(1, false);
    a.b.dati({{"TIPOCONTRATTO", Value("LOCAZIONE AD USO ABITATIVO")},
              {"DATASTIPULA", QDate(2024, 2, 20)},
              {"DALGIORNO", QDate(2024, 3, 1)},
              {"ALGIORNO", QDate(2028, 2, 29)}});
    // The hook fills in the amounts, so the figures checked further down show that appending ran
    // the calculation and that the page was refreshed after it.
    auto f = a.editor(imposta2PerCento);
    f->show();
    Pratica &p = f->pratica();
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    QTableView *griglia = grigliaDi(*f, "cxGridCRONOLOGIA");
    // With no fulfilment in the list there is nothing to lay out, so the whole group has to be
    // hidden.
    ASSERT_EQ(griglia->model()->rowCount(), 0);
    EXPECT_FALSE(f->gruppoVisibile(TPraticaForm::GruppoAdempimento));

    // Cancelling the kind choice leaves the chronology as it was.
    a.user.choices.push_back(-1);
    // Trafficator returns true although the choice was cancelled: the result means that the
    // command was handled, not that a record was added. The row count tells the difference.
    EXPECT_TRUE(f->Trafficator(int(C::Appendi)));
    EXPECT_EQ(griglia->model()->rowCount(), 0);

    // The choice is offered on the proposal (a one-off stipula); the user takes the first year.
    a.user.choices.push_back(1);
    // The scripted number decides the kind: 1 gives StipulaPrimaAnnualita here, 2 and 9 below give
    // StipulaAnnualitaSuccessive and Conguaglio.
    EXPECT_TRUE(f->Trafficator(int(C::Appendi)));
    ASSERT_EQ(griglia->model()->rowCount(), 1);
    EXPECT_EQ(griglia->model()->index(0, 1).data().toString(),
              TestoTipoAdempimento(A::StipulaPrimaAnnualita));
    EXPECT_TRUE(f->gruppoVisibile(TPraticaForm::GruppoAdempimento));
    // The new row must be selected without a click, since the fields checked next show the current
    // fulfilment.
    EXPECT_EQ(griglia->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(campo<QLineEdit>(*f, c, "IMPONIBILE")->text(), "8.400,00");
    EXPECT_EQ(campo<QLineEdit>(*f, c, "IMPORTOTRIBUTO1")->text(), "168,00");
    EXPECT_EQ(campo<QLineEdit>(*f, c, "TIPOADEMPIMENTO")->text(),
              TestoTipoAdempimento(A::StipulaPrimaAnnualita));

    // The next one is proposed as a later year; the page shows its layout.
    a.user.choices.push_back(2);
    EXPECT_TRUE(f->Trafficator(int(C::Inserisci)));
    ASSERT_EQ(griglia->model()->rowCount(), 2);
    EXPECT_EQ(c.value("TIPOADEMPIMENTO").toString(), TestoTipoAdempimento(A::StipulaAnnualitaSuccessive));
    // The row comes from the grid's current index rather than a fixed number. This checks that
    // grid and dataset stand on the same record without tying the test to where the insertion puts
    // it.
    EXPECT_EQ(griglia->model()->index(griglia->currentIndex().row(), 1).data().toString(),
              TestoTipoAdempimento(A::StipulaAnnualitaSuccessive));

    // A double click on the kind retypes the current fulfilment through the same choice.
    a.user.choices.push_back(9);
    QTest::mouseDClick(f->controllo(c, "TIPOADEMPIMENTO"), Qt::LeftButton);
    EXPECT_EQ(c.value("TIPOADEMPIMENTO").toString(), TestoTipoAdempimento(A::Conguaglio));
    EXPECT_FALSE(solaLettura(*f, c, "IMPORTOTRIBUTO1")); // a conguaglio's amounts are typed
    // Four prompts: the cancelled append, the append, the insertion and the retyping. The
    // cancelled one counts too.
    EXPECT_EQ(a.user.choicePrompts.size(), 4u);

    // Deleting it from the grid lays the page out for the fulfilment left.
    a.user.answers.push_back(MessageButton::Ok);
    // The Ok queued above answers the confirmation. It has to be there first, since the command
    // asks and deletes before it returns.
    EXPECT_TRUE(f->Trafficator(int(C::Elimina)));
    ASSERT_EQ(griglia->model()->rowCount(), 1);
    EXPECT_EQ(c.value("TIPOADEMPIMENTO").toString(), TestoTipoAdempimento(A::StipulaPrimaAnnualita));
    // The dataset has moved back to the first year's fulfilment, whose tax is computed, so the
    // field that was open for the conguaglio must be locked again.
    EXPECT_TRUE(solaLettura(*f, c, "IMPORTOTRIBUTO1"));
}

// Copies a landlord and pastes on the tenants' page. The paste has to adapt the party to the page
// and give it a new identity, while the original stays in the same dataset.
TEST(EditingWindow, CopiedPartiesPasteOnAnotherPageWithNewIds)
{
    Ambiente a;
    auto f = a.editor();
    f->show();
    Pratica &p = f->pratica();
    ClientDataSet &s = p.ClientDataSetSOGGETTI;
    QTableView *griglia = grigliaDi(*f, "cxGridSOGGETTI");

    f->dxNavBar1LinkClick(TPraticaForm::VoceLocatori);
    griglia->setFocus();
    griglia->selectRow(0);
    // Taken before the paste, because afterwards the current record is the new party.
    const qint64 originale = s.value("IDUNICO").toInt();
    EXPECT_TRUE(f->Trafficator(int(C::Copia)));
    // The context menu's copy on the parties page is the same command.
    EXPECT_EQ(f->azione(int(C::Copia))->text(), "Copia");

    f->dxNavBar1LinkClick(TPraticaForm::VoceConduttori);
    // The same grid widget serves both party pages and its rows follow the page chosen: one tenant
    // is listed here, without the landlord just copied.
    ASSERT_EQ(griglia->model()->rowCount(), 1);
    griglia->setFocus();
    // The paste goes through the menu action while the copy called Trafficator, so both routes to
    // a command are covered.
    f->azione(int(C::Incolla))->trigger();
    ASSERT_EQ(griglia->model()->rowCount(), 2);
    // The pasted party is the focused, only selected row: a tenant with an id of its own.
    EXPECT_EQ(s.value("COGNOME-RAGSOC").toString(), "ROSSI");
    // The copied record was a landlord's. TIPO has to become 2, the tenant's value, or the party
    // would not belong to the page it was pasted on.
    EXPECT_EQ(s.value("TIPO").toInt(), 2);
    EXPECT_NE(s.value("IDUNICO").toInt(), originale);
    EXPECT_EQ(campo<QLineEdit>(*f, s, "COGNOME-RAGSOC")->text(), "ROSSI");
    const auto righe = griglia->selectionModel()->selectedRows();
    // Exactly one row: a selection left over from before the paste would make the next command act
    // on more than the pasted party.
    ASSERT_EQ(righe.size(), 1);
    EXPECT_EQ(griglia->model()->index(righe[0].row(), 0).data().toString(), "ROSSI");

    // Duplicating gives one more id again; undo acts on the properties only.
    EXPECT_TRUE(f->Trafficator(int(C::Duplica)));
    ASSERT_EQ(griglia->model()->rowCount(), 3);
    QSet<qint64> ids;
    // The loop runs on a clone, so first() and next() are not called on the dataset that the form
    // is showing.
    auto cursore = s.clone(true);
    for (cursore->first(); !cursore->eof(); cursore->next())
        ids.insert(cursore->value("IDUNICO").toInt());
    // A set drops repeats, so three ids for the three listed parties mean that no two share one.
    EXPECT_EQ(ids.size(), 3);
}

TEST(EditingWindow, FulfilmentPageShowsTheFieldsOfEachKind)
{
    Ambiente a(1, false);
    a.b.dati({{"TIPOCONTRATTO", Value("LOCAZIONE AD USO ABITATIVO")},
              {"DALGIORNO", QDate(2019, 1, 1)},
              {"ALGIORNO", QDate(2022, 12, 31)}});
    // Both fulfilments start from the same field values, so what differs on the page comes from
    // their kind.
    const Campi automatico = {{"CALCTRIBSPEC", Value(true)}, {"IMPONIBILE", euro(9600)}};
    a.b.adempimento(TestoTipoAdempimento(A::ProrogaUnicaSoluzione), QDate(2023, 1, 10), automatico);
    a.b.adempimento(TestoTipoAdempimento(A::RisoluzioneConCorrispettivo), QDate(2024, 6, 1), automatico);
    int calcoli = 0;
    // This hook writes nothing and counts its calls, which lets the test tell when a calculation
    // was started.
    auto f = a.editor([&](Pratica &) { ++calcoli; });
    f->resize(1100, 900);
    f->show();
    Pratica &p = f->pratica();
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    QTableView *griglia = grigliaDi(*f, "cxGridCRONOLOGIA");

    // periodoPrecedente and istat stand for visible controls, imponibileModificabile for a field
    // that is not read-only.
    struct Atteso {
        int riga;
        QString fineProroga; // caption of DATAFINEPROROGA
        bool periodoPrecedente, istat, imponibileModificabile, cessione;
    };
    // The row numbers rely on the grid listing the extension of 2023 before the termination of
    // 2024.
    const Atteso casi[] = {{0, "Data fine proroga:", true, true, false, false},
                           {1, "Data fine locazione:", false, false, true, false}};
    for (const Atteso &x : casi) {
        // Selecting a row moves the dataset to that record, so the c.value() calls in the loop
        // describe the fulfilment on screen.
        griglia->selectRow(x.riga);
        SCOPED_TRACE(c.value("TIPOADEMPIMENTO").toString().toStdString());
        EXPECT_FALSE(f->controllo(c, "DATAFINEPROROGA")->isHidden());
        EXPECT_EQ(f->etichetta(c, "DATAFINEPROROGA")->text(), x.fineProroga);
        EXPECT_EQ(!f->controllo(c, "DALGIORNOPERIODOPREC")->isHidden(), x.periodoPrecedente);
        EXPECT_EQ(!f->etichetta(c, "DALGIORNOPERIODOPREC")->isHidden(), x.periodoPrecedente);
        EXPECT_EQ(!pulsanteDi(*f, "cxButtonISTAT")->isHidden(), x.istat);
        EXPECT_EQ(!f->controllo(c, "CANONEADEMPIMENTO")->isHidden(), x.istat);
        EXPECT_EQ(!solaLettura(*f, c, "IMPONIBILE"), x.imponibileModificabile);
        EXPECT_TRUE(f->controllo(c, "TIPOLOGIASUBENTRO")->isHidden());
        EXPECT_TRUE(f->controllo(c, "CANONEPRECEDENTE")->isHidden());
        EXPECT_FALSE(pulsanteDi(*f, "cxButtonRAVVOPE")->isHidden());
        EXPECT_TRUE(pulsanteDi(*f, "cxButtonGESTIONECESSIONE")->isHidden());
        EXPECT_FALSE(f->controllo(c, "ALLEGATI")->isEnabled());
        EXPECT_TRUE(solaLettura(*f, c, "IMPORTOTRIBUTO2"));
        // Pictures are taken just when QV_SCREENSHOTS names a folder. The comma expression lets
        // pending layout and paint events run before the grab and then yields true.
        if (qEnvironmentVariableIsSet("QV_SCREENSHOTS") && (QCoreApplication::processEvents(), true))
            f->grab().save(QStringLiteral("%1/cronologia-%2.png")
                               .arg(qEnvironmentVariable("QV_SCREENSHOTS"))
                               .arg(IndiceTipoAdempimento(c.value("TIPOADEMPIMENTO").toString())));
    }

    // "Input manuale" unlocks the special taxes; "Calcolo automatico" computes them again at once.
    QPushButton *sblocca = pulsanteDi(*f, "cxButtonSBLOCCA");
    EXPECT_EQ(sblocca->text(), "Input manuale");
    // The count so far is the baseline: loading and selecting rows may already have run the hook.
    const int prima = calcoli;
    sblocca->click();
    EXPECT_EQ(sblocca->text(), "Calcolo automatico");
    EXPECT_FALSE(solaLettura(*f, c, "IMPORTOTRIBUTO2"));
    EXPECT_EQ(c.value("DESCIMPORTOTRIBUTO2").toString(), "Valore inserito dall'utente");
    // Unlocking must not calculate. Going back to automatic runs the hook exactly once.
    EXPECT_EQ(calcoli, prima);
    sblocca->click();
    EXPECT_EQ(sblocca->text(), "Input manuale");
    EXPECT_TRUE(solaLettura(*f, c, "IMPORTOTRIBUTO2"));
    EXPECT_EQ(calcoli, prima + 1);

    // The next deadline's switch on the general page.
    ClientDataSet &d = p.ClientDataSetDATI;
    QPushButton *scadenze = pulsanteDi(*f, "cxButtonSBLOCCASCADENZE");
    // The starting state is read, not assumed, and the checks are made relative to it. The caption
    // names what the next click does: a switch found on automatic reads "Calcolo automatico" after
    // one click.
    const bool automatica = d.value("NEXTSCADENZACALC").toBool();
    EXPECT_EQ(solaLettura(*f, d, "NEXTSCADENZADATE"), automatica);
    scadenze->click();
    EXPECT_EQ(d.value("NEXTSCADENZACALC").toBool(), !automatica);
    EXPECT_EQ(solaLettura(*f, d, "NEXTSCADENZADATE"), !automatica);
    EXPECT_EQ(scadenze->text(), automatica ? "Calcolo automatico" : "Input manuale");
}

TEST(EditingWindow, MovedPropertiesStaySelectedAndUndoPutsThemBack)
{
    Ambiente a;
    a.b.immobile({{"COMUNE", Value("LUCCA")}, {"FOGLIO", Value("4")}});
    a.b.immobile({{"COMUNE", Value("SIENA")}, {"FOGLIO", Value("5")}});
    auto f = a.editor();
    f->show();
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    QTableView *griglia = grigliaDi(*f, "cxGridIMMOBILI");
    auto comuni = [&] {
        QStringList out;
        for (int r = 0; r < griglia->model()->rowCount(); ++r)
            out << griglia->model()->index(r, 1).data().toString();
        return out;
    };
    auto selezionate = [&] {
        QList<int> out;
        for (const QModelIndex &i : griglia->selectionModel()->selectedRows())
            out << i.row();
        // selectedRows() promises no order, so the rows are sorted before they are compared.
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(comuni(), QStringList({"PISA", "LUCCA", "SIENA"}));
    // ClearAndSelect starts the selection with row 0 and Select adds row 1 to it. The two rows
    // then move as one block.
    griglia->selectionModel()->select(griglia->model()->index(0, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    griglia->selectionModel()->select(griglia->model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // LUCCA in row 1 would have room to go up, but the block stays whole when its first row is
    // blocked. The command still returns true.
    EXPECT_TRUE(f->Trafficator(int(C::SpostaSu))); // the first row cannot go up
    EXPECT_EQ(comuni(), QStringList({"PISA", "LUCCA", "SIENA"}));
    EXPECT_TRUE(f->Trafficator(int(C::SpostaGiu)));
    // SIENA passes above the block, and the selection follows the moved records to rows 1 and 2
    // instead of staying on the old positions.
    EXPECT_EQ(comuni(), QStringList({"SIENA", "PISA", "LUCCA"}));
    EXPECT_EQ(selezionate(), QList<int>({1, 2}));

    // Undo works from any page and takes the whole move back.
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiGenerali);
    // A single undo has to restore the order of both moved rows.
    EXPECT_TRUE(f->Trafficator(int(C::UNDO)));
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    EXPECT_EQ(comuni(), QStringList({"PISA", "LUCCA", "SIENA"}));
}

} // namespace
