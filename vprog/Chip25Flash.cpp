/*
 * Simulates a 25-series SPI flash from the socket line levels handed to Settle. A falling /CS
 * starts a transaction in Begin and a rising one ends it in End. While the chip is selected,
 * rising SCK edges shift SI into bytes for TakeByte, which takes the opcode and address and
 * gathers program data in page_. Falling edges shift the bytes from NextOutput onto SO. Program,
 * erase and status writes reach the image or status only in End, which starts the busy time that
 * Status reports.
 */
#include "vprog/Chip25Flash.h"

#include <algorithm>

namespace {

// 0x54 is the maker code of the simulated chips; the capacity byte is the
// power of two of the size in bytes.
const T25FlashType Types[] = {
    {"25F10", 0x20000, {0x54, 0x40, 0x11}},
    {"25F20", 0x40000, {0x54, 0x40, 0x12}},
    {"25F40", 0x80000, {0x54, 0x40, 0x13}},
    {"25F80", 0x100000, {0x54, 0x40, 0x14}},
    {"25F16", 0x200000, {0x54, 0x40, 0x15}},
};

} // namespace

const T25FlashType* Find25FlashType(const std::string& name) { return FindChipType(Types, name); }

TChip25Flash::TChip25Flash(const T25FlashType& type, TChipImage image) : type_(type), image_(std::move(image))
{
    VccLines = LineVcc;
    GndLines = LineGnd;
    MinSupplyTenths = 27;
    MaxSupplyTenths = 36;
}

// SO is pulled low only for a zero bit; a one bit or deselection leaves it unpulled.
uint8_t TChip25Flash::Pulls(uint8_t) const { return soLow_ ? LineSo : 0; }

uint8_t TChip25Flash::Status(uint64_t timeUs) const
{
    const bool busy = timeUs < busyUntil_;
    // WEL stays set until the operation it allowed has finished.
    return static_cast<uint8_t>(statusBits_ | (busy ? Wip | Wel : 0) | (wel_ ? Wel : 0));
}

// statusBits_ survives, and an interrupted operation's image change was already made in End, so
// clearing busyUntil_ only ends the busy time.
void TChip25Flash::PowerLost()
{
    selected_ = false;
    soLow_ = false;
    output_ = false;
    wel_ = false;
    busyUntil_ = 0;
}

void TChip25Flash::Settle(uint8_t levels, uint64_t timeUs, bool powered)
{
    levels = static_cast<uint8_t>(levels | ~ContactLines);
    now_ = timeUs;
    const uint8_t prev = prev_;
    prev_ = levels;
    if (!powered)
        return;
    const bool cs = levels & LineCs, wasCs = prev & LineCs;
    // A /CS edge ends this settle, so a clock edge in the same settle is not seen.
    if (cs != wasCs) {
        if (cs)
            End();
        else
            Begin();
        return;
    }
    if (!selected_)
        return;
    const bool sck = levels & LineSck, wasSck = prev & LineSck;
    if (sck && !wasSck) {
        shift_ = static_cast<uint8_t>((shift_ << 1) | ((levels & LineSi) ? 1 : 0));
        // bytes_ is counted before TakeByte, so the opcode arrives with bytes_ 1 and the last
        // address byte with 4.
        if (++bits_ == 8) {
            bits_ = 0;
            ++bytes_;
            TakeByte(shift_);
        }
    } else if (!sck && wasSck && output_) {
        // A new byte is fetched once the last one is used up, so the first falling edge after the
        // command's last bit puts out the answer's top bit.
        if (outBits_ == 0) {
            out_ = NextOutput();
            outBits_ = 8;
        }
        soLow_ = !(out_ & 0x80);
        out_ = static_cast<uint8_t>(out_ << 1);
        --outBits_;
    }
}

void TChip25Flash::Begin()
{
    selected_ = true;
    command_ = TCommand::None;
    bits_ = bytes_ = 0;
    shift_ = 0;
    output_ = false;
    outBits_ = 0;
    soLow_ = false;
    address_ = 0;
    idIndex_ = 0;
    page_.fill(-1);
}

bool TChip25Flash::Kept(bool stored)
{
    if (!stored)
        StoreFailure = image_.Failure();
    return stored;
}

void TChip25Flash::StartBusy(uint64_t us)
{
    busyUntil_ = now_ + us;
    wel_ = false;
}

