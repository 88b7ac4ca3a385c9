// Reading any received bytes into parts, however the reads cut them. The
// input: a rule byte (even: the window's rule by length, odd: the plain
// scan), a count byte, that many piece lengths (two bytes each, 1 to 4096,
// used in turn until the bytes end), then the bytes. The bytes are read
// once whole and once in those pieces, as one chunk each time; the command
// sent is made of the input's first bytes, so its echo is looked for.
// Checked: both readings give the same parts (unknown bytes side by side
// counted as one); the parts cover the bytes once and in order; a card is
// its record and at most its line end, a standard record or printable text
// with a letter or digit; a reply's start is followed by cards, then the
// reply it starts; a reply has its form (a report passes its check, an
// acknowledgement is FE F1 xx FF, unless the rule by length took the whole
// chunk); an echo is the command.
#include "check.h"

#include "protocol/frame.h"
#include "protocol/streamcutter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace rovi;

namespace {

std::uint8_t At(std::string_view b, std::size_t i)
{
    return static_cast<std::uint8_t>(b[i]);
}

bool IsStandardRecord(std::string_view card)
{
    return card.size() == 7 && At(card, 0) == 0x02 && At(card, 6) == 0x03;
}

bool IsText(std::string_view card)
{
    bool alnum = false;
    for (char c : card) {
        if (c < 0x20 || c > 0x7E)
            return false;
        alnum = alnum || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
    return alnum;
}

bool HasHead(std::string_view frame)
{
    return frame.size() >= 2 && At(frame, 0) == kHead0 && At(frame, 1) == kHead1;
}

struct Kept {
    PartKind kind;
    std::string bytes, card, reply;
    bool operator==(const Kept &) const = default;
};

struct Reading {
    std::vector<Kept> parts;
    void Add(std::span<const StreamPart> more)
    {
        for (const StreamPart &p : more) {
            if (p.kind == PartKind::Unknown && !parts.empty() && parts.back().kind == PartKind::Unknown) {
                parts.back().bytes += p.bytes;
                continue;
            }
            parts.push_back({p.kind, std::string(p.bytes), std::string(p.card), std::string(p.Reply())});
        }
    }
};

void CheckPart(const Kept &part, std::string_view line, bool whole_rule, std::string_view sent)
{
    const bool by_length = whole_rule && part.bytes == line;
    switch (part.kind) {
    case PartKind::Card: {
        FUZZ_CHECK(!part.card.empty() && part.bytes.compare(0, part.card.size(), part.card) == 0);
        const std::string_view end = std::string_view(part.bytes).substr(part.card.size());
        FUZZ_CHECK(end.empty() || end == "\r" || end == "\n" || end == "\r\n");
        FUZZ_CHECK(IsStandardRecord(part.card) || IsText(part.card));
        FUZZ_CHECK(part.reply.empty());
        return;
    }
    case PartKind::Report:
        FUZZ_CHECK(VerifiedReport(part.reply).has_value());
        FUZZ_CHECK(by_length || (HasHead(part.reply) && At(part.reply, kTailPos) == kTail));
        break;
    case PartKind::BadReport:
        FUZZ_CHECK(part.reply.size() == kFrameSize && !VerifiedReport(part.reply));
        FUZZ_CHECK(HasHead(part.reply) && At(part.reply, kTailPos) == kTail);
        break;
    case PartKind::Ack:
        FUZZ_CHECK(part.reply.size() == kAckSize);
        FUZZ_CHECK(by_length || (HasHead(part.reply) && At(part.reply, kAckSize - 1) == kTail));
        break;
    case PartKind::Echo: FUZZ_CHECK(part.reply == sent); break;
    case PartKind::ReplyStart:
        FUZZ_CHECK(HasHead(part.bytes) && part.bytes.size() < kFrameSize);
        return;
    case PartKind::FramePart: FUZZ_CHECK(At(part.bytes, 0) == kHead0 && part.bytes.size() < kFrameSize); return;
    case PartKind::Unknown: FUZZ_CHECK(!part.bytes.empty()); return;
    }
    // A reply ends with its part's bytes (all of them, unless cards came inside it).
    FUZZ_CHECK(!part.bytes.empty() && part.bytes.size() <= part.reply.size());
    FUZZ_CHECK(std::string_view(part.reply).substr(part.reply.size() - part.bytes.size()) == part.bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const bool whole_rule = At(input, 0) % 2 == 0;
    const std::size_t pieces = At(input, 1) % 16;
    if (size < 2 + 2 * pieces)
        return 0;
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < pieces; ++i)
        lengths.push_back((At(input, 2 + 2 * i) | At(input, 3 + 2 * i) << 8) % 4096 + 1);
    const std::string_view line = input.substr(2 + 2 * pieces);
    std::string sent(1, static_cast<char>(kHead0));
    sent += static_cast<char>(kHead1);
    sent += line.substr(0, kFrameSize - 3);
    sent.resize(kFrameSize - 1, '\0');
    sent += static_cast<char>(kTail);

    const auto read = [&](bool in_pieces) {
        StreamCutter cutter(whole_rule ? StreamCutter::ByLength::Whole : StreamCutter::ByLength::Scan);
        cutter.Sent(sent);
        Reading reading;
        const StreamCutter::Clock::time_point now{};
        std::size_t at = 0;
        for (std::size_t i = 0; at < line.size(); ++i) {
            const std::size_t n = in_pieces && !lengths.empty() ? lengths[i % lengths.size()] : line.size();
            reading.Add(cutter.Feed(line.substr(at, n), now));
            at += std::min(n, line.size() - at);
        }
        reading.Add(cutter.EndChunk());
        reading.Add(cutter.Flush());
        FUZZ_CHECK(!cutter.Holding());
        return reading.parts;
    };
    const std::vector<Kept> whole = read(false);
    FUZZ_CHECK(read(true) == whole);

    std::string covered;
    bool in_reply = false;
    for (const Kept &part : whole) {
        covered += part.bytes;
        CheckPart(part, line, whole_rule, sent);
        // After a reply's start: cards, then the reply it starts.
        if (in_reply && part.kind != PartKind::Card) {
            FUZZ_CHECK(part.reply.size() > part.bytes.size());
            in_reply = false;
        }
        in_reply = in_reply || part.kind == PartKind::ReplyStart;
    }
    FUZZ_CHECK(!in_reply);
    FUZZ_CHECK(covered == line);
    return 0;
}
