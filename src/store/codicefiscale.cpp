#include "store/codicefiscale.h"

#include "platform/date.h"
#include "platform/messaggi.h"
#include "platform/userinteraction.h"
#include "store/testo.h"

namespace qv
{

namespace
{

bool vocale(QChar c)
{
    return c == QLatin1Char('A') || c == QLatin1Char('E') || c == QLatin1Char('I') || c == QLatin1Char('O') ||
           c == QLatin1Char('U');
}

bool lettera(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

QString senzaBlanchiIniziali(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

// A letter with an accent counts as its plain capital letter ("È", "ò" -> "E", "O").
QChar senzaAccento(QChar c)
{
    if (c.unicode() < 0x80)
        return c;
    const QString base = c.decomposition();
    return !base.isEmpty() && base[0].unicode() < 0x80 ? base[0].toUpper() : c;
}

// Three characters from the letters of a surname or a name; empty when the word has fewer
// than two letters. Blanks, apostrophes and digits are skipped.
QString parte(const QString &parola, bool nome)
{
    QString consonanti, vocali;
    for (QChar c : parola) {
        c = senzaAccento(c);
        if (!lettera(c))
            continue;
        (vocale(c) ? vocali : consonanti) += c;
    }
    if (consonanti.size() + vocali.size() < 2)
        return {};
    if (nome && consonanti.size() > 3)
        return QString(consonanti[0]) + consonanti[2] + consonanti[3];
    return (consonanti + vocali + QStringLiteral("XXX")).left(3);
}

} // namespace

bool TCodiceFiscale::setDatadiNascita(const QString &s)
{
    if (s.isEmpty()) {
        data_.clear();
        return true;
    }
    if (s == data_)
        return true;
    const QDate d = ConvertiData(s);
    if (!d.isValid()) {
        data_.clear();
        MessageRequest errore;
        errore.kind = MessageKind::Error;
        errore.title = TitoloMessaggio(MessageKind::Error);
        errore.text = QStringLiteral("Data non valida");
        errore.buttons = PulsantiStandard(int(MessageButton::Ok));
        errore.defaultButton = MessageButton::Ok;
        ui().showMessage(errore);
        return false;
    }
    data_ = d.toString(QStringLiteral("dd/MM/yyyy"));
    return true;
}

QChar TCodiceFiscale::CarattereControllo(const QString &primi15)
{
    // Values of the odd positions, for 0-9 and for A-Z (the published table).
    static const int dispariCifre[10] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
    static const int dispariLettere[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                           20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    for (int i = 0; i < 15 && i < primi15.size(); ++i) {
        const QChar c = primi15[i];
        const bool dispari = (i % 2) == 0; // positions count from 1
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            somma += dispari ? dispariCifre[c.unicode() - '0'] : c.unicode() - '0';
        else if (lettera(c))
            somma += dispari ? dispariLettere[c.unicode() - 'A'] : c.unicode() - 'A';
    }
    return QChar('A' + somma % 26);
}

QString TCodiceFiscale::Calcola()
{
    cognome_ = senzaBlanchiIniziali(MaiuscoleAscii(cognome_));
    nome_ = senzaBlanchiIniziali(MaiuscoleAscii(nome_));
    luogo_ = senzaBlanchiIniziali(luogo_);
    bool completo = true;

    codiceComune_ = QStringLiteral("    ");
    if (!luogo_.isEmpty() && comuni_) {
        const QString c = comuni_->CodiceComune(MaiuscoleAscii(luogo_), MaiuscoleAscii(provincia_.trimmed()));
        if (!c.isEmpty())
            codiceComune_ = c;
    }
    QString comune = codiceComune_.left(4);
    if (comune.trimmed().size() < 4) {
        comune = QStringLiteral("    ");
        completo = false;
    }

    QString data = QStringLiteral("     "); // year, month letter, day
    const QDate nascita = ConvertiData(data_);
    if (nascita.isValid()) {
        static const char mesi[] = "ABCDEHLMPRST";
        const QString sesso = sesso_.toUpper();
        int giorno = 0;
        if (sesso == QLatin1String("MASCHILE"))
            giorno = nascita.day();
        else if (sesso == QLatin1String("FEMMINILE"))
            giorno = nascita.day() + 40;
        const QString anno = QString::number(nascita.year() % 100).rightJustified(2, QLatin1Char('0'));
        const QString gg =
            giorno > 0 ? QString::number(giorno).rightJustified(2, QLatin1Char('0')) : QStringLiteral("  ");
        if (giorno <= 0)
            completo = false;
        data = anno + QLatin1Char(mesi[nascita.month() - 1]) + gg;
    } else {
        completo = false;
    }

    QString pCognome = parte(cognome_, false), pNome = parte(nome_, true);
    if (pCognome.isEmpty()) {
        pCognome = QStringLiteral("   ");
        completo = false;
    }
    if (pNome.isEmpty()) {
        pNome = QStringLiteral("   ");
        completo = false;
    }

    const QString primi15 = pCognome + pNome + data + comune;
    codice_ = primi15 + (completo ? CarattereControllo(primi15) : QLatin1Char(' '));
    return codice_;
}

void TCodiceFiscale::Verifica()
{
    valido_ = codice_.size() >= 16 && codice_[15] == CarattereControllo(codice_.left(15));
}

} // namespace qv
