#include "telematic/autenticazionerli.h"

#include "platform/messaggi.h"
#include "platform/privatefile.h"
#include "store/fileroutines.h"
#include "telematic/argconfigwriter.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/esecuzionekit.h"
#include "telematic/tabelladelegati.h"
#include "telematic/trasmissionerli.h"

#include <QDir>
#include <QFileInfo>

namespace qv
{

namespace
{

const QString kNonRiuscita = QStringLiteral("Autenticazione file non riuscita! ");

void mostraLogSeRichiesto(const QString &domanda, const QString &log)
{
    if (ConfermaSiNo(domanda, MessageButton::No))
        MostraInformazione(log.trimmed());
}

bool salva(ClientDataSet &delegati)
{
    QString errore;
    if (SalvaTabellaDelegati(delegati, &errore))
        return true;
    MostraErrore(errore);
    return false;
}

// The name the toolkit gives the authenticated file: the .dcm's name without its extension.
QString nomeCcf(const QString &fileDcm)
{
    const QString nome = QFileInfo(fileDcm).fileName();
    return nome.left(nome.size() - 4) + QStringLiteral(".ccf");
}

} // namespace

EsitoAutenticazione AutenticaFileRLI(const ToolkitLayout &kit, const QString &codiceFiscale,
                                     const QString &fileDcm, const QString &cartellaAmbiente,
                                     const Orologio &orologio, QString *motivo,
                                     DatiAccessoEntratel *confermati)
{
    const QDate oggi = orologio.oggi();
    QString passwordAmbiente, daInviare;
    {
        ClientDataSet delegati;
        QString errore;
        if (!CaricaTabellaDelegati(delegati, &errore))
            MostraErrore(errore);
        else if (TrovaIntermediario(delegati, codiceFiscale)) {
            if (auto v = LeggiCredenzialeIntermediario(delegati, kCampoPasswordAmbiente, &errore))
                passwordAmbiente = *v;
            else if (!errore.isEmpty())
                MostraErrore(errore);
            const QString archivio = delegati.value(QStringLiteral("ARCHIVIODT")).toString().trimmed();
            if (!archivio.isEmpty())
                daInviare = QDir(archivio).filePath(kCartellaDaInviare);
            AvvisaScadenzaPasswordEntratel(delegati, oggi);
            if (passwordAmbiente.isEmpty()) {
                auto segreto = [&](const QString &campo) {
                    return LeggiCredenzialeIntermediario(delegati, campo).value_or(QString());
                };
                DatiAccessoEntratel d;
                d.utente = delegati.value(QStringLiteral("ENTRATEL_USERNAME")).toString();
                d.passwordAccesso = segreto(kCampoPasswordAccesso);
                d.pin = segreto(kCampoPin);
                const bool confermato =
                    ChiediDatiAccessoEntratel(d.utente, d.passwordAccesso, d.passwordAmbiente, d.salva, d.pin);
                // "Annulla" stops here: what was typed in a cancelled dialog is not used.
                if (confermato) {
                    passwordAmbiente = d.passwordAmbiente;
                    if (confermati)
                        *confermati = d;
                    if (d.salva && MemorizzaDatiAccessoEntratel(delegati, d))
                        salva(delegati);
                }
            }
        }
    }
    if (passwordAmbiente.isEmpty()) {
        MostraInformazione(QStringLiteral("Impossibile autenticare il file. Non è stata specificata la "
                                          "password dell'ambiente di protezione"));
        return EsitoAutenticazione::NonEseguito;
    }

    const QString daAutenticare = kit.cartella(kFileDaAutenticare);
    const QString uscita = kit.cartella(kFileDaInviare);
    auto fallito = [&](const QString &testo) {
        if (motivo)
            *motivo = testo;
        return EsitoAutenticazione::NonEseguito;
    };
    QString errore;
    if (!makePrivateDirs(daAutenticare, &errore) || !makePrivateDirs(uscita, &errore))
        return fallito(errore);
    SvuotaCartella(daAutenticare);
    SvuotaCartella(uscita);
    if (!copyPrivateFile(fileDcm, QDir(daAutenticare).filePath(QFileInfo(fileDcm).fileName()), &errore))
        return fallito(errore);

    const RisultatoKit r =
        EseguiKit(kit, EsecuzioneKit::Autentica, ArgConfigWriter::Autentica(kit, cartellaAmbiente),
                  {passwordAmbiente.toUpper()}, QStringLiteral("Autenticazione del file in corso..."));
    if (!r.ok())
        return fallito(r.errore);

    const QString ccf = QDir(uscita).filePath(nomeCcf(fileDcm));
    EsitoAutenticazione esito = EsitoAutenticazione::NonRiuscito;
    switch (Giudica(GiudizioAutenticazione(ccf), r.log)) {
    case EsitoKit::CredenzialiNonValide:
        mostraLogSeRichiesto(QStringLiteral("Credenziali non valide. Assicurarsi che la password di accesso "
                                            "ad Entratel non sia scaduta (validità 90 giorni). Visualizzare "
                                            "il file .log?"),
                             r.log);
        break;
    case EsitoKit::ErroreCertificati:
        mostraLogSeRichiesto(QStringLiteral("Verificare che l'ambiente di sicurezza e la password inserita "
                                            "siano corretti. Visualizzare il file .log?"),
                             r.log);
        break;
    case EsitoKit::Riuscito:
        esito = EsitoAutenticazione::Autenticato;
        if (!daInviare.isEmpty() && QFileInfo(daInviare).isDir() &&
            !copyPrivateFile(ccf, QDir(daInviare).filePath(nomeCcf(fileDcm)), &errore))
            MostraErrore(QStringLiteral("Il file autenticato non è stato copiato nella cartella %1: %2")
                             .arg(QDir::toNativeSeparators(daInviare), errore));
        break;
    default:
        mostraLogSeRichiesto(QStringLiteral("Operazione NON andata a buon fine. Visualizzare il file log?"),
                             r.log);
        break;
    }

    // The certificate's expiry, whatever the outcome: the log tells it even when it refused.
    ClientDataSet delegati;
    if (CaricaTabellaDelegati(delegati, &errore) && TrovaIntermediario(delegati, codiceFiscale) &&
        AggiornaScadenzaCertificato(delegati, r.log, oggi))
        salva(delegati);
    return esito;
}

EsitoFiling AutenticaEInvia(Pratica &pratica, const ToolkitLayout &kit, const QString &fileDcm,
                            const QString &base, const QString &riepilogo, const ContestoInvio &contesto,
                            const Orologio &orologio)
{
    if (!ConfermaSiNo(QStringLiteral("Si desidera procedere con l'autenticazione del file ") + base +
                          QStringLiteral(".dcm?"),
                      MessageButton::No))
        return EsitoFiling::Concluso;
    const AmbienteSicurezza ambiente = TrovaAmbienteSicurezza(
        kit, contesto.codiceFiscale, contesto.ambienteSicurezzaSalvato, UsoAmbiente::Autenticazione);
    if (ambiente.cartella.isEmpty()) {
        MostraErrore(kNonRiuscita + QStringLiteral("Ambiente di sicurezza UTEF.P12 non trovato"));
        return EsitoFiling::Fallito;
    }
    QString motivo;
    DatiAccessoEntratel confermati;
    ContestoInvio invio = contesto;
    switch (AutenticaFileRLI(kit, contesto.codiceFiscale, fileDcm, ambiente.cartella, orologio, &motivo,
                             &confermati)) {
    case EsitoAutenticazione::NonRiuscito:
        MostraErrore(kNonRiuscita + QStringLiteral("(vedi vyx4.log)"));
        return EsitoFiling::Fallito;
    case EsitoAutenticazione::NonEseguito:
        if (!motivo.isEmpty())
            MostraErrore(kNonRiuscita + motivo);
        return EsitoFiling::Fallito;
    case EsitoAutenticazione::Autenticato:
        break;
    }
    if (!confermati.passwordAmbiente.isEmpty()) {
        invio.utente = confermati.utente;
        invio.passwordAccesso = confermati.passwordAccesso;
        invio.pin = confermati.pin;
    }
    if (contesto.trasmissione)
        return TrasmissioneRLI(pratica, kit, base, riepilogo, invio, orologio);
    const QString copia = contesto.cartellaDaInviare.isEmpty()
                              ? QString()
                              : QDir(contesto.cartellaDaInviare).filePath(base + QStringLiteral(".ccf"));
    const QString cartella = !copia.isEmpty() && QFileInfo::exists(copia) ? contesto.cartellaDaInviare
                                                                          : kit.cartella(kFileDaInviare);
    MostraInformazione(QStringLiteral("Il file ") + base + QStringLiteral(".ccf è stato salvato nella cartella ") +
                       QDir::toNativeSeparators(cartella));
    return EsitoFiling::Concluso;
}

} // namespace qv
