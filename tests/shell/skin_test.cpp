// Skins: the seven numbers give palettes of their own, other numbers keep the look, skins off
// give the plain style back.
#include "shell/ui/skin.h"
#include "store/settaggi.h"

#include <QApplication>
#include <QStyle>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

class Skin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        style = qApp->style()->name();
        palette = QApplication::palette();
    }
    void TearDown() override
    {
        lUseSkin = true;
        nSkin = 0;
        QApplication::setStyle(style);
        QApplication::setPalette(palette);
    }
    QString style;
    QPalette palette;
};

} // namespace

TEST_F(Skin, SixIsDarkAndTheOthersLight)
{
    lUseSkin = true;
    for (int n = 0; n <= 6; ++n) {
        nSkin = n;
        ApplicaSkin();
        EXPECT_EQ(qApp->style()->name().toLower(), QStringLiteral("fusion"));
        const QPalette p = QApplication::palette();
        EXPECT_EQ(p.color(QPalette::Window), TavolozzaSkin(n)->color(QPalette::Window)) << n;
        if (n == 6) {
            EXPECT_LT(p.color(QPalette::Window).lightness(), 80);
            EXPECT_GT(p.color(QPalette::WindowText).lightness(), 200);
        } else {
            EXPECT_GT(p.color(QPalette::Window).lightness(), 180) << n;
        }
    }
}

TEST_F(Skin, UnknownNumberKeepsTheCurrentLook)
{
    lUseSkin = true;
    nSkin = 6;
    ApplicaSkin();
    const QColor dark = QApplication::palette().color(QPalette::Window);
    for (int n : {7, -1, 100}) {
        nSkin = n;
        ApplicaSkin();
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), dark) << n;
        EXPECT_FALSE(TavolozzaSkin(n).has_value());
    }
}

TEST_F(Skin, SkinsOffGivesThePlainStyleBack)
{
    lUseSkin = false;
    ApplicaSkin(); // remembers the plain look before any skin is applied
    const QString plain = qApp->style()->name();
    const QColor plainWindow = QApplication::palette().color(QPalette::Window);
    lUseSkin = true;
    nSkin = 6;
    ApplicaSkin();
    ASSERT_NE(QApplication::palette().color(QPalette::Window), plainWindow);
    lUseSkin = false;
    ApplicaSkin();
    EXPECT_EQ(qApp->style()->name(), plain);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), plainWindow);
}
