#include "telematic/ricercaricevute.h"

#include "platform/clientdataset.h"
#include "platform/date.h"
#include "platform/messaggi.h"
#include "platform/packetfile.h"
#include "platform/privatefile.h"
#include "platform/userinteraction.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/pacchettipratica.h"
#include "store/routinedataset.h"
#include "store/settaggi.h"
#include "telematic/ambientesicurezza.h"
#include "telematic/argconfigwriter.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/esecuzionekit.h"
#include "telematic/ricevutetelematiche.h"
#include "telematic/tabelladelegati.h"
#include "telematic/toolkitlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv
{

namespace
{

const QString kTabellaAccessi = QStringLiteral("ACCESSI.CDS");
const QString kMarcaRicevuta = QStringLiteral("_RC_");
// Above this share of equal bytes a receipt fetched again is the same receipt.
constexpr double kSogliaDuplicato = 99.1;

bool fallisci(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
    return false;
}

bool cifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool haPrefisso(const QString &nome)
{
    return nome.size() >= 4 && cifra(nome[0]) && cifra(nome[1]) && nome[2] == QLatin1Char('.') &&
           nome[3] == QLatin1Char(' ');
}

// A JSON string, quotes included.
QByteArray json(const QString &valore)
{
    QByteArray out = "\"";
    for (const char c : valore.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u00" + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    return out + '"';
}

FieldDefs campiAccessi()
{
    static const FieldDefs defs = CampiDaTracciato("UTENTI:S30 DATA:D ACCESSI:I");
    return defs;
}

bool rigaAccessiTrovata(ClientDataSet &accessi, const QString &utente, const QDate &oggi)
{
    for (accessi.first(); !accessi.eof(); accessi.next())
        if (accessi.value(QStringLiteral("UTENTI")).toString() == utente &&
            accessi.value(QStringLiteral("DATA")).toDate() == oggi)
            return true;
    return false;
}

// A receipt that differs from a kept one of the same name is kept beside it, numbered.
QString nomeLibero(const QString &cartella, const QString &nome)
{
    const QFileInfo fi(nome);
    for (int n = 1; n < 1000; ++n) {
        const QString candidato =
            n == 1 ? nome : QStringLiteral("%1 (%2).%3").arg(fi.completeBaseName()).arg(n).arg(fi.suffix());
        const QFileInfo c(QDir(cartella).filePath(candidato));
        if (!c.exists() && !c.isSymLink())
            return candidato;
    }
    return {};
}

void eliminaConfigurazioni(const ToolkitLayout &kit)
{
    for (EsecuzioneKit run : {EsecuzioneKit::Download, EsecuzioneKit::Ricevute, EsecuzioneKit::VisualizzaRicevute})
        QFile::remove(kit.fileConfigurazione(run));
}

} // namespace

RicevutaElencata RicevutaDaNome(const QString &nome)
{
    RicevutaElencata r;
    if (!haPrefisso(nome)) {
        r.file = nome;
        return r;
    }
    r.tipo = nome.left(2).toInt();
    r.file = nome.mid(4);
    const qsizetype trattino = r.file.indexOf(QLatin1Char('_'));
    r.protocollo = trattino < 0 ? r.file : r.file.left(trattino);
    return r;
}

QList<RicevutaElencata> ElencaRicevutePdf(const QString &cartella)
{
    QList<RicevutaElencata> out;
    QStringList elenco;
    ElencaFile(cartella, QStringLiteral("*.pdf"), elenco, false);
    for (const QString &percorso : elenco) {
        if (!QFileInfo(percorso).isFile())
            continue;
        RicevutaElencata r = RicevutaDaNome(QFileInfo(percorso).fileName());
        r.percorso = percorso;
        r.data = DataCreazioneFile(percorso);
        out << r;
    }
    return out;
}

QByteArray RichiestaR03(const QString &utente, const QString &cf, const QString &sede, const QString &protocollo)
{
    return "{\"tipoRichiesta\":\"R03\",\"nomeUtente\":" + json(utente) + ",\"codiceFiscaleIncaricante\":" +
           json(cf) + ",\"sedeIncaricante\":" + json(sede) + ",\"numeroProtocollo\":" + json(protocollo) +
           ",\"data_da\":\"\",\"data_a\":\"\"}\r\n";
}

QString NomeRichiestaR03(const QDate &oggi)
{
    return QStringLiteral("R03_") + DataAnnoMeseGiorno(oggi) + QStringLiteral(".json");
}

bool CaricaAccessi(ClientDataSet &accessi, QString *errore)
{
    const QString file = PercorsoInCartella(cSystemPath, kTabellaAccessi);
    try {
        if (!QFileInfo::exists(file)) {
            ClientDataSet vuota;
            vuota.setFieldDefs(campiAccessi());
            vuota.createDataSet();
            saveToFile(vuota, file, PacketFormat::Binary);
        }
        accessi.close();
        loadFromFile(accessi, file);
        accessi.setName(kTabellaAccessi);
        accessi.setReadOnly(false);
        accessi.setLogChanges(false);
    } catch (const DataSetError &e) {
        return fallisci(errore, e.message());
    }
    for (const FieldDef &f : campiAccessi())
        if (!accessi.hasField(f.name))
            return fallisci(errore, QStringLiteral("Nella tabella %1 manca il campo %2").arg(file, f.name));
    return true;
}

bool SalvaAccessi(ClientDataSet &accessi, QString *errore)
{
    try {
        accessi.checkBrowseMode();
        SalvaTabellaBinaria(accessi);
    } catch (const DataSetError &e) {
        return fallisci(errore, e.message());
    }
    return true;
}

void RigaAccessi(ClientDataSet &accessi, const QString &utente, const QDate &oggi)
{
    accessi.checkBrowseMode();
    if (rigaAccessiTrovata(accessi, utente, oggi))
        return;
    accessi.append();
    accessi.setValue(QStringLiteral("UTENTI"), utente);
    accessi.setValue(QStringLiteral("DATA"), oggi);
    accessi.post();
}

void ContaAccesso(ClientDataSet &accessi, const QString &utente, const QDate &oggi)
{
    RigaAccessi(accessi, utente, oggi);
    accessi.edit();
    accessi.setValue(QStringLiteral("ACCESSI"), accessi.value(QStringLiteral("ACCESSI")).toInt() + 1);
    accessi.post();
}

bool RicevutaDuplicata(const QString &nuova, const QString &cartella)
{
    const QString nome = QFileInfo(nuova).fileName();
    const qsizetype marca = nome.indexOf(kMarcaRicevuta);
    if (marca < 0)
        return false;
    const QString chiave = nome.left(marca + 1);
    QStringList elenco;
    ElencaFile(cartella, QStringLiteral("*.pdf"), elenco, false);
    for (const QString &altra : elenco) {
        const QString n = QFileInfo(altra).fileName();
        if (!haPrefisso(n) || !n.mid(4).startsWith(chiave) || !QFileInfo(altra).isFile())
            continue;
        try {
            if (PercentualeFileUguali(nuova, altra) > kSogliaDuplicato)
                return true;
        } catch (const ErroreFile &) {
            // A receipt that cannot be read proves nothing: the new one is kept.
        }
    }
    return false;
}

EsitoRicerca CercaRicevute(const ToolkitLayout &kit, ClientDataSet &delegati, ClientDataSet &accessi,
                           const CriteriRicerca &c, const Orologio &orologio,
                           const std::function<void(const QString &)> &statoRicerca)
{
    auto stato = [&](const QString &t) {
        if (statoRicerca)
            statoRicerca(t);
    };
    EsitoRicerca esito;
    const QString protocollo = c.protocollo.trimmed();
    if (c.codiceFiscale.trimmed().isEmpty() || protocollo.isEmpty() ||
        !TrovaIntermediario(delegati, c.codiceFiscale)) {
        MostraInformazione(QStringLiteral("Impostare correttamente i criteri di ricerca"));
        return esito;
    }
    BusyCursor attesa;
    const QDate oggi = orologio.oggi();
    auto segreto = [&](const QString &campo) {
        QString errore;
        auto v = LeggiCredenzialeIntermediario(delegati, campo, &errore);
        if (!v && !errore.isEmpty())
            MostraErrore(errore);
        return v.value_or(QString());
    };
    DatiAccessoEntratel d;
    d.utente = delegati.value(QStringLiteral("ENTRATEL_USERNAME")).toString().trimmed();
    d.passwordAccesso = segreto(kCampoPasswordAccesso);
    d.passwordAmbiente = segreto(kCampoPasswordAmbiente);
    d.pin = segreto(kCampoPin);
    QString cfTerzi = c.codiceFiscaleContoTerzi, sedeTerzi = c.sedeContoTerzi;
    if (cfTerzi.isEmpty() && !c.contoTerziAzzerato) {
        cfTerzi = delegati.value(QStringLiteral("CODICEFISCALECONTOTERZI")).toString().trimmed();
        sedeTerzi = delegati.value(QStringLiteral("SEDECONTOTERZI")).toString().trimmed();
    }
    if (d.utente.isEmpty() || d.passwordAccesso.isEmpty() || d.passwordAmbiente.isEmpty() || d.pin.isEmpty()) {
        if (ChiediDatiAccessoEntratel(d.utente, d.passwordAccesso, d.passwordAmbiente, d.salva, d.pin)) {
            if (d.salva && MemorizzaDatiAccessoEntratel(delegati, d)) {
                QString errore;
                if (!SalvaTabellaDelegati(delegati, &errore))
                    MostraErrore(errore);
            }
        } else {
            d.utente.clear(); // "Annulla" ends the search
        }
    }
    AvvisaScadenzaPasswordEntratel(delegati, oggi);

    const QString codice = delegati.value(QStringLiteral("CODFIS")).toString().trimmed().toUpper();
    const AmbienteSicurezza ambiente = TrovaAmbienteSicurezza(
        kit, codice, delegati.value(QStringLiteral("AMBIENTESICSAVED")).toBool(), UsoAmbiente::Decifrazione);
    if (ambiente.cartella.isEmpty() || !QFileInfo(PercorsoInCartella(ambiente.cartella, kFileCifra)).isFile()) {
        MostraInformazione(QStringLiteral(
            "Non sono stati trovati i file relativi ai certificati di firma e di cifra dell’utente (UTEF.P12 e "
            "UTEC.P12) che devono essere copiati all'interno della cartella \"certificato_utente\". Per "
            "automatizzare l'operazione utilizzare la funzione \"Copia file dell'ambiente di sicurezza\" "
            "all'interno della \"Tabella intermediari\" (menu Tabelle)"));
        return esito;
    }
    if (d.utente.isEmpty() || d.passwordAccesso.isEmpty() || d.passwordAmbiente.isEmpty() || d.pin.isEmpty()) {
        MostraInformazione(QStringLiteral("Credenziali incomplete"));
        return esito;
    }
    QString errore;
    const QString cartellaRicevute = kit.cartellaRicevutePdf(cfTerzi.isEmpty() ? codice : cfTerzi, &errore);
    if (cartellaRicevute.isEmpty()) {
        MostraErrore(errore);
        return esito;
    }
    esito.cartellaRicevute = cartellaRicevute;
    const ProxyEntratel proxy = LeggiProxyEntratel();
    ContaAccesso(accessi, d.utente, oggi);

    // The runs; the first that fails ends the search with its message.
    auto eseguita = [&](const RisultatoKit &r) {
        if (r.ok())
            return true;
        MostraErrore(QStringLiteral("Ricerca delle ricevute interrotta. ") + r.errore);
        return false;
    };
    bool interrotta = true;
    [&] {
        const QString richieste = kit.cartella(kRichiesteDownload);
        const QString daElaborare = kit.cartella(kRicevuteDaElaborare);
        if (!makePrivateDirs(richieste, &errore) || !makePrivateDirs(daElaborare, &errore)) {
            MostraErrore(errore);
            return;
        }
        SvuotaCartella(richieste);
        if (!writePrivateFile(QDir(richieste).filePath(NomeRichiestaR03(oggi)),
                              RichiestaR03(d.utente, cfTerzi, sedeTerzi, protocollo), &errore)) {
            MostraErrore(errore);
            return;
        }
        SvuotaCartella(daElaborare);
        stato(QStringLiteral("Download delle ricevute in corso ..."));
        esito.eseguita = true;
        const RisultatoKit download =
            EseguiKit(kit, EsecuzioneKit::Download,
                      ArgConfigWriter::Download(kit, d.utente, proxy.server, proxy.porta, cfTerzi, sedeTerzi),
                      {d.passwordAccesso, d.pin}, QStringLiteral("Download delle ricevute in corso ..."));
        if (!eseguita(download))
            return;
        if (Giudica(GiudizioDownload(), download.log) == EsitoKit::CredenzialiNonValide) {
            MostraInformazione(QStringLiteral("Credenziali non valide. Assicurarsi che la password di accesso "
                                              "ad Entratel non sia scaduta (validità 90 giorni)"));
            esito.credenzialiRifiutate = true;
            return;
        }
        if (ContaFile(daElaborare, QStringLiteral("*"), false) == 0) {
            // The logs of an earlier search would pass for this one's.
            QFile::remove(kit.log(EsecuzioneKit::Ricevute));
            QFile::remove(kit.log(EsecuzioneKit::VisualizzaRicevute));
            interrotta = false;
            return;
        }

        const QString elaborate = kit.cartella(kRicevuteElaborate);
        if (!makePrivateDirs(elaborate, &errore)) {
            MostraErrore(errore);
            return;
        }
        SvuotaCartella(elaborate);
        // A environment with the cipher file only: the signature file the run asks for is a copy
        // of it for this run.
        const QString firma = QDir(ambiente.cartella).filePath(kFileFirma);
        bool firmaTemporanea = false;
        if (!QFileInfo(PercorsoInCartella(ambiente.cartella, kFileFirma)).isFile()) {
            if (!copyPrivateFile(PercorsoInCartella(ambiente.cartella, kFileCifra), firma, &errore)) {
                MostraErrore(errore);
                return;
            }
            firmaTemporanea = true;
        }
        stato(QStringLiteral("      Decrypt delle ricevute in corso ..."));
        const RisultatoKit decifra = EseguiKit(kit, EsecuzioneKit::Ricevute, ArgConfigWriter::Apri(kit, ambiente.cartella),
                                               {d.passwordAmbiente.toUpper()},
                                               QStringLiteral("Decrypt delle ricevute in corso ..."));
        if (firmaTemporanea)
            QFile::remove(firma);
        if (!eseguita(decifra))
            return;

        stato(QStringLiteral("Creazione delle ricevute in formato PDF in corso ..."));
        if (!makePrivateDirs(cartellaRicevute, &errore)) {
            MostraErrore(errore);
            return;
        }
        const RisultatoKit pdf = EseguiKit(kit, EsecuzioneKit::VisualizzaRicevute,
                                           ArgConfigWriter::Visualizza(kit, cartellaRicevute), {},
                                           QStringLiteral("Creazione delle ricevute in formato PDF in corso ..."));
        if (!eseguita(pdf))
            return;
        interrotta = false;
        QStringList elenco;
        ElencaFile(cartellaRicevute, QStringLiteral("*.pdf"), elenco, false);
        for (const QString &file : elenco) {
            const QFileInfo fi(file);
            const QString nome = fi.fileName();
            if ((nome.size() >= 3 && nome[2] == QLatin1Char('.')) || !fi.isFile())
                continue;
            if (RicevutaDuplicata(file, cartellaRicevute)) {
                QFile::remove(file);
                continue;
            }
            DatiRicevuta dati;
            const int letta = AnalizzaRicevutaTelematica(file, QString(), dati);
            const int tipo = letta == kNonRicevuta ? 0 : dati.tipo;
            const QString nuovoNome = nomeLibero(cartellaRicevute, QStringLiteral("%1. ").arg(tipo, 2, 10, QLatin1Char('0')) + nome);
            const QString destinazione = QDir(cartellaRicevute).filePath(nuovoNome);
            if (nuovoNome.isEmpty() || !QFile::rename(file, destinazione)) {
                MostraErrore(QStringLiteral("Impossibile rinominare la ricevuta %1 in %2")
                                 .arg(QDir::toNativeSeparators(file), nuovoNome));
                continue;
            }
            // A receipt without a readable date keeps the time the toolkit gave its file.
            if (dati.data.isValid()) {
                try {
                    ImpostaDataCreazioneFile(destinazione, QDateTime(dati.data, QTime(0, 0)));
                } catch (const ErroreFile &e) {
                    MostraErrore(e.messaggio());
                }
            }
            RicevutaElencata r = RicevutaDaNome(nuovoNome);
            r.nuova = true;
            r.percorso = destinazione;
            r.data = DataCreazioneFile(destinazione);
            esito.nuove << r;
        }
    }();

    eliminaConfigurazioni(kit);
    stato(QString());
    const qsizetype n = esito.nuove.size();
    if (n == 1)
        MostraInformazione(QStringLiteral("E' stata scaricata una nuova ricevuta"));
    else if (n > 1)
        MostraInformazione(QStringLiteral("Sono state scaricate %1 nuove ricevute").arg(n));
    else if (!interrotta)
        MostraInformazione(
            QStringLiteral("Non ci sono nuove ricevute da scaricare per i criteri di ricerca preimpostati"));

    const QString logDecifrazione = kit.log(EsecuzioneKit::Ricevute);
    const QString testoDecifrazione = QFileInfo::exists(logDecifrazione) ? LeggiLogKit(logDecifrazione) : QString();
    if (AggiornaScadenzaCertificato(delegati, testoDecifrazione, oggi) && !SalvaTabellaDelegati(delegati, &errore))
        MostraErrore(errore);
    return esito;
}

} // namespace qv
