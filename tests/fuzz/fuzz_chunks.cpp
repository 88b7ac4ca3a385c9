// Cutting any received bytes into parts. The input: a rule byte (even: the
// window's rule by length, odd: the plain scan), then a run of chunks, each a
// time step (tenths of a second), a length and that many bytes; a command
// made of the input's first bytes is the one sent, so its echo is looked for.
// Checked: the parts cover each chunk once and in order; a card is its
// record less only its line end, a standard record or printable text with a
// letter or digit; a frame's start is followed by cards alone, then
// nothing or its rest; a reply has its form (a report
// passes its check, an acknowledgement is FE F1 xx FF) and ends with the
// chunk's bytes that complete it; an echo is the command.
#include "check.h"

#include "protocol/chunkcutter.h"
#include "protocol/frame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

void CheckPart(const ChunkPart &part, std::string_view chunk, bool whole_rule, std::string_view sent)
{
    const bool whole_chunk = part.bytes.size() == chunk.size();
    switch (part.kind) {
    case PartKind::Card:
        FUZZ_CHECK(!part.card.empty() && part.card.data() == part.bytes.data());
        FUZZ_CHECK(part.bytes.substr(part.card.size()).find_first_not_of("\r\n") == std::string_view::npos);
        FUZZ_CHECK(IsStandardRecord(part.card) || IsText(part.card));
        FUZZ_CHECK(part.frame_size == 0);
        return;
    case PartKind::Report:
        FUZZ_CHECK(VerifiedReport(part.Reply()).has_value());
        if (!(whole_rule && whole_chunk))
            FUZZ_CHECK(At(part.Reply(), 0) == kHead0 && At(part.Reply(), 1) == kHead1 && At(part.Reply(), 11) == kTail);
        break;
    case PartKind::BadReport:
        FUZZ_CHECK(part.frame_size == kFrameSize && !VerifiedReport(part.Reply()));
        FUZZ_CHECK(At(part.Reply(), 0) == kHead0 && At(part.Reply(), 1) == kHead1 && At(part.Reply(), 11) == kTail);
        break;
    case PartKind::Ack:
        FUZZ_CHECK(part.frame_size == kAckSize);
        if (!(whole_rule && chunk.size() == kAckSize))
            FUZZ_CHECK(At(part.Reply(), 0) == kHead0 && At(part.Reply(), 1) == kHead1 && At(part.Reply(), 3) == kTail);
        break;
    case PartKind::Echo: FUZZ_CHECK(part.Reply() == sent); break;
    case PartKind::FramePart: // only cards after it (checked by the caller)
        FUZZ_CHECK(At(part.bytes, 0) == kHead0 && part.bytes.size() < kFrameSize);
        return;
    case PartKind::Unknown: FUZZ_CHECK(!part.bytes.empty()); return;
    }
    // A reply ends with the bytes of this chunk that complete it.
    FUZZ_CHECK(!part.bytes.empty() && part.bytes.size() <= part.frame_size);
    FUZZ_CHECK(part.Reply().substr(part.frame_size - part.bytes.size()) == part.bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const bool whole_rule = At(input, 0) % 2 == 0;
    ChunkCutter cutter(whole_rule ? ChunkCutter::ByLength::Whole : ChunkCutter::ByLength::Scan);
    std::string sent(1, static_cast<char>(kHead0));
    sent += static_cast<char>(kHead1);
    sent += input.substr(1, kFrameSize - 3);
    sent.resize(kFrameSize - 1, '\0');
    sent += static_cast<char>(kTail);
    cutter.Sent(sent);
    auto now = ChunkCutter::Clock::time_point{};
    std::size_t at = 1;
    while (at + 2 <= input.size()) {
        now += std::chrono::milliseconds(100 * At(input, at));
        const std::string_view chunk = input.substr(at + 2, At(input, at + 1));
        at += 2 + chunk.size();
        std::size_t covered = 0;
        bool frame_part_before = false;
        for (const ChunkPart &part : cutter.Cut(chunk, now)) {
            FUZZ_CHECK(part.bytes.data() == chunk.data() + covered);
            covered += part.bytes.size();
            CheckPart(part, chunk, whole_rule, sent);
            // After a frame's start: cards, then nothing or the part that completes it.
            const bool completes = part.frame_size > part.bytes.size();
            FUZZ_CHECK(!frame_part_before || part.kind == PartKind::Card || completes);
            if (completes)
                frame_part_before = false;
            frame_part_before = frame_part_before || part.kind == PartKind::FramePart;
        }
        FUZZ_CHECK(covered == chunk.size());
    }
    return 0;
}
