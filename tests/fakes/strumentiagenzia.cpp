// A stand-in for the tax agency's telematic tools, for tests only: one program that answers as
// the Java runtime of the RLI control module (the classes MRLI12 and VisualXml) and as the five
// scripts of the multi-file toolkit, chosen by the name it is started under. It reads the
// toolkit's configuration files (../config/*.cfg from its working folder prog), reads its
// standard input whole, writes its result files first and its log (or awaited result) last.
//
// What it does is set by "scenario.ini" beside it (or in the folder above):
//   mode=ok|slow|hang|badcredentials|certificate|rejected|nolog|nofile   every run (default
//                                   ok); nolog ends without writing the awaited file, nofile
//                                   writes it but none of the results (the authenticated files)
//   log=<text>                      the text of the awaited file instead of the usual one ("\n"
//                                   for CR LF): a log with chosen phrases
//   controllo.mode=pass|fail        the control module passes every file it can read, or none
//   nota=..., nota_codifica=utf8|1252   a line added to the control's result, in that encoding
//   <role>.mode=...                 one run only (autentica, invio, download, ricevute,
//                                   visualizza, controllo, visualxml)
//   stdin_sha256=<hex>              the digest the secrets on stdin must have; another digest
//                                   answers as bad credentials
//   chunks=4, chunk_ms=300          the slow writer: the last file in pieces, locked meanwhile
//   protocol=..., expiry=dd/MM/yyyy, receipts=1
//   report=<file>                   a line per run: role, folder, arguments, stdin digest
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QThread>

#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

namespace
{

QMap<QString, QString> scenario;
QString role;

QString value(const QString &key, const QString &fallback = {})
{
    return scenario.value(role + QLatin1Char('.') + key, scenario.value(key, fallback));
}

void readScenario(const QString &program)
{
    const QString here = QFileInfo(program).absolutePath();
    for (const QString &dir : {here, QFileInfo(here).absolutePath()}) {
        QFile f(dir + QStringLiteral("/scenario.ini"));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && !line.startsWith(QLatin1Char('#')))
                scenario.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
        return;
    }
}

QByteArray readStdin()
{
    QByteArray all;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0)
            break;
        all.append(buf, n);
    }
    return all;
}

void report(const QStringList &arguments, const QByteArray &digest)
{
    const QString path = value(QStringLiteral("report"));
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::Append))
        return;
    f.write(("ruolo=" + role + "\tcartella=" + QDir::currentPath() + "\targomenti=" +
             arguments.join(QLatin1Char('|')) + "\tstdin_sha256=" + QString::fromLatin1(digest) + "\n")
                .toUtf8());
}

