/*
 * Imports an RLI file in two stages: its values are first read into staging copies of the
 * pratica's datasets, and the parts the user ticks are then copied into the pratica. Prepara fills
 * the staging copies, loads the mapping table, has LeggiFileRLI read the XML, saves a trace and
 * settles on the first contract type. The window may then change the type, pass through Avanti and
 * call ImportaQuadriRLI, which does the copying. The mapping table says which path of the file
 * feeds which field; names that need special handling are caught by eCampo before the general
 * assegna. Errors travel as exceptions up to Prepara, which shows them.
 */
#include "telematic/importarli.h"

#include "platform/filewriting.h"
#include "platform/userinteraction.h"
#include "shell/servizi.h"
#include "platform/date.h"
#include "store/fileroutines.h"
#include "store/listecampi.h"
#include "platform/messaggi.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/routinedataset.h"
#include "store/settaggi.h"
#include "store/tipicontratto.h"
#include "telematic/importarlivalori.h"
#include "telematic/xmlrli.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace qv
{

namespace
{

const QString kIdUnico = QStringLiteral("IDUNICO");
const QString kPersonaFisica = QStringLiteral("PERSONA FISICA");
const QString kPersonaGiuridica = QStringLiteral("PERSONA GIURIDICA");

// The reason starts in lower case and has no subject of its own, because Prepara puts it after
// "Impossibile importare il file RLI ...: ". It leaves the reading at once, whatever has been
// staged so far.
[[noreturn]] void rifiuta(const QString &motivo)
{
    throw ErroreImportazioneRLI(motivo);
}

// Ignores case, so the mapping table may spell a field either way. Many names tested with it, such
// as MAPPALE-NUM, are not dataset fields and would be refused by assegna.
bool eCampo(const RigaMappaRLI &r, const char *nome)
{
    return r.campo.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0;
}

// A value as a message shows it: an attachment's text would fill the screen.
QString mostrato(const QString &valore)
{
    // A value of 60 characters is shown whole; one of 61 is cut to its first 60 and gets the dots.
    constexpr qsizetype kMassimo = 60;
    return valore.size() > kMassimo ? valore.left(kMassimo) + QStringLiteral("...") : valore;
}

// Empty parts are left out before joining, so "VIA", "" and "3" give "VIA 3" with a single blank.
QString unisci(std::initializer_list<QString> parti)
{
    QStringList pieni;
    for (const QString &p : parti)
        if (!p.isEmpty())
            pieni << p;
    return pieni.join(QLatin1Char(' '));
}

// A letter of the file as the field's word ("F" gives "FEMMINILE"); any other letter leaves it.
void parola(ClientDataSet &ds, const QString &campo, const QString &valore,
            std::initializer_list<std::pair<const char *, const char *>> parole)
{
    // The comparison is exact: a lower-case letter or one with blanks around it matches nothing
    // and the field keeps its value.
    for (const auto &[lettera, testo] : parole)
        if (valore == QLatin1String(lettera))
            ds.setValue(campo, Value(QString::fromLatin1(testo)));
}

// A flag of the file: set by its one letter, cleared by anything else.
Value flag(const QString &valore, const char *lettera = "1")
{
    return Value(valore.trimmed() == QLatin1String(lettera));
}

// The value of a mapping line into a field of the section's dataset: dates as DDMMYYYY and
// amounts with a decimal comma or point; an empty value leaves any field that is not text.
void assegna(ClientDataSet &ds, const QString &tabella, const RigaMappaRLI &r, const QString &valore)
{
    // A field name unknown to the dataset stops the whole import instead of dropping the value, so
    // an error in the mapping table shows up with its line.
    const int i = ds.fieldIndex(r.campo);
    if (i < 0)
        rifiuta(QStringLiteral("la %1 nomina il campo \"%2\", che i dati %3 della pratica non hanno")
                    .arg(DescrizioneRigaMappaRLI(r), r.campo, tabella));
    const FieldDef &def = ds.fieldDefs()[i];
    if (def.type == FieldType::AutoInc || def.type == FieldType::Blob)
        rifiuta(QStringLiteral("la %1 nomina il campo \"%2\", che non si può importare")
                    .arg(DescrizioneRigaMappaRLI(r), r.campo));
    // Text is stored as it is, untrimmed and even when empty. An empty element therefore clears a
    // text field, whereas the test for blanks below leaves dates, amounts and the other types
    // untouched.
    if (def.isText()) {
        ds.setValue(i, Value(valore));
        return;
    }
    if (valore.trimmed().isEmpty())
        return;
    if (def.type == FieldType::Date) {
        QDate d;
        if (!DataDaRLI(valore, &d))
            rifiuta(QStringLiteral("alla %1 il valore \"%2\" non è una data nella forma GGMMAAAA")
                        .arg(DescrizioneRigaMappaRLI(r), mostrato(valore)));
        ds.setValue(i, Value(d));
        return;
    }
    // Both types go through the same decimal parser. A Bcd field receives the exact Fixed, and a
    // Real field its conversion to double.
    if (def.type == FieldType::Bcd || def.type == FieldType::Real) {
        Fixed f;
        if (!ImportoDaRLI(valore, &f))
            rifiuta(
                QStringLiteral("alla %1 il valore \"%2\" non è un importo (cifre con la virgola o il punto "
                               "decimale, al più due decimali)")
                    .arg(DescrizioneRigaMappaRLI(r), mostrato(valore)));
        ds.setValue(i, def.type == FieldType::Real ? Value(f.toDouble()) : Value(f));
        return;
    }
    // For the remaining types the dataset does the conversion itself. Its error is turned into a
    // refusal that names the mapping line, the value and the field.
    try {
        ds.setValue(i, Value(valore.trimmed()));
    } catch (const DataSetError &) {
        rifiuta(QStringLiteral("alla %1 il valore \"%2\" non è ammesso per il campo %3")
                    .arg(DescrizioneRigaMappaRLI(r), mostrato(valore), r.campo));
    }
}

// Adds both indexes in either case; primarioAttivo just chooses the active one. Properties are
// staged in ORDINE order, parties in IDUNICO order.
void indici(ClientDataSet &ds, const QString &primario, bool primarioAttivo)
{
    IndexDef p;
    p.name = QStringLiteral("PrimaryIndex");
    p.fields = primario;
    p.unique = true;
    ds.addIndex(p);
    ds.addIndex(QStringLiteral("CodIndex"), kIdUnico, true);
    ds.setIndexName(primarioAttivo ? p.name : QStringLiteral("CodIndex"));
}

// Goes through a data packet, so the staging dataset is loaded with records of its own. The lessor
// and tenant views, in contrast, are cursors cloned on the staged parties.
void copiaPacchetto(ClientDataSet &origine, ClientDataSet &copia, const QString &nome)
{
    copia.close();
    copia.setName(nome);
    copia.loadPacket(origine.toPacket());
}

// The rent period of the staged general data for their contract type: yearly for a contract of
// more than eleven months, the whole term for a shorter one and for a rural lease, whose rent
// the file carries unchanged.
void decidiTipoCanone(ClientDataSet &d)
{
    // Reads the contract type and both dates from the record, so these must be set first, and the
    // record must be open for editing because nothing is posted here. With 12 months between the
    // dates the rent is yearly; with 11 it covers the whole term, as it does for a rural lease of
    // whatever length.
    const bool rustico =
        ContrattoDi(d.value(QStringLiteral("TIPOCONTRATTO")).toString()) == Contratto::FondoRustico;
    const int mesi = MesiTraDate(d.value(QStringLiteral("DALGIORNO")).toDate(),
                                 d.value(QStringLiteral("ALGIORNO")).toDate());
    d.setValue(QStringLiteral("TIPOCANONE"),
               Value(!rustico && mesi > 11 ? QStringLiteral("ANNUALE")
                                           : QStringLiteral("INTERA DURATA DEL CONTRATTO")));
}

// The text at a path below an element, when every element of it is there.
QString testoPresente(const NodoXml *n, std::initializer_list<const char16_t *> percorso,
                      bool *presente = nullptr)
{
    // The condition also advances n to the child. A missing step leaves n null and ends the walk,
    // so the text comes back empty; presente lets a caller tell a missing element from an empty
    // one.
    for (const char16_t *nome : percorso)
        if (!n || !(n = n->figlio(QStringView(nome))))
            break;
    if (presente)
        *presente = n != nullptr;
    return n ? n->testo : QString();
}

// Being local to the function, the holder is built on first use, so a window can be installed at
// whatever point of program start. It stays empty, and tests false, until then.
FinestraImportazioneFileRLI &finestraInstallata()
{
    static FinestraImportazioneFileRLI f;
    return f;
}

} // namespace

// What the reading carries from one step to the next.
struct ImportazioneFileRLI::Lettura {
    QString codFisRichiedente, cognomeRichiedente, nomeRichiedente;
    QList<qint64> locatori;   // staging IDUNICO of the lessors, in reading order
    QList<Bookmark> immobili; // the staged properties, in reading order
    QList<Bookmark> soggetti; // the staged parties, in reading order
    // One line of the property and lessor table, kept as raw text. Its numbers refer to positions
    // in the reading order, so they are resolved by applicaRelazioni once parties and properties
    // have all been read.
    struct Relazione {
        QString immobile, locatore, quota, cedolare;
        RigaMappaRLI rigaQuota; // the map line of the share, for its message
    };
    QList<Relazione> relazioni;
    // Starts at 1 because leggiCanone increments before use: the first value read goes to the
    // field numbered 2, and number 1 is filled from CANONE.
    int contatoreCanoni = 1;
};

// Keeps the pratica by reference and the two lookup tables as plain pointers, which it does not
// delete; they must outlive this object. Either table may be null, and its lookup is then skipped.
ImportazioneFileRLI::ImportazioneFileRLI(Pratica &pratica, const QString &fileRli, ClientDataSet *uffici,
                                         ClientDataSet *comuni)
    : cFileName(fileRli), pratica_(pratica), uffici_(uffici), comuni_(comuni)
{
}

// The working folder goes with the object, and the trace of the import inside it too. cartella_ is
// empty if Prepara was not run.
ImportazioneFileRLI::~ImportazioneFileRLI()
{
    if (!cartella_.isEmpty() && QFileInfo::exists(cartella_))
        EliminaCartella(cartella_);
}

// Keeps a copy of the map. Prepara loads the table from the system folder when none has been set,
// so a map given before Prepara takes precedence.
void ImportazioneFileRLI::ImpostaMappa(const MappaRLI &mappa)
{
    mappa_ = std::make_unique<MappaRLI>(mappa);
}

void ImportazioneFileRLI::PreparaDatiSorgente()
{
    Pratica &p = pratica_;
    // Edits still open in the pratica are posted before the copies are taken, so the staging
    // starts from what the user last typed.
    for (ClientDataSet *ds : {&p.ClientDataSetDATI, &p.ClientDataSetCRONOLOGIA, &p.ClientDataSetIMMOBILI,
                              &p.ClientDataSetSOGGETTI})
        PostSeInModifica(*ds);
    copiaPacchetto(p.ClientDataSetDATI, ClientDataSetDATISRC, QStringLiteral("DATI"));
    copiaPacchetto(p.ClientDataSetCRONOLOGIA, ClientDataSetCRONOLOGIASRC, QStringLiteral("CRONOLOGIA"));
    copiaPacchetto(p.ClientDataSetIMMOBILI, ClientDataSetIMMOBILISRC, QStringLiteral("IMMOBILI"));
    copiaPacchetto(p.ClientDataSetSOGGETTI, ClientDataSetSOGGETTISRC, QStringLiteral("SOGGETTI"));
    indici(ClientDataSetIMMOBILISRC, QStringLiteral("ORDINE;IDUNICO"), true);
    const QString primario = QStringLiteral("TIPO;COGNOME-RAGSOC;NOME;IDUNICO");
    indici(ClientDataSetSOGGETTISRC, primario, false);
    // Makes a filtered view over the staged parties. TIPO 1 is a lessor and the other values fall
    // among the tenants, so the two views split the records between them. It must run after the
    // staged parties are loaded, since it clones their cursor.
    auto vista = [&](ClientDataSet &ds, bool locatori) {
        ds.close();
        ds.cloneCursor(ClientDataSetSOGGETTISRC, true);
        indici(ds, primario, false);
        ds.setFilter([locatori](const ClientDataSet &s) {
            return (s.value(QStringLiteral("TIPO")).toInt() == 1) == locatori;
        });
        ds.setFiltered(true);
    };
    vista(ClientDataSetLOCATORISRC, true);
    vista(ClientDataSetCONDUTTORISRC, false);
}

// Reads the file into the staging datasets and returns the candidate contract types separated by
// tabs, empty for an unknown code. The order matters: the fulfilment gives the requester's tax
// code, which leggiSoggetto compares with each party, and the relations need parties and
// properties already in place. PreparaDatiSorgente must have run before.
QString ImportazioneFileRLI::LeggiFileRLI(const QByteArray &byte)
{
    if (!mappa_)
        rifiuta(QStringLiteral("manca la tabella di importazione %1").arg(kFileMappaRLI));
    const MappaRLI &mappa = *mappa_;
    const std::unique_ptr<NodoXml> radice = LeggiAlberoRLI(byte);
    const NodoXml *documento = radice->figlio(u"loc:Documento");
    const NodoXml *datiGenerali = radice->figlio(u"loc:DatiGenerali");
    const QString ufficio =
        testoPresente(datiGenerali, {u"loc:UfficioCompetente", u"loc:UfficioTerritoriale"});
    const QString iban = testoPresente(datiGenerali, {u"loc:Versamento", u"reg:IBAN"});
    const QString titolare = testoPresente(datiGenerali, {u"loc:Versamento", u"reg:CodiceFiscaleTitolareCC"});
    tracciato_.clear();
    slAllegati.clear();
    // Each entry begins with the line break, so the trace opens with an empty line. It holds the
    // values as read, before conversion.
    auto traccia = [this](const QString &testo) { tracciato_ += QStringLiteral("\r\n") + testo; };
    Lettura l;
    QString candidati;

    // General data.
    ClientDataSet &d = ClientDataSetDATISRC;
    // General data is a single record: the copied one is edited, and one is appended only if the
    // pratica had none. It stays open through the whole loop until the post below.
    if (d.isEmpty())
        d.append();
    else {
        d.first();
        d.edit();
    }
    QString allegato;
    bool allegatoIniziato = false;
    for (const RigaMappaRLI &r : mappa.datiGenerali) {
        const QString valore = TestoMappaRLI(documento, r.percorso);
        traccia(r.campo + QStringLiteral(": ") + valore);
        // The type is not stored here, because one code may stand for several contract types. The
        // candidates are kept and ScegliTipoContratto writes the chosen one.
        if (eCampo(r, "TIPOCONTRATTO")) {
            candidati = TipoContrattoDaCodice(valore).join(QLatin1Char('\t'));
        } else if (eCampo(r, "CONTRATTOESENTE")) {
            const QString v = valore.trimmed();
            // Code "1" sets the stamp exemption alone, "3" the tax exemption alone and "2" both.
            // For "1" the first test gives true and the second false. Other values leave both
            // fields as they were copied.
            if (v == QLatin1String("1") || v == QLatin1String("2") || v == QLatin1String("3")) {
                d.setValue(QStringLiteral("ESENTEBOLLO"), Value(v != QLatin1String("3")));
                d.setValue(QStringLiteral("ESENTEIMPOSTE"), Value(v != QLatin1String("1")));
            }
        } else if (eCampo(r, "ALLEGATI-NOME")) {
            // An attachment comes from two mapping lines, and the name must precede the content.
            // The name opens an entry and the content closes it as name, tab, Base64 text, tab;
            // content without a name before it is passed over.
            if (!valore.isEmpty()) {
                allegato = valore + QLatin1Char('\t');
                allegatoIniziato = true;
            }
        } else if (eCampo(r, "ALLEGATI-FILE")) {
            if (!valore.isEmpty() && allegatoIniziato) {
                // The decoded result is discarded: the call is there to refuse a damaged
                // attachment while reading, long before ImportaQuadriRLI writes it to disk.
                try {
                    DecodificaAllegatoRLI(valore);
                } catch (const ErroreImportazioneRLI &e) {
                    rifiuta(QStringLiteral("alla %1 %2").arg(DescrizioneRigaMappaRLI(r), e.messaggio()));
                }
                slAllegati << allegato + valore + QLatin1Char('\t');
                allegatoIniziato = false;
            }
        } else if (eCampo(r, "GARANZIASOGGIVA") || eCampo(r, "SOGGETTOIVA")) {
            d.setValue(r.campo, flag(valore));
        } else if (eCampo(r, "RLIEVENTIECCEZIO") || eCampo(r, "RLICASIPARTICOLARI")) {
            d.setValue(r.campo, Value(valore.isEmpty() ? QStringLiteral("0") : valore));
        } else if (eCampo(r, "DATAREGISTRAZIONE")) {
            // The file gives a year alone, stored as its first day: "2021" becomes 1 January 2021.
            // Anything that is not a year from 1 to 9999 leaves the date as it was.
            bool numero = false;
            const int anno = valore.trimmed().toInt(&numero);
            if (numero && anno >= 1 && anno <= 9999)
                d.setValue(r.campo, Value(QDate(anno, 1, 1)));
        } else {
            assegna(d, QStringLiteral("DATI"), r, valore);
        }
    }
    // These two values are derived from fields the loop has just filled, so they come after it.
    // The contract type is still the copied one here; ScegliTipoContratto repeats the decision
    // with the type chosen.
    decidiTipoCanone(d);
    d.setValue(QStringLiteral("DEPOSITOTERZI"),
               Value(!d.value(QStringLiteral("CODFISGARANTE")).toString().isEmpty()));
    if (!ufficio.isEmpty()) {
        // The office code is kept even if the table does not know it; the city is written just
        // when the lookup finds one.
        d.setValue(QStringLiteral("CODICEUFFICIO"), Value(ufficio));
        if (uffici_ && uffici_->active()) {
            const Value citta =
                uffici_->lookup(QStringLiteral("CODICE"), {Value(ufficio)}, QStringLiteral("CITTA"));
            if (!citta.isNull())
                d.setValue(QStringLiteral("UFFICIO"), citta);
        }
    }
    d.post();

    // The fulfilment.
    ClientDataSet &c = ClientDataSetCRONOLOGIASRC;
    // The import adds a fulfilment of its own and leaves the copied ones alone. Its bookmark,
    // taken after the post, later lets ImportaQuadriRLI copy this record and no other.
    c.append();
    {
        const NodoXml *fronte = documento->figlio(u"loc:Frontespizio");
        const bool interaDurata =
            testoPresente(fronte, {u"loc:PagamentoInteraDurataContratto"}) == QLatin1String("1");
        const NodoXml *succ = fronte ? fronte->figlio(u"loc:AdempSucc") : nullptr;
        // A registration element takes precedence over a later fulfilment. If neither yields a
        // type, TIPOADEMPIMENTO is not set here.
        QString tipo;
        if (fronte && fronte->figlio(u"loc:Registrazione"))
            tipo = interaDurata ? QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)")
                                : QStringLiteral("STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)");
        else if (succ && succ->figlio(u"loc:TipologiaAdempimento"))
            tipo = AdempimentoDaCodice(succ->figlio(u"loc:TipologiaAdempimento")->testo, interaDurata,
                                       succ->figlio(u"loc:Corrispettivo") != nullptr);
        if (!tipo.isEmpty())
            c.setValue(QStringLiteral("TIPOADEMPIMENTO"), Value(tipo));
    }
    for (const RigaMappaRLI &r : mappa.adempimento) {
        const QString valore = TestoMappaRLI(documento, r.percorso);
        traccia(r.campo + QStringLiteral(": ") + valore);
        // The requester's data is held aside, not stored: it marks the requesting party, fills the
        // intermediary's name and serves as lessor when the file has no parties. Surname and
        // company name share one variable, and an empty one does not erase the other.
        if (eCampo(r, "RICHIDENTECODFIS"))
            l.codFisRichiedente = valore;
        else if (eCampo(r, "RICHIDENTECOGNOME") || eCampo(r, "RICHIDENTECOGNOME-PG")) {
            if (!valore.isEmpty())
                l.cognomeRichiedente = valore;
        } else if (eCampo(r, "RICHIDENTENOME"))
            l.nomeRichiedente = valore;
        else if (eCampo(r, "INTERMEDIARIO") || eCampo(r, "INTERMEDIARIONORICH") || eCampo(r, "CDC"))
            c.setValue(r.campo, flag(valore));
        else
            assegna(c, QStringLiteral("CRONOLOGIA"), r, valore);
    }
    {
        if (!iban.isEmpty())
            c.setValue(QStringLiteral("IBAN"), Value(iban));
        if (!titolare.isEmpty())
            c.setValue(QStringLiteral("DELEGACODFIS"), Value(titolare));
        const QString intermediario = c.value(QStringLiteral("INTERMEDIARIOCODFIS")).toString();
        // Two empty codes are no match: without an intermediary nothing is debited to one.
        c.setValue(QStringLiteral("ADDEBITOCCINTERMEDIARIO"),
                   Value(!titolare.isEmpty() && titolare == intermediario));
        // Replaces the flag the loop may have set from the file: the intermediary is not the
        // requester when the two tax codes differ. If they are equal and not empty, the
        // requester's names are the intermediary's.
        c.setValue(QStringLiteral("INTERMEDIARIONORICH"), Value(l.codFisRichiedente != intermediario));
        if (!intermediario.isEmpty() && l.codFisRichiedente == intermediario) {
            c.setValue(QStringLiteral("INTERMEDIARIOCOGNOME"), Value(l.cognomeRichiedente));
            c.setValue(QStringLiteral("INTERMEDIARIONOME"), Value(l.nomeRichiedente));
        }
    }
    c.post();
    adempimento_ = c.bookmark();

    // The sections of records, in the table's order.
    for (const SezioneNodiRLI &s : mappa.sezioni) {
        const NodoXml *sezione = documento->figlio(s.elemento);
        if (!sezione)
            continue;
        // Flattens the modules: records are taken one after another across them, and that running
        // order is what the numbers in the relations refer to.
        for (const auto &modulo : sezione->figli())
            for (const auto &record : modulo->figli()) {
                for (const RigaMappaRLI &r : s.righe)
                    traccia(ValoreMappaRLI(record.get(), r));
                switch (s.tipo) {
                case TipoSezioneRLI::Soggetti:
                    leggiSoggetto(l, *record, s);
                    break;
                case TipoSezioneRLI::Immobili:
                    leggiImmobile(l, *record, s);
                    break;
                case TipoSezioneRLI::Relazioni:
                    leggiRelazione(l, *record, s);
                    break;
                case TipoSezioneRLI::CanoniVariabili:
                    leggiCanone(l, *record, s);
                    break;
                }
            }
        // The values read from the section start at the second year, so the first year's rent is
        // copied from CANONE.
        if (s.tipo == TipoSezioneRLI::CanoniVariabili) {
            d.edit();
            d.setValue(QStringLiteral("CANONEANNUALITA1"), d.value(QStringLiteral("CANONE")));
            d.post();
        }
    }

    ClientDataSet &sogg = ClientDataSetSOGGETTISRC;
    if (l.soggetti.isEmpty()) {
        // A file without parties still names who filed it: the pratica gets that lessor.
        sogg.append();
        sogg.setValue(QStringLiteral("TIPO"), Value(1));
        sogg.setValue(QStringLiteral("RICHIEDENTE"), Value(true));
        sogg.setValue(QStringLiteral("COGNOME-RAGSOC"), Value(l.cognomeRichiedente));
        sogg.setValue(QStringLiteral("CODFIS"), Value(l.codFisRichiedente));
        // A first name is the one sign that the requester is a natural person. Without it the
        // requester is stored as a company, with the tax code also used as VAT number.
        if (!l.nomeRichiedente.isEmpty()) {
            sogg.setValue(QStringLiteral("NATURA"), Value(kPersonaFisica));
            sogg.setValue(QStringLiteral("NOME"), Value(l.nomeRichiedente));
        } else {
            sogg.setValue(QStringLiteral("NATURA"), Value(kPersonaGiuridica));
            sogg.setValue(QStringLiteral("PIVA"), Value(l.codFisRichiedente));
        }
        sogg.post();
        l.soggetti << sogg.bookmark();
    }
    // A requesting company takes its representative from the fulfilment.
    c.gotoBookmark(adempimento_);
    for (Bookmark b : l.soggetti) {
        sogg.gotoBookmark(b);
        if (sogg.value(QStringLiteral("RICHIEDENTE")).toBool() &&
            sogg.value(QStringLiteral("NATURA")).toString() == kPersonaGiuridica) {
            sogg.edit();
            for (const char *campo :
                 {"RAPPLEGALECODFIS", "RAPPLEGALECOGNOME", "RAPPLEGALENOME", "RAPPLEGALETIPO"})
                sogg.setValue(QLatin1String(campo), c.value(QLatin1String(campo)));
            sogg.post();
        }
    }

    // Comes after the sections, when the numbers of properties and lessors can be resolved. The
    // descriptive QUOTETESTO is built next because it reads the QUOTE text that applicaRelazioni
    // writes.
    applicaRelazioni(l);
    ClientDataSet &imm = ClientDataSetIMMOBILISRC;
    for (Bookmark b : l.immobili) {
        imm.gotoBookmark(b);
        imm.edit();
        imm.setValue(QStringLiteral("QUOTETESTO"),
                     Value(TestoQuotePossesso(imm.value(QStringLiteral("QUOTE")).toString(),
                                              ClientDataSetLOCATORISRC)));
        imm.post();
    }

    tipiContratto_ = candidati.split(QLatin1Char('\t'));
    // A code the import does not know leaves the pratica its own contract type, never none.
    if (candidati.isEmpty())
        tipiContratto_ = {pratica_.ClientDataSetDATI.value(QStringLiteral("TIPOCONTRATTO")).toString()};
    sceltaContratto_ = 0;
    return candidati;
}

