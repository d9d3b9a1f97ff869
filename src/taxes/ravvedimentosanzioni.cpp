#include "taxes/ravvedimentosanzioni.h"

#include "store/tabelladistribuita.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace qv
{

namespace
{

using Limite = RigaSanzione::Limite;

// The fields of a line: ';' separates them; a field in double quotes keeps its blanks and may
// hold ';' ("" stands for one quote). False when a quote is left open or text follows it.
bool campi(const QString &linea, QStringList *out)
{
    QStringList r;
    int i = 0;
    const int n = int(linea.size());
    while (true) {
        QString campo;
        while (i < n && linea[i] == QLatin1Char(' '))
            ++i;
        if (i < n && linea[i] == QLatin1Char('"')) {
            ++i;
            bool chiuso = false;
            while (i < n) {
                if (linea[i] == QLatin1Char('"')) {
                    if (i + 1 < n && linea[i + 1] == QLatin1Char('"')) {
                        campo += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    chiuso = true;
                    break;
                }
                campo += linea[i++];
            }
            if (!chiuso)
                return false;
            while (i < n && linea[i] == QLatin1Char(' '))
                ++i;
            if (i < n && linea[i] != QLatin1Char(';'))
                return false;
        } else {
            const int fine = linea.indexOf(QLatin1Char(';'), i);
            campo = linea.mid(i, fine < 0 ? n - i : fine - i).trimmed();
            i = fine < 0 ? n : fine;
        }
        r << campo;
        if (i >= n)
            break;
        ++i; // the ';'
    }
    *out = r;
    return true;
}

bool numero(const QString &t, double *v)
{
    bool ok = false;
    *v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(*v);
}

int ordine(const RigaSanzione &r)
{
    return int(r.limite);
}

// Bands in the order they are tried: days ascending, then one year, two years, no limit.
bool primaFascia(const RigaSanzione &a, const RigaSanzione &b)
{
    if (ordine(a) != ordine(b))
        return ordine(a) < ordine(b);
    return a.giorni < b.giorni;
}

bool stessaFascia(const RigaSanzione &a, const RigaSanzione &b)
{
    return a.limite == b.limite && (a.limite != Limite::Giorni || a.giorni == b.giorni);
}

bool nellaFascia(const RigaSanzione &r, const QDate &scadenza, const QDate &pagamento, int giorni)
{
    switch (r.limite) {
    case Limite::Giorni:
        return giorni <= r.giorni;
    case Limite::Anno:
        return pagamento <= scadenza.addYears(1); // 29 February + 1 year is 28 February
    case Limite::Biennio:
        return pagamento <= scadenza.addYears(2);
    case Limite::Nessuno:
        return true;
    }
    return true;
}

QString nomeTabella(TabellaSanzione t)
{
    switch (t) {
    case TabellaSanzione::Registrazione:
        return QStringLiteral("REGISTRAZIONE");
    case TabellaSanzione::Versamento:
        return QStringLiteral("VERSAMENTO");
    case TabellaSanzione::Bollo:
        return QStringLiteral("BOLLO");
    }
    return {};
}

} // namespace

double RigaSanzione::sanzione(double importo, int gg, bool *conMinimo) const
{
    if (conMinimo)
        *conMinimo = false;
    if (!ammesso)
        return 0;
    double base = importo * percentuale / 100 * (perGiorno ? gg : 1);
    if (haMinimo && base < minimo) {
        base = minimo;
        if (conMinimo)
            *conMinimo = true;
    }
    return base * numeratore / denominatore;
}

QString RigaSanzione::formula(int gg) const
{
    return QString(testo).replace(QStringLiteral("{GG}"), QString::number(gg));
}

bool SanzioniRavvedimento::carica(const QString &file, QString *errore)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *errore =
            QStringLiteral("Impossibile leggere la tabella delle sanzioni del ravvedimento operoso \"%1\".")
                .arg(QDir::toNativeSeparators(file));
        return false;
    }
    return leggi(f.readAll(), file, errore);
}

