#include "shell/infosistema.h"

#include "platform/userinteraction.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>

namespace qv
{

namespace
{

QString leggiProc(const char *file)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A "Name: value" line of a /proc file; empty when missing.
QString campoProc(const QString &testo, const QString &nome)
{
    const QRegularExpression re(QStringLiteral("^%1\\s*:\\s*(.*)$").arg(QRegularExpression::escape(nome)),
                                QRegularExpression::MultilineOption);
    return re.match(testo).captured(1).trimmed();
}

QString megabyte(const QString &meminfo, const char *campo)
{
    // meminfo gives kB; the list shows whole MB.
    const QString v = campoProc(meminfo, QString::fromLatin1(campo)).section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const qint64 kb = v.toLongLong(&ok);
    return ok ? QString::number(kb / 1024) + QStringLiteral(" Mb.") : QString();
}

} // namespace

QString DescriviSeparatore(QChar c);

namespace
{
QString nucleo()
{
    QString tipo = QSysInfo::kernelType();
    if (!tipo.isEmpty())
        tipo[0] = tipo[0].toUpper();
    return tipo + QLatin1Char(' ') + QSysInfo::kernelVersion();
}

QString separatore(const QString &s)
{
    return s.isEmpty() ? QString() : DescriviSeparatore(s.at(0));
}
} // namespace

QString VersioneSistemaOperativo()
{
    const QString nome = QSysInfo::prettyProductName();
    if (nome.isEmpty() || nome.startsWith(QLatin1String("Unknown")))
        return QStringLiteral("Unknown OS");
    return nome;
}

QString DescriviSeparatore(QChar c)
{
    if (c == QLatin1Char('.'))
        return QStringLiteral(". (punto)");
    if (c == QLatin1Char(','))
        return QStringLiteral(", (virgola)");
    return QString(c) + QStringLiteral(" (%1)").arg(c.unicode());
}

QList<RigaInfoSistema> RigheInfoSistema(QSize schermo, const QString &meminfo, const QString &cpuinfo)
{
    const QString mem = meminfo.isEmpty() ? leggiProc("/proc/meminfo") : meminfo;
    const QString cpu = cpuinfo.isEmpty() ? leggiProc("/proc/cpuinfo") : cpuinfo;
    const QLocale locale = QLocale::system();
    const QString nonDisponibile = QStringLiteral("Non disponibile");
    return {
        {QStringLiteral("Sistema operativo"), VersioneSistemaOperativo()},
        {QStringLiteral("Versione"), nucleo()},
        {},
        {QStringLiteral("CPU"), campoProc(cpu, QStringLiteral("model name"))},
        {QStringLiteral("Memoria totale"), megabyte(mem, "MemTotal")},
        {QStringLiteral("Memoria disponibile"), megabyte(mem, "MemAvailable")},
        {},
        {QStringLiteral("Risoluzione schermo"),
         QStringLiteral("%1 x %2").arg(schermo.width()).arg(schermo.height())},
        {},
        // Windows components the program once relied on; none of them exists here.
        {QStringLiteral("Internet Explorer"), nonDisponibile},
        {QStringLiteral("BDE"), nonDisponibile},
        {QStringLiteral("ADO"), nonDisponibile},
        {},
        {QStringLiteral("Cartella temporanea utente"), QDir::toNativeSeparators(QDir::tempPath())},
        {QStringLiteral("Cartella eseguibile (BinPath)"), cBinPath},
        {QStringLiteral("Cartella common (CommonPath)"), cCommonPath},
        {},
        {QStringLiteral("Separatore decimale"), separatore(locale.decimalPoint())},
        {QStringLiteral("Separatore migliaia"), separatore(locale.groupSeparator())},
    };
}

QString InfoSistemaTesto(const QList<RigaInfoSistema> &righe, bool url)
{
    QString out;
    for (const RigaInfoSistema &r : righe)
        if (!r.caption.isEmpty())
            out += r.caption + QStringLiteral(": ") + r.valore +
                   (url ? QStringLiteral("%0D%0A") : QStringLiteral("\r\n"));
    return out;
}

int SelezionaDaElenco(const QStringList &elenco, const QString &caption)
{
    if (elenco.isEmpty())
        return -1;
    return ui().chooseItem(caption, QString(), elenco, 0);
}

QSize DimensioniVisualizzatore(QSize immagine, QSize finestra)
{
    if (immagine.width() >= 800 || immagine.height() >= 600)
        return finestra;
    return {qMax(immagine.width() + 10, 250), qMax(immagine.height() + 26, 200)};
}

} // namespace qv
