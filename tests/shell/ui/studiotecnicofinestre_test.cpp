// The exchange with the technical-office suite as a user lives it: the main window's entry asks
// the suite (a stand-in listening on the suite's socket) for tenants, the suite writes its file
// and sends its message on the program's own socket, and the tenants appear in the pratica.
#include "fotografia.h"
#include "platform/packetfile.h"
#include "programdata.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/canalemessaggi.h"
#include "shell/studiotecnico.h"
#include "shell/ui/mainform.h"
#include "shell/ui/praticaform.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "studiotecnicofinto.h"
#include "tempsettings.h"

#include <QApplication>
#include <QLocalSocket>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

TEST(StudioTecnicoFinestre, TenantsAskedFromTheMenuArriveFromTheSuite)
{
    TempSettings settings;
    ProgramData installazione(settings.root(), false);
    ASSERT_TRUE(installazione.ok());
    ScriptedUserInteraction user;
    AppController app;
    ASSERT_TRUE(app.Avvia()) << user.texts().join('|').toStdString();
    TMainForm w(app);
    w.show();

    QTemporaryDir dir;
    const QString nostro = dir.filePath("qualtavo");
    CanaleMessaggi canale;
    canale.gestore = [&](const QString &m) { return app.MessaggioProgrammaFratello(m); };
    ASSERT_TRUE(canale.avvia(nostro));

    StudioTecnicoFinto suite;
    QStringList risposte;
    suite.risposta = [&](const QString &messaggio) {
        if (messaggio != kMessaggioRichiestaSoggetti)
            return;
        PacketData p;
        p.fields = CampiDaTracciato("COGNOME:W60 NOME:W60 TIPOLOGIA:W30 NAZIONEDIRES:W30");
        p.rows = {{Value("VERDI"), Value("LUCA"), Value("PERSONA FISICA"), Value("ITALIA")},
                  {Value("NERI"), Value("ADA"), Value("PERSONA FISICA"), Value()}};
        savePacketFile(cTempPath + "/NUSKOSTUDIO.XML", p, PacketFormat::Xml);
        auto *s = new QLocalSocket(&suite);
        QObject::connect(s, &QLocalSocket::readyRead, s, [s, &risposte] {
            while (s->canReadLine())
                risposte << QString::fromUtf8(s->readLine()).trimmed();
        });
        s->connectToServer(nostro);
        s->write(kMessaggioStudioTecnico.toUtf8() + "\n");
    };

    Pratica *p = app.NuovaPratica(1);
    ASSERT_NE(p, nullptr);
    QApplication::processEvents();
    auto *editor = w.finestra(p)->findChild<TPraticaForm *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->paginaCorrente(), TPraticaForm::PaginaDatiGenerali);

    w.azione("Importazione dati conduttori da NUSKO Studio Tecnico ...")->trigger();
    // The tenants page is shown first, as its entry in the navigation shows it.
    EXPECT_EQ(editor->paginaCorrente(), TPraticaForm::PaginaSoggetti);
    EXPECT_EQ(p->tipoSoggettiMostrati(), 1);
    auto *griglia = editor->findChild<QTableView *>("cxGridSOGGETTI");
    ASSERT_TRUE(QTest::qWaitFor([&] { return griglia->model()->rowCount() == 2; }, 5000))
        << user.texts().join('|').toStdString();
    EXPECT_EQ(suite.ricevuti, QStringList{"CALL_Q7V_TO_NUSKOSYSTRAY"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !risposte.isEmpty(); }, 3000));
    EXPECT_EQ(risposte, QStringList{"-999"});

    ClientDataSet &s = p->ClientDataSetSOGGETTI;
    QStringList tenants;
    for (s.first(); !s.eof(); s.next())
        tenants << QStringList{s.value("COGNOME-RAGSOC").toString(), s.value("TIPO").toString(),
                               s.value("TIPOLOGIACONDUTTORE").toString(), s.value("NAZIONEDIRES").toString()}
                       .join(' ');
    tenants.sort();
    EXPECT_EQ(tenants, (QStringList{"NERI 2 3 italiana", "VERDI 2 3 italiana"}));
    Fotografa(w, "studiotecnico-conduttori");
    EXPECT_FALSE(QFile::exists(cTempPath + "/NUSKOSTUDIO.XML")) << "taken once";
    EXPECT_TRUE(user.messages.empty()) << user.texts().join('|').toStdString();

    p->setPraticaModificata(false);
    app.ChiudiTutte();
    w.close();
}
