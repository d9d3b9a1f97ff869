#include "praticherli.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

using namespace qv;

namespace qvtest
{

std::unique_ptr<PraticaBuilder> PraticaRLIPrimaRegistrazione()
{
    auto b = std::make_unique<PraticaBuilder>(1); // "LOCAZIONE AD USO ABITATIVO"
    b->dati({{"COMUNE", "ROMA"},
             {"PROVINCIA", "RM"},
             {"INDIRIZZO", "VIA DEI GRACCHI"},
             {"NCIVICO", "12"},
             {"DATASTIPULA", QDate(2024, 1, 15)},
             {"DALGIORNO", QDate(2024, 2, 1)},
             {"ALGIORNO", QDate(2028, 1, 31)},
             {"TIPOCANONE", "MENSILE"},
             {"CANONE", euro(750)},
             {"NUMEROPAGINECONTRATTO", 6},
             {"NUMEROCOPIECONTRATTO", 0},
             {"CODICEUFFICIO", "TK5"},
             {"SOGGETTOIVA", false}});
    const qint64 rossi = b->locatore({{"COGNOME-RAGSOC", "Rossi"},
                                      {"NOME", "Mario"},
                                      {"SESSO", "MASCHILE"},
                                      {"DDINAS", QDate(1970, 1, 1)},
                                      {"CODFIS", "RSSMRA70A01H501S"},
                                      {"OPZIONECEDOLARE", true},
                                      {"PERCPOSSESSO", euro(50)},
                                      {"RICHIEDENTE", true}});
    const qint64 bianchi = b->locatore({{"COGNOME-RAGSOC", "Bianchi"},
                                        {"NOME", "Anna Maria"},
                                        {"SESSO", "FEMMINILE"},
                                        {"CODFIS", "BNCNMR75M41F205Z"},
                                        {"OPZIONECEDOLARE", true},
                                        {"PERCPOSSESSO", euro(50)}});
    b->conduttore({{"COGNOME-RAGSOC", "D'Amico"}, {"NOME", "Niccolò"}, {"CODFIS", "DMCNCC90C10D612X"}});
    b->immobile({{"COMUNE", "ROMA"},
                 {"PROVINCIA", "RM"},
                 {"CATASTO", "NCEU"},
                 {"FOGLIO", "412"},
                 {"MAPPALE", "88"},
                 {"SUB", "7"},
                 {"CATEGORIA", "A/2"},
                 {"RENDITA", euro(980.5)},
                 {"TIPOLOGIAIMMOBILE", "1"},
                 {"OPZIONECEDOLARE", true},
                 {"QUOTE", QStringLiteral("%1\t50\r\n%2\t50").arg(rossi).arg(bianchi)}});
    b->adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 1, 20),
                   {{"IDTELEMATICO", "00001"},
                    {"CODFISRICHREGTELEMATICA", QString::number(rossi)},
                    {"OPZIONICEDOLARE", true},
                    {"IDLOCATORICS", QStringLiteral("%1·S\t%2·S\t").arg(rossi).arg(bianchi)},
                    {"IMPORTOTRIBUTO1", euro(0)},
                    {"IMPOSTABOLLO", euro(0)}});
    return b;
}

QByteArray AllegatoRLIIntermediario()
{
    return QByteArrayLiteral(
        "JVBERi0xLjQKJcfsj6IKMSAwIG9iago8PC9UeXBlL0NhdGFsb2cvUGFnZXMgMiAwIFI+PgplbmRv\r\n"
        "YmoKMiAwIG9iago8PC9UeXBlL1BhZ2VzL0tpZHNbXS9Db3VudCAwPj4KZW5kb2JqCnRyYWlsZXIK\r\n"
        "PDwvUm9vdCAxIDAgUj4+CiUlRU9GCg==\r\n");
}

