#include "platform/Pump.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

TEST(Pump, WithoutApplicationNothingHappens)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    PumpMessages();
    const auto start = std::chrono::steady_clock::now();
    PumpingSleep(5);
    PumpingSleep(0);
    PumpingSleep(-3);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}

TEST(Pump, SleepKeepsEventsFlowing)
{
    int argc = 1;
    char name[] = "pump";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int fired = 0;
    QTimer::singleShot(0, [&] { ++fired; });
    PumpMessages();
    EXPECT_EQ(fired, 1);

    // A timer that falls due while the work sleeps is served inside the sleep.
    QTimer::singleShot(2, [&] { ++fired; });
    PumpingSleep(40);
    EXPECT_EQ(fired, 2);
}

// The run loop's fixed pumping points: a pump only once the gap since the
// last one has passed on the clock, so a fast script is not slowed by
// polling an empty queue, and never a longer wait than that gap.
TEST(Pump, WhenDuePumpsOnlyOnceTheGapHasPassed)
{
    int argc = 1;
    char name[] = "pump";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    using std::chrono::microseconds;
    std::chrono::steady_clock::time_point now{std::chrono::seconds(100)};
    SetPumpClock([&] { return now; });
    bool delivered = false;
    const auto pumped = [&] {
        delivered = false;
        QTimer::singleShot(0, [&] { delivered = true; });
        PumpMessagesWhenDue();
        const bool was = delivered;
        PumpMessages(); // nothing left over for the next step
        return was;
    };

    const struct {
        microseconds advance;
        bool pumps;
    } steps[] = {
        {microseconds(0), true}, // the first call pumps
        {microseconds(0), false},
        {PumpGap - microseconds(1), false},
        {microseconds(1), true}, // the gap has passed
        {microseconds(1), false},
        {PumpGap * 3, true},
        {PumpGap - microseconds(1), false}, // counted from the last pump, not in steps of the gap
        {PumpGap, true},
    };
    int i = 0;
    for (const auto& step : steps) {
        now += step.advance;
        EXPECT_EQ(pumped(), step.pumps) << "step " << i;
        ++i;
    }

    // Another clock starts afresh.
    SetPumpClock([&] { return now; });
    EXPECT_TRUE(pumped());
    SetPumpClock({});
    EXPECT_TRUE(pumped());
}
