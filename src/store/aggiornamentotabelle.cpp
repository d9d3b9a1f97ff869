#include "store/aggiornamentotabelle.h"

#include "platform/clientdataset.h"
#include "platform/filewriting.h"
#include "platform/packetfile.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "store/aggiornamentopratica.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/pacchettipratica.h"
#include "store/settaggi.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace qv
{

namespace
{

using PerRecord = std::function<void(ClientDataSet &)>;

const QString kOpzioni = QStringLiteral("OPZIONI.CDS");
const QString kBanche = QStringLiteral("BANCHE.CDS");
const QString kVariabili = QStringLiteral("VARIABILI.CDS");
const QString kDelegati = QStringLiteral("DELEGATI.CDS");

QString inSistema(const QString &nome)
{
    return PercorsoInCartella(cSystemPath, nome);
}

QString cartellaContratti()
{
    return inSistema(QStringLiteral("CONTRATTI"));
}

void carica(ClientDataSet &ds, const QString &file)
{
    loadFromFile(ds, file);
    ds.setReadOnly(false);
    ds.setLogChanges(false);
}

void ogniRecord(ClientDataSet &ds, const PerRecord &f)
{
    for (ds.first(); !ds.eof(); ds.next()) {
        ds.edit();
        f(ds);
        ds.post();
    }
}

// One field-adding part: when the table exists and lacks its marker field, the new fields are
// added, the values set on every record and the table written back whole. True when the table
// was upgraded in this run.
bool parte(const QString &file, const char *marker, const char *tracciato, const PerRecord &valori = {},
           PacketFormat forma = PacketFormat::Xml)
{
    if (!QFileInfo::exists(file))
        return false;
    ClientDataSet ds;
    carica(ds, file);
    if (ds.hasField(QString::fromLatin1(marker)))
        return false;
    for (const FieldDef &f : CampiDaTracciato(tracciato))
        if (!ds.hasField(f.name))
            ds.addFieldDef(f);
    if (valori)
        ogniRecord(ds, valori);
    saveToFile(ds, file, forma);
    return true;
}

// The contract models of the CONTRATTI folder: "*.XML" files, with or without sub-folders.
QStringList modelliContratto(bool ricorsivo)
{
    QStringList elenco, modelli;
    const QString cartella = cartellaContratti();
    if (!QFileInfo(cartella).isDir())
        return modelli;
    ElencaFile(cartella, QStringLiteral("*.XML"), elenco, ricorsivo);
    for (const QString &f : elenco)
        if (QFileInfo(f).isFile())
            modelli << f;
    return modelli;
}

// Gives a model without print options the integer DASTAMPARE 1 ("printed") on every node.
void aggiungiDaStampare(const QString &modello)
{
    ClientDataSet ds;
    carica(ds, modello);
    if (ds.hasField(QStringLiteral("DASTAMPARE")))
        return;
    ds.addFieldDef(integerField(QStringLiteral("DASTAMPARE")));
    ogniRecord(ds, [](ClientDataSet &r) { r.setValue("DASTAMPARE", 1); });
    saveToFile(ds, modello, PacketFormat::Binary);
}

bool trovaNodo(ClientDataSet &ds, const QString &descrizione)
{
    return ds.locate(QStringLiteral("DESCRIZIONE"), {Value(descrizione)});
}

// Variables are looked up by their exact name.
bool trovaNodoNome(ClientDataSet &ds, const QString &nome)
{
    return ds.locate(QStringLiteral("NOME"), {Value(nome)});
}

void scriviFileIntero(const QString &file, const QByteArray &dati)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(dati) != dati.size() || !commitWhole(out))
        throw DataSetError(
            QStringLiteral("Impossibile scrivere il file %1: %2").arg(file, out.errorString()));
}

// The data-protection letter asks for the signer's variable with a capital initial.
void revisionaInformativa()
{
    const QString file = PercorsoInCartella(
        cTestiPath, QStringLiteral("Informativa relativa al trattamento dei dati personali.rtf"));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DataSetError(
            QStringLiteral("Impossibile leggere il testo base %1: %2").arg(file, in.errorString()));
    QTextDocument doc;
    QString errore;
    if (!readRtf(in.readAll(), doc, &errore))
        throw DataSetError(QStringLiteral("Il testo base %1 non è leggibile: %2").arg(file, errore));
    in.close();
    QTextCursor trovato =
        doc.find(QStringLiteral("$ILSOTTOSCRITTO$, presa visione dell'informativa di cui sopra"));
    if (trovato.isNull())
        return;
    trovato.insertText(QStringLiteral(
        "PrimaLetteraMaiuscola[$ILSOTTOSCRITTO$], presa visione dell'informativa di cui sopra"));
    scriviFileIntero(file, writeRtf(doc));
}

