#include "telematic/valorirli.h"

#include "platform/date.h"
#include "store/testo.h"
#include "telematic/xmlrli.h"

#include <QFileInfo>

namespace qv
{

QString TroncaUtf8(const QString &testo, int byte)
{
    int usati = 0;
    qsizetype i = 0;
    while (i < testo.size()) {
        const char16_t c = testo[i].unicode();
        const bool coppia = QChar::isHighSurrogate(c) && i + 1 < testo.size() &&
                            QChar::isLowSurrogate(testo[i + 1].unicode());
        const int lunghezza = coppia ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (usati + lunghezza > byte)
            break;
        usati += lunghezza;
        i += coppia ? 2 : 1;
    }
    return testo.left(i);
}

QString TestoXmlRLI(const QString &valore, int limite)
{
    QString t = valore;
    t.replace(QChar(u'\u2019'), QLatin1Char('\''));
    t.replace(QLatin1Char('`'), QLatin1Char('\''));
    t.replace(QChar(u'\u20AC'), QLatin1Char('E'));
    t.replace(QChar(u'\u00AB'), QLatin1Char('\''));
    t.replace(QChar(u'\u00BB'), QLatin1Char('\''));
    static const char16_t vietati[] = u"!\u00A3$%=?\u00E7\u00A7*@#][_:;<>";
    for (int i = 0; vietati[i]; ++i)
        t.remove(QChar(vietati[i]));
    // Before the limit, so that the limit counts what is written.
    t = TogliCaratteriNonXml(t);
    if (limite > 0)
        t = TroncaUtf8(t, limite);
    return MaiuscoloAccentato(t);
}

QString ImportoRLI(const Fixed &importo)
{
    return importo.rescaled(2).toItalian(false);
}

QString ImportoRLI(double importo)
{
    return Fixed::fromDouble(importo, 2).toItalian(false);
}

QString DataRLI(const QDate &data)
{
    return DataGiornoMeseAnno(data);
}

QString NomeBaseFileRLI(const QString &documento)
{
    QString nome = QFileInfo(documento).fileName();
    nome.chop(4);
    nome.remove(QLatin1Char(' '));
    if (nome.size() > kLunghezzaNomeBaseRLI) {
        nome.truncate(kLunghezzaNomeBaseRLI);
        if (QChar::isHighSurrogate(nome.back().unicode()))
            nome.chop(1); // never half a character in a file name
    }
    return nome;
}

QString NomeFileLavoroRLI(const QString &idTelematico)
{
    QString nome;
    for (QChar c : idTelematico)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            nome += c;
    return nome;
}

} // namespace qv
