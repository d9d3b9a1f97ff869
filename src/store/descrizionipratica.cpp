#include "store/descrizionipratica.h"

#include "platform/clientdataset.h"
#include "platform/date.h"
#include "platform/rtfwriter.h"
#include "store/numeri.h"
#include "store/pratica.h"
#include "store/testo.h"

#include <QList>

#include <memory>

namespace qv
{

namespace
{

QString rtf(const QString &testo)
{
    return QString::fromLatin1(rtfEscape(testo));
}

// Reads the text fields of one record.
class Record
{
public:
    explicit Record(const ClientDataSet &ds) : ds_(ds) {}
    QString operator[](const char *campo) const
    {
        return ds_.value(QLatin1String(campo)).toString().trimmed();
    }
    QDate data(const char *campo) const { return ds_.value(QLatin1String(campo)).toDate(); }
    double numero(const char *campo) const { return ds_.value(QLatin1String(campo)).toDouble(); }

private:
    const ClientDataSet &ds_;
};

// Appends prefisso + valore when the value is not empty.
void aggiungi(QString &out, const char *prefisso, const QString &valore)
{
    if (!valore.isEmpty())
        out += QString::fromUtf8(prefisso) + valore;
}

QString provincia(const QString &sigla, bool provinciaEstera)
{
    if (sigla.isEmpty() || (sigla == QLatin1String("EE") && !provinciaEstera))
        return {};
    return QStringLiteral(" (") + sigla + QLatin1Char(')');
}

QString codiceInGruppi(const QString &codice)
{
    if (codice.size() != 16)
        return codice;
    return codice.mid(0, 3) + QLatin1Char(' ') + codice.mid(3, 3) + QLatin1Char(' ') + codice.mid(6, 5) +
           QLatin1Char(' ') + codice.mid(11, 5);
}

QString descrizioneSocieta(const Record &r, const OpzioniDescrizioneSoggetto &o)
{
    QString s;
    const QString sede = r["LSEDELEG"];
    if (!sede.isEmpty()) {
        s += QStringLiteral(", con sede legale in ") + InizialiMaiuscole(sede);
        aggiungi(s, " (", r["PSEDELEG"].isEmpty() ? QString() : r["PSEDELEG"] + QLatin1Char(')'));
        if (!r["ISEDELEG"].isEmpty()) {
            s += QStringLiteral(", ") + r["ISEDELEG"];
            aggiungi(s, " n. ", r["NCIVICOSEDELEG"]);
        }
    }
    if (!r["TRIBUNALE"].isEmpty()) {
        s += QStringLiteral(", iscritta presso il Tribunale di ") + r["TRIBUNALE"];
        aggiungi(s, ", Reg. Imp. ", r["REGIMP"]);
    }
    aggiungi(s, ", R.E.A. n. ", r["REA"]);
    if (!r["CODFIS"].isEmpty())
        s += QStringLiteral(", ") + o.etichettaCodiceFiscale + QLatin1Char(' ') + r["CODFIS"];
    aggiungi(s, ", partita IVA ", r["PIVA"]);
    if (!r["LEGALI"].isEmpty()) {
        s += QStringLiteral(", legalmente rappresentata da ") + r["LEGALI"];
    } else if (!r["RAPPLEGALECOGNOME"].isEmpty() && !r["RAPPLEGALECODFIS"].isEmpty()) {
        s += QStringLiteral(", legalmente rappresentata da ") + r["RAPPLEGALECOGNOME"] + QLatin1Char(' ') +
             r["RAPPLEGALENOME"] + QStringLiteral(", ") + o.etichettaCodiceFiscale + QLatin1Char(' ') +
             r["RAPPLEGALECODFIS"];
    }
    return s;
}

QString descrizionePersona(const Record &r, const OpzioniDescrizioneSoggetto &o)
{
    QString s;
    const bool donna = r["SESSO"] != QLatin1String("MASCHILE");
    const QString luogo = r["LDINAS"];
    if (!luogo.isEmpty()) {
        const bool estero = r["PDINAS"] == QLatin1String("EE");
        s += donna ? (estero ? QStringLiteral(", nata in ") : QStringLiteral(", nata a "))
                   : (estero ? QStringLiteral(", nato in ") : QStringLiteral(", nato a "));
        s += InizialiMaiuscole(luogo) + provincia(r["PDINAS"], o.provinciaEstera);
        aggiungi(s, " il giorno ", DataEstesa(r.data("DDINAS")));
    }
    if (!r["LDIRES"].isEmpty()) {
        s += QStringLiteral(", residente in ") + InizialiMaiuscole(r["LDIRES"]) +
             provincia(r["PDIRES"], o.provinciaEstera);
        aggiungi(s, ", ", r["IDIRES"]);
        aggiungi(s, " n. ", r["NCIVICODIRES"]);
    }
    if (!r["CODFIS"].isEmpty())
        s += QStringLiteral(", ") + o.etichettaCodiceFiscale + QLatin1Char(' ') + codiceInGruppi(r["CODFIS"]);
    const QString nazione = r["NAZIONEDIRES"];
    if (nazione.toUpper().contains(QLatin1String("ITALIA")))
        s += QStringLiteral(", di cittadinanza italiana");
    else
        aggiungi(s, ", di cittadinanza ", nazione.toLower());
    if (o.documentoIdentita && !r["TIPODOCCCF"].isEmpty()) {
        const QString tipo = r["TIPODOCCCF"];
        s += (donna ? QStringLiteral(", identificata mediante ")
                    : QStringLiteral(", identificato mediante ")) +
             tipo.toLower();
        aggiungi(s, " n. ", r["NUMDOCCCF"]);
        if (!r["AUTDOCCCF"].isEmpty()) {
            s += (tipo.toUpper() == QLatin1String("PASSAPORTO") ? QStringLiteral(", rilasciato da ")
                                                                : QStringLiteral(", rilasciata da ")) +
                 r["AUTDOCCCF"];
            aggiungi(s, " in data ", DataEstesa(r.data("DATADOCCCF")));
        }
    }
    if (o.permessoSoggiorno && !r["TIPODOCPDS"].isEmpty()) {
        s += QStringLiteral(", con ") + r["TIPODOCPDS"].toLower();
        aggiungi(s, " n. ", r["NUMDOCPDS"]);
        if (!r["AUTDOCPDS"].isEmpty()) {
            s += QStringLiteral(", rilasciato da ") + r["AUTDOCPDS"];
            aggiungi(s, " in data ", DataEstesa(r.data("DATADOCPDS")));
        }
        aggiungi(s, ", con scadenza in data ", DataEstesa(r.data("DATASCADENZAPDS")));
    }
    return s;
}

// The TIPO of one side's parties.
int tipoDelLato(Pratica &p, bool locatori, bool soloProprietari)
{
    if (soloProprietari)
        return 1;
    const bool sublocazione =
        p.ClientDataSetDATI.value(QStringLiteral("RLICASIPARTICOLARI")).toString() == "2";
    return (locatori ? 1 : 2) + (sublocazione ? 1 : 0);
}

// The side's parties in the editor's order, on a private cursor.
std::unique_ptr<ClientDataSet> soggettiDelLato(Pratica &p, bool locatori, bool soloProprietari)
{
    auto c = p.ClientDataSetSOGGETTI.clone(true);
    c->cancelRange();
    c->clearFilter();
    const int tipo = tipoDelLato(p, locatori, soloProprietari);
    c->setFilter(
        [tipo](const ClientDataSet &ds) { return ds.value(QStringLiteral("TIPO")).toInt() == tipo; });
    c->setFiltered(true);
    c->first();
    return c;
}

bool nominato(const ClientDataSet &ds)
{
    return !ds.value(QStringLiteral("NONPRESENTEINCONTRATTO")).toBool();
}

} // namespace

QString DescrizioneSoggetto(const ClientDataSet &soggetti, bool grassetto,
                            const OpzioniDescrizioneSoggetto &o)
{
    const Record r(soggetti);
    const bool persona = r["NATURA"] == QLatin1String("PERSONA FISICA");
    const QString nome =
        persona ? (r["COGNOME-RAGSOC"] + QLatin1Char(' ') + r["NOME"]).trimmed() : r["COGNOME-RAGSOC"];
    const QString resto = o.soloNomi ? QString()
                          : persona  ? descrizionePersona(r, o)
                                     : descrizioneSocieta(r, o);
    if (grassetto)
        return QStringLiteral("\\b ") + rtf(nome) + QStringLiteral("\\b0") + rtf(resto);
    return (persona ? QString() : QStringLiteral(" ")) + nome + resto;
}

QString DescrizioneSoggetto(Pratica &p, bool grassetto, const OpzioniDescrizioneSoggetto &o)
{
    return DescrizioneSoggetto(p.ClientDataSetSOGGETTI, grassetto, o);
}

QString ElencoSoggetti(Pratica &p, bool locatori, bool rtf, const OpzioniDescrizioneSoggetto &o,
                       bool soloProprietari, bool elenco)
{
    auto c = soggettiDelLato(p, locatori, soloProprietari);
    // Only the parties named in the contract take part in the joining, so that a party left out
    // at the end leaves no dangling " e ".
    QStringList descrizioni;
    for (; !c->eof(); c->next())
        if (nominato(*c))
            descrizioni << DescrizioneSoggetto(*c, rtf, o);
    QString out;
    const qsizetype n = descrizioni.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString &d = descrizioni.at(i);
        const bool ultimo = i == n - 1, penultimo = i == n - 2;
        if (rtf && elenco)
            out += QStringLiteral("\\pard - ") + d +
                   (ultimo      ? QString()
                    : penultimo ? QStringLiteral("  e\\par")
                                : QStringLiteral(";\\par"));
        else if (rtf)
            out += QStringLiteral("\\pard ") + d +
                   (ultimo      ? QString()
                    : penultimo ? QStringLiteral("  e ")
                                : QStringLiteral(", "));
        else if (elenco)
            out += QStringLiteral(" - ") + d +
                   (ultimo      ? QString()
                    : penultimo ? QStringLiteral(" e\r\n")
                                : QStringLiteral(";\r\n"));
        else
            out += d + (ultimo ? QString() : penultimo ? QStringLiteral(" e ") : QStringLiteral(", "));
    }
    return out;
}

