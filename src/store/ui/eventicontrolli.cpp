#include "store/ui/eventicontrolli.h"

#include "platform/clientdataset.h"
#include "platform/datasettablemodel.h"
#include "platform/errore.h"
#include "platform/messaggi.h"
#include "platform/ui/databinding.h"
#include "store/comandisuggerimento.h"
#include "store/metodicontrolli.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTreeView>
#include <QWheelEvent>

namespace qv
{

namespace
{
const char *const kDecimale = "qvCampoDecimale";
const char *const kSuggerimento = "qvSuggerimento";
const char *const kDataSet = "qvSuggerimentoDataSet";
const char *const kTabelle = "qvSuggerimentoTabelle";
const char *const kGriglia = "qvGriglia";
const char *const kAlbero = "qvAlbero";
const char *const kEntrando = "qvSuggerimentoEntrando";

// The next control of the window in tab order, wrapping after the last.
void successivo(QWidget *w)
{
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (n->window() == w->window() && n->isEnabled() && n->isVisible() &&
            (n->focusPolicy() & Qt::TabFocus) && !n->focusProxy()) {
            n->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Runs a hint command from an event: its failure (a hint naming a field the dataset lacks, a
// record that refuses the edit) is shown, never thrown through the event loop.
void eseguiSuggerimento(QWidget *w)
{
    try {
        EventiControlli::EditExit(w);
    } catch (const std::exception &e) {
        MostraErrore(MessaggioErrore(e));
    }
}

// A spin box has no thousands: any point typed there is the decimal comma. In an amount edit
// only the keypad's point is; the keyboard's stays, as the thousands dot of "9.600,00".
bool usaVirgola(QWidget *w, const QKeyEvent *k)
{
    if (k->text() != QLatin1String("."))
        return false;
    if (qobject_cast<QAbstractSpinBox *>(w))
        return true;
    return w->property(kDecimale).toBool() && isKeypadDecimalPoint(k);
}

// Combos, spin boxes and date editors change with the wheel only while they have the focus.
bool cambiaConLaRotella(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

// The wheel over an unfocused combo or spin box goes to what holds it, as if the control were
// not there: the page scrolls instead of the value changing.
void passaRotella(QWidget *w, const QWheelEvent *ev)
{
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        QWheelEvent copia(p->mapFromGlobal(ev->globalPosition()), ev->globalPosition(), ev->pixelDelta(),
                          ev->angleDelta(), ev->buttons(), ev->modifiers(), ev->phase(), ev->inverted(),
                          ev->source());
        copia.ignore();
        QCoreApplication::sendEvent(p, &copia);
        if (copia.isAccepted() || p->isWindow())
            return;
    }
}

void rotellaVista(QAbstractItemView *vista, int delta)
{
    if (auto *m = qobject_cast<DataSetTableModel *>(vista->model())) {
        RotellaGriglia(*m, delta);
        const int riga = m->focusedRow();
        if (riga >= 0) {
            const int colonna = std::max(0, vista->currentIndex().column());
            vista->setCurrentIndex(m->index(riga, colonna));
            vista->scrollTo(m->index(riga, colonna));
        }
        return;
    }
    QAbstractItemModel *m = vista->model();
    if (!m || m->rowCount() == 0)
        return;
    vista->clearSelection();
    const QModelIndex c = vista->currentIndex();
    const int riga = !c.isValid() ? 0
                     : delta > 0  ? std::max(0, c.row() - 1)
                                  : std::min(m->rowCount() - 1, c.row() + 1);
    const QModelIndex nuovo = m->index(riga, std::max(0, c.column()));
    vista->selectionModel()->setCurrentIndex(nuovo,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vista->scrollTo(nuovo);
}

void rotellaAlbero(QAbstractItemView *albero, int delta)
{
    auto *t = qobject_cast<QTreeView *>(albero);
    if (!t || !t->model())
        return;
    const QModelIndex c = t->currentIndex();
    QModelIndex n = !c.isValid() ? t->model()->index(0, 0) : delta > 0 ? t->indexAbove(c) : t->indexBelow(c);
    if (!n.isValid())
        return;
    t->setCurrentIndex(n);
    t->scrollTo(n);
}
} // namespace

EventiControlli &EventiControlli::istanza()
{
    static auto *unico = new EventiControlli;
    return *unico;
}

void EventiControlli::collegaEdit(QWidget *edit)
{
    // The wheel must not take the focus either, or the next notch would change the value.
    if (cambiaConLaRotella(edit) && (edit->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        edit->setFocusPolicy(Qt::StrongFocus);
    edit->installEventFilter(this);
}

void EventiControlli::segnaCampoDecimale(QWidget *edit, bool decimale)
{
    edit->setProperty(kDecimale, decimale);
}

void EventiControlli::collegaSuggerimento(QWidget *edit, const QString &suggerimento, ClientDataSet *ds,
                                          ReferenceTables *tabelle)
{
    edit->setProperty(kSuggerimento, suggerimento);
    edit->setProperty(kDataSet, QVariant::fromValue(static_cast<void *>(ds)));
    edit->setProperty(kTabelle, QVariant::fromValue(static_cast<void *>(tabelle)));
    edit->installEventFilter(this);
}

void EventiControlli::eseguiAncheEntrando(QWidget *edit)
{
    edit->setProperty(kEntrando, true);
    edit->installEventFilter(this);
}

void EventiControlli::collegaGriglia(QAbstractItemView *vista)
{
    vista->viewport()->setProperty(kGriglia, QVariant::fromValue(static_cast<QObject *>(vista)));
    vista->viewport()->installEventFilter(this);
}

void EventiControlli::collegaAlbero(QAbstractItemView *albero)
{
    albero->viewport()->setProperty(kAlbero, QVariant::fromValue(static_cast<QObject *>(albero)));
    albero->viewport()->installEventFilter(this);
}

void EventiControlli::EditExit(QWidget *edit)
{
    const QString hint = edit->property(kSuggerimento).toString();
    auto *tabelle = static_cast<ReferenceTables *>(edit->property(kTabelle).value<void *>());
    if (hint.isEmpty() || !tabelle)
        return;
    if (auto *ds = static_cast<ClientDataSet *>(edit->property(kDataSet).value<void *>())) {
        EseguiSuggerimento(hint, *ds, *tabelle, qobject_cast<QComboBox *>(edit) != nullptr);
        return;
    }
    // An unbound postcode edit: the third name is the municipality combo of the same window.
    const Suggerimento s = AnalizzaSuggerimento(hint);
    auto *testo = qobject_cast<QLineEdit *>(edit);
    if (s.comando != ComandoSuggerimento::TrovaCap || !testo || s.campi.size() < 3)
        return;
    if (auto *combo = edit->window()->findChild<QComboBox *>(s.campi.at(2))) {
        const QString cap = CapDelComune(combo->currentText(), *tabelle);
        if (!cap.isEmpty())
            testo->setText(cap);
    }
}

bool EventiControlli::eventFilter(QObject *obj, QEvent *ev)
{
    switch (ev->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(ev);
        auto *w = qobject_cast<QWidget *>(obj);
        if (!w)
            break;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            successivo(w);
            return true;
        }
        if (usaVirgola(w, k)) {
            QKeyEvent virgola(QEvent::KeyPress, Qt::Key_Comma, k->modifiers() & ~Qt::KeypadModifier,
                              QStringLiteral(","));
            QCoreApplication::sendEvent(obj, &virgola);
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        if (auto *w = qobject_cast<QWidget *>(obj); w && w->property(kSuggerimento).isValid())
            eseguiSuggerimento(w);
        break;
    case QEvent::FocusIn:
        if (auto *w = qobject_cast<QWidget *>(obj); w && w->property(kEntrando).toBool())
            eseguiSuggerimento(w);
        break;
    case QEvent::Wheel: {
        auto *rotella = static_cast<QWheelEvent *>(ev);
        if (auto *w = qobject_cast<QWidget *>(obj); w && cambiaConLaRotella(w) && !w->hasFocus()) {
            passaRotella(w, rotella);
            return true;
        }
        const int delta = rotella->angleDelta().y();
        if (auto *g = qobject_cast<QAbstractItemView *>(obj->property(kGriglia).value<QObject *>())) {
            rotellaVista(g, delta);
            return true;
        }
        if (auto *a = qobject_cast<QAbstractItemView *>(obj->property(kAlbero).value<QObject *>())) {
            rotellaAlbero(a, delta);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(obj, ev);
}

bool FuocoSuGriglia(const QAbstractItemView *vista)
{
    // Qt focuses the view itself; its viewport is the display area the cell editors sit in.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        auto *griglia = qobject_cast<QTableView *>(w);
        if (!griglia && w->parentWidget())
            if (auto *v = qobject_cast<QTableView *>(w->parentWidget()); v && v->viewport() == w)
                griglia = v;
        if (griglia)
            return !vista || griglia == vista;
    }
    return false;
}

} // namespace qv
