#include "shell/ui/skin.h"

#include "store/settaggi.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>

namespace qv
{

namespace
{

struct SkinColours {
    const char *name;
    QRgb window, base, text, button, highlight, highlightedText;
};

const SkinColours kSkins[] = {
    {"VyxBlue2015", 0xdfe9f5, 0xffffff, 0x000000, 0xc9daf0, 0x3d7cc9, 0xffffff},
    {"Office2007Blue", 0xd6e4f5, 0xffffff, 0x15428b, 0xbfd5ee, 0xf8d77c, 0x000000},
    {"Office2013LightGray", 0xf3f3f3, 0xffffff, 0x262626, 0xe1e1e1, 0x2a8ad4, 0xffffff},
    {"Office2016Colorful", 0xf0f0f0, 0xffffff, 0x262626, 0xfdfdfd, 0x2b579a, 0xffffff},
    {"VisualStudio2013Blue", 0xcfd6e5, 0xffffff, 0x1e1e1e, 0xe0e6f0, 0x3399ff, 0xffffff},
    {"VisualStudio2013Light", 0xeeeef2, 0xffffff, 0x1e1e1e, 0xf5f5f5, 0x3399ff, 0xffffff},
    {"DevExpressDarkStyle", 0x333337, 0x252526, 0xf1f1f1, 0x3f3f46, 0x007acc, 0xffffff},
};
constexpr int kSkinCount = int(sizeof kSkins / sizeof kSkins[0]);

int currentSkin = 0;
QString plainStyle; // the platform's style, remembered before the first skin replaces it

QPalette palette(const SkinColours &s)
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(s.window));
    p.setColor(QPalette::WindowText, QColor(s.text));
    p.setColor(QPalette::Base, QColor(s.base));
    p.setColor(QPalette::AlternateBase, QColor(s.window));
    p.setColor(QPalette::Text, QColor(s.text));
    p.setColor(QPalette::Button, QColor(s.button));
    p.setColor(QPalette::ButtonText, QColor(s.text));
    p.setColor(QPalette::Highlight, QColor(s.highlight));
    p.setColor(QPalette::HighlightedText, QColor(s.highlightedText));
    p.setColor(QPalette::ToolTipBase, QColor(s.base));
    p.setColor(QPalette::ToolTipText, QColor(s.text));
    p.setColor(QPalette::PlaceholderText, QColor(s.text).lighter(160));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

const QString kFlatBars =
    QStringLiteral("QMenuBar, QStatusBar { border: none; background: palette(button); }");

} // namespace

QString NomeSkin(int indice)
{
    return indice >= 0 && indice < kSkinCount ? QString::fromLatin1(kSkins[indice].name) : QString();
}

QString SkinCorrente()
{
    return NomeSkin(currentSkin);
}

void ApplicaSkin(QMainWindow *mainWindow, const QList<QWidget *> &finestrePratica)
{
    if (plainStyle.isEmpty())
        plainStyle = QApplication::style()->name();
    if (lUseSkin) {
        if (nSkin >= 0 && nSkin < kSkinCount)
            currentSkin = nSkin;
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(palette(kSkins[currentSkin]));
    } else {
        if (QApplication::style()->name() != plainStyle)
            QApplication::setStyle(QStyleFactory::create(plainStyle));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    if (mainWindow) {
        const QString bars = lUseSkin ? QString() : kFlatBars;
        if (QMenuBar *m = mainWindow->menuBar())
            m->setStyleSheet(bars);
        if (QStatusBar *s = mainWindow->statusBar())
            s->setStyleSheet(bars);
    }
    for (auto it = finestrePratica.crbegin(); it != finestrePratica.crend(); ++it) {
        QWidget *nav = *it ? (*it)->findChild<QWidget *>(QStringLiteral("dxNavBar1")) : nullptr;
        if (!nav)
            continue;
        if (lUseSkin) {
            nav->setProperty("vista", QStringLiteral("NavigationPane"));
            nav->setAutoFillBackground(false);
            nav->setPalette(QPalette());
        } else {
            // The plain view: button-face background, the default text colours.
            QPalette p = QApplication::palette();
            p.setColor(QPalette::Window, p.color(QPalette::Button));
            p.setColor(QPalette::Base, p.color(QPalette::Button));
            nav->setProperty("vista", QStringLiteral("Standard"));
            nav->setAutoFillBackground(true);
            nav->setPalette(p);
        }
    }
}

} // namespace qv
