// The editor's controls wired to the program's lookups and display rules, driven with keys and
// clicks: the tax code computed as a person is typed, the province and postcode following the
// municipality, office codes, zero amounts shown empty, deletion in a text field, the
// variables that cannot be renamed and every button of the general and fulfilment pages.
#include "ambiente.h"
#include "digitazione.h"
#include "platform/datasettablemodel.h"
#include "platform/settings.h"
#include "platform/ui/databinding.h"
#include "shell/comandilista.h"
#include "shell/servizi.h"
#include "store/tipiadempimento.h"
#include "tempsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QWindow>
#include <gtest/gtest.h>

#include <set>

using namespace qv;
using namespace qvtest;
using A = Adempimento;

namespace
{

using C = CodiceComandoPratica;

// The window shown and active, so that focus moves as it does for the user.
void mostra(TPraticaForm &f)
{
    f.resize(1100, 900);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
}

QString testo(TPraticaForm &f, ClientDataSet &ds, const char *nome)
{
    QWidget *w = f.controllo(ds, QString::fromLatin1(nome));
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    return QStringLiteral("<nessun controllo %1>").arg(nome);
}

// The fixture pratica in an editor that looks things up in a few municipalities and offices.
class ConTabelle : public ::testing::Test
{
protected:
    void SetUp() override { mostra(*f); }
    Ambiente a;
    Tabelle tabelle;
    std::unique_ptr<TPraticaForm> f = a.editor({}, &tabelle);
    Pratica &p = f->pratica();
};

TEST_F(ConTabelle, TheTaxCodeAppearsAsThePersonIsTyped)
{
    ClientDataSet &s = p.ClientDataSetSOGGETTI;
    f->dxNavBar1LinkClick(TPraticaForm::VoceLocatori);
    ASSERT_EQ(s.value("COGNOME-RAGSOC").toString(), "ROSSI");
    s.edit();
    s.setValue("CALCCODICE", true);
    s.post();

    // Sex from the list by keyboard, birth place and date typed: leaving the date computes.
    auto *sesso = campo<QComboBox>(*f, s, "SESSO");
    sesso->setFocus();
    QTest::keyClick(sesso, Qt::Key_M);
    EXPECT_EQ(s.value("SESSO").toString(), "MASCHILE");
    Digita(f->controllo(s, "LDINAS"), "pisa");
    EXPECT_EQ(s.value("LDINAS").toString(), "PISA");
    EXPECT_EQ(testo(*f, s, "PDINAS"), "PI"); // the province follows the birth place
    EXPECT_TRUE(s.value("CODFIS").toString().isEmpty()) << "no date yet: no code";
    Digita(f->controllo(s, "DDINAS"), "01/02/1980");
    EXPECT_EQ(s.value("CODFIS").toString(), "RSSMRA80B01G702B");
    EXPECT_EQ(testo(*f, s, "CODFIS"), "RSSMRA80B01G702B");

    // A changed name gives a new code when its field is left.
    Digita(f->controllo(s, "NOME"), "LUIGI");
    EXPECT_EQ(testo(*f, s, "CODFIS"), "RSSLGU80B01G702B");

    // Reaching the tax-code edit computes it too: a code typed by hand goes while the
    // automatic code is on ...
    s.edit();
    s.setValue("CODFIS", "RSSLGU80B01G702X");
    s.post();
    f->controllo(s, "CODFIS")->setFocus();
    EXPECT_EQ(s.value("CODFIS").toString(), "RSSLGU80B01G702B");
    // ... and stays once the party's switch is off.
    campo<QCheckBox>(*f, s, "CALCCODICE")->click();
    EXPECT_FALSE(s.value("CALCCODICE").toBool());
    Digita(f->controllo(s, "CODFIS"), "RSSLGU80B01Z404U");
    Digita(f->controllo(s, "NOME"), "MARIO");
    f->controllo(s, "CODFIS")->setFocus();
    EXPECT_EQ(s.value("CODFIS").toString(), "RSSLGU80B01Z404U");

    // A birth place missing from the table leaves the code as it was.
    campo<QCheckBox>(*f, s, "CALCCODICE")->click();
    s.edit();
    s.setValue("LDINAS", "ATLANTIDE");
    s.post();
    f->controllo(s, "CODFIS")->setFocus();
    EXPECT_EQ(s.value("CODFIS").toString(), "RSSLGU80B01Z404U");
    EXPECT_TRUE(a.user.messages.empty()) << a.user.texts().join("|").toStdString();
}

TEST_F(ConTabelle, ProvincePostcodeAndOfficeCodeFollowTheirLookups)
{
    // A tenant's residence: the province and the postcode follow the municipality.
    ClientDataSet &s = p.ClientDataSetSOGGETTI;
    f->dxNavBar1LinkClick(TPraticaForm::VoceConduttori);
    Digita(f->controllo(s, "LDIRES"), "PISA");
    EXPECT_EQ(testo(*f, s, "PDIRES"), "PI");
    EXPECT_EQ(testo(*f, s, "CAPDIRES"), "56121");
    // A street postcode typed by hand stays, also when the municipality is passed through.
    Digita(f->controllo(s, "CAPDIRES"), "56127");
    f->controllo(s, "LDIRES")->setFocus();
    f->controllo(s, "IDIRES")->setFocus();
    EXPECT_EQ(s.value("CAPDIRES").toString(), "56127");
    Digita(f->controllo(s, "LDIRES"), "ROMA");
    EXPECT_EQ(s.value("PDIRES").toString(), "RM");
    EXPECT_EQ(s.value("CAPDIRES").toString(), "00100");

    // A company's registered office.
    s.edit();
    s.setValue("NATURA", "PERSONA GIURIDICA");
    s.post();
    Digita(f->controllo(s, "LSEDELEG"), "LUCCA");
    EXPECT_EQ(s.value("PSEDELEG").toString(), "LU");
    EXPECT_EQ(s.value("CAPSEDELEG").toString(), "55100");

    // The property's address on the general page, and the registration office's code.
    ClientDataSet &d = p.ClientDataSetDATI;
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiGenerali);
    Digita(f->controllo(d, "COMUNE"), "LUCCA");
    EXPECT_EQ(testo(*f, d, "PROVINCIA"), "LU");
    EXPECT_EQ(testo(*f, d, "CAP"), "55100");
    EXPECT_TRUE(campo<QLineEdit>(*f, d, "CODICEUFFICIO")->isReadOnly());
    Digita(f->controllo(d, "UFFICIO"), "roma (pre)");
    EXPECT_EQ(d.value("UFFICIO").toString(), "ROMA (PRE)");
    EXPECT_EQ(testo(*f, d, "CODICEUFFICIO"), "TJN");
    // An office the table lacks is kept as typed; its code is emptied.
    Digita(f->controllo(d, "UFFICIO"), "VIAREGGIO");
    EXPECT_EQ(d.value("UFFICIO").toString(), "VIAREGGIO");
    EXPECT_TRUE(d.value("CODICEUFFICIO").toString().isEmpty());
    Digita(f->controllo(d, "UFFICIO"), "ROMA (PRE)");