bool SanzioniRavvedimento::leggi(const QByteArray &testo, const QString &nomeFile, QString *errore)
{
    const QString nome = QDir::toNativeSeparators(nomeFile);
    auto guasto = [&](int linea, const QString &perche) {
        *errore =
            QStringLiteral("La tabella delle sanzioni del ravvedimento operoso \"%1\" è danneggiata alla "
                           "riga %2: %3.")
                .arg(nome)
                .arg(linea)
                .arg(perche);
        return false;
    };
    std::vector<RigaSanzione> righe;
    const QStringList linee = QString::fromUtf8(testo).split(QLatin1Char('\n'));
    for (int n = 0; n < linee.size(); ++n) {
        const QString l = linee[n].trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const int numeroRiga = n + 1;
        QStringList c;
        if (!campi(l, &c) || c.size() != 10)
            return guasto(numeroRiga,
                          QStringLiteral("attesi dieci campi separati da punto e virgola, i testi "
                                         "tra virgolette"));
        RigaSanzione r;
        r.riga = numeroRiga;
        if (c[0] == QLatin1String("REGISTRAZIONE"))
            r.tabella = TabellaSanzione::Registrazione;
        else if (c[0] == QLatin1String("VERSAMENTO"))
            r.tabella = TabellaSanzione::Versamento;
        else if (c[0] == QLatin1String("BOLLO"))
            r.tabella = TabellaSanzione::Bollo;
        else
            return guasto(numeroRiga,
                          QStringLiteral("la tabella deve essere REGISTRAZIONE, VERSAMENTO o BOLLO"));
        r.violazioneDal = QDate::fromString(c[1], Qt::ISODate);
        r.pagamentoDal = QDate::fromString(c[2], Qt::ISODate);
        if (!r.violazioneDal.isValid() || !r.pagamentoDal.isValid())
            return guasto(numeroRiga, QStringLiteral("le date devono essere scritte come aaaa-mm-gg"));
        bool ok = true;
        if (c[3].isEmpty())
            r.limite = Limite::Nessuno;
        else if (c[3] == QLatin1String("ANNO"))
            r.limite = Limite::Anno;
        else if (c[3] == QLatin1String("BIENNIO"))
            r.limite = Limite::Biennio;
        else {
            r.limite = Limite::Giorni;
            r.giorni = c[3].toInt(&ok);
            if (!ok || r.giorni < 1)
                return guasto(numeroRiga,
                              QStringLiteral("il limite della fascia deve essere un numero di giorni, ANNO, "
                                             "BIENNIO o vuoto"));
        }
        if (c[4] == QLatin1String("NO")) {
            r.ammesso = false;
        } else {
            const QStringList frazione = c[4].split(QLatin1Char('/'));
            bool okN = false, okD = true;
            r.numeratore = frazione.value(0).toInt(&okN);
            if (frazione.size() == 2)
                r.denominatore = frazione[1].toInt(&okD);
            if (frazione.size() > 2 || !okN || !okD || r.numeratore < 1 || r.denominatore < 1)
                return guasto(numeroRiga,
                              QStringLiteral("la riduzione deve essere NO, 1 o una frazione n/d"));
            if (!numero(c[5], &r.percentuale) || r.percentuale < 0 || r.percentuale > 1000)
                return guasto(numeroRiga,
                              QStringLiteral("la percentuale della sanzione manca o non è un numero"));
            if (c[6] != QLatin1String("S") && c[6] != QLatin1String("N"))
                return guasto(numeroRiga, QStringLiteral("il campo \"per giorno\" deve essere S o N"));
            r.perGiorno = c[6] == QLatin1String("S");
            if (!c[7].isEmpty()) {
                r.haMinimo = true;
                if (!numero(c[7], &r.minimo) || r.minimo < 0)
                    return guasto(numeroRiga, QStringLiteral("il minimo della sanzione non è un importo"));
            }
            r.testo = c[8];
            r.testoMinimo = c[9];
            if (r.haMinimo && r.testoMinimo.isEmpty())
                return guasto(numeroRiga, QStringLiteral("manca il testo della sanzione minima"));
        }
        for (const RigaSanzione &altra : righe)
            if (altra.tabella == r.tabella && altra.violazioneDal == r.violazioneDal &&
                stessaFascia(altra, r) && altra.pagamentoDal == r.pagamentoDal)
                return guasto(numeroRiga, QStringLiteral("ripete la fascia della riga %1").arg(altra.riga));
        righe.push_back(r);
    }

    // Every regime must answer for every delay and every payment after its violations began.
    std::map<std::pair<int, QDate>, std::vector<const RigaSanzione *>> regimi;
    for (const RigaSanzione &r : righe)
        regimi[{int(r.tabella), r.violazioneDal}].push_back(&r);
    for (const auto &[chiave, elenco] : regimi) {
        const RigaSanzione &prima = *elenco.front();
        if (std::none_of(elenco.begin(), elenco.end(),
                         [](const RigaSanzione *r) { return r->limite == Limite::Nessuno; }))
            return guasto(prima.riga,
                          QStringLiteral("il regime %1 del %2 non ha la fascia senza limite (quarto "
                                         "campo vuoto)")
                              .arg(nomeTabella(prima.tabella),
                                   prima.violazioneDal.toString(QStringLiteral("dd/MM/yyyy"))));
        for (const RigaSanzione *r : elenco)
            if (std::none_of(elenco.begin(), elenco.end(), [&](const RigaSanzione *s) {
                    return stessaFascia(*s, *r) && s->pagamentoDal <= s->violazioneDal;
                }))
                return guasto(r->riga,
                              QStringLiteral("la fascia non ha una riga per i pagamenti dall'inizio del "
                                             "regime (terzo campo non successivo al secondo)"));
    }
    for (TabellaSanzione t :
         {TabellaSanzione::Registrazione, TabellaSanzione::Versamento, TabellaSanzione::Bollo})
        if (std::none_of(righe.begin(), righe.end(), [t](const RigaSanzione &r) { return r.tabella == t; })) {
            *errore =
                QStringLiteral("La tabella delle sanzioni del ravvedimento operoso \"%1\" non contiene le "
                               "righe %2.")
                    .arg(nome, nomeTabella(t));
            return false;
        }
    righe_ = std::move(righe);
    return true;
}

