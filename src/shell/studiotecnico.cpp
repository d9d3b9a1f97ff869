#include "shell/studiotecnico.h"

#include "platform/packetfile.h"
#include "platform/settings.h"
#include "platform/windows1252.h"
#include "shell/canalemessaggi.h"
#include "shell/comandipratica.h"
#include "store/cartellalavoro.h"
#include "platform/messaggi.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "store/sistema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace qv
{

namespace
{

const QString kPersonaFisica = QStringLiteral("PERSONA FISICA");

const QString kSuiteNonAttiva =
    QStringLiteral("NUSKO Studio Tecnico non risulta in esecuzione: avviare il programma e ripetere "
                   "l'operazione");

// One value for one SOGGETTI field, with the field of the source it came from.
struct Assegnazione {
    QString sorgente;
    QString destinazione;
    Value valore;
};
using RecordSoggetto = std::vector<Assegnazione>;

QString testoValore(const Value &v)
{
    return v.isDate() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

// The first value that the SOGGETTI field would not hold as it is (too long, of another kind,
// or with characters a single-byte field cannot keep), as a message naming file, record and
// field; empty when all fit. Nothing is written to the pratica here.
QString verificaValori(const ClientDataSet &soggetti, const std::vector<RecordSoggetto> &records,
                       const QString &file)
{
    ClientDataSet prova;
    prova.setFieldDefs(soggetti.fieldDefs());
    prova.createDataSet();
    prova.append();
    auto errore = [&](size_t record, const Assegnazione &a, const QString &motivo) {
        return QStringLiteral("Impossibile importare i soggetti dal file %1: nel record %2 il campo %3 %4. "
                              "Nessun soggetto è stato importato")
            .arg(QDir::toNativeSeparators(file))
            .arg(record + 1)
            .arg(a.sorgente, motivo);
    };
    for (size_t i = 0; i < records.size(); ++i) {
        for (const Assegnazione &a : records[i]) {
            const int indice = prova.fieldIndex(a.destinazione);
            if (indice < 0)
                return errore(i, a,
                              QStringLiteral("non ha dove andare: i soggetti della pratica non hanno il campo %1")
                                  .arg(a.destinazione));
            const FieldDef &def = prova.fieldDefs()[indice];
            if (a.valore.isNull())
                continue;
            if (def.isText()) {
                const QString t = testoValore(a.valore);
                if (def.size > 0 && (def.type == FieldType::String || def.type == FieldType::WideString) &&
                    t.size() > def.size)
                    return errore(i, a,
                                  QStringLiteral("ha %1 caratteri, ma il campo %2 ne contiene al massimo %3")
                                      .arg(t.size())
                                      .arg(def.name)
                                      .arg(def.size));
                if (def.type == FieldType::String || def.type == FieldType::Memo)
                    for (QChar c : t)
                        if (toWindows1252(c) < 0)
                            return errore(i, a,
                                          QStringLiteral("contiene il carattere \"%1\", che il campo %2 non "
                                                         "può contenere")
                                              .arg(c)
                                              .arg(def.name));
            }
            try {
                prova.setValue(indice, a.valore);
            } catch (const DataSetError &) {
                return errore(i, a,
                              QStringLiteral("contiene \"%1\", che non è un valore valido per il campo %2")
                                  .arg(testoValore(a.valore), def.name));
            }
        }
    }
    prova.cancel();
    return {};
}

// Appends the records to SOGGETTI as parties of the kind: all of them, or none when one cannot
// be stored.
bool aggiungiSoggetti(Pratica &p, const std::vector<RecordSoggetto> &records, const QString &file)
{
    ClientDataSet &s = p.ClientDataSetSOGGETTI;
    if (records.empty())
        return false;
    const QString errore = verificaValori(s, records, file);
    if (!errore.isEmpty()) {
        MostraErrore(errore);
        return false;
    }
    RegoleSospese sospese(p); // copied parties fire no rule, as every copy of records
    ControlsDisabler disabilitati(s);
    s.checkBrowseMode();
    std::vector<Bookmark> aggiunti;
    try {
        for (const RecordSoggetto &r : records) {
            s.append();
            for (const Assegnazione &a : r)
                s.setValue(a.destinazione, a.valore);
            s.post();
            aggiunti.push_back(s.bookmark());
        }
    } catch (const DataSetError &e) {
        s.cancel();
        for (Bookmark b : aggiunti)
            if (s.bookmarkValid(b)) {
                s.gotoBookmark(b);
                s.deleteRecord();
            }
        MostraErrore(QStringLiteral("Impossibile importare i soggetti dal file %1: %2")
                         .arg(QDir::toNativeSeparators(file), e.message()));
        return false;
    }
    return true;
}

// "italiana" for an empty residence nation or one that reads "ITALIA".
Value nazione(const Value &v)
{
    const QString t = v.toString().trimmed();
    return t.isEmpty() || t.toUpper() == QLatin1String("ITALIA") ? Value(QStringLiteral("italiana")) : v;
}

// The parties of the suite's file, mapped onto SOGGETTI's fields.
std::vector<RecordSoggetto> recordStudioTecnico(ClientDataSet &f, int tipo)
{
    const bool documento = f.hasField(QStringLiteral("TIPODOC"));
    std::vector<RecordSoggetto> out;
    for (f.first(); !f.eof(); f.next()) {
        RecordSoggetto r;
        auto copia = [&](const char *da, const char *a) {
            const QString sorgente = QString::fromLatin1(da);
            if (f.hasField(sorgente))
                r.push_back({sorgente, QString::fromLatin1(a), f.value(sorgente)});
        };
        copia("COGNOME", "COGNOME-RAGSOC");
        copia("NOME", "NOME");
        copia("TIPOLOGIA", "NATURA");
        const bool persona = f.hasField(QStringLiteral("TIPOLOGIA")) &&
                             f.value(QStringLiteral("TIPOLOGIA")).toString() == kPersonaFisica;
        if (persona) {
            for (const char *c : {"LDINAS", "PDINAS", "DDINAS", "SESSO", "LDIRES", "PDIRES", "IDIRES"})
                copia(c, c);
            copia("NCIVICO", "NCIVICODIRES");
            for (const char *c : {"CAPDIRES", "NAZIONEDIRES", "SCIVILE"})
                copia(c, c);
        } else {
            copia("LDIRES", "LSEDELEG");
            copia("PDIRES", "PSEDELEG");
            copia("IDIRES", "ISEDELEG");
            copia("NCIVICO", "NCIVICOSEDELEG");
            copia("CAPDIRES", "CAPSEDELEG");
            copia("NAZIONEDIRES", "NAZIONESEDELEG");
            copia("PARTITAIVA", "PIVA");
        }
        for (const char *c : {"CODFIS", "TELEFONO", "EMAIL"})
            copia(c, c);
        if (documento) {
            copia("TIPODOC", "TIPODOCCCF");
            copia("NUMDOC", "NUMDOCCCF");
            copia("RILASCIATARIODOC", "AUTDOCCCF");
            copia("DATADOC", "DATADOCCCF");
            copia("VALIDITADOC", "DATASCADENZACCF");
        }
        r.push_back({QStringLiteral("TIPO"), QStringLiteral("TIPO"), Value(tipo + 1)});
        if (tipo == 1)
            r.push_back({QStringLiteral("TIPOLOGIACONDUTTORE"), QStringLiteral("TIPOLOGIACONDUTTORE"),
                         Value(QStringLiteral("3"))});
        if (persona) {
            auto it = std::find_if(r.begin(), r.end(),
                                   [](const Assegnazione &a) { return a.destinazione == QLatin1String("NAZIONEDIRES"); });
            if (it == r.end())
                r.push_back({QStringLiteral("NAZIONEDIRES"), QStringLiteral("NAZIONEDIRES"), nazione({})});
            else
                it->valore = nazione(it->valore);
        }
        out.push_back(std::move(r));
    }
    return out;
}

// A packet from outside read into a dataset; false after the message when it cannot be read.
bool leggiPacchetto(ClientDataSet &ds, const QString &file)
{
    try {
        loadFromFile(ds, file);
        return true;
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
    }
    return false;
}

struct RichiestaSoggetti {
    QPointer<Pratica> pratica;
    int tipo = 0;
};
std::optional<RichiestaSoggetti> &richiesta()
{
    static std::optional<RichiestaSoggetti> r;
    return r;
}

QString fileSoggetti()
{
    return PercorsoInCartella(cTempPath, kFileSoggettiStudioTecnico);
}

} // namespace

bool ProgrammiInterferentiFermati()
{
    if (ProcessoAttivo(QStringLiteral("SETPOINT.EXE")))
        TerminaSetPoint();
    if (ProcessoAttivo(QStringLiteral("SPLWOW64.EXE")))
        TerminaSplwow64();
    return !ProcessoAttivo(QStringLiteral("SETPOINT.EXE"));
}

QString CartellaStudioTecnico(QString *errore)
{
    const QString cartella =
        Settings::value(SettingsScope::Machine, kChiaveStudioTecnico, kValoreCartellaStudioTecnico)
            .value_or(QString())
            .trimmed();
    if (cartella.isEmpty()) {
        *errore = QStringLiteral("La cartella temporanea di NUSKO Studio Tecnico non è impostata (valore %1 "
                                 "della chiave %2): verificare l'installazione del programma")
                      .arg(kValoreCartellaStudioTecnico, kChiaveStudioTecnico);
        return {};
    }
    if (!QFileInfo(cartella).isDir()) {
        *errore = QStringLiteral("La cartella temporanea di NUSKO Studio Tecnico %1 non esiste: verificare "
                                 "l'installazione del programma")
                      .arg(QDir::toNativeSeparators(cartella));
        return {};
    }
    return cartella;
}

bool InserisciScadenzaStudioTecnico(Pratica &p)
{
    QString errore;
    const QString cartella = CartellaStudioTecnico(&errore);
    if (cartella.isEmpty()) {
        MostraInformazione(errore + QStringLiteral(". La scadenza non è stata inserita in agenda"));
        return false;
    }
    PacketData scadenza;
    scadenza.fields = {integerField(QStringLiteral("TIPOLINK")), {QStringLiteral("PRATICALINK"), FieldType::Memo}};
    scadenza.rows.push_back({Value(100), Value(p.cNomeFilePraticaQ7)});
    try {
        savePacketFile(PercorsoInCartella(cartella, kFileScadenzaStudioTecnico), scadenza, PacketFormat::Xml);
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
        return false;
    }
    if (!InviaMessaggioStudioTecnico(kMessaggioScadenzaStudioTecnico)) {
        MostraInformazione(kSuiteNonAttiva + QStringLiteral(": la scadenza non è stata inserita in agenda"));
        return false;
    }
    return true;
}

bool RichiediSoggettiStudioTecnico(Pratica &p, int tipo)
{
    AnnullaRichiestaSoggetti();
    // What an earlier exchange left must not pass for the answer to this request.
    const QString file = fileSoggetti();
    if (QFileInfo::exists(file) && !QFile::remove(file)) {
        MostraErrore(QStringLiteral("Impossibile eliminare il file %1 di un precedente scambio con NUSKO Studio "
                                    "Tecnico")
                         .arg(QDir::toNativeSeparators(file)));
        return false;
    }
    richiesta() = RichiestaSoggetti{&p, tipo};
    if (!InviaMessaggioStudioTecnico(kMessaggioRichiestaSoggetti)) {
        AnnullaRichiestaSoggetti();
        MostraInformazione(kSuiteNonAttiva);
        return false;
    }
    return true;
}

bool RichiestaSoggettiInAttesa(const Pratica *p)
{
    const auto &r = richiesta();
    return r && r->pratica && (!p || r->pratica.data() == p);
}

void AnnullaRichiestaSoggetti()
{
    richiesta().reset();
}

void RispostaStudioTecnico(Pratica &attiva)
{
    (void)attiva; // the answer belongs to the pratica that asked, whichever is active now
    if (!RichiestaSoggettiInAttesa()) {
        AnnullaRichiestaSoggetti();
        return;
    }
    if (!QFileInfo::exists(fileSoggetti()))
        return; // not written yet: the suite tells again when it is
    const RichiestaSoggetti r = *richiesta();
    AnnullaRichiestaSoggetti();
    if (ImportaDatiDaNuskoStudioTecnico(*r.pratica, r.tipo))
        QFile::remove(fileSoggetti()); // imported once: a repeated message finds nothing
}

bool ImportaDatiDaNuskoStudioTecnico(Pratica &p, int tipo)
{
    const QString file = fileSoggetti();
    if (!QFileInfo::exists(file))
        return false;
    BusyCursor attesa;
    ClientDataSet sorgente;
    if (!leggiPacchetto(sorgente, file) || sorgente.isEmpty())
        return false;
    return aggiungiSoggetti(p, recordStudioTecnico(sorgente, tipo), file);
}

bool DMTextTargetSOGGETTIDrop(Pratica &p, const QString &testo)
{
    BusyCursor attesa;
    const QStringList righe = testo.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    if (righe.size() != 2)
        return false;
    bool numero = false;
    const qint64 mittente = righe[0].trimmed().toLongLong(&numero);
    if (numero && mittente == QCoreApplication::applicationPid())
        return false; // dragged from this program
    const QString cartella = righe[1].trimmed();
    if (!QDir::isAbsolutePath(cartella) || !QFileInfo(cartella).isDir())
        return false;
    const QString file = PercorsoInCartella(cartella, kTabellaTrascinamentoSoggetti);
    if (!QFileInfo(file).isFile())
        return false;
    ClientDataSet sorgente;
    if (!leggiPacchetto(sorgente, file))
        return false;
    ClientDataSet &s = p.ClientDataSetSOGGETTI;
    const int tipo = p.tipoSoggettiMostrati();
    std::vector<RecordSoggetto> records;
    for (sorgente.first(); !sorgente.eof(); sorgente.next()) {
        RecordSoggetto r;
        Value n;
        // Field by field by name, as a record copy goes: the fields SOGGETTI lacks and its
        // record id are left out.
        for (const FieldDef &f : sorgente.fieldDefs()) {
            const int i = s.fieldIndex(f.name);
            if (i < 0 || s.fieldDefs()[i].type == FieldType::AutoInc)
                continue;
            const QString nome = s.fieldDefs()[i].name;
            if (nome == QLatin1String("TIPO"))
                continue;
            const Value v = sorgente.value(f.name);
            if (nome == QLatin1String("NAZIONEDIRES")) {
                n = v;
                continue;
            }
            r.push_back({f.name, nome, v});
        }
        r.push_back({QStringLiteral("TIPO"), QStringLiteral("TIPO"), Value(tipo + 1)});
        r.push_back({QStringLiteral("NAZIONEDIRES"), QStringLiteral("NAZIONEDIRES"), nazione(n)});
        records.push_back(std::move(r));
    }
    return aggiungiSoggetti(p, records, file);
}

void RegistraComandiStudioTecnico(ServiziComandiPratica &s)
{
    s.registra(QStringLiteral("InserisciScadenzeNusko"), [](const RichiestaComando &r) {
        if (ProgrammiInterferentiFermati())
            InserisciScadenzaStudioTecnico(r.editor.pratica());
    });
    // Modes 1 and 2: landlords and tenants, shown first as the navigation shows them.
    s.registra(QStringLiteral("ImportaSoggettiNUSKO"), [](const RichiestaComando &r) {
        const int tipo = r.comando.modo == 1 ? 0 : 1;
        r.editor.MostraPaginaSoggetti(tipo);
        if (ProgrammiInterferentiFermati())
            RichiediSoggettiStudioTecnico(r.editor.pratica(), tipo);
    });
}

} // namespace qv
