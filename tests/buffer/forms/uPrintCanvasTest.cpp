// The printer's page takes the rows the text file takes: an address area
// reaching past the buffer goes on down the page to the area's last row.
#include "buffer/forms/uPrintCanvas.h"

#include "Screenshot.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// The lowest line of the page holding ink, -1 for a blank page.
int LowestInk(const QImage& page)
{
    for (int y = page.height() - 1; y >= 0; --y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                return y;
    return -1;
}

TEST(PrintCanvas, AnAreaPastTheBufferIsPrintedToItsLastRow)
{
    TDumpBuffer buffer;
    buffer.SetSize(16);
    TPrintJob job;
    job.Span = {0, 0x1FF};
    const QImage page = PrintFirstPage(buffer, job, QSize(794, 1123));
    // Lines from 4 line heights down: two blanks, header and rule, then 32
    // rows, the last of them the 36th line.
    const int h = QFontMetrics(PrintFont(), &page).height();
    ASSERT_LT(4 * h + 36 * h, page.height() - 5 * h) << "all on one page";
    EXPECT_GE(LowestInk(page), 4 * h + 35 * h);
    EXPECT_LT(LowestInk(page), 4 * h + 36 * h);
    EXPECT_TRUE(SaveScreenshot(page, "print_page_past_the_buffer"));
}

} // namespace
