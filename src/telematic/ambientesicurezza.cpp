#include "telematic/ambientesicurezza.h"

#include "platform/clientdataset.h"
#include "platform/messaggi.h"
#include "platform/privatefile.h"
#include "platform/userinteraction.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "telematic/toolkitlayout.h"

#include <QDir>
#include <QFileInfo>

namespace qv
{

namespace
{

QString nativo(const QString &p)
{
    return QDir::toNativeSeparators(p);
}

// The message after a copy: which file was missing, if one was.
QString testoMancanti(const EsitoCopiaAmbiente &e, const QString &origine)
{
    if (e.mancanti.size() == 2)
        return QStringLiteral(
                   "Nella cartella %1 non sono presenti i file %2 e %3: nessun file è stato copiato")
            .arg(nativo(origine), kFileCifra, kFileFirma);
    return QStringLiteral("Nella cartella %1 non è presente il file %2: è stato copiato solo %3")
        .arg(nativo(origine), e.mancanti.first(), e.mancanti.first() == kFileCifra ? kFileFirma : kFileCifra);
}

// Step 2: the user picks UTEC.P12; both files of its folder are copied.
void scegliECopia(const QString &destinazione)
{
    FileDialogRequest r;
    r.title = QStringLiteral("Selezionare file ambiente di sicurezza");
    r.filter = QStringLiteral("File UTEC.P12 (UTEC.P12 utec.p12)");
    const QString scelto = ui().openFileName(r);
    if (scelto.isEmpty() || !QFileInfo(scelto).isFile())
        return;
    const QString origine = QFileInfo(scelto).absolutePath();
    const EsitoCopiaAmbiente e = CopiaFileAmbiente(origine, destinazione);
    if (!e.ok)
        MostraErrore(e.errore);
    else if (!e.mancanti.isEmpty())
        MostraInformazione(testoMancanti(e, origine));
}

} // namespace

EsitoCopiaAmbiente CopiaFileAmbiente(const QString &origine, const QString &destinazione)
{
    EsitoCopiaAmbiente e;
    if (!makePrivateDirs(destinazione, &e.errore))
        return e;
    for (const QString &nome : {kFileCifra, kFileFirma}) {
        const QString sorgente = PercorsoInCartella(origine, nome);
        if (!QFileInfo(sorgente).isFile()) {
            e.mancanti << nome;
            continue;
        }
        if (!copyPrivateFile(sorgente, destinazione + QLatin1Char('/') + nome, &e.errore))
            return e;
    }
    e.ok = true;
    return e;
}

void CopiaAmbienteSicurezza(ClientDataSet &delegati, const ToolkitLayout &kit)
{
    if (delegati.isEmpty())
        return;
    const QString codfis = delegati.value("CODFIS").toString().trimmed();
    QString errore;
    const QString destinazione = kit.cartellaAmbienteIntermediario(codfis, &errore);
    if (destinazione.isEmpty()) {
        MostraInformazione(errore);
        return;
    }
    // 1. the user agrees to keep the environment here
    if (!delegati.value("AMBIENTESICSAVED").toBool()) {
        if (!ConfermaSiNo(
                QStringLiteral("Si desidera memorizzare l'ambiente di sicurezza all'interno di Qualtavo?"),
                MessageButton::No))
            return;
        delegati.edit();
        delegati.setValue("AMBIENTESICSAVED", true);
        delegati.post();
    }
    // 2. no archive of the desktop application: the user picks the files
    const QString archivio = delegati.value("ARCHIVIODT").toString();
    if (archivio.isEmpty() || !QFileInfo(archivio).isDir()) {
        scegliECopia(destinazione);
        return;
    }
    // 3. the desktop application's preferences name the environment's folder
    const QString preferenze = ToolkitLayout::PercorsoPreferenzeDesktop(archivio);
    if (preferenze.isEmpty() || !QFileInfo(preferenze).isFile()) {
        MostraInformazione(QStringLiteral("File di configurazione non trovato"));
        scegliECopia(destinazione);
        return;
    }
    QString testo;
    try {
        testo = LeggiFileTesto(preferenze);
    } catch (const ErroreFile &e) {
        MostraErrore(e.messaggio());
        return;
    }
    // 4.-6.
    const QString cartella = ToolkitLayout::CartellaAmbienteDaPreferenze(testo);
    const bool trovati =
        !cartella.isEmpty() && (QFileInfo(PercorsoInCartella(cartella, kFileCifra)).isFile() ||
                                QFileInfo(PercorsoInCartella(cartella, kFileFirma)).isFile());
    if (!trovati) {
        MostraInformazione(QStringLiteral("File non trovati in ") + cartella);
        scegliECopia(destinazione);
        return;
    }
    if (codfis.isEmpty()) {
        MostraInformazione(QStringLiteral("Inserire il codice fiscale dell'intermediario"));
        return;
    }
    const EsitoCopiaAmbiente e = CopiaFileAmbiente(cartella, destinazione);
    if (!e.ok)
        MostraErrore(e.errore);
    else if (!e.mancanti.isEmpty())
        MostraInformazione(QStringLiteral("Operazione terminata. ") + testoMancanti(e, cartella));
    else
        MostraInformazione(QStringLiteral("Operazione terminata"));
}

} // namespace qv
