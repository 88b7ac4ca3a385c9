// Cutting received chunks into replies, card records and the rest.
#include "protocol/cardread.h"
#include "protocol/chunkcutter.h"
#include "protocol/hexstr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rovi;
using namespace std::chrono_literals;

namespace {

// Every row passes this to Sent before its chunks. Under Scan, a received copy of it is cut as an
// echo. Under Whole, a lone copy is judged only by its twelve-byte length and comes out as a
// report.
const std::string kQuery = HexToBytes("FE F1 00 00 00 00 00 00 00 00 00 FF");
const std::string kReport = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B4 FF");
// The same as kReport except for the byte before the last, so it keeps a reply's shape and length
// and is cut as a bad-report.
const std::string kBadSum = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B5 FF");
const std::string kAck = HexToBytes("FE F1 00 FF");
const std::string kCard = "0123ABCD\r\n";
const std::string kCard2 = "87654321\r\n";
// A record in the other card format. Describe shows its CardText as all seven bytes in hex, as the
// rows expect.
const std::string kStandardCard = HexToBytes("02 00 BC 61 4E 9F 03");
// A value-initialised time point: the clock's epoch. Each chunk is cut at this plus its Chunk::at
// offset.
const ChunkCutter::Clock::time_point kStart{};

// Gives the words the expected strings in the rows use. The "?" after the switch is only reached
// for a value outside the listed kinds.
const char *Name(PartKind kind)
{
    switch (kind) {
    case PartKind::Report: return "report";
    case PartKind::BadReport: return "bad-report";
    case PartKind::Ack: return "ack";
    case PartKind::Echo: return "echo";
    case PartKind::FramePart: return "frame-part";
    case PartKind::Card: return "card";
    case PartKind::Unknown: return "unknown";
    }
    return "?";
}

// The parts in words: "card(0123ABCD) report"; a reply completed from a start
// held in an earlier chunk is marked "+".
std::string Describe(std::span<const ChunkPart> parts)
{
    // Parts are joined with one space; nothing comes before the first.
    std::string words;
    for (const ChunkPart &part : parts) {
        words += words.empty() ? "" : " ";
        words += Name(part.kind);
        if (part.kind == PartKind::Card)
            words += "(" + CardText(part.card) + ")";
        // A completed part keeps only this chunk's bytes, but frame_size counts the whole frame.
        // For kReport split 6 and 6, the second part has 6 bytes and a frame_size of 12, so it
        // reads "report+".
        if (part.frame_size > part.bytes.size())
            words += "+";
    }
    return words;
}

struct Chunk {
    std::string bytes;
    // An offset from kStart, so the same row can be played against the one-second limit on held
    // starts.
    std::chrono::milliseconds at = 0ms; // after the first chunk
};

struct Row {
    const char *name;
    ChunkCutter::ByLength rule;
    std::vector<Chunk> chunks;
    // One expected Describe string for each entry of chunks; the loop asserts both lists have the
    // same length.
    std::vector<std::string> parts; // a description per chunk
};

} // namespace

