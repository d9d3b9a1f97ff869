// Writes the shipped contract models (data/CONTRATTI/*.XML), the variables menu table
// (data/VARIABILIPOPUP.CDS), the program's variables table (data/VARIABILI.CDS) and the
// shipped base texts (data/TESTI/*.rtf, from tools/modelli/testi/*.txt) from the texts in
// tools/modelli. Run by hand after changing a text:
//   cmake --build build --target generamodelli && build/generamodelli tools/modelli data
//
// Text form of a model ("NN - NAME.txt"): "TITOLO: " the contract's title, "SOTTOTITOLO: " the
// text of the title node, then the articles, each opened by "== HEADING | DASTAMPARE" or taken
// from comuni.txt with "== @HEADING" (a "#tag" after a heading tells variants apart and is not
// part of it). Blank lines separate paragraphs; a line starting with "- " is a paragraph of its
// own. Lines starting with "#" are comments.
//
// Text form of a base text ("<name>.txt"): paragraphs as above, justified; "= " a centred bold
// line, "* " a bold paragraph, "> " a line of a block set off to the right (addressee,
// signature), a lone ">" an empty line in it.
#include "platform/packetfile.h"
#include "platform/rtfwriter.h"
#include "store/nuovapratica.h"
#include "store/pacchettipratica.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

using namespace qv;

