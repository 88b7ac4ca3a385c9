// Reading replies, card records and the rest from the received byte stream.
#include "protocol/cardread.h"
#include "protocol/hexstr.h"
#include "protocol/streamcutter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace rovi;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// The table loop and CutAt both call Sent with this frame before feeding, so a copy of it in the
// stream is expected as "echo" and not as "report".
const std::string kQuery = HexToBytes("FE F1 00 00 00 00 00 00 00 00 00 FF");
// kReport and kBadSum differ only in their next-to-last byte, and the table expects the first as
// "report" and the second as "bad-report".
const std::string kReport = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B4 FF");
const std::string kBadSum = HexToBytes("FE F1 00 05 42 01 04 20 03 45 B5 FF");
// A report whose field bytes look like text: power 17, re-read 3 min, send 1.0 s.
const std::string kTextyReport = HexToBytes("FE F1 00 01 41 01 04 30 43 0A C4 FF");
// Both four-byte frames, kAck and kRefused, are named "ack" in the table's expected descriptions.
const std::string kAck = HexToBytes("FE F1 00 FF");
const std::string kRefused = HexToBytes("FE F1 02 FF");
// These text records end in CR LF, and their card text has no line end: the table shows kCard as
// "card(0123ABCD)".
const std::string kCard = "0123ABCD\r\n";
const std::string kCard2 = "87654321\r\n";
// This record has the shape LineMaker's case 0 builds: 02, four bytes, their XOR, then 03. Here
// 00^BC=BC, BC^61=DD and DD^4E=93.
const std::string kStandardCard = HexToBytes("02 00 BC 61 4E 93 03");
// This is a default-constructed time point, and every feed time is an offset from it, so only
// differences such as 900ms against 1100ms matter.
const StreamCutter::Clock::time_point kStart{};

// Name gives the word for each PartKind that Describe writes and the table's expected strings use.
// "?" is returned only for a value outside the listed enumerators.
const char *Name(PartKind kind)
{
    switch (kind) {
    case PartKind::Report: return "report";
    case PartKind::BadReport: return "bad-report";
    case PartKind::Ack: return "ack";
    case PartKind::Echo: return "echo";
    case PartKind::ReplyStart: return "reply-start";
    case PartKind::FramePart: return "frame-part";
    case PartKind::Card: return "card";
    case PartKind::Unknown: return "unknown";
    }
    return "?";
}

// A part kept past the call that gave it.
struct Kept {
    PartKind kind;
    std::string bytes;
    std::string card;
    // Reply() is copied here, and Describe prints it only when it differs from the part's own
    // bytes. For a report split around a card, the last part shows the whole frame, as "report+"
    // followed by kReport's hex.
    std::string reply;
    // This is the time given with the Feed that brought the part's last byte, as
    // EachPartCarriesTheTimeItsLastByteCame checks.
    StreamCutter::Clock::time_point when;
};

// Each caller calls this straight after Feed, EndChunk or Flush, before the next call on the same
// cutter.
std::vector<Kept> Keep(std::span<const StreamPart> parts)
{
    std::vector<Kept> kept;
    for (const StreamPart &p : parts)
        kept.push_back({p.kind, std::string(p.bytes), std::string(p.card), std::string(p.Reply()), p.when});
    return kept;
}

// The parts in words: "card(0123ABCD) report"; consecutive unknown bytes
// are one "unknown" however the pieces fell.
std::string Describe(const std::vector<Kept> &parts)
{
    std::string words;
    // The start value is anything but Unknown, so a first unknown part is always written.
    PartKind last = PartKind::Report;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Kept &part = parts[i];
        // An unknown part is skipped when the last written word is unknown, so that noise cut into
        // two pieces reads the same as uncut. For example, parts unknown, unknown, ack give
        // "unknown ack". The variable last is updated only for written parts.
        if (part.kind == PartKind::Unknown && i > 0 && last == PartKind::Unknown)
            continue;
        last = part.kind;
        // The space goes only between words, so an empty parts list gives "".
        words += words.empty() ? "" : " ";
        words += Name(part.kind);
        if (part.kind == PartKind::Card)
            words += "(" + CardText(part.card) + ")";
        // The "+hex" suffix is added only to reply kinds whose Reply() is not their own bytes,
        // which is a frame that had other parts between its pieces.
        if (part.kind != PartKind::Card && part.kind != PartKind::Unknown && !part.reply.empty() &&
            part.reply != part.bytes)
            words += "+" + HexLine(part.reply);
    }
    return words;
}

