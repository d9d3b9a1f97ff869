// The shipped contract models and variable tables in data/: every model loads, its tree is
// sound, every text parses as RTF and uses only variables the program knows.
#include "platform/packetfile.h"
#include "platform/rtfreader.h"
#include "store/nuovapratica.h"
#include "store/settaggi.h"
#include "store/tipicontratto.h"
#include "store/variabilipopup.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <map>

using namespace qv;

namespace
{

const QString kDati = QStringLiteral(QV_SOURCE_DIR "/data");

QString campo(const PacketData &p, const std::vector<Value> &r, const char *nome)
{
    const int i = p.fieldIndex(QLatin1String(nome));
    EXPECT_GE(i, 0) << nome;
    return i < 0 ? QString() : r[size_t(i)].toString();
}

int intero(const PacketData &p, const std::vector<Value> &r, const char *nome)
{
    return campo(p, r, nome).toInt();
}

// Names a text may use: the built-in contract tokens of the variables menu and the system
// variables of a pratica.
QSet<QString> nomiNoti()
{
    QSet<QString> noti;
    for (const VoceMenuVariabili &v : VociMenuVariabili(QStringLiteral("01"), kDati, {}))
        if (!v.separatore)
            for (const auto &m :
                 QRegularExpression(QStringLiteral("\\$[A-Z0-9-]+\\$")).globalMatch(v.caption))
                noti << m.captured();
    const PacketData variabili = loadPacketFile(kDati + "/VARIABILI.CDS");
    for (const auto &r : variabili.rows)
        noti << QLatin1Char('$') + campo(variabili, r, "NOME") + QLatin1Char('$');
    return noti;
}

} // namespace

TEST(ModelliContratto, EveryShippedModelIsASoundTreeOfReadableClauses)
{
    const QSet<QString> noti = nomiNoti();
    ASSERT_TRUE(noti.contains(QStringLiteral("$ARTICOLO$")));
    ASSERT_TRUE(noti.contains(QStringLiteral("$IMMOBILE-COMPOSIZIONE$")));
    const QRegularExpression token(QStringLiteral("\\$[A-Za-z0-9-]+\\$"));

    for (const TipoContratto &t : TipiContratto()) {
        const QString nome = QString::fromUtf16(t.modello);
        SCOPED_TRACE(nome.toStdString());
        const PacketData p = loadPacketFile(kDati + "/CONTRATTI/" + nome);
        for (const char *f : {"IDUNICO", "PADRE", "ORDINE", "TIPONODO", "DESCRIZIONE", "TESTO", "DASTAMPARE"})
            EXPECT_GE(p.fieldIndex(QLatin1String(f)), 0) << f;
        EXPECT_EQ(p.fields[p.fieldIndex("IDUNICO")].type, FieldType::AutoInc);
        EXPECT_EQ(p.fields[p.fieldIndex("DASTAMPARE")].type, FieldType::Integer);
        ASSERT_GT(p.rows.size(), 5u);

        std::map<int, int> padre;
        QSet<QString> chiavi; // PADRE;ORDINE;IDUNICO is the editor's unique index
        int titoli = 0;
        QStringList descrizioni;
        for (const auto &r : p.rows) {
            const int id = intero(p, r, "IDUNICO");
            EXPECT_TRUE(padre.emplace(id, intero(p, r, "PADRE")).second) << "IDUNICO doppio " << id;
            chiavi << QStringLiteral("%1;%2").arg(intero(p, r, "PADRE")).arg(intero(p, r, "ORDINE"));
            const int stampa = intero(p, r, "DASTAMPARE");
            EXPECT_TRUE(stampa >= 0 && stampa <= 3);
            if (intero(p, r, "TIPONODO") == 0) {
                ++titoli;
                EXPECT_EQ(id, 1);
                EXPECT_EQ(intero(p, r, "PADRE"), 0);
            } else {
                EXPECT_EQ(intero(p, r, "TIPONODO"), 1);
                EXPECT_EQ(intero(p, r, "PADRE"), 1);
                descrizioni << campo(p, r, "DESCRIZIONE");
            }
            // The clause parses, says something, keeps accented letters as \'hh escapes.
            const QString testo = campo(p, r, "TESTO");
            EXPECT_TRUE(std::all_of(testo.begin(), testo.end(), [](QChar c) { return c.unicode() < 128; }));
            QTextDocument doc;
            QString errore;
            EXPECT_TRUE(readRtf(testo.toLatin1(), doc, &errore)) << errore.toStdString();
            EXPECT_FALSE(doc.toPlainText().trimmed().isEmpty()) << id;
            EXPECT_FALSE(doc.toPlainText().contains(QLatin1Char('\\'))) << id;
            for (const auto &m : token.globalMatch(testo))
                EXPECT_TRUE(noti.contains(m.captured())) << m.captured().toStdString() << " in " << id;
        }
        EXPECT_EQ(titoli, 1);
        EXPECT_EQ(chiavi.size(), qsizetype(p.rows.size()));
        for (auto [id, su] : padre) {
            // Walking up from any node reaches the root within as many steps as there are nodes.
            int passi = 0;
            for (int n = id; n != 0 && passi <= int(padre.size()); ++passi) {
                ASSERT_TRUE(padre.count(n)) << "PADRE inesistente sopra " << id;
                n = padre[n];
            }
            EXPECT_LE(passi, int(padre.size())) << "ciclo da " << id;
        }
        EXPECT_EQ(descrizioni.last(), QStringLiteral("FIRME"));
        EXPECT_TRUE(descrizioni.contains(QStringLiteral("REGISTRAZIONE DEL CONTRATTO")));
    }
}