void TChip25Flash::End()
{
    selected_ = false;
    output_ = false;
    soLow_ = false;
    // A program or erase runs only after whole bytes.
    if (bits_ != 0)
        return;
    const std::vector<uint8_t>& data = image_.Data();
    switch (command_) {
    case TCommand::Program: {
        // Opcode plus three address bytes make 4, so a program needs at least one data byte.
        if (bytes_ < 5)
            break;
        const uint32_t base = address_ & ~(PageSize - 1);
        std::array<uint8_t, PageSize> page;
        for (uint32_t i = 0; i < PageSize; ++i)
            page[i] = page_[i] >= 0 ? static_cast<uint8_t>(data[base + i] & page_[i]) : data[base + i];
        if (Kept(image_.Change(base, page.data(), PageSize)))
            StartBusy(PageProgramUs);
        break;
    }
    case TCommand::Erase: {
        uint32_t size = type_.Size;
        // Chip erase time scales with size: a 25F16 has 32 blocks, so 1920000 µs.
        uint64_t us = ChipEraseUsPerBlock * (type_.Size / BlockSize);
        if (opcode_ == 0x20) {
            size = SectorSize;
            us = SectorEraseUs;
        } else if (opcode_ == 0xD8) {
            size = BlockSize;
            us = BlockEraseUs;
        }
        // Sector and block erase need exactly the opcode and three address bytes, and chip erase
        // needs the opcode alone.
        if (size != type_.Size && bytes_ != 4)
            break;
        if (size == type_.Size && bytes_ != 1)
            break;
        const uint32_t base = size == type_.Size ? 0 : (address_ % type_.Size) & ~(size - 1);
        const std::vector<uint8_t> erased(size, 0xFF);
        if (Kept(image_.Change(base, erased.data(), size)))
            StartBusy(us);
        break;
    }
    case TCommand::WriteStatus:
        if (bytes_ != 2)
            break;
        statusBits_ = newStatus_;
        StartBusy(StatusWriteUs);
        break;
    default:
        break;
    }
    command_ = TCommand::None;
}

void TChip25Flash::TakeByte(uint8_t b)
{
    if (bytes_ == 1) {
        opcode_ = b;
        const bool busy = now_ < busyUntil_;
        // While busy, only RDSR is taken; even WREN is ignored.
        if (busy && b != 0x05) {
            command_ = TCommand::Ignored;
            return;
        }
        switch (b) {
        case 0x9F: command_ = TCommand::ReadId; output_ = true; break;
        case 0x05: command_ = TCommand::Status; output_ = true; break;
        case 0x03: command_ = TCommand::Read; break;
        case 0x06: wel_ = true; command_ = TCommand::Ignored; break;
        case 0x04: wel_ = false; command_ = TCommand::Ignored; break;
        case 0x01: command_ = wel_ ? TCommand::WriteStatus : TCommand::Ignored; break;
        case 0x02: command_ = wel_ ? TCommand::Program : TCommand::Ignored; break;
        case 0x20: case 0xD8: case 0xC7: case 0x60:
            command_ = wel_ ? TCommand::Erase : TCommand::Ignored;
            break;
        default: command_ = TCommand::Ignored; break;
        }
        return;
    }
    switch (command_) {
    case TCommand::Read:
    case TCommand::Program:
    case TCommand::Erase:
        if (bytes_ <= 4) {
            address_ = (address_ << 8) | b;
            if (bytes_ == 4) {
                // A 24-bit address wraps at the chip size: 0x123456 on a 25F10 (0x20000) gives
                // 0x03456.
                address_ %= type_.Size;
                pageOffset_ = address_ & (PageSize - 1);
                // A read drives SO from the falling edge after the 32nd clock.
                output_ = command_ == TCommand::Read;
            }
            return;
        }
        if (command_ == TCommand::Program) {
            page_[pageOffset_] = b;
            // The offset wraps within the page, so data past the page end overwrites the page's
            // first bytes.
            pageOffset_ = (pageOffset_ + 1) & (PageSize - 1);
        }
        return;
    case TCommand::WriteStatus:
        if (bytes_ == 2)
            newStatus_ = b & 0x9C;
        return;
    default:
        return;
    }
}

uint8_t TChip25Flash::NextOutput()
{
    switch (command_) {
    case TCommand::ReadId: {
        const uint8_t b = type_.Id[static_cast<size_t>(idIndex_)];
        // The three ID bytes repeat for as long as the clock runs.
        idIndex_ = (idIndex_ + 1) % 3;
        return b;
    }
    case TCommand::Status:
        // Status is read afresh for each byte, so polling within one transaction sees WIP clear.
        return Status(now_);
    case TCommand::Read: {
        const uint8_t b = image_.Data()[address_];
        address_ = (address_ + 1) % type_.Size;
        return b;
    }
    default:
        return 0xFF;
    }
}