std::unique_ptr<PraticaBuilder> PraticaRLIIntermediario()
{
    auto b = std::make_unique<PraticaBuilder>(7); // "LOCAZIONE AD USO DIVERSO DALL'ABITATIVO"
    b->dati({{"COMUNE", "MILANO"},
             {"PROVINCIA", "MI"},
             {"DATASTIPULA", QDate(2024, 2, 10)},
             {"DALGIORNO", QDate(2024, 3, 1)},
             {"ALGIORNO", QDate(2030, 2, 28)},
             {"TIPOCANONE", "ANNUALE"},
             {"CANONE", euro(14400)},
             {"NUMEROPAGINECONTRATTO", 8},
             {"NUMEROCOPIECONTRATTO", 2},
             {"CODICEUFFICIO", "TQ1"},
             {"CLAUSOLAPENALEVOLONTARIA", true},
             {"DEPOSITOTERZI", true},
             {"TIPOGARANZIA", "1"},
             {"IMPORTODEPOSITO", euro(3600)},
             {"CODFISGARANTE", "GLLPLA60B02F205X"},
             {"CODFISGARANTE2", "BRNLCU62D03F205T"},
             {"GARANZIASOGGIVA", false}});
    const qint64 societa = b->locatore({{"NATURA", "PERSONA GIURIDICA"},
                                        {"COGNOME-RAGSOC", "Immobiliare L’Orto S.r.l."},
                                        {"CODFIS", "01234567890"},
                                        {"PIVA", "01234567890"},
                                        {"RAPPLEGALECOGNOME", "Ferrari"},
                                        {"RAPPLEGALENOME", "Paolo"},
                                        {"RAPPLEGALECODFIS", "FRRPLA65C03L219K"},
                                        {"RAPPLEGALETIPO", "1"}});
    b->conduttore({{"COGNOME-RAGSOC", "Dell’Orto"}, {"NOME", "Giulia"}, {"CODFIS", "DLLGLI85E45F205Q"}});
    b->immobile({{"COMUNE", "MILANO"},
                 {"PROVINCIA", "MI"},
                 {"CATASTO", "NCEU"},
                 {"FOGLIO", "301"},
                 {"MAPPALE", "140"},
                 {"SUB", "2"},
                 {"CATEGORIA", "C/1"},
                 {"RENDITA", euro(2150)},
                 {"TIPOLOGIAIMMOBILE", "1"},
                 {"QUOTE", QStringLiteral("%1\t100").arg(societa)}});
    b->adempimento("STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", QDate(2024, 2, 20),
                   {{"IDTELEMATICO", kIdTelematicoIntermediario},
                    {"CODFISRICHREGTELEMATICA", QString::number(societa)},
                    {"INTERMEDIARIO", true},
                    {"INTERMEDIARIONORICH", false},
                    {"INTERMEDIARIOCODFIS", "09876543210"},
                    {"INTERMEDIARIOCOGNOME", "Studio Neri & Associati S.r.l."},
                    {"ADDEBITOCCINTERMEDIARIO", true},
                    {"IBAN", "IT60X0542811101000000123456"},
                    {"DATAPAGAMENTOANNSUCC", QDate(2024, 2, 21)},
                    {"RAPPLEGALECOGNOME", "Neri"},
                    {"RAPPLEGALENOME", "Carla"},
                    {"RAPPLEGALECODFIS", "NRECRL70A41F205Y"},
                    {"RAPPLEGALETIPO", "1"},
                    {"IMPORTOTRIBUTO1", euro(288)},
                    {"IMPOSTABOLLO", euro(32)},
                    {"IMPOSTABOLLOALLEGATI", euro(16)},
                    {"RAVVOPESANZIONI", euro(2.88)},
                    {"RAVVOPEINTERESSI", euro(0.05)},
                    {"RAVVOPESANZIONIBOLLO", euro(0.48)},
                    {"RAVVOPEINTERESSIBOLLO", euro(0.01)},
                    {"ALLEGATI", true},
                    {"NUMSCRITTURE", 1},
                    {"NUMRICEVUTE", 0},
                    {"NUMMAPPE", 2},
                    {"IDLOCATORICS", QStringLiteral("%1·N\t").arg(societa)}});
    QFile allegato(QDir(b->cartella()).filePath(QString::fromLatin1(kIdTelematicoIntermediario) + ".TXT"));
    if (!allegato.open(QIODevice::WriteOnly) || allegato.write(AllegatoRLIIntermediario()) < 0)
        throw std::runtime_error("attachment work file not written");
    return b;
}

std::unique_ptr<PraticaBuilder> PraticaRLIRisoluzione()
{
    auto b = std::make_unique<PraticaBuilder>(1);
    b->dati({{"COMUNE", "TORINO"},
             {"PROVINCIA", "TO"},
             {"DATASTIPULA", QDate(2020, 2, 20)},
             {"DALGIORNO", QDate(2020, 3, 1)},
             {"ALGIORNO", QDate(2024, 2, 29)},
             {"TIPOCANONE", "MENSILE"},
             {"CANONE", euro(600)},
             {"CODICEUFFICIO", "TRU"},
             {"DATAREGISTRAZIONE", QDate(2020, 3, 10)},
             {"ESTREMIREGISTRAZIONESERIE", "3T"},
             {"ESTREMIREGISTRAZIONENUMERO", "001234"}});
    const qint64 locatore = b->locatore({{"COGNOME-RAGSOC", "Gallo"},
                                         {"NOME", "Ettore"},
                                         {"CODFIS", "GLLTTR55A01L219W"},
                                         {"OPZIONECEDOLARE", true}});
    b->conduttore({{"COGNOME-RAGSOC", "Costa"}, {"NOME", "Elisa"}, {"CODFIS", "CSTLSE92T50L219R"}});
    b->immobile({{"COMUNE", "TORINO"}, {"PROVINCIA", "TO"}, {"CATEGORIA", "A/3"}, {"RENDITA", euro(612)}});
    b->adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2020, 2, 25),
                   {{"IDTELEMATICO", "00001"}, {"CODFISRICHREGTELEMATICA", QString::number(locatore)}});
    b->adempimento("RISOLUZIONE DEL CONTRATTO", QDate(2024, 2, 15),
                   {{"IDTELEMATICO", "00001"},
                    {"CODFISRICHREGTELEMATICA", QString::number(locatore)},
                    {"DATAFINEPROROGA", QDate(2024, 2, 15)},
                    {"OPZIONICEDOLARE", true},
                    {"IDLOCATORICS", QStringLiteral("%1·S\t").arg(locatore)},
                    {"IMPORTOTRIBUTO1", euro(67)},
                    {"IBAN", "IT02A0306909606100000012345"}});
    return b;
}

} // namespace qvtest
