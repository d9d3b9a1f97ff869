#include "shell/ricevute.h"

#include "platform/userinteraction.h"
#include "shell/comandilista.h"
#include "shell/servizi.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "store/pratica.h"
#include "store/tipiricevuta.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv
{

namespace
{

const QString kId = QStringLiteral("IDUNICO");
const QString kTipo = QStringLiteral("TIPORICEVUTA");
const QString kData = QStringLiteral("DATA");
const QString kAdempimento = QStringLiteral("IDADEMPIMENTO");
const QString kProtocollo = QStringLiteral("PROTOCOLLOTELEMATICO");
// Beyond this many taken names the folder is broken, not busy.
constexpr int kNomiOccupatiMassimi = 10000;

QString virgolette(const QString &nome)
{
    return QLatin1Char('"') + nome + QLatin1Char('"');
}

bool esiste(const QString &percorso)
{
    const QFileInfo fi(percorso);
    return fi.exists() || fi.isSymLink();
}

// A row of the same kind (and date, when the receipt has one) in the fulfilment.
bool giaPresente(ClientDataSet &ricevute, qint64 adempimento, int tipo, const QDate &data)
{
    auto c = ricevute.clone(false);
    const int t = c->fieldIndex(kTipo), d = c->fieldIndex(kData), a = c->fieldIndex(kAdempimento);
    for (c->first(); !c->eof(); c->next()) {
        const Value vt = c->value(t), va = c->value(a);
        if (vt.isNull() || va.isNull() || vt.toInt() != tipo || va.toInt() != adempimento)
            continue;
        if (!data.isValid() || c->value(d).toDate() == data)
            return true;
    }
    return false;
}

QString descrizione(const DatiRicevuta &r)
{
    QString testo;
    if (!r.protocollo.isEmpty())
        testo = QStringLiteral("Protocollo telematico n. ") + r.protocollo;
    if (r.tipo == 1) {
        testo = QStringLiteral("Contratto registrato");
        if (r.dataRegistrazione.isValid())
            testo += QStringLiteral(" in data ") +
                     r.dataRegistrazione.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(',');
        if (!r.codice.isEmpty()) {
            testo += QStringLiteral(" con codice identificativo ") + r.codice;
        } else {
            if (!r.serie.isEmpty())
                testo += QStringLiteral(" con serie ") + r.serie;
            // Without a series the number follows the date's comma without one of its own.
            if (!r.numero.isEmpty())
                testo +=
                    (r.serie.isEmpty() ? QStringLiteral(" al n. ") : QStringLiteral(", al n. ")) + r.numero;
        }
    }
    return testo;
}

void impostaSeVuoto(ClientDataSet &ds, const QString &campo, const QString &valore, bool &modificato)
{
    if (valore.isEmpty() || !ds.hasField(campo) || !ds.value(campo).toString().trimmed().isEmpty())
        return;
    ds.edit();
    ds.setValue(campo, valore);
    modificato = true;
}

class Archiviazione
{
public:
    explicit Archiviazione(Pratica &p) : p_(p) {}

    void file(const QString &percorso)
    {
        const QString nome = QFileInfo(percorso).fileName();
        ClientDataSet &cronologia = p_.ClientDataSetCRONOLOGIA;
        DatiRicevuta r;
        QString errore;
        int esito = servizi().telematici->AnalizzaRicevutaTelematica(
            percorso, cronologia.value(QStringLiteral("CODFISRICHREGTELEMATICA")).toString().trimmed(), r,
            &errore);
        if (esito == -1) {
            while (errore.endsWith(QLatin1Char('.')))
                errore.chop(1);
            if (!errore.isEmpty())
                MostraErrore(QStringLiteral("%1. Il documento non è stato memorizzato").arg(errore));
            else
                MostraInformazione(QStringLiteral("Il documento %1 non è una ricevuta valida. Impossibile "
                                                  "memorizzarlo")
                                       .arg(virgolette(nome)));
            return;
        }
        if (esito == -2) {
            const QString protocollo = cronologia.value(kProtocollo).toString().trimmed();
            if ((!protocollo.isEmpty() && protocollo == r.protocollo) || !r.data.isValid())
                esito = 1;
        }
        if (esito != 1 &&
            !ConfermaSiNo(QStringLiteral("La ricevuta %1 non contiene codici fiscali relativi a "
                                         "questo contratto. Proseguire ugualmente?")
                              .arg(virgolette(nome)),
                          MessageButton::No))
            return;
        ClientDataSet &ricevute = p_.ClientDataSetRICEVUTE;
        const qint64 adempimento = cronologia.value(kId).toInt();
        if (giaPresente(ricevute, adempimento, r.tipo, r.data) &&
            !ConfermaSiNo(QStringLiteral("La ricevuta %1 è già presente in questo contratto. Aggiungerla "
                                         "ugualmente?")
                              .arg(virgolette(nome)),
                          MessageButton::No))
            return;
        const QString copia = copiaNellaPratica(percorso, nome);
        if (copia.isEmpty())
            return;
        registra(r, adempimento, copia);
    }

private:
    // The copy under the number the new row will take; empty (the user told) when it fails.
    QString copiaNellaPratica(const QString &percorso, const QString &nome)
    {
        const QString nonMemorizzata =
            QStringLiteral(" La ricevuta %1 non è stata memorizzata").arg(virgolette(nome));
        const QString cartella = PercorsoInCartella(p_.cArchivioPath, QStringLiteral("RICEVUTE"));
        if (!QFileInfo(cartella).isDir() && !QDir().mkpath(cartella)) {
            MostraErrore(QStringLiteral("Impossibile creare la cartella %1.")
                             .arg(virgolette(QDir::toNativeSeparators(cartella))) +
                         nonMemorizzata);
            return {};
        }
        // A file left under the next number (by an older version, or a deletion that could not
        // remove it) keeps its name: the numbering moves past it.
        ClientDataSet &ricevute = p_.ClientDataSetRICEVUTE;
        qint64 id = ricevute.nextAutoIncValue();
        for (int i = 0; esiste(FileRicevuta(p_.cArchivioPath, id)); ++i, ++id)
            if (i == kNomiOccupatiMassimi) {
                MostraErrore(QStringLiteral("Nella cartella %1 non c'è un nome libero per la ricevuta.")
                                 .arg(virgolette(QDir::toNativeSeparators(cartella))) +
                             nonMemorizzata);
                return {};
            }
        const QString destinazione =
            cartella + QStringLiteral("/RICEVUTA%1.PDF").arg(id, 5, 10, QLatin1Char('0'));
        try {
            CopiaFileNuovo(percorso, destinazione);
        } catch (const ErroreFile &e) {
            MostraErrore(e.messaggio() + nonMemorizzata);
            return {};
        }
        ricevute.setNextAutoIncValue(id);
        return destinazione;
    }

    void registra(const DatiRicevuta &r, qint64 adempimento, const QString &copia)
    {
        ClientDataSet &ricevute = p_.ClientDataSetRICEVUTE;
        try {
            ricevute.append();
            ricevute.setValue(QStringLiteral("PADRE"), 0);
            ricevute.setValue(kAdempimento, Value(int64_t(adempimento)));
            if (r.data.isValid())
                ricevute.setValue(kData, r.data);
            ricevute.setValue(kTipo, r.tipo);
            ricevute.setValue(QStringLiteral("DESCRIZIONE"), descrizione(r));
            ricevute.post();
        } catch (...) {
            if (ricevute.state() != DataSetState::Browse)
                ricevute.cancel();
            QFile::remove(copia);
            throw;
        }

        ClientDataSet &cronologia = p_.ClientDataSetCRONOLOGIA;
        if (!r.protocollo.isEmpty() && cronologia.value(kProtocollo).toString().trimmed().isEmpty()) {
            cronologia.edit();
            cronologia.setValue(kProtocollo, r.protocollo);
            cronologia.post();
        }

        ClientDataSet &dati = p_.ClientDataSetDATI;
        bool modificato = false;
        if (r.dataRegistrazione.isValid() &&
            !dati.value(QStringLiteral("DATAREGISTRAZIONE")).toDate().isValid()) {
            dati.edit();
            dati.setValue(QStringLiteral("DATAREGISTRAZIONE"), r.dataRegistrazione);
            modificato = true;
        }
        impostaSeVuoto(dati, QStringLiteral("ESTREMIREGISTRAZIONESERIE"), r.serie, modificato);
        impostaSeVuoto(dati, QStringLiteral("ESTREMIREGISTRAZIONENUMERO"), r.numero, modificato);
        impostaSeVuoto(dati, QStringLiteral("CODIDENTIFICATIVO"), r.codice, modificato);
        if (modificato)
            dati.post();
    }

    Pratica &p_;
};

} // namespace

void DMTextTargetRICEVUTEDrop(Pratica &pratica, const QString &dropText)
{
    QStringList pdf;
    for (const QString &riga :
         dropText.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (QFileInfo(riga).suffix().compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0)
            pdf << riga;
    if (pdf.isEmpty())
        return;
    ClientDataSet &cronologia = pratica.ClientDataSetCRONOLOGIA;
    if (!cronologia.active() || cronologia.isEmpty() || !pratica.ClientDataSetRICEVUTE.active()) {
        MostraInformazione(QStringLiteral("Nessun adempimento selezionato: le ricevute si memorizzano "
                                          "nell'adempimento corrente. Aggiungere o selezionare un "
                                          "adempimento e ripetere l'operazione"));
        return;
    }
    for (ClientDataSet *ds : {&pratica.ClientDataSetDATI, &cronologia, &pratica.ClientDataSetRICEVUTE})
        ds->checkBrowseMode();
    BusyCursor clessidra;
    Archiviazione archivia(pratica);
    for (const QString &f : pdf)
        archivia.file(f);
}

QString TestoColonnaRicevuta(const Value &tipo, const QDate &data, const QString &descrizione)
{
    const QString nome = tipo.isNull() ? QString() : DescrizioneTipoRicevuta(int(tipo.toInt()));
    if (nome.isEmpty())
        return descrizione;
    QString testo = nome;
    if (data.isValid())
        testo += QStringLiteral(" del ") + data.toString(QStringLiteral("dd/MM/yyyy"));
    if (!descrizione.isEmpty())
        testo += QStringLiteral(" (") + descrizione + QLatin1Char(')');
    return testo;
}

bool ApriFileRicevuta(const Pratica &pratica, qint64 idRicevuta)
{
    const QString file = FileRicevuta(pratica.cArchivioPath, idRicevuta);
    if (!QFileInfo(file).isFile()) {
        MostraInformazione(
            QStringLiteral("Il file della ricevuta non si trova nella cartella della pratica"));
        return false;
    }
    ApriFileAssociato(file);
    return true;
}

} // namespace qv