// Appends one party. NUM is passed over because the reading order stands in for it. Nature and
// requester are set after the loop, the latter by comparing the tax code just stored; two empty
// codes do not match.
void ImportazioneFileRLI::leggiSoggetto(Lettura &l, const NodoXml &record, const SezioneNodiRLI &s)
{
    ClientDataSet &sogg = ClientDataSetSOGGETTISRC;
    const int tipo = record.nome == QLatin1String("loc:Locatore") ? 1 : 2;
    const bool persona = record.figlio(u"loc:PersoneFisiche") != nullptr;
    sogg.append();
    for (const RigaMappaRLI &r : s.righe) {
        const QString valore = TestoMappaRLI(&record, r.percorso);
        if (eCampo(r, "NUM")) {
        } else if (eCampo(r, "SESSO")) {
            parola(sogg, QStringLiteral("SESSO"), valore, {{"F", "FEMMINILE"}, {"M", "MASCHILE"}});
        } else if (eCampo(r, "NONPRESENTEINCONTRATTO")) {
            sogg.setValue(QStringLiteral("NONPRESENTEINCONTRATTO"), flag(valore));
        } else if (eCampo(r, "NONPRESENTEINCONTRATTO-LOC")) {
            // A second source for the same flag: it can set it but does not clear one already set.
            if (!sogg.value(QStringLiteral("NONPRESENTEINCONTRATTO")).toBool())
                sogg.setValue(QStringLiteral("NONPRESENTEINCONTRATTO"), flag(valore));
        } else if (eCampo(r, "COGNOME-RAGSOC-PG")) {
            // The company name shares its field with the surname, so for a natural person this
            // line is skipped and cannot overwrite the surname.
            if (!persona)
                sogg.setValue(QStringLiteral("COGNOME-RAGSOC"), Value(valore));
        } else {
            assegna(sogg, QStringLiteral("SOGGETTI"), r, valore);
        }
    }
    sogg.setValue(QStringLiteral("TIPO"), Value(tipo));
    sogg.setValue(QStringLiteral("NATURA"), Value(persona ? kPersonaFisica : kPersonaGiuridica));
    const QString codFis = sogg.value(QStringLiteral("CODFIS")).toString();
    sogg.setValue(QStringLiteral("RICHIEDENTE"), Value(!codFis.isEmpty() && codFis == l.codFisRichiedente));
    if (!persona)
        sogg.setValue(QStringLiteral("PIVA"), Value(codFis));
    sogg.post();
    l.soggetti << sogg.bookmark();
    // Lessors are listed apart from the other parties, because the relations number them on their
    // own: lessor 2 is the second lessor read, even with tenants in between.
    if (tipo == 1)
        l.locatori << sogg.value(kIdUnico).toInt();
}

