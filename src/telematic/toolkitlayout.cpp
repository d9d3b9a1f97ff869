#include "telematic/toolkitlayout.h"

#include "platform/messaggi.h"
#include "platform/settings.h"
#include "store/fileroutines.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace qv
{

namespace
{

struct Run {
    const char *config;
    const char *impostazione;
    const char *script;
    const char *log;
};

// In the order of EsecuzioneKit.
const Run kRuns[] = {
    {"autenticaMF.cfg", "ScriptAutentica", "runAutentica.sh", "vyx4.log"},
    {"invioMF.cfg", "ScriptInvio", "runInvio.sh", "vyx5.log"},
    {"downloadMF.cfg", "ScriptDownload", "runDownload.sh", "vyx.log"},
    {"apriMF.cfg", "ScriptRicevute", "runRicevute.sh", "vyx2.log"},
    {"visualizzaMF.cfg", "ScriptVisualizzaRicevute", "runVisualizzaRicevute.sh", "vyx3.log"},
};

const Run &run(EsecuzioneKit r)
{
    return kRuns[int(r)];
}

constexpr int kAttesaPredefinita = 300;
const QString kPercorsoLogin = QStringLiteral("/TelentWebLogin/j_security_check");

} // namespace

ToolkitLayout::ToolkitLayout() : ToolkitLayout(cCommonPath) {}

ToolkitLayout::ToolkitLayout(const QString &cartellaComune) : comune_(cartellaComune) {}

QString ToolkitLayout::Impostazione(const QString &nome, const QString &predefinito)
{
    for (SettingsScope s : {SettingsScope::User, SettingsScope::Machine})
        if (auto v = Settings::value(s, kChiaveTelematica, nome); v && !v->trimmed().isEmpty())
            return v->trimmed();
    return predefinito;
}

QString ToolkitLayout::radice() const
{
    return comune_ + QStringLiteral("/Entratel-Multifile");
}

QString ToolkitLayout::config() const
{
    return radice() + QStringLiteral("/config");
}

QString ToolkitLayout::prog() const
{
    return radice() + QStringLiteral("/prog");
}

QString ToolkitLayout::cartella(const QString &nome) const
{
    return radice() + QStringLiteral("/Entratel_MF_cartelle/") + nome;
}

QString ToolkitLayout::fileConfigurazione(EsecuzioneKit r) const
{
    return config() + QLatin1Char('/') + QString::fromLatin1(run(r).config);
}

QString ToolkitLayout::script(EsecuzioneKit r) const
{
    // Only a name inside prog: the setting cannot point the toolkit's runs elsewhere.
    const QString nome =
        QFileInfo(Impostazione(QString::fromLatin1(run(r).impostazione), QString::fromLatin1(run(r).script)))
            .fileName();
    return prog() + QLatin1Char('/') + nome;
}

QString ToolkitLayout::log(EsecuzioneKit r) const
{
    return prog() + QLatin1Char('/') + QString::fromLatin1(run(r).log);
}

QString ToolkitLayout::certificatoUtente() const
{
    return cartella(kCertificatoUtente);
}

bool ToolkitLayout::CodiceFiscaleCartellaValido(const QString &cf)
{
    static const QRegularExpression re(QStringLiteral("^([A-Za-z0-9]{16}|[0-9]{11})$"));
    return re.match(cf).hasMatch();
}

namespace
{
QString sottoCartella(const QString &base, const QString &cf, QString *errore)
{
    if (cf.isEmpty())
        return base;
    if (!ToolkitLayout::CodiceFiscaleCartellaValido(cf)) {
        if (errore)
            *errore = QStringLiteral("Il codice fiscale \"%1\" non è valido: deve avere 16 lettere e cifre, "
                                     "oppure 11 cifre")
                          .arg(cf);
        return {};
    }
    return base + QLatin1Char('/') + cf.toUpper();
}
} // namespace

QString ToolkitLayout::cartellaAmbienteIntermediario(const QString &cf, QString *errore) const
{
    return sottoCartella(certificatoUtente(), cf.trimmed(), errore);
}

QString ToolkitLayout::cartellaRicevutePdf(const QString &cf, QString *errore) const
{
    const QString base = cartella(QStringLiteral("ricevute_pdf/locazioni"));
    if (cf.trimmed().isEmpty()) {
        if (errore)
            *errore = QStringLiteral("Manca il codice fiscale della cartella delle ricevute");
        return {};
    }
    return sottoCartella(base, cf.trimmed(), errore);
}

QString ToolkitLayout::java() const
{
    return Impostazione(QStringLiteral("Java"), comune_ + QStringLiteral("/jre7/bin/java"));
}

QString ToolkitLayout::cartellaModuloControllo() const
{
    return comune_ + QStringLiteral("/controlli");
}

QString ToolkitLayout::databaseDesktop() const
{
    return Impostazione(
        QStringLiteral("DatabaseDesktopTelematico"),
        QDir::homePath() +
            QStringLiteral("/DesktopTelematico/DesktopTelematico/databases/Desktop/seg0/c470.dat"));
}

int ToolkitLayout::limiteAttesaMs() const
{
    bool ok = false;
    const int secondi = Impostazione(QStringLiteral("TempoMassimoAttesa"), QString()).toInt(&ok);
    return (ok && secondi > 0 && secondi <= 24 * 3600 ? secondi : kAttesaPredefinita) * 1000;
}

QString ToolkitLayout::PercorsoPreferenzeDesktop(const QString &archivio)
{
    auto cartella = [](const QString &p) { // up to and including the last separator
        const qsizetype i = std::max(p.lastIndexOf(QLatin1Char('\\')), p.lastIndexOf(QLatin1Char('/')));
        return i < 0 ? QString() : p.left(i + 1);
    };
    QString p = cartella(archivio);
    if (p.isEmpty())
        return {};
    const QChar sep = p.back();
    p = cartella(p.chopped(1));
    if (p.isEmpty())
        return {};
    QStringList parti = {QStringLiteral(".metadata"), QStringLiteral(".plugins"),
                         QStringLiteral("org.eclipse.core.runtime"), QStringLiteral(".settings"),
                         QStringLiteral("it.sogei.rcp.ui.preferences.prefs")};
    return p + parti.join(sep);
}

QString ToolkitLayout::CartellaAmbienteDaPreferenze(const QString &testo)
{
    const qsizetype chiave = testo.indexOf(QLatin1String("patSupportoPreference"));
    if (chiave < 0)
        return {};
    const qsizetype uguale = testo.indexOf(QLatin1Char('='), chiave);
    if (uguale < 0)
        return {};
    qsizetype fine = testo.size();
    for (QChar c : {QLatin1Char('\r'), QLatin1Char('\n')})
        if (const qsizetype i = testo.indexOf(c, uguale); i >= 0)
            fine = std::min(fine, i);
    QString v = testo.mid(uguale + 1, fine - uguale - 1).trimmed();
    v.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    v.replace(QLatin1String("//"), QLatin1String("/"));
    v.replace(QLatin1String("\\:"), QLatin1String(":"));
    return v;
}

QString ToolkitLayout::IndirizzoAccessoEntratel(QString *errore)
{
    const QString valore = Impostazione(QStringLiteral("IndirizzoAccessoEntratel"),
                                        QStringLiteral("https://telematici.agenziaentrate.gov.it"));
    const QUrl url(valore, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || url.hasQuery() ||
        url.hasFragment() || !url.userInfo().isEmpty()) {
        if (errore)
            *errore = QStringLiteral("L'indirizzo del servizio di accesso ad Entratel (impostazione "
                                     "\"IndirizzoAccessoEntratel\") deve essere un indirizzo https: %1")
                          .arg(valore);
        return {};
    }
    QUrl base;
    base.setScheme(url.scheme());
    base.setHost(url.host());
    base.setPort(url.port());
    return base.toString(QUrl::FullyEncoded) + kPercorsoLogin;
}

void ApriSchedaTecnica(const QString &impostazione)
{
    const QString indirizzo = ToolkitLayout::Impostazione(impostazione, QString());
    if (indirizzo.isEmpty()) {
        MostraInformazione(QStringLiteral("L'indirizzo della scheda tecnica non è impostato (impostazione \"%1\")")
                               .arg(impostazione));
        return;
    }
    ApriFileAssociato(indirizzo);
}

} // namespace qv
