#include "store/cartellalavoro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace qv
{

namespace
{

// Field 22 of /proc/<pid>/stat, counted after the command name (which may hold blanks and
// parentheses): the start time in clock ticks since boot. Empty when the process is gone.
QString avvioProcesso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    const qsizetype fine = stat.lastIndexOf(')');
    if (fine < 0)
        return {};
    const QList<QByteArray> campi = stat.mid(fine + 1).simplified().split(' ');
    // After ")" come the state (field 3) and so on: field 22 is the 20th.
    return campi.size() > 19 ? QString::fromLatin1(campi.at(19)) : QString();
}

} // namespace

QString PercorsoInCartella(const QString &cartella, const QString &nome)
{
    const QString esatto = QDir(cartella).filePath(nome);
    if (QFileInfo::exists(esatto))
        return esatto;
    const QStringList voci =
        QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &v : voci)
        if (v.compare(nome, Qt::CaseInsensitive) == 0)
            return QDir(cartella).filePath(v);
    return esatto;
}

bool RegistraProprietarioCartella(const QString &cartella, const QString &documento)
{
    const qint64 pid = QCoreApplication::applicationPid();
    return ScriviProprietarioCartella(cartella, {pid, avvioProcesso(pid), documento});
}

bool ScriviProprietarioCartella(const QString &cartella, const ProprietarioCartella &proprietario)
{
    QSaveFile f(QDir(cartella).filePath(kFileProprietario));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // One value a line: the process id, its start time, the document.
    const QByteArray testo = QByteArray::number(proprietario.pid) + '\n' + proprietario.avvio.toLatin1() + '\n' +
                             proprietario.documento.toUtf8() + '\n';
    return f.write(testo) == testo.size() && f.commit();
}

std::optional<ProprietarioCartella> LeggiProprietarioCartella(const QString &cartella)
{
    QFile f(QDir(cartella).filePath(kFileProprietario));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> righe = f.read(64 * 1024).split('\n');
    ProprietarioCartella p;
    bool ok = false;
    p.pid = righe.value(0).toLongLong(&ok);
    if (!ok || p.pid <= 0 || righe.size() < 3)
        return std::nullopt;
    p.avvio = QString::fromLatin1(righe.at(1));
    p.documento = QString::fromUtf8(righe.at(2));
    return p;
}

bool ProprietarioAttivo(const ProprietarioCartella &proprietario)
{
    const QString avvio = avvioProcesso(proprietario.pid);
    if (avvio.isEmpty())
        return false;
    return proprietario.avvio.isEmpty() || proprietario.avvio == avvio;
}

QStringList CartelleAbbandonate(const QString &radice)
{
    if (radice.isEmpty())
        return {};
    QStringList numeri = QDir(radice).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    numeri.removeIf([](const QString &n) {
        bool ok = false;
        return n.toInt(&ok) <= 0 || !ok;
    });
    std::sort(numeri.begin(), numeri.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    QStringList abbandonate;
    for (const QString &n : numeri) {
        const QString cartella = QDir(radice).filePath(n);
        const auto proprietario = LeggiProprietarioCartella(cartella);
        if (proprietario && !ProprietarioAttivo(*proprietario))
            abbandonate << cartella;
    }
    return abbandonate;
}

} // namespace qv
