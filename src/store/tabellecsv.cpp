#include "store/tabellecsv.h"

#include "platform/packetfile.h"
#include "platform/windows1252.h"
#include "store/pacchettipratica.h"

#include <QFile>
#include <QStringDecoder>

namespace qv
{

namespace
{

bool falso(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
    return false;
}

bool veroCsv(const QString &v)
{
    static const QStringList si = {QStringLiteral("1"),  QStringLiteral("S"),    QStringLiteral("SI"),
                                   QStringLiteral("SÌ"), QStringLiteral("TRUE"), QStringLiteral("VERO"),
                                   QStringLiteral("X")};
    return si.contains(v.trimmed().toUpper());
}

const char *const kUso =
    "Uso: convertitabella comuni|uffici FILE.csv TABELLA.CDS CAMPO=colonna ... [--separatore=;|,] "
    "[--codifica=utf-8|windows-1252] [--binario]\n"
    "  CAMPO: CODICE, COMUNE, PROVINCIA, CAP, SOPPRESSO (comuni) o CODICE, CITTA, PROVINCIA (uffici)\n"
    "  colonna: l'intestazione della colonna nel file, oppure #n per la colonna n (da 1)";

} // namespace

FieldDefs CampiTabellaComuni()
{
    return CampiDaTracciato("CODICE:W4 COMUNE:W60 PROVINCIA:W2 CAP:W5 SOPPRESSO:B");
}

FieldDefs CampiTabellaUffici()
{
    return CampiDaTracciato("CODICE:W5 CITTA:W150 PROVINCIA:W2");
}

QString DecodificaCsv(const QByteArray &bytes, CodificaCsv codifica)
{
    QByteArray dati = bytes;
    const bool segno = dati.startsWith("\xEF\xBB\xBF");
    if (segno)
        dati.remove(0, 3);
    if (codifica == CodificaCsv::Windows1252)
        return decodeWindows1252(dati);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString testo = utf8(dati);
    if (codifica == CodificaCsv::Utf8 || segno || !utf8.hasError())
        return testo;
    return decodeWindows1252(dati);
}

QChar SeparatoreCsv(const QString &primaRiga)
{
    return primaRiga.count(QLatin1Char(';')) > primaRiga.count(QLatin1Char(',')) ? QLatin1Char(';')
                                                                                 : QLatin1Char(',');
}

bool LeggiCsv(const QString &testo, QChar separatore, QList<QStringList> *record, QList<int> *righe,
              QString *errore)
{
    QList<QStringList> out;
    QList<int> inizi;
    QStringList corrente;
    QString campo;
    bool virgolette = false, campoIniziato = false;
    int riga = 1, inizio = 1, apertaA = 0;
    auto chiudiRecord = [&] {
        corrente << campo;
        // A line with nothing on it is no record.
        if (!(corrente.size() == 1 && corrente.front().isEmpty() && !campoIniziato)) {
            out << corrente;
            inizi << inizio;
        }
        corrente.clear();
        campo.clear();
        campoIniziato = false;
    };
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        if (virgolette) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < testo.size() && testo[i + 1] == QLatin1Char('"')) {
                    campo += QLatin1Char('"');
                    ++i;
                } else {
                    virgolette = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++riga;
                campo += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && campo.trimmed().isEmpty()) {
            campo.clear();
            virgolette = true;
            campoIniziato = true;
            apertaA = riga;
        } else if (c == separatore) {
            corrente << campo;
            campo.clear();
            campoIniziato = true;
        } else if (c == QLatin1Char('\r')) {
            // CR LF and a lone CR both end the line.
            if (i + 1 < testo.size() && testo[i + 1] == QLatin1Char('\n'))
                continue;
            chiudiRecord();
            inizio = ++riga;
        } else if (c == QLatin1Char('\n')) {
            chiudiRecord();
            inizio = ++riga;
        } else {
            campo += c;
        }
    }
    if (virgolette)
        return falso(errore, QStringLiteral("Riga %1: virgolette aperte e mai chiuse").arg(apertaA));
    if (!campo.isEmpty() || !corrente.isEmpty() || campoIniziato)
        chiudiRecord();
    if (record)
        *record = out;
    if (righe)
        *righe = inizi;
    return true;
}