// Rewrites the fixed property phrases of the shipped models as the variables that compose them.
void revisionaModelliImmobili()
{
    static const std::pair<const char *, const char *> sostituzioni[] = {
        {"la seguente unit\\'e0 immobiliare:", "$SEGG-UI$"},
        {"l'immobile di sua propriet\\'e0 sito in sito in", "$SEGG-IMMO$"},
        {"del terreno sito in", "$SEGG-TERR$"},
        {"il box auto sito in", "$SEGG-BOX$"},
        {"$IMMOBILE-COMUNE$, $IMMOBILE-INDIRIZZO$, $IMMOBILE-DATICATASTALI$",
         "$DATI-NOCOMPOSIZIONE-IMMOBILE$"},
    };
    for (const QString &modello : modelliContratto(false)) {
        ClientDataSet ds;
        carica(ds, modello);
        if (ds.hasField(QStringLiteral("TESTO")))
            ogniRecord(ds, [](ClientDataSet &r) {
                QString testo = r.value("TESTO").toString();
                for (const auto &[vecchio, nuovo] : sostituzioni)
                    testo.replace(QString::fromUtf8(vecchio), QString::fromUtf8(nuovo));
                if (testo != r.value("TESTO").toString())
                    r.setValue("TESTO", testo);
            });
        saveToFile(ds, modello, PacketFormat::Binary);
    }
}

void rinominaLetteraIstat()
{
    const QString vecchia =
        PercorsoInCartella(cTestiPath, QStringLiteral("Comunicazione aggiornamento ISTAT.rtf"));
    if (!QFileInfo::exists(vecchia))
        return;
    const QString nuova = PercorsoInCartella(
        cTestiPath, QStringLiteral("Comunicazione aggiornamento ISTAT e registrazione del contratto.rtf"));
    if (QFileInfo::exists(nuova) && !QFile::remove(nuova))
        return; // the old name stays; the next start tries again
    QFile::rename(vecchia, nuova);
}

struct VariabileSistema {
    const char *nome, *descrizione, *testo;
};

} // namespace

void AggiornaTabellaBancheAzienda(const QString &cartella)
{
    parte(PercorsoInCartella(cartella, kBanche), "AZIENDA", "AZIENDA:W6 AZIENDACAB:W6");
}

void AggiornaOpzioniEstremiDocumento()
{
    parte(inSistema(kOpzioni), "ESTREMIDOCCCF", "ESTREMIDOCCCF:B ESTREMIDOCPDS:B", [](ClientDataSet &ds) {
        ds.setValue("ESTREMIDOCCCF", true);
        ds.setValue("ESTREMIDOCPDS", true);
    });
}

void AggiornaOpzioniEuroEsteso()
{
    parte(inSistema(kOpzioni), "STAMPAEUROESTESO", "STAMPAEUROESTESO:B ESTREMIDOCCCFLOC:B ESTREMIDOCPDSLOC:B",
          [](ClientDataSet &ds) {
              ds.setValue("STAMPAEUROESTESO", false);
              ds.setValue("ESTREMIDOCCCFLOC", ds.value("ESTREMIDOCCCF"));
              ds.setValue("ESTREMIDOCPDSLOC", ds.value("ESTREMIDOCPDS"));
          });
}

void AggiornaParametriContratti()
{
    const QString parametri = PercorsoInCartella(cartellaContratti(), QStringLiteral("PARAMETRI.CDS"));
    if (QFileInfo::exists(parametri)) {
        ClientDataSet ds;
        carica(ds, parametri);
        // The letter first: should it fail, the table keeps its old layout and both are
        // tried again at the next start.
        if (!ds.hasField(QStringLiteral("STAMPANUMEROPAGINE")))
            revisionaInformativa();
    }
    parte(parametri, "STAMPANUMEROPAGINE", "STAMPANUMEROPAGINE:B",
          [](ClientDataSet &ds) { ds.setValue("STAMPANUMEROPAGINE", false); });
    parte(inSistema(kOpzioni), "INDICAEE", "INDICAEE:B",
          [](ClientDataSet &ds) { ds.setValue("INDICAEE", true); });
}

