// Any socket file "vprog.ini", then, after its first NUL byte, a script of
// bus transfers. The file loads, saves and loads again to the same set-up,
// it is refused with a reason or accepted as the socket file says, and the
// chip it puts in the socket (with its faults) is driven by the script:
// framed I2C and SPI transfers, waits, power cycles, supply voltages,
// address and protection pins, claims of its image. Every byte a read
// gives back is checked against the chip's contents (its ID, its status),
// and once the chip lets its image go the file holds those contents. The
// image always lies in the fuzzer's own folder, so no input makes the run
// read or write files elsewhere.
#include "vprog/Socket.h"

#include "vprog/Chip24Cxx.h"
#include "vprog/Chip25Flash.h"

#include "platform/Paths.h"

#include "TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool Same(const TSocketSetup& a, const TSocketSetup& b)
{
    return a.Chip == b.Chip && a.Image == b.Image && a.NoContactLines == b.NoContactLines &&
           a.ShortedLines == b.ShortedLines && a.Overload == b.Overload;
}

void Check(bool held)
{
    if (!held)
        std::abort();
}

// The script's bytes; 0 once they run out.
class TScript {
public:
    TScript(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The programmer's side of the two buses on the socket's lines. Between
// transfers SDA and SCL (SI and SCK) rest released. I2C: address pins
// A0..A2 (A0 is the SPI chip's /CS) and WP as `Pins` says. SPI mode 0: SCK
// low while /CS is low, SO released, /WP and /HOLD as `Pins` says.
class TBus {
public:
    explicit TBus(TLineModel& lines) : lines_(lines) {}
    // Lines 1..3 and 7: the I2C chip's address pins and WP; the SPI chip's
    // /WP (line 3) and /HOLD (line 7).
    uint8_t Pins = 0;

    // A chip left sending (a stop right after a read's device byte goes
    // unseen while the chip holds SDA low for a 0 bit) takes nine clocks
    // with SDA released for the rest of its byte and a refused
    // acknowledge, and lets go. Then a stop leaves every chip idle.
    void I2cIdle()
    {
        I2c(true, true);
        for (int i = 0; i < 9; ++i) {
            I2c(true, false);
            I2c(true, true);
        }
        I2c(true, false);
        I2c(false, false);
        I2c(false, true);
        I2c(true, true);
    }
    void I2cStart() // from idle, or from a finished byte for a repeated start
    {
        I2c(true, scl_);
        I2c(true, true);
        I2c(false, true);
        I2c(false, false);
    }
    void I2cStop()
    {
        I2c(false, false);
        I2c(false, true);
        I2c(true, true);
    }
    // Whether the byte was acknowledged.
    bool I2cSend(uint8_t b)
    {
        for (int i = 7; i >= 0; --i) {
            I2c((b >> i) & 1, false);
            I2c((b >> i) & 1, true);
            I2c((b >> i) & 1, false);
        }
        I2c(true, false);
        I2c(true, true);
        const bool ack = !Sda();
        I2c(true, false);
        return ack;
    }
    uint8_t I2cReceive(bool ack)
    {
        uint8_t b = 0;
        I2c(true, false);
        for (int i = 0; i < 8; ++i) {
            I2c(true, true);
            b = static_cast<uint8_t>(b << 1 | (Sda() ? 1 : 0));
            I2c(true, false);
        }
        I2c(!ack, false);
        I2c(!ack, true);
        I2c(!ack, false);
        I2c(true, false);
        return b;
    }

    void SpiSelect()
    {
        Spi(true, true, false);
        Spi(true, false, false);
        Spi(false, false, false);
    }
    // Deselects and gives SCL and SDA back to the I2C idle levels.
    void SpiDeselect()
    {
        Spi(true, false, false);
        Spi(true, true, false);
        Spi(true, true, true);
    }
    // Clocks `bits` bits of `out` MSB first; what SO gave meanwhile.
    uint8_t SpiBits(uint8_t out, int bits = 8)
    {
        uint8_t in = 0;
        for (int i = 7; i > 7 - bits; --i) {
            const bool si = (out >> i) & 1;
            Spi(false, si, false);
            Spi(false, si, true);
            in = static_cast<uint8_t>(in << 1 | ((lines_.Levels() & TChip25Flash::LineSo) ? 1 : 0));
            Spi(false, si, false);
        }
        return in;
    }

private:
    bool Sda() const { return lines_.Levels() & TChip24Cxx::LineSda; }
    void I2c(bool sda, bool scl)
    {
        scl_ = scl;
        lines_.SetLatch(static_cast<uint8_t>((Pins & 0x47) | 0x88 | (sda ? TChip24Cxx::LineSda : 0) |
                                             (scl ? TChip24Cxx::LineScl : 0)));
    }
    void Spi(bool cs, bool si, bool sck)
    {
        scl_ = sck;
        lines_.SetLatch(static_cast<uint8_t>((Pins & 0x44) | 0x88 | TChip25Flash::LineSo |
                                             (cs ? TChip25Flash::LineCs : 0) | (si ? TChip25Flash::LineSi : 0) |
                                             (sck ? TChip25Flash::LineSck : 0)));
    }

    TLineModel& lines_;
    bool scl_ = true;
};

// Runs the script against the chip in the socket. `checked`: the socket's
// wiring is whole (no faults), so whatever a powered chip answers reaches
// the bus unchanged and is checked.
class TSession {
public:
    TSession(TLineModel& lines, TSimChip* chip, bool checked)
        : lines_(lines), bus_(lines), eeprom_(dynamic_cast<TChip24Cxx*>(chip)),
          flash_(dynamic_cast<TChip25Flash*>(chip)), chip_(chip), checked_(checked)
    {
    }

    void Run(TScript& script)
    {
        lines_.SetVccLines(0x80);
        lines_.SetGndLines(0x08);
        lines_.SetSupply(true);
        bus_.I2cIdle();
        for (int ops = 0; script.More() && ops < 512; ++ops) {
            switch (script.Next() % 10) {
            case 0: I2cWrite(script); break;
            case 1: I2cCurrentRead(script); break;
            case 2: I2cRandomRead(script); break;
            case 3: SpiTransfer(script); break;
            case 4: lines_.Advance(uint64_t{1} << (script.Next() % 22)); break;
            case 5:
                lines_.SetSupply(false);
                lines_.SetSupply(true);
                break;
            case 6: bus_.Pins = script.Next(); break;
            case 7: lines_.SetVoltageCode(script.Next() % 16); break;
            case 8:
                if (claimed_)
                    lines_.ReleaseChips();
                else
                    Check(lines_.ClaimChips() == nullptr || !chip_);
                claimed_ = !claimed_;
                break;
            default: SpiPartialByte(script); break;
            }
            lines_.Advance(10);
        }
        lines_.Advance(200000);
        lines_.SetSupply(false);
        if (claimed_)
            lines_.ReleaseChips();
    }

private:
    bool Powered() const
    {
        const int volts = TLineModel::SupplyTenths(lines_.VoltageCode());
        return chip_ && lines_.SupplyOn() && volts >= chip_->MinSupplyTenths && volts <= chip_->MaxSupplyTenths;
    }
    uint8_t ContentsAt(uint32_t address) const
    {
        const std::vector<uint8_t>& data = eeprom_ ? eeprom_->Image().Data() : flash_->Image().Data();
        return data[address % data.size()];
    }

    // A start, the device byte and what follows it, a stop; whatever the
    // chip acknowledges or refuses.
    void I2cWrite(TScript& script)
    {
        const int count = script.Next() % 48;
        bus_.I2cIdle();
        bus_.I2cStart();
        for (int i = 0; i < count; ++i)
            bus_.I2cSend(script.Next());
        bus_.I2cStop();
    }
    // The bytes of a read acknowledged, each against the contents from
    // `address` on (the last one not acknowledged, which ends the read).
    void I2cReadFrom(uint32_t address, int count)
    {
        for (int i = 0; i < count; ++i) {
            const uint8_t b = bus_.I2cReceive(i + 1 < count);
            if (checked_ && eeprom_)
                Check(b == ContentsAt(address + static_cast<uint32_t>(i)));
        }
        bus_.I2cStop();
    }
    // A read from where the chip's address counter stands.
    void I2cCurrentRead(TScript& script)
    {
        const uint8_t device = script.Next() | 1;
        const int count = 1 + script.Next() % 48;
        bus_.I2cIdle();
        const uint32_t from = eeprom_ ? eeprom_->AddressCounter() : 0;
        bus_.I2cStart();
        if (!bus_.I2cSend(device)) {
            bus_.I2cStop();
            return;
        }
        // Only a powered chip of the socket answers.
        Check(!checked_ || (eeprom_ && Powered()));
        I2cReadFrom(from, count);
    }
    // The address written (the script says how many address bytes), a
    // repeated start, and a read from that address.
    void I2cRandomRead(TScript& script)
    {
        const uint8_t device = script.Next() & 0xFE;
        const int addressBytes = script.Next() % 3;
        uint32_t address = 0;
        bus_.I2cIdle();
        bus_.I2cStart();
        bool acknowledged = bus_.I2cSend(device);
        for (int i = 0; i < addressBytes; ++i) {
            const uint8_t b = script.Next();
            address = address << 8 | b;
            acknowledged = bus_.I2cSend(b) && acknowledged;
        }
        // The block bits of the small chips travel in the device byte.
        if (eeprom_ && acknowledged && addressBytes == eeprom_->Type().AddressBytes) {
            const uint32_t size = eeprom_->Type().Size;
            if (addressBytes == 1 && size > 256)
                address |= ((device >> 1) & (size / 256 - 1)) << 8;
            address &= size - 1;
            if (checked_)
                Check(eeprom_->AddressCounter() == address);
        } else {
            address = eeprom_ ? eeprom_->AddressCounter() : 0;
        }
        const int count = 1 + script.Next() % 48;
        bus_.I2cStart();
        if (!bus_.I2cSend(device | 1)) {
            bus_.I2cStop();
            return;
        }
        Check(!checked_ || (eeprom_ && Powered()));
        I2cReadFrom(address, count);
    }

    // What a 25 flash gives on SO in byte frame `frame` of a transfer that
    // sent `sent` (the command first): its ID from frame 1 on, its status,
    // its contents from frame 4 on after READ; nothing (all ones) else, and
    // while busy for anything but RDSR.
    uint8_t FlashAnswer(const std::vector<uint8_t>& sent, size_t frame, uint8_t status) const
    {
        if (frame == 0 || ((status & TChip25Flash::Wip) && sent[0] != 0x05))
            return 0xFF;
        switch (sent[0]) {
        case 0x9F: return flash_->Type().Id[(frame - 1) % 3];
        case 0x05: return status;
        case 0x03:
            if (frame < 4)
                return 0xFF;
            return ContentsAt((static_cast<uint32_t>(sent[1]) << 16 | static_cast<uint32_t>(sent[2]) << 8 | sent[3]) +
                              static_cast<uint32_t>(frame - 4));
        default: return 0xFF;
        }
    }
    // /CS low, the command and its bytes, then bytes clocked only to read
    // the answer, /CS high: every byte SO gave is checked.
    void SpiTransfer(TScript& script)
    {
        std::vector<uint8_t> sent(script.Next() % 48);
        for (uint8_t& b : sent)
            b = script.Next();
        sent.resize(sent.size() + script.Next() % 48, 0x00);
        bus_.SpiSelect();
        const uint8_t status = flash_ ? flash_->Status(lines_.Now()) : 0;
        // Nothing else in the socket drives SO.
        const bool answers = flash_ && Powered();
        for (size_t frame = 0; frame < sent.size(); ++frame) {
            const uint8_t so = bus_.SpiBits(sent[frame]);
            if (checked_)
                Check(so == (answers ? FlashAnswer(sent, frame, status) : 0xFF));
        }
        bus_.SpiDeselect();
    }
    // A command cut short inside a byte: nothing it would start runs.
    void SpiPartialByte(TScript& script)
    {
        const int whole = script.Next() % 6;
        bus_.SpiSelect();
        for (int i = 0; i < whole; ++i)
            bus_.SpiBits(script.Next());
        bus_.SpiBits(script.Next(), 1 + script.Next() % 7);
        bus_.SpiDeselect();
    }

    TLineModel& lines_;
    TBus bus_;
    TChip24Cxx* eeprom_;
    TChip25Flash* flash_;
    TSimChip* chip_;
    const bool checked_;
    bool claimed_ = false;
};

// The image file, once no programmer holds it, keeps what the chip holds.
void CheckImageKept(const TLineModel& lines, TSimChip* chip)
{
    auto* eeprom = dynamic_cast<TChip24Cxx*>(chip);
    auto* flash = dynamic_cast<TChip25Flash*>(chip);
    if ((!eeprom && !flash) || lines.StoreFailed())
        return;
    const TChipImage& image = eeprom ? eeprom->Image() : flash->Image();
    std::error_code ec;
    if (!std::filesystem::exists(image.FileName(), ec))
        return;
    const std::string bytes = testsupport::ReadFileBytes(image.FileName());
    Check(bytes == std::string(image.Data().begin(), image.Data().end()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static testsupport::TempDir dir;
    SetProgramFolder(dir.path());
    const std::string file = dir.file(SocketFileName);
    size_t fileSize = 0;
    while (fileSize < size && data[fileSize] != 0)
        ++fileSize;
    testsupport::WriteFileBytes(file, std::string(reinterpret_cast<const char*>(data), fileSize));
    TScript script(data + std::min(fileSize + 1, size), size - std::min(fileSize + 1, size));

    const TSocketSetup loaded = LoadSocketSetup(file);
    if (!SaveSocketSetup(file, loaded))
        std::abort();
    if (!Same(LoadSocketSetup(file), loaded))
        std::abort();

    TSocketSetup setup = loaded;
    setup.Image = dir.file("image.bin");
    std::remove(setup.Image.c_str()); // each input starts from an erased chip
    TLineModel lines;
    TSimChip* chip = nullptr;
    const std::string error = InsertChip(lines, setup, &chip);
    // A file that is no socket file (no [Socket] section, no Chip key) is
    // refused, and so is a chip that cannot be simulated; an empty Chip
    // is an empty socket.
    const bool accepted = loaded.Error.empty() && (setup.Chip.empty() || KnownSocketChip(setup.Chip));
    if (error.empty() != accepted)
        std::abort();
    if ((chip != nullptr) != KnownSocketChip(setup.Chip))
        std::abort();
    TSession(lines, chip, setup.NoContactLines == 0 && setup.ShortedLines == 0).Run(script);
    CheckImageKept(lines, chip);
    lines.RemoveChips();
    return 0;
}
