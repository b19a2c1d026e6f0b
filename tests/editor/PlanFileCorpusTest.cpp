/*
 * Replays the stored fuzzing inputs through the plan reader and keeps the seeds among them equal
 * to the files the fixtures produce. The first test reads whatever is in the corpus folder and
 * goes by the file name for what to expect; the second builds the seeds in memory and either
 * compares them with the stored files or, if a target folder is set in the environment, writes
 * them there.
 */
#include "PlanFixtures.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Both ways lead to the tests folder first: from <repo>/tests/editor of this source, or from
// <repo>/tests/data if the variable names that, one step up and then ../fuzz/corpus gives
// <repo>/fuzz/corpus.
QString corpusDir()
{
    const QByteArray data = qgetenv("DRUMO_TEST_DATA");
    const QString tests = data.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/.."
                                         : QString::fromLocal8Bit(data) + "/..";
    return QDir::cleanPath(tests + "/../fuzz/corpus");
}

}  // namespace

// Every saved input, the fuzzer's findings among them, must be read or
// refused without a fault; an accepted 3.0 file must survive a write and a
// second read unchanged. Seeds named good-* must be read, bad-* refused.
TEST(PlanFileCorpus, ReplaysEveryFile)
{
    const QFileInfoList files = QDir(corpusDir()).entryInfoList(QDir::Files, QDir::Name);
    // A wrong path gives an empty list, and the loop would then pass without testing anything.
    ASSERT_GE(files.size(), 10) << corpusDir().toStdString();
    for (const QFileInfo& f : files) {
        SCOPED_TRACE(f.fileName().toStdString());
        QByteArray bytes;
        QString error;
        ASSERT_TRUE(ReadFileWhole(f.filePath(), MaxPlanFileSize, &bytes, &error)) << error.toStdString();
        const PlanReadResult r = ReadPlanFile(bytes, f.fileName());
        if (f.fileName().startsWith("good-")) {
            EXPECT_TRUE(r.Ok()) << r.Error.toStdString();
        }
        if (f.fileName().startsWith("bad-")) {
            EXPECT_FALSE(r.Ok());
        }
        if (!r.Ok()) {
            // Refused inputs end here, but the message must name the file.
            EXPECT_TRUE(r.Error.contains(f.fileName()));
            continue;
        }
        if (const PlanV3* plan = std::get_if<PlanV3>(&r.Plan)) {
            const PlanWriteResult w = WritePlanFile(*plan, f.fileName());
            ASSERT_TRUE(w.Ok());
            const PlanReadResult again = ReadPlanFile(w.Bytes, f.fileName());
            ASSERT_TRUE(again.Ok());
            // Compared with the first written bytes, not with the input: an input may hold
            // oversized lengths or trailing bytes that the writer does not reproduce.
            EXPECT_EQ(WritePlanFile(std::get<PlanV3>(again.Plan), QString()).Bytes, w.Bytes);
        }
    }
}

// The seeds are the fixtures' files; after a change of the fixtures,
// DRUMO_WRITE_CORPUS=<repo>/fuzz/corpus test_editor writes them anew.
TEST(PlanFileCorpus, SeedsMatchTheirFixtures)
{
    // The wide-rows seed stores 8 bytes a row where 20 pixels need 4, so 96 bytes for 48. It and
    // the seeds with a trailing byte are named good because the reader has to accept them.
    std::vector<std::pair<QString, QByteArray>> seeds = {
        {"good-empty.dru", WritePlanFile(PlanV3(), QString()).Bytes},
        {"good-sample.dru", WritePlanFile(planfix::sample(), QString()).Bytes},
        {"good-v2.dru", planfix::encodeV2(planfix::sampleV2())},
        {"good-v2-empty.dru", planfix::encodeV2(PlanV2())},
        {"good-wide-rows.dru", planfix::onePartFile(20, 12, 8, 12, 96)},
        {"good-trailing-byte.dru", WritePlanFile(planfix::sample(), QString()).Bytes + QByteArray(1, '\0')},
        {"good-v2-trailing-byte.dru", planfix::encodeV2(planfix::sampleV2()) + "x"},
    };
    for (const planfix::Damaged& d : planfix::damagedFiles())
        seeds.emplace_back(QStringLiteral("bad-%1.dru").arg(d.name), d.bytes);

    const QString target = QString::fromLocal8Bit(qgetenv("DRUMO_WRITE_CORPUS"));
    for (const auto& [name, bytes] : seeds) {
        SCOPED_TRACE(name.toStdString());
        if (!target.isEmpty()) {
            ASSERT_TRUE(WriteFileWhole(target + "/" + name, bytes));
            continue;
        }
        QByteArray stored;
        ASSERT_TRUE(ReadFileWhole(corpusDir() + "/" + name, MaxPlanFileSize, &stored));
        EXPECT_EQ(stored, bytes);
    }
}
