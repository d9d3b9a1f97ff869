#include "store/codicefiscale.h"

#include "scripteduserinteraction.h"

#include <gtest/gtest.h>

#include <map>

using namespace qv;

namespace
{

// A tiny municipalities table, compared without regard to case like the real one.
class PiccoloElenco : public ElencoComuni
{
public:
    QString CodiceComune(const QString &comune, const QString &provincia) override
    {
        ++ricerche;
        provinciaChiesta = provincia;
        const auto it = codici.find(comune.toUpper());
        return it == codici.end() ? QString() : it->second;
    }
    std::map<QString, QString> codici{{"MILANO", "F205"},
                                      {"SAN GIULIANO TERME", "A562"},
                                      {"STATI UNITI D'AMERICA", "Z404"},
                                      {"ROMA", "H501"},
                                      {"FORLÌ", "D704"}};
    int ricerche = 0;
    QString provinciaChiesta;
};

struct Persona {
    const char *cognome, *nome, *sesso, *data, *luogo, *atteso;
};

QString calcola(PiccoloElenco &elenco, const Persona &p)
{
    TCodiceFiscale cf;
    cf.setDataSetCOMUNI(&elenco);
    cf.setCognome(QString::fromUtf8(p.cognome));
    cf.setNome(QString::fromUtf8(p.nome));
    cf.setSesso(QString::fromUtf8(p.sesso));
    cf.setDatadiNascita(QString::fromUtf8(p.data));
    cf.setLuogodiNascita(QString::fromUtf8(p.luogo));
    const QString codice = cf.Calcola();
    EXPECT_EQ(cf.CodiceFiscale(), codice);
    return codice;
}

} // namespace

TEST(CodiceFiscale, Calcola)
{
    PiccoloElenco elenco;
    const Persona casi[] = {
        // Published examples: a man, a woman born abroad (Z code), a common test code.
        {"Moretti", "Matteo", "MASCHILE", "09/04/1925", "Milano", "MRTMTT25D09F205Z"},
        {"Miller", "Samantha", "FEMMINILE", "25/09/1982", "Stati Uniti d'America", "MLLSNT82P65Z404U"},
        {"Rossi", "Mario", "maschile", "10/12/1985", "san giuliano terme", "RSSMRA85T10A562S"},
        // Day of a woman + 40, the sex in lower case; a one-digit day and month.
        {"Rossi", "Maria", "femminile", "5/1/1990", "Roma", "RSSMRA90A45H501?"},
        {"Rossi", "Mario", "Maschile", "5/1/1990", "Roma", "RSSMRA90A05H501?"},
        // Short surnames and names, apostrophes, many consonants.
        {"Bua", "Luca", "MASCHILE", "01/01/2000", "Roma", "BUALCU00A01H501?"},
        {"Fo", "Gianfranco", "MASCHILE", "01/01/2000", "Roma", "FOXGFR00A01H501?"},
        {"Xy", "Al", "MASCHILE", "01/01/2000", "Roma", "XYXLAX00A01H501?"},
        {"D'Amico", "Nicolò", "MASCHILE", "31/12/1999", "Forlì", "DMCNCL99T31D704?"},
        {"  De Luca", "  Anna Maria", "FEMMINILE", "29/02/2000", "  Roma", "DLCNMR00B69H501?"},
        // An accented letter counts as its plain letter, in either case.
        {"Rè", "Fò", "MASCHILE", "01/01/2000", "Roma", "REXFOX00A01H501?"},
        {"fò", "rè", "FEMMINILE", "01/01/2000", "Roma", "FOXREX00A41H501?"},
        {"Çelik", "Zoë", "FEMMINILE", "01/01/2000", "Roma", "CLKZOE00A41H501?"},
        // Incomplete: missing surname letters, an unknown place, no date, no sex.
        {"O", "Mario", "MASCHILE", "01/01/2000", "Roma", "   MRA00A01H501 "},
        {"Rossi", "Mario", "MASCHILE", "01/01/2000", "Atlantide", "RSSMRA00A01     "},
        {"Rossi", "Mario", "MASCHILE", "01/01/2000", "", "RSSMRA00A01     "},
        {"Rossi", "Mario", "MASCHILE", "", "Roma", "RSSMRA     H501 "},
        {"Rossi", "Mario", "", "01/01/2000", "Roma", "RSSMRA00A  H501 "},
    };
    for (const Persona &p : casi) {
        const QString codice = calcola(elenco, p);
        QString atteso = QString::fromUtf8(p.atteso);
        ASSERT_EQ(codice.size(), 16) << p.cognome;
        if (atteso.endsWith('?')) // control character checked by Verifica below
            atteso.chop(1), atteso += codice.back();
        EXPECT_EQ(codice, atteso) << p.cognome << " " << p.nome;
        TCodiceFiscale v;
        v.setCodiceFiscale(codice);
        v.Verifica();
        EXPECT_EQ(v.Valido(), !codice.endsWith(' ')) << codice.toStdString();
    }
}

