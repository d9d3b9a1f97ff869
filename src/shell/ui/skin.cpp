#include "shell/ui/skin.h"

#include "store/settaggi.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace qv
{

namespace
{

struct Colori {
    QColor finestra, base, testo, pulsante, selezione;
};

QPalette tavolozza(const Colori &c)
{
    QPalette p;
    const QColor testoSelezione = c.selezione.lightness() > 150 ? QColor(Qt::black) : QColor(Qt::white);
    const QColor spento = c.testo.lightness() > 128 ? c.testo.darker(170) : c.testo.lighter(300);
    p.setColor(QPalette::Window, c.finestra);
    p.setColor(QPalette::WindowText, c.testo);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.base.lightness() > 128 ? c.base.darker(106) : c.base.lighter(125));
    p.setColor(QPalette::Text, c.testo);
    p.setColor(QPalette::PlaceholderText, spento);
    p.setColor(QPalette::Button, c.pulsante);
    p.setColor(QPalette::ButtonText, c.testo);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, c.selezione);
    p.setColor(QPalette::HighlightedText, testoSelezione);
    p.setColor(QPalette::ToolTipBase, c.base);
    p.setColor(QPalette::ToolTipText, c.testo);
    p.setColor(QPalette::Link, c.selezione.lightness() > 100 ? c.selezione : c.selezione.lighter(160));
    p.setColor(QPalette::Light, c.pulsante.lighter(150));
    p.setColor(QPalette::Midlight, c.pulsante.lighter(120));
    p.setColor(QPalette::Mid, c.pulsante.darker(130));
    p.setColor(QPalette::Dark, c.pulsante.darker(160));
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, spento);
    return p;
}

// What skins off returns to: the style and palette the application started with.
struct Semplice {
    QString stile;
    QPalette tavolozza;
};

const Semplice &semplice()
{
    static const Semplice s{qApp->style()->name(), qApp->style()->standardPalette()};
    return s;
}

} // namespace

std::optional<QPalette> TavolozzaSkin(int n)
{
    switch (n) {
    case 0: // the program's own blue
        return tavolozza({QColor(0xdf, 0xe8, 0xf5), Qt::white, QColor(0x1e, 0x39, 0x5b),
                          QColor(0xd0, 0xde, 0xf0), QColor(0x3a, 0x6e, 0xa5)});
    case 1: // light blue
        return tavolozza({QColor(0xd5, 0xe4, 0xf2), Qt::white, QColor(0x15, 0x42, 0x8b),
                          QColor(0xc4, 0xd9, 0xf0), QColor(0x5b, 0x8e, 0xd6)});
    case 2: // light grey
        return tavolozza({QColor(0xf0, 0xf0, 0xf0), Qt::white, QColor(0x26, 0x26, 0x26),
                          QColor(0xe3, 0xe3, 0xe3), QColor(0x00, 0x72, 0xc6)});
    case 3: // white with coloured accents
        return tavolozza({QColor(0xf3, 0xf3, 0xf3), Qt::white, QColor(0x26, 0x26, 0x26),
                          QColor(0xe6, 0xe6, 0xe6), QColor(0x2b, 0x57, 0x9a)});
    case 4: // development-tool blue
        return tavolozza({QColor(0xcf, 0xd6, 0xe5), Qt::white, QColor(0x1e, 0x1e, 0x1e),
                          QColor(0xbc, 0xc7, 0xd8), QColor(0x33, 0x99, 0xff)});
    case 5: // development-tool light
        return tavolozza({QColor(0xee, 0xee, 0xf2), Qt::white, QColor(0x1e, 0x1e, 0x1e),
                          QColor(0xe0, 0xe0, 0xe6), QColor(0x33, 0x99, 0xff)});
    case 6: // dark
        return tavolozza({QColor(0x2d, 0x2d, 0x30), QColor(0x1e, 0x1e, 0x1e), QColor(0xf1, 0xf1, 0xf1),
                          QColor(0x3e, 0x3e, 0x42), QColor(0x3f, 0x6f, 0xb5)});
    default:
        return std::nullopt;
    }
}

void ApplicaSkin()
{
    const Semplice &base = semplice();
    if (!lUseSkin) {
        QApplication::setStyle(base.stile);
        QApplication::setPalette(base.tavolozza);
        return;
    }
    const std::optional<QPalette> p = TavolozzaSkin(nSkin);
    if (!p)
        return;
    if (qApp->style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(*p);
}

} // namespace qv
