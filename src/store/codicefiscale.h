#pragma once
// The Italian personal tax code (codice fiscale) of a natural person: computed from surname,
// name, sex, birth date and birth place, and checked by its control character.
#include <QString>

namespace qv
{

// Where the calculator finds the cadastral code of a birth place: a municipality, or a foreign
// state by its Z code. The program passes the shared municipalities table; tests a tiny one.
class ElencoComuni
{
public:
    virtual ~ElencoComuni() = default;
    // CODICE of the entry whose COMUNE equals `comune` without regard to case. Some names are
    // borne by places of two provinces (SAMONE in TO and in TN): with a province, the entry of
    // that province; without one, the first entry. Empty when there is none, and when the
    // province matches none of several places of that name.
    virtual QString CodiceComune(const QString &comune, const QString &provincia = {}) = 0;
};

class TCodiceFiscale
{
public:
    TCodiceFiscale() = default;

    QString Cognome() const { return cognome_; }
    void setCognome(const QString &s) { cognome_ = s; }
    QString Nome() const { return nome_; }
    void setNome(const QString &s) { nome_ = s; }
    QString LuogodiNascita() const { return luogo_; }
    void setLuogodiNascita(const QString &s) { luogo_ = s; }
    // The province of the birth place ("EE" for a foreign state); it tells apart places of the
    // same name. Empty: the first place of that name.
    QString ProvinciadiNascita() const { return provincia_; }
    void setProvinciadiNascita(const QString &s) { provincia_ = s; }
    // "dd/MM/yyyy". A text that is not a date shows the error "Data non valida", clears the
    // date and returns false. A valid one is stored with two-digit day and month.
    QString DatadiNascita() const { return data_; }
    bool setDatadiNascita(const QString &s);
    // "MASCHILE" or "FEMMINILE" in any letter case.
    QString Sesso() const { return sesso_; }
    void setSesso(const QString &s) { sesso_ = s; }
    QString CodiceFiscale() const { return codice_; }
    void setCodiceFiscale(const QString &s) { codice_ = s; }
    ElencoComuni *DataSetCOMUNI() const { return comuni_; }
    void setDataSetCOMUNI(ElencoComuni *c) { comuni_ = c; }
    QString Versione() const { return QStringLiteral("1.08a"); }

    // The cadastral code found by the last Calcola; four blanks when none was.
    QString CodiceComune() const { return codiceComune_; }
    void setCodiceComune(const QString &s) { codiceComune_ = s; }
    // The outcome of the last Verifica.
    bool Valido() const { return valido_; }

    // Computes the code and stores it in CodiceFiscale. Missing or unusable data give blanks in
    // their positions and a blank in place of the control character (16 characters always).
    QString Calcola();
    // Valido := the 16th character is the control character of the first 15. Codes of
    // homonyms, with letters in place of digits, pass when their control character is right.
    void Verifica();

    // The control character of the first 15 characters of a code.
    static QChar CarattereControllo(const QString &primi15);

private:
    QString cognome_, nome_, luogo_, provincia_, data_;
    QString sesso_ = QStringLiteral("Femminile");
    QString codice_;
    QString codiceComune_ = QStringLiteral("    ");
    ElencoComuni *comuni_ = nullptr;
    bool valido_ = true;
};

} // namespace qv