TEST(CodiceFiscale, StatoECampi)
{
    TCodiceFiscale cf;
    EXPECT_EQ(cf.Versione(), "1.08a");
    EXPECT_EQ(cf.Sesso(), "Femminile");
    EXPECT_TRUE(cf.Valido());
    EXPECT_TRUE(cf.setDatadiNascita("5/3/1970"));
    EXPECT_EQ(cf.DatadiNascita(), "05/03/1970");
    ScriptedUserInteraction utente;
    EXPECT_FALSE(cf.setDatadiNascita("31/02/2020"));
    EXPECT_EQ(cf.DatadiNascita(), "");
    ASSERT_EQ(utente.messages.size(), 1u);
    EXPECT_EQ(utente.messages[0].text, "Data non valida");
    EXPECT_EQ(utente.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(utente.messages[0].has(MessageButton::Ok));

    // Calcola stores the upper-cased names and the municipality code it found.
    PiccoloElenco elenco;
    cf.setDataSetCOMUNI(&elenco);
    cf.setCognome(" rossi");
    cf.setNome("mario");
    cf.setLuogodiNascita("Milano");
    cf.Calcola();
    EXPECT_EQ(cf.Cognome(), "ROSSI");
    EXPECT_EQ(cf.Nome(), "MARIO");
    EXPECT_EQ(cf.CodiceComune(), "F205");
    EXPECT_EQ(elenco.provinciaChiesta, "") << "no province: the first place of that name";
    cf.setProvinciadiNascita(" mi");
    cf.Calcola();
    EXPECT_EQ(elenco.provinciaChiesta, "MI");
    cf.setLuogodiNascita("Nessun posto");
    cf.Calcola();
    EXPECT_EQ(cf.CodiceComune(), "    ");
    // No table at all: the place is unknown, nothing breaks.
    cf.setDataSetCOMUNI(nullptr);
    EXPECT_TRUE(cf.Calcola().endsWith("    ") || cf.Calcola().endsWith(' '));
}

TEST(CodiceFiscale, Verifica)
{
    // Homonyms: letters stand for digits (L=0 … V=9) and the control character follows them.
    QString omocodice = "MRTMTT25D09F20R";
    omocodice += TCodiceFiscale::CarattereControllo(omocodice);
    QString sbagliato = omocodice;
    sbagliato[15] = sbagliato[15] == 'A' ? 'B' : 'A';
    const std::pair<QString, bool> casi[] = {
        {"MRTMTT25D09F205Z", true},  {"MLLSNT82P65Z404U", true}, {"MRTMTT25D09F205A", false},
        {"mrtmtt25d09f205z", false}, {"MRTMTT25D09F205", false}, {"", false},
        {omocodice, true},           {sbagliato, false},         {"MRTMTT25D09F205ZX", true},
    };
    for (const auto &[codice, valido] : casi) {
        TCodiceFiscale cf;
        cf.setCodiceFiscale(codice);
        cf.Verifica();
        EXPECT_EQ(cf.Valido(), valido) << codice.toStdString();
    }
}