// Appends one property. Parts that the file keeps separate but the pratica joins, such as parcel
// and denominator or street type, street and number, are collected in variables and put together
// after the loop, so their order in the mapping table does not matter.
void ImportazioneFileRLI::leggiImmobile(Lettura &l, const NodoXml &record, const SezioneNodiRLI &s)
{
    ClientDataSet &imm = ClientDataSetIMMOBILISRC;
    QString tipologia, indirizzo, civico, numero, denominatore, comune, provincia;
    imm.append();
    for (const RigaMappaRLI &r : s.righe) {
        const QString valore = TestoMappaRLI(&record, r.percorso);
        if (eCampo(r, "NUM")) {
        } else if (eCampo(r, "CATASTO")) {
            parola(imm, QStringLiteral("CATASTO"), valore, {{"T", "CT"}, {"U", "CF"}});
        } else if (eCampo(r, "PORZIONE")) {
            imm.setValue(QStringLiteral("PORZIONE"), flag(valore, "P"));
        } else if (eCampo(r, "MAPPALE-NUM")) {
            numero = valore;
        } else if (eCampo(r, "MAPPALE-DEN")) {
            denominatore = valore;
        } else if (eCampo(r, "TIPOLOGIAINDIRIZZO")) {
            tipologia = valore;
        } else if (eCampo(r, "INDIRIZZO")) {
            indirizzo = valore;
        } else if (eCampo(r, "NCIVICO")) {
            civico = valore;
        } else if (eCampo(r, "CATEGORIA")) {
            // "A2" back to "A/2".
            const bool compatta = valore.size() > 1 && !valore.contains(QLatin1Char('/'));
            // "A10" becomes "A/10". A single letter, or a category that already has a slash, is
            // stored unchanged.
            imm.setValue(QStringLiteral("CATEGORIA"),
                         Value(compatta ? valore.left(1) + QLatin1Char('/') + valore.mid(1) : valore));
        } else {
            if (eCampo(r, "COMUNE"))
                comune = valore;
            else if (eCampo(r, "PROVINCIA"))
                provincia = valore;
            assegna(imm, QStringLiteral("IMMOBILI"), r, valore);
        }
    }
    // Parcel "123" with denominator "4" gives "123/4", the form that particella() splits again on
    // export. Without a parcel number the denominator is left out.
    imm.setValue(QStringLiteral("MAPPALE"), Value(numero + (!numero.isEmpty() && !denominatore.isEmpty()
                                                                ? QLatin1Char('/') + denominatore
                                                                : QString())));
    const QString via = unisci({tipologia, indirizzo});
    // The property's address includes the street number, while the contract's INDIRIZZO below gets
    // the street alone and keeps the number in NCIVICO.
    imm.setValue(QStringLiteral("UBICAZIONE"), Value(unisci({via, civico})));
    imm.post();
    l.immobili << imm.bookmark();

    // The last property read gives the contract its address.
    ClientDataSet &d = ClientDataSetDATISRC;
    d.first();
    d.edit();
    d.setValue(QStringLiteral("COMUNE"), Value(comune));
    d.setValue(QStringLiteral("PROVINCIA"), Value(provincia));
    d.setValue(QStringLiteral("INDIRIZZO"), Value(via));
    d.setValue(QStringLiteral("NCIVICO"), Value(civico));
    if (comuni_ && comuni_->active() && !comune.isEmpty()) {
        const Value cap = comuni_->lookup(QStringLiteral("COMUNE"), {Value(comune)}, QStringLiteral("CAP"));
        if (!cap.isNull())
            d.setValue(QStringLiteral("CAP"), cap);
    }
    d.post();
}

