#pragma once
// The base of the program's own errors: each carries the complete Italian message the user is
// shown, so that a window shows any of them with one catch.
#include <QString>

#include <exception>
#include <stdexcept>

namespace qv
{

class Errore : public std::runtime_error
{
public:
    explicit Errore(const QString &messaggio)
        : std::runtime_error(messaggio.toStdString()), messaggio_(messaggio)
    {
    }
    QString messaggio() const { return messaggio_; }

private:
    QString messaggio_;
};

// What to show for any exception: an Errore's message, else the text the library gave.
QString MessaggioErrore(const std::exception &e);

} // namespace qv
