/*
 * Runs device code against a simulated line model. LoadCode copies the code, and Decode turns
 * every address into a TDecoded entry once, so Run only indexes decoded_. Start sets the entry
 * point, clears the call stack and fault, and refuses to run when the chip's image was lost. Each
 * Run executes from pc_ until the code waits for a USB byte, has put out the wanted bytes, returns
 * from its top level, faults, or runs too long without a USB exchange. Execute does one
 * instruction on data_, the latch, levels and clock, the byte queues and buffer_, and reports side
 * effects through step flags.
 */
#include "vprog/DeviceCpu.h"

#include "platform/SysUtils.h"

#include <cstring>

TDeviceCpu::TDeviceCpu(TLineModel& lines, TByteQueue& input, TByteQueue& output)
    : lines_(lines), input_(input), output_(output), decoded_(CodeSize), buffer_(DataBufferSize, 0)
{
    // Fills decoded_ at once, so Run finds an entry for every address even before any LoadCode.
    Decode();
}

void TDeviceCpu::LoadCode(const uint8_t* code, size_t size)
{
    code_.fill(0);
    // The whole code area is cleared first and longer code is cut to its size, so no bytes of
    // earlier code remain.
    if (size > 0)
        std::memcpy(code_.data(), code, std::min(size, code_.size()));
    Decode();
}

void TDeviceCpu::Decode()
{
    // Every address is decoded, not just instruction starts, so a jump into the middle of an
    // instruction still finds an entry.
    for (int address = 0; address < CodeSize; ++address)
        decoded_[static_cast<size_t>(address)] = DecodeAt(address);
}

TDeviceCpu::TDecoded TDeviceCpu::DecodeAt(int address) const
{
    TDecoded d{};
    const TDevCommand* command = DevCommandByCode(code_[static_cast<size_t>(address)]);
    if (!command) {
        d.Op = OpInvalid;
        return d;
    }
    d.Size = static_cast<uint8_t>(command->Length);
    if (address + command->Length > CodeSize) {
        // An instruction longer than the space left keeps its size but is marked, so it faults
        // when reached instead of being decoded from bytes past the end.
        d.Op = OpPastEnd;
        return d;
    }
    d.Op = static_cast<uint8_t>(command - DevCommands);
    const uint8_t* b = code_.data() + address;
    switch (command->OperandClass) {
    case ocRegReg: case ocRegBit: case ocPortReg: case ocRegShift: // two 5-bit fields
        // The low 2 bits of b[0] above the top 3 bits of b[1] form A, and the low 5 bits of b[1]
        // form B: b[0] ending in 01 with b[1] 0x45 gives A 10 and B 5.
        d.A = static_cast<uint8_t>(((b[0] & 3) << 3) | (b[1] >> 5));
        d.B = b[1] & 31;
        break;
    case ocRegWord:
        d.A = b[1] & 31;
        d.K = static_cast<uint16_t>((b[2] << 8) | b[3]);
        break;
    case ocPortByte:
        d.A = b[0] & 3;
        d.K = b[1];
        break;
    case ocLabel:
        // A 10-bit target from the low 2 bits of b[0] and all of b[1]: 2 and 0x10 give 0x210.
        d.K = static_cast<uint16_t>(((b[0] & 3) << 8) | b[1]);
        break;
    case ocReg:
        d.A = b[1] & 31;
        break;
    case ocAddress: case ocByte:
        d.A = b[1];
        d.K = b[1];
        break;
    case ocWord:
        d.K = static_cast<uint16_t>((b[1] << 8) | b[2]);
        break;
    case ocTwoBytes:
        d.A = b[1];
        d.B = b[2];
        break;
    case ocThreeBytes:
        d.A = b[1];
        d.B = b[2];
        d.C = b[3];
        break;
    case ocNone: case ocUnused: case ocEnd:
        break;
    }
    return d;
}

uint16_t TDeviceCpu::Word(uint8_t address) const
{
    // The word is little-endian, and address + 1u is unsigned, so address 255 reads index 256
    // rather than 0.
    return static_cast<uint16_t>(data_[address] | (data_[address + 1u] << 8));
}

