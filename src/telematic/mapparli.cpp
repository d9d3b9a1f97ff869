#include "telematic/mapparli.h"

#include "telematic/xmlrli.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace qv
{

namespace
{

bool errore(QString *e, const QString &testo)
{
    if (e)
        *e = testo;
    return false;
}

QString rigaTabella(int numero)
{
    return QStringLiteral("La riga %1 della tabella %2").arg(numero).arg(kFileMappaRLI);
}

bool tipoSezione(const QString &elemento, TipoSezioneRLI *tipo)
{
    static const std::pair<const char *, TipoSezioneRLI> sezioni[] = {
        {"loc:Soggetti", TipoSezioneRLI::Soggetti},
        {"loc:Immobili", TipoSezioneRLI::Immobili},
        {"loc:Relazioni", TipoSezioneRLI::Relazioni},
        {"loc:CanoniVariabili", TipoSezioneRLI::CanoniVariabili},
    };
    for (const auto &[nome, t] : sezioni)
        if (elemento == QLatin1String(nome)) {
            *tipo = t;
            return true;
        }
    return false;
}

} // namespace

bool LeggiMappaRLI(const QString &testo, MappaRLI *mappa, QString *e)
{
    MappaRLI m;
    enum class Parte { Dati, Adempimento, Nodi } parte = Parte::Dati;
    QString righe = testo;
    righe.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    righe.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList linee = righe.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < linee.size(); ++i) {
        const QString &linea = linee[i];
        const int numero = int(i) + 1;
        if (linea.startsWith(QLatin1String("START"))) {
            const QStringList campi = linea.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
            SezioneNodiRLI s;
            s.numero = numero;
            s.elemento = campi.value(2).trimmed();
            if (!tipoSezione(s.elemento, &s.tipo))
                return errore(e,
                              rigaTabella(numero) +
                                  QStringLiteral(" apre una sezione \"%1\" che l'importazione non conosce: "
                                                 "sono ammesse loc:Soggetti, loc:Immobili, loc:Relazioni e "
                                                 "loc:CanoniVariabili.")
                                      .arg(s.elemento));
            m.sezioni << s;
            parte = Parte::Nodi;
            continue;
        }
        if (parte == Parte::Nodi && linea.startsWith(QLatin1Char('*')))
            continue;
        if (parte == Parte::Dati && linea.startsWith(QLatin1String("CRONOLOGIA")))
            parte = Parte::Adempimento;
        const QStringList campi = linea.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (campi.isEmpty() || linea.trimmed().isEmpty())
            continue;
        if (campi.size() < 2)
            return errore(e, rigaTabella(numero) +
                                 QStringLiteral(" non è valida: servono la tabella, il campo e il percorso "
                                                "separati da tabulazioni."));
        RigaMappaRLI r;
        r.numero = numero;
        r.tabella = campi[0].trimmed();
        r.campo = campi[1].trimmed();
        for (qsizetype k = 2; k < campi.size(); ++k)
            r.percorso << campi[k].trimmed();
        switch (parte) {
        case Parte::Dati:
            m.datiGenerali << r;
            break;
        case Parte::Adempimento:
            m.adempimento << r;
            break;
        case Parte::Nodi:
            m.sezioni.last().righe << r;
            break;
        }
    }
    *mappa = std::move(m);
    return true;
}

bool CaricaMappaRLI(const QString &file, MappaRLI *mappa, QString *e)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return errore(e, QStringLiteral("Impossibile leggere la tabella di importazione \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(file), f.errorString()));
    const QByteArray byte = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return errore(e, QStringLiteral("Impossibile leggere la tabella di importazione \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(file), f.errorString()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString testo = utf8(byte);
    if (utf8.hasError())
        return errore(e, QStringLiteral("La tabella di importazione \"%1\" non è un testo UTF-8.")
                             .arg(QDir::toNativeSeparators(file)));
    return LeggiMappaRLI(testo, mappa, e);
}

QString TestoMappaRLI(const NodoXml *inizio, const QStringList &percorso)
{
    if (!inizio)
        return QStringLiteral("ERRORE");
    const NodoXml *n = inizio;
    // A name the file lacks ends the walk: looking further down from where it stopped would
    // take a same-named element of another part of the file (the contract's end date for the
    // end of an extension).
    for (const QString &nome : percorso) {
        const NodoXml *f = n->figlio(nome);
        if (!f)
            break;
        n = f;
    }
    return n->testo;
}

QString ValoreMappaRLI(const NodoXml *inizio, const RigaMappaRLI &riga)
{
    return riga.tabella + QLatin1Char('.') + riga.campo + QStringLiteral(": ") +
           TestoMappaRLI(inizio, riga.percorso);
}

QString DescrizioneRigaMappaRLI(const RigaMappaRLI &riga)
{
    return QStringLiteral("riga %1 della tabella %2 (%3 %4)")
        .arg(riga.numero)
        .arg(kFileMappaRLI, riga.tabella, riga.campo);
}

} // namespace qv
