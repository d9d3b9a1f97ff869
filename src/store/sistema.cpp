#include "store/sistema.h"

#include "platform/messaggi.h"
#include "platform/settings.h"
#include "platform/userinteraction.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cmath>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#ifndef QV_VERSION
#define QV_VERSION "0.0"
#endif

namespace qv
{

bool IsAmministratore()
{
    return Settings::machineWritable();
}

QString VersioneProgramma()
{
    QStringList parti = QStringLiteral(QV_VERSION).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    while (parti.size() < 4)
        parti << QStringLiteral("0");
    return parti.mid(0, 4).join(QLatin1Char('.'));
}

namespace
{

struct Processo {
    pid_t pid;
    uid_t uid;
    QStringList percorsi; // executable path and argv[0] as the process shows them
    QStringList nomi;     // the same without folders, and the kernel's short name
};

QString ultimoComponente(const QString &p)
{
    const qsizetype i = qMax(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    return p.mid(i + 1);
}

// A snapshot of the running processes; processes that end while it is taken are left out.
std::vector<Processo> processi()
{
    std::vector<Processo> out;
    const QStringList voci = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &v : voci) {
        bool numero = false;
        const pid_t pid = pid_t(v.toInt(&numero));
        if (!numero)
            continue;
        const QString base = QStringLiteral("/proc/") + v;
        Processo p{pid, uid_t(-1), {}, {}};
        p.uid = QFileInfo(base).ownerId();
        const QString exe = QFile::symLinkTarget(base + QStringLiteral("/exe"));
        if (!exe.isEmpty())
            p.percorsi << exe;
        QFile cmd(base + QStringLiteral("/cmdline"));
        if (cmd.open(QIODevice::ReadOnly)) {
            const QByteArray argv0 = cmd.read(4096).split('\0').value(0);
            if (!argv0.isEmpty())
                p.percorsi << QFile::decodeName(argv0);
        }
        for (const QString &x : p.percorsi)
            p.nomi << ultimoComponente(x);
        QFile comm(base + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly))
            p.nomi << QString::fromLocal8Bit(comm.readAll()).trimmed();
        out.push_back(std::move(p));
    }
    return out;
}

bool contieneSenzaMaiuscole(const QStringList &l, const QString &s)
{
    return l.contains(s, Qt::CaseInsensitive);
}

bool terminaInterattivo(const QString &domanda, const QString &eseguibile, const QString &fallimento,
                        int attesaMs)
{
    if (!ConfermaOkAnnulla(domanda, MessageButton::Ok))
        return false;
    BusyCursor attesa;
    TerminaProcesso(eseguibile);
    // Wait with the windows alive: the process needs the time to go.
    QEventLoop loop;
    QTimer::singleShot(attesaMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (ProcessoAttivo(eseguibile)) {
        MostraInformazione(fallimento);
        return false;
    }
    return true;
}

} // namespace

bool ProcessoAttivo(const QString &nomeEseguibile)
{
    if (nomeEseguibile.isEmpty())
        return false;
    for (const Processo &p : processi())
        if (contieneSenzaMaiuscole(p.nomi, nomeEseguibile))
            return true;
    return false;
}

bool TerminaProcesso(const QString &nomeOPercorso)
{
    bool risultato = false;
    if (nomeOPercorso.isEmpty())
        return false;
    for (const Processo &p : processi()) {
        if (p.pid == ::getpid() || p.uid != ::geteuid())
            continue;
        if (contieneSenzaMaiuscole(p.nomi, nomeOPercorso) ||
            contieneSenzaMaiuscole(p.percorsi, nomeOPercorso))
            risultato = ::kill(p.pid, SIGTERM) == 0;
    }
    return risultato;
}

bool TerminaSetPoint(int attesaMs)
{
    return terminaInterattivo(
        QStringLiteral("Attenzione! L'applicazione SetPoint di Logitech non è compatibile con "
                       "la funzione selezionata. Provare a terminarla?"),
        QStringLiteral("SETPOINT.EXE"),
        QStringLiteral("Attenzione! L'applicazione SetPoint è ancora in esecuzione. "
                       "Impossibile proseguire"),
        attesaMs);
}

bool TerminaSplwow64(int attesaMs)
{
    return terminaInterattivo(
        QStringLiteral("Attenzione! L'applicazione SPLWOW64 interferisce con la funzione "
                       "selezionata. Provare a terminarla?"),
        QStringLiteral("SPLWOW64.EXE"),
        QStringLiteral("Non è stato possibile interrompere l'esecuzione di SPLWOW64"), attesaMs);
}

int RisoluzioneBitmap(const QImage &bitmap)
{
    if (bitmap.isNull())
        return 72;
    // A picture loaded without a resolution keeps the one every new image gets: that is "not
    // set", which counts as 72 dpi.
    static const int nonImpostata = QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX();
    if (bitmap.dotsPerMeterX() == nonImpostata)
        return 72;
    // A bitmap file keeps the resolution as pixels per metre; the low 16 bits are what counts.
    const int perMetro = bitmap.dotsPerMeterX() & 0xFFFF;
    const int dpi = int(std::lround(perMetro / 39.370079));
    return dpi == 0 ? 72 : dpi;
}

double LarghezzaBitmapMm(const QImage &bitmap)
{
    const int r = RisoluzioneBitmap(bitmap);
    return r < 1 ? 0.0 : bitmap.width() / double(r) * 25.4;
}

double AltezzaBitmapMm(const QImage &bitmap)
{
    const int r = RisoluzioneBitmap(bitmap);
    return r < 1 ? 0.0 : bitmap.height() / double(r) * 25.4;
}

void AdattaDimensioni(double &larghezza, double &altezza, double larghezzaMax, double altezzaMax)
{
    if (larghezza <= 0 || altezza <= 0)
        return; // no ratio to keep
    const double q = larghezza / altezza;
    if (larghezzaMax > 0 && larghezza > larghezzaMax) {
        larghezza = larghezzaMax;
        altezza = larghezzaMax / q;
    }
    if (altezzaMax > 0 && altezza > altezzaMax) {
        altezza = altezzaMax;
        larghezza = altezzaMax * q;
    }
}

QString LettereInNumeri(const QString &testo)
{
    QString out;
    for (QChar c : testo) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            out += QString::number(c.unicode() - 'A' + 10);
        else
            out += c;
    }
    return out;
}

int ResiduoIBAN(const QString &iban)
{
    const QString numero = LettereInNumeri(iban.mid(4) + iban.left(4));
    if (numero.isEmpty())
        return 0;
    QString resto;
    qsizetype pos = 0;
    while (pos < numero.size()) {
        const qsizetype prendi = 9 - resto.size();
        const QString pezzo = resto + numero.mid(pos, prendi);
        pos += prendi;
        for (QChar c : pezzo)
            if (!c.isDigit() || c.unicode() > '9')
                return 0;
        resto = QString::number(pezzo.toLongLong() % 97);
    }
    return resto.toInt();
}

bool VerificaIBAN(const QString &iban)
{
    QString s = iban;
    s.remove(QLatin1Char(' '));
    return ResiduoIBAN(s) == 1;
}

} // namespace qv