TEST(ChunkCutter, RepliesCardsAndTheRestWhateverSharesAChunk)
{
    using enum ChunkCutter::ByLength;
    // "A held start is forgotten" works like this: after 1500 ms the eight held bytes are dropped,
    // and the four that arrive alone fall under Whole's length rule, which calls four bytes an
    // ack.
    const Row rows[] = {
        {"a card alone", Whole, {{kCard}}, {"card(0123ABCD)"}},
        {"card then report", Whole, {{kCard + kReport}}, {"card(0123ABCD) report"}},
        {"ack then card", Whole, {{kAck + kCard}}, {"ack card(0123ABCD)"}},
        {"card, report, card", Whole, {{kCard + kReport + kCard2}}, {"card(0123ABCD) report card(87654321)"}},
        {"two cards and an ack", Whole, {{kCard + kCard2 + kAck}}, {"card(0123ABCD) card(87654321) ack"}},
        {"a report split in two, a card in the middle", Whole,
         {{kReport.substr(0, 6)}, {kCard, 150ms}, {kReport.substr(6), 300ms}},
         {"frame-part", "card(0123ABCD)", "report+"}},
        {"a report split, cards beside each part", Whole,
         {{kCard + kReport.substr(0, 5)}, {kCard2 + kReport.substr(5) + kCard, 200ms}},
         {"card(0123ABCD) frame-part", "card(87654321) report+ card(0123ABCD)"}},
        {"a frame's start with cards after it in its chunk", Whole,
         {{kReport.substr(0, 6) + kStandardCard + kCard}, {kReport.substr(6), 150ms}},
         {"frame-part card(02 00 BC 61 4E 9F 03) card(0123ABCD)", "report+"}},
        {"a frame's start, cards, then its rest, all in one chunk", Whole,
         {{kReport.substr(0, 6) + kStandardCard + kCard + kReport.substr(6) + kCard2}},
         {"frame-part card(02 00 BC 61 4E 9F 03) card(0123ABCD) report+ card(87654321)"}},
        {"a reply split after its first byte", Whole, {{kReport.substr(0, 1)}, {kReport.substr(1), 150ms}},
         {"frame-part", "report+"}},
        {"an ack split in two beside a card", Whole, {{kAck.substr(0, 2)}, {kAck.substr(2) + kCard, 150ms}},
         {"frame-part", "ack+ card(0123ABCD)"}},
        {"a report's last four bytes alone complete it", Whole, {{kReport.substr(0, 8)}, {kReport.substr(8), 150ms}},
         {"frame-part", "report+"}},
        {"a held start is forgotten after a second", Whole, {{kReport.substr(0, 8)}, {kReport.substr(8), 1500ms}},
         {"frame-part", "ack"}},
        {"a report with a bad checksum beside a card", Whole, {{kCard + kBadSum}}, {"card(0123ABCD) bad-report"}},
        {"CR LF alone", Whole, {{"\r\n"}}, {"unknown"}},
        {"the standard format's records", Whole, {{kStandardCard + HexToBytes("02 00 BC 61 4F 9E 03") + kAck}},
         {"card(02 00 BC 61 4E 9F 03) card(02 00 BC 61 4F 9E 03) ack"}},
        {"a standard record holding FE F1 and FF", Whole, {{HexToBytes("02 FE F1 00 FF 00 03") + kReport}},
         {"card(02 FE F1 00 FF 00 03) report"}},
        {"cards with other line ends", Whole, {{"12\n34\r"}}, {"card(12) card(34)"}},
        {"noise and a stray FE F1 before an ack", Whole, {{HexToBytes("01 FE F1 12") + kAck}}, {"unknown ack"}},
        {"spaces and punctuation are no card", Whole, {{" -\r\n" + kCard}}, {"unknown card(0123ABCD)"}},
        // The window's rule by length, as it always was.
        {"four bytes are an acknowledgement", Whole, {{"1234"}}, {"ack"}},
        {"twelve bytes that verify are a report", Whole, {{std::string(12, '\0')}}, {"report"}},
        {"the query's echo alone, by length", Whole, {{kQuery}}, {"report"}},
        // The reader conversations' scan: no rule by length.
        {"four bytes of a card, scanned", Scan, {{"1234"}}, {"card(1234)"}},
        {"zeros, scanned", Scan, {{std::string(12, '\0')}}, {"unknown"}},
        {"the command's echo, then the report", Scan, {{kQuery + kReport}}, {"echo report"}},
        {"the echo split, then the report", Scan, {{kQuery.substr(0, 7)}, {kQuery.substr(7) + kReport, 20ms}},
         {"frame-part", "echo+ report"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh cutter for each row, so a start held by one row can never complete a frame in
        // the next.
        ChunkCutter cutter(r.rule);
        // Tells the cutter the command before anything is received; the Scan rows rely on it to
        // tell an echo from a reply.
        cutter.Sent(kQuery);
        ASSERT_EQ(r.chunks.size(), r.parts.size());
        for (std::size_t i = 0; i < r.chunks.size(); ++i) {
            const std::string &chunk = r.chunks[i].bytes;
            const auto parts = cutter.Cut(chunk, kStart + r.chunks[i].at);
            EXPECT_EQ(Describe(parts), r.parts[i]) << "chunk " << i;
            // Every byte of the chunk in exactly one part, in order.
            std::string covered;
            for (const ChunkPart &part : parts) {
                // Each part's bytes must point into the caller's chunk at the running offset, not
                // into a copy. The parts therefore stay valid only as long as that chunk does.
                EXPECT_EQ(part.bytes.data(), chunk.data() + covered.size());
                covered += part.bytes;
                if (part.kind == PartKind::Report) {
                    // Reply gives the whole frame, including bytes held from an earlier chunk, so
                    // a "report+" part is verified on all twelve bytes and not just its own tail.
                    EXPECT_TRUE(VerifiedReport(part.Reply()).has_value()) << HexLine(part.Reply());
                }
            }
            // Together with the pointer check, this shows the parts cover the chunk with no gap
            // and no overlap.
            EXPECT_EQ(covered, chunk);
        }
    }
}

TEST(ChunkCutter, ACompletedReplyCarriesItsWholeFrame)
{
    ChunkCutter cutter;
    // Only the card is returned here; the ack's first three bytes stay held inside the cutter.
    cutter.Cut(kCard + kAck.substr(0, 3), kStart);
    // The single byte finishing the ack comes first, then two bytes that begin a new frame and are
    // held again.
    const auto parts = cutter.Cut(kAck.substr(3) + kBadSum.substr(0, 2), kStart + 100ms);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].kind, PartKind::Ack);
    // The part's own bytes are one byte long, but Reply rebuilds all four bytes of kAck.
    EXPECT_EQ(parts[0].Reply(), kAck);
    EXPECT_TRUE(parts[0].IsReply());
    EXPECT_EQ(parts[1].kind, PartKind::FramePart);
    // The ten remaining bytes complete the frame whose two bytes were held in the previous call.
    const auto rest = cutter.Cut(kBadSum.substr(2), kStart + 200ms);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].kind, PartKind::BadReport);
    EXPECT_EQ(rest[0].Reply(), kBadSum);
    // Forgotten: the same rest is no reply now.
    cutter.Cut(kReport.substr(0, 6), kStart + 300ms);
    // Forget drops the six held bytes. The next chunk cannot join them, so none of its parts count
    // as a reply.
    cutter.Forget();
    for (const ChunkPart &part : cutter.Cut(kReport.substr(6), kStart + 400ms))
        EXPECT_FALSE(part.IsReply()) << Describe(std::span(&part, 1));
}
