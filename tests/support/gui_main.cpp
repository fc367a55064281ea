// Test main for window tests: one application object on the offscreen
// platform, created before any widget exists, seeing only the fonts of
// fonts.conf.
#include "platform/Pump.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("FONTCONFIG_FILE", TARKU_TEST_FONTS);
    QApplication app(argc, argv);
    // Window tests play the user at the run loop's pumping points: each of
    // them pumps, as the pump's clock passes its gap at every look, so what
    // a test sees of a run does not hang on how fast this machine steps it.
    static std::chrono::steady_clock::time_point now;
    SetPumpClock([] { return now += PumpGap; });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
