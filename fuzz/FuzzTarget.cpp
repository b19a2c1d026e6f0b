// One libFuzzer target: DRUMO_FUZZ_CHECK names its check (FuzzChecks.h).
#include "fuzz/FuzzChecks.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Prepares the process once before the first input, and only where the chosen check needs an
// application.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (const FuzzTarget& t : FuzzTargets()) {
        if (t.check != &DRUMO_FUZZ_CHECK || !t.needsApplication)
            continue;
        // The 0 keeps a platform the caller has already set; the two directories below are
        // overwritten in any case.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Settings and library of the run's own, never the user's.
        static QTemporaryDir dir;
        QDir(dir.path()).mkpath("windir");
        QDir(dir.path()).mkpath("progdir");
        setenv("DRUMO_WINDIR", (dir.path() + "/windir").toLocal8Bit().constData(), 1);
        setenv("DRUMO_PROGRAMDIR", (dir.path() + "/progdir").toLocal8Bit().constData(), 1);
        // QApplication keeps references to argc and argv, so they have to outlive this function.
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Aborting makes libFuzzer report the input and keep it.
    if (!DRUMO_FUZZ_CHECK(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size))))
        std::abort();
    return 0;
}