// Collects the texts and changes no dataset. The share's mapping line is kept with it, so that
// applicaRelazioni can still name that line if the percentage turns out to be unreadable.
void ImportazioneFileRLI::leggiRelazione(Lettura &l, const NodoXml &record, const SezioneNodiRLI &s)
{
    Lettura::Relazione rel;
    for (const RigaMappaRLI &r : s.righe) {
        const QString valore = TestoMappaRLI(&record, r.percorso);
        if (eCampo(r, "NUMIMMOBILE"))
            rel.immobile = valore;
        else if (eCampo(r, "NUMLOCATORE"))
            rel.locatore = valore;
        else if (eCampo(r, "PERC")) {
            rel.quota = valore;
            rel.rigaQuota = r;
        } else if (eCampo(r, "CEDOLARE"))
            rel.cedolare = valore;
    }
    l.relazioni << rel;
}

void ImportazioneFileRLI::leggiCanone(Lettura &l, const NodoXml &record, const SezioneNodiRLI &s)
{
    ClientDataSet &d = ClientDataSetDATISRC;
    for (const RigaMappaRLI &r : s.righe) {
        // Counts before looking at the value, so an empty amount still uses up its number and the
        // following ones stay on their own year. A number for which there is no Bcd field is
        // skipped, which bounds the series by the fields the dataset has.
        ++l.contatoreCanoni;
        const QString valore = TestoMappaRLI(&record, r.percorso);
        const int i = d.fieldIndex(r.campo + QString::number(l.contatoreCanoni));
        if (i < 0 || d.fieldDefs()[i].type != FieldType::Bcd || valore.trimmed().isEmpty())
            continue;
        Fixed f;
        if (!ImportoDaRLI(valore, &f))
            rifiuta(
                QStringLiteral("alla %1 il valore \"%2\" non è un importo (cifre con la virgola o il punto "
                               "decimale, al più due decimali)")
                    .arg(DescrizioneRigaMappaRLI(r), mostrato(valore)));
        d.first();
        d.edit();
        d.setValue(i, Value(f));
        d.post();
    }
}

