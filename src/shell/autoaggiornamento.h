#pragma once
// The update check and download without its window: it asks the maker's update service whether
// a newer version exists, shows its size, downloads the package with its detached Ed25519
// signature into a private file of the temporary root, verifies it before anything else reads
// it, and moves a verified package to the user's download folder. The program never runs what
// it downloads: its callers open the folder that holds it. TAutoUpdateForm shows the state
// (pages, status lines, buttons, progress) and forwards its buttons here.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>

namespace qv
{

class HttpClient;

inline const QString kAnnullaOp = QStringLiteral("ANNULLAOP");
inline const QString kNoUpdate = QStringLiteral("NOUPDATE");

// The three lines of the service's reply (pieces between "<br>", empty ones dropped).
struct RispostaAggiornamento {
    QString anno;     // from the 6th character of line 1
    QString versione; // from the 10th character of line 2, at most 99 characters
    QString link;     // line 3
};
RispostaAggiornamento LeggiRispostaAggiornamento(const QByteArray &corpo);

// Whether the site's version is newer than ours: the parts before the first "." compared as
// whole numbers, the rest as texts, character by character ("10.0" is newer than "2.02a", and
// so are "2.1" and "2.02b"). A version whose first part is not a number is never newer.
bool VersionePiuRecente(const QString &sito, const QString &attuale);
// "setup" + the version's letters and digits + the extension of the link's file ("setup203a.exe").
QString NomePacchetto(const QString &versione, const QString &link);
// "Dimensione del file: 1.234 Kb."; "?" in place of the figure when the size is unknown (< 0).
QString TestoDimensione(qint64 byte);
// "Download in corso (12 Kb. di 1.234 Kb.) - 00:01:05 al termine"; without a known total the
// total is "?" and the time is left out.
QString TestoProgresso(qint64 ricevuti, qint64 totale, qint64 trascorsiMs);
// The detached signature of a ".sig" file: its 64 bytes, as they are or in base64; empty when
// it is neither.
QByteArray LeggiFirma(const QByteArray &contenuto);
// The Ed25519 check of a detached signature over the file's content.
bool FirmaValida(const QString &file, const QByteArray &firma, const QByteArray &chiave);

class AutoAggiornamento : public QObject
{
    Q_OBJECT
public:
    enum Pagina { Introduzione, Verifica, Completato };

    // authorities: certificate authorities trusted beside the system's (tests).
    explicit AutoAggiornamento(bool programmato, const QList<QSslCertificate> &authorities = {},
                               QObject *parent = nullptr);
    // A cancelled run takes its downloaded package with it.
    ~AutoAggiornamento() override;

    // Whether a check can run at all (the maker's site is configured); else the reason.
    static bool Disponibile(QString *perche = nullptr);

    bool lAuto;
    QString cResult; // for the caller: the package's path, "ANNULLAOP", "NOUPDATE" or empty
    QString cVersioneSito;
    QString cLink;
    QString cFileName; // the verified package in the download folder
    bool lDownloadInCorso = false;
    QDateTime dTime;

    // What the window shows.
    Pagina pagina = Introduzione;
    QString riga1, riga2; // the status lines of the check page
    bool avanti = true;   // "Avanti >>" enabled
    bool novitaVisibile = false, novitaAbilitata = true;
    QString captionAnnulla = QStringLiteral("Annulla"); // or "Fine", "Chiudi"
    bool gruppoDownload = false;                        // "Stato download"
    qint64 barraMassimo = 100, barraPosizione = 0;      // maximum 0: a busy bar (unknown length)
    QString testoDownload;
    QString rigaFileSalvato; // "Il file è stato salvato in: " + path

    // "Avanti >>" on the current page: page 1 moves to the check, page 2 downloads, page 3
    // hands the package to the caller (the window then closes).
    void Avanti();
    // "Annulla" / "Fine" / "Chiudi": true when the window is to close. A running transfer is
    // stopped (after the question) and the window closes once it has ended.
    bool Annulla();
    // "Novità": the maker's news page.
    void Novita();
    bool chiusa() const { return chiusa_; }

    HttpClient &http() { return *http_; }

Q_SIGNALS:
    void cambiato();

private:
    void verifica();
    void scarica();
    void fallito(const QString &messaggio);
    void progresso(qint64 ricevuti, qint64 totale);

    std::unique_ptr<HttpClient> http_;
    qint64 dimensione_ = -1;
    bool chiusa_ = false;
    bool annullato_ = false;
};

// Opens the folder that holds the package a run returned; false when the result names no
// existing file. The package itself is never opened.
bool ApriCartellaPacchetto(const QString &risultato);
// "Ricerca aggiornamenti su internet ...": runs the check through avvia (the update window),
// then, for any result, stores today as the last check in "AUTOUPDATE.CDS" (XML form), and opens
// the package's folder when one was downloaded. The program goes on.
void RicercaAggiornamenti(const std::function<QString(bool programmato)> &avvia);

} // namespace qv
