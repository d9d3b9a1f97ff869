#include "shell/impostazionigenerali.h"

#include "platform/packetfile.h"
#include "platform/settings.h"
#include "platform/userinteraction.h"
#include "store/cartellalavoro.h"
#include "platform/messaggi.h"
#include "store/routinedataset.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace qv
{

namespace
{

const QString kFigura = QStringLiteral("FIGURA");

// The record of a one-record table, in edit mode (appended when the table is empty).
void modifica(ClientDataSet &ds)
{
    ds.first();
    if (ds.isEmpty())
        ds.append();
    else
        ds.edit();
}

bool salva(ClientDataSet &ds, const QString &nome, QString *errore)
{
    try {
        PostSeInModifica(ds);
        ds.mergeChangeLog();
        saveToFile(ds, PercorsoInCartella(cSystemPath, nome), PacketFormat::Xml);
        return true;
    } catch (const DataSetError &e) {
        *errore = e.message();
    }
    return false;
}

} // namespace

QSize DimensioniLogo(const QSize &originale)
{
    const qint64 larghezza = originale.width(), altezza = originale.height();
    if (larghezza <= 0 || altezza <= 0)
        return {};
    const qint64 nuova = std::min<qint64>(larghezza, kLarghezzaMassimaLogo);
    // altezza * nuova / larghezza, rounded half to even, in whole numbers.
    const qint64 numeratore = altezza * nuova;
    qint64 q = numeratore / larghezza;
    const qint64 resto2 = 2 * (numeratore % larghezza);
    if (resto2 > larghezza || (resto2 == larghezza && q % 2 != 0))
        ++q;
    // A picture a few pixels high and very wide would otherwise vanish.
    return QSize(int(nuova), int(std::max<qint64>(q, 1)));
}

QByteArray LogoDaFile(const QString &file, QString *errore)
{
    const QString nome = QDir::toNativeSeparators(file);
    const QString estensione = QFileInfo(file).suffix().toUpper();
    const bool bmp = estensione == QLatin1String("BMP");
    if (!bmp && estensione != QLatin1String("JPG") && estensione != QLatin1String("JPEG")) {
        *errore = QStringLiteral("Il file %1 non è un'immagine BMP o JPEG: scegliere un file .bmp o .jpg").arg(nome);
        return {};
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *errore = QStringLiteral("Impossibile leggere il file %1: %2").arg(nome, f.errorString());
        return {};
    }
    const QByteArray dati = f.readAll();
    QBuffer buffer;
    buffer.setData(dati);
    QImageReader lettore(&buffer, bmp ? "BMP" : "JPEG");
    lettore.setDecideFormatFromContent(false);
    const QImage immagine = lettore.read();
    if (immagine.isNull()) {
        *errore = QStringLiteral("Il file %1 non contiene un'immagine %2 leggibile (%3)")
                      .arg(nome, bmp ? QStringLiteral("BMP") : QStringLiteral("JPEG"), lettore.errorString());
        return {};
    }
    // A bitmap is kept as it is, at any size.
    if (bmp)
        return dati;
    const QSize dimensioni = DimensioniLogo(immagine.size());
    const QImage ridisegnata = immagine.convertToFormat(QImage::Format_RGB888)
                                   .scaled(dimensioni, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer scrittura(&out);
    scrittura.open(QIODevice::WriteOnly);
    if (!ridisegnata.save(&scrittura, "BMP")) {
        *errore = QStringLiteral("Impossibile convertire l'immagine %1 in bitmap").arg(nome);
        return {};
    }
    return out;
}

bool ImpostazioniGenerali::Apri(QString *errore)
{
    const std::pair<ClientDataSet *, const QString &> tabelle[] = {
        {&ClientDataSetOPZIONI, kTabellaOpzioni},
        {&ClientDataSetINTESTAZIONE, kTabellaIntestazione},
        {&ClientDataSetAUTOUPDATE, kTabellaAutoUpdate},
    };
    try {
        for (const auto &[ds, nome] : tabelle) {
            ds->close();
            loadFromFile(*ds, PercorsoInCartella(cSystemPath, nome));
            ds->setName(nome);
            ds->setReadOnly(false);
            ds->first();
        }
    } catch (const DataSetError &e) {
        *errore = e.message();
        return false;
    }
    cartellaPratiche = cDataPath;
    return true;
}

void ImpostazioniGenerali::ScegliImmagine()
{
    FileDialogRequest r;
    r.title = QStringLiteral("Inserisci immagine");
    r.filter = QStringLiteral("File immagine (*.jpg *.bmp *.JPG *.BMP)");
    const QString file = ui().openFileName(r);
    if (!file.isEmpty() && QFileInfo(file).isFile())
        InserisciImmagine(file);
}

bool ImpostazioniGenerali::InserisciImmagine(const QString &file)
{
    QString errore;
    const QByteArray logo = LogoDaFile(file, &errore);
    if (logo.isEmpty()) {
        MostraErrore(errore + QStringLiteral(". Il logo non è stato cambiato"));
        return false;
    }
    ClientDataSet &ds = ClientDataSetINTESTAZIONE;
    modifica(ds);
    ds.setValue(kFigura, logo);
    ds.post();
    return true;
}

void ImpostazioniGenerali::EliminaImmagine()
{
    ClientDataSet &ds = ClientDataSetINTESTAZIONE;
    modifica(ds);
    ds.setValue(kFigura, Value());
    ds.post();
}

QImage ImpostazioniGenerali::Logo() const
{
    const ClientDataSet &ds = ClientDataSetINTESTAZIONE;
    if (!ds.active() || ds.isEmpty() || !ds.hasField(kFigura))
        return {};
    return QImage::fromData(ds.value(kFigura).toBytes());
}

void ImpostazioniGenerali::SfogliaCartella()
{
    if (!lAmministratore) {
        MostraInformazione(QStringLiteral("Per modificare la cartella di salvataggio delle pratiche è necessario "
                                          "avviare il software come amministratore"));
        return;
    }
    const QString scelta = ui().folderName(QStringLiteral("Cartella di salvataggio delle pratiche"),
                                           cartellaPratiche.isEmpty() ? cDataPath : cartellaPratiche);
    if (!scelta.isEmpty())
        cartellaPratiche = QDir::cleanPath(scelta);
}

void ImpostazioniGenerali::aggiornaCartellaPratiche()
{
    // Compared as it is written: a folder that differs from the current one only in case is
    // another folder here.
    if (!lAmministratore || cartellaPratiche.isEmpty() || cartellaPratiche == cDataPath ||
        !Settings::keyExists(SettingsScope::Machine, kChiaveProgramma))
        return;
    if (!Settings::setValue(SettingsScope::Machine, kChiaveProgramma, QStringLiteral("DataPath"),
                            cartellaPratiche)) {
        MostraErrore(QStringLiteral("Impossibile salvare la cartella di salvataggio delle pratiche nelle "
                                    "impostazioni del computer (%1): resta %2")
                         .arg(QDir::toNativeSeparators(Settings::machineFile()),
                              QDir::toNativeSeparators(cDataPath)));
        cartellaPratiche = cDataPath;
        return;
    }
    cDataPath = cartellaPratiche;
}

bool ImpostazioniGenerali::Chiudi(bool conChiudi)
{
    if (conChiudi)
        aggiornaCartellaPratiche();
    QStringList errori;
    QString errore;
    if (!salva(ClientDataSetINTESTAZIONE, kTabellaIntestazione, &errore))
        errori << errore;
    if (!salva(ClientDataSetAUTOUPDATE, kTabellaAutoUpdate, &errore))
        errori << errore;
    ClientDataSet &o = ClientDataSetOPZIONI;
    try {
        PostSeInModifica(o);
        if (o.active() && !o.isEmpty()) {
            const bool usaSkin = VarianteBooleana(o.value(QStringLiteral("USESKIN")));
            const int skin = int(o.value(QStringLiteral("SKIN")).toInt());
            if (usaSkin != lUseSkin || skin != nSkin) {
                lUseSkin = usaSkin;
                nSkin = skin;
                if (ApplicaSkin)
                    ApplicaSkin();
            }
        }
    } catch (const DataSetError &e) {
        errori << e.message();
    }
    if (!salva(o, kTabellaOpzioni, &errore))
        errori << errore;
    if (errori.isEmpty())
        return true;
    return ConfermaSiNo(errori.join(QStringLiteral("\r\n")) +
                            QStringLiteral("\r\nChiudere comunque la finestra? Le modifiche fatte andranno perse."),
                        MessageButton::No);
}

} // namespace qv