void AggiornaOpzioniSiglaCF()
{
    if (parte(inSistema(kOpzioni), "SIGLACF", "SIGLACF:S14",
              [](ClientDataSet &ds) { ds.setValue("SIGLACF", QStringLiteral("codice fiscale")); }))
        revisionaModelliImmobili();
    rinominaLetteraIstat();
}

void AggiornaOpzioniUsaSkin()
{
    parte(inSistema(kOpzioni), "USESKIN", "USESKIN:B",
          [](ClientDataSet &ds) { ds.setValue("USESKIN", true); });
}

void AggiornaBancheCin()
{
    parte(inSistema(kBanche), "CIN", "CIN:W1");
}

void AggiornaVariabiliDocumentazione()
{
    const QString file = inSistema(kVariabili);
    if (!QFileInfo::exists(file))
        return;
    ClientDataSet ds;
    carica(ds, file);
    const QString frase =
        QStringLiteral("La parte conduttrice dichiara di aver ricevuto le informazioni e la "
                       "documentazione comprensiva dell'attestato");
    if (trovaNodoNome(ds, QStringLiteral("DOCUMENTAZIONE"))) {
        const QString testo = ds.value("TESTO").toString();
        if (!testo.contains(frase)) {
            ds.edit();
            ds.setValue("TESTO", testo + QStringLiteral(". ") + frase +
                                     QStringLiteral(" relativo alla prestazione energetica dell'edifico o "
                                                    "dell'unità immobiliare"));
            ds.post();
        }
    }
    saveToFile(ds, file, PacketFormat::Binary);
}

void AggiornaVariabiliSistema()
{
    static const VariabileSistema variabili[] = {
        {"NUMERO-MENSILITA-DEPOSITO", "Numero di mensilità deposito cauzionale", "(es. due mensilità)"},
        {"ALTRE-FORME-GARANZIA", "Eventuali altre forme di garanzia", "(es. fideiussione bancaria)"},
        {"QUOTA-ONERI-ACCESSORI", "Quota versata dalla parte conduttrice per eventuali oneri accessori",
         "(es. euro duecento)"},
        {"CONVIVENTI", "Elenco dei conviventi della parte conduttrice", "(es. il figlio Mario Rossi)"},
        {"DESCRIZIONE-STATO-UNITA", "Descrizione dello stato dell'unità ai fini art. 1590 C.C.",
         "(es. condizione dei pavimenti)"},
        {"MESI-RECESSO", "Numero mesi di preavviso", "(es. due mesi)"},
        {"ALLEGATI-ESIGENZA",
         "Documentazione allegata (contratti transitori di durata maggiore di 30 giorni)",
         "(es. contratto di lavoro)"},
        {"MODALITA-SUBENTRO", "Modalità di subentro concordate tra le parti",
         "(es. indicare le modalità di subentro)"},
    };
    const QString file = inSistema(kVariabili);
    if (!QFileInfo::exists(file))
        return;
    ClientDataSet ds;
    carica(ds, file);
    for (const VariabileSistema &v : variabili) {
        const QString nome = QString::fromUtf8(v.nome);
        if (trovaNodoNome(ds, nome))
            continue;
        ds.append();
        ds.setValue("NOME", nome);
        ds.setValue("DESCRIZIONE", QString::fromUtf8(v.descrizione));
        ds.setValue("TESTO", QString::fromUtf8(v.testo));
        ds.setValue("SISTEMA", true);
        ds.post();
        ds.edit();
        ds.setValue("ORDINE", ds.value("IDUNICO"));
        ds.post();
    }
    if (trovaNodoNome(ds, QStringLiteral("DOCUMENTAZIONE"))) {
        QString testo = ds.value("TESTO").toString();
        if (testo.contains(QLatin1String("edifico"))) {
            testo.replace(QLatin1String("edifico"), QLatin1String("edificio"));
            ds.edit();
            ds.setValue("TESTO", testo);
            ds.post();
        }
    }
    saveToFile(ds, file, PacketFormat::Binary);
}

void AggiornaOpzioniSkin()
{
    parte(inSistema(kOpzioni), "SKIN", "SKIN:I", [](ClientDataSet &ds) { ds.setValue("SKIN", 0); });
}

void AggiornaDelegatiArchivioDT()
{
    parte(inSistema(kDelegati), "ARCHIVIODT", "ARCHIVIODT:S200");
}

