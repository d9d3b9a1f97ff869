#include "platform/packetfile.h"
#include "store/variabilipopup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

void writePopup(const QString &folder)
{
    PacketData p;
    p.fields = {{"TIPO", FieldType::String, 2},  {"ORDINE", FieldType::Integer},
                {"IDUNICO", FieldType::Integer}, {"SEPARATOR", FieldType::Boolean},
                {"NOME", FieldType::String, 40}, {"DESCRIZIONE", FieldType::WideMemo}};
    auto row = [&](const char *tipo, int ordine, int id, bool sep, const char *nome) {
        p.rows.push_back({Value(tipo), Value(ordine), Value(id), Value(sep), Value(nome),
                          Value(QStringLiteral("aiuto ") + nome)});
    };
    row("01", 3, 7, false, "$LOCATORE$");
    row("11", 1, 9, false, "$DATAODIERNA$");
    row("02", 2, 1, false, "$DESTINATARIO$");
    row("01", 2, 5, true, "Parti");
    row("11", 3, 2, false, "$COMUNE$");
    savePacketFile(folder + "/VARIABILIPOPUP.CDS", p, PacketFormat::Binary);
}

void writePraticaVariables(const QString &folder, int rows)
{
    PacketData p;
    p.fields = {{"IDUNICO", FieldType::Integer},
                {"ORDINE", FieldType::Integer},
                {"NOME", FieldType::WideString, 40},
                {"DESCRIZIONE", FieldType::WideMemo}};
    for (int i = 0; i < rows; ++i)
        p.rows.push_back(
            {Value(i + 1), Value(rows - i), Value(QStringLiteral("VAR%1").arg(i + 1)), Value("d")});
    // Written by Windows in lower case: found all the same.
    savePacketFile(folder + "/variabili.xml", p, PacketFormat::Xml);
}

QStringList captions(const std::vector<VoceMenuVariabili> &voci)
{
    QStringList out;
    for (const auto &v : voci)
        out << (v.separatore ? "--" + v.caption : v.caption);
    return out;
}

} // namespace

TEST(VociMenuVariabili, ClauseEditorListsKindsInOrderThenThePraticasVariables)
{
    QTemporaryDir system, pratica;
    writePopup(system.path());
    writePraticaVariables(pratica.path(), 2);
    QString errore;
    const auto voci = VociMenuVariabili("01", system.path(), pratica.path(), &errore);
    EXPECT_TRUE(errore.isEmpty());
    EXPECT_EQ(captions(voci), QStringList({"$DATAODIERNA$", "--Parti", "$COMUNE$", "$LOCATORE$",
                                           "--Variabili pratica", "$VAR2$", "$VAR1$"}));
    EXPECT_EQ(voci[0].descrizione, "aiuto $DATAODIERNA$");

    // A letter editor has no pratica section, even with a folder.
    EXPECT_EQ(captions(VociMenuVariabili("02", system.path(), pratica.path())),
              QStringList({"$DATAODIERNA$", "$DESTINATARIO$", "$COMUNE$"}));

    // A pratica without variables adds no section.
    QTemporaryDir empty;
    writePraticaVariables(empty.path(), 0);
    EXPECT_EQ(VociMenuVariabili("01", system.path(), empty.path()).size(), 4u);
}

TEST(VociMenuVariabili, MissingOrDamagedTablesGiveNoEntries)
{
    QTemporaryDir system;
    QString errore;
    EXPECT_TRUE(VociMenuVariabili("01", system.path(), QString(), &errore).empty());
    EXPECT_TRUE(errore.isEmpty());
    QFile f(system.filePath("VARIABILIPOPUP.CDS"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    f.close();
    EXPECT_TRUE(VociMenuVariabili("01", system.path(), QString(), &errore).empty());
    EXPECT_FALSE(errore.isEmpty());
}
