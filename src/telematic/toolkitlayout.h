#pragma once
// Where the agency's telematic tools live and how they are named: the multi-file toolkit under
// the shared folder (cCommonPath + "/Entratel-Multifile") with its configuration, program and
// work folders, the Java runtime of the RLI control module, the desktop application's database
// and preferences, and the time limit of every wait. Names of scripts, the Java runtime, the
// desktop database, the time limit and the agency's addresses are installation settings
// ("SOFTWARE\Brezzamar\qualtavo\Telematica", user file first, then machine file).
#include <QString>

namespace qv
{

// The five toolkit runs.
enum class EsecuzioneKit { Autentica, Invio, Download, Ricevute, VisualizzaRicevute };

inline const QString kChiaveTelematica = QStringLiteral("SOFTWARE\\Brezzamar\\qualtavo\\Telematica");

// Folders of "Entratel_MF_cartelle".
inline const QString kFileDaAutenticare = QStringLiteral("file_da_autenticare");
inline const QString kFileDaInviare = QStringLiteral("file_da_inviare");
inline const QString kFileInviati = QStringLiteral("file_inviati");
inline const QString kFileEsiti = QStringLiteral("file_esiti");
inline const QString kCertificatoUtente = QStringLiteral("certificato_utente");
inline const QString kRichiesteDownload = QStringLiteral("richieste_download");
inline const QString kRicevuteDaElaborare = QStringLiteral("ricevute_da_elaborare");
inline const QString kRicevuteElaborate = QStringLiteral("ricevute_elaborate");
inline const QString kStatoInvii = QStringLiteral("stato_invii");

class ToolkitLayout
{
public:
    // The toolkit under cCommonPath.
    ToolkitLayout();
    explicit ToolkitLayout(const QString &cartellaComune);

    QString cartellaComune() const { return comune_; }
    QString radice() const;                              // <comune>/Entratel-Multifile
    QString config() const;                              // <radice>/config
    QString prog() const;                                // <radice>/prog
    QString cartella(const QString &nome) const;         // <radice>/Entratel_MF_cartelle/<nome>
    QString fileConfigurazione(EsecuzioneKit run) const; // config/autenticaMF.cfg, ...
    QString script(EsecuzioneKit run) const;             // prog/<script of the run>
    QString log(EsecuzioneKit run) const;                // prog/vyx4.log, ...

    // The shared security-environment folder, and an intermediary's own one under it. The tax
    // code names a folder only when it is one (16 letters and digits, or 11 digits); otherwise
    // the result is empty with an Italian message. An empty tax code gives the shared folder.
    QString certificatoUtente() const;
    QString cartellaAmbienteIntermediario(const QString &codiceFiscale, QString *errore) const;
    // ricevute_pdf/locazioni/<tax code>, with the same check.
    QString cartellaRicevutePdf(const QString &codiceFiscale, QString *errore) const;

    // The control module: the Java runtime and its working folder (<comune>/controlli).
    QString java() const;
    QString cartellaModuloControllo() const;
    // The desktop application's database file, scanned for its archive folders.
    QString databaseDesktop() const;
    // Time limit of every wait for a tool (seconds in the settings, 300 by default).
    int limiteAttesaMs() const;

    static bool CodiceFiscaleCartellaValido(const QString &codiceFiscale);
    // Preferences file of the desktop application for an archive folder X/ENTRATEL/DOCUMENTI:
    // X/.metadata/.plugins/org.eclipse.core.runtime/.settings/it.sogei.rcp.ui.preferences.prefs.
    // Archive paths with "\" and with "/" are both understood; the result uses the same
    // separator as the archive. Empty when the archive has too few folders.
    static QString PercorsoPreferenzeDesktop(const QString &archivioDT);
    // The folder of the security environment named by "patSupportoPreference" in the text of
    // the preferences file, its escapes undone; empty when the key is missing.
    static QString CartellaAmbienteDaPreferenze(const QString &testo);

    // The agency's web login form address: the https service of the setting
    // "IndirizzoAccessoEntratel" + "/TelentWebLogin/j_security_check". Empty with an Italian
    // message when the setting is not an https address.
    static QString IndirizzoAccessoEntratel(QString *errore);

    // A value of the telematic settings, or the fallback.
    static QString Impostazione(const QString &nome, const QString &predefinito);

private:
    QString comune_;
};

// Opens the maker's technical sheet whose address is the telematic setting of that name
// ("SchedaTecnicaDelegati", "SchedaTecnicaRicevute"); without the setting the user is told.
void ApriSchedaTecnica(const QString &impostazione);

} // namespace qv
