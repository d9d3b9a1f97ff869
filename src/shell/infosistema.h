#pragma once
// What the utility dialogs compute without a window: the system information rows (read from
// the Linux sources: os-release, the kernel, /proc), their text for support tickets, the
// list choice over the user-interaction service and the picture viewer's window size.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qv
{

struct RigaInfoSistema {
    QString caption; // empty: a separator row
    QString valore;
};

// The operating-system name ("Debian GNU/Linux 12 (bookworm)"); "Unknown OS" when the
// system does not tell.
QString VersioneSistemaOperativo();
// A separator character as the information list shows it: "," -> ", (virgola)".
QString DescriviSeparatore(QChar c);
// The rows in their order; schermo is the screen's size in pixels. The memory figures come
// from the given meminfo text and the processor from the cpuinfo text (the /proc files when
// empty), so that tests can feed them.
QList<RigaInfoSistema> RigheInfoSistema(QSize schermo, const QString &meminfo = {},
                                        const QString &cpuinfo = {});
// The rows as text, "caption: value" per line, separators left out, lines ended by CR LF or,
// for a mail link, by "%0D%0A".
QString InfoSistemaTesto(const QList<RigaInfoSistema> &righe, bool url);

// A single choice from a list: the position chosen, -1 when cancelled or the list is empty.
int SelezionaDaElenco(const QStringList &elenco, const QString &caption = QStringLiteral("Selezione"));

// The picture viewer's size: a picture of at least 800 x 600 keeps the window's size (with
// scroll bars); a smaller one gets its own size plus the frame, at least 250 x 200.
QSize DimensioniVisualizzatore(QSize immagine, QSize finestra);

} // namespace qv
