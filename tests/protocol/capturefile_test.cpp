// Capture files: the line format both ways, what a reader skips, and the
// writer's file rules and bound.
#include "protocol/capturefile.h"

#include "tests/support/filetargets.h"
#include "tests/support/files.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace rovi;
using rovi::test::ReadAll;

// Each entry becomes one JSON line holding its milliseconds, "tx" for sent or "rx" for received,
// and its bytes as uppercase hex pairs split by single spaces. Parsing the header plus those lines
// must give back the same entries in the same order.
TEST(CaptureFile, LinesGoBothWays)
{
    // The explicit length of 4 keeps the embedded zero byte in the string. Without it the C-string
    // constructor would stop at that zero and the entry would hold only two bytes.
    const CaptureEntry sent{0, true, std::string("\xFE\xF1\x00\xFF", 4)};
    const CaptureEntry received{104, false, "12345678\r\n"};
    EXPECT_EQ(CaptureLine(sent), "{\"ms\":0,\"dir\":\"tx\",\"hex\":\"FE F1 00 FF\"}\n");
    // Text bytes are written as hex, not as text: "1" is 0x31, and the CR LF ending shows up as 0D
    // 0A.
    EXPECT_EQ(CaptureLine(received), "{\"ms\":104,\"dir\":\"rx\",\"hex\":\"31 32 33 34 35 36 37 38 0D 0A\"}\n");
    const std::string header = CaptureHeader("2026-12-12 15:03:07.412");
    EXPECT_EQ(header, "{\"capture\":\"rovi\",\"version\":1,\"started\":\"2026-12-12 15:03:07.412\"}\n");
    // The header line is told apart from entries, so it sets has_header and started instead of
    // counting as a bad line.
    const CaptureContents read = ParseCapture(header + CaptureLine(sent) + CaptureLine(received));
    EXPECT_TRUE(read.has_header);
    EXPECT_EQ(read.started, "2026-12-12 15:03:07.412");
    EXPECT_EQ(read.bad_lines, 0u);
    EXPECT_EQ(read.entries, (std::vector<CaptureEntry>{sent, received}));
}

// Each line is parsed on its own, and its flag says whether it must yield an entry.
TEST(CaptureFile, WhatAReaderTakesAndWhatItSkips)
{
    const struct {
        const char *line;
        bool chunk;
    } cases[] = {
        {R"({"ms":5,"dir":"rx","hex":"01 ab"})", true},
        {R"(  { "hex" : "01 AB", "dir":"rx" , "ms": 5, "note":"by hand" }  )", true}, // any order, spaces, members it does not know
        {"{\"ms\":5,\"dir\":\"rx\",\"hex\":\"01 AB\"}\r", true},                   // written on Windows
        {R"({"ms":5,"dir":"rx","hex":"01 A"})", false},                              // half a byte
        {R"({"ms":5,"dir":"rx","hex":"01  AB"})", false},
        {R"({"ms":5,"dir":"rx","hex":"01AB"})", false},
        {R"({"ms":5,"dir":"rx","hex":""})", false},                                  // no bytes
        {R"({"ms":5,"dir":"up","hex":"01"})", false},
        {R"({"ms":-5,"dir":"rx","hex":"01"})", false},
        {R"({"ms":"5","dir":"rx","hex":"01"})", false},
        {R"({"ms":99999999999999999999,"dir":"rx","hex":"01"})", false},             // no 64-bit number
        {R"({"ms":9300000000000,"dir":"rx","hex":"01"})", false},                    // 295 years on
        {R"({"ms":31622400000,"dir":"rx","hex":"01"})", true},                       // a year on: the last taken
        {R"({"ms":31622400001,"dir":"rx","hex":"01"})", false},
        {R"({"ms":5,"dir":"rx","hex":"01"})" "x", false},
        {R"({"ms":5,"dir":"rx","hex":"01)", false},                                  // cut short
        {R"({"ms":5,"dir":"rx","hex":"01","ms":6})", true},                          // the first of two
    };
    for (const auto &c : cases) {
        const auto entry = ParseCaptureLine(c.line);
        EXPECT_EQ(entry.has_value(), c.chunk) << c.line;
        if (entry) {
            // Lines whose hex ends in 01 must yield the single byte 0x01. The others hold 01 AB in
            // either case and must yield two bytes, so lowercase hex digits are accepted.
            EXPECT_EQ(entry->bytes, std::string(c.line).find("01\"") != std::string::npos ? "\x01" : "\x01\xAB") << c.line;
        }
    }
    // Blank and whitespace-only lines count as neither entries nor bad lines. Only "not json" is
    // counted, leaving bad_lines at 1 and two entries, the second of which was sent.
    const CaptureContents read = ParseCapture("\n{\"ms\":1,\"dir\":\"rx\",\"hex\":\"30\"}\nnot json\n   \n{\"ms\":2,\"dir\":\"tx\",\"hex\":\"31\"}");
    EXPECT_FALSE(read.has_header);
    EXPECT_EQ(read.bad_lines, 1u);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_TRUE(read.entries[1].sent);
}

