#include "taxes/tabellairpef.h"

#include "store/numeri.h"
#include "store/settaggi.h"
#include "store/tabelladistribuita.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace qv
{

namespace
{

constexpr double kSenzaLimite = std::numeric_limits<double>::infinity();

const char *const kNomiTipi[kTipiReddito] = {"DIPENDENTE", "PENSIONE", "PENSIONE75", "ALTRI"};

std::function<QDate()> &orologio()
{
    static std::function<QDate()> o;
    return o;
}

// A non-negative amount or rate written with digits and an optional decimal point (a comma is
// taken for one too); anything else, "nan" and "inf" included, is refused.
std::optional<double> numero(const QString &testo)
{
    static const QRegularExpression forma(QStringLiteral("^\\d{1,12}([.,]\\d{1,6})?$"));
    const QString t = testo.trimmed();
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    return QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

int tipoDaNome(const QString &nome)
{
    for (int i = 0; i < kTipiReddito; ++i)
        if (nome == QLatin1String(kNomiTipi[i]))
            return i;
    return -1;
}

class Lettore
{
public:
    Lettore(const QString &nomeFile, QString *errore) : nomeFile_(nomeFile), errore_(errore) {}

    bool leggi(const QByteArray &testo, std::vector<BloccoIrpef> &blocchi);

private:
    bool riga(const QStringList &campi);
    bool chiudiBlocco();
    bool errore(const QString &motivo)
    {
        *errore_ = QStringLiteral("La tabella IRPEF \"%1\" è danneggiata alla riga %2: %3.")
                       .arg(QDir::toNativeSeparators(nomeFile_))
                       .arg(linea_)
                       .arg(motivo);
        return false;
    }

    QString nomeFile_;
    QString *errore_;
    int linea_ = 0;
    int lineaBlocco_ = 0;
    std::vector<BloccoIrpef> blocchi_;
    bool aperto_ = false;
};

bool Lettore::leggi(const QByteArray &testo, std::vector<BloccoIrpef> &blocchi)
{
    const QStringList linee = QString::fromUtf8(testo).split(QLatin1Char('\n'));
    for (int n = 0; n < linee.size(); ++n) {
        linea_ = n + 1;
        const QString l = linee[n].trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        if (!riga(l.split(QLatin1Char(';'))))
            return false;
    }
    if (aperto_ && !chiudiBlocco())
        return false;
    if (blocchi_.empty()) {
        *errore_ = QStringLiteral("La tabella IRPEF \"%1\" non contiene alcun anno.")
                       .arg(QDir::toNativeSeparators(nomeFile_));
        return false;
    }
    blocchi = std::move(blocchi_);
    return true;
}

bool Lettore::riga(const QStringList &grezzi)
{
    QStringList campi;
    for (const QString &c : grezzi)
        campi << c.trimmed();
    static const QRegularExpression formaAnno(QStringLiteral("^\\d{4}$"));
    if (campi.size() < 2 || !formaAnno.match(campi[0]).hasMatch())
        return errore(QStringLiteral("attesi l'anno (quattro cifre) e il tipo di riga separati da \";\""));
    const int anno = campi[0].toInt();
    if (!aperto_ || anno != blocchi_.back().anno) {
        if (aperto_ && anno < blocchi_.back().anno)
            return errore(QStringLiteral("l'anno %1 viene dopo il %2: i blocchi vanno in ordine di anno")
                              .arg(anno)
                              .arg(blocchi_.back().anno));
        if (aperto_ && !chiudiBlocco())
            return false;
        blocchi_.push_back({});
        blocchi_.back().anno = anno;
        aperto_ = true;
        lineaBlocco_ = linea_;
    }
    BloccoIrpef &b = blocchi_.back();
    const QString &genere = campi[1];

    if (genere == QLatin1String("SCAGLIONE")) {
        if (campi.size() != 4)
            return errore(QStringLiteral("attesi anno;SCAGLIONE;fino a;aliquota"));
        const auto aliquota = numero(campi[3]);
        if (!aliquota || *aliquota > 100)
            return errore(QStringLiteral("l'aliquota deve essere un numero da 0 a 100"));
        if (!b.scaglioni.empty() && std::isinf(b.scaglioni.back().finoA))
            return errore(
                QStringLiteral("uno scaglione segue quello senza limite, che deve essere l'ultimo"));
        double finoA = kSenzaLimite;
        if (!campi[2].isEmpty()) {
            const auto f = numero(campi[2]);
            if (!f || *f <= 0)
                return errore(
                    QStringLiteral("il limite dello scaglione deve essere un importo maggiore di zero"));
            finoA = *f;
        }
        if (!b.scaglioni.empty() && finoA <= b.scaglioni.back().finoA)
            return errore(QStringLiteral("gli scaglioni non sono in ordine crescente"));
        b.scaglioni.push_back({finoA, *aliquota});
        return true;
    }

    if (genere != QLatin1String("DETRAZIONE") && genere != QLatin1String("MAGGIORAZIONE") &&
        genere != QLatin1String("MINIMO"))
        return errore(QStringLiteral("tipo di riga \"%1\" sconosciuto (SCAGLIONE, DETRAZIONE, MAGGIORAZIONE "
                                     "o MINIMO)")
                          .arg(genere));
    const int tipo = campi.size() > 2 ? tipoDaNome(campi[2]) : -1;
    if (tipo < 0)
        return errore(QStringLiteral("tipo di reddito mancante o sconosciuto (DIPENDENTE, PENSIONE, "
                                     "PENSIONE75 o ALTRI)"));

    if (genere == QLatin1String("DETRAZIONE")) {
        if (campi.size() != 8)
            return errore(
                QStringLiteral("attesi anno;DETRAZIONE;tipo;fino a;fisso;variabile;riferimento;divisore"));
        std::optional<double> v[5];
        for (int i = 0; i < 5; ++i)
            if (!(v[i] = numero(campi[3 + i])))
                return errore(QStringLiteral("\"%1\" non è un importo valido").arg(campi[3 + i]));
        if (*v[0] <= 0)
            return errore(QStringLiteral("il limite della fascia deve essere maggiore di zero"));
        if (*v[4] <= 0)
            return errore(QStringLiteral("il divisore deve essere maggiore di zero"));
        auto &fasce = b.detrazioni[size_t(tipo)];
        if (!fasce.empty() && *v[0] <= fasce.back().finoA)
            return errore(QStringLiteral("le fasce di detrazione %1 non sono in ordine crescente")
                              .arg(QLatin1String(kNomiTipi[tipo])));
        fasce.push_back({*v[0], *v[1], *v[2], *v[3], *v[4]});
        return true;
    }

    if (genere == QLatin1String("MAGGIORAZIONE")) {
        if (campi.size() != 6)
            return errore(QStringLiteral("attesi anno;MAGGIORAZIONE;tipo;oltre;fino a;importo"));
        const auto oltre = numero(campi[3]), finoA = numero(campi[4]), importo = numero(campi[5]);
        if (!oltre || !finoA || !importo || *finoA <= *oltre)
            return errore(QStringLiteral("attesi due limiti crescenti e un importo"));
        auto &righe = b.maggiorazioni[size_t(tipo)];
        if (!righe.empty() && *oltre < righe.back().finoA)
            return errore(QStringLiteral("le maggiorazioni %1 non sono in ordine crescente")
                              .arg(QLatin1String(kNomiTipi[tipo])));
        righe.push_back({*oltre, *finoA, *importo});
        return true;
    }

    if (campi.size() != 5)
        return errore(QStringLiteral("attesi anno;MINIMO;tipo;fino a;importo"));
    const auto finoA = numero(campi[3]), importo = numero(campi[4]);
    if (!finoA || !importo)
        return errore(QStringLiteral("attesi un limite e un importo"));
    b.minimi[size_t(tipo)].push_back({*finoA, *importo});
    return true;
}

bool Lettore::chiudiBlocco()
{
    const BloccoIrpef &b = blocchi_.back();
    auto incompleto = [&](const QString &manca) {
        *errore_ =
            QStringLiteral("La tabella IRPEF \"%1\" è danneggiata: il blocco dell'anno %2 (dalla riga %3) "
                           "è incompleto: %4.")
                .arg(QDir::toNativeSeparators(nomeFile_))
                .arg(b.anno)
                .arg(lineaBlocco_)
                .arg(manca);
        return false;
    };
    if (b.scaglioni.empty() || !std::isinf(b.scaglioni.back().finoA))
        return incompleto(QStringLiteral("manca l'ultimo scaglione, senza limite"));
    for (int t = 0; t < kTipiReddito; ++t)
        if (b.detrazioni[size_t(t)].empty())
            return incompleto(QStringLiteral("mancano le detrazioni %1").arg(QLatin1String(kNomiTipi[t])));
    return true;
}

} // namespace

double ImpostaIrpef(const BloccoIrpef &blocco, double reddito)
{
    double imposta = 0, inferiore = 0, resto = reddito;
    for (const BloccoIrpef::Scaglione &s : blocco.scaglioni) {
        if (resto <= 0)
            break;
        const double ampiezza = s.finoA - inferiore;
        imposta += std::min(resto, ampiezza) * s.aliquota / 100;
        resto -= ampiezza;
        inferiore = s.finoA;
    }
    return Arrotonda(imposta, 0);
}

double DetrazioneIrpef(const BloccoIrpef &blocco, TipoReddito tipo, double reddito)
{
    const size_t t = size_t(tipo);
    double d = 0;
    bool applicata = false;
    for (const BloccoIrpef::Fascia &f : blocco.detrazioni[t])
        if (reddito <= f.finoA) {
            d = f.fisso + f.variabile * (f.riferimento - reddito) / f.divisore;
            applicata = true;
            break;
        }
    if (!applicata)
        return 0;
    for (const BloccoIrpef::Maggiorazione &m : blocco.maggiorazioni[t])
        if (reddito > m.oltre && reddito <= m.finoA)
            d += m.importo;
    for (const BloccoIrpef::Minimo &m : blocco.minimi[t])
        if (reddito <= m.finoA && d < m.importo)
            d = m.importo;
    return Arrotonda(d, 0);
}

bool TabellaIrpef::carica(const QString &file, QString *errore)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *errore = QStringLiteral("Impossibile leggere la tabella IRPEF \"%1\".")
                      .arg(QDir::toNativeSeparators(file));
        return false;
    }
    return leggi(f.readAll(), file, errore);
}