void ImportazioneFileRLI::applicaRelazioni(const Lettura &l)
{
    ClientDataSet &imm = ClientDataSetIMMOBILISRC;
    ClientDataSet &sogg = ClientDataSetSOGGETTISRC;
    // Numbers as the file writes them, from 1; anything else names nothing.
    auto posizione = [](const QString &testo, qsizetype quanti) -> qsizetype {
        bool ok = false;
        const qint64 n = testo.trimmed().toLongLong(&ok);
        return ok && n >= 1 && n <= quanti ? qsizetype(n - 1) : -1;
    };
    for (const Lettura::Relazione &rel : l.relazioni) {
        if (rel.immobile.trimmed().isEmpty() || rel.locatore.trimmed().isEmpty())
            continue;
        const qsizetype i = posizione(rel.immobile, l.immobili.size());
        // Lessor 0 is one the writer left out of the parties: its share goes to nobody.
        const qsizetype k = posizione(rel.locatore, l.locatori.size());
        const bool cedolare = rel.cedolare.trimmed() == QLatin1String("S");
        QString quota;
        if (!rel.quota.trimmed().isEmpty()) {
            Fixed f;
            if (!ImportoDaRLI(rel.quota, &f))
                rifiuta(QStringLiteral(
                            "alla %1 il valore \"%2\" non è una percentuale (cifre con la virgola o il "
                            "punto decimale, al più due decimali)")
                            .arg(DescrizioneRigaMappaRLI(rel.rigaQuota), mostrato(rel.quota)));
            // The share is rewritten from the parsed number, so a comma or a point in the file
            // ends up in the same notation.
            quota = f.toItalian(false);
        }
        if (i >= 0) {
            imm.gotoBookmark(l.immobili[i]);
            imm.edit();
            // Shares pile up in one text field, a line for each lessor: staged id, tab, share,
            // line end. ImportaQuadriRLI later swaps these ids for the new ones.
            if (k >= 0)
                imm.setValue(QStringLiteral("QUOTE"),
                             Value(imm.value(QStringLiteral("QUOTE")).toString() +
                                   QString::number(l.locatori[k]) + QLatin1Char('\t') + quota +
                                   QStringLiteral("\r\n")));
            // One relation marked "S" is enough for the property, even when its lessor is unknown;
            // the lessor's own flag below needs a lessor that was found. Neither flag is cleared
            // by other relations.
            if (cedolare)
                imm.setValue(QStringLiteral("OPZIONECEDOLARE"), Value(true));
            imm.post();
        }
        if (cedolare && k >= 0 && sogg.locate(kIdUnico, {Value(int64_t(l.locatori[k]))})) {
            sogg.edit();
            sogg.setValue(QStringLiteral("OPZIONECEDOLARE"), Value(true));
            sogg.post();
        }
    }
}

