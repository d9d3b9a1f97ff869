#pragma once
// Packets of a pratica written straight into a working folder, for the benchmarks that open one.
#include "platform/packetfile.h"
#include "store/pacchettipratica.h"

#include <QDir>

#include <functional>

inline void scriviPacchetto(const QString &cartella, const char *file, const qv::FieldDefs &campi,
                            const std::function<void(qv::ClientDataSet &)> &righe)
{
    qv::ClientDataSet ds;
    ds.setFieldDefs(campi);
    ds.createDataSet();
    righe(ds);
    qv::saveToFile(ds, QDir(cartella).filePath(QString::fromLatin1(file)), qv::PacketFormat::Xml);
}

// The contract tree and the variables, empty: the pratica opens without them mattering.
inline void scriviPacchettiVuoti(const QString &cartella)
{
    scriviPacchetto(
        cartella, "CONTRATTO.XML",
        qv::CampiDaTracciato("IDUNICO:A PADRE:I ORDINE:I TIPONODO:I DESCRIZIONE:W80 TESTO:M DASTAMPARE:I"),
        [](qv::ClientDataSet &) {});
    scriviPacchetto(cartella, "VARIABILI.XML", qv::CampiVariabili(), [](qv::ClientDataSet &) {});
}