// Tests compare this concatenation with the input to check that every byte lands in exactly one
// part, in stream order.
std::string Bytes(const std::vector<Kept> &parts)
{
    std::string bytes;
    for (const Kept &p : parts)
        bytes += p.bytes;
    return bytes;
}

// The stream fed in pieces ending at `cuts` (all at one time), then ended.
std::vector<Kept> CutAt(std::string_view stream, const std::vector<std::size_t> &cuts, std::string_view sent = kQuery)
{
    StreamCutter cutter;
    cutter.Sent(sent);
    std::vector<Kept> parts;
    const auto add = [&](std::span<const StreamPart> more) {
        const auto kept = Keep(more);
        parts.insert(parts.end(), kept.begin(), kept.end());
    };
    std::size_t from = 0;
    // The cuts must be ascending and no larger than the stream. With a 12-byte stream and cuts
    // {5}, the feeds are [0,5) and then [5,12).
    for (const std::size_t cut : cuts) {
        add(cutter.Feed(stream.substr(from, cut - from), kStart));
        from = cut;
    }
    // The remainder is the whole stream when cuts is empty. No EndChunk is called and every piece
    // is fed at kStart, so no hold ever times out, and Flush gives up whatever is still held.
    add(cutter.Feed(stream.substr(from), kStart));
    add(cutter.Flush());
    return parts;
}

struct Chunk {
    std::string bytes;
    // The offset is added to kStart when the chunk is fed. The rows use 150ms and more to space
    // chunks, and 1500ms to pass the one-second hold.
    std::chrono::milliseconds at = 0ms; // after the first chunk
};

struct Row {
    const char *name;
    // Whole lets a chunk that stands alone be named by its length, as the "four bytes are an
    // acknowledgement" row shows. Scan never does this, so twelve zeros stay "unknown".
    StreamCutter::ByLength rule;
    std::vector<Chunk> chunks;
    // An empty description means the chunk gave no part yet, because its bytes are held for what
    // follows.
    std::vector<std::string> parts; // a description per chunk, from its bytes and its end
};

} // namespace

