#include "telematic/credenzialiintermediario.h"

#include "platform/clientdataset.h"
#include "platform/credentialvault.h"
#include "platform/windows1252.h"
#include "store/settaggi.h"

#include <vector>

namespace qv
{

namespace
{

bool fallisci(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
    return false;
}

// The old scrambled value of a field, in plain text.
std::optional<QString> vecchioValore(ClientDataSet &ds, const QString &campo, QString *errore)
{
    const QString valore = ds.value(campo).toString();
    if (valore.isEmpty())
        return QString();
    QString motivo;
    const QString chiave = ChiaveCredenziali(&motivo);
    if (chiave.isEmpty()) {
        fallisci(errore, motivo);
        return std::nullopt;
    }
    return OffuscaCredenzialeTabella(valore, chiave);
}

// Moves the record's old values into the vault, all three or none.
bool proteggiRecord(ClientDataSet &ds, QString *errore)
{
    if (!ds.hasField(kCampoCredenzialiProtette))
        return fallisci(errore,
                        QStringLiteral("La tabella degli intermediari non ha il campo %1: riavviare il "
                                       "programma per aggiornarla")
                            .arg(kCampoCredenzialiProtette));
    std::vector<std::pair<QString, QString>> nuovi; // field, reference
    for (const QString &campo : CampiCredenzialiIntermediario()) {
        const std::optional<QString> chiaro = vecchioValore(ds, campo, errore);
        if (!chiaro)
            return false;
        QString riferimento;
        if (!chiaro->isEmpty()) {
            riferimento = credentialVault().protect(*chiaro, errore);
            if (riferimento.isEmpty()) {
                for (const auto &[c, r] : nuovi)
                    credentialVault().forget(r, nullptr);
                return false;
            }
        }
        nuovi.emplace_back(campo, riferimento);
    }
    ds.edit();
    for (const auto &[campo, riferimento] : nuovi)
        ds.setValue(campo, riferimento);
    ds.setValue(kCampoCredenzialiProtette, true);
    return true;
}

bool senzaSegreti(const ClientDataSet &ds)
{
    for (const QString &campo : CampiCredenzialiIntermediario())
        if (!ds.value(campo).toString().isEmpty())
            return false;
    return true;
}

} // namespace

QString OffuscaCredenzialeTabella(const QString &valore, const QString &chiave)
{
    // Earlier versions scrambled bytes and stored bytes: "€" was 0x80 both in the text and in the
    // field, which our reader hands over as U+20AC.
    return decodeWindows1252(
        OffuscaCredenziale(QString::fromLatin1(encodeWindows1252(valore)), chiave).toLatin1());
}

const QStringList &CampiCredenzialiIntermediario()
{
    static const QStringList campi = {kCampoPasswordAccesso, kCampoPasswordAmbiente, kCampoPin};
    return campi;
}

bool CredenzialiProtette(const ClientDataSet &ds)
{
    return ds.hasField(kCampoCredenzialiProtette) && ds.value(kCampoCredenzialiProtette).toBool();
}

std::optional<QString> LeggiCredenzialeIntermediario(ClientDataSet &ds, const QString &campo, QString *errore)
{
    if (!CredenzialiProtette(ds))
        return vecchioValore(ds, campo, errore);
    const QString riferimento = ds.value(campo).toString();
    if (riferimento.isEmpty())
        return QString();
    QString chiaro;
    if (!credentialVault().reveal(riferimento, &chiaro, errore))
        return std::nullopt;
    return chiaro;
}

bool ScriviCredenzialeIntermediario(ClientDataSet &ds, const QString &campo, const QString &testo,
                                    QString *errore)
{
    if (!CampiCredenzialiIntermediario().contains(campo))
        throw DataSetError(QStringLiteral("%1 non è un campo di credenziali").arg(campo));
    const std::optional<QString> attuale = LeggiCredenzialeIntermediario(ds, campo, nullptr);
    // An empty text over a secret that cannot be read now (keyring away, passphrase not given)
    // is what the user was shown, not a wish to delete it.
    if (attuale ? *attuale == testo : testo.isEmpty())
        return true;
    if (!CredenzialiProtette(ds) && !proteggiRecord(ds, errore))
        return false;
    const QString precedente = ds.value(campo).toString();
    if (testo.isEmpty()) {
        credentialVault().forget(precedente, nullptr);
        ds.edit();
        ds.setValue(campo, QString());
        return true;
    }
    const QString riferimento = credentialVault().protect(testo, errore, precedente);
    if (riferimento.isEmpty())
        return false;
    ds.edit();
    ds.setValue(campo, riferimento);
    return true;
}

int ProteggiCredenzialiIntermediari(ClientDataSet &ds, QString *errore)
{
    if (!ds.active() || !ds.hasField(kCampoCredenzialiProtette))
        return 0;
    ds.checkBrowseMode();
    const Bookmark corrente = ds.bookmark();
    int cambiati = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        if (CredenzialiProtette(ds))
            continue;
        if (senzaSegreti(ds)) {
            ds.edit();
            ds.setValue(kCampoCredenzialiProtette, true);
        } else if (!proteggiRecord(ds, errore)) {
            break;
        }
        ds.post();
        ++cambiati;
    }
    if (corrente != NoBookmark && ds.bookmarkValid(corrente))
        ds.gotoBookmark(corrente);
    return cambiati;
}

void DimenticaCredenzialiIntermediario(ClientDataSet &ds)
{
    if (!CredenzialiProtette(ds))
        return;
    for (const QString &campo : CampiCredenzialiIntermediario())
        credentialVault().forget(ds.value(campo).toString(), nullptr);
}

} // namespace qv
