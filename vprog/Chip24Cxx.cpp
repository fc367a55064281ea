/*
 * Simulates a 24Cxx serial EEPROM from the socket line levels handed to Settle. Settle compares
 * them with the previous levels. An SDA change under a high SCL becomes Start or Stop, and SCL
 * edges become Rising and Falling. Falling acts on whole bytes through TakeByte, which walks the
 * device, address and data stages and decides the acknowledge. Written bytes gather in page_ and
 * reach the image only at Stop, which opens the busy window; reads come from the image at
 * counter_.
 */
#include "vprog/Chip24Cxx.h"

#include <algorithm>

namespace {

const T24CxxType Types[] = {
    {"24C01", 128, 8, 1},     {"24C02", 256, 8, 1},     {"24C04", 512, 16, 1},
    {"24C08", 1024, 16, 1},   {"24C16", 2048, 16, 1},   {"24C32", 4096, 32, 2},
    {"24C64", 8192, 32, 2},   {"24C128", 16384, 64, 2}, {"24C256", 32768, 64, 2},
    {"24C512", 65536, 128, 2},
};

} // namespace

const T24CxxType* Find24CxxType(const std::string& name) { return FindChipType(Types, name); }

TChip24Cxx::TChip24Cxx(const T24CxxType& type, TChipImage image)
    : type_(type), image_(std::move(image)), page_(type.PageSize, -1)
{
    VccLines = LineVcc;
    GndLines = LineGnd;
    MinSupplyTenths = 18;
    MaxSupplyTenths = 55;
    blockBits_ = 0;
    // For one-address-byte types this counts the halvings of Size down to 256: a 24C16 (2048) gets
    // 3, a 24C04 gets 1 and a 24C02 gets 0.
    if (type.AddressBytes == 1)
        for (uint32_t s = type.Size; s > 256; s >>= 1)
            ++blockBits_;
}

uint8_t TChip24Cxx::Pulls(uint8_t) const { return sdaLow_ ? LineSda : 0; }

// stage_, counter_ and busyUntil_ survive Reset, so a read without an address goes on from the
// counter and a running write cycle stays.
void TChip24Cxx::Reset()
{
    mode_ = TMode::Idle;
    sdaLow_ = false;
    clocked_ = false;
    bit_ = 0;
    std::fill(page_.begin(), page_.end(), int16_t{-1});
}

void TChip24Cxx::PowerLost()
{
    Reset();
}

void TChip24Cxx::Settle(uint8_t levels, uint64_t timeUs, bool powered)
{
    // A pin without contact floats; the chip's inputs read it high.
    levels = static_cast<uint8_t>(levels | ~ContactLines);
    now_ = timeUs;
    const uint8_t prev = prev_;
    prev_ = levels;
    pins_ = levels;
    if (!powered)
        return;
    const bool scl = levels & LineScl, sda = levels & LineSda;
    const bool wasScl = prev & LineScl, wasSda = prev & LineSda;
    // SDA changing while SCL stays high is a bus condition: a rise is a stop, a fall a start.
    if (scl && wasScl && sda != wasSda) {
        if (sda)
            Stop(levels);
        else
            Start();
    } else if (scl && !wasScl) {
        Rising(sda);
    } else if (!scl && wasScl) {
        Falling();
    }
}

void TChip24Cxx::Start()
{
    // A start without a stop drops the bytes collected so far.
    Reset();
    if (Busy(now_))
        return; // the write cycle: the chip listens to nothing
    mode_ = TMode::Receive;
    stage_ = TStage::Device;
    shift_ = 0;
}

void TChip24Cxx::Stop(uint8_t levels)
{
    const bool protectedNow = levels & LineWp;
    bool any = false;
    for (int16_t v : page_)
        any = any || v >= 0;
    // The page is written only if the data stage collected a byte, WP is low and no write cycle
    // runs; otherwise the Reset below drops the bytes.
    if (mode_ != TMode::Idle && stage_ == TStage::Data && any && !protectedNow && !Busy(now_)) {
        const std::vector<uint8_t>& data = image_.Data();
        // The image's page is copied and only the collected bytes replace it, so one Change covers
        // the whole page.
        std::vector<uint8_t> page(data.begin() + pageBase_, data.begin() + pageBase_ + page_.size());
        for (size_t i = 0; i < page_.size(); ++i)
            if (page_[i] >= 0)
                page[i] = static_cast<uint8_t>(page_[i]);
        if (image_.Change(pageBase_, page.data(), page.size())) {
            busyUntil_ = now_ + WriteCycleUs;
            ++writeCycles_;
        } else {
            StoreFailure = image_.Failure();
        }
    }
    Reset();
}