// Open replaces what was at the path instead of appending to it, and it writes the header before
// any Append.
TEST(CaptureWriter, WritesANewFileAndStopsAtItsBound)
{
    test::TempDir dir;
    const std::string path = (dir.Path() / "session.jsonl").string();
    std::ofstream(path) << "an older capture\n";
    const std::string header = CaptureHeader("2026-12-12 10:00:00.000");
    const std::string line = CaptureLine({7, false, "1"});
    std::string why;
    // Room for the header and two lines.
    auto writer = CaptureWriter::Open(path, "2026-12-12 10:00:00.000", header.size() + 2 * line.size(), &why);
    ASSERT_TRUE(writer) << why;
    EXPECT_EQ(ReadAll(path), header); // made anew, the header at once
    EXPECT_TRUE(writer->Append(7, false, "1"));
    EXPECT_TRUE(writer->Append(7, false, "1"));
    // A refused append sets Full but not Failed, which tells a reached bound apart from a write
    // error.
    EXPECT_FALSE(writer->Append(8, false, "2"));
    EXPECT_TRUE(writer->Full());
    EXPECT_FALSE(writer->Failed());
    EXPECT_FALSE(writer->Append(9, false, "3")); // over: nothing more goes in
    // Only whole lines are in the file: the refused line left no partial text behind.
    EXPECT_EQ(ReadAll(path), header + line + line); // written at the bound, whole lines only
}

// A chunk of 2 × kMaxEntryBytes + 10 bytes is split into three entries: two full ones and one of
// 10 bytes. Each keeps the chunk's ms and direction, and joining their bytes gives the chunk back.
TEST(CaptureWriter, ALargeChunkGoesAsSeveralLinesOfItsTime)
{
    test::TempDir dir;
    const std::string path = (dir.Path() / "big.jsonl").string();
    std::string why;
    auto writer = CaptureWriter::Open(path, "now", CaptureWriter::kDefaultLimit, &why);
    ASSERT_TRUE(writer) << why;
    const std::string bytes(CaptureWriter::kMaxEntryBytes * 2 + 10, 'x');
    ASSERT_TRUE(writer->Append(42, true, bytes));
    // The writer is flushed before the file is read back, so no line still held by the writer is
    // missed.
    ASSERT_TRUE(writer->Flush());
    const CaptureContents read = ParseCapture(ReadAll(path));
    ASSERT_EQ(read.entries.size(), 3u);
    std::string joined;
    for (const CaptureEntry &e : read.entries) {
        EXPECT_EQ(e.ms, 42);
        EXPECT_TRUE(e.sent);
        joined += e.bytes;
    }
    EXPECT_EQ(joined, bytes);
}

#ifndef _WIN32
namespace {
// The suite is parameterised over NotPlainFiles(). Each case carries a name, a function that makes
// that kind of path, and words the refusal text must contain.
class CaptureTargets : public testing::TestWithParam<rovi::test::NotAPlainFile> {};
} // namespace

