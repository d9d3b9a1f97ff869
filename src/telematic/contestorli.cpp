/*
 * Prepares what the sections of an RLI file read from a pratica. The constructor posts pending
 * edits, opens private cursors, finds the fulfilment and derives from it, in a fixed order, the
 * codes, the number of modules, the requester and the total due. Later values rest on earlier
 * ones, so the steps cannot be freely reordered. The cursor functions and the sublease and first
 * registration tests are also offered on their own to other readers of a pratica.
 */
#include "telematic/contestorli.h"

#include "platform/date.h"
#include "store/interrogazionipratica.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"
#include "telematic/codicirli.h"
#include "telematic/valorirli.h"

#include <stdexcept>

namespace qv
{

namespace
{

const QString kIndicePrimario = QStringLiteral("PrimaryIndex");

// A cursor over the parties in the editor's order, limited to the kinds da..a (0 for all).
std::unique_ptr<ClientDataSet> cursoreSoggetti(Pratica &p, int da, int a)
{
    auto c = p.ClientDataSetSOGGETTI.clone(false);
    IndexDef indice;
    indice.name = kIndicePrimario;
    // TIPO must lead the index, because the range below limits that field alone. IDUNICO at the
    // end keeps the key unique when two parties share kind and name.
    indice.fields = QStringLiteral("TIPO;COGNOME-RAGSOC;NOME;IDUNICO");
    indice.unique = true;
    c->addIndex(indice);
    c->setIndexName(kIndicePrimario);
    if (da > 0)
        c->setRange({Value(da)}, {Value(a)});
    c->first();
    return c;
}

int moduliPer(int righe)
{
    // Four rows fit a module, rounded up: 0 rows give 0, 1 to 4 give 1, and 5 give 2.
    return (righe + 3) / 4;
}

} // namespace

// The context keeps a reference to the pratica and an unowned pointer to the tables, so both must
// outlive it. A null pointer is replaced by the empty member table, so tabelle() has something to
// refer to.
ContestoRLI::ContestoRLI(Pratica &p, qint64 id, ModoRLI m, int righe, const QDate &giorno,
                         TabelleRLI *tabelle)
    : pratica(p), modo(m), righeAllegati(righe), oggi(giorno), idAdempimento(id),
      tabelle_(tabelle ? tabelle : &nessunaTabella_)
{
    p.ClientDataSetSOGGETTI.checkBrowseMode();
    p.ClientDataSetIMMOBILI.checkBrowseMode();
    p.ClientDataSetCRONOLOGIA.checkBrowseMode();

    adempimento_ = p.ClientDataSetCRONOLOGIA.clone(false);
    // The cursor must stay on this record: campo() reads whatever record it stands on, so a
    // section that moves adempimento() changes what campo() returns.
    if (!adempimento_->locate(QStringLiteral("IDUNICO"), {Value(int64_t(id))}))
        throw std::invalid_argument("adempimento " + std::to_string(id) + " non trovato");

    // The sublease is settled before the cursors open, since it shifts both kinds: lessors go from
    // 1 to 2 and tenants from 2 to 3.
    sublocazione = SublocazioneRLI(p);
    soggetti_ = cursoreSoggetti(p, 0, 0);
    locatori_ = cursoreSoggetti(p, sublocazione ? 2 : 1, sublocazione ? 2 : 1);
    conduttori_ = cursoreSoggetti(p, sublocazione ? 3 : 2, sublocazione ? 3 : 2);
    immobili_ = CursoreImmobiliRLI(p);

    tipoAdempimento = campo(QStringLiteral("TIPOADEMPIMENTO")).toString();
    primaRegistrazione = PrimaRegistrazioneRLI(tipoAdempimento);
    codiceAdempimento = CodiceTipologiaAdempimento(tipoAdempimento);
    codiceCedolare = CodiceOpzioneCedolare(campo(QStringLiteral("IDLOCATORICS")).toString());
    codiceContratto = CodiceTipologiaRLI(p);

    const QString &a = codiceAdempimento;
    const bool optano = TraCodici(codiceCedolare, {"1", "2"});
    const bool subentro = campo(QStringLiteral("SUBENTRO")).toBool();
    // Some codes call for the parties by themselves, others only with the right cedolare code: "2"
    // needs "1" or "2", while "4" needs "2". A first registration or a SUBENTRO suffices alone.
    moduliSoggettiDovuti = primaRegistrazione || TraCodici(a, {"3", "6"}) ||
                           (TraCodici(a, {"1", "2", "5"}) && optano) ||
                           (a == QLatin1String("4") && codiceCedolare == QLatin1String("2")) || subentro;
    // Lessors and tenants share the modules, so the longer list decides: 5 lessors and 2 tenants
    // give 2. When not due, the count stays 0.
    if (moduliSoggettiDovuti)
        moduliSoggetti = moduliPer(std::max(locatori_->recordCount(), conduttori_->recordCount()));

    // This must precede moduliImmobiliDovuti, which uses it. A sublease has the further condition
    // that its dates span at most one month by MesiTraDate.
    condizioneCedolare = !TraCodici(a, {"3", "5"}) && campo(QStringLiteral("OPZIONICEDOLARE")).toBool() &&
                         !subentro &&
                         (!sublocazione || MesiTraDate(dato(QStringLiteral("DALGIORNO")).toDate(),
                                                       dato(QStringLiteral("ALGIORNO")).toDate()) <= 1);
    moduliImmobiliDovuti = primaRegistrazione || campo(QStringLiteral("CDC")).toBool() ||
                           (a != QLatin1String("4") && optano && condizioneCedolare) ||
                           (a == QLatin1String("4") && codiceCedolare == QLatin1String("2"));
    if (moduliImmobiliDovuti)
        moduliImmobili = moduliPer(immobili_->recordCount());

    // The requester: CODFISRICHREGTELEMATICA holds the party's IDUNICO as text.
    bool ok = false;
    // An empty or non-numeric text leaves ok false, so no party is searched for and idRichiedente
    // stays -1. The search uses the cursor without a kind range, so the requester may be a party
    // of any kind.
    const qint64 richiedente =
        campo(QStringLiteral("CODFISRICHREGTELEMATICA")).toString().trimmed().toLongLong(&ok);
    if (ok && soggetti_->locate(QStringLiteral("IDUNICO"), {Value(int64_t(richiedente))})) {
        idRichiedente = richiedente;
        cfRichiedente = soggetti_->value(QStringLiteral("CODFIS")).toString();
    }
    // The search moved the cursor; it goes back to the first party for whoever reads it next.
    soggetti_->first();

    intermediario = campo(QStringLiteral("INTERMEDIARIO")).toBool();
    intermediarioRichiedente = intermediario && !campo(QStringLiteral("INTERMEDIARIONORICH")).toBool();
    totaleDaVersare = somma({"IMPORTOTRIBUTO1", "IMPOSTABOLLO", "IMPOSTABOLLOALLEGATI", "RAVVOPESANZIONI",
                             "RAVVOPEINTERESSI", "RAVVOPESANZIONIBOLLO", "RAVVOPEINTERESSIBOLLO"});
    nomeFileLavoro = NomeFileLavoroRLI(campo(QStringLiteral("IDTELEMATICO")).toString());
}

std::unique_ptr<ClientDataSet> CursoreSoggettiRLI(Pratica &p, int da, int a)
{
    return cursoreSoggetti(p, da, a);
}

std::unique_ptr<ClientDataSet> CursoreImmobiliRLI(Pratica &p)
{
    auto c = p.ClientDataSetIMMOBILI.clone(false);
    // IDUNICO settles the order of properties that share the same ORDINE.
    c->setIndexFieldNames(QStringLiteral("ORDINE;IDUNICO"));
    c->first();
    return c;
}

bool SublocazioneRLI(Pratica &p)
{
    return p.ClientDataSetDATI.value(QStringLiteral("RLICASIPARTICOLARI")).toString() == QLatin1String("2");
}

bool PrimaRegistrazioneRLI(const QString &tipo)
{
    const Adempimento a = AdempimentoDi(tipo);
    return a == Adempimento::StipulaUnicaSoluzione || a == Adempimento::StipulaPrimaAnnualita;
}

Value ContestoRLI::dato(const QString &nome) const
{
    return pratica.ClientDataSetDATI.value(nome);
}

Value ContestoRLI::campo(const QString &nome) const
{
    return adempimento_->value(nome);
}

Fixed ContestoRLI::somma(std::initializer_list<const char *> campi) const
{
    Fixed totale = Fixed::fromUnits(0, 2);
    // Each amount is brought to two decimals before its units are added, so the sum is exact
    // integer arithmetic: 67.00 and 16.00 are 6700 and 1600 units, together 8300.
    for (const char *c : campi)
        totale.units += campo(QString::fromLatin1(c)).toFixed(2).units;
    return totale;
}

} // namespace qv
