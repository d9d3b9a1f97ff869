#pragma once
// The ticket wizard "Creazione ticket di assistenza tecnica": connection, login, description
// and attachments pages over the core's Assistenza, which logs in, builds the archive and posts
// the ticket. Files are added with "Aggiungi" or dropped onto the attachments page.
#include <QDialog>
#include <QHash>
#include <QIcon>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;

namespace qv
{

class Assistenza;

class TAssistenzaForm : public QDialog
{
    Q_OBJECT
public:
    enum Pagina { Connessione, Accesso, Descrizione, Allegati };

    explicit TAssistenzaForm(Assistenza &assistenza, QWidget *parent = nullptr);

    QLabel *lblTitolo, *lblDescrizione; // the header of the current page
    QStackedWidget *pagine;
    QLineEdit *edtEmail, *edtPassword;
    QPlainTextEdit *memProblema, *memInfoSistema;
    QWidget *paginaAllegati;
    QStackedWidget *vistaAllegati; // the picture while empty, else the grid
    QTreeWidget *grigliaAllegati;
    QPushButton *btnAggiungi, *btnElimina;
    QLabel *lblProgresso;
    QProgressBar *barraInvio;
    QFrame *separatore;
    QPushButton *btnIndietro, *btnAvanti, *btnInvia, *btnAnnulla;
    QTimer *timerConnessione;

    // The desktop's small icon for the file's kind, kept once per extension.
    QIcon DescrizioneTipoFile(const QString &file);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void vaiA(Pagina p);
    void vaiAlLogin();
    void avanti();
    void indietro();
    void invia();
    void aggiungi();
    void elimina();
    void aggiornaAllegati();

    Assistenza &a_;
    QHash<QString, QIcon> icone_;
    bool preparato_ = false;
};

// "Apri ticket di assistenza tecnica ...": the wizard, or a message when the maker's site is
// not configured.
void ApriAssistenza();

} // namespace qv