TEST(StreamCutter, RepliesCardsAndTheRestHoweverTheChunksFall)
{
    using enum StreamCutter::ByLength;
    // This is kQuery with kStandardCard inserted after its first two bytes. In Scan mode the table
    // expects reply-start, the card, and then echo carrying the whole query.
    const std::string query_ack = kQuery.substr(0, 2) + kStandardCard + kQuery.substr(2);
    // Take the row "a held start is given up after a second" as an example. Its first eight report
    // bytes are held, and the rest arrives at 1500ms, past the second. The held bytes come out as
    // frame-part, and the last four stand alone as ack.
    const Row rows[] = {
        {"a card alone", Whole, {{kCard}}, {"card(0123ABCD)"}},
        {"card then report", Whole, {{kCard + kReport}}, {"card(0123ABCD) report"}},
        {"ack then card", Whole, {{kAck + kCard}}, {"ack card(0123ABCD)"}},
        {"two cards and an ack", Whole, {{kCard + kCard2 + kAck}}, {"card(0123ABCD) card(87654321) ack"}},
        {"a report split in two, a card in the middle", Whole,
         {{kReport.substr(0, 6)}, {kCard, 150ms}, {kReport.substr(6), 300ms}},
         {"", "", "reply-start card(0123ABCD) report+" + HexLine(kReport)}},
        {"a report split, cards beside each part", Whole,
         {{kCard + kReport.substr(0, 5)}, {kCard2 + kReport.substr(5) + kCard, 200ms}},
         {"card(0123ABCD)", "reply-start card(87654321) report+" + HexLine(kReport) + " card(0123ABCD)"}},
        {"a frame's start, cards, then its rest, all in one chunk", Whole,
         {{kReport.substr(0, 6) + kStandardCard + kCard + kReport.substr(6) + kCard2}},
         {"reply-start card(02 00 BC 61 4E 93 03) card(0123ABCD) report+" + HexLine(kReport) + " card(87654321)"}},
        {"a report in three pieces", Whole,
         {{kReport.substr(0, 5)}, {kReport.substr(5, 3), 150ms}, {kReport.substr(8), 300ms}}, {"", "", "report"}},
        {"a report whose fields look like text, split 10+2", Whole,
         {{kTextyReport.substr(0, 10)}, {kTextyReport.substr(10), 150ms}}, {"", "report"}},
        {"a standard record split 3+4", Whole, {{kStandardCard.substr(0, 3)}, {kStandardCard.substr(3), 150ms}},
         {"", "card(02 00 BC 61 4E 93 03)"}},
        {"a standard record split 4+3", Whole, {{kStandardCard.substr(0, 4)}, {kStandardCard.substr(4), 150ms}},
         {"", "card(02 00 BC 61 4E 93 03)"}},
        {"a hex card split anywhere", Whole, {{"00BC61"}, {"4F\r\n", 150ms}}, {"", "card(00BC614F)"}},
        {"a line end alone finishes the card before it", Whole, {{"00BC614F\r"}, {"\n", 150ms}},
         {"", "card(00BC614F)"}},
        {"a held FE F1, then a card whose first byte is FF, then the rest", Whole,
         {{kAck.substr(0, 2)}, {HexToBytes("02 FF 00 00 01 FE 03"), 150ms}, {kAck.substr(2), 300ms}},
         {"", "", "reply-start card(02 FF 00 00 01 FE 03) ack+FE F1 00 FF"}},
        {"FE F1 02 FF alone is the refusal", Whole, {{kRefused}}, {"ack"}},
        {"the refusal in two chunks", Whole, {{kRefused.substr(0, 2)}, {kRefused.substr(2), 150ms}}, {"", "ack"}},
        {"the refusal, then a standard card", Whole, {{kRefused + kStandardCard}},
         {"ack card(02 00 BC 61 4E 93 03)"}},
        {"a held start is given up after a second", Whole, {{kReport.substr(0, 8)}, {kReport.substr(8), 1500ms}},
         {"", "frame-part ack"}},
        {"a report with a bad checksum beside a card", Whole, {{kCard + kBadSum}}, {"card(0123ABCD) bad-report"}},
        {"CR LF alone", Whole, {{"\r\n"}}, {"unknown"}},
        {"the standard format's records", Whole, {{kStandardCard + HexToBytes("02 00 BC 61 4F 92 03") + kAck}},
         {"card(02 00 BC 61 4E 93 03) card(02 00 BC 61 4F 92 03) ack"}},
        {"a standard record holding FE F1 and FF", Whole, {{HexToBytes("02 FE F1 00 FF 00 03") + kReport}},
         {"card(02 FE F1 00 FF 00 03) report"}},
        {"cards with other line ends", Whole, {{"12\n34\r"}, {"56\n", 150ms}}, {"card(12)", "card(34) card(56)"}},
        {"noise and a stray FE F1 before an ack", Whole, {{HexToBytes("01 FE F1 12") + kAck}}, {"unknown ack"}},
        {"spaces and punctuation are no card", Whole, {{" -\r\n" + kCard}}, {"unknown card(0123ABCD)"}},
        {"text without its line end is no card", Whole, {{"ABC" + kAck + "DEF\r\n"}}, {"unknown ack card(DEF)"}},
        // The window's rule by length, as it always was, for a chunk that stands alone.
        {"four bytes are an acknowledgement", Whole, {{HexToBytes("00 00 01 00")}}, {"ack"}},
        {"twelve bytes that verify are a report", Whole, {{std::string(12, '\0')}}, {"report"}},
        {"the query's echo alone", Whole, {{kQuery}}, {"echo"}},
        {"the query's echo, the report in the next chunk", Whole, {{kQuery}, {kReport, 150ms}}, {"echo", "report"}},
        {"a card then the start of a reply: not alone", Whole, {{"1\r\n"}, {kAck.substr(0, 1), 150ms}},
         {"card(1)", ""}},
        // The reader conversations' scan: no rule by length.
        {"four bytes of a card, scanned", Scan, {{"12\r\n"}}, {"card(12)"}},
        {"zeros, scanned", Scan, {{std::string(12, '\0')}}, {"unknown"}},
        {"the command's echo, then the report", Scan, {{kQuery + kReport}}, {"echo report"}},
        {"the echo split, then the report", Scan, {{kQuery.substr(0, 7)}, {kQuery.substr(7) + kReport, 20ms}},
         {"", "echo report"}},
        {"a reply between cards of a stream", Scan, {{query_ack}}, {"reply-start card(02 00 BC 61 4E 93 03) echo+" +
                                                                      HexLine(kQuery)}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a fresh cutter with its own rule and the same Sent(kQuery), so no state
        // carries from one row to the next.
        StreamCutter cutter(r.rule);
        cutter.Sent(kQuery);
        // There must be exactly one expected description per chunk, or the loop below would read
        // past r.parts.
        ASSERT_EQ(r.chunks.size(), r.parts.size());
        std::string stream, covered;
        for (std::size_t i = 0; i < r.chunks.size(); ++i) {
            // EndChunk follows every Feed and marks where the chunk ends. Its parts count toward
            // that chunk's description, which is where the rule by length for a lone chunk shows.
            std::vector<Kept> parts = Keep(cutter.Feed(r.chunks[i].bytes, kStart + r.chunks[i].at));
            const auto end = Keep(cutter.EndChunk());
            parts.insert(parts.end(), end.begin(), end.end());
            EXPECT_EQ(Describe(parts), r.parts[i]) << "chunk " << i;
            stream += r.chunks[i].bytes;
            covered += Bytes(parts);
        }
        // Every byte in exactly one part, in order, once the line ends.
        covered += Bytes(Keep(cutter.Flush()));
        EXPECT_EQ(covered, stream);
    }
}

// The bytes of a generated line: card records in every output format,
// replies, the command's echo and noise.
class LineMaker {
public:
    explicit LineMaker(unsigned seed) : random_(seed) {}

    // The items are joined without separators, so record boundaries are known only to the cutter.
    std::string Make(std::size_t items, bool noise)
    {
        std::string line;
        for (std::size_t i = 0; i < items; ++i)
            line += Item(noise);
        return line;
    }

private:
    std::uint32_t Number() { return static_cast<std::uint32_t>(random_()); }
    std::string Item(bool noise)
    {
        char text[16];
        // Without noise only cases 0 to 6 are drawn, which are all whole records or replies.
        // AGeneratedLineWithoutNoiseGivesEveryCardAndReply relies on this.
        switch (random_() % (noise ? 8 : 7)) {
        case 0: {
            const std::uint32_t n = Number();
            std::string record = {'\x02'};
            // The four bytes of n go out high byte first. A sixth byte then holds their XOR, as in
            // kStandardCard.
            for (int shift = 24; shift >= 0; shift -= 8)
                record += static_cast<char>(n >> shift);
            record += static_cast<char>(record[1] ^ record[2] ^ record[3] ^ record[4]);
            return record + '\x03';
        }
        // Here eight upper-case hex digits and CR LF take 10 bytes, and the 16-byte buffer holds
        // them with the terminator.
        case 1: std::snprintf(text, sizeof text, "%08X\r\n", Number()); return text;
        // The modulo keeps the decimal at most eight digits, and %08u pads it to exactly eight.
        case 2: std::snprintf(text, sizeof text, "%08u\r\n", Number() % 100000000u); return text;
        case 3: return HexToBytes(random_() % 2 ? "FE F1 00 FF" : "FE F1 02 FF");
        case 4: return random_() % 2 ? kReport : kTextyReport;
        case 5: return kQuery;
        case 6: return kBadSum;
        default: {
            std::string bytes(random_() % 6 + 1, '\0');
            for (char &c : bytes)
                c = static_cast<char>(random_() % 4 == 0 ? 0xFE : random_());
            return bytes;
        }
        }
    }
    std::mt19937 random_;
};

TEST(StreamCutter, ALineCutAnywhereGivesTheSamePartsAsWhole)
{
    // Even seeds add noise items. Every line is cut at each single position and then in 50 random
    // sets of cuts, and each time it must describe exactly as the uncut line.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::string line = LineMaker(seed).Make(12, seed % 2 == 0);
        const std::vector<Kept> whole = CutAt(line, {});
        ASSERT_EQ(Bytes(whole), line);
        const std::string expected = Describe(whole);
        for (std::size_t cut = 1; cut < line.size(); ++cut) {
            const auto parts = CutAt(line, {cut});
            ASSERT_EQ(Describe(parts), expected) << "cut at " << cut << " of " << HexLine(line);
            ASSERT_EQ(Bytes(parts), line);
        }
        std::mt19937 random(seed);
        for (int round = 0; round < 50; ++round) {
            std::vector<std::size_t> cuts;
            // The first cut lands at byte 1 to 5, and each later one 1 to 9 bytes further on,
            // while inside the line.
            for (std::size_t at = 1 + random() % 5; at < line.size(); at += 1 + random() % 9)
                cuts.push_back(at);
            const auto parts = CutAt(line, cuts);
            ASSERT_EQ(Describe(parts), expected) << cuts.size() << " pieces of " << HexLine(line);
            ASSERT_EQ(Bytes(parts), line);
        }
    }
}