// The values of a configuration file, ARG1 first; empty when the file breaks the format.
QStringList readConfig(const QString &name)
{
    QFile f(QStringLiteral("../config/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList values;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &l = lines[i];
        if (i == lines.size() - 1 && l.isEmpty())
            break;
        const QByteArray head = "ARG" + QByteArray::number(i + 1) + ' ';
        if (!l.startsWith(head) || !l.endsWith('\r'))
            return {};
        values << QString::fromUtf8(l.mid(head.size(), l.size() - head.size() - 1));
    }
    return values;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The file the caller awaits: whole, or in pieces under a lock when the scenario is slow.
void writeLast(const QString &path, QByteArray bytes)
{
    if (const QString log = value(QStringLiteral("log")); !log.isEmpty())
        bytes = QString(log).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")).toUtf8();
    if (value(QStringLiteral("mode")) == QLatin1String("nolog"))
        return;
    if (value(QStringLiteral("mode")) != QLatin1String("slow")) {
        writeFile(path, bytes);
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    ::flock(f.handle(), LOCK_EX);
    const int chunks = qMax(1, value(QStringLiteral("chunks"), QStringLiteral("4")).toInt());
    const int pause = value(QStringLiteral("chunk_ms"), QStringLiteral("300")).toInt();
    const qsizetype size = (bytes.size() + chunks - 1) / chunks;
    for (int i = 0; i < chunks; ++i) {
        f.write(bytes.mid(i * size, size));
        f.flush();
        if (i + 1 < chunks)
            QThread::msleep(pause);
    }
}

[[noreturn]] void hang()
{
    // A child of its own in the same process group: ending the run must end both.
    if (::fork() == 0)
        for (;;)
            ::pause();
    for (;;)
        ::pause();
}

QStringList files(const QString &folder, const QString &mask)
{
    QStringList out;
    for (const QString &f : QDir(folder).entryList({mask}, QDir::Files, QDir::Name))
        out << folder + QLatin1Char('/') + f;
    return out;
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// A one-page PDF with a line of text, byte offsets computed.
QByteArray pdf(const QString &text)
{
    QByteArray safe = text.toLatin1();
    safe.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    const QByteArray stream = "BT /F1 12 Tf 72 760 Td (" + safe + ") Tj ET";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
    };
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray failureLog(const QString &mode)
{
    if (mode == QLatin1String("badcredentials"))
        return "Collegamento al server in corso\r\nCredenziali non valide\r\n";
    if (mode == QLatin1String("certificate"))
        return "Errore nel caricamento o nella verifica dei certificati\r\n";
    return {};
}

int autentica(const QString &mode)
{
    const QStringList cfg = readConfig(QStringLiteral("autenticaMF.cfg"));
    const QString log = QStringLiteral("vyx4.log");
    if (cfg.size() != 4) {
        writeLast(log, "Errore nella configurazione\r\n");
        return 0;
    }
    if (!QFileInfo::exists(cfg[2] + QStringLiteral("/UTEF.P12"))) {
        writeLast(log, failureLog(QStringLiteral("certificate")));
        return 0;
    }
    if (const QByteArray f = failureLog(mode); !f.isEmpty()) {
        writeLast(log, f);
        return 0;
    }
    for (const QString &dcm :
         mode == QLatin1String("nofile") ? QStringList() : files(cfg[0], QStringLiteral("*.dcm"))) {
        QFile in(dcm);
        in.open(QIODevice::ReadOnly);
        writeFile(cfg[1] + QLatin1Char('/') + QFileInfo(dcm).completeBaseName() + QStringLiteral(".ccf"),
                  "CCF\n" + in.readAll());
    }
    writeLast(log, ("Autenticazione dei file in corso\r\nCertificato utente: fine validita : " +
                    value(QStringLiteral("expiry"), QStringLiteral("31/12/2027")) +
                    "\r\nFINE OPERAZIONE DI AUTENTICAZIONE\r\n")
                       .toUtf8());
    return 0;
}

int invio(const QString &mode)
{
    const QStringList cfg = readConfig(QStringLiteral("invioMF.cfg"));
    const QString log = QStringLiteral("vyx5.log");
    if (cfg.size() != 8) {
        writeLast(log, "Errore nella configurazione\r\n");
        return 0;
    }
    if (const QByteArray f = failureLog(mode); !f.isEmpty()) {
        writeLast(log, f);
        return 0;
    }
    const QString protocollo = value(QStringLiteral("protocol"), QStringLiteral("24010112345678901"));
    QString testo;
    for (const QString &ccf : files(cfg[0], QStringLiteral("*.ccf"))) {
        const QString nome = QFileInfo(ccf).fileName();
        QFile::rename(ccf, cfg[6] + QLatin1Char('/') + nome + QStringLiteral("_[") + protocollo +
                               QLatin1Char(']'));
        testo += QStringLiteral("Il file %1 e' stato protocollato con il numero %2 in data %3\r\n")
                     .arg(nome, protocollo, today());
    }
    testo += QStringLiteral("FINE OPERAZIONE DI INVIO - %1 %2\r\n")
                 .arg(today(), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    writeLast(log, testo.toUtf8());
    return 0;
}

int download(const QString &mode)
{
    const QStringList cfg = readConfig(QStringLiteral("downloadMF.cfg"));
    const QString log = QStringLiteral("vyx.log");
    if (cfg.size() != 16) {
        writeLast(log, "Errore nella configurazione\r\n");
        return 0;
    }
    if (const QByteArray f = failureLog(mode); !f.isEmpty()) {
        writeLast(log, f);
        return 0;
    }
    const int n = value(QStringLiteral("receipts"), QStringLiteral("1")).toInt();
    const QString protocollo = value(QStringLiteral("protocol"), QStringLiteral("24010112345678901"));
    for (int i = 1; i <= n; ++i)
        writeFile(cfg[13] + QStringLiteral("/%1_RC_%2.rel").arg(protocollo).arg(i), "ricevuta cifrata\n");
    writeLast(log, "FINE OPERAZIONE DI DOWNLOAD\r\n");
    return 0;
}

int ricevute(const QString &mode)
{
    const QStringList cfg = readConfig(QStringLiteral("apriMF.cfg"));
    const QString log = QStringLiteral("vyx2.log");
    if (cfg.size() != 5) {
        writeLast(log, "Errore nella configurazione\r\n");
        return 0;
    }
    if (!QFileInfo::exists(cfg[2] + QStringLiteral("/UTEC.P12"))) {
        writeLast(log, failureLog(QStringLiteral("certificate")));
        return 0;
    }
    if (const QByteArray f = failureLog(mode); !f.isEmpty()) {
        writeLast(log, f);
        return 0;
    }
    for (const QString &f : files(cfg[0], QStringLiteral("*")))
        QFile::copy(f, cfg[1] + QLatin1Char('/') + QFileInfo(f).fileName());
    writeLast(log, ("Certificato di cifratura: fine validita : " +
                    value(QStringLiteral("expiry"), QStringLiteral("31/12/2027")) + "\r\nFINE OPERAZIONE\r\n")
                       .toUtf8());
    return 0;
}

int visualizza()
{
    const QStringList cfg = readConfig(QStringLiteral("visualizzaMF.cfg"));
    const QString log = QStringLiteral("vyx3.log");
    if (cfg.size() != 9) {
        writeLast(log, "Errore nella configurazione\r\n");
        return 0;
    }
    for (const QString &f : files(cfg[0], QStringLiteral("*"))) {
        const QString base = QFileInfo(f).completeBaseName();
        writeFile(cfg[1] + QLatin1Char('/') + base + QStringLiteral(".pdf"),
                  pdf(QStringLiteral("Ricevuta di registrazione ") + base));
    }
    writeLast(log, "FINE OPERAZIONE\r\n");
    return 0;
}

int java(const QStringList &args, const QString &mode)
{
    const qsizetype control = args.indexOf(QStringLiteral("it.finanze.entrate.sco.main.MRLI12"));
    if (control >= 0 && control + 3 < args.size()) {
        role = QStringLiteral("controllo");
        const QString rli = args[control + 1], dgn = args[control + 2], dcm = args[control + 3];
        QFile in(rli);
        const bool leggibile = in.open(QIODevice::ReadOnly);
        const QByteArray testo = leggibile ? in.readAll() : QByteArray();
        // pass: any file it can read passes; fail (or rejected): nothing passes; else an XML file does.
        const bool scarta = mode == QLatin1String("fail") || mode == QLatin1String("rejected");
        const bool passa =
            leggibile && !scarta && (mode == QLatin1String("pass") || testo.trimmed().startsWith('<'));
        if (passa)
            writeFile(dcm, testo);
        QByteArray esito = passa ? "ESITO: nessun errore rilevato\r\n"
                                 : "ESITO: file scartato\r\nERRORE 001 formato non valido\r\n";
        if (const QString nota = value(QStringLiteral("nota")); !nota.isEmpty())
            esito += (value(QStringLiteral("nota_codifica")) == QLatin1String("1252") ? nota.toLatin1()
                                                                                      : nota.toUtf8()) +
                     "\r\n";
        writeLast(dgn, esito);
        return 0;
    }
    const qsizetype show = args.indexOf(QStringLiteral("it.finanze.entrate.sco.common2012.VisualXml"));
    if (show >= 0 && show + 1 < args.size()) {
        role = QStringLiteral("visualxml");
        const QString dgn = args[show + 1];
        QFile in(dgn);
        in.open(QIODevice::ReadOnly);
        const QFileInfo fi(dgn);
        writeLast(fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".wri"),
                  "Modulo di controllo RLI12\r\n" + in.readAll());
        return 0;
    }
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString program = QString::fromLocal8Bit(argv[0]);
    const QString name = QFileInfo(program).fileName();
    const QStringList args = app.arguments().mid(1);
    readScenario(program);
    const QByteArray input = readStdin();
    const QByteArray digest = QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex();

    if (name.startsWith(QLatin1String("java")))
        role = args.contains(QStringLiteral("it.finanze.entrate.sco.main.MRLI12"))
                   ? QStringLiteral("controllo")
                   : QStringLiteral("visualxml");
    else if (name.startsWith(QLatin1String("runAutentica")))
        role = QStringLiteral("autentica");
    else if (name.startsWith(QLatin1String("runInvio")))
        role = QStringLiteral("invio");
    else if (name.startsWith(QLatin1String("runDownload")))
        role = QStringLiteral("download");
    else if (name.startsWith(QLatin1String("runVisualizzaRicevute")))
        role = QStringLiteral("visualizza");
    else if (name.startsWith(QLatin1String("runRicevute")))
        role = QStringLiteral("ricevute");
    else {
        std::fprintf(stderr, "strumento sconosciuto: %s\n", argv[0]);
        return 2;
    }
    report(args, digest);

    QString mode = value(QStringLiteral("mode"), QStringLiteral("ok"));
    const QString expected = value(QStringLiteral("stdin_sha256"));
    if (!expected.isEmpty() && expected.toLatin1().toLower() != digest)
        mode = QStringLiteral("badcredentials");
    if (mode == QLatin1String("hang"))
        hang();

    if (role == QLatin1String("controllo") || role == QLatin1String("visualxml"))
        return java(args, mode);
    if (role == QLatin1String("autentica"))
        return autentica(mode);
    if (role == QLatin1String("invio"))
        return invio(mode);
    if (role == QLatin1String("download"))
        return download(mode);
    if (role == QLatin1String("ricevute"))
        return ricevute(mode);
    return visualizza();
}
