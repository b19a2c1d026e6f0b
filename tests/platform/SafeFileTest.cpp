#include "platform/SafeFile.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(SafeFile, ReplacesTheTargetAndLeavesNothingBeside)
{
    const QString dir = testenv::freshDir("safefile");
    const QString name = dir + "/plan.dru";
    ASSERT_TRUE(WriteFileWhole(name, "alt"));
    ASSERT_TRUE(WriteFileWhole(name, "neu und länger"));
    EXPECT_EQ(contents(name), QByteArray("neu und länger"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.dru"});

    QByteArray read;
    QString error;
    ASSERT_TRUE(ReadFileWhole(name, 100, &read, &error));
    EXPECT_EQ(read, QByteArray("neu und länger"));
}

TEST(SafeFile, ReportsFailureInGermanAndChangesNothing)
{
    const QString dir = testenv::freshDir("safefail");
    QString error;
    EXPECT_FALSE(WriteFileWhole(dir + "/fehlt/plan.dru", "x", &error));
    EXPECT_TRUE(error.startsWith("Die Datei " + dir + "/fehlt/plan.dru konnte nicht geschrieben werden."));

    // A directory in the target's place is not replaced.
    ASSERT_TRUE(QDir(dir).mkdir("ordner"));
    EXPECT_FALSE(WriteFileWhole(dir + "/ordner", "x", &error));
    EXPECT_TRUE(QFileInfo(dir + "/ordner").isDir());
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(SafeFile, RefusesMissingAndOversizedFiles)
{
    const QString dir = testenv::freshDir("saferead");
    QByteArray data = "vorher";
    QString error;
    EXPECT_FALSE(ReadFileWhole(dir + "/fehlt.dru", 100, &data, &error));
    EXPECT_TRUE(error.contains("konnte nicht gelesen werden"));
    ASSERT_TRUE(WriteFileWhole(dir + "/gross.dru", QByteArray(101, 'x')));
    EXPECT_FALSE(ReadFileWhole(dir + "/gross.dru", 100, &data, &error));
    EXPECT_TRUE(error.contains("zu groß"));
    EXPECT_EQ(data, QByteArray("vorher"));
    EXPECT_TRUE(ReadFileWhole(dir + "/gross.dru", 101, &data, &error));
    EXPECT_EQ(data.size(), 101);
}