// Prepara calls it with 0 after reading, and the window may call it again with another index into
// tipiContratto_. An index out of range changes nothing.
void ImportazioneFileRLI::ScegliTipoContratto(int indice)
{
    if (indice < 0 || indice >= tipiContratto_.size())
        return;
    sceltaContratto_ = indice;
    ClientDataSet &d = ClientDataSetDATISRC;
    d.first();
    d.edit();
    d.setValue(QStringLiteral("TIPOCONTRATTO"), Value(tipiContratto_[indice]));
    // Decided on the type the user picks: a rural lease keeps its rent for the whole term.
    decidiTipoCanone(d);
    d.post();
}

// Leaves the choice of sections for the grids. Shown grids start with every row selected and
// hidden ones with none, so passing here again discards a selection made by hand.
bool ImportazioneFileRLI::Avanti()
{
    if (std::none_of(spunte_.begin(), spunte_.end(), [](bool on) { return on; })) {
        MostraInformazione(
            QStringLiteral("Impossibile continuare. Selezionare almeno una delle opzioni disponibili"));
        return false;
    }
    for (GrigliaRLI g : {GrigliaRLI::Locatori, GrigliaRLI::Conduttori, GrigliaRLI::Immobili}) {
        if (grigliaMostrata(g))
            SelezionaTutto(g);
        else
            selezioni_[size_t(g)].clear();
    }
    return true;
}

