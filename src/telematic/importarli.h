#pragma once
// Reading an RLI file back into a pratica, as the window "Importa da file RLI" does it: the file
// is read through the table "mapRLI.txt" into staging copies of the pratica's packets, the user
// ticks the sections, picks the contract type and the rows, and Finish copies them into the
// pratica with the attachment. The window (telematic/ui/importadafilerliform.h) shows an
// ImportazioneFileRLI; everything a test must reach is here.
#include "platform/clientdataset.h"
#include "telematic/mapparli.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace qv
{

class NodoXml;
class Pratica;

// The tick boxes of the first page.
enum class QuadroRLI { DatiGenerali, Locatori, Conduttori, Immobili, Allegati };
// The grids of the second page.
enum class GrigliaRLI { Locatori, Conduttori, Immobili };

// The work folder under the temporary folder; it holds the trace "tracciato.txt".
inline const QString kCartellaImportazioneRLI = QStringLiteral("IMPORTARLI");
inline const QString kTracciatoImportazioneRLI = QStringLiteral("tracciato.txt");

class ImportazioneFileRLI
{
public:
    // uffici: the offices table (CODICE, CITTA); comuni: the municipalities (COMUNE, CAP); the
    // main window's, or null when there are none.
    ImportazioneFileRLI(Pratica &pratica, const QString &fileRli, ClientDataSet *uffici = nullptr,
                        ClientDataSet *comuni = nullptr);
    // Deletes the work folder with the trace.
    ~ImportazioneFileRLI();
    ImportazioneFileRLI(const ImportazioneFileRLI &) = delete;
    ImportazioneFileRLI &operator=(const ImportazioneFileRLI &) = delete;

    Pratica &pratica() const { return pratica_; }
    const QString cFileName;
    bool lResult = false; // data were copied

    // What showing the window does: the work folder, the staging datasets, the table of
    // "cSystemPath", the reading, the trace and the first contract type. False when the file
    // cannot be imported; the user was told why and nothing was copied.
    bool Prepara();

    // The staging datasets: the pratica's packets with their fields and records, read into.
    // LOCATORISRC and CONDUTTORISRC are the staged parties of TIPO 1 and of the other kinds
    // (cursors over SOGGETTISRC, so a party keeps its staging IDUNICO everywhere).
    ClientDataSet ClientDataSetDATISRC;
    ClientDataSet ClientDataSetCRONOLOGIASRC;
    ClientDataSet ClientDataSetIMMOBILISRC;
    ClientDataSet ClientDataSetSOGGETTISRC;
    ClientDataSet ClientDataSetLOCATORISRC;
    ClientDataSet ClientDataSetCONDUTTORISRC;
    // The attachments read: the name, a TAB, the Base64 text and a TAB.
    QStringList slAllegati;

    // The steps of Prepara, for tests: the staging datasets from the pratica; the table (the
    // one of the program-data folder unless one was given); the reading of the file's bytes,
    // which returns the candidate contract types joined by TAB and throws
    // ErroreImportazioneRLI with the reason.
    void PreparaDatiSorgente();
    void ImpostaMappa(const MappaRLI &mappa);
    QString LeggiFileRLI(const QByteArray &byte);
    // What the reading traced: for every mapping line a CR LF and its value text.
    const QString &tracciato() const { return tracciato_; }
    // The fulfilment the reading appended to CRONOLOGIASRC.
    Bookmark adempimentoLetto() const { return adempimento_; }

    // Page 1: the contract types offered (at least one) and the one chosen, written at once
    // into the staged general data with the rent period it implies; the tick boxes, all ticked
    // at first.
    QStringList tipiContratto() const { return tipiContratto_; }
    int tipoContrattoScelto() const { return sceltaContratto_; }
    void ScegliTipoContratto(int indice);
    bool spuntato(QuadroRLI q) const { return spunte_[size_t(q)]; }
    void spunta(QuadroRLI q, bool on) { spunte_[size_t(q)] = on; }
    // "Avanti": false, with the message shown, when no box is ticked; else every row of each
    // ticked grid is selected.
    bool Avanti();

    // Page 2: the rows of a grid and those chosen, in the order the user chose them.
    ClientDataSet &datiGriglia(GrigliaRLI g);
    void SelezionaTutto(GrigliaRLI g);
    void ImpostaSelezione(GrigliaRLI g, const QList<Bookmark> &righe) { selezioni_[size_t(g)] = righe; }
    const QList<Bookmark> &selezione(GrigliaRLI g) const { return selezioni_[size_t(g)]; }
    bool grigliaMostrata(GrigliaRLI g) const;

    // "Fine": the ticked sections and chosen rows copied into the pratica, the attachment into
    // its working folder. False, with the message shown and nothing copied, when the
    // attachment cannot be written.
    bool ImportaQuadriRLI();

    QString cartellaLavoro() const { return cartella_; }

private:
    struct Lettura;
    void leggiSoggetto(Lettura &l, const NodoXml &record, const SezioneNodiRLI &s);
    void leggiImmobile(Lettura &l, const NodoXml &record, const SezioneNodiRLI &s);
    void leggiRelazione(Lettura &l, const NodoXml &record, const SezioneNodiRLI &s);
    void leggiCanone(Lettura &l, const NodoXml &record, const SezioneNodiRLI &s);
    void applicaRelazioni(const Lettura &l);
    void scriviTracciato();

    Pratica &pratica_;
    ClientDataSet *uffici_;
    ClientDataSet *comuni_;
    QString cartella_;
    std::unique_ptr<MappaRLI> mappa_;
    QString tracciato_;
    Bookmark adempimento_ = NoBookmark;
    QStringList tipiContratto_;
    int sceltaContratto_ = 0;
    std::array<bool, 5> spunte_{true, true, true, true, true};
    std::array<QList<Bookmark>, 3> selezioni_;
};

// The window, installed by the program; it shows the import and leaves lResult set.
using FinestraImportazioneFileRLI = std::function<void(ImportazioneFileRLI &)>;
void InstallaFinestraImportazioneFileRLI(FinestraImportazioneFileRLI finestra);
// Reads the file and, when it can be imported, shows the window over it. True when data were
// copied into the pratica.
bool ApriImportazioneFileRLI(Pratica &pratica, const QString &fileRli, ClientDataSet *uffici,
                             ClientDataSet *comuni);

} // namespace qv
