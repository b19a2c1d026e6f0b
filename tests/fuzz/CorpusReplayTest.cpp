#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "fuzz/FuzzChecks.h"
#include "platform/SafeFile.h"

namespace {

QString fuzzDir()
{
    const QString dir = qEnvironmentVariable("DRUMO_FUZZ_DIR");
    return dir.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../../fuzz" : dir;
}

QFileInfoList corpus(const char* name)
{
    return QDir(fuzzDir() + "/" + name).entryInfoList(QDir::Files, QDir::Name);
}

} // namespace

// Every saved input of every target, the fuzzers' findings among them, must
// pass the target's own check again: no fault, and its round trip holds.
TEST(FuzzCorpus, EveryTargetPassesOnItsCorpus)
{
    for (const FuzzTarget& t : FuzzTargets()) {
        const QFileInfoList files = corpus(t.corpus);
        EXPECT_GE(files.size(), 3) << t.name << " in " << fuzzDir().toStdString();
        for (const QFileInfo& f : files) {
            QByteArray bytes;
            ASSERT_TRUE(ReadFileWhole(f.filePath(), 64 * 1024 * 1024, &bytes)) << f.filePath().toStdString();
            EXPECT_TRUE(t.check(bytes)) << t.name << ": " << f.fileName().toStdString();
        }
    }
}

// The schematic corpus is the elements' too: every file the reader takes
// builds elements that save as they were built.
TEST(FuzzCorpus, SchematicCorpusBuildsElements)
{
    for (const QFileInfo& f : corpus("corpus")) {
        QByteArray bytes;
        ASSERT_TRUE(ReadFileWhole(f.filePath(), 64 * 1024 * 1024, &bytes));
        EXPECT_TRUE(CheckPlanElements(bytes)) << f.fileName().toStdString();
    }
}
