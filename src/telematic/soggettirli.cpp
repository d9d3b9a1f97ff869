#include "telematic/soggettirli.h"

#include "store/pacchettipratica.h"
#include "telematic/codicirli.h"
#include "telematic/sezionirli.h"
#include "telematic/valorirli.h"

namespace qv
{

namespace
{

QString s(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// What is filed as missing for one party, by element.
struct Messaggi {
    QString codiceFiscale, codiceErrato, ragioneSociale;
    QString persona[6]; // surname, name, sex, birth date, birth place, birth province
};

Messaggi messaggiNumerati(int numero, bool locatore)
{
    const QString chi =
        QString::number(numero) + (locatore ? QStringLiteral("° locatore") : QStringLiteral("° conduttore"));
    return {QStringLiteral("Non è stato specificato il Codice fiscale per il ") + chi,
            QStringLiteral("Il Codice fiscale del ") + chi + QStringLiteral(" non è formalmente corretto"),
            QStringLiteral("Non è stata specificata la Ragione sociale per il ") + chi,
            {QStringLiteral("Non è stato specificato il Cognome per il ") + chi,
             QStringLiteral("Non è stato specificato il Nome per il ") + chi,
             QStringLiteral("Non è stato specificato il Sesso per il ") + chi,
             QStringLiteral("Non è stata specificata la Data di nascita per il ") + chi,
             QStringLiteral("Non è stato specificato il Comune di nascita per il ") + chi,
             QStringLiteral("Non è stata specificata la Provincia di nascita per il ") + chi}};
}

Messaggi messaggiSubentrante()
{
    return {QStringLiteral("Non è stato specificato il Codice fiscale del soggetto subentrante"),
            QStringLiteral("Il Codice fiscale del soggetto subentrante non è formalmente corretto"),
            QStringLiteral("Non è stata specificata la Ragione sociale del soggetto subentrante"),
            {QStringLiteral("Non è stato specificato il Cognome del soggetto subentrante"),
             QStringLiteral("Non è stato specificato il Nome del soggetto subentrante"),
             QStringLiteral("Non è stato specificato il Sesso del soggetto subentrante"),
             QStringLiteral("Non è stata specificata la Data di nascita del soggetto subentrante"),
             QStringLiteral("Non è stato specificato il Comune di nascita del soggetto subentrante"),
             QStringLiteral("Non è stata specificata la Provincia di nascita del soggetto subentrante")}};
}

// loc:CodiceFiscale: empty, or neither a person's 16 nor a company's 11 characters, is filed.
void codiceFiscale(ContestoRLI &c, NodoXml &parte, ClientDataSet &sg, const Messaggi &m)
{
    const QString cf = TestoXmlRLI(sg.value(s("CODFIS")).toString());
    parte.aggiungi(s("loc:CodiceFiscale"), cf);
    const qsizetype byte = cf.toUtf8().size();
    if (cf.isEmpty())
        c.mancanti.aggiungi(kMancantiSoggetti, m.codiceFiscale);
    else if (byte != 16 && byte != 11)
        c.mancanti.aggiungi(kMancantiSoggetti, m.codiceErrato);
}

// The identity: a company's name, or a person's six values. True for a person.
bool identita(ContestoRLI &c, NodoXml &parte, ClientDataSet &sg, const Messaggi &m)
{
    if (sg.value(s("NATURA")).toString() != QLatin1String("PERSONA FISICA")) {
        const QString nome = TestoXmlRLI(sg.value(s("COGNOME-RAGSOC")).toString());
        parte.aggiungi(s("loc:SoggettiDiversiDaPF")).aggiungi(s("loc:Denominazione"), nome);
        if (nome.isEmpty())
            c.mancanti.aggiungi(kMancantiSoggetti, m.ragioneSociale);
        return false;
    }
    const QString provincia = sg.value(s("PDINAS")).toString();
    const std::pair<const char *, QString> valori[6] = {
        {"sc:Cognome", TestoXmlRLI(sg.value(s("COGNOME-RAGSOC")).toString())},
        {"sc:Nome", TestoXmlRLI(sg.value(s("NOME")).toString())},
        {"sc:Sesso", TestoXmlRLI(sg.value(s("SESSO")).toString().left(1))},
        {"sc:DataNascita", DataRLI(sg.value(s("DDINAS")).toDate())},
        {"sc:ComuneNascita", TestoXmlRLI(NomeComuneRLI(c, sg.value(s("LDINAS")).toString(), provincia))},
        {"sc:ProvinciaNascita", TestoXmlRLI(provincia)},
    };
    NodoXml &pf = parte.aggiungi(s("loc:PersoneFisiche"));
    for (const auto &[nome, valore] : valori)
        pf.aggiungi(s(nome), valore);
    for (int i = 0; i < 6; ++i)
        if (valori[i].second.isEmpty())
            c.mancanti.aggiungi(kMancantiSoggetti, m.persona[i]);
    return true;
}

// The successor alone, whatever the fulfilment.
void subentrante(ContestoRLI &c, NodoXml &documento)
{
    ClientDataSet &sg = c.soggetti();
    bool ok = false;
    const qint64 id = c.campo(s("CODFISSUBENTRANTE")).toString().trimmed().toLongLong(&ok);
    if (!ok || !sg.locate(s("IDUNICO"), {Value(int64_t(id))}))
        return; // a successor that is gone is not reported
    const bool locatore = sg.value(s("TIPO")).toInt() == 1;
    NodoXml &parte = documento.aggiungi(s("loc:Soggetti"))
                         .aggiungi(s("loc:PrimoModulo"))
                         .aggiungi(locatore ? s("loc:Locatore") : s("loc:Conduttore"));
    parte.aggiungi(s("loc:NumeroProgressivo"), NumeroProgressivoRLI(1));
    const Messaggi m = messaggiSubentrante();
    codiceFiscale(c, parte, sg, m);
    if (!identita(c, parte, sg, m)) {
        if (!locatore)
            parte.aggiungi(s("loc:TipologiaConduttore"), sg.value(s("TIPOLOGIACONDUTTORE")).toString());
        else if (sg.value(s("NONPRESENTEINCONTRATTO")).toBool())
            parte.aggiungi(s("loc:ProprietarioNonPresente"), s("1"));
    }
    sg.first();
}

int moduliPer(int righe)
{
    return (righe + 3) / 4;
}

} // namespace

QString NumeroProgressivoRLI(int numero)
{
    return QStringLiteral("%1").arg(numero, 3, 10, QLatin1Char('0'));
}

QString NomeComuneRLI(ContestoRLI &c, const QString &luogo, const QString &provincia)
{
    const qsizetype parentesi = luogo.indexOf(QLatin1Char('('));
    const QString italiano = (parentesi < 0 ? luogo : luogo.left(parentesi)).trimmed();
    if (provincia != QLatin1String("BZ"))
        return italiano;
    QString tedesco = c.tabelle().nomeTedesco(italiano);
    if (tedesco.isEmpty())
        return italiano;
    tedesco.remove(QLatin1Char('.'));
    QString nome = italiano + QStringLiteral(" .") + tedesco + QLatin1Char('.');
    nome.replace(QChar(u'Ö'), QLatin1Char('O'));
    nome.replace(QChar(u'Ü'), QLatin1Char('U'));
    nome.replace(QChar(u'ß'), QStringLiteral("SS"));
    return nome;
}

void SezioneSoggetti(ContestoRLI &c, NodoXml &documento)
{
    if (!c.moduliSoggettiDovuti)
        return;
    if (c.campo(s("SUBENTRO")).toBool()) {
        subentrante(c, documento);
        return;
    }

    const QString &codice = c.codiceAdempimento;
    const bool cessione = TraCodici(codice, {"3", "6"});
    if (cessione) {
        c.cedenti = ScomponiListaId(c.campo(s("IDCEDENTI")).toString());
        c.cessionari = ScomponiListaId(c.campo(s("IDCESSIONARI")).toString());
    }
    auto inCessione = [&c](const ClientDataSet &ds) {
        const qint64 id = ds.value(s("IDUNICO")).toInt();
        return c.cedenti.contains(id) || c.cessionari.contains(id);
    };
    ClientDataSet &locatori = c.locatori();
    ClientDataSet &conduttori = c.conduttori();
    if (codice == QLatin1String("3")) {
        // An assignment lists only the parties who give or take the contract.
        if (!c.cedenti.isEmpty() || !c.cessionari.isEmpty()) {
            const ClientDataSet::Filter filtro = inCessione;
            locatori.setFilter(filtro);
            locatori.setFiltered(true);
            conduttori.setFilter(filtro);
            conduttori.setFiltered(true);
        }
        c.moduliSoggetti = std::max(1, moduliPer(std::max(locatori.recordCount(), conduttori.recordCount())));
        // The front page counted every party: it states the modules that are written.
        ImpostaNumeroModuliCompilati(documento, c.moduliSoggetti + c.moduliImmobili);
        if (c.cedenti.isEmpty() || c.cessionari.isEmpty())
            c.mancanti.aggiungi(
                kMancantiAdempimenti,
                QStringLiteral("Non sono stati specificati Cedenti e Cessionari nella \"Gestione "
                               "Cessioni\" in Cronologia Adempimenti"));
    }

    const bool opzioni = c.campo(s("OPZIONICEDOLARE")).toBool();
    auto cedente = [&](NodoXml &parte, const ClientDataSet &ds) {
        if (cessione && inCessione(ds))
            parte.aggiungi(s("loc:Cedente"),
                           c.cedenti.contains(ds.value(s("IDUNICO")).toInt()) ? s("1") : s("2"));
    };
    auto locatore = [&](NodoXml &modulo) {
        const bool scritto = c.primaRegistrazione || opzioni || (cessione && inCessione(locatori));
        if (!scritto)
            return;
        NodoXml &l = modulo.aggiungi(s("loc:Locatore"));
        ++c.contatoreLocatori;
        c.locatoriScritti << QString::number(locatori.value(s("IDUNICO")).toInt());
        c.numeriLocatori << QString::number(c.contatoreLocatori);
        const Messaggi m = messaggiNumerati(c.contatoreLocatori, true);
        l.aggiungi(s("loc:NumeroProgressivo"), NumeroProgressivoRLI(c.contatoreLocatori));
        codiceFiscale(c, l, locatori, m);
        if (c.primaRegistrazione && c.codiceContratto != QLatin1String("S1") &&
            !locatori.value(s("PIVA")).toString().trimmed().isEmpty()) {
            l.aggiungi(s("loc:SoggettivitaIVA"), s("1"));
            c.obbligoAllegati = true;
        }
        identita(c, l, locatori, m);
        cedente(l, locatori);
        if (locatori.value(s("NONPRESENTEINCONTRATTO")).toBool())
            l.aggiungi(s("loc:Locatore"), s("1"));
    };
    auto conduttore = [&](NodoXml &modulo) {
        const bool scritto = c.primaRegistrazione || (cessione && inCessione(conduttori));
        if (!scritto)
            return;
        NodoXml &t = modulo.aggiungi(s("loc:Conduttore"));
        ++c.contatoreConduttori;
        const Messaggi m = messaggiNumerati(c.contatoreConduttori, false);
        t.aggiungi(s("loc:NumeroProgressivo"), NumeroProgressivoRLI(c.contatoreConduttori));
        codiceFiscale(c, t, conduttori, m);
        if (c.primaRegistrazione && !conduttori.value(s("PIVA")).toString().trimmed().isEmpty()) {
            t.aggiungi(s("loc:SoggettivitaIVA"), s("1"));
            c.obbligoAllegati = true;
        }
        identita(c, t, conduttori, m);
        cedente(t, conduttori);
        t.aggiungi(s("loc:TipologiaConduttore"), conduttori.value(s("TIPOLOGIACONDUTTORE")).toString());
    };

    // Four lessor slots and four tenant slots a module; a party left out still uses its slot.
    NodoXml &soggetti = documento.aggiungi(s("loc:Soggetti"));
    locatori.first();
    conduttori.first();
    for (int n = 0; n < c.moduliSoggetti; ++n) {
        NodoXml &modulo = soggetti.aggiungi(n == 0 ? s("loc:PrimoModulo") : s("loc:Modulo"));
        for (int slot = 0; slot < 4 && !locatori.eof(); ++slot, locatori.next())
            locatore(modulo);
        for (int slot = 0; slot < 4 && !conduttori.eof(); ++slot, conduttori.next())
            conduttore(modulo);
    }
    if (c.contatoreLocatori > 3 || c.contatoreConduttori > 3)
        c.obbligoAllegati = true;
    if (cessione) {
        locatori.clearFilter();
        conduttori.clearFilter();
    }
    locatori.first();
    conduttori.first();
}

} // namespace qv
