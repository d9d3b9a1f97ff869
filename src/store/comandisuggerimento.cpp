#include "store/comandisuggerimento.h"

#include "platform/clientdataset.h"
#include "store/codicefiscale.h"
#include "store/referencetables.h"
#include "store/testo.h"

namespace qv
{

namespace
{
struct Parola {
    const char *testo;
    ComandoSuggerimento comando;
};
constexpr Parola kParole[] = {{"CALCOLACF;", ComandoSuggerimento::CalcolaCF},
                              {"TROVAPROVINCIA;", ComandoSuggerimento::TrovaProvincia},
                              {"TROVACAP;", ComandoSuggerimento::TrovaCap},
                              {"TROVACODICEUFFICIO;", ComandoSuggerimento::TrovaCodiceUfficio}};

const QString &campo(const QStringList &campi, int n)
{
    if (n >= campi.size())
        throw DataSetError(QStringLiteral("Comando del suggerimento incompleto: manca il campo %1 in \"%2\"")
                               .arg(n + 1)
                               .arg(campi.join(QLatin1Char(';'))));
    return campi.at(n);
}

// The text of a field as its control shows it.
QString testo(ClientDataSet &ds, const QString &nome)
{
    const Value v = ds.field(nome).value();
    if (v.isDate())
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

Value cerca(ClientDataSet &tabella, const char *chiave, const QString &valore, const char *risultato)
{
    if (!tabella.active())
        return {};
    return tabella.lookup(QLatin1String(chiave), {Value(valore)}, QLatin1String(risultato));
}

// The province field beside a place field, named alike: LDINAS and PDINAS, LDIRES and PDIRES.
// Empty when the place field does not follow that pattern.
QString campoProvinciaDi(const QString &campoLuogo)
{
    return campoLuogo.startsWith(QLatin1Char('L')) ? QLatin1Char('P') + campoLuogo.mid(1) : QString();
}

// Writes a value found in a table into the field named by the hint.
void scrivi(ClientDataSet &ds, const QString &nome, const Value &v)
{
    ds.field(nome); // a wrong name is reported before the record goes into edit
    ds.edit();
    ds.setValue(nome, v);
}
} // namespace

Suggerimento AnalizzaSuggerimento(const QString &hint)
{
    Suggerimento s;
    for (const Parola &p : kParole) {
        const QLatin1String parola(p.testo);
        if (!hint.startsWith(parola))
            continue;
        s.comando = p.comando;
        s.campi = hint.mid(parola.size(), 999).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        break;
    }
    return s;
}

void CalcolaCodiceFiscale(const QStringList &campi, ClientDataSet &ds, ReferenceTables &tabelle)
{
    if (ds.readOnly())
        return;
    ControlsDisabler fermo(tabelle.ClientDataSetCOMUNI());
    TCodiceFiscale cf;
    cf.setDataSetCOMUNI(&tabelle.elencoComuni());
    // The seventh name is the party's switch for the automatic code.
    if (campi.size() > 6 && !ds.field(campi.at(6)).asBoolean())
        return;
    cf.setCognome(MaiuscoleAscii(testo(ds, campo(campi, 0))));
    cf.setNome(MaiuscoleAscii(testo(ds, campo(campi, 1))));
    cf.setLuogodiNascita(MaiuscoleAscii(testo(ds, campo(campi, 2))));
    // The birth province tells apart places of the same name (SAMONE in TO and in TN).
    const QString campoProvincia = campoProvinciaDi(campo(campi, 2));
    if (!campoProvincia.isEmpty() && ds.hasField(campoProvincia))
        cf.setProvinciadiNascita(MaiuscoleAscii(testo(ds, campoProvincia)));
    cf.setSesso(MaiuscoleAscii(testo(ds, campo(campi, 3))));
    if (!cf.setDatadiNascita(MaiuscoleAscii(testo(ds, campo(campi, 4)))))
        return;
    const QString destinazione = campo(campi, 5);
    const QString codice = cf.Calcola().trimmed();
    // A code with blanks in it lacks a piece (an unknown birth place, no date): never written.
    if (codice.size() != 16 || codice.contains(QLatin1Char(' ')))
        return;
    scrivi(ds, destinazione, codice);
}

void TrovaProvincia(const QStringList &campi, ClientDataSet &ds, ReferenceTables &tabelle)
{
    if (ds.readOnly())
        return;
    ClientDataSet &comuni = tabelle.ClientDataSetCOMUNI();
    const QString comune = testo(ds, campo(campi, 0));
    const QString destinazione = campo(campi, 1);
    // Of two places with the same name, the one whose province the record already holds stays.
    const QString attuale = testo(ds, destinazione);
    if (!attuale.isEmpty() && comuni.active() &&
        !comuni
             .lookup(QStringLiteral("COMUNE;PROVINCIA"), {Value(comune), Value(attuale)},
                     QStringLiteral("CODICE"))
             .isNull())
        return;
    const Value provincia = cerca(comuni, "COMUNE", comune, "PROVINCIA");
    if (!provincia.isNull())
        scrivi(ds, destinazione, provincia);
}

void TrovaCap(const QStringList &campi, ClientDataSet &ds, ReferenceTables &tabelle)
{
    if (ds.readOnly())
        return;
    const Value cap =
        cerca(tabelle.ClientDataSetCOMUNI(), "COMUNE", testo(ds, campo(campi, 0)).toUpper(), "CAP");
    const QString destinazione = campo(campi, 1);
    if (!cap.isNull())
        scrivi(ds, destinazione, cap);
}

QString CapDelComune(const QString &comune, ReferenceTables &tabelle)
{
    return cerca(tabelle.ClientDataSetCOMUNI(), "COMUNE", comune, "CAP").toString();
}

void TrovaCodiceUfficio(const QStringList &campi, ClientDataSet &ds, ReferenceTables &tabelle)
{
    if (ds.readOnly())
        return;
    ControlsDisabler fermo(ds);
    const Value codice =
        cerca(tabelle.ClientDataSetUFFICI(), "CITTA", testo(ds, campo(campi, 0)).toUpper(), "CODICE");
    scrivi(ds, campo(campi, 1), codice); // an office not in the table empties the code
}

bool EseguiSuggerimento(const QString &hint, ClientDataSet &ds, ReferenceTables &tabelle, bool comboLookup)
{
    const Suggerimento s = AnalizzaSuggerimento(hint);
    switch (s.comando) {
    case ComandoSuggerimento::CalcolaCF:
        if (comboLookup)
            return false;
        CalcolaCodiceFiscale(s.campi, ds, tabelle);
        return true;
    case ComandoSuggerimento::TrovaProvincia:
        if (!comboLookup)
            return false;
        TrovaProvincia(s.campi, ds, tabelle);
        return true;
    case ComandoSuggerimento::TrovaCap:
        if (comboLookup)
            return false;
        TrovaCap(s.campi, ds, tabelle);
        return true;
    case ComandoSuggerimento::TrovaCodiceUfficio:
        if (!comboLookup)
            return false;
        TrovaCodiceUfficio(s.campi, ds, tabelle);
        return true;
    case ComandoSuggerimento::Nessuno:
        break;
    }
    return false;
}

} // namespace qv
