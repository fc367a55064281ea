// The bound of a whole-file read counts the bytes actually read, not the
// size the file gave when it was looked at: a file whose size reads as 0
// though it holds bytes (those of /proc) is read whole below the bound and
// refused above it, both by name and open.
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* Status = "/proc/self/status";

} // namespace

TEST(BoundedRead, AFileWhoseSizeReadsAsZeroIsReadOnlyUpToTheBound)
{
    struct stat st {};
    ASSERT_EQ(::stat(Status, &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    ASSERT_EQ(st.st_size, 0);
    const struct {
        uint64_t Bound;
        TReadFault Fault;
    } cases[] = {
        {64, TReadFault::TooLarge},
        {MaxTextFileSize, TReadFault::None},
    };
    for (const auto& c : cases) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(std::string(open ? "open, " : "by name, ") + "bound " + std::to_string(c.Bound));
            std::string bytes = "kept";
            TReadOutcome read;
            if (open) {
                const int fd = ::open(Status, O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                read = ReadOpenFile(fd, bytes, c.Bound);
                ::close(fd);
            } else {
                read = ReadWholeFile(Status, bytes, c.Bound);
            }
            EXPECT_EQ(read.Fault, c.Fault);
            if (read)
                EXPECT_TRUE(bytes.starts_with("Name:")) << bytes;
            else
                EXPECT_EQ(bytes, "kept");
        }
    }
}