// Lessors and tenants are views on the same staged parties, so a bookmark has to be used with the
// dataset of its own grid.
ClientDataSet &ImportazioneFileRLI::datiGriglia(GrigliaRLI g)
{
    switch (g) {
    case GrigliaRLI::Locatori:
        return ClientDataSetLOCATORISRC;
    case GrigliaRLI::Conduttori:
        return ClientDataSetCONDUTTORISRC;
    case GrigliaRLI::Immobili:
        break;
    }
    return ClientDataSetIMMOBILISRC;
}

bool ImportazioneFileRLI::grigliaMostrata(GrigliaRLI g) const
{
    switch (g) {
    case GrigliaRLI::Locatori:
        return spuntato(QuadroRLI::Locatori);
    case GrigliaRLI::Conduttori:
        return spuntato(QuadroRLI::Conduttori);
    case GrigliaRLI::Immobili:
        break;
    }
    return spuntato(QuadroRLI::Immobili);
}

// Stores bookmarks, not positions, in the order of the view. ImportaQuadriRLI checks that each is
// still valid before using it.
void ImportazioneFileRLI::SelezionaTutto(GrigliaRLI g)
{
    ClientDataSet &ds = datiGriglia(g);
    QList<Bookmark> righe;
    for (int i = 0; i < ds.recordCount(); ++i)
        righe << ds.bookmarkAt(i);
    selezioni_[size_t(g)] = righe;
}

// Copies the ticked parts into the pratica and returns false when an attachment cannot be written.
// Parties must be copied before properties, because the shares need the ids the new parties
// receive.
bool ImportazioneFileRLI::ImportaQuadriRLI()
{
    Pratica &p = pratica_;
    BusyCursor clessidra;
    // The attachment first: a file that cannot be written leaves the pratica as it was.
    QStringList scritti;
    if (spuntato(QuadroRLI::Allegati)) {
        try {
            for (const QString &voce : std::as_const(slAllegati)) {
                const QString file =
                    FileAllegatoImportato(p.cArchivioPath, voce.section(QLatin1Char('\t'), 0, 0));
                scritti << SalvaAllegatoBase64(voce.section(QLatin1Char('\t'), 1, 1), file);
            }
        } catch (const Errore &e) {
            // Removes the attachments already saved in this run, so a failure at the third does
            // not leave the first two behind.
            for (const QString &f : std::as_const(scritti))
                QFile::remove(f);
            MostraErrore(QStringLiteral("Impossibile importare l'allegato del file RLI: ") + e.messaggio());
            return false;
        }
    }

    // Both objects last until the function returns, so they cover all the copying below, also when
    // it ends by an exception.
    Congelamento congelata(p);
    RegoleSospese regole(p);
    if (spuntato(QuadroRLI::DatiGenerali)) {
        ClientDataSet &d = ClientDataSetDATISRC;
        d.first();
        const Contratto tipo = ContrattoDi(d.value(QStringLiteral("TIPOCONTRATTO")).toString());
        // Set on the staged record before it is copied, so the flag reaches the pratica together
        // with the rest of the general data.
        if (tipo == Contratto::AbitativoAgevolato || tipo == Contratto::AbitativoStudenti) {
            d.edit();
            d.setValue(QStringLiteral("COMUNETENSIONE"), Value(true));
            d.post();
        }
        // Works through a cursor of its own on the pratica's data. The general data goes onto the
        // existing first record, whereas the fulfilment is added as a new one.
        auto dati = p.ClientDataSetDATI.clone(false);
        dati->first();
        CopiaRecord(d, *dati, false, true);
        if (adempimento_ != NoBookmark) {
            auto cronologia = p.ClientDataSetCRONOLOGIA.clone(false);
            ClientDataSetCRONOLOGIASRC.gotoBookmark(adempimento_);
            CopiaRecord(ClientDataSetCRONOLOGIASRC, *cronologia, true, true);
        }
    }

    // The staged parties' ids become those of the new parties, for the shares.
    QHash<qint64, qint64> nuoviId;
    auto soggetti = p.ClientDataSetSOGGETTI.clone(false);
    // Copies the selected rows of one grid and notes which new id each staged id has become. A
    // party that was not selected gets no entry, and that absence is what later drops its shares.
    auto copiaSoggetti = [&](GrigliaRLI g) {
        if (!grigliaMostrata(g))
            return;
        ClientDataSet &origine = datiGriglia(g);
        for (Bookmark b : selezione(g)) {
            if (!origine.bookmarkValid(b))
                continue;
            origine.gotoBookmark(b);
            CopiaRecord(origine, *soggetti, true, true);
            nuoviId.insert(origine.value(kIdUnico).toInt(), soggetti->value(kIdUnico).toInt());
        }
    };
    copiaSoggetti(GrigliaRLI::Locatori);
    copiaSoggetti(GrigliaRLI::Conduttori);

    if (grigliaMostrata(GrigliaRLI::Immobili)) {
        // TestoQuotePossesso is given the pratica's lessors here, not the staged ones, because the
        // ids in the rewritten shares are by now those of the pratica.
        auto locatori = p.ClientDataSetSOGGETTI.clone(false);
        locatori->setFilter(
            [](const ClientDataSet &s) { return s.value(QStringLiteral("TIPO")).toInt() == 1; });
        locatori->setFiltered(true);
        auto immobili = p.ClientDataSetIMMOBILI.clone(false);
        ClientDataSet &origine = ClientDataSetIMMOBILISRC;
        for (Bookmark b : selezione(GrigliaRLI::Immobili)) {
            if (!origine.bookmarkValid(b))
                continue;
            origine.gotoBookmark(b);
            // Shares of lessors left out of the copy go; the others name the new parties.
            QString quote;
            // If staged lessors 7 and 8 hold 50 each and just 7 was copied, as 21, the result is
            // the single line of 21 with its 50. With no line left QUOTE becomes null.
            for (const RigaQuota &riga : ScomponiQuote(origine.value(QStringLiteral("QUOTE")).toString()))
                if (riga.id && nuoviId.contains(*riga.id))
                    quote += QString::number(nuoviId.value(*riga.id)) + QLatin1Char('\t') + riga.percentuale +
                             QStringLiteral("\r\n");
            // The last argument leaves the new record open, so the translated shares replace the
            // staged ones before the first post.
            CopiaRecord(origine, *immobili, true, false);
            immobili->setValue(QStringLiteral("QUOTE"), quote.isEmpty() ? Value() : Value(quote));
            immobili->setValue(QStringLiteral("QUOTETESTO"), Value(TestoQuotePossesso(quote, *locatori)));
            immobili->post();
            // Last in the editor's order, as a property the user appends.
            immobili->edit();
            // Done in a second edit, once the record has been posted and its own id can be read
            // back.
            immobili->setValue(QStringLiteral("ORDINE"), immobili->value(kIdUnico));
            immobili->post();
        }
    }
    return true;
}

