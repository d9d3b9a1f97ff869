#include "telematic/tabellerli.h"

#include "platform/packetfile.h"
#include "store/fileroutines.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFileInfo>

namespace qv
{

namespace
{

QString s(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// One shipped table into the dataset, with its fields checked and its index set.
void caricaTabella(ClientDataSet &ds, const QString &cartella, const QString &nome,
                   std::initializer_list<const char *> campi, const QString &indice)
{
    QString percorso = QDir(cartella).filePath(nome);
    if (!QFileInfo(percorso).isFile()) {
        const QString distribuiti = CartellaDatiDistribuiti();
        const QString spedita = distribuiti.isEmpty() ? QString() : QDir(distribuiti).filePath(nome);
        if (spedita.isEmpty() || !QFileInfo(spedita).isFile())
            throw ErroreFile(QStringLiteral("La tabella \"%1\" non si trova nella cartella dei dati del "
                                            "programma \"%2\": reinstallare il programma")
                                 .arg(nome, QDir::toNativeSeparators(cartella)));
        percorso = spedita;
    }
    ds.close();
    try {
        loadFromFile(ds, percorso);
    } catch (const DataSetError &e) {
        ds.close();
        throw ErroreFile(e.message());
    }
    for (const char *campo : campi)
        if (!ds.hasField(s(campo))) {
            ds.close();
            throw ErroreFile(QStringLiteral("La tabella \"%1\" è danneggiata: manca il campo %2")
                                 .arg(QDir::toNativeSeparators(percorso), s(campo)));
        }
    ds.setIndexFieldNames(indice);
    ds.setReadOnly(true);
}

} // namespace

TabelleRLI::TabelleRLI(ClientDataSet *comuni)
{
    if (comuni && comuni->active())
        comuni_ = comuni->clone(false);
}

void TabelleRLI::carica(const QString &cartella)
{
    caricaTabella(bolzano_, cartella, kTabellaComuniBolzano, {"ITALIANO", "TEDESCO"}, s("ITALIANO"));
    caricaTabella(voltura_, cartella, kTabellaCasiVoltura,
                  {"COMUNE", "SEZIONE", "NUOVOCODICE", "NUOVASEZIONE"}, s("COMUNE;SEZIONE"));
}

QString TabelleRLI::nomeTedesco(const QString &italiano)
{
    if (!bolzano_.active() || italiano.isEmpty() || !bolzano_.locate(s("ITALIANO"), {Value(italiano)}))
        return {};
    return bolzano_.value(s("TEDESCO")).toString();
}

std::optional<TabelleRLI::Comune> TabelleRLI::comune(const QString &nome, const QString &provincia)
{
    if (!comuni_ || !comuni_->active() || !comuni_->hasField(s("COMUNE")) ||
        !comuni_->hasField(s("PROVINCIA")))
        return std::nullopt;
    LocateOptions senzaMaiuscole;
    senzaMaiuscole.caseInsensitive = true;
    if (!comuni_->locate(s("COMUNE;PROVINCIA"), {Value(nome), Value(provincia)}, senzaMaiuscole))
        return std::nullopt;
    // The shipped table has no CODCF: it reads as empty, as in the property page.
    auto testo = [&](const char *campo) {
        return comuni_->hasField(s(campo)) ? comuni_->value(s(campo)).toString() : QString();
    };
    return Comune{testo("CODICE"), testo("CODCF")};
}

std::optional<TabelleRLI::Voltura> TabelleRLI::voltura(const QString &comune, const QString &sezione)
{
    LocateOptions senzaMaiuscole;
    senzaMaiuscole.caseInsensitive = true;
    if (!voltura_.active() ||
        !voltura_.locate(s("COMUNE;SEZIONE"), {Value(comune), Value(sezione)}, senzaMaiuscole))
        return std::nullopt;
    return Voltura{voltura_.value(s("NUOVOCODICE")).toString(), voltura_.value(s("NUOVASEZIONE")).toString()};
}

} // namespace qv
