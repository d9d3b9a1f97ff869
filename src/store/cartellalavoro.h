#pragma once
// Files of a working folder, looked up without regard to case: documents made on Windows
// may name "Dati.xml" what the program calls "DATI.XML".
#include <QString>

namespace qv
{

// The path of the file `nome` in `cartella`: the existing entry whose name matches without
// regard to case, else cartella + "/" + nome as the program writes it.
QString PercorsoInCartella(const QString &cartella, const QString &nome);

} // namespace qv