// A capture's name taken by something that is no plain file: refused with
// words that say what is there; nothing written anywhere.
TEST_P(CaptureTargets, AreRefusedWithoutWritingElsewhere)
{
    const rovi::test::NotAPlainFile c = GetParam();
    test::TempDir dir;
    const std::filesystem::path elsewhere = dir.Path() / "someone-elses-file";
    std::ofstream(elsewhere) << "theirs\n";
    const std::filesystem::path target = dir.Path() / "session.jsonl";
    // make may point the target at elsewhere. When this system cannot create that kind of path,
    // the case is skipped rather than failed.
    if (!c.make(target, elsewhere))
        GTEST_SKIP() << "cannot make a " << c.name << " here";
    std::string why;
    EXPECT_FALSE(CaptureWriter::Open(target.string(), "now", CaptureWriter::kDefaultLimit, &why));
    EXPECT_NE(why.find(c.words), std::string::npos) << why;
    // The other file's text is unchanged, so Open did not write through the target into it. The
    // next check shows the target itself is still there, neither removed nor replaced.
    EXPECT_EQ(ReadAll(elsewhere.string()), "theirs\n");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(target))); // left as it was
}

// The name generator names each instance after its case, so a failure reports which kind of path
// caused it.
INSTANTIATE_TEST_SUITE_P(Targets, CaptureTargets, testing::ValuesIn(rovi::test::NotPlainFiles()),
                         [](const auto &info) { return std::string(info.param.name); });
#endif

// Every replayer reads a capture through this one reader: what is no
// regular file is refused without being opened (a FIFO would wait for a
// writer, /dev/zero never end), and nothing past the bound is read.
TEST(CaptureRead, StrangersFilesAreRefusedOrReadAsTheyAre)
{
    test::TempDir dir;
    const auto at = [&](const char *name) { return dir.Path() / name; };
    std::ofstream(at("empty.jsonl")).close();
    std::ofstream(at("header.jsonl")) << R"({"capture":"rovi","version":1,"started":"2026-12-13 10:00:00.000"})" << "\n";
    std::ofstream(at("one.jsonl")) << R"({"ms":5,"dir":"rx","hex":"30"})" << "\n";
    std::ofstream(at("huge.jsonl")).close();
    // resize_file makes the file one byte over kMaxCaptureFileBytes without writing any content.
    // TooLarge must therefore come from the file's size, with no entries read.
    std::filesystem::resize_file(at("huge.jsonl"), kMaxCaptureFileBytes + 1); // sparse: nothing written
    std::filesystem::create_directory(at("folder"));
    using E = CaptureRead::Error;
    struct Row {
        std::filesystem::path path;
        E error;
        std::size_t entries;
        const char *detail;
    };
    // Each row gives a path with the error, entry count and detail text that ReadCapture must
    // report. The detail strings are compared exactly, and they are empty for files that are read
    // or refused for size.
    std::vector<Row> rows{
        {at("one.jsonl"), E::None, 1, ""},
        {at("empty.jsonl"), E::None, 0, ""},
        {at("header.jsonl"), E::None, 0, ""},
        {at("huge.jsonl"), E::TooLarge, 0, ""},
        {at("folder"), E::NotAFile, 0, "是目录"},
        {at("missing.jsonl"), E::CannotOpen, 0, "文件不存在"},
    };
#ifndef _WIN32
    // mkfifo returns 0 on success. The ASSERT stops the test if the FIFO cannot be made, rather
    // than checking a path that does not exist.
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    rows.push_back({at("fifo"), E::NotAFile, 0, "是管道(FIFO)"});
    rows.push_back({"/dev/zero", E::NotAFile, 0, "是设备"});
#endif
    for (const Row &row : rows) {
        const CaptureRead read = ReadCapture(row.path);
        EXPECT_EQ(read.error, row.error) << row.path;
        EXPECT_EQ(read.contents.entries.size(), row.entries) << row.path;
        EXPECT_EQ(read.detail, row.detail) << row.path;
    }
    // A file holding only the header has no entries, yet it still reports has_header.
    EXPECT_TRUE(ReadCapture(at("header.jsonl")).contents.has_header);
}
