#include "telematic/verificaformale.h"

#include "shell/comandipratica.h"
#include "store/interrogazionipratica.h"
#include "platform/messaggi.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/sistema.h"
#include "store/testo.h"
#include "telematic/contestorli.h"
#include "telematic/erroririli.h"
#include "telematic/infoautoverifica.h"

namespace qv
{

namespace
{

const QString kCrLf = QStringLiteral("\r\n");
const QString kPuntoElenco = QStringLiteral("\u2022 ");

bool vuoto(const Value &v)
{
    return v.toString().isEmpty();
}

bool senzaData(const Value &v)
{
    return !v.toDate().isValid();
}

bool zero(const Value &v)
{
    return v.toDouble() == 0;
}

// A tax code is either a person's (16 characters) or a company's (11 digits).
bool lunghezzaCodiceFiscale(const QString &cf)
{
    return cf.size() == 16 || cf.size() == 11;
}

// What the check reads: the private cursors and, when there is a fulfilment, the writer's
// context with its record and what it derived from it.
struct Sorgenti {
    ClientDataSet *locatori = nullptr;
    ClientDataSet *conduttori = nullptr;
    ClientDataSet *immobili = nullptr;
    ContestoRLI *rli = nullptr; // null: the pratica has no fulfilment

    Value adempimento(const char *campo) const
    {
        return rli ? rli->campo(QString::fromLatin1(campo)) : Value();
    }
    QString tipoAdempimento() const { return rli ? rli->tipoAdempimento : QString(); }
    bool primaRegistrazione() const { return rli && rli->primaRegistrazione; }
    bool successivo() const { return rli && !rli->primaRegistrazione; }
};

// One entry: a heading and its lines, filed only when there is a line.
struct Voce {
    QStringList righe;
    void operator<<(const QString &riga) { righe << riga; }
    void archivia(DatiMancanti &m, const QString &categoria, const QString &intestazione) const
    {
        if (!righe.isEmpty())
            m.aggiungi(categoria,
                       (intestazione.isEmpty() ? righe : QStringList{intestazione} + righe).join(kCrLf));
    }
};

void verificaSoggetti(ClientDataSet &soggetti, const QString &ruolo, DatiMancanti &m)
{
    int numero = 0;
    for (soggetti.first(); !soggetti.eof(); soggetti.next()) {
        ++numero;
        auto campo = [&](const char *nome) { return soggetti.value(QString::fromLatin1(nome)); };
        Voce v;
        const QString cf = campo("CODFIS").toString();
        if (cf.isEmpty())
            v << QStringLiteral(" - Codice fiscale non specificato");
        else if (!lunghezzaCodiceFiscale(cf))
            v << QStringLiteral(" - Codice fiscale incompleto");
        const bool personaFisica = campo("NATURA").toString() == QLatin1String("PERSONA FISICA");
        if (vuoto(campo("COGNOME-RAGSOC")))
            v << QStringLiteral(" - Cognome non specificato");
        if (!personaFisica) {
            const QString piva = campo("PIVA").toString();
            if (piva.isEmpty())
                v << QStringLiteral(" - Partita IVA non specificata");
            else if (piva.size() < 11)
                v << QStringLiteral(" - Partita IVA incompleta");
        } else {
            if (vuoto(campo("NOME")))
                v << QStringLiteral(" - Nome non specificato");
            if (vuoto(campo("SESSO")))
                v << QStringLiteral(" - Sesso non specificato");
            if (senzaData(campo("DDINAS")))
                v << QStringLiteral(" - Data di nascita non specificata");
            if (vuoto(campo("LDINAS")))
                v << QStringLiteral(" - Comune di nascita non specificato");
            if (vuoto(campo("PDINAS")))
                v << QStringLiteral(" - Provincia di nascita non specificata");
        }
        const QString cognome = campo("COGNOME-RAGSOC").toString();
        const QString intestazione =
            cognome.isEmpty() ? kPuntoElenco + ruolo + QString::number(numero)
            : personaFisica   ? kPuntoElenco + cognome + QLatin1Char(' ') + campo("NOME").toString()
                              : kPuntoElenco + cognome;
        v.archivia(m, kMancantiSoggetti, intestazione);
    }
}

// The sum of the shares of a QUOTE text (lines of a lessor's id, a tab and the share).
double totaleQuote(const QString &quote)
{
    double totale = 0;
    for (const RigaQuota &riga : ScomponiQuote(quote))
        totale += NumeroPercentuale(riga.percentuale);
    return totale;
}

void verificaImmobili(const Sorgenti &s, Pratica &p, bool telematico, DatiMancanti &m)
{
    ClientDataSet &dati = p.ClientDataSetDATI;
    auto dato = [&](const char *nome) { return dati.value(QString::fromLatin1(nome)); };
    const QString tipo = s.tipoAdempimento();
    const bool cessione =
        tipo == kCessioneSenzaCorrispettivo || tipo == kCessioneConCorrispettivo || tipo == kSubentro;
    const QList<qint64> cedenti =
        cessione ? ScomponiListaId(s.adempimento("IDCEDENTI").toString()) : QList<qint64>();
    ClientDataSet &immobili = *s.immobili;
    int numero = 0;
    for (immobili.first(); !immobili.eof(); immobili.next()) {
        ++numero;
        auto campo = [&](const char *nome) { return immobili.value(QString::fromLatin1(nome)); };
        Voce v;
        if (vuoto(campo("COMUNE")) && vuoto(dato("COMUNE")))
            v << QStringLiteral(" - Comune di ubicazione non specificato");
        if (vuoto(campo("PROVINCIA")) && vuoto(dato("PROVINCIA")))
            v << QStringLiteral(" - Provincia di ubicazione non specificata");
        if (vuoto(campo("FOGLIO")))
            v << QStringLiteral(" - Foglio non specificato");
        if (vuoto(campo("MAPPALE")))
            v << QStringLiteral(" - Particella non specificata");
        const QString catasto = campo("CATASTO").toString();
        const QString categoria = campo("CATEGORIA").toString();
        if (zero(campo("RENDITA")) && catasto == QLatin1String("CF") &&
            !categoria.startsWith(QLatin1Char('F')))
            v << QStringLiteral(" - Rendita catastale non specificata");
        if (catasto == QLatin1String("CF")) {
            // The street type comes from the property's address, or from the contract's when the
            // property has none.
            const QString ubicazione = campo("UBICAZIONE").toString();
            QString dug;
            if (ubicazione.isEmpty()) {
                const QString indirizzo = dato("INDIRIZZO").toString();
                if (indirizzo.isEmpty())
                    v << QStringLiteral(" - Indirizzo non specificato");
                else
                    dug = DugIndirizzo(indirizzo);
            }
            if (dug.isEmpty() && !ubicazione.isEmpty() && DugIndirizzo(ubicazione).isEmpty())
                v << QStringLiteral(" - Tipologia indirizzo non specificata");
        }
        const QString quote = campo("QUOTE").toString();
        if (!quote.isEmpty()) {
            for (const qint64 cedente : cedenti)
                if (GiveMeQuotaImmobile(quote, cedente) > 0)
                    v << QStringLiteral(" - Verificare le quote di proprietà dell'immobile (cedente ancora "
                                        "presente)");
            // Shares typed with decimals do not add up exactly in binary: 33,3 three times is 99,9.
            constexpr double kScarto = 1e-9;
            const double totale = totaleQuote(quote);
            if (totale < 99.9 - kScarto || totale > 100 + kScarto)
                v << QStringLiteral(" - Il totale delle quote di possesso è diverso dal 100%");
        }
        if (telematico && categoria.isEmpty() && (catasto == QLatin1String("CF") || catasto.isEmpty()))
            v << QStringLiteral(" - Categoria catastale non specificata");

        const QString foglio = campo("FOGLIO").toString();
        const QString mappale = campo("MAPPALE").toString();
        const QString sub = campo("SUB").toString();
        QString intestazione;
        if (!foglio.isEmpty() && !mappale.isEmpty() && !sub.isEmpty())
            intestazione = QStringLiteral("\u2022 Immobile foglio %1 particella %2 subalterno %3")
                               .arg(foglio, mappale, sub);
        else if (!foglio.isEmpty() && !mappale.isEmpty())
            intestazione = QStringLiteral("\u2022 Immobile foglio %1 particella %2").arg(foglio, mappale);
        else
            intestazione = QStringLiteral("\u2022 Immobile n. ") + QString::number(numero);
        v.archivia(m, kMancantiImmobili, intestazione);
    }
}

void verificaContratto(const Sorgenti &s, Pratica &p, DatiMancanti &m)
{
    ClientDataSet &dati = p.ClientDataSetDATI;
    auto dato = [&](const char *nome) { return dati.value(QString::fromLatin1(nome)); };
    Voce v;
    if (vuoto(dato("CODIDENTIFICATIVO")) && vuoto(dato("CODICEUFFICIO")))
        v << QStringLiteral("\u2022 Ufficio dell'Agenzia delle Entrate non specificato");
    if (senzaData(dato("DALGIORNO")))
        v << QStringLiteral("\u2022 Data inizio locazione non specificata");
    if (senzaData(dato("ALGIORNO")))
        v << QStringLiteral("\u2022 Data fine locazione non specificata");
    if (s.primaRegistrazione() && senzaData(dato("DATASTIPULA")))
        v << QStringLiteral("\u2022 Data di stipula non specificata");
    if (zero(dato("CANONE")))
        v << QStringLiteral("\u2022 Importo del canone non specificato");
    if (s.primaRegistrazione() && zero(dato("NUMEROPAGINECONTRATTO")))
        v << QStringLiteral("\u2022 Numero di pagine del contratto non specificate");
    if (s.successivo() && vuoto(dato("CODIDENTIFICATIVO"))) {
        if (senzaData(dato("DATAREGISTRAZIONE")))
            v << QStringLiteral("\u2022 Data di registrazione del contratto non specificata");
        if (vuoto(dato("ESTREMIREGISTRAZIONESERIE")))
            v << QStringLiteral("\u2022 Serie del contratto non specificata");
        if (vuoto(dato("ESTREMIREGISTRAZIONENUMERO")))
            v << QStringLiteral("\u2022 Numero di registrazione del contratto non specificato");
    }
    if (dato("DEPOSITOTERZI").toBool()) {
        if (vuoto(dato("TIPOGARANZIA")))
            v << QStringLiteral("\u2022 Tipologia di garanzia non specificata");
        if (vuoto(dato("CODFISGARANTE")))
            v << QStringLiteral("\u2022 Codice fiscale del garante non specificato");
        if (zero(dato("IMPORTODEPOSITO")))
            v << QStringLiteral("\u2022 Importo della garanzia non specificato");
    }
    const QString casi = dato("RLICASIPARTICOLARI").toString();
    if ((casi == QLatin1String("1") || casi == QLatin1String("3")) && zero(dato("CANONEANNUALITA1")))
        v << QStringLiteral(
            "\u2022 Non sono stati specificati i canoni variabili (opzione \"Canone diverso per "
            "una o più annualità\" attiva)");
    v.archivia(m, kMancantiContratto, {});
}

void verificaVersamento(const Sorgenti &s, bool telematico, DatiMancanti &m)
{
    const QString intestazione = kPuntoElenco + s.tipoAdempimento();
    // The amounts the RLI file asks the agency to charge, the stamp duty's penalties included.
    if (telematico && positivo(s.rli->totaleDaVersare)) {
        Voce v;
        const QString iban = s.adempimento("IBAN").toString();
        if (iban.isEmpty())
            v << QStringLiteral(" - IBAN non specificato");
        else if (!VerificaIBAN(iban))
            v << QStringLiteral(" - IBAN non valido");
        v.archivia(m, kMancantiVersamento, intestazione);
    }
    if (!s.successivo())
        return;
    const QString tipo = s.tipoAdempimento();
    Voce v;
    if (senzaData(s.adempimento("DATAADEMPIMENTO")))
        v << QStringLiteral(" - Data adempimento non specificata");
    if ((tipo == kProrogaUnica || tipo == kProrogaPrimaAnnualita) &&
        senzaData(s.adempimento("DATAFINEPROROGA")))
        v << QStringLiteral(" - Data fine proroga non specificata");
    if ((tipo == kCessioneSenzaCorrispettivo || tipo == kCessioneConCorrispettivo || tipo == kSubentro) &&
        (vuoto(s.adempimento("IDCEDENTI")) || vuoto(s.adempimento("IDCESSIONARI"))))
        v << QStringLiteral(" - \"Gestione Cessioni\" in Cronologia Adempimenti non sono stati specificati "
                            "Cedenti e/o Cessionari");
    v.archivia(m, kMancantiVersamento, intestazione);
}

void verificaTelematica(const Sorgenti &s, bool obbligoAllegati, DatiMancanti &m)
{
    ContestoRLI &c = *s.rli;
    auto campo = [&](const char *nome) { return s.adempimento(nome); };
    Voce v;
    if (vuoto(campo("IDTELEMATICO")))
        v << QStringLiteral("\u2022 Numero identificativo del contratto non specificato");
    if (!vuoto(campo("RAPPLEGALECOGNOME"))) {
        const QString cf = campo("RAPPLEGALECODFIS").toString();
        if (cf.isEmpty())
            v << QStringLiteral("\u2022 Codice fiscale del Rappresentante legale non specificato");
        else if (!lunghezzaCodiceFiscale(cf))
            v << QStringLiteral("\u2022 Codice fiscale del Rappresentante legale incompleto");
        if (vuoto(campo("RAPPLEGALENOME")))
            v << QStringLiteral("\u2022 Nome del Rappresentante legale non specificato");
        if (vuoto(campo("RAPPLEGALETIPO")))
            v << QStringLiteral("\u2022 Tipologia carica del Rappresentante legale non specificato");
    }

    // The supplier of the file: the intermediary, else the requesting party.
    ClientDataSet &soggetti = c.soggetti();
    const bool richiedente =
        c.idRichiedente >= 0 && soggetti.locate(QStringLiteral("IDUNICO"), {Value(int64_t(c.idRichiedente))});
    auto delRichiedente = [&](const char *nome) { return soggetti.value(QString::fromLatin1(nome)); };
    std::optional<QString> cfFornitore;
    if (c.intermediario) {
        if (senzaData(campo("DATAPAGAMENTOANNSUCC")))
            v << QStringLiteral("\u2022 Data impegno alla trasmissione non specificata");
        cfFornitore = campo("INTERMEDIARIOCODFIS").toString();
    } else if (richiedente) {
        cfFornitore = c.cfRichiedente;
    }
    if (cfFornitore && cfFornitore->isEmpty())
        v << QStringLiteral("\u2022 Codice fiscale del fornitore non specificato");
    else if (cfFornitore && !lunghezzaCodiceFiscale(*cfFornitore))
        v << QStringLiteral("\u2022 Codice fiscale del fornitore incompleto");

    // The requester's name: the intermediary's own, or the requesting party's.
    const QString ragioneSociale = QStringLiteral("\u2022 Ragione sociale del richiedente non specificata");
    const QString cognome = QStringLiteral("\u2022 Cognome del richiedente non specificata");
    const QString nome = QStringLiteral("\u2022 Nome del richiedente non specificata");
    if (c.intermediarioRichiedente) {
        const QString cf = campo("INTERMEDIARIOCODFIS").toString();
        if (!cf.isEmpty() && cf.front().isDigit()) {
            if (vuoto(campo("INTERMEDIARIOCOGNOME")))
                v << ragioneSociale;
        } else {
            if (vuoto(campo("INTERMEDIARIOCOGNOME")))
                v << cognome;
            if (vuoto(campo("INTERMEDIARIONOME")))
                v << nome;
        }
    } else if (richiedente) {
        if (delRichiedente("NATURA").toString() != QLatin1String("PERSONA GIURIDICA")) {
            if (vuoto(delRichiedente("COGNOME-RAGSOC")))
                v << cognome;
            if (vuoto(delRichiedente("NOME")))
                v << nome;
        } else if (vuoto(delRichiedente("COGNOME-RAGSOC"))) {
            v << ragioneSociale;
        }
    }
    soggetti.first();

    if (obbligoAllegati)
        v << QStringLiteral("\u2022 Non è stato inserito nessun allegato, obbligatorio allegare la copia del "
                            "contratto sottoscritto dalle parti");
    v.archivia(m, kMancantiRegistrazione, {});
}

} // namespace

QString MessaggioAdempimentoNonPresente()
{
    return QStringLiteral(
        "Verifica formale non eseguita: l'adempimento da verificare non è presente nella pratica");
}

std::optional<DatiMancanti> EseguiVerificaFormale(Pratica &p, qint64 id, bool telematico,
                                                  bool obbligoAllegati)
{
    Sorgenti s;
    std::unique_ptr<ContestoRLI> rli;
    std::unique_ptr<ClientDataSet> locatori, conduttori, immobili;
    if (id == kNessunAdempimento) {
        // Modello 69 and the cadastral-data form print before any fulfilment is entered: the
        // parties, the properties and the contract are checked without it.
        const bool sub = SublocazioneRLI(p);
        locatori = CursoreSoggettiRLI(p, sub ? 2 : 1, sub ? 2 : 1);
        conduttori = CursoreSoggettiRLI(p, sub ? 3 : 2, sub ? 3 : 2);
        immobili = CursoreImmobiliRLI(p);
        s = {locatori.get(), conduttori.get(), immobili.get(), nullptr};
    } else {
        if (!p.ClientDataSetCRONOLOGIA.clone(false)->locate(QStringLiteral("IDUNICO"), {Value(int64_t(id))}))
            return std::nullopt;
        // The parties of the file are the writer's: in a sublease the tenants let to the subtenants.
        rli = std::make_unique<ContestoRLI>(p, id, telematico ? ModoRLI::Telematico : ModoRLI::Stampa, 0,
                                            QDate::currentDate());
        s = {&rli->locatori(), &rli->conduttori(), &rli->immobili(), rli.get()};
    }

    DatiMancanti m;
    verificaSoggetti(*s.locatori, QStringLiteral("Locatore n. "), m);
    verificaSoggetti(*s.conduttori, QStringLiteral("Conduttore n. "), m);
    verificaImmobili(s, p, telematico, m);
    verificaContratto(s, p, m);
    if (s.rli) {
        verificaVersamento(s, telematico, m);
        if (telematico)
            verificaTelematica(s, obbligoAllegati, m);
    }
    return m;
}

bool VerificaFormalePratica(Pratica &p, qint64 id, bool telematico, bool obbligoAllegati)
{
    if (VerificaFormaleEsclusa(p))
        return false;
    const std::optional<DatiMancanti> mancanti = EseguiVerificaFormale(p, id, telematico, obbligoAllegati);
    if (!mancanti) {
        MostraErrore(MessaggioAdempimentoNonPresente());
        return true;
    }
    if (mancanti->vuoto() || !ChiediProseguiVerifica(p))
        return false;
    MostraErroriFileRLI(mancanti->categorie, mancanti->voci);
    return true;
}

} // namespace qv