TEST(ModelliContratto, ResidentialModelsCarryTheFlatRateChoice)
{
    // The flat-rate clause prints only with the cedolare secca, the ISTAT update only without it.
    for (const char *nome :
         {"01 - ABITATIVO.XML", "02 - ABITATIVO AGEVOLATO.XML", "03 - ABITATIVO TRANSITORIO.XML",
          "04 - ABITATIVO STUDENTI.XML", "06 - TURISTICO.XML"}) {
        SCOPED_TRACE(nome);
        const PacketData p = loadPacketFile(kDati + "/CONTRATTI/" + nome);
        std::map<QString, int> stampa;
        for (const auto &r : p.rows)
            stampa[campo(p, r, "DESCRIZIONE")] = intero(p, r, "DASTAMPARE");
        EXPECT_EQ(stampa[QStringLiteral("CEDOLARE SECCA")], 2);
        if (stampa.count(QStringLiteral("AGGIORNAMENTO ISTAT"))) {
            EXPECT_EQ(stampa[QStringLiteral("AGGIORNAMENTO ISTAT")], 3);
        }
    }
    const PacketData commerciale = loadPacketFile(kDati + "/CONTRATTI/07 - NON ABITATIVO.XML");
    for (const auto &r : commerciale.rows)
        EXPECT_NE(campo(commerciale, r, "DESCRIZIONE"), QStringLiteral("CEDOLARE SECCA"));
}

TEST(ModelliContratto, ShippedVariablesTables)
{
    // Every system variable once, as a system row.
    const PacketData v = loadPacketFile(kDati + "/VARIABILI.CDS");
    QStringList nomi;
    for (const auto &r : v.rows) {
        nomi << campo(v, r, "NOME");
        EXPECT_TRUE(r[size_t(v.fieldIndex("SISTEMA"))].toBool()) << nomi.last().toStdString();
    }
    EXPECT_EQ(nomi.size(), 24);
    EXPECT_EQ(QSet<QString>(nomi.begin(), nomi.end()).size(), 24);
    EXPECT_TRUE(nomi.contains(QStringLiteral("VALORE-BENE-COMODATO")));

    // Clauses see their own tokens and the common ones, letters theirs and the common ones.
    QStringList clausole, lettere;
    for (const auto &x : VociMenuVariabili(QStringLiteral("01"), kDati, {}))
        clausole << x.caption;
    for (const auto &x : VociMenuVariabili(QStringLiteral("10"), kDati, {}))
        lettere << x.caption;
    EXPECT_EQ(clausole.first(), QStringLiteral("Articolo"));
    EXPECT_TRUE(clausole.contains(QStringLiteral("$CANONEANNUALE$ ($CANONEANNUALE-IN-LETTERE$)")));
    EXPECT_TRUE(clausole.contains(QStringLiteral("$DATASTIPULA$")));
    EXPECT_FALSE(clausole.contains(QStringLiteral("$ILSIGNORE$")));
    EXPECT_TRUE(lettere.contains(QStringLiteral("$ILSIGNORE$")));
    EXPECT_TRUE(lettere.contains(QStringLiteral("$DATASTIPULA$")));
    EXPECT_FALSE(lettere.contains(QStringLiteral("$ARTICOLO$")));
}

TEST(ModelliContratto, NewPraticaGetsItsShippedContract)
{
    QTemporaryDir dir;
    const QString saved = cSystemPath;
    cSystemPath = kDati;
    for (const TipoContratto &t : TipiContratto()) {
        const QString cartella = dir.filePath(QString::number(t.codice));
        QDir().mkpath(cartella);
        EXPECT_TRUE(CreaFileContratto(cartella, t.codice)) << t.codice;
        const PacketData p = loadPacketFile(cartella + "/CONTRATTO.XML");
        EXPECT_EQ(campo(p, p.rows.front(), "DESCRIZIONE").isEmpty(), false);
    }
    cSystemPath = saved;
}