void TDeviceCpu::SetWord(uint8_t address, uint16_t value)
{
    data_[address] = static_cast<uint8_t>(value);
    data_[address + 1u] = static_cast<uint8_t>(value >> 8);
}

uint16_t TDeviceCpu::Register(int n) const
{
    // R30 and R31 lie past address 255, out of reach of Word.
    const auto at = static_cast<size_t>(RegisterAddress(n & 31));
    // n & 31 folds any number into 0..31; the pair is little-endian, as in Word.
    return static_cast<uint16_t>(data_[at] | (data_[at + 1] << 8));
}

void TDeviceCpu::Start(uint16_t address)
{
    pc_ = address;
    depth_ = 0;
    running_ = true;
    sinceExchange_ = 0;
    fault_.clear();
    // A chip whose image was replaced or deleted under it keeps nothing
    // any more, and what it holds is no longer what the image at its name
    // holds: the procedure does not run. It still takes what the host sends
    // it, so that none of that is taken for commands, and answers nothing
    // until the host resets the firmware; its fault says why.
    const std::string lost = lines_.ImageLost();
    refused_ = !lost.empty();
    if (refused_)
        fault_ = FaultAt(lost);
}

std::string TDeviceCpu::FaultAt(const std::string& text) const
{
    // Uses pc_, which Run sets to the address of the faulting instruction before calling Fail.
    return text + " at device code address " + IntToHex(pc_, 4);
}

TDeviceStop TDeviceCpu::Fail(const std::string& text)
{
    fault_ = FaultAt(text);
    running_ = false;
    return TDeviceStop::Fault;
}

namespace {

// What an instruction did besides its own work, for the run loop.
enum : uint8_t {
    StepLines = 1,    // it moved the lines or the clock: a chip may have completed a change
    StepExchange = 2, // it moved a byte over USB
    StepWait = 4,     // it waits for input and runs again once a byte is there
    StepHalt = 8,     // the run stops at it
    StepHaltNext = 16 // the run stops after it
};

} // namespace