    // A property's municipality gives its province.
    ClientDataSet &i = p.ClientDataSetIMMOBILI;
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    Digita(f->controllo(i, "COMUNE"), "ROMA");
    EXPECT_EQ(testo(*f, i, "PROVINCIA"), "RM");

    // The F23 bank branch and office of a fulfilment (the group is open for a "(PRE" office).
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    ASSERT_TRUE(f->controllo(c, "UFFICIOF23")->isEnabled());
    Digita(f->controllo(c, "AGENZIAF23"), "PISA");
    EXPECT_EQ(testo(*f, c, "PROVINCIAF23"), "PI");
    Digita(f->controllo(c, "UFFICIOF23"), "PISA");
    EXPECT_EQ(testo(*f, c, "CODICEUFFICIOF23"), "TQ1");
    EXPECT_TRUE(campo<QLineEdit>(*f, c, "CODICEUFFICIOF23")->isReadOnly());
    EXPECT_TRUE(a.user.messages.empty()) << a.user.texts().join("|").toStdString();
}

TEST(Collegamenti, ZeroAmountsShowEmptyAndMemosShowOnOneLine)
{
    Ambiente a;
    a.b.dati({{"IMPORTODEPOSITO", euro(0)}, {"NUMEROPAGINECONTRATTO", Value(0)}});
    a.b.immobile({{"COMUNE", Value("LUCCA")}, {"QUOTETESTO", Value("ROSSI MARIO 50%\r\nVERDI ANNA 50%")}});
    auto f = a.editor();
    mostra(*f);
    Pratica &p = f->pratica();
    ClientDataSet &d = p.ClientDataSetDATI;
    auto *deposito = campo<QLineEdit>(*f, d, "IMPORTODEPOSITO");
    EXPECT_EQ(deposito->text(), "");
    EXPECT_EQ(campo<QLineEdit>(*f, d, "CANONE")->text(), "700,00");
    // A count is a number, not an amount: its zero stays.
    EXPECT_EQ(campo<QLineEdit>(*f, d, "NUMEROPAGINECONTRATTO")->text(), "0");
    // Typed in, the zero is there to be changed; left alone, it shows empty again.
    deposito->setFocus();
    EXPECT_EQ(deposito->text(), "0,00");
    f->controllo(d, "LUOGOSTIPULA")->setFocus();
    EXPECT_EQ(deposito->text(), "");
    Digita(deposito, "1500");
    EXPECT_EQ(deposito->text(), "1.500,00");
    EXPECT_EQ(d.value("IMPORTODEPOSITO").toFixed(2), Fixed::fromUnits(150000, 2));

    // The fulfilment's taxes: none computed shows nothing.
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    EXPECT_EQ(campo<QLineEdit>(*f, p.ClientDataSetCRONOLOGIA, "IMPORTOTRIBUTO2")->text(), "");

    // The shares of a property in the grid, without line breaks.
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    auto *griglia = f->findChild<QTableView *>("cxGridIMMOBILI");
    ASSERT_NE(griglia, nullptr);
    ASSERT_EQ(griglia->model()->rowCount(), 2);
    EXPECT_EQ(griglia->model()->index(1, 8).data().toString(), "ROSSI MARIO 50%VERDI ANNA 50%");
}

