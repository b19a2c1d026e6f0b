#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "support/TestEnv.h"

int main(int argc, char** argv)
{
    // Headless even for test discovery at build time.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testenv::isolateSettings();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
