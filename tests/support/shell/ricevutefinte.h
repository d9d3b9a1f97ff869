#pragma once
// Receipts for the tests, never real ones: PDFs drawn here with QPdfWriter, and a stand-in for
// the receipt parser that answers what the test tells it.
#include "shell/servizi.h"
#include "store/tipiricevuta.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <ostream>
#include <vector>

namespace qv
{
// Test failures show the receipt's data.
void PrintTo(const DatiRicevuta &d, std::ostream *os);
} // namespace qv

namespace qvtest
{

// A piece of text on a page, drawn as one run: at (x, y) in millimetres (y the baseline), or,
// with segue, one blank after the end of the run before it.
struct Scritta {
    double x = 20, y = 0;
    QString testo;
    bool segue = false;
    double punti = 10;
};
using PaginaPdf = std::vector<Scritta>;

// Draws the pages as an A4 PDF (Liberation Sans). False when the file cannot be written.
bool DisegnaPdf(const QString &file, const std::vector<PaginaPdf> &pagine);

inline qv::DatiRicevuta Dati(int tipo, QDate data = {}, QString protocollo = {}, QString codice = {},
                             QDate dataRegistrazione = {}, QString serie = {}, QString numero = {})
{
    qv::DatiRicevuta d;
    d.tipo = tipo, d.data = data, d.protocollo = protocollo, d.codice = codice;
    d.dataRegistrazione = dataRegistrazione, d.serie = serie, d.numero = numero;
    return d;
}

// What the stand-in answers for a file.
struct RispostaRicevuta {
    int esito = 1;
    qv::DatiRicevuta dati;
    QString errore;
};

// Put in force as servizi().telematici while it lives. Files it was told nothing of are no
// receipts (-1).
class ParserRicevuteFinto : public qv::ServiziTelematici
{
public:
    ParserRicevuteFinto();
    ~ParserRicevuteFinto() override;

    // Keyed by the file name without its folder.
    QHash<QString, RispostaRicevuta> risposte;
    // Every call: the file's name and the search text.
    std::vector<std::pair<QString, QString>> chiamate;

    int AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca, qv::DatiRicevuta &dati,
                                   QString *errore) override;

private:
    qv::ServiziTelematici *precedente_;
};

} // namespace qvtest