TEST(Collegamenti, DeleteActsOnTheTextFieldThatHasTheFocusAndOnTheGridOtherwise)
{
    Ambiente a;
    auto f = a.editor();
    mostra(*f);
    Pratica &p = f->pratica();
    ClientDataSet &s = p.ClientDataSetSOGGETTI;
    f->dxNavBar1LinkClick(TPraticaForm::VoceLocatori);
    auto *cognome = campo<QLineEdit>(*f, s, "COGNOME-RAGSOC");
    Digita(cognome, "ROSSI BIANCHI");
    cognome->setFocus();
    cognome->setCursorPosition(6);

    // From the menu or its shortcut: the word after the cursor goes, the party stays.
    EXPECT_TRUE(f->Trafficator(int(C::Elimina)));
    EXPECT_TRUE(a.user.messages.empty());
    EXPECT_EQ(cognome->text(), "ROSSI ");
    EXPECT_EQ(s.recordCount(), 1);
    // A selection goes whole.
    cognome->setSelection(0, 3);
    EXPECT_TRUE(f->Trafficator(int(C::Elimina)));
    EXPECT_EQ(cognome->text(), "SI ");
    QTest::keyClick(cognome, Qt::Key_Return);
    EXPECT_EQ(s.value("COGNOME-RAGSOC").toString(), "SI ");
    // The municipality combo is a text field too.
    auto *comune = campo<QComboBox>(*f, s, "LDIRES");
    comune->setFocus();
    comune->lineEdit()->setText("PISA LUCCA");
    comune->lineEdit()->setCursorPosition(0);
    EXPECT_TRUE(f->Trafficator(int(C::Elimina)));
    EXPECT_EQ(comune->currentText(), "LUCCA");
    EXPECT_EQ(s.recordCount(), 1);

    // With the focus on the grid the party is deleted, after the question.
    auto *griglia = f->findChild<QTableView *>("cxGridSOGGETTI");
    griglia->setFocus();
    a.user.answers.push_back(MessageButton::Cancel);
    EXPECT_TRUE(f->Trafficator(int(C::Elimina)));
    ASSERT_EQ(a.user.messages.size(), 1u);
    EXPECT_EQ(a.user.messages[0].text, "Eliminare il soggetto selezionato? Attenzione, nel caso fossero già "
                                       "stati inseriti uno o più immobili sarà necessario revisionare le "
                                       "quote di proprietà.");
    EXPECT_EQ(s.recordCount(), 1);
}

