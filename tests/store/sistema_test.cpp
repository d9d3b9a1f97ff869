#include "store/sistema.h"

#include "scripteduserinteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(VerificaIBAN, CheckDigits)
{
    const std::pair<const char *, bool> cases[] = {
        {"IT60X0542811101000000123456", true},
        {"IT60 X054 2811 1010 0000 0123 456", true}, // groups of four
        {"IT60X0542811101000000123457", false},      // one digit changed
        {"it60x0542811101000000123456", false},      // lower case
        {"GB82WEST12345698765432", true},
        {"DE89370400440532013000", true},
        {"IT60X054281110100000012345-", false},
        {"", false},
        {"IT", false},
    };
    for (const auto &[iban, valid] : cases)
        EXPECT_EQ(VerificaIBAN(iban), valid) << iban;
    EXPECT_EQ(LettereInNumeri("IT60"), "182960");
    EXPECT_EQ(LettereInNumeri("a-Z"), "a-35");
    EXPECT_EQ(ResiduoIBAN("it60x0542811101000000123456"), 0);
}

TEST(AdattaDimensioni, FitsAndKeepsTheRatio)
{
    const struct {
        double w, h, maxW, maxH, expW, expH;
    } cases[] = {
        {420, 297, 210, 297, 210, 148.5},                                 // landscape A3 into A4
        {100, 400, 210, 297, 74.25, 297}, {100, 100, 210, 297, 100, 100}, // fits already
        {500, 100, 0, 50, 250, 50},                                       // no width limit
        {500, 100, 200, 0, 200, 40},                                      // no height limit
        {0, 100, 210, 297, 0, 100},                                       // no ratio to keep
    };
    for (const auto &c : cases) {
        double w = c.w, h = c.h;
        AdattaDimensioni(w, h, c.maxW, c.maxH);
        EXPECT_DOUBLE_EQ(w, c.expW) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(h, c.expH) << c.w << "x" << c.h;
    }
}

TEST(RisoluzioneBitmap, FromPixelsPerMetre)
{
    QImage img(600, 300, QImage::Format_RGB32);
    img.setDotsPerMeterX(11811);
    EXPECT_EQ(RisoluzioneBitmap(img), 300);
    EXPECT_DOUBLE_EQ(LarghezzaBitmapMm(img), 600 / 300.0 * 25.4);
    EXPECT_DOUBLE_EQ(AltezzaBitmapMm(img), 300 / 300.0 * 25.4);
    EXPECT_EQ(RisoluzioneBitmap(QImage(10, 10, QImage::Format_RGB32)), 72); // no resolution set
    img.setDotsPerMeterX(3);
    EXPECT_EQ(RisoluzioneBitmap(img), 72) << "rounds to 0";
    img.setDotsPerMeterX(65536 + 11811); // only the low half of the field is read
    EXPECT_EQ(RisoluzioneBitmap(img), 300);
    EXPECT_EQ(RisoluzioneBitmap(QImage()), 72);
}

TEST(VersioneProgramma, FourNumbers)
{
    const QStringList parts = VersioneProgramma().split('.');
    ASSERT_EQ(parts.size(), 4);
    for (const QString &p : parts) {
        bool ok = false;
        p.toInt(&ok);
        EXPECT_TRUE(ok) << VersioneProgramma().toStdString();
    }
    EXPECT_TRUE(VersioneProgramma().startsWith(QStringLiteral(QV_VERSION)));
}

namespace
{

// A program running under the given executable name, ended with the test.
class FakeProcess
{
public:
    explicit FakeProcess(const QString &name) : exe(dir.path() + "/" + name)
    {
        EXPECT_TRUE(QFile::copy("/bin/sleep", exe));
        process.start(exe, {"30"});
        EXPECT_TRUE(process.waitForStarted());
    }
    ~FakeProcess()
    {
        process.kill();
        process.waitForFinished();
    }
    QTemporaryDir dir;
    QString exe;
    QProcess process;
};

} // namespace

TEST(Processi, FoundByNameWithoutCaseAndTerminated)
{
    // A name of this run's own, so that parallel runs do not see each other's processes.
    const QString name = QString("QVPROVA%1.EXE").arg(QCoreApplication::applicationPid());
    FakeProcess p(name);
    EXPECT_TRUE(ProcessoAttivo(name.toLower()));
    EXPECT_FALSE(ProcessoAttivo("NESSUNO.EXE"));
    EXPECT_FALSE(TerminaProcesso("NESSUNO.EXE"));
    EXPECT_TRUE(TerminaProcesso(p.exe)); // by full path
    ASSERT_TRUE(p.process.waitForFinished(5000));
    EXPECT_FALSE(ProcessoAttivo(name));
}

TEST(Processi, TerminaSetPointDeclinedTerminatesNothing)
{
    FakeProcess p("SetPoint.exe");
    ScriptedUserInteraction user;
    user.answers = {MessageButton::Cancel};
    EXPECT_FALSE(TerminaSetPoint(0));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text,
              "Attenzione! L'applicazione SetPoint di Logitech non è compatibile con la "
              "funzione selezionata. Provare a terminarla?");
    EXPECT_EQ(user.messages[0].enterResult(), MessageButton::Ok);
    EXPECT_EQ(user.busyCount, 0);
    EXPECT_EQ(p.process.state(), QProcess::Running);
}
