#pragma once
// The program keeps one GUI thread and keeps its windows alive inside long
// work by pumping messages itself (run loop, delays, device reads).
#include <chrono>
#include <functional>

// Handles pending window events when an application exists; nothing otherwise.
void PumpMessages();

// For the fixed pumping points of fast work (the run loop's every so many
// host instructions): pumps as PumpMessages() does when at least PumpGap
// has passed since the last pump made here, else only reads the clock. A
// script that moves a byte per instruction then spends its time on its work
// instead of on an empty event queue, while Cancel, keys, the gauge and
// the window still answer within a few milliseconds.
void PumpMessagesWhenDue();
inline constexpr std::chrono::milliseconds PumpGap{4};

// The monotonic clock PumpMessagesWhenDue() reads. Tests put their own in;
// an empty function puts the steady clock back. The next call pumps.
using TPumpClock = std::function<std::chrono::steady_clock::time_point()>;
void SetPumpClock(TPumpClock clock);

// Waits `ms` milliseconds in steps of one millisecond, pumping messages after
// each step.
void PumpingSleep(int ms);

// Waits until window events have come and handles them: for waits that
// only the user ends. Without an application it sleeps one millisecond.
void WaitForMessages();
