#include "shell/layoutadempimento.h"

#include "platform/clientdataset.h"
#include "store/pratica.h"
#include "store/routinedataset.h"
#include "store/tipiadempimento.h"

#include <initializer_list>

namespace qv
{

namespace
{
using A = Adempimento;
using F = FamigliaAdempimento;

bool tra(Adempimento k, std::initializer_list<Adempimento> tipi)
{
    for (Adempimento t : tipi)
        if (k == t)
            return true;
    return false;
}

QString didascaliaSwitch(bool automatico)
{
    return automatico ? QStringLiteral("Input manuale") : QStringLiteral("Calcolo automatico");
}
} // namespace

LayoutAdempimento CalcolaLayoutAdempimento(const ClientDataSet &cronologia, const ClientDataSet &dati)
{
    LayoutAdempimento l;
    const bool esiste = cronologia.active() && !cronologia.isEmpty();
    auto campo = [&](const char *nome) {
        return esiste ? cronologia.value(QString::fromLatin1(nome)) : Value();
    };
    auto generale = [&](const char *nome) {
        return dati.active() && !dati.isEmpty() ? dati.value(QString::fromLatin1(nome)) : Value();
    };
    const Adempimento k = esiste ? AdempimentoDi(campo("TIPOADEMPIMENTO").toString()) : A::Nessuno;
    l.tipo = k;
    const bool imponibilePositivo = campo("IMPONIBILE").toFixed().units > 0;

    const bool tributiAutomatici = VarianteBooleana(campo("CALCTRIBSPEC"));
    l.tributiSpecialiSolaLettura = tributiAutomatici;
    l.didascaliaSblocca = didascaliaSwitch(tributiAutomatici);
    l.valoreInseritoUtente = esiste && !tributiAutomatici;

    const bool prorogaUnicaOPrima = tra(k, {A::ProrogaUnicaSoluzione, A::ProrogaPrimaAnnualita});
    l.dataFineProrogaVisibile = prorogaUnicaOPrima || FamigliaTipoAdempimento(k) == F::Risoluzione;
    l.didascaliaDataFineProroga = FamigliaTipoAdempimento(k) == F::Risoluzione
                                      ? QStringLiteral("Data fine locazione:")
                                      : QStringLiteral("Data fine proroga:");
    l.periodoPrecedenteVisibile = prorogaUnicaOPrima || k == A::Rinegoziazione;
    l.didascaliaPeriodoPrecedente = k == A::Rinegoziazione
                                        ? QStringLiteral("Data inizio e fine:")
                                        : QStringLiteral("Data inizio e fine (periodo precedente):");

    l.istatVisibile = tra(k, {A::StipulaAnnualitaSuccessive, A::ProrogaUnicaSoluzione,
                              A::ProrogaPrimaAnnualita, A::ProrogaAnnualitaSuccessive}) &&
                      imponibilePositivo;
    l.canoneVisibile = (SulCanone(k) && imponibilePositivo) || k == A::Rinegoziazione;

    const bool allegati = VarianteBooleana(campo("ALLEGATI"));
    l.allegatiAbilitato = tra(k, {A::StipulaUnicaSoluzione, A::StipulaPrimaAnnualita});
    l.bolloAllegatiSolaLettura = !allegati;
    l.inserisciAllegatiAbilitato = l.allegatiAbilitato && allegati;
    // Only the kinds with a consideration have a taxable amount of their own to type.
    l.imponibileSolaLettura = !tra(k, {A::CessioneConCorrispettivo, A::RisoluzioneConCorrispettivo});

    l.gestioneCessioneVisibile = InFamiglie(k, {F::Cessione, F::Subentro});
    l.didascaliaGestioneCessione =
        k == A::Subentro ? QStringLiteral("Gestione subentro") : QStringLiteral("Gestione cessione");
    l.subentroLeggeVisibile = false;
    l.tipologiaSubentroVisibile = k == A::Subentro;

    l.ravvedimentoVisibile = !InFamiglie(k, {F::Conguaglio, F::Subentro});
    l.importiSolaLettura = !InFamiglie(k, {F::Conguaglio, F::Subentro});

    // A conguaglio has no computation of its own: its special taxes are always typed.
    l.tributiSpecialiSolaLettura = tributiAutomatici && k != A::Conguaglio;

    const QString casi = generale("RLICASIPARTICOLARI").toString();
    if (casi != QLatin1String("1") && casi != QLatin1String("3")) {
        l.didascaliaAggiornamentoCanone = QStringLiteral("Applica aggiornamento canone");
        l.immagineAggiornamentoCanone = 7;
        l.aggiornamentoCanoneVisibile = k == A::Rinegoziazione;
    } else if (prorogaUnicaOPrima) {
        l.didascaliaAggiornamentoCanone = QStringLiteral("Imposta canoni variabili");
        l.immagineAggiornamentoCanone = 100;
        l.aggiornamentoCanoneVisibile = true;
    } else {
        l.aggiornamentoCanoneVisibile = false;
    }
    l.canonePrecedenteVisibile = k == A::Rinegoziazione;

    if (esiste && !campo("IDUNICO").isNull()) {
        l.idAdempimentoRicevute = campo("IDUNICO").toInt();
        l.filtroRicevute = QStringLiteral("IDADEMPIMENTO=%1").arg(l.idAdempimentoRicevute);
    }

    const QString ufficio = generale("UFFICIO").toString();
    l.ufficioF23Abilitato =
        ufficio.contains(QLatin1String("(SOP")) || ufficio.contains(QLatin1String("(PRE"));

    const bool scadenzaAutomatica = VarianteBooleana(generale("NEXTSCADENZACALC"));
    l.scadenzaSolaLettura = scadenzaAutomatica;
    l.didascaliaSbloccaScadenze = didascaliaSwitch(scadenzaAutomatica);
    return l;
}

LayoutAdempimento AggiornaLayoutAdempimento(Pratica &p)
{
    LayoutAdempimento l = CalcolaLayoutAdempimento(p.ClientDataSetCRONOLOGIA, p.ClientDataSetDATI);
    if (l.valoreInseritoUtente) {
        auto &ds = p.ClientDataSetCRONOLOGIA;
        const QString testo = QStringLiteral("Valore inserito dall'utente");
        if (ds.value(QStringLiteral("DESCIMPORTOTRIBUTO2")).toString() != testo) {
            RegoleSospese sospese(p);
            ds.edit();
            ds.setValue(QStringLiteral("DESCIMPORTOTRIBUTO2"), testo);
        }
    }
    return l;
}

bool InvertiCalcoloTributiSpeciali(Pratica &p)
{
    auto &ds = p.ClientDataSetCRONOLOGIA;
    if (!ds.active() || ds.isEmpty())
        return false;
    const bool automatico = !VarianteBooleana(ds.value(QStringLiteral("CALCTRIBSPEC")));
    {
        RegoleSospese sospese(p);
        ds.edit();
        ds.setValue(QStringLiteral("CALCTRIBSPEC"), automatico);
        ds.post();
    }
    if (automatico)
        p.RicalcolaAdempimento();
    return true;
}

bool InvertiCalcoloScadenza(Pratica &p)
{
    auto &dati = p.ClientDataSetDATI;
    if (!dati.active() || dati.isEmpty())
        return false;
    const bool automatico = !VarianteBooleana(dati.value(QStringLiteral("NEXTSCADENZACALC")));
    {
        RegoleSospese sospese(p);
        dati.edit();
        dati.setValue(QStringLiteral("NEXTSCADENZACALC"), automatico);
    }
    if (automatico)
        p.RicalcolaAdempimento();
    return true;
}

} // namespace qv
