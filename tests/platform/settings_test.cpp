#include "platform/settings.h"

#include "tempsettings.h"

#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace qv;

TEST(Settings, ValuesRoundTripUnderRegistryKeyNames)
{
    TempSettings t;
    EXPECT_FALSE(Settings::keyExists(SettingsScope::Machine, kChiaveProgramma));
    EXPECT_FALSE(Settings::value(SettingsScope::Machine, kChiaveProgramma, "DataPath").has_value());
    EXPECT_EQ(Settings::value(SettingsScope::Machine, kChiaveProgramma, "DataPath", "x"), "x");

    ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "DataPath", "/srv/pratiche"));
    ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProduttore, "CommonPath", "/srv/comune"));
    ASSERT_TRUE(Settings::setValue(SettingsScope::User, kChiaveMRU, "MAIN", "a\r\nb"));

    EXPECT_TRUE(Settings::keyExists(SettingsScope::Machine, kChiaveProgramma));
    EXPECT_EQ(Settings::value(SettingsScope::Machine, kChiaveProgramma, "DataPath").value(), "/srv/pratiche");
    EXPECT_EQ(Settings::value(SettingsScope::Machine, kChiaveProduttore, "CommonPath").value(),
              "/srv/comune");
    // The two files are apart: the user file holds only the user's values.
    EXPECT_FALSE(Settings::value(SettingsScope::User, kChiaveProgramma, "DataPath").has_value());
    EXPECT_EQ(Settings::value(SettingsScope::User, kChiaveMRU, "MAIN").value(), "a\r\nb");
    EXPECT_TRUE(QFile::exists(t.machineFile()));
    EXPECT_TRUE(QFile::exists(t.userFile()));
}

TEST(Settings, LocationsFromSetterThenEnvironmentThenXdg)
{
    TempSettings t;
    Settings::setMachineFile({});
    Settings::setUserFile({});
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(t.path("xdg1") + ":" + t.path("xdg2")));
    EXPECT_EQ(Settings::machineFile(), t.path("xdg1/qualtavo/qualtavo.ini"));
    EXPECT_EQ(Settings::userFile(), t.path("home/.config/qualtavo/qualtavo.ini"));

    qputenv("QUALTAVO_MACHINE_SETTINGS", QFile::encodeName(t.path("m.ini")));
    qputenv("QUALTAVO_USER_SETTINGS", QFile::encodeName(t.path("u.ini")));
    EXPECT_EQ(Settings::machineFile(), t.path("m.ini"));
    EXPECT_EQ(Settings::userFile(), t.path("u.ini"));

    Settings::setMachineFile(t.path("set.ini"));
    EXPECT_EQ(Settings::machineFile(), t.path("set.ini"));
}

TEST(Settings, AdministratorMeansMachineFileWritable)
{
    TempSettings t;
    EXPECT_TRUE(Settings::machineWritable()); // missing, but its folder can be made
    Settings::setMachineFile(t.path("a/b/c/machine.ini"));
    EXPECT_TRUE(Settings::machineWritable()) << "several missing levels";
    ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "BinPath", "/opt/q"));
    EXPECT_TRUE(QFile::exists(t.path("a/b/c/machine.ini")));
    Settings::setMachineFile(t.machineFile());
    ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "BinPath", "/opt/q"));
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes any file";
    QFile::setPermissions(t.machineFile(), QFile::ReadOwner | QFile::ReadOther);
    EXPECT_FALSE(Settings::machineWritable());
    EXPECT_FALSE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "BinPath", "/tmp"));
    EXPECT_EQ(Settings::value(SettingsScope::Machine, kChiaveProgramma, "BinPath").value(), "/opt/q");
}
