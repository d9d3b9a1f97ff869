#include "taxes/ui/calcolocedolareseccaform.h"

#include "platform/messaggi.h"
#include "platform/ui/databinding.h"
#include "store/ui/eventicontrolli.h"
#include "taxes/calcolocedolaresecca.h"
#include "taxes/tabellairpef.h"
#include "taxes/ui/calcolodetrazioniform.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv
{

namespace
{

// The green tick of the cheaper regime and the red no-entry sign of the other.
QPixmap segno(bool conveniente)
{
    const int lato = 22;
    QPixmap pm(lato, lato);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(conveniente ? QColor(30, 150, 60) : QColor(205, 35, 35));
    p.drawEllipse(QRectF(1, 1, lato - 2, lato - 2));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (conveniente) {
        QPainterPath v;
        v.moveTo(6, 11.5);
        v.lineTo(9.5, 15);
        v.lineTo(16, 7.5);
        p.drawPath(v);
    } else {
        p.drawLine(QPointF(6, 11), QPointF(16, 11));
    }
    return pm;
}

} // namespace

TCalcoloCedolareSeccaForm::TCalcoloCedolareSeccaForm(CalcoloCedolareSecca &calcolo, QWidget *parent)
    : QDialog(parent), calcolo_(calcolo), binding_(new DataBindingGroup(this))
{
    setWindowTitle(QStringLiteral("Calcolo convenienza cedolare secca"));
    ClientDataSet &ds = calcolo_.ClientDataSetCEDOLARE;

    auto *gruppo = new QGroupBox(QStringLiteral("Dati di input"), this);
    auto *g = new QGridLayout(gruppo);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    enum { Didascalia, Dato, Unita, Standard, Cedolare, Segno };
    const int larghezza = fontMetrics().horizontalAdvance(QStringLiteral("-000.000.000,00")) + 14;

    QFont grassetto = font();
    grassetto.setBold(true);
    for (const auto &[colonna, testo] : {std::pair{int(Standard), QStringLiteral("CALCOLO STANDARD")},
                                         std::pair{int(Cedolare), QStringLiteral("CEDOLARE SECCA")}}) {
        auto *l = new QLabel(testo, gruppo);
        l->setFont(grassetto);
        l->setAlignment(Qt::AlignCenter);
        g->addWidget(l, 0, colonna);
    }

    int riga = 1;
    auto didascalia = [&](const QString &testo, bool forte = false, const QString &nota = {}) {
        auto *l = new QLabel(testo, gruppo);
        if (forte)
            l->setFont(grassetto);
        if (nota.isEmpty()) {
            g->addWidget(l, riga, Didascalia);
            return;
        }
        auto *w = new QWidget(gruppo);
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(l);
        auto *n = new QLabel(nota, w);
        QFont piccolo = font();
        piccolo.setPointSizeF(font().pointSizeF() * 0.85);
        piccolo.setItalic(true);
        n->setFont(piccolo);
        n->setForegroundRole(QPalette::PlaceholderText);
        v->addWidget(n);
        g->addWidget(w, riga, Didascalia);
    };
    auto campo = [&](const QString &nome, int colonna, const QString &unita = {}) {
        auto *e = new QLineEdit(gruppo);
        e->setFixedWidth(larghezza);
        e->setAlignment(Qt::AlignRight);
        AmountEditBinding *b = binding_->amountEdit(ds, nome, e);
        EventiControlli::istanza().collegaEdit(e);
        EventiControlli::segnaCampoDecimale(e, true);
        b->filtraPerPrimo(); // Enter writes the figure before it moves the focus on
        edits_.insert(nome, e);
        g->addWidget(e, riga, colonna);
        if (!unita.isEmpty())
            g->addWidget(new QLabel(unita, gruppo), riga, Unita);
    };
    auto valori = [&](const QString &nome, bool standard, bool cedolare, bool forte = false) {
        for (int c : {0, 1}) {
            if ((c == 0 && !standard) || (c == 1 && !cedolare))
                continue;
            QLabel *l = aggiungiValore(nome, c);
            l->setFixedWidth(larghezza);
            if (forte)
                l->setFont(grassetto);
            g->addWidget(l, riga, c == 0 ? Standard : Cedolare);
        }
    };

    didascalia(QStringLiteral("Reddito complessivo (escluso quello da locazione)"));
    campo(QStringLiteral("REDDITOCOMPLESSIVO"), Dato);
    valori(QStringLiteral("REDDITOCOMPLESSIVO"), true, true);
    ++riga;
    didascalia(QStringLiteral("Reddito da locazione"), false,
               QStringLiteral("Reddito derivante dalla locazione in oggetto"));
    campo(QStringLiteral("REDDITOLOCAZIONE"), Standard);
    ++riga;
    didascalia(QStringLiteral("Oneri deducibili"));
    campo(QStringLiteral("ONERIDEDUCIBILI"), Dato);
    valori(QStringLiteral("ONERIDEDUCIBILI"), true, true);
    ++riga;
    didascalia(QStringLiteral("Reddito netto imponibile"));
    valori(QStringLiteral("REDDITONETTO"), true, true);
    ++riga;
    didascalia(QStringLiteral("IMPOSTA LORDA"), true);
    valori(QStringLiteral("IMPOSTALORDA"), true, true, true);
    ++riga;
    didascalia(QStringLiteral("Detrazioni da lavoro dipendente, pensione e assimilati"));
    cxButtonDETRAZIONILAVORO = new QPushButton(QStringLiteral("Calcola detrazioni"), gruppo);
    g->addWidget(cxButtonDETRAZIONILAVORO, riga, Dato);
    valori(QStringLiteral("DETRAZIONILAVORO"), true, true);
    ++riga;
    didascalia(QStringLiteral("Altre tipologie di detrazioni d'imposta"));
    campo(QStringLiteral("DETRAZIONIALTRE"), Dato);
    valori(QStringLiteral("DETRAZIONIALTRE"), true, true);
    ++riga;
    didascalia(QStringLiteral("TOTALE DETRAZIONI"), true);
    valori(QStringLiteral("TOTALEDETRAZIONI"), true, true, true);
    ++riga;
    didascalia(QStringLiteral("Addizionale regionale"));
    campo(QStringLiteral("ADDIZIONALEREGIONALE"), Dato, QStringLiteral("%"));
    valori(QStringLiteral("ADDIZIONALEREGIONALE"), true, true);
    ++riga;
    didascalia(QStringLiteral("Addizionale comunale"));
    campo(QStringLiteral("ADDIZIONALECOMUNALE"), Dato, QStringLiteral("%"));
    valori(QStringLiteral("ADDIZIONALECOMUNALE"), true, true);
    ++riga;
    didascalia(QStringLiteral("Imposta di registro"));
    valori(QStringLiteral("IMPOSTAREGISTRO"), true, false);
    ++riga;
    didascalia(QStringLiteral("Imposta \"cedolare secca\""));
    valori(QStringLiteral("IMPOSTACEDOLARE"), false, true);
    ++riga;
    didascalia(QStringLiteral("TOTALE IMPOSTE"), true);
    valori(QStringLiteral("TOTALEIMPOSTE"), true, true, true);
    ++riga;
    didascalia(QStringLiteral("Adeguamento ISTAT"));
    campo(QStringLiteral("ADEGUAMENTOISTAT"), Dato, QStringLiteral("%"));
    valori(QStringLiteral("ADEGUAMENTOISTAT"), true, false);
    ++riga;
    didascalia(QStringLiteral("TOTALE"), true);
    valori(QStringLiteral("TOTALE"), true, true, true);
    // Each mark beside its own total.
    cxImageSTANDARD = new QLabel(gruppo);
    cxImageCEDOLARE = new QLabel(gruppo);
    g->addWidget(cxImageSTANDARD, riga, Unita, Qt::AlignRight);
    g->addWidget(cxImageCEDOLARE, riga, Segno);
    g->setColumnStretch(Didascalia, 1);
    g->setColumnMinimumWidth(Unita, fontMetrics().horizontalAdvance(QStringLiteral("%")) + 22);
    g->setColumnMinimumWidth(Segno, 24);

    cxLabelANNO = new QLabel(QStringLiteral("Scaglioni IRPEF e detrazioni della legge in vigore nel %1")
                                 .arg(calcolo_.blocco().anno),
                             this);
    cxButtonStampa = new QPushButton(QStringLiteral("Stampa"), this);
    cxButtonOK = new QPushButton(QStringLiteral("OK"), this);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonOK->setAutoDefault(false);
    cxButtonANNULLA->setAutoDefault(false);
    cxButtonStampa->setAutoDefault(false);
    cxButtonDETRAZIONILAVORO->setAutoDefault(false);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cxLabelANNO);
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonStampa);
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonANNULLA);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gruppo);
    layout->addLayout(pulsanti);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cxButtonDETRAZIONILAVORO, &QPushButton::clicked, this,
            &TCalcoloCedolareSeccaForm::cxButtonDETRAZIONILAVOROClick);
    connect(cxButtonOK, &QPushButton::clicked, this, &TCalcoloCedolareSeccaForm::cxButtonOKClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxButtonStampa, &QPushButton::clicked, this, &TCalcoloCedolareSeccaForm::cxButtonStampaClick);
    calcolo_.ricalcolato = [this] { Ricalcola(); };
    Ricalcola();
    edits_.value(QStringLiteral("REDDITOCOMPLESSIVO"))->setFocus();
}

