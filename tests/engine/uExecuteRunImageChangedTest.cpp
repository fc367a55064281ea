// The vprog tool holds its chip's image for as long as it runs, but the lock
// keeps away only programs that ask for it: a program that does not (a copy
// made in place, as `dd conv=notrunc` makes it) changes the file between
// two operations. The next operation reads the file as it is now; a file
// whose size changed is no image of the chip any more, and the tool serves
// nothing from it, naming the image.
#include "ServedChip.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct TChangeCase {
    const char* Name;
    const char* Chip;
    bool SizeChanged; // else the same bytes count, other contents
};

void PrintTo(const TChangeCase& c, std::ostream* os) { *os << c.Name; }

const TChangeCase ChangeCases[] = {
    {"24C16 rewritten in place", "24C16", false},
    {"25F10 rewritten in place", "25F10", false},
    {"24C16 grown in place", "24C16", true},
};

class ImageChangedInPlace : public e2e::TServedChipCase<TChangeCase, 31> {};

TEST_P(ImageChangedInPlace, TheNextOperationReadsTheFileAsItIsNow)
{
    const TChangeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ExpectReadGives(served_->Contents));

    // Written over in place, without the lock, while the tool holds it.
    const std::string image = b.Folder.file("served.bin");
    const std::string now = testsupport::RandomBytes(c.SizeChanged ? size_ + 1 : size_, 32);
    const int fd = open(image.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, now.data(), now.size(), 0), static_cast<ssize_t>(now.size()));
    close(fd);

    if (!c.SizeChanged) {
        ExpectReadGives(std::vector<uint8_t>(now.begin(), now.end()));
        return;
    }
    // The tool answers no procedure; that shows as a reply that never comes.
    UsbTimeOut = e2e::TServedChip::LinkTimeOut;
    b.Buffer1.EraseBuffer();
    b.Run("&Read");
    EXPECT_EQ(b.Log().find("Read " + std::to_string(size_) + " bytes"), std::string::npos) << b.Told();
    SetUsbTransport(nullptr);
    EXPECT_EQ(served_->Tool->Stop(), 0);
    const std::string errors = served_->Tool->Errors();
    EXPECT_NE(errors.find("The chip image " + image + " cannot be used: it holds " + std::to_string(size_ + 1) +
                          " bytes"),
              std::string::npos)
        << errors;
    EXPECT_EQ(testsupport::ReadFileBytes(image), now) << "the tool changed the file";
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageChangedInPlace, ::testing::ValuesIn(ChangeCases),
                         [](const auto& info) { return e2e::CaseName(info.param.Name); });

} // namespace
