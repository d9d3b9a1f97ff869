#include "shell/elenchivalori.h"

#include <QHash>

#include <utility>

namespace qv
{

using VL = QList<ValueItem>;

QList<ValueItem> ElencoValori(const QString &campo)
{
    static const QHash<QString, VL> liste = {
        {"TIPOCANONE", {{"MENSILE", {}}, {"ANNUALE", {}}, {"INTERA DURATA DEL CONTRATTO", {}}}},
        {"RLICASIPARTICOLARI",
         {{"0", " "},
          {"1", "Canone diverso per una o più annualità"},
          {"2", "Sublocazione"},
          {"3", "Canone diverso per una o più annualità (intera durata)"}}},
        {"RLIEVENTIECCEZIO",
         {{"0", " "},
          {"1", "Soggetti che fruiscono di agevolazioni fiscali da normative emanate per calamità naturali o "
                "altri eventi eccezionali"},
          {"2", "Modifica calcolo automatico delle imposte per particolari situazioni"}}},
        {"NATURA", {{"PERSONA FISICA", {}}, {"PERSONA GIURIDICA", {}}}},
        {"SESSO", {{"", " "}, {"FEMMINILE", {}}, {"MASCHILE", {}}}},
        {"TIPODOCCCF", {{"Carta d'identità", {}}, {"Passaporto", {}}, {"Patente auto", {}}}},
        {"TIPODOCPDS",
         {{"Permesso di soggiorno", {}}, {"Permesso di soggiorno (CE)", {}}, {"Carta blu europea", {}}}},
        {"TIPOLOGIACONDUTTORE",
         {{"1", "Cooperativa o ente senza scopo di lucro, che subloca l'immobile a studenti universitari con "
                "rinuncia all'aggiornamento del canone"},
          {"2", "Persona fisica con codice fiscale provvisorio o ente senza scopo di lucro"},
          {"3", "Tutti gli altri casi"}}},
        {"RAPPLEGALETIPO",
         {{"0", " "},
          {"1", "Rappresentante legale, socio ammnistratore"},
          {"2", "Rappresentante di minore, interdetto"},
          {"3", "Curatore fallimentare"},
          {"4", "Commissario liquidatore"},
          {"5", "Commissario giudiziale"},
          {"7", "Erede"},
          {"8", "Liquidatore (liquidazione volontaria)"},
          {"11", "Tutore di minore, interdetto (figura istituzionale)"},
          {"13", "Amministratore di condominio"},
          {"14", "Rappresentante di pubblica amministrazione"},
          {"15", "Commissario liquidatore di pubblica amministrazione"}}},
        {"CATASTO", {{"", " "}, {"CF", {}}, {"CT", {}}}},
        {"TIPOLOGIAIMMOBILE",
         {{"0", " "},
          {"1", "Immobile principale"},
          {"2", "Pertinenza locata insieme all'immobile principale"},
          {"3", "Pertinenza locata separatamente all'immobile principale in regime ordinario"},
          {"4",
           "Pertinenza con atto separato rispetto all'immobile principale per il quale si è optato per il "
           "regime di cedolare secca"}}},
        {"TIPOLOGIASUBENTRO",
         {{"1", "Decesso di una o più  parti del contratto"},
          {"2", "Trasferimento diritti reali su immobili oggetto del contratto"},
          {"3", "Trasformazione della società o dell'ente parte del contratto"},
          {"4", "Fusione della società o dell'ente parte del contratto con altro soggetto"},
          {"5", "Scissione della società o dell'ente parte del contratto con altro soggetto"},
          {"6", "Tutti gli altri casi"}}},
        {"TIPOGARANZIA",
         {{"1", "Fideiussione prestata da terzi"},
          {"2", "Garanzia diversa dalla fideiussione"},
          {"3", "PAC"},
          {"4", "PAC con garanzia"}}},
        {"DASTAMPARE",
         {{"0", "Da non stampare"},
          {"1", "Da stampare"},
          {"2", "Da stampare con cedolare secca"},
          {"3", "Da non stampare con cedolare secca"}}},
    };
    if (campo == QLatin1String("CATEGORIA")) {
        VL v{{"", " "}};
        for (const auto &[gruppo, quante] : {std::pair{'A', 11}, {'B', 8}, {'C', 7}, {'D', 12}, {'E', 12}})
            for (int i = 1; i <= quante; ++i)
                v.append({QStringLiteral("%1/%2").arg(QLatin1Char(gruppo)).arg(i), {}});
        return v;
    }
    return liste.value(campo);
}

} // namespace qv
