// Turns a public CSV list into the program's municipalities or offices table (COMUNI.CDS,
// UFFICI.CDS); see store/tabellecsv.h for the rules and README.md for an example.
#include "store/tabellecsv.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString messaggio;
    const int codice = qv::EseguiConvertiTabella(QCoreApplication::arguments().mid(1), &messaggio);
    std::fprintf(codice == 0 ? stdout : stderr, "%s\n", messaggio.toLocal8Bit().constData());
    return codice;
}