TEST(Collegamenti, InsertOnTheReceiptsGridGoesToTheReceiptsAndNotToANewFulfilment)
{
    Ambiente a;
    auto f = a.editor();
    mostra(*f);
    Pratica &p = f->pratica();
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    auto *ricevute = f->findChild<QTableView *>("cxGridRICEVUTE");
    ASSERT_NE(ricevute, nullptr);
    ricevute->setFocus();
    for (C codice : {C::Inserisci, C::Appendi}) {
        f->Trafficator(int(codice)); // the receipt's file is asked (and not chosen here)
        EXPECT_EQ(p.ClientDataSetCRONOLOGIA.recordCount(), 2);
        EXPECT_TRUE(a.user.choicePrompts.empty()) << "no fulfilment-kind dialog";
        EXPECT_TRUE(a.user.messages.empty());
    }
    ASSERT_EQ(a.user.fileDialogs.size(), 2u);
    EXPECT_EQ(a.user.fileDialogs[0].filter, "Ricevute telematiche (*.pdf *.PDF)");

    // With the focus on the fulfilments grid the kind is asked.
    f->findChild<QTableView *>("cxGridCRONOLOGIA")->setFocus();
    a.user.choices.push_back(-1);
    EXPECT_TRUE(f->Trafficator(int(C::Inserisci)));
    EXPECT_EQ(a.user.choicePrompts.size(), 1u);
}

// The context menu opened on the lists of the fulfilments and variables pages, one after the
// other: the archive entries belong to the variables, the receipts console to the receipts.
TEST(Collegamenti, ContextMenuShowsTheArchiveAndReceiptEntriesOnlyOnTheirLists)
{
    Ambiente a;
    auto f = a.editor();
    mostra(*f);
    auto visibili = [&](const char *lista) {
        auto *vista = f->findChild<QTableView *>(QString::fromLatin1(lista));
        EXPECT_NE(vista, nullptr) << lista;
        if (!vista)
            return QList<int>();
        vista->setFocus();
        const QPoint punto(10, 10);
        QContextMenuEvent destro(QContextMenuEvent::Mouse, punto, vista->viewport()->mapToGlobal(punto));
        QApplication::sendEvent(vista->viewport(), &destro);
        EXPECT_TRUE(f->menuOperazioni()->isVisible());
        QList<int> out;
        for (int n : {int(C::Duplica), int(C::Inserisci), int(C::AppendiDaArchivio), int(C::PrelevaRicevute),
                      int(C::PrelevaTestoVariabileDaArchivio)})
            if (f->azione(n)->isVisible())
                out << n;
        f->menuOperazioni()->hide();
        return out;
    };
    f->dxNavBar1LinkClick(TPraticaForm::VoceVariabili);
    EXPECT_EQ(visibili("cxGridVARIABILI"), QList<int>({4, 6, 46, 50}));
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    EXPECT_EQ(visibili("cxGridRICEVUTE"), QList<int>({49}));
    EXPECT_EQ(visibili("cxGridCRONOLOGIA"), QList<int>({4, 6}));
    EXPECT_EQ(visibili("cxGridRICEVUTE"), QList<int>({49}));
    f->dxNavBar1LinkClick(TPraticaForm::VoceVariabili);
    EXPECT_EQ(visibili("cxGridVARIABILI"), QList<int>({4, 6, 46, 50}));
}

