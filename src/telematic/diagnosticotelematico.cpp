#include "telematic/diagnosticotelematico.h"

#include "platform/packetfile.h"
#include "platform/userinteraction.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/settaggi.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/provaautenticazione.h"
#include "telematic/tabelladelegati.h"
#include "telematic/toolkitlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace qv
{

namespace
{

const QString kFine = QStringLiteral("\r\n");

QString testo(ClientDataSet &ds, const char *campo)
{
    const QString nome = QString::fromLatin1(campo);
    return ds.hasField(nome) ? ds.value(nome).toString() : QString();
}

bool vero(ClientDataSet &ds, const char *campo)
{
    const QString nome = QString::fromLatin1(campo);
    return ds.hasField(nome) && ds.value(nome).toBool();
}

QString nativo(const QString &percorso)
{
    return QDir::toNativeSeparators(percorso);
}

// A sub-folder of the archive, joined with a separator unless the archive ends with one.
QString sottocartella(const QString &archivio, const QString &nome)
{
    const bool separato = archivio.endsWith(QLatin1Char('/')) || archivio.endsWith(QLatin1Char('\\'));
    return archivio + (separato ? QString() : QStringLiteral("/")) + nome;
}

QString memorizzato(bool si, bool femminile)
{
    if (femminile)
        return si ? QStringLiteral("[MEMORIZZATA]") : QStringLiteral("[NON MEMORIZZATA]");
    return si ? QStringLiteral("[MEMORIZZATO]") : QStringLiteral("[NON MEMORIZZATO]");
}

QString siNo(bool si)
{
    return si ? QStringLiteral("[SI]") : QStringLiteral("[NO]");
}

// The lines of the current intermediary.
QStringList righeIntermediario(ClientDataSet &ds, const ToolkitLayout &kit)
{
    QStringList r;
    const QString codice = testo(ds, "CODFIS");
    r << QStringLiteral("Intermediario: ") + codice;

    const QString archivio = testo(ds, "ARCHIVIODT");
    const QString prefisso = QStringLiteral("Percorso archiviazione documenti DESKTOP TELEMATICO: ");
    if (archivio.isEmpty()) {
        r << prefisso + QStringLiteral("[VUOTO]");
    } else if (!QFileInfo(archivio).isDir()) {
        r << prefisso + QStringLiteral("[DIRECTORY NON ESISTENTE] ") + archivio;
    } else {
        r << prefisso + QStringLiteral("[OK] ") + archivio;
        for (const char *nome : {"ESITI", "CONTROLLATI", "DA INVIARE"}) {
            const QString c = sottocartella(archivio, QString::fromLatin1(nome));
            r << QStringLiteral("  Percorso archivio %1: %2%3")
                     .arg(QString::fromLatin1(nome),
                          QFileInfo(c).isDir() ? QStringLiteral("[OK] ") : QStringLiteral("[DIRECTORY NON ESISTENTE] "),
                          c);
        }
    }

    bool usabile = false;
    QString cartellaAmbiente;
    if (!vero(ds, "AMBIENTESICSAVED")) {
        r << QStringLiteral("Ambiente di sicurezza memorizzato: [NO]");
    } else {
        r << QStringLiteral("Ambiente di sicurezza memorizzato: [SI]");
        const QString percorso = QStringLiteral("  Percorso ambiente di sicurezza: ");
        QString motivo;
        // A tax code that is no tax code names no folder of ours: it is never looked up.
        cartellaAmbiente = kit.cartellaAmbienteIntermediario(codice, &motivo);
        if (cartellaAmbiente.isEmpty() || !QFileInfo(cartellaAmbiente).isDir()) {
            const QString mostrata =
                cartellaAmbiente.isEmpty() ? kit.certificatoUtente() + QLatin1Char('/') + codice : cartellaAmbiente;
            r << percorso + QStringLiteral("[DIRECTORY NON ESISTENTE] Non presente in ") + nativo(mostrata);
        } else {
            const bool utef = EsisteFileSilenzioso(PercorsoInCartella(cartellaAmbiente, QStringLiteral("UTEF.P12")));
            const bool utec = EsisteFileSilenzioso(PercorsoInCartella(cartellaAmbiente, QStringLiteral("UTEC.P12")));
            usabile = utec;
            if (utec && utef)
                r << percorso + QStringLiteral("[OK] UTEC.P12 + UTEF.P12");
            else if (utec)
                r << percorso + QStringLiteral("[OK] UTEC.P12");
            else if (utef)
                r << percorso + QStringLiteral("[FILE NON ESISTENTE] UTEC.P12");
            else
                r << percorso + QStringLiteral("[FILE NON ESISTENTE] UTEF.P12 + UTEC.P12");
        }
    }

    const QString utente = testo(ds, "ENTRATEL_USERNAME");
    const bool passwordAmbiente = !testo(ds, "ENTRATEL_PASSWORD").isEmpty();
    r << QStringLiteral("Nome utente Entratel: ") + memorizzato(!utente.isEmpty(), false);
    r << QStringLiteral("Password di accesso ad Entratel: ") +
             memorizzato(!testo(ds, "ENTRATEL_ACCESSO_PASSWORD").isEmpty(), true);
    r << QStringLiteral("PinCode: ") + memorizzato(!testo(ds, "ENTRATEL_PINCODE").isEmpty(), false);
    r << QStringLiteral("Password ambiente di sicurezza: ") + memorizzato(passwordAmbiente, true);

    const QString contoTerzi = testo(ds, "CODICEFISCALECONTOTERZI");
    if (!contoTerzi.isEmpty()) {
        r << QStringLiteral("Codice fiscale invio per conto terzi: [MEMORIZZATO] ") + contoTerzi +
                 QLatin1Char('-') + testo(ds, "SEDECONTOTERZI");
        r << QStringLiteral("  Utente invio per conto terzi:") + utente;
    }
    r << QStringLiteral("Abilita autenticazione: ") + siNo(vero(ds, "Q7V4AUTENTICA"));
    r << QStringLiteral("Abilita trasmissione: ") + siNo(vero(ds, "Q7V4TRASMISSIONE"));

    if (usabile && passwordAmbiente) {
        const QString test = QStringLiteral("   TEST AMBIENTE DI SICUREZZA: ");
        QString motivo;
        std::optional<QString> password = LeggiCredenzialeIntermediario(ds, kCampoPasswordAmbiente, &motivo);
        if (!password) {
            r << test + kAutenticazioneFallita + QStringLiteral(" - ") + motivo;
        } else {
            QString risultato, dettaglio;
            ProvaAutenticazioneEntratel(cartellaAmbiente, *password, risultato, &dettaglio);
            password->fill(QChar(0)); // the clear password lives only for the call
            // Why a test could not run (no toolkit, no sample) is said beside its result.
            r << test + risultato + (dettaglio.isEmpty() ? QString() : QStringLiteral(" - ") + dettaglio);
        }
    }
    return r;
}

} // namespace

bool DiagnosticoImpostazioniTelematiche(QString &testoReport, QString *errore)
{
    BusyCursor attesa;
    testoReport.clear();
    ClientDataSet ds;
    try {
        loadFromFile(ds, PercorsoInCartella(cSystemPath, kTabellaDelegati));
        ds.setName(kTabellaDelegati);
        ds.addIndex(QStringLiteral("PrimaryIndex"), QStringLiteral("CODFIS;IDUNICO"), true);
        ds.setIndexName(QStringLiteral("PrimaryIndex"));
    } catch (const DataSetError &e) {
        if (errore)
            *errore = e.message();
        return false;
    }
    const ToolkitLayout kit;
    QStringList blocchi;
    for (ds.first(); !ds.eof(); ds.next())
        blocchi << righeIntermediario(ds, kit).join(kFine) + kFine;
    testoReport = blocchi.join(kFine + kFine);
    return true;
}

} // namespace qv
