/*
 * Provides the name table behind the host's variables, arrays and procedures, and the running side
 * of THost: starting a procedure, halting on faults, waiting out delays and closing device blocks.
 * TNameTable keeps its entries in a vector and maps each name to a position. Every delete or
 * truncate rebuilds that map, so the positions stay correct. Each Fault helper sets halted_,
 * stores its message in RunError and returns StepFault.
 */
#include "engine/Engine.h"
#include "engine/uAsmMnemonics.h"
#include "engine/uFindSignature.h"
#include "engine/uHost.h"
#include "platform/Cp1251.h"
#include "platform/Pump.h"
#include "platform/SysUtils.h"

#include <utility>

int TNameTable::IndexOf(const std::string& name) const
{
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

int TNameTable::Add(const std::string& name, int32_t number, int32_t size)
{
    entries_.push_back({name, number, size});
    // emplace keeps an existing key, so with duplicate names IndexOf finds the first entry.
    index_.emplace(name, Count() - 1);
    return Count() - 1;
}

void TNameTable::Set(int index, int32_t number, int32_t size)
{
    auto& e = entries_.at(static_cast<size_t>(index));
    e.Number = number;
    e.Size = size;
}

void TNameTable::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    entries_.erase(entries_.begin() + index);
    Reindex();
}

void TNameTable::Truncate(int count)
{
    // A negative count, or one not below Count(), leaves the table unchanged.
    if (count < 0 || count >= Count())
        return;
    entries_.resize(static_cast<size_t>(count));
    Reindex();
}

void TNameTable::Clear()
{
    entries_.clear();
    index_.clear();
}

void TNameTable::Reindex()
{
    index_.clear();
    for (int i = 0; i < Count(); ++i)
        index_.emplace(entries_[static_cast<size_t>(i)].Name, i);
}

THost::THost()
    : Code(CodeWords, 0), Vars(VarWords, 0), ArrayStore(ArrayWords, 0), DelayWait([](int ms) { PumpingSleep(ms); })
{
}

bool THost::SelectProcedure(const std::string& name)
{
    // Procedures are keyed by "PROC" plus the upper-cased name, so selection ignores case.
    const int i = Procedures.IndexOf("PROC" + AnsiUpperCase(name));
    if (i < 0)
        return false;
    // Execution starts at the procedure's address with an empty stack and any earlier fault
    // cleared.
    PC = Procedures[i].Number;
    SP = 0;
    halted_ = false;
    RunError.clear();
    RunLinkLost = false;
    return true;
}

int THost::Fault(std::string message)
{
    halted_ = true;
    RunError = std::move(message);
    return StepFault;
}

int THost::FaultAddress()
{
    return Fault("Host program stopped: address " + IntToStr(PC) + " is outside the program.");
}

int THost::FaultVariable(uint32_t index)
{
    // PC - 2 is the address of the two-word instruction that faulted.
    return Fault("Host program stopped: variable " + IntToStr(index) + " does not exist (address " + IntToStr(PC - 2) +
                 ").");
}

int THost::FaultCallDepth()
{
    return Fault("Host program stopped: calls nested deeper than " + IntToStr(MaxCallDepth) + " (address " +
                 IntToStr(PC - 2) + ").");
}

int THost::FaultArrayIndex()
{
    return Fault("Host program stopped: array index " + IntToStr(APtr) + " is outside the arrays (address " +
                 IntToStr(PC - 2) + ").");
}

int THost::FaultOpcode(uint32_t op)
{
    return Fault("Host program stopped: unknown instruction " + IntToStr(op) + " at address " + IntToStr(PC - 2) + ".");
}

void THost::Delay(uint32_t count)
{
    // Counts that turn negative when cast to int32 mean no wait.
    int32_t ms = static_cast<int32_t>(count);
    if (ms <= 0 || !DelayWait)
        return;
    if (!StopWaiting) {
        DelayWait(ms);
        return;
    }
    // With a stop test, the wait runs in 1 ms steps so a stop ends it early; e.g. Delay(300) calls
    // DelayWait(1) at most 300 times.
    for (; ms > 0 && !StopWaiting(); --ms)
        DelayWait(1);
}

void THost::BeginUsbBlock() { BeginBlock(); }

int THost::EndUsbBlock()
{
    if (EndBlock())
        return StepContinue;
    RunLinkLost = true;
    return Fault(UsbLinkLostText);
}

uint32_t THost::FindSignature(uint32_t signature)
{
    std::string chipEntry;
    // Only success matters: the entry text found is discarded, and the result is 1 or 0.
    return FindModuleBySignature(static_cast<int32_t>(signature), chipEntry) ? 1 : 0;
}

