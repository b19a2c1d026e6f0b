#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "support/PrintService.h"
#include "support/TestEnv.h"
#include "support/XServer.h"

// The sanitizers' settings live in the binaries, so a test run by hand or by
// CTest checks the same.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks inside the system libraries Qt loads, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libglib\n"
           "leak:FcInit\n";
}

namespace {

// Each test starts with the pointer beside its windows, not where the last
// test's input left it.
class PointerParking : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { testenv::parkPointer(); }
};

} // namespace

int main(int argc, char** argv)
{
    // --own-display: on a real X server of this process's own, else headless
    // (test discovery at build time included).
    bool ownDisplay = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--own-display") == 0) {
            ownDisplay = true;
            for (int j = i; j < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    if (ownDisplay)
        testenv::startOwnDisplay();
    else
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testenv::isolateSettings();
    testenv::isolatePrinting();
    int rc = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        if (ownDisplay)
            ::testing::UnitTest::GetInstance()->listeners().Append(new PointerParking);
        rc = RUN_ALL_TESTS();
    }
    // The servers go only after the application has let go of its display.
    testenv::stopOwnDisplay();
    return rc;
}