TCalcoloCedolareSeccaForm::~TCalcoloCedolareSeccaForm()
{
    calcolo_.ricalcolato = nullptr;
}

QLabel *TCalcoloCedolareSeccaForm::aggiungiValore(const QString &riga, int colonna)
{
    auto *l = new QLabel(this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMargin(2);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    valori_.insert(riga + QString::number(colonna), l);
    return l;
}

void TCalcoloCedolareSeccaForm::Ricalcola()
{
    const RisultatoCedolareSecca &r = calcolo_.Risultato();
    auto mostra = [&](const char *riga, double standard, double cedolare) {
        for (int c : {0, 1})
            if (QLabel *l = valore(QString::fromLatin1(riga), c))
                l->setText(TestoImportoCedolare(c == 0 ? standard : cedolare));
    };
    const ColonnaCedolareSecca &s = r.standard, &c = r.cedolare;
    mostra("REDDITOCOMPLESSIVO", s.redditoComplessivo, c.redditoComplessivo);
    mostra("ONERIDEDUCIBILI", s.oneriDeducibili, c.oneriDeducibili);
    mostra("REDDITONETTO", s.redditoNetto, c.redditoNetto);
    mostra("IMPOSTALORDA", s.impostaLorda, c.impostaLorda);
    mostra("DETRAZIONILAVORO", s.detrazioniLavoro, c.detrazioniLavoro);
    mostra("DETRAZIONIALTRE", s.detrazioniAltre, c.detrazioniAltre);
    mostra("TOTALEDETRAZIONI", s.totaleDetrazioni, c.totaleDetrazioni);
    mostra("ADDIZIONALEREGIONALE", s.addizionaleRegionale, c.addizionaleRegionale);
    mostra("ADDIZIONALECOMUNALE", s.addizionaleComunale, c.addizionaleComunale);
    mostra("IMPOSTAREGISTRO", s.imposta, 0);
    mostra("IMPOSTACEDOLARE", 0, c.imposta);
    mostra("TOTALEIMPOSTE", s.totaleImposte, c.totaleImposte);
    mostra("ADEGUAMENTOISTAT", s.perditaIstat, 0);
    mostra("TOTALE", s.totale, c.totale);
    const bool cedolare = r.cedolareConveniente;
    cxImageSTANDARD->setPixmap(segno(!cedolare));
    cxImageCEDOLARE->setPixmap(segno(cedolare));
    const QString piu = QStringLiteral("Regime più conveniente"),
                  meno = QStringLiteral("Regime meno conveniente");
    cxImageSTANDARD->setToolTip(cedolare ? meno : piu);
    cxImageCEDOLARE->setToolTip(cedolare ? piu : meno);
}

void TCalcoloCedolareSeccaForm::cxButtonDETRAZIONILAVOROClick()
{
    if (!binding_->scriviTutti())
        return;
    const std::optional<double> d =
        MostraCalcoloDetrazioni(calcolo_.blocco(), calcolo_.RedditoPerDetrazioni(), this);
    // "Annulla" keeps the deduction as it was; any figure returned, 0 too, replaces it.
    if (d)
        calcolo_.ImpostaDetrazioniLavoro(*d);
}

void TCalcoloCedolareSeccaForm::cxButtonOKClick()
{
    if (!binding_->scriviTutti())
        return;
    QString errore;
    if (!calcolo_.Salva(&errore)) {
        MostraErrore(errore);
        return; // nothing lost: the figures stay on screen
    }
    accept();
}

void TCalcoloCedolareSeccaForm::cxButtonStampaClick()
{
    if (!binding_->scriviTutti())
        return;
    QString errore;
    if (calcolo_.Stampa(&errore).isEmpty())
        MostraErrore(errore);
}

void MostraCalcoloCedolareSecca(Pratica &pratica)
{
    TabellaIrpef tabella;
    QString errore;
    if (!CaricaTabellaIrpef(tabella, &errore)) {
        MostraErrore(errore);
        return;
    }
    CalcoloCedolareSecca calcolo(pratica, tabella.blocco(OggiImposte().year()));
    if (!calcolo.Apri(&errore)) {
        MostraErrore(errore);
        return;
    }
    if (const QString avviso = calcolo.AvvisoCanone(); !avviso.isEmpty())
        MostraInformazione(avviso);
    TCalcoloCedolareSeccaForm form(calcolo, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
