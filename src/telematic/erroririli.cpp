#include "telematic/erroririli.h"

#include "platform/report.h"
#include "platform/userinteraction.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "store/settaggi.h"
#include "telematic/datimancanti.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv
{

namespace
{

const QString kTitolo = QStringLiteral("VERIFICA DATI MANCANTI FILE TELEMATICO RLI");
const QString kNomeReport = QStringLiteral("Verifica File Telematico RLI");

constexpr double kLarghezzaBox = 180.0;
constexpr double kMargineInterno = 5.0;
constexpr double kDuePunti = 2.0 * 25.4 / 72.0;

Report::Font carattere(double punti, bool grassetto = false)
{
    Report::Font f;
    f.pointSize = punti;
    f.bold = grassetto;
    return f;
}

// The longest head of the text that fits the width, never splitting a surrogate pair; at least
// one character, so that every row moves on.
qsizetype testaCheEntra(const QString &testo, const Report::Font &f, double larghezza)
{
    qsizetype basso = 1, alto = testo.size();
    while (basso < alto) {
        const qsizetype medio = (basso + alto + 1) / 2;
        if (Report::textWidth(testo.left(medio), f) <= larghezza)
            basso = medio;
        else
            alto = medio - 1;
    }
    if (basso < testo.size() && testo.at(basso).isLowSurrogate() && basso > 1)
        --basso;
    return basso;
}

// A line cut into rows that fit the width: after the last blank that fits, or inside a word
// longer than the whole row.
QStringList aCapo(const QString &riga, const Report::Font &f, double larghezza)
{
    QStringList righe;
    QString resto = riga;
    while (Report::textWidth(resto, f) > larghezza) {
        qsizetype taglio = testaCheEntra(resto, f, larghezza);
        if (resto.at(taglio) != QLatin1Char(' ')) {
            const qsizetype spazio = resto.lastIndexOf(QLatin1Char(' '), taglio - 1);
            // A blank right after the leading dash or bullet would leave that alone on its row.
            if (spazio > 0 && resto.left(spazio).trimmed().size() > 1)
                taglio = spazio;
        }
        QString testa = resto.left(taglio);
        while (testa.endsWith(QLatin1Char(' ')))
            testa.chop(1);
        righe << testa;
        resto = resto.mid(taglio);
        while (resto.startsWith(QLatin1Char(' ')))
            resto.remove(0, 1);
    }
    righe << resto;
    return righe;
}

// Draws the boxes top to bottom, going on to a new page where the body ends.
class Impaginatore
{
public:
    explicit Impaginatore(Report &r)
        : r_(r), corpo_(carattere(10)), riga_(Report::lineHeight(corpo_)), y_(r.bodyTop())
    {
    }

    void rigaVuota() { y_ += riga_; }

    void intestazione(const QString &categoria)
    {
        const Report::Font grassetto = carattere(10, true);
        const double altezza = kDuePunti + Report::lineHeight(grassetto) + kDuePunti;
        // The heading stays with the first rows of its box.
        if (y_ + altezza + 2 * riga_ > r_.bodyBottom())
            nuovaPagina();
        r_.box(r_.left(), y_, kLarghezzaBox, altezza, QColor::fromRgbF(0.9, 0.9, 0.9), Qt::black);
        r_.setFont(grassetto);
        r_.text(r_.left() + kLarghezzaBox / 2, y_ + kDuePunti + Report::ascent(grassetto), categoria,
                Report::Align::Center);
        y_ += altezza;
        inizioBox_ = y_;
    }

    // A row of the box open below the last heading; an empty text leaves the row blank.
    void riga(const QString &testo)
    {
        if (y_ + riga_ > r_.bodyBottom()) {
            lati();
            nuovaPagina();
            inizioBox_ = y_;
        }
        if (!testo.isEmpty()) {
            r_.setFont(corpo_);
            r_.text(r_.left() + kMargineInterno, y_ + Report::ascent(corpo_), testo);
        }
        y_ += riga_;
    }

    void chiudiBox()
    {
        riga({});
        lati();
        r_.line(r_.left(), y_, r_.left() + kLarghezzaBox, y_);
    }

    double larghezzaTesto() const { return kLarghezzaBox - 2 * kMargineInterno; }
    const Report::Font &corpo() const { return corpo_; }

private:
    void lati()
    {
        if (y_ <= inizioBox_)
            return;
        r_.line(r_.left(), inizioBox_, r_.left(), y_);
        r_.line(r_.left() + kLarghezzaBox, inizioBox_, r_.left() + kLarghezzaBox, y_);
    }
    void nuovaPagina()
    {
        r_.newPage();
        y_ = r_.bodyTop();
    }

    Report &r_;
    const Report::Font corpo_;
    const double riga_;
    double y_;
    double inizioBox_ = 0;
};

} // namespace

QStringList CategorieErroriFileRLI()
{
    return {kMancantiAdempimenti, kMancantiContratto,     kMancantiVersamento,
            kMancantiImmobili,    kMancantiRegistrazione, kMancantiSoggetti};
}

void DisegnaErroriFileRLI(Report &report, const QStringList &categorie, const QStringList &voci)
{
    report.setFont(carattere(10));
    Impaginatore pagine(report);
    const qsizetype n = std::min(categorie.size(), voci.size());
    static const QRegularExpression finiRiga(QStringLiteral("\r\n|\r|\n"));
    for (const QString &categoria : CategorieErroriFileRLI()) {
        if (!categorie.mid(0, n).contains(categoria))
            continue;
        if (categoria != kMancantiAdempimenti)
            pagine.rigaVuota();
        pagine.intestazione(categoria);
        pagine.riga({});
        for (qsizetype i = 0; i < n; ++i) {
            if (categorie.at(i) != categoria)
                continue;
            for (const QString &linea : voci.at(i).split(finiRiga))
                for (const QString &r : aCapo(linea, pagine.corpo(), pagine.larghezzaTesto()))
                    pagine.riga(r);
        }
        pagine.chiudiBox();
    }
}

QString NomeFilePdfLibero(const QString &base, QString *errore)
{
    // On Linux a file open in a viewer can be deleted; one the viewer locks, or one that cannot
    // be deleted, is left alone.
    auto libero = [](const QString &file) {
        const QFileInfo fi(file);
        if (!fi.exists() && !fi.isSymLink())
            return true;
        return !FileInUso(file) && QFile::remove(file);
    };
    const QString semplice = base + QStringLiteral(".PDF");
    if (libero(semplice))
        return semplice;
    constexpr int kMassimo = 1000;
    for (int n = 1; n < kMassimo; ++n) {
        const QString numerato = QStringLiteral("%1 (%2).PDF").arg(base).arg(n);
        if (libero(numerato))
            return numerato;
    }
    if (errore)
        *errore = QStringLiteral("Impossibile scrivere l'elenco delle anomalie: i file \"%1\" e i loro "
                                 "duplicati numerati sono tutti aperti o protetti. Chiudere i documenti "
                                 "aperti e riprovare.")
                      .arg(QDir::toNativeSeparators(semplice));
    return {};
}

QString MostraErroriFileRLI(const QStringList &categorie, const QStringList &voci)
{
    QString errore;
    if (!PreparaCartellaPrivata(cTempPath, &errore)) {
        MostraErrore(errore);
        return {};
    }
    Report report(kTitolo, QString());
    Report::Decorations d = report.standardDecorations();
    d.headerLeftFont = d.headerRightFont = d.pageFont = carattere(8);
    d.inset = kMargineInterno;
    report.setDecorations(d);
    DisegnaErroriFileRLI(report, categorie, voci);

    const QString nome = NomeFilePdfLibero(QDir(cTempPath).filePath(kNomeReport), &errore);
    bool scritto = false;
    if (!nome.isEmpty()) {
        BusyCursor attesa;
        scritto = report.savePdf(nome, &errore);
    }
    if (!scritto) {
        MostraErrore(errore);
        return {};
    }
    ApriFileAssociato(nome);
    return nome;
}

} // namespace qv
