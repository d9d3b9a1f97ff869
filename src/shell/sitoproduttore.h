#pragma once
// Pages of the maker's web site. The site's address is a setting of the installation ("SitoWeb"
// of the program key, as the product box reads it); the page paths are the program's own.
#include <QString>

namespace qv
{

// The full address of a page ("/qualtavo/faq/"); empty when the installation names no site.
QString IndirizzoPaginaProduttore(const QString &percorso);
// Opens a page of the site in the browser; tells the user when no site is set.
void ApriPaginaProduttore(const QString &percorso);

} // namespace qv
