#include "shell/importazionivisure.h"

#include "platform/settings.h"
#include "platform/userinteraction.h"
#include "shell/comandipratica.h"
#include "shell/servizi.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "store/pratica.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFileInfo>

namespace qv
{

namespace
{

QString elenco(const QStringList &file)
{
    QStringList nomi;
    for (const QString &f : file)
        nomi << QStringLiteral("- ") + QDir::toNativeSeparators(f);
    return nomi.join(QStringLiteral("\r\n"));
}

} // namespace

int ImportaVisureCatastali(Pratica &p, const QStringList &file, bool silenzioso)
{
    int importate = 0;
    QStringList nonPdf, senzaImmobili;
    for (const QString &voce : file) {
        const QString f = voce.trimmed();
        if (f.isEmpty())
            continue;
        const QFileInfo info(f);
        if (info.suffix().toUpper() != QLatin1String("PDF") || !info.isFile()) {
            nonPdf << f;
            continue;
        }
        if (!servizi().importazione->ImportaImmobiliDaVisura(f, &p, silenzioso)) {
            senzaImmobili << f;
            continue;
        }
        ++importate;
        // The extract travels with the pratica, beside what earlier extracts left.
        try {
            CopiaFileNuovo(f, NomeDocumentoUnivoco(p.cArchivioPath + QStringLiteral("/VISURA"),
                                                   QStringLiteral("PDF"), false, false));
        } catch (const ErroreFile &e) {
            MostraErrore(e.messaggio() + QStringLiteral("\r\nGli immobili della visura sono stati importati, "
                                                        "ma la visura non è stata archiviata nella pratica"));
        }
    }
    QStringList avvisi;
    if (!nonPdf.isEmpty())
        avvisi << QStringLiteral("I file seguenti non sono documenti PDF e non sono stati importati:\r\n") +
                      elenco(nonPdf);
    // Without its own messages the import says nothing of an extract that gave no property.
    if (silenzioso && !senzaImmobili.isEmpty())
        avvisi << QStringLiteral("Dai file seguenti non è stato importato alcun immobile:\r\n") +
                      elenco(senzaImmobili);
    if (!avvisi.isEmpty())
        MostraInformazione(avvisi.join(QStringLiteral("\r\n\r\n")));
    return importate;
}

int DMTextTargetIMMOBILIDrop(Pratica &p, const QString &file)
{
    return ImportaVisureCatastali(p, file.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), true);
}

QString CartellaDocumentiWurp()
{
    const QString cartella =
        Settings::value(SettingsScope::Machine, kChiaveWurp, QStringLiteral("DataPath")).value_or(QString());
    return !cartella.trimmed().isEmpty() && QFileInfo(cartella).isDir() ? cartella : cMyDocumentsPath;
}

void RegistraComandiImportazione(ServiziComandiPratica &s)
{
    s.registra(QStringLiteral("ImportaVisuraPDF"), [](const RichiestaComando &r) {
        FileDialogRequest richiesta;
        richiesta.title = QStringLiteral("Importa da visura catastale");
        richiesta.filter = QStringLiteral("Documento PDF (*.PDF *.pdf)");
        richiesta.defaultExtension = QStringLiteral("PDF");
        const QString file = ui().openFileName(richiesta);
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return;
        if (ImportaVisureCatastali(r.editor.pratica(), {file}, false) > 0)
            r.editor.AggiornaElencoAllegati();
    });
    s.registra(QStringLiteral("ImportaWURP"), [](const RichiestaComando &r) {
        FileDialogRequest richiesta;
        richiesta.title = QStringLiteral("Importa da WU.R.P.");
        richiesta.folder = CartellaDocumentiWurp();
        richiesta.filter = QStringLiteral("Tutti i documenti di WU.R.P. (*.WURP *.WURPX *.wurp *.wurpx);;"
                                          "Documenti di WU.R.P. - Modello 4 (*.WURP *.wurp);;"
                                          "Documenti di WU.R.P. - Modello Telematico (*.WURPX *.wurpx)");
        richiesta.defaultExtension = QStringLiteral("WURP");
        const QString file = ui().openFileName(richiesta);
        if (!file.isEmpty())
            servizi().importazione->ImportaDocumentoWurp(r.editor.pratica(), file);
    });
}

} // namespace qv