// QSaveFile writes to a temporary file that takes the final name at the commit, so a failed write
// does not leave half a trace. The working folder must exist already; Prepara creates it.
void ImportazioneFileRLI::scriviTracciato()
{
    QSaveFile f(QDir(cartella_).filePath(kTracciatoImportazioneRLI));
    if (!f.open(QIODevice::WriteOnly) || f.write(tracciato_.toUtf8()) < 0 || !commitWhole(f))
        throw ErroreFile(QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                             .arg(QDir::toNativeSeparators(f.fileName()), f.errorString()));
}

// Runs the reading from start to end and returns false after showing the message of an Errore. The
// steps depend on one another: staging and map before the reading, the trace and the first
// contract type after it.
bool ImportazioneFileRLI::Prepara()
{
    BusyCursor clessidra;
    const QString nome = QDir::toNativeSeparators(cFileName);
    try {
        cartella_ = QDir(cTempPath).filePath(kCartellaImportazioneRLI);
        if (!QDir().mkpath(cartella_))
            throw ErroreFile(QStringLiteral("Impossibile creare la cartella \"%1\".")
                                 .arg(QDir::toNativeSeparators(cartella_)));
        PreparaDatiSorgente();
        if (!mappa_) {
            MappaRLI mappa;
            QString errore;
            if (!CaricaMappaRLI(QDir(cSystemPath).filePath(kFileMappaRLI), &mappa, &errore))
                throw ErroreFile(errore);
            ImpostaMappa(mappa);
        }
        QByteArray byte;
        // The inner block adds the file's name to refusals raised while reading. Errors about the
        // folder, the map or the trace already have their full text and pass by it.
        try {
            const QFileInfo info(cFileName);
            if (!info.isFile())
                rifiuta(QStringLiteral("il file non esiste"));
            if (info.size() > kMassimoByteFileRLI)
                rifiuta(QStringLiteral("il file supera gli %1 MB che un file RLI può avere")
                            .arg(kMassimoByteFileRLI / (1024 * 1024)));
            QFile f(cFileName);
            if (!f.open(QIODevice::ReadOnly))
                rifiuta(QStringLiteral("il file non si può aprire in lettura"));
            // The size was measured before opening, so the read has its own bound; the extra byte
            // makes a file that has grown past the limit come out longer than allowed.
            byte = f.read(kMassimoByteFileRLI + 1);
            if (f.error() != QFileDevice::NoError)
                rifiuta(QStringLiteral("il file non si può leggere"));
            LeggiFileRLI(byte);
        } catch (const ErroreImportazioneRLI &e) {
            throw ErroreImportazioneRLI(
                QStringLiteral("Impossibile importare il file RLI \"%1\": %2").arg(nome, e.messaggio()));
        }
        scriviTracciato();
        ScegliTipoContratto(0);
    } catch (const Errore &e) {
        MostraErrore(e.messaggio());
        return false;
    }
    return true;
}

// Replaces whatever window was installed before; an empty function takes the feature away again.
void InstallaFinestraImportazioneFileRLI(FinestraImportazioneFileRLI finestra)
{
    finestraInstallata() = std::move(finestra);
}

// Returns true only if the window sets lResult; no installed window or a failed Prepara gives
// false.
bool ApriImportazioneFileRLI(Pratica &pratica, const QString &fileRli, ClientDataSet *uffici,
                             ClientDataSet *comuni)
{
    const FinestraImportazioneFileRLI &finestra = finestraInstallata();
    if (!finestra) {
        MostraInformazione(kFunzioneNonDisponibile);
        return false;
    }
    ImportazioneFileRLI importazione(pratica, fileRli, uffici, comuni);
    importazione.lResult = false;
    if (!importazione.Prepara())
        return false;
    // The window has to finish before it returns: the import object lives on this stack frame, and
    // its destructor removes the working folder.
    finestra(importazione);
    return importazione.lResult;
}

} // namespace qv
