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
bool tra(int k, std::initializer_list<int> tipi)
{
    for (int t : tipi)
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
    const int k = esiste ? IndiceTipoAdempimento(campo("TIPOADEMPIMENTO").toString()) : -1;
    l.tipo = k;
    const bool imponibilePositivo = campo("IMPONIBILE").toFixed().units > 0;

    const bool tributiAutomatici = VarianteBooleana(campo("CALCTRIBSPEC"));
    l.tributiSpecialiSolaLettura = tributiAutomatici;
    l.didascaliaSblocca = didascaliaSwitch(tributiAutomatici);
    l.valoreInseritoUtente = esiste && !tributiAutomatici;

    l.dataFineProrogaVisibile = tra(k, {3, 4, 8, 11});
    l.didascaliaDataFineProroga =
        tra(k, {8, 11}) ? QStringLiteral("Data fine locazione:") : QStringLiteral("Data fine proroga:");
    l.periodoPrecedenteVisibile = tra(k, {3, 4, 12});
    l.didascaliaPeriodoPrecedente = k == 12 ? QStringLiteral("Data inizio e fine:")
                                            : QStringLiteral("Data inizio e fine (periodo precedente):");

    l.istatVisibile = tra(k, {2, 3, 4, 5}) && imponibilePositivo;
    l.canoneVisibile = (tra(k, {0, 1, 2, 3, 4, 5}) && imponibilePositivo) || k == 12;

    const bool allegati = VarianteBooleana(campo("ALLEGATI"));
    l.allegatiAbilitato = tra(k, {0, 1});
    l.bolloAllegatiSolaLettura = !allegati;
    l.inserisciAllegatiAbilitato = l.allegatiAbilitato && allegati;
    l.imponibileSolaLettura = !tra(k, {7, 11});

    l.gestioneCessioneVisibile = tra(k, {6, 7, 10});
    l.didascaliaGestioneCessione =
        k == 10 ? QStringLiteral("Gestione subentro") : QStringLiteral("Gestione cessione");
    l.subentroLeggeVisibile = false;
    l.tipologiaSubentroVisibile = k == 10;

    l.ravvedimentoVisibile = !tra(k, {9, 10});
    l.importiSolaLettura = !tra(k, {9, 10});

    // A conguaglio has no computation of its own: its special taxes are always typed.
    l.tributiSpecialiSolaLettura = tributiAutomatici && k != 9;

    const QString casi = generale("RLICASIPARTICOLARI").toString();
    if (casi != QLatin1String("1") && casi != QLatin1String("3")) {
        l.didascaliaAggiornamentoCanone = QStringLiteral("Applica aggiornamento canone");
        l.immagineAggiornamentoCanone = 7;
        l.aggiornamentoCanoneVisibile = k == 12;
    } else if (tra(k, {3, 4})) {
        l.didascaliaAggiornamentoCanone = QStringLiteral("Imposta canoni variabili");
        l.immagineAggiornamentoCanone = 100;
        l.aggiornamentoCanoneVisibile = true;
    } else {
        l.aggiornamentoCanoneVisibile = false;
    }
    l.canonePrecedenteVisibile = k == 12;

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