TEST(StreamCutter, AGeneratedLineWithoutNoiseGivesEveryCardAndReply)
{
    for (unsigned seed = 100; seed < 140; ++seed) {
        SCOPED_TRACE(seed);
        LineMaker maker(seed);
        std::string line;
        std::vector<std::string> items;
        // Each item is made alone so its exact bytes are known and can be matched one-to-one with
        // the parts.
        for (int i = 0; i < 20; ++i) {
            items.push_back(maker.Make(1, false));
            line += items.back();
        }
        // The line is cut at a third and at a half so that some items straddle a cut. The parts
        // must still be one per item, with the item's bytes and a known kind.
        const auto parts = CutAt(line, {line.size() / 3, line.size() / 2});
        ASSERT_EQ(parts.size(), items.size()) << Describe(parts);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(parts[i].bytes, items[i]) << i;
            EXPECT_NE(parts[i].kind, PartKind::Unknown) << i;
        }
    }
}

TEST(StreamCutter, EachPartCarriesTheTimeItsLastByteCame)
{
    StreamCutter cutter;
    // These are the first four bytes of kCard, with no line end yet, so they are held and no part
    // is given.
    EXPECT_TRUE(cutter.Feed(kCard.substr(0, 4), kStart + 10ms).empty());
    // This feed completes kCard, stamped 20ms, and leaves five bytes of kCard2 held since this
    // feed.
    const auto parts = Keep(cutter.Feed(kCard.substr(4) + kCard2.substr(0, 5), kStart + 20ms));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].when, kStart + 20ms);
    EXPECT_TRUE(cutter.Holding());
    EXPECT_EQ(cutter.HeldSince(), kStart + 20ms);
    // The card completed here carries the time of this feed, 30ms, not the 20ms at which its first
    // bytes came.
    const auto later = Keep(cutter.Feed(kCard2.substr(5), kStart + 30ms));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].when, kStart + 30ms);
    EXPECT_FALSE(cutter.Holding());
}

