/*
 * Turns the raw content of an RLI file into checked values: an XML tree, contract type and
 * fulfilment texts, amounts, dates, the text of ownership shares, and an attachment written to
 * disk. No state passes from one call to the next, so the functions can be used in any order.
 * Reading the tree and decoding an attachment throw ErroreImportazioneRLI with a reason for the
 * user; the amount and date readers return false, and unknown codes give an empty result. For
 * attachments, the name is cleaned first, then a free path is picked from it, and the decoded
 * bytes are written to the path the caller passes.
 */
#include "telematic/importarlivalori.h"

#include "platform/clientdataset.h"
#include "store/fileroutines.h"
#include "store/listecampi.h"
#include "store/pacchettipratica.h"
#include "store/tipiadempimento.h"
#include "store/tipicontratto.h"
#include "telematic/allegatirli.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <vector>

namespace qv
{

namespace
{

// Being noreturn, it ends the branch that calls it: the DTD case in the tree reader has no break
// and relies on this.
[[noreturn]] void rifiuta(const QString &motivo)
{
    throw ErroreImportazioneRLI(motivo);
}

// The entry is dereferenced without a check, so every Contratto listed in the code table must have
// one.
QString testoTipo(Contratto c)
{
    return QString::fromUtf16(VoceTipoContratto(c)->tipo);
}

} // namespace

// Builds the tree in one pass with a stack of open elements, stopping at the first limit exceeded.
// Size and emptiness are checked before parsing, the root name and its loc:Documento child after
// it, so a returned tree always has both.
std::unique_ptr<NodoXml> LeggiAlberoRLI(const QByteArray &byte)
{
    if (byte.size() > kMassimoByteFileRLI)
        rifiuta(QStringLiteral("il file supera gli %1 MB che un file RLI può avere")
                    .arg(kMassimoByteFileRLI / (1024 * 1024)));
    if (byte.trimmed().isEmpty())
        rifiuta(QStringLiteral("il file è vuoto"));
    QXmlStreamReader x(byte);
    std::unique_ptr<NodoXml> radice;
    struct Livello {
        NodoXml *nodo;
        bool figli;
    };
    // The raw pointers stay good because children are added only to the element on top: while an
    // element is open, its parent gains no other child that could move it.
    std::vector<Livello> pila;
    // Names repeat in every module: one copy of each is shared by all its elements.
    QSet<QString> nomi;
    int elementi = 0;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // Refused before the reader goes on to expand what a declaration defines.
            rifiuta(
                QStringLiteral("il file contiene una dichiarazione DTD o riferimenti a entità, che un file "
                               "RLI non può avere"));
        case QXmlStreamReader::StartElement: {
            if (++elementi > kMassimoElementiRLI)
                rifiuta(QStringLiteral("il file ha più di %1 elementi").arg(kMassimoElementiRLI));
            // Checked before the push, so the stack never holds more than kMassimaProfonditaRLI
            // elements.
            if (int(pila.size()) >= kMassimaProfonditaRLI)
                rifiuta(QStringLiteral("il file ha elementi annidati oltre %1 livelli")
                            .arg(kMassimaProfonditaRLI));
            // The prefix is kept as part of the name, and the checks on "loc:Fornitura" and
            // "loc:Documento" compare it literally.
            const QStringView qualificato = x.qualifiedName();
            auto it = nomi.constFind(qualificato.toString());
            if (it == nomi.constEnd())
                it = nomi.insert(qualificato.toString());
            if (pila.empty()) {
                radice = std::make_unique<NodoXml>(*it);
                pila.push_back({radice.get(), false});
            } else {
                Livello &padre = pila.back();
                if (!padre.figli) {
                    padre.figli = true;
                    padre.nodo->testo.clear(); // the indentation before the first child
                }
                // The child is created before the stack grows; growing may reallocate it, so padre
                // must not be used after this line.
                pila.push_back({&padre.nodo->aggiungi(*it), false});
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            pila.pop_back();
            break;
        // Text may arrive in several pieces, hence the append. Once an element has a child,
        // further text directly inside it is dropped, so only leaf elements carry text.
        case QXmlStreamReader::Characters:
            if (!pila.empty() && !pila.back().figli)
                pila.back().nodo->testo += x.text();
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so this comes before the root checks; otherwise a
    // truncated file could pass with a partial tree.
    if (x.hasError())
        rifiuta(QStringLiteral("il file non è un documento XML ben formato (errore alla riga %1, colonna %2)")
                    .arg(x.lineNumber())
                    .arg(x.columnNumber()));
    if (!radice)
        rifiuta(QStringLiteral("il file non contiene alcun elemento XML"));
    if (radice->nome != QLatin1String("loc:Fornitura"))
        rifiuta(QStringLiteral("il file non è un file RLI: il suo elemento principale è \"%1\" invece di "
                               "\"loc:Fornitura\"")
                    .arg(radice->nome));
    if (!radice->figlio(u"loc:Documento"))
        rifiuta(QStringLiteral("il file non è un file RLI completo: manca l'elemento \"loc:Documento\""));
    return radice;
}

// One code can stand for several types, so the result is a list in the table's order: "S1" gives
// three texts, "S2" one, and an unknown code none.
QStringList TipoContrattoDaCodice(const QString &codice)
{
    using C = Contratto;
    static const QHash<QString, std::vector<C>> tabella = {
        {QStringLiteral("L1"), {C::Abitativo, C::AbitativoAgevolato, C::AbitativoTransitorio, C::Turistico}},
        {QStringLiteral("L2"), {C::AbitativoAgevolato, C::AbitativoStudenti}},
        {QStringLiteral("L3"), {C::Abitativo, C::AbitativoTransitorio, C::Turistico}},
        {QStringLiteral("S1"), {C::Autorimessa, C::NonAbitativo, C::Strumentale}},
        {QStringLiteral("S2"), {C::Strumentale}},
        {QStringLiteral("T1"), {C::FondoRustico}},
        {QStringLiteral("T2"), {C::FondoRustico}},
        {QStringLiteral("T3"), {C::Terreni}},
        {QStringLiteral("T4"), {C::TerreniParcheggio}},
    };
    QStringList tipi;
    for (C c : tabella.value(codice.trimmed()))
        tipi << testoTipo(c);
    return tipi;
}

// interaDurata matters only for code 2 and corrispettivo only for code 3. Any code outside 1 to 8
// leaves Nessuno, which becomes an empty string.
QString AdempimentoDaCodice(const QString &codice, bool interaDurata, bool corrispettivo)
{
    using A = Adempimento;
    const QString c = codice.trimmed();
    A a = A::Nessuno;
    if (c == QLatin1String("1"))
        a = A::ProrogaAnnualitaSuccessive;
    else if (c == QLatin1String("2"))
        a = interaDurata ? A::ProrogaUnicaSoluzione : A::ProrogaPrimaAnnualita;
    else if (c == QLatin1String("3"))
        a = corrispettivo ? A::CessioneConCorrispettivo : A::CessioneSenzaCorrispettivo;
    else if (c == QLatin1String("4"))
        a = A::Risoluzione;
    else if (c == QLatin1String("5"))
        a = A::Conguaglio;
    else if (c == QLatin1String("6"))
        a = A::Subentro;
    else if (c == QLatin1String("7"))
        a = A::RisoluzioneConCorrispettivo;
    else if (c == QLatin1String("8"))
        a = A::Rinegoziazione;
    return a == A::Nessuno ? QString() : TestoTipoAdempimento(a);
}

// Accepts an optional sign, digits and at most one point or comma, always taken as the decimal
// separator: "1.234,56" is refused, and "1.200" reads as 1.20.
bool ImportoDaRLI(const QString &testo, Fixed *importo)
{
    static const QRegularExpression forma(QStringLiteral("^([+-]?)([0-9]+)(?:[.,]([0-9]+))?$"));
    const QRegularExpressionMatch m = forma.match(testo.trimmed());
    if (!m.hasMatch())
        return false;
    QString decimali = m.captured(3);
    // Drops only zeros beyond the second decimal: "12,5000" becomes 12.50, while "12,345" keeps
    // three decimals and is refused below.
    while (decimali.size() > 2 && decimali.endsWith(QLatin1Char('0')))
        decimali.chop(1);
    if (decimali.size() > 2)
        return false; // a third decimal would be rounded away unseen
    const QString numero =
        m.captured(1) + m.captured(2) + (decimali.isEmpty() ? QString() : QLatin1Char('.') + decimali);
    return Fixed::parse(numero, 2, importo);
}

// Expects exactly eight digits, day, month, year: "05032024" is 5 March 2024. On failure, as with
// "31022024", *data is left untouched.
bool DataDaRLI(const QString &testo, QDate *data)
{
    const QString t = testo.trimmed();
    // Checking for plain digits first keeps out signs and spaces that toInt would accept.
    if (t.size() != 8 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const QDate d(t.mid(4, 4).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (!d.isValid())
        return false;
    *data = d;
    return true;
}

// Builds one line per share, such as surname, name and "(50%)". A share of "0", or one whose party
// is not in locatori, leaves a blank line, which the final trim removes only at the start or end.
QString TestoQuotePossesso(const QString &quote, ClientDataSet &locatori)
{
    const QString id = QStringLiteral("IDUNICO");
    QStringList voci;
    for (const RigaQuota &riga : ScomponiQuote(quote)) {
        const QString &quota = riga.percentuale;
        QString voce;
        // Looking up IDUNICO by itself tests whether the record exists; the id must be tested
        // first because it may be absent.
        if (riga.id && quota != QLatin1String("0") &&
            !locatori.lookup(id, {Value(int64_t(*riga.id))}, id).isNull()) {
            const std::vector<Value> chiave{Value(int64_t(*riga.id))};
            voce = locatori.lookup(id, chiave, QStringLiteral("COGNOME-RAGSOC")).toString() +
                   QLatin1Char(' ') + locatori.lookup(id, chiave, QStringLiteral("NOME")).toString();
            if (!quota.isEmpty())
                voce += QStringLiteral(" (") + quota + QStringLiteral("%) ");
        }
        voci << voce;
    }
    return voci.join(QStringLiteral("\r\n")).trimmed();
}

// Keeps only the part after the last slash or backslash and replaces unusual characters with "_":
// "C:\doc\canone*1.pdf" gives "canone_1.pdf", and "atto.txt" gives "atto.txt.PDF". An empty result
// means no usable name.
QString NomeAllegatoImportato(const QString &nome)
{
    constexpr qsizetype kMassimo = 120;
    QString n =
        nome.mid(std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\'))) + 1)
            .trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return {};
    for (QChar &c : n)
        if (!c.isLetterOrNumber() && c != u' ' && c != u'.' && c != u'-' && c != u'_' && c != u'(' &&
            c != u')')
            c = u'_';
    const QString pdf = QStringLiteral(".PDF");
    const bool estensione = n.endsWith(pdf, Qt::CaseInsensitive) && n.size() > pdf.size();
    QString base = estensione ? n.chopped(pdf.size()) : n;
    const QString coda = estensione ? n.right(pdf.size()) : pdf;
    // The limit covers the extension too: the base is cut to 116 characters so that ".PDF" is
    // never lost.
    base.truncate(kMassimo - coda.size());
    return base + coda;
}

// Tries the prefixed name first, but only if neither it nor the bare name is taken; otherwise it
// returns the first free ALLEGATO_n.PDF. It only picks the path and creates nothing, so a second
// call before the file is written gives the same answer.
QString FileAllegatoImportato(const QString &cartella, const QString &nome)
{
    QSet<QString> presenti;
    const QStringList voci =
        QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Names are compared in lower case because some file systems ignore case; folders and hidden
    // entries count as taken too.
    for (const QString &v : voci)
        presenti.insert(v.toLower());
    const QString sicuro = NomeAllegatoImportato(nome);
    const QString allegato = kPrefissoAllegatoRLI + QStringLiteral("-001-") + sicuro;
    if (!sicuro.isEmpty() && !presenti.contains(sicuro.toLower()) && !presenti.contains(allegato.toLower()))
        return QDir(cartella).filePath(allegato);
    for (int n = 1;; ++n) {
        const QString numerato = QStringLiteral("ALLEGATO_%1.PDF").arg(n);
        if (!presenti.contains(numerato.toLower()))
            return QDir(cartella).filePath(numerato);
    }
}

QByteArray DecodificaAllegatoRLI(const QString &base64)
{
    if (base64.size() > kMassimoByteFileRLI)
        rifiuta(QStringLiteral("l'allegato è più grande di quanto un file RLI possa contenere"));
    // Without the abort flag, invalid characters would be skipped and a damaged attachment would
    // decode to wrong bytes. Characters outside Latin-1 become "?", which is not Base64 and fails
    // as well.
    auto risultato = QByteArray::fromBase64Encoding(
        base64.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (risultato.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        rifiuta(QStringLiteral("il contenuto dell'allegato non è un testo Base64 valido"));
    return std::move(risultato.decoded);
}

QString SalvaAllegatoBase64(const QString &base64, const QString &file)
{
    // Decoding finishes before the write starts, so invalid Base64 throws without leaving a file
    // behind.
    ScriviFileNuovo(file, DecodificaAllegatoRLI(base64));
    return file;
}

} // namespace qv
