/*
 * Checks how ApplicaSkin turns the globals lUseSkin and nSkin into the application's style and
 * palette and into the look of the windows passed to it. The test is one sequence on the same
 * windows, so each call starts from the state the previous one left.
 */
#include "shell/ui/skin.h"
#include "store/settaggi.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace
{

// The application's look is shared by every test of the program: put it back afterwards.
class SkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The style is kept by name, not by pointer, because QApplication owns its style and
        // deletes it when another is set.
        style_ = QApplication::style()->name();
        palette_ = QApplication::palette();
        useSkin_ = lUseSkin;
        skin_ = nSkin;
    }
    void TearDown() override
    {
        QApplication::setStyle(QStyleFactory::create(style_));
        // The palette follows the style, since setting a style can change the palette as well.
        QApplication::setPalette(palette_);
        lUseSkin = useSkin_;
        nSkin = skin_;
    }
    QString style_;
    QPalette palette_;
    bool useSkin_ = true;
    int skin_ = 0;
};

// The smallest window that will do: a widget with a child named "dxNavBar1". The child belongs to
// the window and goes with it.
std::unique_ptr<QWidget> praticaWindow()
{
    auto w = std::make_unique<QWidget>();
    (new QWidget(w.get()))->setObjectName(QStringLiteral("dxNavBar1"));
    return w;
}

QWidget *nav(const std::unique_ptr<QWidget> &w)
{
    return w->findChild<QWidget *>(QStringLiteral("dxNavBar1"));
}

} // namespace

TEST_F(SkinTest, IndexChoosesTheSkinAndSkinsOffPaintFlat)
{
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("File"));
    main.statusBar();
    auto first = praticaWindow(), second = praticaWindow();

    lUseSkin = true;
    nSkin = 6;
    ApplicaSkin(&main, {first.get(), second.get()});
    EXPECT_EQ(SkinCorrente(), "DevExpressDarkStyle");
    // Lightness runs from 0 to 255, so below 80 is clearly dark and the light skin further down
    // has to exceed 200.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    EXPECT_EQ(nav(first)->property("vista").toString(), "NavigationPane");
    EXPECT_TRUE(main.menuBar()->styleSheet().isEmpty());

    nSkin = 42; // not a skin: the current one stays
    ApplicaSkin(&main, {first.get()});
    EXPECT_EQ(SkinCorrente(), "DevExpressDarkStyle");

    nSkin = 2;
    ApplicaSkin(&main, {first.get()});
    EXPECT_EQ(SkinCorrente(), "Office2013LightGray");
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 200);

    // nSkin is still 2 here, so the flat look comes from the switch alone.
    lUseSkin = false;
    ApplicaSkin(&main, {first.get(), second.get()});
    for (const auto *w : {&first, &second}) {
        EXPECT_EQ(nav(*w)->property("vista").toString(), "Standard");
        EXPECT_TRUE(nav(*w)->autoFillBackground());
        EXPECT_EQ(nav(*w)->palette().color(QPalette::Window),
                  QApplication::palette().color(QPalette::Button));
    }
    EXPECT_FALSE(main.menuBar()->styleSheet().isEmpty()) << "flat bars";
    EXPECT_FALSE(main.statusBar()->styleSheet().isEmpty());
    EXPECT_EQ(QApplication::palette(), QApplication::style()->standardPalette());

    EXPECT_EQ(NomeSkin(0), "VyxBlue2015");
    // 7 and -1 lie just outside the indexes and give an empty name, not an error.
    EXPECT_TRUE(NomeSkin(7).isEmpty());
    EXPECT_TRUE(NomeSkin(-1).isEmpty());
}