void TDeviceCpu::SetRegister(int n, unsigned value)
{
    const auto at = static_cast<size_t>(RegisterAddress(n & 31));
    // Only the low 16 bits are stored, which is why the flag tests in Execute mask v.
    data_[at] = static_cast<uint8_t>(value);
    data_[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Port 0 reads the output latch and port 1 the line levels; -1 marks any other port, which Execute
// turns into a fault.
int TDeviceCpu::Port(int port) const { return port == 0 ? lines_.Latch() : port == 1 ? lines_.Levels() : -1; }

// Inlined into Run: a call per instruction would cost a third of its speed.
[[gnu::always_inline]] inline uint8_t TDeviceCpu::Execute(const TDecoded& d, uint16_t& next, size_t wantOutput,
                                                          TDeviceStop& stop, std::string& fault)
{
    const auto reg = [this](int n) { return Register(n); };
    const auto setReg = [this](int n, unsigned v) { SetRegister(n, v); };
    unsigned v;
    // Returns 0 for a plain step, or step flags; a fault fills fault and returns StepHalt. Jumps
    // and calls change next, which Run set to the following instruction.
    switch (d.Op) {
    // v can exceed 16 bits, so Z tests the stored low 16 bits: 0xFFFF + 1 sets Z.
    case dcADD: v = reg(d.A) + reg(d.B); setReg(d.A, v); z_ = (v & 0xFFFF) == 0; break;
    case dcAND: v = reg(d.A) & reg(d.B); setReg(d.A, v); z_ = v == 0; break;
    case dcOR: v = reg(d.A) | reg(d.B); setReg(d.A, v); z_ = v == 0; break;
    case dcXOR: v = reg(d.A) ^ reg(d.B); setReg(d.A, v); z_ = v == 0; break;
    case dcSUB: v = static_cast<unsigned>(reg(d.A) - reg(d.B)); setReg(d.A, v); z_ = (v & 0xFFFF) == 0; break;
    case dcCMP: {
        const uint16_t x = reg(d.A), y = reg(d.B);
        // Compares unsigned 16-bit values and sets all three flags for JZ, JG and JL.
        z_ = x == y; g_ = x > y; l_ = x < y;
        break;
    }
    case dcMOV: setReg(d.A, reg(d.B)); break;
    case dcADDI: v = reg(d.A) + d.K; setReg(d.A, v); z_ = (v & 0xFFFF) == 0; break;
    case dcANDI: v = reg(d.A) & d.K; setReg(d.A, v); z_ = v == 0; break;
    case dcORI: v = reg(d.A) | d.K; setReg(d.A, v); z_ = v == 0; break;
    case dcXORI: v = reg(d.A) ^ d.K; setReg(d.A, v); z_ = v == 0; break;
    case dcSUBI: v = static_cast<unsigned>(reg(d.A) - d.K); setReg(d.A, v); z_ = (v & 0xFFFF) == 0; break;
    case dcLDI: setReg(d.A, d.K); break;
    case dcCMPI: {
        const uint16_t x = reg(d.A);
        z_ = x == d.K; g_ = x > d.K; l_ = x < d.K;
        break;
    }
    // Bit numbers 16..31 read as zero, so Z is set.
    case dcTSTBIT: z_ = d.B >= 16 || ((reg(d.A) >> d.B) & 1) == 0; break;
    case dcTSTIOBIT: {
        const int value = Port(d.A);
        if (value < 0) { fault = "Unsupported port"; return StepHalt; }
        z_ = (value & d.K) == 0;
        break;
    }
    case dcSBI: case dcCBI: case dcOUT:
        // The port comes from A and OUT's register from B; a write to port 1 does nothing and
        // reports no line change.
        if (d.A == 1) // the input port ignores writes
            break;
        if (d.A != 0) { fault = "Unsupported port"; return StepHalt; }
        // SBI ORs K into the latch and CBI ANDs it, so for CBI K holds the bits to keep.
        lines_.SetLatch(static_cast<uint8_t>(d.Op == dcSBI ? lines_.Latch() | d.K
                                             : d.Op == dcCBI ? lines_.Latch() & d.K
                                                             : reg(d.B)));
        return StepLines;
    case dcIN: {
        const int value = Port(d.A);
        if (value < 0) { fault = "Unsupported port"; return StepHalt; }
        setReg(d.B, static_cast<unsigned>(value));
        break;
    }
    case dcJZ: if (z_) next = d.K; break;
    case dcJNZ: if (!z_) next = d.K; break;
    case dcJG: if (g_) next = d.K; break;
    case dcJL: if (l_) next = d.K; break;
    case dcJMP: next = d.K; break;
    case dcCALL:
        if (depth_ == MaxCallDepth) { fault = "Call stack overflow"; return StepHalt; }
        stack_[static_cast<size_t>(depth_++)] = next;
        next = d.K;
        break;
    case dcRET:
        // A RET with no call open ends the procedure: stop stays Ended and no fault is set.
        if (depth_ == 0) {
            running_ = false;
            return StepHalt;
        }
        next = stack_[static_cast<size_t>(--depth_)];
        break;
    case dcRR: v = d.B >= 16 ? 0u : static_cast<unsigned>(reg(d.A) >> d.B); setReg(d.A, v); z_ = v == 0; break;
    case dcRL: v = d.B >= 16 ? 0u : (static_cast<unsigned>(reg(d.A) << d.B) & 0xFFFF); setReg(d.A, v); z_ = v == 0; break;
    case dcUSBOUT:
        output_.Push(static_cast<uint8_t>(reg(d.A)));
        // Once the output queue holds wantOutput bytes the run stops after this instruction, so
        // the next Run goes on behind it.
        if (output_.Size() < wantOutput)
            return StepExchange;
        stop = TDeviceStop::OutputReady;
        return StepExchange | StepHaltNext;
    case dcUSBIN:
        if (input_.Empty()) {
            // The run stops with pc still here, so the next Run retries USBIN.
            stop = TDeviceStop::NeedInput;
            return StepWait;
        }
        setReg(d.A, input_.Pop());
        return StepExchange;
    // These work on the 16-bit word at data address A, not on a register.
    case dcINC: v = Word(d.A) + 1u; SetWord(d.A, static_cast<uint16_t>(v)); z_ = (v & 0xFFFF) == 0; break;
    case dcDEC: v = Word(d.A) - 1u; SetWord(d.A, static_cast<uint16_t>(v)); z_ = (v & 0xFFFF) == 0; break;
    case dcRL1: v = (Word(d.A) << 1) & 0xFFFF; SetWord(d.A, static_cast<uint16_t>(v)); z_ = v == 0; break;
    case dcRR1: v = Word(d.A) >> 1; SetWord(d.A, static_cast<uint16_t>(v)); z_ = v == 0; break;
    case dcDELAY: lines_.Advance(d.K); return StepLines;
    case dcDELAYR: lines_.Advance(Word(d.A)); return StepLines;
    // A pulse: the bits set or kept by K hold for one Advance step, then the earlier latch
    // returns.
    case dcHP: case dcLP: {
        const uint8_t latch = lines_.Latch();
        lines_.SetLatch(static_cast<uint8_t>(d.Op == dcHP ? latch | d.K : latch & d.K));
        lines_.Advance(1);
        lines_.SetLatch(latch);
        return StepLines;
    }
    // The buffer index and value come from words at data addresses B and A; only the low byte is
    // stored.
    case dcWRB: buffer_[Word(d.B)] = static_cast<uint8_t>(Word(d.A)); break;
    case dcRDB: SetWord(d.A, buffer_[Word(d.B)]); break;
    case dcWEXP: case dcSBIE: case dcCBIE: case dcBUSINIT: case dcBUSOUT: case dcBUSIN:
    case dcEHP: case dcELP: case dcEOUT: case dcEIN: case dcBUSDELAY: case dcAOUT: case dcAIN:
    case dcBDMOP: case dcBDMWR: case dcBDMRD:
        fault = std::string("Unsupported instruction ") + DevCommands[d.Op].Mnemonic;
        return StepHalt;
    case OpInvalid: fault = "Invalid instruction"; return StepHalt;
    default: /* OpPastEnd */ fault = "Code runs past the end of the image"; return StepHalt;
    }
    return 0;
}

TDeviceStop TDeviceCpu::Run(size_t wantOutput)
{
    if (!running_)
        return TDeviceStop::Idle;
    if (refused_) {
        // A refused procedure swallows all host input and reports Fault on each call without
        // running.
        input_.Clear();
        return TDeviceStop::Fault;
    }
    if (pc_ >= CodeSize)
        return Fail("Code address out of range");
    // count: instructions run since the last USB exchange in this call.
    uint16_t pc = pc_;
    uint64_t count = 0;
    // The budget carries across calls: if the previous call ran N instructions since the last
    // exchange, this one may run MaxRunLength - N more.
    uint64_t budget = MaxRunLength > sinceExchange_ ? MaxRunLength - sinceExchange_ : 0;
    TDeviceStop stop = TDeviceStop::Ended;
    std::string fault;
    for (;;) {
        if (count >= budget) {
            fault = "Run length exceeded without a USB exchange";
            break;
        }
        const TDecoded& d = decoded_[pc];
        ++count;
        uint16_t next = static_cast<uint16_t>(pc + d.Size);
        // Most instructions (arithmetic, jumps) step plainly: one test.
        if (const uint8_t step = Execute(d, next, wantOutput, stop, fault); step != 0) {
            if (step & StepWait) {
                // The waiting USBIN is not counted, as it will run again.
                --count;
                break;
            }
            if (step & StepExchange) {
                // count goes into executed_ before it is cleared, and an exchange restores the
                // full budget.
                executed_ += count;
                count = 0;
                sinceExchange_ = 0;
                budget = MaxRunLength;
            }
            // A change a chip could not keep stops the procedure before it
            // can report the change as done.
            if ((step & StepLines) && lines_.StoreFailed()) {
                fault = lines_.TakeStoreFailure();
                break;
            }
            // Only an output stop moves pc past its instruction; a fault leaves pc on the faulting
            // instruction, which FaultAt reports.
            if (step & StepHaltNext)
                pc = next;
            if (step & (StepHalt | StepHaltNext))
                break;
        }
        // Falling or jumping past the code area ends the run with a fault at the last instruction
        // run.
        if (next >= CodeSize) {
            fault = "Code address out of range";
            break;
        }
        pc = next;
    }
    executed_ += count;
    sinceExchange_ += count;
    pc_ = pc;
    // stop is Ended unless an instruction set NeedInput or OutputReady.
    return fault.empty() ? stop : Fail(fault);
}
