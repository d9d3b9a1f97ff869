#pragma once
// The program's skins: the seven skin numbers of the settings, each a palette of our own on
// the Fusion style; with skins off the plain style of the platform and its own palette.
#include <QPalette>

#include <optional>

namespace qv
{

// Applies lUseSkin and nSkin to the application, hence to the main window and to every open
// pratica window; a skin number outside 0..6 keeps the current look.
void ApplicaSkin();

// The palette of skin n (0..6); nothing for other numbers.
std::optional<QPalette> TavolozzaSkin(int n);

} // namespace qv
