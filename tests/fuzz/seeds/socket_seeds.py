#!/usr/bin/env python3
# Writes the socket file seeds that go on to drive the chip: a socket file,
# a NUL byte, and a script of bus transfers (tests/fuzz/vprog_Socket.cpp
# reads it) that reaches every command of each chip: I2C writes, reads from
# the address counter and from an address given, write protection, address
# pins, block bits and two-byte addresses; SPI ID, status, read, write
# enable and disable, status write, page program, sector, block and chip
# erase, a command while busy and one cut short inside a byte; power
# cycles, supply voltages the chip does not take, and claims of its image.
#   tests/fuzz/seeds/socket_seeds.py   (from anywhere; rewrites the files)
import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vprog_Socket")


def socket_file(chip, faults=""):
    return ("[Socket]\r\nChip=%s\r\n%s" % (chip, faults)).encode()


# The script's operations, one byte each followed by their operands.
def i2c_write(*data):
    return bytes([0, len(data)]) + bytes(data)


def i2c_read(device, count):
    return bytes([1, device, count - 1])


def i2c_read_at(device, address, count):
    return bytes([2, device, len(address)]) + bytes(address) + bytes([count - 1])


def spi(command, reads=0):
    return bytes([3, len(command)]) + bytes(command) + bytes([reads])


def wait(power_of_two_us):
    return bytes([4, power_of_two_us])


def power_cycle():
    return bytes([5])


def pins(levels):
    return bytes([6, levels])


def voltage(code):
    return bytes([7, code])


def claim_or_release():
    return bytes([8])


def spi_cut_short(whole, last, bits):
    return bytes([9, len(whole)]) + bytes(whole) + bytes([last, bits - 1])


def eeprom_session(device, address, block_device=None):
    """Page writes and reads of a 24Cxx with `address` address bytes."""
    at = list(address)
    end = [0xFF] * len(address)
    s = b""
    s += i2c_write(device, *at, 1, 2, 3, 4, 5, 6, 7, 8) + wait(13)
    s += i2c_read_at(device, at, 8) + i2c_read(device | 1, 4)
    # Past the end of a page the address rolls over within it.
    s += i2c_write(device, *(at[:-1] + [0x1C]), 0x11, 0x22, 0x33, 0x44, 0x55, 0x66) + wait(13)
    s += i2c_read_at(device, at, 16)
    # A read while the write cycle runs is not acknowledged; without an
    # address it reads on from the counter.
    s += i2c_write(device, *at, 0xAA) + i2c_read(device | 1, 2) + i2c_read_at(device, at, 1) + wait(13)
    s += i2c_read_at(device, [], 2) + i2c_read_at(0xB0, [], 1)
    # WP high cancels a write; address pins that do not match refuse it.
    s += pins(0x40) + i2c_write(device, *at, 0x5A) + wait(13) + pins(0x00)
    s += pins(0x02) + i2c_read(device | 1, 2) + i2c_read(device | 3, 2) + pins(0x00)
    # The last address reads on into the first.
    s += i2c_write(device, *([0] * len(address)), 0xC0, 0xC1, 0xC2, 0xC3) + wait(13)
    s += i2c_read_at(device, end, 4)
    if block_device is not None:
        s += i2c_write(block_device, 0x20, 9, 8, 7) + wait(13) + i2c_read_at(block_device, [0x20], 4)
    # The image claimed and let go; power lost; a voltage the chip does not take.
    s += claim_or_release() + i2c_write(device, *at, 0x77) + wait(13) + i2c_read_at(device, at, 2)
    s += claim_or_release() + power_cycle() + i2c_read(device | 1, 3)
    s += voltage(7) + i2c_read(device | 1, 1) + voltage(15)
    s += spi([0x9F], 3)
    return s


def flash_session():
    s = b""
    s += spi([0x9F], 6) + spi([0x05], 2) + spi([0x03, 0, 0, 0], 8)
    s += spi([0x02, 0, 0, 0, 0x12]) + spi([0x06]) + spi([0x04]) + spi([0x02, 0, 0, 0, 0x12])
    s += spi([0x06]) + spi([0x05], 1)
    s += spi([0x02, 0, 0, 0xFE] + list(range(0x30, 0x38)))
    s += spi([0x05], 3) + spi([0x03, 0, 0, 0], 2) + spi([0x9F], 1) + wait(10)
    s += spi([0x03, 0, 0, 0xF8], 16) + spi([0x03, 0x01, 0xFF, 0xFE], 4)
    s += spi([0x06]) + spi_cut_short([0x20, 0, 0], 0, 5) + spi([0x05], 1)
    s += spi([0x06]) + spi([0x20, 0, 0, 0]) + spi([0x05], 2) + wait(16) + spi([0x03, 0, 0, 0], 4)
    s += spi([0x06]) + spi([0x20, 0, 0]) + spi([0x06]) + spi([0xD8, 0, 0, 0]) + wait(18)
    s += spi([0x06]) + spi([0xC7]) + spi([0x05], 1) + wait(21)
    s += spi([0x06]) + spi([0x60, 0]) + spi([0x06]) + spi([0x60]) + wait(21)
    s += spi([0x06]) + spi([0x01, 0x1C]) + spi([0x05], 1) + wait(13) + spi([0x05], 1)
    s += spi([0x06]) + spi([0x01, 0x1C, 0x00]) + spi([0x02, 0, 0, 0x40]) + spi([0x05], 1)
    s += spi([0x06]) + spi([0x01, 0x00]) + wait(13)
    s += claim_or_release() + spi([0x06]) + spi([0x02, 0, 1, 0, 0xA5, 0x5A]) + wait(10)
    s += spi([0x03, 0, 1, 0], 2) + claim_or_release()
    s += power_cycle() + spi([0x05], 1) + voltage(6) + spi([0x9F], 3) + voltage(15)
    s += pins(0x00) + i2c_read(0xA1, 1) + i2c_write(0xA0, 0, 1)
    return s


SEEDS = {
    "24C02-session": socket_file("24C02") + b"\0" + eeprom_session(0xA0, [0x10]),
    "24C16-session": socket_file("24C16") + b"\0" + eeprom_session(0xA0, [0x10], block_device=0xA6),
    "24C512-session": socket_file("24C512") + b"\0" + eeprom_session(0xA0, [0x00, 0x10]) + claim_or_release(),
    "25F10-session": socket_file("25F10") + b"\0" + flash_session(),
    "25F10-faults-session": socket_file("25F10", "[Faults]\r\nNoContact=2\r\nShorted=48\r\n") + b"\0"
    + flash_session()[:120],
    "empty-socket-session": socket_file("") + b"\0" + spi([0x9F], 3) + i2c_read(0xA1, 2) + i2c_write(0xA0, 0, 1),
}

for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)
