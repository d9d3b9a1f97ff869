#include "telematic/modellorli.h"

#include "platform/clientdataset.h"
#include "platform/userinteraction.h"
#include "shell/servizi.h"
#include "store/fileroutines.h"
#include "store/interrogazionipratica.h"
#include "platform/messaggi.h"
#include "store/listecampi.h"
#include "telematic/codicirli.h"
#include "telematic/contestorli.h"
#include "telematic/controllorli.h"
#include "telematic/pdfa.h"

#include <QFileInfo>
#include <QSet>

namespace qv
{

namespace
{

const QString kIdUnico = QStringLiteral("IDUNICO");
const QString kIdAdempimentoRLI = QStringLiteral("TIPOADEMPIMENTOREGTELEMATICA");
const QString kRichiedente = QStringLiteral("CODFISRICHREGTELEMATICA");
const QString kOpzioniCedolare = QStringLiteral("OPZIONICEDOLARE");
const QString kLocatoriCS = QStringLiteral("IDLOCATORICS");
const QString kTipologia = QStringLiteral("TIPOLOGIAIMMOBILE");

FinestraModelloRLI &finestraInstallata()
{
    static FinestraModelloRLI f;
    return f;
}

QString nominativo(const ClientDataSet &s)
{
    return s.value(QStringLiteral("COGNOME-RAGSOC")).toString() + QLatin1Char(' ') +
           s.value(QStringLiteral("NOME")).toString();
}

bool cessione(const QString &tipo)
{
    return tipo == kCessioneSenzaCorrispettivo || tipo == kCessioneConCorrispettivo;
}

bool locatoreConId(ClientDataSet &locatori, qint64 id)
{
    return id > 0 && locatori.locate(kIdUnico, {Value(int64_t(id))});
}

} // namespace

ModelloRLI::ModelloRLI(Pratica &p, bool telematico, FilingPipeline *pipeline, ClientDataSet *comuni)
    : p_(p), telematico_(telematico), pipeline_(pipeline), comuni_(comuni)
{
    if (!pipeline_) {
        pipelinePropria_ = std::make_unique<FilingPipelineRLI>();
        pipeline_ = pipelinePropria_.get();
    }
    // The command that opens the window freezes the pratica: the window's controls must follow
    // the fulfilment it moves to all the same.
    ClientDataSet &c = adempimento();
    while (c.controlsDisabled()) {
        c.enableControls();
        ++viste_;
    }
    // Every party, whatever the editor's page shows of them.
    auto s = CursoreSoggettiRLI(p_);
    for (s->first(); !s->eof(); s->next())
        soggetti_ << ValueItem{QString::number(s->value(kIdUnico).toInt()), nominativo(*s)};
}

ModelloRLI::~ModelloRLI()
{
    Chiudi();
}

QList<ValueItem> ModelloRLI::adempimenti() const
{
    QList<ValueItem> v;
    auto c = adempimento().clone(true);
    for (c->first(); !c->eof(); c->next()) {
        const QDate data = c->value(QStringLiteral("DATAADEMPIMENTO")).toDate();
        QString testo = c->value(QStringLiteral("TIPOADEMPIMENTO")).toString();
        if (data.isValid())
            testo += QStringLiteral(" - ") + data.toString(QStringLiteral("dd/MM/yyyy"));
        v << ValueItem{QString::number(c->value(kIdUnico).toInt()), testo};
    }
    return v;
}

qint64 ModelloRLI::idCorrente() const
{
    const ClientDataSet &c = adempimento();
    return c.isEmpty() ? -1 : c.value(kIdUnico).toInt();
}

void ModelloRLI::vaiA(qint64 id)
{
    ClientDataSet &c = adempimento();
    if (id == idCorrente())
        return;
    // The editor lays its page out once the window is gone.
    DetachGuard editore(c.afterScroll);
    c.locate(kIdUnico, {Value(int64_t(id))});
}

void ModelloRLI::Mostra()
{
    ScegliAdempimentoDaRegistrare();
    // The defaults belong to the fulfilment being filed, not to the one the editor showed.
    ImpostaRichiedentePredefinito();
    ImpostaIdTelematicoPredefinito();

    ClientDataSet &dati = p_.ClientDataSetDATI;
    ClientDataSet &c = adempimento();
    auto regola = [this](ClientDataSet &ds, const QString &campo, std::function<void()> f) {
        if (ds.active() && ds.hasField(campo))
            regole_.push_back(std::make_unique<Pratica::RegolaTemporanea>(p_, ds, campo, std::move(f)));
    };
    const auto stato = [this] { notifica(statoCambiato); };
    regola(dati, kIdAdempimentoRLI, [this] { cambiaAdempimento(); });
    regola(c, kOpzioniCedolare, stato);
    regola(c, QStringLiteral("INTERMEDIARIO"), stato);
    regola(c, QStringLiteral("INTERMEDIARIONORICH"), stato);
    regola(c, QStringLiteral("SUBENTRO"), stato);
    if (!telematico_)
        regola(c, QStringLiteral("TRASMISSIONETELEMATICA"), stato);

    AggiornaLayoutAdempimento();
    // The stored choices always match the grid.
    CaricaGrigliaCedolare();
    SalvaGrigliaCedolare();
    notifica(statoCambiato);
}

void ModelloRLI::Chiudi()
{
    while (!regole_.empty())
        regole_.pop_back(); // the last attached goes first
    for (; viste_ > 0; --viste_)
        adempimento().disableControls();
}

void ModelloRLI::cambiaAdempimento()
{
    // The choices made for the fulfilment left stay with it.
    if (idGriglia_ >= 0 && idCorrente() == idGriglia_)
        SalvaGrigliaCedolare();
    AggiornaLayoutAdempimento();
    if (idCorrente() != idGriglia_) {
        ImpostaRichiedentePredefinito();
        ImpostaIdTelematicoPredefinito();
        CaricaGrigliaCedolare();
        SalvaGrigliaCedolare();
    }
    notifica(statoCambiato);
}

void ModelloRLI::ScegliAdempimentoDaRegistrare()
{
    ClientDataSet &c = adempimento();
    ClientDataSet &dati = p_.ClientDataSetDATI;
    c.checkBrowseMode();
    if (c.isEmpty() || dati.isEmpty())
        return;
    const Value scelto = dati.value(kIdAdempimentoRLI);
    const qint64 id = scelto.isNull() ? 0 : scelto.toInt();
    if (id != 0 && c.clone(false)->locate(kIdUnico, {Value(int64_t(id))})) {
        vaiA(id);
        return;
    }
    {
        DetachGuard editore(c.afterScroll);
        c.last();
    }
    dati.edit();
    dati.setValue(kIdAdempimentoRLI, Value(int64_t(idCorrente())));
    dati.post();
}

void ModelloRLI::ImpostaRichiedentePredefinito()
{
    ClientDataSet &c = adempimento();
    if (c.isEmpty())
        return;
    auto s = CursoreSoggettiRLI(p_);
    if (s->isEmpty())
        return;
    bool numero = false;
    const qint64 id = c.value(kRichiedente).toString().trimmed().toLongLong(&numero);
    if (numero && s->locate(kIdUnico, {Value(int64_t(id))}))
        return;
    if (!s->locate(QStringLiteral("RICHIEDENTE"), {Value(true)}))
        s->first();
    c.edit();
    c.setValue(kRichiedente, QString::number(s->value(kIdUnico).toInt()));
    if (s->value(QStringLiteral("NATURA")).toString() == QLatin1String("PERSONA GIURIDICA"))
        for (const char *campo :
             {"RAPPLEGALECOGNOME", "RAPPLEGALENOME", "RAPPLEGALECODFIS", "RAPPLEGALETIPO"})
            c.setValue(QString::fromLatin1(campo), s->value(QString::fromLatin1(campo)));
    c.post();
}

void ModelloRLI::ImpostaIdTelematicoPredefinito()
{
    ClientDataSet &c = adempimento();
    if (c.isEmpty() || !c.value(QStringLiteral("IDTELEMATICO")).toString().trimmed().isEmpty())
        return;
    c.edit();
    c.setValue(QStringLiteral("IDTELEMATICO"), QStringLiteral("00001"));
    c.post();
}

StatoModelloRLI ModelloRLI::Stato() const
{
    StatoModelloRLI s;
    const ClientDataSet &c = adempimento();
    const bool record = c.active() && !c.isEmpty();
    auto flag = [&](const char *campo) { return record && c.value(QString::fromLatin1(campo)).toBool(); };
    const QString tipo = record ? c.value(QStringLiteral("TIPOADEMPIMENTO")).toString() : QString();
    const bool prima = PrimaRegistrazioneRLI(tipo);
    const bool subentro = flag("SUBENTRO");

    s.titolo = telematico_ ? QStringLiteral("Registrazione telematica Modello RLI")
                           : QStringLiteral("Stampa Modello RLI");
    s.sezioneAdempimentoSuccessivo = !prima;
    s.soggettoSubentrato = !prima && !cessione(tipo) && tipo != kSubentro;
    s.comboSubentrato = subentro;
    s.stampaSoggetti = !prima && !cessione(tipo) && !subentro;
    s.cedolare = flag("OPZIONICEDOLARE");
    s.allegatiVisibile = telematico_ && prima;

    const bool i = flag("INTERMEDIARIO");
    const bool n = flag("INTERMEDIARIONORICH");
    s.richiedenteDiverso = s.codiceFiscaleIntermediario = s.addebitoIntermediario = i;
    s.nomeIntermediario = i && !n;
    s.richiedente = !i || n;

    s.addebitoIntermediarioVisibile = s.idTelematicoVisibile = telematico_;
    s.impegnoVisibile = s.pdfEditabileVisibile = !telematico_;
    s.dataImpegnoEtichettata = telematico_;
    s.dataImpegno = telematico_ || flag("TRASMISSIONETELEMATICA");
    s.ok = !soggetti_.isEmpty();
    return s;
}

void ModelloRLI::AggiornaLayoutAdempimento()
{
    const Value scelto = p_.ClientDataSetDATI.value(kIdAdempimentoRLI);
    if (!scelto.isNull() && scelto.toInt() != 0)
        vaiA(scelto.toInt());
    AggiornaOpzioneCedolare();
    notifica(statoCambiato);
}

bool ModelloRLI::CedenteSubentro(const QString &codiceAdempimento) const
{
    if (codiceAdempimento != QLatin1String("6") || adempimento().isEmpty())
        return false;
    const QList<qint64> cedenti =
        ScomponiListaId(adempimento().value(QStringLiteral("IDCEDENTI")).toString());
    if (cedenti.isEmpty())
        return false;
    auto conduttori = CursoreSoggettiRLI(p_, 2, 2);
    return conduttori->locate(kIdUnico, {Value(int64_t(cedenti.first()))});
}

void ModelloRLI::AggiornaOpzioneCedolare()
{
    ClientDataSet &c = adempimento();
    if (c.isEmpty())
        return;
    const QString codice = CodiceTipologiaAdempimento(c.value(QStringLiteral("TIPOADEMPIMENTO")).toString());
    const QString opzione = CodiceOpzioneCedolare(c.value(kLocatoriCS).toString());
    const QString contratto = CodiceTipologiaRLI(p_);
    const bool abitativo = TraCodici(contratto, {"L1", "L2"});
    bool opzioni = false;
    if (abitativo && !codice.isEmpty() && !TraCodici(codice, {"3", "5"}))
        opzioni = true;
    else
        opzioni = CedolareNegozio2019(p_) && TraCodici(opzione, {"1", "2"});
    // A tenant who takes the lessor's place brings no flat-rate choice.
    if (opzioni && abitativo && codice == QLatin1String("6") && CedenteSubentro(codice))
        opzioni = false;
    c.edit();
    c.setValue(kOpzioniCedolare, opzioni);
    c.post();
}

void ModelloRLI::CaricaGrigliaCedolare()
{
    griglia_.clear();
    idGriglia_ = idCorrente();
    if (idGriglia_ < 0)
        return;
    ClientDataSet &c = adempimento();
    auto locatori = CursoreSoggettiRLI(p_, 1, 1);
    QSet<qint64> cedenti;
    for (qint64 id : ScomponiListaId(CedentiUltimaCessione(p_, idGriglia_)))
        cedenti.insert(id);
    const QList<SceltaCedolareLocatore> scelte = ScomponiListaLocatoriCS(c.value(kLocatoriCS).toString());
    const bool prima = PrimaRegistrazioneRLI(c.value(QStringLiteral("TIPOADEMPIMENTO")).toString());

    if (!scelte.isEmpty() && !prima && scelte.size() == locatori->recordCount()) {
        for (const SceltaCedolareLocatore &s : scelte) {
            const qint64 id = LeggiId(s.id).value_or(0);
            if (cedenti.contains(id))
                continue;
            RigaCedolare r;
            r.id = s.id;
            if (locatoreConId(*locatori, id))
                r.nominativo = nominativo(*locatori);
            r.si = s.scelta == u'S';
            r.no = s.scelta == u'R';
            r.na = s.scelta == u'N';
            griglia_ << r;
        }
    } else {
        for (locatori->first(); !locatori->eof(); locatori->next()) {
            const qint64 id = locatori->value(kIdUnico).toInt();
            if (cedenti.contains(id))
                continue;
            RigaCedolare r;
            r.nominativo = nominativo(*locatori);
            r.si = locatori->value(QStringLiteral("OPZIONECEDOLARE")).toBool();
            r.na = !r.si;
            r.id = QString::number(id);
            griglia_ << r;
        }
    }
    notifica(grigliaCambiata);
}

void ModelloRLI::ImpostaSceltaCedolare(int riga, SceltaCedolare colonna, bool selezionata)
{
    if (riga < 0 || riga >= griglia_.size())
        return;
    RigaCedolare &r = griglia_[riga];
    bool &casella = colonna == SceltaCedolare::Si ? r.si : colonna == SceltaCedolare::No ? r.no : r.na;
    if (selezionata) {
        r.si = r.no = r.na = false;
        casella = true;
    } else {
        casella = false;
        if (!r.si && !r.no && !r.na)
            r.na = true;
    }
}

void ModelloRLI::SalvaGrigliaCedolare()
{
    if (idGriglia_ < 0)
        return;
    QList<SceltaCedolareLocatore> scelte;
    for (const RigaCedolare &r : std::as_const(griglia_)) {
        if (r.id.isEmpty())
            continue;
        const QChar lettera = r.si ? QChar(u'S') : r.no ? QChar(u'R') : r.na ? QChar(u'N') : QChar();
        if (!lettera.isNull())
            scelte << SceltaCedolareLocatore{r.id, lettera};
    }
    const QString lista = ComponiListaLocatoriCS(scelte);
    ClientDataSet &c = adempimento();
    if (idCorrente() == idGriglia_) {
        c.edit();
        c.setValue(kLocatoriCS, lista);
        c.post();
        return;
    }
    c.checkBrowseMode();
    auto altro = c.clone(false);
    if (!altro->locate(kIdUnico, {Value(int64_t(idGriglia_))}))
        return;
    altro->edit();
    altro->setValue(kLocatoriCS, lista);
    altro->post();
}

void ModelloRLI::AssegnaTipologiaImmobili()
{
    p_.ClientDataSetIMMOBILI.checkBrowseMode();
    const QString contratto = CodiceTipologiaRLI(p_);
    const bool turistico = TraCodici(contratto, {"T1", "T2"});
    bool principale = false;
    auto immobili = CursoreImmobiliRLI(p_);
    for (immobili->first(); !immobili->eof(); immobili->next()) {
        const QString attuale = immobili->value(kTipologia).toString().trimmed();
        if (!attuale.isEmpty() && attuale != QLatin1String("0"))
            continue;
        QString tipologia;
        if (turistico) {
            tipologia = immobili->value(QStringLiteral("CATASTO")).toString().trimmed() == QLatin1String("CF")
                            ? QStringLiteral("2")
                            : QStringLiteral("1");
        } else if (TraCodici(immobili->value(QStringLiteral("CATEGORIA")).toString().trimmed(),
                             {"C/2", "C/6", "C/7"})) {
            tipologia = principale ? QStringLiteral("2") : QStringLiteral("3");
        } else {
            tipologia = QStringLiteral("1");
            principale = true;
        }
        immobili->edit();
        immobili->setValue(kTipologia, tipologia);
        immobili->post();
    }
}

QList<AllegatoRLI> ModelloRLI::ElencaAllegati() const
{
    return ElencaAllegatiRLI(p_.cArchivioPath);
}

void ModelloRLI::AppendiAllegato()
{
    FileDialogRequest r;
    r.title = QStringLiteral("Appendi allegato");
    r.folder = cartellaAllegati_.isEmpty() ? p_.cArchivioPath : cartellaAllegati_;
    r.filter = QStringLiteral("Tutti i file (*)");
    const QString file = ui().openFileName(r);
    if (file.isEmpty())
        return;
    cartellaAllegati_ = QFileInfo(file).absolutePath();
    NomeAllegatoRLI(p_.cArchivioPath, file);
}

void ModelloRLI::TrascinaAllegati(const QString &testo)
{
    for (const QString &file : AllegatiTrascinabiliRLI(testo))
        NomeAllegatoRLITrascinato(p_.cArchivioPath, file);
}

bool ModelloRLI::EliminaAllegato(const AllegatoRLI &allegato)
{
    return EliminaAllegatoRLI(p_.cArchivioPath, allegato);
}

void ModelloRLI::ApriAllegato(const AllegatoRLI &allegato) const
{
    ApriFileAssociato(allegato.percorso);
}

bool ModelloRLI::Conferma(bool pdfEditabile)
{
    risultato_ = RisultatoFileRLI();
    ClientDataSet &c = adempimento();
    c.checkBrowseMode();
    const bool prima = PrimaRegistrazioneRLI(c.value(QStringLiteral("TIPOADEMPIMENTO")).toString());
    SalvaGrigliaCedolare();
    AssegnaTipologiaImmobili();
    if (prima) {
        const RisultatoAllegatoPdfA allegato =
            PreparaAllegatoPdfA(p_.cArchivioPath, c.value(QStringLiteral("IDTELEMATICO")).toString());
        if (!allegato.riuscito)
            return !telematico_;
    }
    risultato_ = ScriviFileRLI(p_, telematico_ ? ModoRLI::Telematico : ModoRLI::Stampa,
                               int(ElencaAllegati().size()), comuni_, *pipeline_, oggi, idCorrente());
    if (!telematico_ && risultato_.scritto())
        servizi().modulistica->CompilaModelloRLI(p_, risultato_.percorso, pdfEditabile);
    return ChiudeModelloRLI(telematico_, risultato_);
}

bool ChiudeModelloRLI(bool telematico, const RisultatoFileRLI &r)
{
    return !telematico || (r.scritto() && r.esito != EsitoFiling::Fallito);
}

void InstallaFinestraModelloRLI(FinestraModelloRLI finestra)
{
    finestraInstallata() = std::move(finestra);
}

void ApriModelloRLI(Pratica &p, bool telematico, ClientDataSet *comuni)
{
    if (!finestraInstallata()) {
        MostraInformazione(kFunzioneNonDisponibile);
        return;
    }
    ModelloRLI modello(p, telematico, nullptr, comuni);
    finestraInstallata()(modello);
}

} // namespace qv