TEST(StreamCutter, WhatIsHeldIsGivenUpAfterASecond)
{
    StreamCutter cutter;
    EXPECT_TRUE(cutter.Feed(kReport.substr(0, 7), kStart).empty());
    // At 900ms the seven held bytes are still inside their second.
    EXPECT_TRUE(cutter.Expire(kStart + 900ms).empty());
    // At 1100ms the bytes have been held more than a second, so they come out as one frame-part.
    const auto parts = Keep(cutter.Expire(kStart + 1100ms));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].kind, PartKind::FramePart);
    EXPECT_EQ(parts[0].bytes, kReport.substr(0, 7));
    EXPECT_FALSE(cutter.Holding());
}

// Only what has been held for a second is given up: a card that began
// since is still read whole when its rest comes.
TEST(StreamCutter, WhatIsGivenUpIsOnlyWhatWasHeldForASecond)
{
    StreamCutter cutter;
    // The frame start is held from kStart.
    EXPECT_TRUE(cutter.Feed("\xFE\xF1\x00"s, kStart).empty());
    // The hex text arrives at 500ms and is held with its own time.
    EXPECT_TRUE(cutter.Feed("00BC61", kStart + 500ms).empty());
    // At 1100ms only the frame start has been held a second. The text, held 600ms, stays, so
    // Holding() is still true.
    const auto parts = Keep(cutter.Expire(kStart + 1100ms));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].kind, PartKind::FramePart);
    EXPECT_EQ(parts[0].bytes, "\xFE\xF1\x00"s);
    EXPECT_TRUE(cutter.Holding());
    // The rest of the text joins the held "00BC61" to make the card 00BC614E.
    const auto later = Keep(cutter.Feed("4E\r\n", kStart + 1150ms));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].kind, PartKind::Card);
    EXPECT_EQ(later[0].card, "00BC614E");
}

