/*
 * Pumps the GUI event queue from inside long work, either at every call or at most once per
 * PumpGap; the clock and the time of the last due pump are shared statics that SetPumpClock resets
 * together.
 */
#include "platform/Pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <optional>
#include <thread>

namespace {

TPumpClock& PumpClock()
{
    static TPumpClock clock;
    return clock;
}

std::optional<std::chrono::steady_clock::time_point>& LastDuePump()
{
    static std::optional<std::chrono::steady_clock::time_point> last;
    return last;
}

} // namespace

void PumpMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void PumpMessagesWhenDue()
{
    const TPumpClock& clock = PumpClock();
    const auto now = clock ? clock() : std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point>& last = LastDuePump();
    // With a 4 ms gap, calls at 0, 3 and 5 ms pump at 0 and 5 only, and the first call after a
    // reset always pumps.
    if (last && now - *last < PumpGap)
        return;
    last = now;
    PumpMessages();
}

void SetPumpClock(TPumpClock clock)
{
    PumpClock() = std::move(clock);
    LastDuePump().reset();
}

void PumpingSleep(int ms)
{
    for (int i = 0; i < ms; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PumpMessages();
    }
}

void WaitForMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