QDate SanzioniRavvedimento::ultimaData() const
{
    QDate d;
    for (const RigaSanzione &r : righe_)
        d = std::max({d, r.violazioneDal, r.pagamentoDal});
    return d;
}

const RigaSanzione *SanzioniRavvedimento::riga(TabellaSanzione tabella, const QDate &scadenza,
                                               const QDate &pagamento, int giorni) const
{
    QDate regime;
    for (const RigaSanzione &r : righe_)
        if (r.tabella == tabella && r.violazioneDal <= scadenza &&
            (!regime.isValid() || r.violazioneDal > regime))
            regime = r.violazioneDal;
    if (!regime.isValid())
        return nullptr;
    std::vector<const RigaSanzione *> elenco;
    for (const RigaSanzione &r : righe_)
        if (r.tabella == tabella && r.violazioneDal == regime)
            elenco.push_back(&r);
    std::stable_sort(elenco.begin(), elenco.end(),
                     [](const RigaSanzione *a, const RigaSanzione *b) { return primaFascia(*a, *b); });
    for (const RigaSanzione *fascia : elenco) {
        if (!nellaFascia(*fascia, scadenza, pagamento, giorni))
            continue;
        const RigaSanzione *scelta = nullptr;
        for (const RigaSanzione *r : elenco)
            if (stessaFascia(*r, *fascia) && r->pagamentoDal <= pagamento &&
                (!scelta || r->pagamentoDal > scelta->pagamentoDal))
                scelta = r;
        return scelta;
    }
    return nullptr;
}

bool CaricaSanzioniRavvedimento(SanzioniRavvedimento &tabella, QString *errore)
{
    return CaricaTabellaDistribuita(QString::fromLatin1(SanzioniRavvedimento::kFile), tabella, errore);
}

} // namespace qv