void TChip24Cxx::Rising(bool sda)
{
    clocked_ = true;
    if (mode_ == TMode::Receive && bit_ < 8)
        shift_ = static_cast<uint8_t>((shift_ << 1) | (sda ? 1 : 0));
    else if (mode_ == TMode::Transmit && bit_ == 8)
        masterAck_ = !sda;
}

void TChip24Cxx::Falling()
{
    // The falling edge that ends a start condition ends no bit.
    if (mode_ == TMode::Idle || !clocked_)
        return;
    clocked_ = false;
    ++bit_;
    if (mode_ == TMode::Receive) {
        // TakeByte decides after the eighth bit; SDA held low from this edge through the ninth
        // clock is the acknowledge.
        if (bit_ == 8) {
            toTransmit_ = false;
            sdaLow_ = TakeByte(shift_);
            if (!sdaLow_)
                Reset(); // not for us, or refused: wait for the next start
        } else if (bit_ == 9) {
            sdaLow_ = false;
            bit_ = 0;
            shift_ = 0;
            if (toTransmit_) {
                mode_ = TMode::Transmit;
                LoadOutput();
            }
        }
        return;
    }
    // Transmit: one data bit per low clock, then the master's acknowledge.
    if (bit_ < 8) {
        // LoadOutput already put bit 7 out, so falling edge n shows bit 7-n: for 0xA5 the first
        // edge pulls SDA low for bit 6, which is 0.
        sdaLow_ = !(out_ & (0x80 >> bit_));
    } else if (bit_ == 8) {
        sdaLow_ = false;
    } else if (masterAck_) {
        bit_ = 0;
        LoadOutput();
    } else {
        Reset(); // no acknowledge: the read ends, the stop follows
    }
}

void TChip24Cxx::LoadOutput()
{
    out_ = image_.Data()[counter_];
    // The counter wraps at the chip size: a 24C02 read at 255 goes on at 0.
    counter_ = (counter_ + 1) % type_.Size;
    sdaLow_ = !(out_ & 0x80);
}

bool TChip24Cxx::AddressPinsMatch(uint8_t deviceByte) const
{
    // Byte bits 3..1 against A2..A0; the bits that carry block bits do not
    // compare.
    for (int k = blockBits_; k < 3; ++k) {
        // Device bit k+1 is compared with pin A_k: a 24C08 (blockBits_ 2) compares only bit 3, and
        // a 24C16 compares none.
        const bool want = deviceByte & (2 << k);
        const bool pin = pins_ & (LineA0 << k);
        if (want != pin)
            return false;
    }
    return true;
}

bool TChip24Cxx::TakeByte(uint8_t b)
{
    const uint32_t mask = type_.Size - 1;
    switch (stage_) {
    case TStage::Device:
        if ((b & 0xF0) != 0xA0 || !AddressPinsMatch(b))
            return false;
        if (b & 1) {
            toTransmit_ = true;
            return true;
        }
        // A 24C16 write to 0xA6 takes bits 3..1 (value 3) as high address bits, so the address
        // byte 0x10 gives 0x310.
        addressHigh_ = (b >> 1) & ((1u << blockBits_) - 1);
        stage_ = type_.AddressBytes == 2 ? TStage::AddressHigh : TStage::AddressLow;
        return true;
    case TStage::AddressHigh:
        addressHigh_ = b;
        stage_ = TStage::AddressLow;
        return true;
    case TStage::AddressLow:
        counter_ = ((addressHigh_ << 8) | b) & mask;
        // Counter 0x31A with 16-byte pages gives base 0x310 and offset 0xA.
        pageBase_ = counter_ & ~static_cast<uint32_t>(type_.PageSize - 1);
        pageOffset_ = counter_ - pageBase_;
        std::fill(page_.begin(), page_.end(), int16_t{-1});
        stage_ = TStage::Data;
        return true;
    case TStage::Data:
        // Within the page the address rolls over: a longer write overwrites
        // the first bytes of the same page.
        page_[pageOffset_] = b;
        pageOffset_ = (pageOffset_ + 1) % type_.PageSize;
        // counter_ follows the writes, so a read without a new address starts after the last byte
        // written, wrapped within the page.
        counter_ = pageBase_ + pageOffset_;
        return true;
    }
    return false;
}