TEST(Collegamenti, SystemVariablesKeepDescriptionAndNameAndArePaintedApart)
{
    Ambiente a;
    auto f = a.editor();
    Pratica &p = f->pratica();
    ClientDataSet &v = p.ClientDataSetVARIABILI;
    ASSERT_TRUE(v.active());
    v.emptyDataSet();
    for (const auto &[nome, sistema] : {std::pair{"SEGG-UI", true}, {"MIA", false}}) {
        v.append();
        v.setValue("DESCRIZIONE", QStringLiteral("Variabile %1").arg(nome));
        v.setValue("NOME", nome);
        v.setValue("SISTEMA", sistema);
        v.post();
    }
    mostra(*f);
    f->dxNavBar1LinkClick(TPraticaForm::VoceVariabili);
    auto *griglia = f->findChild<QTableView *>("cxGridVARIABILI");
    ASSERT_NE(griglia, nullptr);
    ASSERT_EQ(griglia->model()->rowCount(), 2);

    auto riga = [&](int r) {
        QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {},
                          griglia->visualRect(griglia->model()->index(r, 2)).center());
        return v.value("NOME").toString();
    };
    ASSERT_EQ(riga(0), "SEGG-UI");
    EXPECT_TRUE(campo<QLineEdit>(*f, v, "DESCRIZIONE")->isReadOnly());
    EXPECT_TRUE(campo<QLineEdit>(*f, v, "NOME")->isReadOnly());
    EXPECT_FALSE(campo<QPlainTextEdit>(*f, v, "TESTO")->isReadOnly());
    ASSERT_EQ(riga(1), "MIA");
    EXPECT_FALSE(campo<QLineEdit>(*f, v, "DESCRIZIONE")->isReadOnly());
    Digita(f->controllo(v, "NOME"), "MIA-NUOVA");
    EXPECT_EQ(v.value("NOME").toString(), "MIA-NUOVA");

    // The protected cells of the system variable, and only those, take their colour.
    griglia->clearSelection();
    const QImage img = griglia->viewport()->grab().toImage();
    auto colore = [&](int r, int c) {
        const QRect cella = griglia->visualRect(griglia->model()->index(r, c));
        return img.pixelColor(cella.right() - 3, cella.center().y());
    };
    const QColor protetta(kColoreVariabileDiSistema.r, kColoreVariabileDiSistema.g,
                          kColoreVariabileDiSistema.b);
    EXPECT_EQ(colore(0, 0), protetta);
    EXPECT_EQ(colore(0, 1), protetta);
    EXPECT_NE(colore(0, 2), protetta);
    EXPECT_NE(colore(1, 0), protetta);
}

// Every button of the general and the fulfilment pages, clicked: each changes the pratica,
// opens something or tells the user it cannot yet; none is silently dead.
class TelematiciRegistrati : public ServiziTelematici
{
public:
    void ApriTabellaDelegati(Pratica *pratica, bool editorTabella, bool sceltaDelegato) override
    {
        chiamate.push_back({pratica, editorTabella, sceltaDelegato});
    }
    struct Chiamata {
        Pratica *pratica;
        bool editorTabella, sceltaDelegato;
    };
    std::vector<Chiamata> chiamate;
};

