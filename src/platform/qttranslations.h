#pragma once
// Qt's own Italian texts (standard dialogs, context menus, buttons), from the translations
// the system's Qt carries (Debian: qt6-translations-l10n).
#include <QTranslator>

#include <memory>

namespace qv
{

// Installs Qt's Italian translations in the application; the translator goes out of use when
// it is destroyed. Nullptr when the system has none (the standard texts then stay English).
std::unique_ptr<QTranslator> installQtTranslations();

} // namespace qv