void AggiornaDelegatiEntratel()
{
    parte(inSistema(kDelegati), "NATURA",
          "ENTRATEL_USERNAME:S30 ENTRATEL_ACCESSO_PASSWORD:S30 ENTRATEL_PASSWORD:S30 ENTRATEL_PINCODE:S30"
          " DDDISCA_PWD_ENTRATEL:D DDDISCA_AMBIENTE_SIC:D CODICEFISCALECONTOTERZI:S16 SEDECONTOTERZI:S3"
          " Q7V4AUTENTICA:B Q7V4TRASMISSIONE:B AMBIENTESICSAVED:B NATURA:S20",
          [](ClientDataSet &ds) {
              ds.setValue("NATURA", QStringLiteral("PERSONA FISICA"));
              const QString codfis = ds.hasField("CODFIS") ? ds.value("CODFIS").toString() : QString();
              const QString certificato = cCommonPath +
                                          QStringLiteral("/Entratel-Multifile/Entratel_MF_cartelle/"
                                                         "certificato_utente/") +
                                          codfis + QStringLiteral("/UTEC.P12");
              ds.setValue("AMBIENTESICSAVED",
                          !codfis.isEmpty() && !cCommonPath.isEmpty() && QFileInfo::exists(certificato));
          });
}

void AggiornaDelegatiCredenzialiProtette()
{
    // Records without the flag hold the scrambled values of earlier versions; the intermediaries
    // table protects them the first time it reads them.
    parte(inSistema(kDelegati), "CREDENZIALIPROTETTE", "CREDENZIALIPROTETTE:B");
}

void AggiornaModelliCedolareSecca()
{
    const QString marcatore = inSistema(kMarcatoreCedolareSecca);
    if (!QFileInfo::exists(marcatore))
        return;
    QStringList modelli;
    for (const QString &f : modelliContratto(true)) {
        const QString nome = QFileInfo(f).fileName();
        if (nome.contains(QLatin1String("Abitativo")) && !nome.contains(QLatin1String("Sublocazione")))
            modelli << f;
    }
    ClientDataSet clausola;
    carica(clausola, marcatore);
    if (!trovaNodo(clausola, QStringLiteral("CEDOLARE SECCA")))
        throw DataSetError(
            QStringLiteral("Il file %1 non contiene la clausola \"CEDOLARE SECCA\"").arg(marcatore));
    const Value testo = clausola.value("TESTO");

    for (const QString &modello : modelli) {
        aggiungiDaStampare(modello);
        ClientDataSet ds;
        carica(ds, modello);
        if (!trovaNodo(ds, QStringLiteral("CEDOLARE SECCA"))) {
            int64_t ordine = 0;
            if (trovaNodo(ds, QStringLiteral("FIRME"))) {
                ordine = ds.value("ORDINE").toInt();
                ds.edit();
                ds.setValue("ORDINE", ordine + 1);
                ds.post();
            }
            ds.append();
            ds.setValue("PADRE", 1);
            ds.setValue("TIPONODO", 1);
            ds.setValue("DESCRIZIONE", QStringLiteral("CEDOLARE SECCA"));
            ds.setValue("TESTO", testo);
            ds.setValue("ORDINE", ordine);
            ds.setValue("DASTAMPARE", 2);
            ds.post();
        }
        for (const char *titolo : {"AGGIORNAMENTO ISTAT", "REGISTRAZIONE DEL CONTRATTO"})
            if (trovaNodo(ds, QString::fromLatin1(titolo))) {
                ds.edit();
                ds.setValue("DASTAMPARE", 3);
                ds.post();
            }
        saveToFile(ds, modello, PacketFormat::Binary);
    }
    QFile::remove(marcatore);
}

void AggiornaModelliDaStampare()
{
    const QString marcatore = inSistema(kMarcatoreDaStampare);
    if (!QFileInfo::exists(marcatore))
        return;
    for (const QString &f : modelliContratto(true))
        if (!QFileInfo(f).fileName().contains(QLatin1String("Abitativo")))
            aggiungiDaStampare(f);
    QFile::remove(marcatore);
}

void AggiornaTabelleProgramma()
{
    AggiornaBancheAzienda(cSystemPath, true);
    AggiornaOpzioniEstremiDocumento();
    AggiornaOpzioniEuroEsteso();
    AggiornaParametriContratti();
    AggiornaOpzioniSiglaCF();
    AggiornaOpzioniUsaSkin();
    AggiornaBancheCin();
    AggiornaVariabiliDocumentazione();
    AggiornaVariabiliSistema();
    AggiornaOpzioniSkin();
    AggiornaDelegatiArchivioDT();
    AggiornaDelegatiEntratel();
    AggiornaDelegatiCredenzialiProtette();
    AggiornaModelliCedolareSecca();
    AggiornaModelliDaStampare();
}

} // namespace qv
