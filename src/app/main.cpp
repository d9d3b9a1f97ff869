#include "platform/desktopvault.h"
#include "platform/messaggi.h"
#include "platform/qttranslations.h"
#include "platform/ui/qtuserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/canalemessaggi.h"
#include "shell/canonivariabili.h"
#include "shell/comandipratica.h"
#include "shell/rinegoziazione.h"
#include "shell/selezioneadempimento.h"
#include "shell/tabellabanche.h"
#include "shell/ui/aggiornamentocanonediversoform.h"
#include "shell/ui/autoupdateform.h"
#include "shell/ui/canonivariabiliform.h"
#include "shell/ui/dialoghipratica.h"
#include "shell/ui/mainform.h"
#include "shell/ui/selezioneadempimentoform.h"
#include "shell/ui/splash.h"
#include "shell/ui/stringlistselectionform.h"
#include "shell/ui/tabellabancheform.h"
#include "shell/ui/utilitydialogs.h"
#include "store/settaggi.h"
#include "taxes/calcolocedolaresecca.h"
#include "taxes/ui/calcolocedolareseccaform.h"
#include "telematic/importarli.h"
#include "telematic/infoautoverifica.h"
#include "telematic/invioterzi.h"
#include "telematic/modellorli.h"
#include "telematic/servizitelematici.h"
#include "telematic/tabelladelegati.h"
#include "telematic/ui/consolericevuteform.h"
#include "telematic/ui/datiaccessoentratelform.h"
#include "telematic/ui/datiinviocontoterziform.h"
#include "telematic/ui/datiinviotelematicoform.h"
#include "telematic/ui/inviafileform.h"
#include "telematic/ui/importadafilerliform.h"
#include "telematic/ui/infoautoverificaform.h"
#include "telematic/ui/modellorliform.h"
#include "telematic/ui/tabelladelegatiform.h"
#include "telematic/ui/visualizzatestoform.h"
#include "taxes/ravvedimento.h"
#include "taxes/ui/ravvedimentooperosoform.h"
#include "taxes/aggiornamentoistat.h"
#include "taxes/sceltaannualita.h"
#include "taxes/ui/aggiornamentoistatform.h"
#include "taxes/ui/scegliannualitacanonivariabiliform.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qualtavo"));
    // No display name: the desktop would append it to titles that already carry the program's
    // name ("Qualtavo - [pratica] — Qualtavo").
    QApplication::setOrganizationName(QStringLiteral("Qualtavo"));
    // Standard dialogs and context menus speak Italian too.
    const auto traduzioni = qv::installQtTranslations();
    qv::QtUserInteraction userInteraction;
    userInteraction.setItemChooser(qv::MostraSelezioneDaElenco);
    qv::Splash splash(userInteraction);
    qv::setUserInteraction(&splash);
    splash.mostra();
    QString errore;
    if (!qv::InizializzaSettaggi(&errore)) {
        qv::MostraErrore(errore);
        return 1;
    }
    qv::InstallaFinestraTipoAdempimento(qv::MostraSelezioneAdempimento);
    qv::InstallaFinestreImmobiliEGaranzie();
    qv::InstallaOpzioniStampa(qv::serviziComandiPratica());
    // The intermediaries' Entratel secrets: the desktop keyring, else a passphrase file.
    const std::unique_ptr<qv::CredentialVault> vault = qv::makeDesktopVault();
    qv::setCredentialVault(vault.get());
    qv::InstallaServiziTelematici();
    qv::InstallaFinestraTabellaDelegati(qv::MostraTabellaDelegati);
    qv::InstallaFinestraInvioContoTerzi(qv::MostraInvioContoTerzi);
    qv::InstallaFinestraDatiAccessoEntratel(qv::MostraDatiAccessoEntratel);
    qv::InstallaFinestraConfermaInvio(qv::MostraConfermaInvio);
    qv::InstallaFinestraInvioFile(qv::MostraInvioFile);
    qv::InstallaFinestraConsoleRicevute(qv::MostraConsoleRicevute);
    qv::InstallaFinestraInfoAutoVerifica(qv::MostraInfoAutoVerifica);
    qv::InstallaFinestraImportazioneFileRLI(qv::MostraImportazioneFileRLI);
    qv::InstallaFinestraModelloRLI(qv::MostraModelloRLI);
    qv::InstallaFinestraVisualizzaTesto(qv::MostraVisualizzaTesto);
    qv::InstallaFinestraCedolareSecca(qv::MostraCalcoloCedolareSecca);
    qv::InstallaFinestraRavvedimento(qv::MostraRavvedimentoOperoso);
    qv::InstallaFinestraCanoniVariabili(qv::MostraCanoniVariabili);
    qv::InstallaFinestraSceltaAnnualita(qv::MostraSceltaAnnualita);
    qv::InstallaFinestraRinegoziazione(qv::MostraRinegoziazioneCanone);
    qv::InstallaFinestraAggiornamentoIstat(qv::MostraAggiornamentoIstat);
    qv::AppController controller;
    qv::InstallaTabelleServiziTelematici(&controller.tabelle());
    controller.AvviaAggiornamento = qv::AvviaAggiornamento;
    qv::InstallaFinestraTabellaBanche(
        [&controller](qv::TabellaBanche &t) { qv::MostraTabellaBanche(t, &controller.tabelle()); });
    qv::TMainForm w(controller);
    userInteraction.setProgressBar(w.cxProgressBar1());
    // Without a window manager to maximise it, the window still fills the screen.
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        w.setGeometry(schermo->availableGeometry());
    w.showMaximized();
    splash.inPrimoPiano();
    controller.NascondiSplash = [&splash] { splash.chiudi(); };
    controller.Avvia(QApplication::arguments().mid(1));
    if (controller.lTerminaProgramma) {
        w.close(); // an update was downloaded for the user to install
        return 0;
    }
    qv::CanaleMessaggi canale;
    canale.gestore = [&controller](const QString &m) { return controller.MessaggioProgrammaFratello(m); };
    canale.avvia(); // without it the program works on; only the suite's notices are missed
    // The command-line document opens from the event loop, once the window is on screen.
    if (!controller.cFileNameParametro.isEmpty())
        QTimer::singleShot(100, &controller, [&controller] { controller.ApriParametro(); });
    QTimer::singleShot(2000, &w, [&splash] { splash.chiudi(); });
    return app.exec();
}