QString GenereNumeroSoggetti(Pratica &p, bool locatori, bool soloProprietari)
{
    auto c = soggettiDelLato(p, locatori, soloProprietari);
    int maschili = 0, femminili = 0;
    for (; !c->eof(); c->next()) {
        if (!nominato(*c))
            continue;
        const Record r(*c);
        if (r["SESSO"] == QLatin1String("FEMMINILE") || r["NATURA"] == QLatin1String("PERSONA GIURIDICA"))
            ++femminili;
        else
            ++maschili;
    }
    if (maschili == 0 && femminili == 1)
        return QStringLiteral("SF");
    if (maschili == 0 && femminili > 1)
        return QStringLiteral("PF");
    if (maschili + femminili > 1)
        return QStringLiteral("PM");
    return QStringLiteral("SM");
}

namespace
{

struct Comune {
    QString nome, provincia, ubicazione;
};

// The properties in the editor's order (ORDINE), on a private cursor.
std::unique_ptr<ClientDataSet> immobili(Pratica &p)
{
    auto c = p.ClientDataSetIMMOBILI.clone(false);
    c->setIndexFieldNames(QStringLiteral("ORDINE;IDUNICO"));
    c->first();
    return c;
}

// The municipalities of the properties in order of first appearance; a property without one
// lies in the general data's municipality, which is also the only one without properties.
QList<Comune> comuniImmobili(Pratica &p, ClientDataSet &imm, QStringList *sezioni = nullptr)
{
    const Record dati(p.ClientDataSetDATI);
    QString indirizzo = dati["INDIRIZZO"];
    aggiungi(indirizzo, " n. ", dati["NCIVICO"]);
    const Comune generale{dati["COMUNE"], dati["PROVINCIA"], indirizzo};
    QList<Comune> out;
    const auto aggiungiComune = [&out](const Comune &c) {
        for (const Comune &x : out)
            if (x.nome == c.nome)
                return;
        out << c;
    };
    for (imm.first(); !imm.eof(); imm.next()) {
        const Record r(imm);
        aggiungiComune(r["COMUNE"].isEmpty() ? generale
                                             : Comune{r["COMUNE"], r["PROVINCIA"], r["UBICAZIONE"]});
        if (sezioni && !sezioni->contains(r["SEZIONE"]))
            *sezioni << r["SEZIONE"];
    }
    if (imm.isEmpty())
        out << generale;
    return out;
}

QString importo(double valore)
{
    return SimboloEuro() + QLatin1Char(' ') + ImportoInEuro(valore, 2, false);
}

QString dettagliImmobile(const Record &r)
{
    QString s;
    aggiungi(s, ", sub. ", r["SUB"]);
    aggiungi(s, ", qualità ", r["QUALITA"]);
    aggiungi(s, ", categoria ", r["CATEGORIA"]);
    aggiungi(s, ", classe ", r["CLASSE"]);
    aggiungi(s, ", consistenza ", r["CONSISTENZA"]);
    if (r["CATASTO"] != QLatin1String("CT")) {
        if (r.numero("RENDITA") > 0)
            s += QStringLiteral(", rendita catastale ") + importo(r.numero("RENDITA"));
    } else {
        if (r.numero("RENDITA") > 0)
            s += QStringLiteral(", reddito dominicale ") + importo(r.numero("RENDITA"));
        if (r.numero("RAL") > 0)
            s += QStringLiteral(", reddito agrario ") + importo(r.numero("RAL"));
    }
    aggiungi(s, ", ", r["GRAFFATITESTO"]);
    return s;
}

// "censito alla sezione A, foglio 1, mappale 2, ..." for a single property.
QString censitoUnico(const Record &r, bool femminile)
{
    const QString censito = femminile ? QStringLiteral("censita") : QStringLiteral("censito");
    QString s = r["SEZIONE"].isEmpty()
                    ? censito + QStringLiteral(" al foglio ")
                    : censito + QStringLiteral(" alla sezione ") + r["SEZIONE"] + QStringLiteral(", foglio ");
    return s + r["FOGLIO"] + QStringLiteral(", mappale ") + r["MAPPALE"] + dettagliImmobile(r);
}

// The properties of one municipality (all with an empty comune), section group by section
// group, each followed by "; ".
QString elencoCatastale(ClientDataSet &imm, const QStringList &sezioni, const QString *comune,
                        const QString &comuneGenerale)
{
    QString s;
    for (const QString &sezione : sezioni) {
        for (imm.first(); !imm.eof(); imm.next()) {
            const Record r(imm);
            const QString suo = r["COMUNE"].isEmpty() ? comuneGenerale : r["COMUNE"];
            if (r["SEZIONE"] != sezione || (comune && suo != *comune))
                continue;
            if (!sezione.isEmpty())
                s += QStringLiteral(" sez. ") + sezione + QLatin1Char(',');
            s += QStringLiteral(" foglio ") + r["FOGLIO"] + QStringLiteral(", mappale ") + r["MAPPALE"] +
                 dettagliImmobile(r) + QStringLiteral("; ");
        }
    }
    return s;
}

void togliFinale(QString &s, const QString &coda)
{
    if (s.endsWith(coda))
        s.chop(coda.size());
}

QString ripulisci(QString s)
{
    while (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    s.replace(QLatin1String(" ,"), QLatin1String(","));
    togliFinale(s, QStringLiteral("; "));
    return s;
}

} // namespace

QString DescrizioneImmobili(Pratica &p, bool soloUbicazione, bool femminile)
{
    auto imm = immobili(p);
    QStringList sezioni;
    const QList<Comune> comuni = comuniImmobili(p, *imm, &sezioni);
    const Record dati(p.ClientDataSetDATI);
    const int numeroImmobili = imm->recordCount();
    const bool piuComuni = comuni.size() > 1;
    const QString composizione = QStringLiteral("$IMMOBILE-COMPOSIZIONE$");

    QString s;
    if (!femminile)
        s = piuComuni ? QStringLiteral("siti in ") : QStringLiteral("sito in ");
    else if (!piuComuni)
        s = QStringLiteral("sita in ");
    else
        s = soloUbicazione ? QStringLiteral("site in ")
                           : QStringLiteral("(") + composizione + QStringLiteral(") site in ");

    for (qsizetype i = 0; i < comuni.size(); ++i) {
        const Comune &c = comuni.at(i);
        if (!piuComuni) {
            s += InizialiMaiuscole(dati["COMUNE"]) + QStringLiteral(" (") + dati["PROVINCIA"] +
                 QLatin1Char(')');
            aggiungi(s, ", ", dati["FRAZIONE"]);
            aggiungi(s, ", ", dati["INDIRIZZO"]);
            aggiungi(s, " n. ", dati["NCIVICO"]);
            aggiungi(s, ", piano ", dati["PIANO"]);
            aggiungi(s, ", scala ", dati["SCALA"]);
            aggiungi(s, ", int. ", dati["INTERNO"]);
            if (!soloUbicazione)
                s += femminile ? QStringLiteral(", ") + composizione + QLatin1Char(' ') : QStringLiteral(" ");
        } else {
            s += InizialiMaiuscole(c.nome) + QStringLiteral(" (") + c.provincia + QStringLiteral(") ") +
                 c.ubicazione;
        }
        if (!soloUbicazione && numeroImmobili == 1) {
            imm->first();
            s += censitoUnico(Record(*imm), femminile);
        } else if (!soloUbicazione && numeroImmobili > 1) {
            s += QStringLiteral(", ");
            if (piuComuni)
                s += QLatin1Char('(');
            s += femminile ? QStringLiteral("così censita:") : QStringLiteral("così censito:");
            s += elencoCatastale(*imm, sezioni, &c.nome, dati["COMUNE"]);
        }
        if (piuComuni) {
            togliFinale(s, QStringLiteral("; "));
            const bool ultimo = i == comuni.size() - 1, penultimo = i == comuni.size() - 2;
            if (soloUbicazione)
                s += ultimo ? QString() : penultimo ? QStringLiteral(" e ") : QStringLiteral(", ");
            else
                s += ultimo      ? QStringLiteral(")")
                     : penultimo ? QStringLiteral(") e ")
                                 : QStringLiteral("), ");
        }
    }
    return ripulisci(s);
}

QString DatiCatastaliImmobili(Pratica &p)
{
    auto imm = immobili(p);
    if (imm->isEmpty())
        return {};
    if (imm->recordCount() == 1)
        return censitoUnico(Record(*imm), false);
    QStringList sezioni;
    comuniImmobili(p, *imm, &sezioni);
    return ripulisci(QStringLiteral("così censito:") + elencoCatastale(*imm, sezioni, nullptr, QString()));
}

QString OggettoLocazione(Pratica &p, int tipo)
{
    auto imm = immobili(p);
    const bool plurale = comuniImmobili(p, *imm).size() >= 2;
    switch (tipo) {
    case 1:
        return plurale ? QStringLiteral("le unità immobiliari") : QStringLiteral("l'unità immobiliare");
    case 2:
        return plurale ? QStringLiteral("gli immobili") : QStringLiteral("l'immobile");
    case 3:
        return plurale ? QStringLiteral("dei terreni") : QStringLiteral("del terreno");
    case 4:
        return plurale ? QStringLiteral("i box auto") : QStringLiteral("il box auto");
    default:
        return {};
    }
}

} // namespace qv