TEST(Collegamenti, EveryButtonOfTheGeneralAndFulfilmentPagesAnswers)
{
    TempSettings settings;
    Ambiente a(1, false);
    a.b.dati({{"TIPOCONTRATTO", Value("LOCAZIONE AD USO ABITATIVO")},
              {"DALGIORNO", QDate(2019, 1, 1)},
              {"ALGIORNO", QDate(2022, 12, 31)},
              {"DEPOSITOTERZI", Value(true)},
              {"RLICASIPARTICOLARI", Value("1")}});
    const Campi automatico = {{"CALCTRIBSPEC", Value(true)}, {"IMPONIBILE", euro(9600)}};
    a.b.adempimento(TestoTipoAdempimento(A::StipulaPrimaAnnualita), QDate(2019, 1, 10),
                    {{"CALCTRIBSPEC", Value(true)}, {"ALLEGATI", Value(true)}});
    a.b.adempimento(TestoTipoAdempimento(A::ProrogaUnicaSoluzione), QDate(2023, 1, 10), automatico);
    a.b.adempimento(TestoTipoAdempimento(A::CessioneConCorrispettivo), QDate(2024, 6, 1), automatico);
    auto f = a.editor();
    mostra(*f);
    Pratica &p = f->pratica();
    TelematiciRegistrati telematici;
    struct Installa {
        ServiziTelematici *prima;
        ~Installa() { servizi().telematici = prima; }
    } installa{servizi().telematici};
    servizi().telematici = &telematici;

    // What the general data and the current fulfilment hold, as text.
    auto contenuto = [&p] {
        QStringList out;
        for (ClientDataSet *ds : {&p.ClientDataSetDATI, &p.ClientDataSetCRONOLOGIA})
            for (int i = 0; i < ds->fieldCount(); ++i)
                out << ds->value(i).toString();
        return out;
    };
    std::set<QString> cliccati;
    // Clicks every visible, enabled button of a page that was not clicked yet; each click must
    // leave a trace: a message, an address opened, a call to a service or a changed pratica.
    auto clicca = [&](int pagina) {
        for (QPushButton *b : f->pagina(pagina)->findChildren<QPushButton *>()) {
            if (!b->isVisible() || !b->isEnabled() || cliccati.count(b->objectName()))
                continue;
            SCOPED_TRACE(b->objectName().toStdString());
            const size_t messaggi = a.user.messages.size(), aperti = a.user.opened.size(),
                         chiamate = telematici.chiamate.size();
            const QStringList prima = contenuto();
            QTest::mouseClick(b, Qt::LeftButton);
            const bool traccia = a.user.messages.size() > messaggi || a.user.opened.size() > aperti ||
                                 telematici.chiamate.size() > chiamate || contenuto() != prima;
            EXPECT_TRUE(traccia);
            cliccati.insert(b->objectName());
        }
    };
    std::set<QString> tutti;
    for (int pagina : {TPraticaForm::PaginaDatiGenerali, TPraticaForm::PaginaCronologia})
        for (QPushButton *b : f->pagina(pagina)->findChildren<QPushButton *>())
            tutti.insert(b->objectName());

    EXPECT_EQ(tutti,
              (std::set<QString>{"cxButtonGARANZIA", "cxButtonCANONIVARIABILI", "cxButtonSBLOCCASCADENZE",
                                 "cxButtonSBLOCCA", "cxButtonISTAT", "cxButtonAGGIORNAMENTOCANONE",
                                 "cxButtonGESTIONECESSIONE", "cxButtonRAVVOPE", "cxButtonALLEGATI",
                                 "cxDBButtonEdit1", "cxButtonPRELEVADATIBANCA1", "cxButtonPRELEVADATIBANCA2",
                                 "cxButtonCONSOLERICEVUTE", "cxButtonSCHEDATECNICA"}));

    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiGenerali);
    clicca(TPraticaForm::PaginaDatiGenerali);
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    auto *griglia = f->findChild<QTableView *>("cxGridCRONOLOGIA");
    for (int r = 0; r < 3; ++r) {
        griglia->selectRow(r);
        clicca(TPraticaForm::PaginaCronologia);
    }
    EXPECT_EQ(cliccati, tutti);

    // The ones that work: the intermediary is picked from the table for this pratica ...
    ASSERT_EQ(telematici.chiamate.size(), 1u);
    EXPECT_EQ(telematici.chiamate[0].pratica, &p);
    EXPECT_FALSE(telematici.chiamate[0].editorTabella);
    EXPECT_FALSE(telematici.chiamate[0].sceltaDelegato);
    // ... and the technical sheet needs the maker's site, which this installation lacks.
    EXPECT_TRUE(a.user.opened.empty());
    EXPECT_TRUE(a.user.texts().contains("Pagina non disponibile: indirizzo del sito del produttore non configurato."));
    // The dialogs still to come say so.
    EXPECT_GE(a.user.texts().count(kFunzioneNonDisponibile), 9);

    ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "SitoWeb", "www.brezzamar.it/"));
    QTest::mouseClick(f->findChild<QPushButton *>("cxButtonSCHEDATECNICA"), Qt::LeftButton);
    ASSERT_EQ(a.user.opened.size(), 1u);
    EXPECT_EQ(a.user.opened[0].toString(QUrl::FullyEncoded),
              "https://www.brezzamar.it/images/prodotti/faq/Scheda%20tecnica%20470.PDF");
}

} // namespace
