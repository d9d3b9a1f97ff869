#pragma once
// The keyboard, wheel and edit-exit behaviour that every window gives its controls: Enter moves
// to the next control, the keypad's point typed into a decimal field becomes the decimal comma,
// a combo or spin box changes with the wheel only while it has the focus (else the page
// scrolls), the wheel over a grid or tree moves its focused row, and leaving an edit runs its
// hint command.
// One stateless filter serves the whole program; windows attach it when they build controls.
#include <QObject>

class QAbstractItemView;
class QWidget;

namespace qv
{

class ClientDataSet;
class ReferenceTables;

class EventiControlli : public QObject
{
    Q_OBJECT
public:
    static EventiControlli &istanza();

    // Enter, the decimal key and the wheel rule for an edit, combo or spin box.
    void collegaEdit(QWidget *edit);
    // The decimal key rule for an editor bound to a real or fixed-decimal field.
    static void segnaCampoDecimale(QWidget *edit, bool decimale);
    // A hint command run when the edit is left (kept out of tooltips). With no dataset the
    // edit is unbound ("TROVACAP;" then fills the edit itself from a named municipality combo).
    void collegaSuggerimento(QWidget *edit, const QString &suggerimento, ClientDataSet *ds,
                             ReferenceTables *tabelle);
    // The edit's hint command runs also when the edit is entered (a tax code computed as the
    // user reaches it).
    void eseguiAncheEntrando(QWidget *edit);
    // The wheel over a grid (data-bound when its model is a DataSetTableModel) or a tree.
    void collegaGriglia(QAbstractItemView *vista);
    void collegaAlbero(QAbstractItemView *albero);

    // EditExit: runs the edit's hint command, if any.
    static void EditExit(QWidget *edit);

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    EventiControlli() = default;
};

// Whether the keyboard focus is on a grid: on its display area or on an editor inside it (a
// cell being edited). With a view given, on that grid only. Commands that act either on a list
// or on the text being typed (deletion, above all) ask this.
bool FuocoSuGriglia(const QAbstractItemView *vista = nullptr);

} // namespace qv