namespace
{

// One article as read from a text. `titolo` keeps its "#tag", because the shared articles are
// looked up by heading and tag together; the tag is dropped only when the row is written. Each
// entry of `paragrafi` is one paragraph with its source lines already joined.
struct Articolo {
    QString titolo;
    int daStampare = 1;
    QStringList paragrafi;
};

// `sottotitolo` holds one entry per "SOTTOTITOLO:" line, in file order, and each becomes its own
// centred line in the title node.
struct Modello {
    QString titolo;
    QStringList sottotitolo;
    QList<Articolo> articoli;
};

// Ends the run by throwing, so callers need no return after it. `main` catches the exception,
// prints the message and exits with 1.
[[noreturn]] void errore(const QString &msg)
{
    throw std::runtime_error(msg.toStdString());
}

QStringList righe(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        errore(QStringLiteral("impossibile leggere %1").arg(path));
    // A file ending in a newline gives one last empty string, which the readers treat like any
    // other blank line.
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
}

// The tag starts at the first " #", space included: "RECESSO #breve" gives "RECESSO", while a "#"
// inside a word, as in "N#1", stays.
QString senzaEtichetta(const QString &heading)
{
    const qsizetype hash = heading.indexOf(QLatin1String(" #"));
    return (hash < 0 ? heading : heading.left(hash)).trimmed();
}

// Articles of a file, keyed by their heading with its tag; the order is kept in `ordine`.
Modello leggi(const QString &path, const QMap<QString, Articolo> &comuni)
{
    Modello m;
    // Points into `m.articoli`, so it holds only until the next append: both heading branches set
    // it again right after appending. Null means no article is open for text, as at the start of
    // the file and after a shared article.
    Articolo *corrente = nullptr;
    QString paragrafo;
    // Moves the collected paragraph into the open article. It has to run before a heading appends
    // a new article, or the last paragraph would be lost or land under the wrong heading. With
    // nothing collected it adds nothing, so repeated blank lines leave no empty paragraphs.
    auto chiudi = [&] {
        if (corrente && !paragrafo.isEmpty())
            corrente->paragrafi << paragrafo;
        paragrafo.clear();
    };
    for (const QString &grezza : righe(path)) {
        const QString r = grezza.trimmed();
        // Skipped before the blank-line test, so a comment in the middle of a paragraph does not
        // split it.
        if (r.startsWith(QLatin1Char('#')))
            continue;
        if (r.startsWith(QLatin1String("TITOLO:"))) {
            m.titolo = r.mid(7).trimmed();
        } else if (r.startsWith(QLatin1String("SOTTOTITOLO:"))) {
            m.sottotitolo << r.mid(12).trimmed();
        } else if (r.startsWith(QLatin1String("== @"))) {
            chiudi();
            const QString nome = r.mid(4).trimmed();
            if (!comuni.contains(nome))
                errore(QStringLiteral("%1: articolo comune sconosciuto \"%2\"").arg(path, nome));
            m.articoli << comuni.value(nome);
            // A shared article is copied whole, so text under its heading is refused until an
            // article of the file's own is opened.
            corrente = nullptr;
        } else if (r.startsWith(QLatin1String("== "))) {
            chiudi();
            // The last bar is the separator, so a heading may contain bars itself. In "== DURATA |
            // 2" it is at index 10: the 7 characters from index 3 trim to "DURATA" and the rest
            // gives 2.
            const qsizetype bar = r.lastIndexOf(QLatin1Char('|'));
            if (bar < 0)
                errore(QStringLiteral("%1: manca \"| DASTAMPARE\" in \"%2\"").arg(path, r));
            bool ok = false;
            const int stampa = r.mid(bar + 1).trimmed().toInt(&ok);
            if (!ok || stampa < 0 || stampa > 3)
                errore(QStringLiteral("%1: DASTAMPARE non valido in \"%2\"").arg(path, r));
            m.articoli << Articolo{r.mid(3, bar - 3).trimmed(), stampa, {}};
            corrente = &m.articoli.last();
        } else if (r.isEmpty()) {
            chiudi();
        } else if (!corrente) {
            errore(QStringLiteral("%1: testo fuori da un articolo: \"%2\"").arg(path, r));
        } else if (r.startsWith(QLatin1String("- "))) {
            chiudi();
            corrente->paragrafi << r.mid(2).trimmed();
        } else {
            // Source lines of one paragraph are joined with a single space, so where a text is
            // wrapped has no effect on the result.
            paragrafo += (paragrafo.isEmpty() ? QString() : QStringLiteral(" ")) + r;
        }
    }
    // The last paragraph may have no blank line after it.
    chiudi();
    return m;
}

const QByteArray kIntestazioneRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
    "\\viewkind4\\uc1";

// $ARTICOLO$ and $TITOLO$ go into the text literally; the real heading is stored in the row's
// DESCRIZIONE. Font sizes are in half points, so `\fs20` is 10 points.
QByteArray rtfArticolo(const Articolo &a)
{
    QByteArray out = kIntestazioneRtf + "\\pard\\qj\\f0\\fs20{\\b Art. $ARTICOLO$ - $TITOLO$}\\par\n";
    for (const QString &p : a.paragrafi)
        out += rtfEscape(p) + "\\par\n";
    return out + "}";
}

QByteArray rtfTitolo(const QStringList &righe)
{
    QByteArray out = kIntestazioneRtf + "\\pard\\qc\\f0\\fs20";
    // The space ends the control word `\fs20`; without it, a first line starting with a digit
    // would be read as part of the size.
    for (const QString &r : righe)
        out += ' ' + rtfEscape(r) + "\\par\n";
    return out + "}";
}

// One base-text letter as RTF, in 11-point Arial like the letters a user writes.
QByteArray rtfLettera(const QString &sorgente)
{
    QByteArray out = kIntestazioneRtf + "\\pard\\f0\\fs22\n";
    QString paragrafo;
    auto chiudi = [&] {
        // Each paragraph starts with `\pard`, which clears the alignment, indent and spacing left
        // by the one before, and then sets its own.
        if (!paragrafo.isEmpty())
            out += "\\pard\\qj\\sa120\\f0\\fs22 " + rtfEscape(paragrafo) + "\\par\n";
        paragrafo.clear();
    };
    bool inBlocco = false;
    for (const QString &grezza : righe(sorgente)) {
        const QString r = grezza.trimmed();
        if (r.startsWith(QLatin1Char('#')))
            continue;
        // The line is already trimmed, so an empty block line is just ">" and fails the "> " test.
        // Its `mid(2)` is then empty, which gives an empty indented line.
        const bool blocco = r == QLatin1String(">") || r.startsWith(QLatin1String("> "));
        // Any line outside the block ends it, blank ones included. No paragraph can be pending
        // here, since each block line has closed the one before it.
        if (inBlocco && !blocco)
            out += "\\pard\\sa120\\par\n"; // the space after the block
        inBlocco = blocco;
        if (blocco) {
            chiudi();
            // Indents are in twips, 1440 to the inch, so 5100 puts the block about 9 cm from the
            // left margin.
            out += "\\pard\\li5100\\f0\\fs22 " + rtfEscape(r.mid(2).trimmed()) + "\\par\n";
        } else if (r.startsWith(QLatin1String("= "))) {
            chiudi();
            out += "\\pard\\qc\\sa120\\f0\\fs22{\\b " + rtfEscape(r.mid(2).trimmed()) + "}\\par\n";
        } else if (r.startsWith(QLatin1String("* "))) {
            chiudi();
            out += "\\pard\\qj\\sa120\\f0\\fs22{\\b " + rtfEscape(r.mid(2).trimmed()) + "}\\par\n";
        } else if (r.startsWith(QLatin1String("- "))) {
            chiudi();
            out += "\\pard\\li360\\sa60\\f0\\fs22 " + rtfEscape(r.mid(2).trimmed()) + "\\par\n";
        } else if (r.isEmpty()) {
            chiudi();
        } else {
            paragrafo += (paragrafo.isEmpty() ? QString() : QStringLiteral(" ")) + r;
        }
    }
    chiudi();
    return out + "}";
}

void scriviLettere(const QDir &sorgenti, const QDir &data)
{
    if (!data.mkpath(QStringLiteral("TESTI")))
        errore(QStringLiteral("impossibile creare %1/TESTI").arg(data.path()));
    for (const QString &nome : sorgenti.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        // `chopped(4)` removes ".txt", so "lettera.txt" becomes "TESTI/lettera.rtf".
        const QString file = data.filePath(QStringLiteral("TESTI/") + nome.chopped(4) + QStringLiteral(".rtf"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(rtfLettera(sorgenti.filePath(nome))) < 0)
            errore(QStringLiteral("impossibile scrivere %1").arg(file));
        std::printf("%s\n", qPrintable(file));
    }
}

void scriviModello(const Modello &m, const QString &file)
{
    // Values are placed by position, so each row must follow the order of the fields in this
    // layout string.
    PacketData p;
    p.fields =
        CampiDaTracciato("IDUNICO:A PADRE:I ORDINE:I TIPONODO:I DESCRIZIONE:W255 TESTO:M DASTAMPARE:I");
    // The title node has IDUNICO 1; articles hang from it and take their id as position.
    p.rows.push_back({Value(1), Value(0), Value(1), Value(0), Value(m.titolo),
                      Value(QString::fromLatin1(rtfTitolo(m.sottotitolo))), Value(1)});
    int id = 1;
    for (const Articolo &a : m.articoli) {
        ++id;
        // The tag is removed here, so variants of an article show the same heading in the table.
        p.rows.push_back({Value(id), Value(1), Value(id), Value(1), Value(senzaEtichetta(a.titolo)),
                          Value(QString::fromLatin1(rtfArticolo(a))), Value(a.daStampare)});
    }
    // The seed is the first free id: three articles take ids 2, 3 and 4, and the seed is 5.
    p.autoIncSeed = id + 1;
    savePacketFile(file, p, PacketFormat::Xml);
}

void scriviMenuVariabili(const QString &sorgente, const QString &file)
{
    PacketData p;
    p.fields = CampiDaTracciato("TIPO:S2 ORDINE:I IDUNICO:A SEPARATOR:B NOME:W100 DESCRIZIONE:W255");
    int id = 0;
    for (const QString &r : righe(sorgente)) {
        if (r.trimmed().isEmpty() || r.startsWith(QLatin1Char('#')))
            continue;
        // A line needs exactly two bars, and its parts are kept untrimmed. "01|--Date|x" becomes a
        // separator named "Date" of type "01".
        const QStringList c = r.split(QLatin1Char('|'));
        if (c.size() != 3 ||
            (c[0] != QLatin1String("01") && c[0] != QLatin1String("10") && c[0] != QLatin1String("11")))
            errore(QStringLiteral("%1: riga non valida \"%2\"").arg(sorgente, r));
        // Skipped lines take no number, so ids and ORDINE run from 1 without gaps.
        ++id;
        const bool separatore = c[1].startsWith(QLatin1String("--"));
        p.rows.push_back({Value(c[0]), Value(id), Value(id), Value(separatore),
                          Value(separatore ? c[1].mid(2) : c[1]), Value(c[2])});
    }
    p.autoIncSeed = id + 1;
    savePacketFile(file, p, PacketFormat::Xml);
}

// Every system variable once, with the example texts a new pratica proposes.
void scriviVariabili(const QString &file)
{
    ClientDataSet tabella;
    tabella.setFieldDefs(CampiVariabili());
    tabella.createDataSet();
    QStringList visti;
    int contatore = 0;
    // The order of the codes matters: when several propose the same NOME, the description and text
    // of the first one are kept.
    for (int codice : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15}) {
        // A fresh table for each code, so the loop below sees only what that code proposes.
        ClientDataSet proposte;
        proposte.setFieldDefs(CampiVariabili());
        proposte.createDataSet();
        AggiungiVariabiliSistema(proposte, codice);
        for (proposte.first(); !proposte.eof(); proposte.next()) {
            const QString nome = proposte.value(QStringLiteral("NOME")).toString();
            if (visti.contains(nome))
                continue;
            visti << nome;
            AggiungiVariabileSistema(tabella, proposte.value(QStringLiteral("DESCRIZIONE")).toString(), nome,
                                     contatore, proposte.value(QStringLiteral("TESTO")).toString());
        }
    }
    saveToFile(tabella, file, PacketFormat::Xml);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: generamodelli <cartella dei testi> <cartella data>\n");
        return 2;
    }
    const QDir testi(QString::fromLocal8Bit(argv[1]));
    const QDir data(QString::fromLocal8Bit(argv[2]));
    try {
        QMap<QString, Articolo> comuni;
        // Read first, because the models resolve their "== @" headings against this map. It is
        // itself read with an empty map, so a shared article cannot refer to another. When a
        // heading and tag occur twice, the later article replaces the earlier one.
        for (const Articolo &a : leggi(testi.filePath(QStringLiteral("comuni.txt")), {}).articoli)
            comuni.insert(a.titolo, a);
        if (!data.mkpath(QStringLiteral("CONTRATTI")))
            errore(QStringLiteral("impossibile creare %1/CONTRATTI").arg(data.path()));
        // The pattern wants two characters before " - ", which keeps comuni.txt and
        // variabilipopup.txt out of the models.
        const QStringList modelli = testi.entryList({QStringLiteral("?? - *.txt")}, QDir::Files, QDir::Name);
        for (const QString &nome : modelli) {
            const Modello m = leggi(testi.filePath(nome), comuni);
            if (m.titolo.isEmpty() || m.articoli.isEmpty())
                errore(QStringLiteral("%1: manca il titolo o non ci sono articoli").arg(nome));
            const QString file =
                data.filePath(QStringLiteral("CONTRATTI/") + nome.chopped(4) + QStringLiteral(".XML"));
            scriviModello(m, file);
            // The cast gives `%lld` the exact type it expects, as the width of `qsizetype` depends
            // on the platform.
            std::printf("%s: %lld articoli\n", qPrintable(file), static_cast<long long>(m.articoli.size()));
        }
        scriviMenuVariabili(testi.filePath(QStringLiteral("variabilipopup.txt")),
                            data.filePath(QStringLiteral("VARIABILIPOPUP.CDS")));
        scriviVariabili(data.filePath(QStringLiteral("VARIABILI.CDS")));
        scriviLettere(QDir(testi.filePath(QStringLiteral("testi"))), data);
    } catch (const DataSetError &e) {
        std::fprintf(stderr, "generamodelli: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "generamodelli: %s\n", e.what());
        return 1;
    }
    return 0;
}