// Listening that begins in the middle of the reader's stream: a text record
// heard from its first byte at once may be a tail; after a quiet start it is
// a card, and so is a standard record, whose shape tells.
TEST(StreamCutter, ARecordHeardFirstRightAfterJoiningMayBeATail)
{
    struct Case {
        std::string bytes;
        std::chrono::milliseconds after;
        std::vector<std::string> cards;
    };
    const std::string standard = HexToBytes("02 00 BC 61 4E 93 03");
    // After joining, the text line heard at 5ms gives no card and only the next line counts. The
    // same line heard after a 400ms quiet start is a card, and a standard record is a card even at
    // 5ms.
    for (const Case &c : std::vector<Case>{{"614E\r\n00BC614F\r\n", 5ms, {"00BC614F"}},
                                           {"00BC614E\r\n00BC614F\r\n", 5ms, {"00BC614F"}},
                                           {"00BC614E\r\n", 400ms, {"00BC614E"}},
                                           {standard, 5ms, {standard}}}) {
        SCOPED_TRACE(c.bytes);
        StreamCutter cutter;
        // Joined marks the moment listening began, from which the time of the first bytes is
        // judged.
        cutter.Joined(kStart);
        std::vector<std::string> cards;
        for (const Kept &part : Keep(cutter.Feed(c.bytes, kStart + c.after)))
            if (part.kind == PartKind::Card)
                cards.push_back(part.card);
        EXPECT_EQ(cards, c.cards);
    }
}

TEST(StreamCutter, LongRunsCostOnePassAndAreNoCard)
{
    for (const char fill : {' ', 'A'}) {
        const std::string run(4096, fill);
        // The run of 4096 spaces or letters is cut at 1000 and 3000. With its CR LF it must come
        // out as one unknown, and the card after it must still be found.
        const auto parts = CutAt(run + "\r\n" + kCard, {1000, 3000});
        EXPECT_EQ(Describe(parts), "unknown card(0123ABCD)") << fill;
    }
}