bool TabellaIrpef::leggi(const QByteArray &testo, const QString &nomeFile, QString *errore)
{
    std::vector<BloccoIrpef> blocchi;
    if (!Lettore(nomeFile, errore).leggi(testo, blocchi))
        return false;
    blocchi_ = std::move(blocchi);
    return true;
}

const BloccoIrpef &TabellaIrpef::blocco(int anno) const
{
    static const BloccoIrpef vuoto; // a table not loaded: no brackets, no deductions
    if (blocchi_.empty())
        return vuoto;
    const BloccoIrpef *scelto = &blocchi_.front();
    for (const BloccoIrpef &b : blocchi_)
        if (b.anno <= anno)
            scelto = &b;
    return *scelto;
}

QString FileTabellaIrpef()
{
    return QDir(cSystemPath).filePath(QStringLiteral("IRPEF.TXT"));
}

bool CaricaTabellaIrpef(TabellaIrpef &tabella, QString *errore)
{
    return CaricaTabellaDistribuita(QStringLiteral("IRPEF.TXT"), tabella, errore);
}

QDate OggiImposte()
{
    return orologio() ? orologio()() : QDate::currentDate();
}

void ImpostaOrologioImposte(std::function<QDate()> o)
{
    orologio() = std::move(o);
}

} // namespace qv
