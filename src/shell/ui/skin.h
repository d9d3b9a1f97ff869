#pragma once
// The program's skins: seven looks of our own, chosen by the option index, applied to the whole
// application, the main window's menu and status bars and the navigation bar of every open
// pratica window.
#include <QList>
#include <QString>

class QMainWindow;
class QWidget;

namespace qv
{

// "VyxBlue2015", "Office2007Blue", "Office2013LightGray", "Office2016Colorful",
// "VisualStudio2013Blue", "VisualStudio2013Light", "DevExpressDarkStyle" for 0..6; empty else.
QString NomeSkin(int indice);
// The skin last chosen (the program's own at start), also while skins are off.
QString SkinCorrente();

// Applies lUseSkin and nSkin. With skins the chosen skin paints everything (an index outside
// 0..6 keeps the current one); without, the platform's plain look with flat menu and status
// bars. Pratica windows are restyled from the last opened; their navigation bar is the child
// named "dxNavBar1", whose "vista" property becomes "NavigationPane" or "Standard".
void ApplicaSkin(QMainWindow *mainWindow, const QList<QWidget *> &finestrePratica);

} // namespace qv