bool ConvertiCsvInTabella(const QString &testo, const FieldDefs &campi, const MappaColonne &mappa,
                          QChar separatore, PacketData *pacchetto, QString *errore)
{
    QList<QStringList> record;
    QList<int> righe;
    if (!LeggiCsv(testo, separatore, &record, &righe, errore))
        return false;
    if (record.isEmpty())
        return falso(errore, QStringLiteral("Il file è vuoto: manca anche la riga di intestazione"));
    const QStringList intestazione = record.takeFirst();
    righe.takeFirst();

    // Which column fills each field.
    std::vector<int> colonna(size_t(campi.size()), -1);
    for (const auto &[campo, nomeColonna] : mappa) {
        int indice = -1;
        for (qsizetype f = 0; f < campi.size(); ++f)
            if (campi[f].name.compare(campo.trimmed(), Qt::CaseInsensitive) == 0)
                indice = int(f);
        if (indice < 0)
            return falso(errore, QStringLiteral("La tabella non ha il campo \"%1\"").arg(campo));
        int c = -1;
        if (nomeColonna.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const int n = nomeColonna.mid(1).toInt(&ok);
            if (ok && n >= 1 && n <= intestazione.size())
                c = n - 1;
        } else {
            for (qsizetype k = 0; k < intestazione.size(); ++k)
                if (intestazione[k].trimmed().compare(nomeColonna.trimmed(), Qt::CaseInsensitive) == 0) {
                    c = int(k);
                    break;
                }
        }
        if (c < 0)
            return falso(errore,
                         QStringLiteral("Il file non ha la colonna \"%1\" (per il campo %2); le colonne "
                                        "sono: %3")
                             .arg(nomeColonna, campi[indice].name, intestazione.join(QStringLiteral(", "))));
        colonna[size_t(indice)] = c;
    }
    const QString nomeCampo = campi.size() > 1 ? campi[1].name : QString();
    for (const QString &obbligatorio : {QStringLiteral("CODICE"), nomeCampo}) {
        for (qsizetype f = 0; f < campi.size(); ++f)
            if (campi[f].name == obbligatorio && colonna[size_t(f)] < 0)
                return falso(errore,
                             QStringLiteral("Manca la colonna da cui leggere il campo %1").arg(obbligatorio));
    }

    PacketData p;
    p.fields = campi;
    for (qsizetype r = 0; r < record.size(); ++r) {
        const QStringList &valori = record[r];
        std::vector<Value> riga(size_t(campi.size()));
        for (qsizetype f = 0; f < campi.size(); ++f) {
            const FieldDef &def = campi[f];
            const int c = colonna[size_t(f)];
            const QString v = c >= 0 && c < valori.size() ? valori[c].trimmed() : QString();
            if (def.type == FieldType::Boolean) {
                riga[size_t(f)] = Value(veroCsv(v));
                continue;
            }
            const QString su = v.toUpper();
            if (def.size > 0 && su.size() > def.size)
                return falso(errore,
                             QStringLiteral("Riga %1: il valore \"%2\" del campo %3 supera i %4 caratteri "
                                            "ammessi")
                                 .arg(righe[r])
                                 .arg(v, def.name)
                                 .arg(def.size));
            riga[size_t(f)] = su.isEmpty() ? Value() : Value(su);
        }
        p.rows.push_back(std::move(riga));
    }
    if (pacchetto)
        *pacchetto = std::move(p);
    return true;
}

int EseguiConvertiTabella(const QStringList &argomenti, QString *messaggio)
{
    auto esci = [&](int codice, const QString &testo) {
        if (messaggio)
            *messaggio = testo;
        return codice;
    };
    QStringList posizionali;
    MappaColonne mappa;
    QChar separatore;
    CodificaCsv codifica = CodificaCsv::Automatica;
    PacketFormat forma = PacketFormat::Xml;
    for (const QString &a : argomenti) {
        if (a.startsWith(QLatin1String("--separatore="))) {
            const QString s = a.mid(13);
            if (s != QLatin1String(";") && s != QLatin1String(","))
                return esci(2, QStringLiteral("Separatore non ammesso: \"%1\" (solo ; o ,)\n").arg(s) +
                                   QString::fromUtf8(kUso));
            separatore = s[0];
        } else if (a.startsWith(QLatin1String("--codifica="))) {
            const QString c = a.mid(11).toLower();
            if (c == QLatin1String("utf-8") || c == QLatin1String("utf8"))
                codifica = CodificaCsv::Utf8;
            else if (c == QLatin1String("windows-1252") || c == QLatin1String("cp1252"))
                codifica = CodificaCsv::Windows1252;
            else
                return esci(2, QStringLiteral("Codifica non ammessa: \"%1\"\n").arg(c) +
                                   QString::fromUtf8(kUso));
        } else if (a == QLatin1String("--binario")) {
            forma = PacketFormat::Binary;
        } else if (a.startsWith(QLatin1String("--"))) {
            return esci(2, QStringLiteral("Opzione sconosciuta: %1\n").arg(a) + QString::fromUtf8(kUso));
        } else if (posizionali.size() >= 3 && a.contains(QLatin1Char('='))) {
            const qsizetype uguale = a.indexOf(QLatin1Char('='));
            mappa.append({a.left(uguale), a.mid(uguale + 1)});
        } else {
            posizionali << a;
        }
    }
    if (posizionali.size() != 3 || mappa.isEmpty())
        return esci(2, QString::fromUtf8(kUso));
    const QString tipo = posizionali[0].toLower();
    FieldDefs campi;
    if (tipo == QLatin1String("comuni"))
        campi = CampiTabellaComuni();
    else if (tipo == QLatin1String("uffici"))
        campi = CampiTabellaUffici();
    else
        return esci(2, QStringLiteral("Tabella sconosciuta: \"%1\" (comuni o uffici)\n").arg(posizionali[0]) +
                           QString::fromUtf8(kUso));
    QFile f(posizionali[1]);
    if (!f.open(QIODevice::ReadOnly))
        return esci(
            1, QStringLiteral("Impossibile leggere il file \"%1\": %2").arg(posizionali[1], f.errorString()));
    const QString testo = DecodificaCsv(f.readAll(), codifica);
    if (separatore.isNull())
        separatore = SeparatoreCsv(testo.section(QLatin1Char('\n'), 0, 0));
    PacketData pacchetto;
    QString errore;
    if (!ConvertiCsvInTabella(testo, campi, mappa, separatore, &pacchetto, &errore))
        return esci(1, QStringLiteral("%1: %2. Nessun file è stato scritto.").arg(posizionali[1], errore));
    try {
        savePacketFile(posizionali[2], pacchetto, forma);
    } catch (const DataSetError &e) {
        return esci(1, e.message());
    }
    return esci(0,
                QStringLiteral("Scritte %1 righe in \"%2\".").arg(pacchetto.rows.size()).arg(posizionali[2]));
}

} // namespace qv
