#include "store/testo.h"

#include "store/tipicontratto.h"

#include <QStringList>

namespace qv
{

namespace
{

QString minuscoleAscii(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return s;
}

} // namespace

QString MaiuscoleAscii(const QString &testo)
{
    QString s = testo;
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

QString InizialiMaiuscole(const QString &testo)
{
    QString s = minuscoleAscii(testo);
    const auto separatore = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\''); };
    for (qsizetype i = 0; i < s.size(); ++i) {
        if ((i == 0 || separatore(s[i - 1])) && !separatore(s[i]))
            s[i] = s[i].toUpper();
    }
    // A capital final "À" of a town written in capitals reads as a normal word.
    s.replace(QChar(0x00C0), QChar(0x00E0));
    return s;
}

QString MaiuscoloAccentato(const QString &testo)
{
    static const char16_t minuscole[] = u"àèéìòù";
    static const char16_t maiuscole[] = u"ÀÈÉÌÒÙ";
    QString s = testo;
    for (QChar &c : s)
        for (int i = 0; minuscole[i]; ++i)
            if (c.unicode() == minuscole[i])
                c = QChar(maiuscole[i]);
    return MaiuscoleAscii(s);
}

QString DugIndirizzo(const QString &indirizzo)
{
    static const QStringList dug = QStringLiteral("ALTO ALVEO ALZAIA ANDRONA ANGIPORTO ANGOLO ARCO "
                                                  "AUTOSTRADA BAIA BALUARDO BANCHINA BARBARIA BASTIONI BCD "
                                                  "BIRI BIVIO BOCCA BORGATA BORGO BORGOLOCO BRIGATA CALATA "
                                                  "CALLE CALLESELLE CAMPAZZO CAMPIELLO CAMPO CANALE "
                                                  "CANTO CANTONE CASALE CASCINA CAVALCAVIA CAVONCELLO CAVONE "
                                                  "CHIASSO CIRCONVALLAZIONE CLL CNE CONTRA' "
                                                  "CONTRADA CORSO CORTE CORTICELLA CORTILE CORTINA COSTA "
                                                  "CROCEVIA CROSERA CUPA CUV DARSENA DISCESA EMICICLO "
                                                  "ERTA FNU FONDACO FONDAMENTA FONDAMENTE FONDO FORO FOSSA "
                                                  "FOSSO FRAZ FRAZIONE GALLERIA GIARDINI GRADINI "
                                                  "GRADONI INTERRATO ISOLA LARGHETTO LARGO LISTA LIV LOC "
                                                  "LOCALITA' LOGGE LOGGETTA LUG LUNGADIGE LUNGARNO "
                                                  "LUNGO LUNGOLAGO LUNGOMARE LUNGOTEVERE LUNGOTORRENTE "
                                                  "MARITTIMA MARZARIA MASSERIA MERCATI MERCATO MERCERIE "
                                                  "MGE MOLO MONTE MURAZZI P.ZA P.ZZA PALUDO PARCO PASSAGGIO "
                                                  "PASSEGGIATA PASSO PENDICE PENDINO PENNINATA "
                                                  "PESCARIA PIANO PIAZZA PIAZZALE PIAZZATA PIAZZETTA "
                                                  "PIAZZOLA PISCINA PONTE PONTILE PORTA PORTICATO PORTICI "
                                                  "PORTICO PORTO PROLUNGAMENTO QUADRIVIO QUARTIERE RACCORDO "
                                                  "RAMO RAMPA RAMPANTE RAMPE RIALTO RIO RIONE RIPA "
                                                  "RIVA RIVALE RIVIERA ROTABILE ROTONDA RUA RUE RUGA "
                                                  "RUGHETTA SACCA SALITA SALIZADA SALIZZADE SBARCATOIO "
                                                  "SCALA SCALE SCALI SCALINATA SDRUCCIOLO SECCO SESTIERE "
                                                  "SILOS SOTTOPASSAGGIO SOTTOPORTICO SPADARIA SPALTO "
                                                  "STAZIONE STRADA STRETTO STRETTOIA STRETTOLA SUPPORTICO "
                                                  "TRAVERSA V.LE VIA VIALE VICO VICOLETTO VICOLO "
                                                  "VILLA VILLAGGIO VIUZZO VOCABOLO VOLTA ZONA")
                                       .split(QLatin1Char(' '));
    const QString s = MaiuscoleAscii(indirizzo);
    QString trovato;
    // A whole word only: "VIALETTO DEI PINI" is no "VIALE", "VIAREGGIO" no "VIA". An entry that
    // ends in a stop or an apostrophe ends the word itself. Of the matches the longest wins.
    for (const QString &d : dug) {
        if (!s.startsWith(d) || d.size() <= trovato.size())
            continue;
        const bool fineParola =
            s.size() == d.size() || !d.back().isLetterOrNumber() || !s.at(d.size()).isLetterOrNumber();
        if (fineParola)
            trovato = d;
    }
    return trovato;
}

bool IsModelloContrattoSistema(const QString &nomeModello)
{
    // The shipped models are named after their contract code: "01 - ABITATIVO.XML".
    for (const TipoContratto &t : TipiContratto())
        if (nomeModello.contains(QStringView(t.modello).left(4)))
            return true;
    return false;
}

} // namespace qv
