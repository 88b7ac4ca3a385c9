// Reading any file as a capture. Checked: every chunk read has bytes and a
// time of 0 or more; written again it reads back the same; nothing is
// counted twice (chunks and bad lines are at most the lines there are).
#include "check.h"

#include "protocol/capturefile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace rovi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const CaptureContents read = ParseCapture(text);
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(read.entries.size() + read.bad_lines + (read.has_header ? 1 : 0) <= lines);
    for (const CaptureEntry &entry : read.entries) {
        FUZZ_CHECK(!entry.bytes.empty());
        FUZZ_CHECK(entry.ms >= 0);
        std::string line = CaptureLine(entry);
        FUZZ_CHECK(line.back() == '\n');
        line.pop_back();
        const auto again = ParseCaptureLine(line);
        FUZZ_CHECK(again && *again == entry);
    }
    return 0;
}
