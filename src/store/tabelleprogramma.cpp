#include "store/tabelleprogramma.h"

#include "platform/packetfile.h"
#include "store/fileroutines.h"
#include "store/pacchettipratica.h"
#include "store/settaggi.h"

#include <QDir>

namespace qv
{

FieldDefs CampiOpzioni()
{
    return CampiDaTracciato("ARROTONDA671T:B ACCORPA731T:B ESTREMIDOCCCF:B ESTREMIDOCPDS:B ESTREMIDOCCCFLOC:B"
                            " ESTREMIDOCPDSLOC:B STAMPAEUROESTESO:B INDICAEE:B SIGLACF:S14 USESKIN:B SKIN:I");
}

FieldDefs CampiIntestazione()
{
    FieldDefs defs =
        CampiDaTracciato("RAGIONESOCIALE:W100 LSEDELEG:W40 PSEDELEG:W2 CAPSEDELEG:W5 ISEDELEG:W80"
                         " NCIVICOSEDELEG:W10 CODFIS:W16 PIVA:W11 NUMTEL:W30 EMAIL:W80 FAX:W30"
                         " SITOWEB:W80 TITOLAREPRIVACY:W100");
    defs << blobField(QStringLiteral("FIGURA"));
    return defs;
}

FieldDefs CampiAutoUpdate()
{
    return CampiDaTracciato("LASTUPDATE:D FREQUENZA:I");
}

namespace
{

PacketData unRecord(const FieldDefs &defs, std::vector<Value> valori)
{
    PacketData p;
    p.fields = defs;
    valori.resize(size_t(defs.size()));
    p.rows.push_back(std::move(valori));
    return p;
}

} // namespace

PacketData OpzioniPredefinite()
{
    // The two penalty options start off, as in the table the program has always shipped.
    return unRecord(CampiOpzioni(), {false, false, true, true, true, true, false, true,
                                     QStringLiteral("codice fiscale"), true, 0});
}

PacketData IntestazionePredefinita()
{
    return unRecord(CampiIntestazione(), {});
}

PacketData AutoUpdatePredefinito()
{
    // An empty LASTUPDATE tells the first start to set the day and the monthly check.
    return unRecord(CampiAutoUpdate(), {Value(), 30});
}

bool CreaTabelleProgrammaMancanti(const QString &cartella, QString *errore)
{
    const std::pair<const QString &, PacketData (*)()> tabelle[] = {
        {kTabellaOpzioni, OpzioniPredefinite},
        {kTabellaIntestazione, IntestazionePredefinita},
        {kTabellaAutoUpdate, AutoUpdatePredefinito},
    };
    for (const auto &[nome, predefinita] : tabelle) {
        const QString file = cartella + QLatin1Char('/') + nome;
        if (EsisteFileSilenzioso(file))
            continue;
        try {
            savePacketFile(file, predefinita(), PacketFormat::Xml);
        } catch (const PacketError &e) {
            if (errore)
                *errore = e.message();
            return false;
        }
    }
    return true;
}

void LeggiOpzioniAspetto(const QString &cartella)
{
    lUseSkin = true;
    nSkin = 0;
    const QString file = cartella + QLatin1Char('/') + kTabellaOpzioni;
    if (!EsisteFileSilenzioso(file))
        return;
    try {
        const PacketData p = loadPacketFile(file);
        if (p.rows.empty())
            return;
        const int usa = p.fieldIndex(QStringLiteral("USESKIN"));
        const int skin = p.fieldIndex(QStringLiteral("SKIN"));
        if (usa >= 0)
            lUseSkin = p.rows.front()[size_t(usa)].toBool();
        if (skin >= 0)
            nSkin = int(p.rows.front()[size_t(skin)].toInt());
    } catch (const PacketError &) {
        // A damaged table keeps the defaults here; the table upgrades that follow report it.
    }
}

bool OpzioneProgramma(const QString &cartella, const QString &campo, QString *errore)
{
    const QString file = cartella + QLatin1Char('/') + kTabellaOpzioni;
    if (!EsisteFileSilenzioso(file))
        return false;
    try {
        const PacketData p = loadPacketFile(file);
        const int indice = p.fieldIndex(campo);
        if (p.rows.empty() || indice < 0)
            return false;
        return p.rows.front()[size_t(indice)].toBool();
    } catch (const PacketError &e) {
        *errore = e.message();
        return false;
    }
}

QString RagioneSocialeIntestazione(const QString &cartella, QString *errore)
{
    const QString file = cartella + QLatin1Char('/') + kTabellaIntestazione;
    if (!EsisteFileSilenzioso(file)) {
        *errore = QStringLiteral("La tabella dell'intestazione \"%1\" non esiste: la stampa è senza ragione "
                                 "sociale.")
                      .arg(QDir::toNativeSeparators(file));
        return {};
    }
    try {
        const PacketData p = loadPacketFile(file);
        const int campo = p.fieldIndex(QStringLiteral("RAGIONESOCIALE"));
        if (p.rows.empty() || campo < 0)
            return {};
        return p.rows.front()[size_t(campo)].toString().trimmed();
    } catch (const PacketError &e) {
        *errore = e.message() + QStringLiteral(" La stampa è senza ragione sociale.");
        return {};
    }
}

} // namespace qv
