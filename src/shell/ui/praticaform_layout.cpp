// Laying out the pages for what they show: the layouts the core computes for the general
// data, the property, the party and the current fulfilment, applied to the controls; which
// groups show and which controls are enabled.
#include "shell/ui/praticaform.h"

#include "platform/ui/databinding.h"
#include "platform/ui/richtexteditor.h"
#include "shell/comandilista.h"
#include "shell/layoutadempimento.h"
#include "store/referencetables.h"
#include "shell/regoleeditor.h"
#include "shell/ui/listaallegati.h"

#include <QScopeGuard>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace qv
{

void TPraticaForm::aggiornaVariabile()
{
    ClientDataSet &v = pratica_->ClientDataSetVARIABILI;
    if (!v.active())
        return;
    for (const char *campo : {"DESCRIZIONE", "NOME"}) {
        const QString nome = QString::fromLatin1(campo);
        const bool protetta = !ColonnaVariabileModificabile(v, nome);
        // Only a change of state touches the control: what is being typed stays.
        for (QWidget *w : controlli_.values(chiave(v, nome)))
            if (FieldBinding *b = legami_->binding(w); b && b->isReadOnly() != protetta)
                b->setReadOnly(protetta);
    }
}

// --- state of the pages ---------------------------------------------------------------------

void TPraticaForm::aggiornaGruppi()
{
    auto haRecord = [](const ClientDataSet &ds) { return ds.active() && !ds.isEmpty(); };
    Pratica &p = *pratica_;
    auto mostra = [this](Gruppo g, bool on) {
        if (QWidget *w = gruppi_.value(g))
            w->setVisible(on);
    };
    mostra(GruppoSoggetto, haRecord(p.ClientDataSetSOGGETTI));
    mostra(GruppoImmobile, haRecord(p.ClientDataSetIMMOBILI));
    const bool adempimenti = haRecord(p.ClientDataSetCRONOLOGIA);
    for (Gruppo g : {GruppoAdempimento, GruppoIntermediario, GruppoVersamento, GruppoRicevute})
        mostra(g, adempimenti);
}

bool TPraticaForm::gruppoVisibile(Gruppo g) const
{
    QWidget *w = gruppi_.value(g);
    return w && !w->isHidden();
}

void TPraticaForm::applicaLayoutDatiGenerali()
{
    ClientDataSet &d = pratica_->ClientDataSetDATI;
    if (!d.active())
        return;
    const LayoutDatiGenerali l = CalcolaLayoutDatiGenerali(d);
    voci_.value(VoceLocatori)->setText(0, l.didascaliaLocatori);
    voci_.value(VoceConduttori)->setText(0, l.didascaliaConduttori);
    voci_.value(VoceSubconduttori)->setHidden(!l.subconduttoriVisibile);
    mostraVoce(d, QStringLiteral("CODICENEGOZIO"), l.codiceAttoVisibile);
    if (QWidget *w = controllo(d, QStringLiteral("TIPOCANONE")))
        w->setEnabled(l.tipoCanoneAbilitato);
    if (QWidget *w = controllo(d, QStringLiteral("CANONE")))
        w->setEnabled(l.canoneAbilitato);
    if (QPushButton *b = pulsanti_.value(QStringLiteral("cxButtonCANONIVARIABILI")))
        b->setEnabled(l.canoniVariabiliAbilitato);
    if (QPushButton *b = pulsanti_.value(QStringLiteral("cxButtonGARANZIA")))
        b->setEnabled(l.garanziaAbilitato);
}

void TPraticaForm::applicaLayoutImmobile()
{
    ClientDataSet &i = pratica_->ClientDataSetIMMOBILI;
    if (!i.active())
        return;
    const LayoutImmobile l =
        CalcolaLayoutImmobile(i, tabelle_ ? &tabelle_->ClientDataSetCOMUNIFORLOOKUP() : nullptr);
    mostraVoce(i, QStringLiteral("QUALITA"), l.qualitaVisibile);
    mostraVoce(i, QStringLiteral("RAL"), l.redditoAgrarioVisibile);
    mostraVoce(i, QStringLiteral("UBICAZIONE"), l.ubicazioneVisibile);
    mostraVoce(i, QStringLiteral("NCIVICO"), l.ubicazioneVisibile);
    mostraVoce(i, QStringLiteral("CATEGORIA"), l.categoriaVisibile);
    mostraVoce(i, QStringLiteral("COMUNECATASTALE"), l.codiceComuneVisibile);
    didascalia(i, QStringLiteral("RENDITA"), l.didascaliaRendita);
    didascalia(i, QStringLiteral("SUB"), l.didascaliaSub);
    didascalia(i, QStringLiteral("SEZIONE"), l.didascaliaSezione);
}

void TPraticaForm::solaLettura(const ClientDataSet &ds, const QString &campo, bool on)
{
    for (QWidget *w : controlli_.values(chiave(ds, campo)))
        if (FieldBinding *b = legami_->binding(w))
            b->setReadOnly(on);
}

void TPraticaForm::didascalia(const ClientDataSet &ds, const QString &campo, const QString &testo)
{
    for (QLabel *l : etichette_.values(chiave(ds, campo)))
        l->setText(testo);
}

QString TPraticaForm::didascaliaVoce(Voce voce) const
{
    QTreeWidgetItem *it = voci_.value(voce);
    return it ? it->text(0) : QString();
}

bool TPraticaForm::voceVisibile(Voce voce) const
{
    QTreeWidgetItem *it = voci_.value(voce);
    return it && !it->isHidden();
}

void TPraticaForm::aggiornaDettaglioSoggetto()
{
    ClientDataSet &s = pratica_->ClientDataSetSOGGETTI;
    if (dettaglioSoggetto_ && campoPresente(s, "NATURA"))
        dettaglioSoggetto_->setCurrentIndex(PaginaPersonaGiuridica(s) ? 1 : 0);
}

void TPraticaForm::aggiornaTestoClausola()
{
    // The text follows its binding; the alignment buttons are for articles only.
    ClientDataSet &c = pratica_->ClientDataSetCONTRATTO;
    if (!testoClausola_ || !campoPresente(c, "TIPONODO"))
        return;
    const bool articolo = !c.isEmpty() && !c.value("TIPONODO").isNull() && c.value("TIPONODO").toInt() == 1;
    testoClausola_->setAlignmentButtonsVisible(articolo);
}

void TPraticaForm::ApplicaRegoleTipoContratto()
{
    ClientDataSet &d = pratica_->ClientDataSetDATI;
    const QString tipo =
        campoPresente(d, "TIPOCONTRATTO") && !d.isEmpty() ? d.value("TIPOCONTRATTO").toString() : QString();
    const bool rustico = tipo == QLatin1String("AFFITTO DI FONDO RUSTICO");
    mostraVoce(d, QStringLiteral("COMUNETENSIONE"),
               tipo == QLatin1String("LOCAZIONE AD USO ABITATIVO AGEVOLATA") ||
                   tipo == QLatin1String("LOCAZIONE AD USO ABITATIVO DI NATURA TRANSITORIA PER STUDENTI"));
    mostraVoce(d, QStringLiteral("IMPGIOVANILE"), rustico);
    if (auto *cb = qobject_cast<QCheckBox *>(controllo(d, QStringLiteral("DEPOSITOTERZI"))))
        cb->setText(rustico ? QStringLiteral("Garanzia/PAC") : QStringLiteral("Garanzia prestata da terzi"));
}

void TPraticaForm::AggiornaLayoutAdempimento()
{
    // Putting the fulfilment in edit for typed special taxes may call back here.
    if (inLayout_ || !pratica_->ClientDataSetCRONOLOGIA.active() || !pratica_->ClientDataSetDATI.active())
        return;
    inLayout_ = true;
    const auto fuori = qScopeGuard([this] { inLayout_ = false; }); // also when the layout throws
    applicaLayoutAdempimento(qv::AggiornaLayoutAdempimento(*pratica_));
}

void TPraticaForm::applicaLayoutAdempimento(const LayoutAdempimento &l)
{
    const ClientDataSet &c = pratica_->ClientDataSetCRONOLOGIA;
    const ClientDataSet &d = pratica_->ClientDataSetDATI;
    auto testo = [this](const char *nome, const QString &t) {
        if (QPushButton *b = pulsanti_.value(QString::fromLatin1(nome)))
            b->setText(t);
    };
    auto mostra = [this](const char *nome, bool on) {
        if (QPushButton *b = pulsanti_.value(QString::fromLatin1(nome)))
            b->setVisible(on);
    };
    auto abilita = [this](const ClientDataSet &ds, const char *campo, bool on) {
        for (QWidget *w : controlli_.values(chiave(ds, QString::fromLatin1(campo))))
            w->setEnabled(on);
        for (QLabel *e : etichette_.values(chiave(ds, QString::fromLatin1(campo))))
            e->setEnabled(on);
    };

    solaLettura(c, QStringLiteral("IMPORTOTRIBUTO2"), l.tributiSpecialiSolaLettura);
    testo("cxButtonSBLOCCA", l.didascaliaSblocca);
    mostraVoce(c, QStringLiteral("DATAFINEPROROGA"), l.dataFineProrogaVisibile);
    didascalia(c, QStringLiteral("DATAFINEPROROGA"), l.didascaliaDataFineProroga);
    mostraVoce(c, QStringLiteral("DALGIORNOPERIODOPREC"), l.periodoPrecedenteVisibile);
    mostraVoce(c, QStringLiteral("ALGIORNOPERIODOPREC"), l.periodoPrecedenteVisibile);
    didascalia(c, QStringLiteral("DALGIORNOPERIODOPREC"), l.didascaliaPeriodoPrecedente);
    mostra("cxButtonISTAT", l.istatVisibile);
    mostraVoce(c, QStringLiteral("CANONEADEMPIMENTO"), l.canoneVisibile);
    abilita(c, "ALLEGATI", l.allegatiAbilitato);
    solaLettura(c, QStringLiteral("IMPOSTABOLLOALLEGATI"), l.bolloAllegatiSolaLettura);
    if (QPushButton *b = pulsanti_.value(QStringLiteral("cxButtonALLEGATI")))
        b->setEnabled(l.inserisciAllegatiAbilitato);
    solaLettura(c, QStringLiteral("IMPONIBILE"), l.imponibileSolaLettura);
    mostra("cxButtonGESTIONECESSIONE", l.gestioneCessioneVisibile);
    testo("cxButtonGESTIONECESSIONE", l.didascaliaGestioneCessione);
    mostraVoce(c, QStringLiteral("SUBENTROLEGGE"), l.subentroLeggeVisibile);
    mostraVoce(c, QStringLiteral("TIPOLOGIASUBENTRO"), l.tipologiaSubentroVisibile);
    mostra("cxButtonRAVVOPE", l.ravvedimentoVisibile);
    for (const char *campo : {"IMPORTOTRIBUTO1", "RAVVOPESANZIONI", "RAVVOPEINTERESSI", "IMPOSTABOLLO",
                              "RAVVOPESANZIONIBOLLO", "RAVVOPEINTERESSIBOLLO"})
        solaLettura(c, QString::fromLatin1(campo), l.importiSolaLettura);
    mostra("cxButtonAGGIORNAMENTOCANONE", l.aggiornamentoCanoneVisibile);
    testo("cxButtonAGGIORNAMENTOCANONE", l.didascaliaAggiornamentoCanone);
    mostraVoce(c, QStringLiteral("CANONEPRECEDENTE"), l.canonePrecedenteVisibile);
    abilita(c, "UFFICIOF23", l.ufficioF23Abilitato);
    abilita(c, "CODICEUFFICIOF23", l.ufficioF23Abilitato);
    solaLettura(d, QStringLiteral("NEXTSCADENZADATE"), l.scadenzaSolaLettura);
    solaLettura(d, QStringLiteral("NEXTSCADENZADESC"), l.scadenzaSolaLettura);
    testo("cxButtonSBLOCCASCADENZE", l.didascaliaSbloccaScadenze);

    if (ricevute_ && ricevute_->active()) {
        // The receipts grid lists the receipts of the current fulfilment only.
        const int campo = ricevute_->fieldIndex(QStringLiteral("IDADEMPIMENTO"));
        if (campo >= 0) {
            ricevute_->setFilter([id = l.idAdempimentoRicevute, campo](const ClientDataSet &r) {
                return !r.value(campo).isNull() && r.value(campo).toInt() == id;
            });
            ricevute_->setFiltered(true);
        }
    }
}

void TPraticaForm::AggiornaElencoAllegati()
{
    if (allegati_)
        allegati_->mostra(ElencoAllegati(pratica_->cArchivioPath));
}

void TPraticaForm::congelamento(bool on)
{
    legami_->setLocked(on);
    for (QWidget *w : congelabili_)
        if (w != pagina(PaginaDatiGenerali))
            w->setEnabled(!on);
    setUpdatesEnabled(!on);
}

} // namespace qv
