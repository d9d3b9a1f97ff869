#include "telematic/provaautenticazione.h"

#include "platform/privatefile.h"
#include "platform/systemerror.h"
#include "store/archiviopratica.h"
#include "store/fileroutines.h"
#include "store/settaggi.h"
#include "telematic/argconfigwriter.h"
#include "telematic/esecuzionekit.h"
#include "telematic/toolkitlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>

namespace qv
{

namespace
{

const QString kCampione = QStringLiteral("test.dcm");

// What the test leaves behind goes whatever way it ends: its own folder, and the configuration
// file while it still holds what the test wrote (a run of another program may have replaced it).
struct Riordino {
    QString cartella;
    QString configurazione;
    QByteArray scritta;
    ~Riordino()
    {
        if (!cartella.isEmpty())
            EliminaCartella(cartella);
        QFile f(configurazione);
        if (!configurazione.isEmpty() && f.open(QIODevice::ReadOnly) && f.readAll() == scritta) {
            f.close();
            f.remove();
        }
    }
};

QByteArray campione(QString *errore)
{
    const QString archivio = cSystemPath + QStringLiteral("/dcm.zip");
    const QString manca = QStringLiteral("Manca il file di prova %1 nell'archivio %2")
                              .arg(kCampione, QDir::toNativeSeparators(archivio));
    if (!QFileInfo(archivio).isFile()) {
        *errore = manca;
        return {};
    }
    try {
        const QHash<QString, QByteArray> voci = LeggiVociPratica(archivio, {kCampione});
        if (!voci.contains(kCampione))
            *errore = manca;
        return voci.value(kCampione);
    } catch (const ErroreArchivio &e) {
        *errore = e.message();
    }
    return {};
}

} // namespace

void ProvaAutenticazioneEntratel(const QString &cartellaAmbiente, const QString &password, QString &risultato,
                                 QString *dettaglio)
{
    risultato = kAutenticazioneFallita;
    QString motivo;
    auto esci = [&](const QString &m) {
        if (dettaglio)
            *dettaglio = m;
    };
    if (cCommonPath.trimmed().isEmpty())
        return esci(
            QStringLiteral("La cartella comune dei programmi dell'Agenzia delle Entrate non è impostata: "
                           "il test non è stato eseguito"));
    if (!QFileInfo(cTempPath).isDir())
        return esci(
            QStringLiteral("La cartella temporanea del programma non è disponibile: il test non è stato "
                           "eseguito"));
    const QByteArray dcm = campione(&motivo);
    if (!motivo.isEmpty())
        return esci(motivo);

    Riordino riordino;
    QByteArray modello = QFile::encodeName(cTempPath + QStringLiteral("/autenticazione-XXXXXX"));
    if (!::mkdtemp(modello.data())) // made 0700
        return esci(QStringLiteral("Impossibile creare una cartella nella cartella temporanea %1: %2")
                        .arg(QDir::toNativeSeparators(cTempPath), systemErrorText(errno)));
    riordino.cartella = QFile::decodeName(modello);
    const QString daAutenticare = riordino.cartella + QLatin1Char('/') + kFileDaAutenticare;
    const QString autenticati = riordino.cartella + QLatin1Char('/') + kFileDaInviare;
    const QString esiti = riordino.cartella + QLatin1Char('/') + kFileEsiti;
    for (const QString &c : {daAutenticare, autenticati, esiti})
        if (!makePrivateDirs(c, &motivo))
            return esci(motivo);
    if (!writePrivateFile(daAutenticare + QLatin1Char('/') + kCampione, dcm, &motivo))
        return esci(motivo);

    const ToolkitLayout kit;
    const QStringList configurazione = {daAutenticare, autenticati, cartellaAmbiente, esiti};
    riordino.configurazione = kit.fileConfigurazione(EsecuzioneKit::Autentica);
    riordino.scritta = ArgConfigWriter::Testo(configurazione);
    const RisultatoKit r = EseguiKit(kit, EsecuzioneKit::Autentica, configurazione, {password.toUpper()},
                                     QStringLiteral("Test dell'ambiente di sicurezza in corso..."));
    if (!r.ok())
        return esci(r.errore);
    switch (Giudica(GiudizioAutenticazione(autenticati + QStringLiteral("/test.ccf")), r.log)) {
    case EsitoKit::Riuscito:
        risultato = kAutenticazioneRiuscita;
        break;
    case EsitoKit::CredenzialiNonValide:
        risultato = kAutenticazioneCredenziali;
        break;
    case EsitoKit::ErroreCertificati:
        risultato = kAutenticazioneAmbiente;
        break;
    default:
        break;
    }
    esci(QString());
}

} // namespace qv
