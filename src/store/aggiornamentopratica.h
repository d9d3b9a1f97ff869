#pragma once
// The upgrade chain of the pratica packets: every opening brings the packets of a working
// folder to the current set of fields, keeping every record and its ids.
#include <QString>

namespace qv
{

// Runs every step on the folder, in order. A missing or unreadable packet that a step needs
// raises the engine's error; CEDOLARE.XML and RICEVUTE.XML are created when missing.
void AggiornaPratica(const QString &cartella);

// The steps, in the order of the chain. Each takes the working folder.
void AggiornaCronologiaSiria(const QString &cartella);
void AggiornaPagamentoAnnualita(const QString &cartella);
void AggiornaCodiceNegozio(const QString &cartella);
void AggiornaProssimaScadenza(const QString &cartella);
void AggiornaBancheAzienda(const QString &cartella, bool tabellaBanche);
void AggiornaComuneTensione(const QString &cartella);
void AggiornaStampaDelega(const QString &cartella);
void AggiornaContrattoDaStampare(const QString &cartella);
void AggiornaBolloAllegati(const QString &cartella);
void AggiornaControparte(const QString &cartella);
void AggiornaSoggettoTestiBase(const QString &cartella);
void AggiornaGaranzieTelematica(const QString &cartella);
void AggiornaUfficioF23(const QString &cartella);
void AggiornaImprenditoreGiovanile(const QString &cartella);
void AggiornaCodiceIdentificativo(const QString &cartella);
void AggiornaCasiParticolari(const QString &cartella);
void AggiornaQualitaTerreni(const QString &cartella);
void AggiornaAutoverifica(const QString &cartella);
void AggiornaRappresentanteLegale(const QString &cartella);
void AggiornaGaranziaSoggettaIva(const QString &cartella);
void AggiornaPeriodoPrecedente(const QString &cartella);
void AggiornaCanoneVariabile(const QString &cartella);
void AggiornaTipologiaImmobile(const QString &cartella);
void AggiornaComuneCatastale(const QString &cartella);
void AggiornaTardivitaAnnualita(const QString &cartella);
void AggiornaScadenzaRavvedimento(const QString &cartella);
void AggiornaInvioAccatastamento(const QString &cartella);
void AggiornaProtocolloTelematico(const QString &cartella);
void AggiornaRinegoziazione(const QString &cartella);

} // namespace qv
