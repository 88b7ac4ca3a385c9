// reader-sim: plays the card reader on a pseudo-terminal. See tools/README.md.
#include "protocol/hexstr.h"
#include "capturescript.h"
#include "pseudoterminal.h"
#include "readermodel.h"

#include "platform/termiosline.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

using namespace rovi;
using namespace rovi::sim;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kReplyDelayMs = 5;
constexpr int kSplitGapMs = 300;
constexpr int kLateDefaultMs = 1500;
constexpr int kCutGapMs = 150; // --split-seed: longer than the 100 ms of silence that ends a chunk
// --stream: a batch of card records of about this many bytes this often
// (at most about 20 KB/s, and the line never quiet for long), while less
// than kStreamBacklogBytes wait unread on the program's side.
constexpr int kStreamPeriodMs = 10;
constexpr std::size_t kStreamBatchBytes = 200;
constexpr std::size_t kStreamBacklogBytes = 2048;

const char kUsage[] = R"(usage: reader-sim [options]

Plays the 2.4 GHz card reader on a new pseudo-terminal. The first line on
stdout is the terminal's device path; open it in the tool (or any serial
terminal) as the port. Frames received and replies sent are logged in spaced
hex with a time stamp on stderr.

options:
  --link PATH          also make PATH a symlink to the terminal (replaced if it is one)
  --cards MS           emit a card number every MS milliseconds from the start
  --card-start N       first card number (default 12345678), counting up
  --tags N             N cards in front of the reader instead, read in turn:
                       card-start … card-start+N-1 (leave and return below)
  --reach L1,L2,…      with --tags: the power level (1 … 32) from which each
                       card in turn is read (cards not given: 1); near its
                       level a card is read less often (one chance in three
                       at it, two one above). The level is the reader's power
                       field, which a set changes; external control reads all
  --power L            start at software power level L (1 … 32; default the
                       factory's 1), as a set of the power field would leave it
  --baud B             the reader's baud rate (default 9600; 1200 … 115200):
                       it answers only a line set to B (the terminal's
                       settings tell); at any other rate its replies come
                       garbled, as on a real mismatched line. A set of the
                       baud field changes it after the acknowledgement.
  --wire MS            keep a real line's timing: answer after the frame's
                       time on the wire at the reader's rate plus MS ms, and
                       send byte after byte at that rate (a pseudo-terminal
                       otherwise takes a whole frame at once)
  --crowd              with cards on: a card comes beside every reply, in
                       turn in the same write before it, in the same write
                       after it, 20 ms after it (one chunk to the tool), and
                       between the two halves of a reply split 300 ms apart
                       (150 ms from each)
  --stream             with cards on: card records back to back instead of
                       one every MS, a batch every 10 ms (about 20 KB/s at
                       most; with --wire no faster than the line), so the
                       line is never silent for 100 ms; replies still leave
                       about 5 ms after the frame, between two records
  --split-seed N       cut every write of more than one byte (replies and
                       card records alike, as --crowd arranged them) at a
                       random point and send the second piece 150 ms after
                       the first, so the tool gets them in two chunks; the
                       points come from a generator seeded with N (0 …
                       4294967295), so the same N cuts a run the same way
                       again. With --wire the second piece's bytes keep the
                       line's timing from its new start; what is due while
                       a second piece waits goes whole right after it
  --replay FILE        play a captured session (the tool's 记录会话…, rovi-cli
                       capture): its received chunks at their recorded
                       times (ms from the capture's start, from now), then
                       "replay done" on stdout;
                       the reader model answers nothing and reads no card
                       meanwhile (its commands are taken and do nothing)
  --replay-answers     with --replay: a frame from the program on the line
                       is answered at once by the recorded answer of the
                       next frame the tool had sent (at its recorded delay
                       after it); the other chunks keep their own times, and
                       wait at a frame the program has not sent yet
  --exit-on-eof        exit when stdin closes
  --control PATH       also take commands from PATH, a FIFO made there (and
                       removed on exit), for a simulator started in the background:
                         echo hangup > PATH
  --help               this text

commands on stdin (or the --control FIFO), one per line; each is acknowledged
with a line "ok COMMAND" on stdout once it has taken effect (each fault
applies to the next reply only):
  drop          send no reply to the next frame (the tool shows its time-out)
  badsum        corrupt the checksum of the next report
  split         send the next reply in two bursts 300 ms apart
  late [MS]     answer the next frame MS ms late (default 1500)
  refuse        refuse the next set (acknowledgement FE F1 02 FF), changing nothing
  ignore        acknowledge the next set as accepted but change nothing
  cards MS|off  start or stop card numbers
  crowd on|off  cards beside replies, as --crowd
  stream on|off card records back to back, as --stream
  reach CARD L  with --tags: card number CARD is read from power level L up
  leave CARD    with --tags: card number CARD is no longer read (walked away)
  return CARD   with --tags: card number CARD is read again in its turn
  hangup        close the terminal as an unplugged adapter would, and exit
  quit          exit

The reader model: factory set ID 1, 韦根26, 标准格式, 9600, 软件控制 level 1,
re-read 3 s, send time 0.5 s. A query (all field bytes 0) gets a 12-byte
report; ctrl 0x80 restores the factory set; any other frame sets every
non-zero field byte. Acknowledgements are FE F1 rr FF with rr 00 accepted,
01 bad checksum, 02 a value outside what the tool produces (nothing changed).
)";

void Log(const char *direction, const ByteString &bytes)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    std::fprintf(stderr, "%02d:%02d:%02d.%03ld %s %s\n", local.tm_hour, local.tm_min, local.tm_sec,
                 ts.tv_nsec / 1000000, direction, HexLine(bytes).c_str());
}

struct Outgoing {
    Clock::time_point due;
    ByteString bytes;
};

struct Options {
    std::string link;
    int card_interval_ms = 0;
    std::uint32_t card = 12345678;
    int tags = 0; // cards read in turn; 0: one card, counting up
    std::vector<int> reach; // --reach: per tag, the lowest power level that reads it
    std::optional<int> wire_delay_ms; // --wire: a real line's timing, this reader delay
    bool exit_on_eof = false;
    bool crowd = false; // a card beside every reply
    bool stream = false; // card records back to back
    std::optional<std::uint32_t> split_seed; // every write cut in two, at points from this seed
    std::string control;
    int baud = 9600;
    int power = 0; // --power: the software level to start at; 0: the factory's
    std::string replay;     // --replay: a capture file
    bool replay_answers = false;
};

std::optional<Options> ParseOptions(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char * { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--link") {
            const char *v = value();
            if (!v)
                return std::nullopt;
            o.link = v;
        } else if (a == "--cards") {
            const char *v = value();
            if (!v || std::atoi(v) <= 0)
                return std::nullopt;
            o.card_interval_ms = std::atoi(v);
        } else if (a == "--card-start") {
            const char *v = value();
            if (!v)
                return std::nullopt;
            o.card = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        } else if (a == "--tags") {
            const char *v = value();
            if (!v || std::atoi(v) <= 0)
                return std::nullopt;
            o.tags = std::atoi(v);
        } else if (a == "--reach") {
            const char *v = value();
            if (!v)
                return std::nullopt;
            std::string list = v;
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                const int level = std::atoi(list.substr(at, comma - at).c_str());
                if (level < 1 || level > kPowerLevels)
                    return std::nullopt;
                o.reach.push_back(level);
                at = comma + 1;
            }
        } else if (a == "--power") {
            const char *v = value();
            const int level = v ? std::atoi(v) : 0;
            if (level < 1 || level > kPowerLevels)
                return std::nullopt;
            o.power = level;
        } else if (a == "--baud") {
            const char *v = value();
            const int rate = v ? std::atoi(v) : 0;
            if (std::find(std::begin(kBaudRateValues), std::end(kBaudRateValues), rate) == std::end(kBaudRateValues))
                return std::nullopt;
            o.baud = rate;
        } else if (a == "--wire") {
            const char *v = value();
            if (!v || std::atoi(v) < 0 || (std::atoi(v) == 0 && std::string(v) != "0"))
                return std::nullopt;
            o.wire_delay_ms = std::atoi(v);
        } else if (a == "--replay") {
            const char *v = value();
            if (!v)
                return std::nullopt;
            o.replay = v;
        } else if (a == "--replay-answers") {
            o.replay_answers = true;
        } else if (a == "--crowd") {
            o.crowd = true;
        } else if (a == "--stream") {
            o.stream = true;
        } else if (a == "--split-seed") {
            const char *v = value();
            if (!v)
                return std::nullopt;
            std::uint32_t seed = 0;
            const char *end = v + std::strlen(v);
            const auto [stop, error] = std::from_chars(v, end, seed);
            if (error != std::errc() || stop != end)
                return std::nullopt;
            o.split_seed = seed;
        } else if (a == "--exit-on-eof") {
            o.exit_on_eof = true;
        } else if (a == "--control") {
            const char *v = value();
            if (!v)
                return std::nullopt;
            o.control = v;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

class Simulator {
public:
    explicit Simulator(Options options) : options_(std::move(options))
    {
        for (int i = 0; i < kBaudRates; ++i)
            if (kBaudRateValues[i] == options_.baud)
                model_.Set(Field::baud, EncodeBaud(i));
        if (options_.power > 0)
            model_.Set(Field::power, EncodePower(SoftwareControl{options_.power - 1}));
        if (options_.split_seed)
            cut_.emplace(*options_.split_seed);
    }

    // Reads the --replay file; false (said on stderr) when it holds no chunk.
    bool LoadReplay()
    {
        if (options_.replay.empty())
            return true;
        CaptureRead read = ReadCapture(options_.replay);
        switch (read.error) {
        case CaptureRead::Error::None: break;
        case CaptureRead::Error::CannotOpen:
            std::fprintf(stderr, "reader-sim: cannot read %s\n", options_.replay.c_str());
            return false;
        case CaptureRead::Error::NotAFile:
            std::fprintf(stderr, "reader-sim: %s is no capture file (a pipe, a device or a folder)\n", options_.replay.c_str());
            return false;
        case CaptureRead::Error::TooLarge:
            std::fprintf(stderr, "reader-sim: %s is larger than a capture can be\n", options_.replay.c_str());
            return false;
        }
        CaptureContents &capture = read.contents;
        if (capture.entries.empty()) {
            std::fprintf(stderr, "reader-sim: %s holds no captured chunk\n", options_.replay.c_str());
            return false;
        }
        if (capture.bad_lines > 0)
            std::fprintf(stderr, "reader-sim: %zu line(s) of %s are no chunk; skipped\n", capture.bad_lines,
                         options_.replay.c_str());
        replay_entries_ = std::move(capture.entries);
        return true;
    }

    bool Open()
    {
        try {
            pty_ = std::make_unique<PseudoTerminal>(true);
        } catch (const std::exception &) {
            return false;
        }
        master_ = pty_->Master();
        const std::string &path_ = pty_->SlavePath();
        if (!options_.link.empty()) {
            unlink(options_.link.c_str());
            if (symlink(path_.c_str(), options_.link.c_str()) != 0) {
                std::perror("reader-sim: --link");
                return false;
            }
        }
        if (!options_.control.empty()) {
            // Opened for reading and writing, so it never reads end-of-file
            // between two writers.
            struct stat st {};
            if (lstat(options_.control.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode)) {
                std::fprintf(stderr, "reader-sim: --control %s exists and is no FIFO\n", options_.control.c_str());
                return false;
            }
            if (mkfifo(options_.control.c_str(), 0600) != 0 && errno != EEXIST) {
                std::perror("reader-sim: --control");
                return false;
            }
            control_ = open(options_.control.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (control_ < 0) {
                std::perror("reader-sim: --control");
                return false;
            }
        }
        std::printf("%s\n", path_.c_str());
        std::fflush(stdout);
        if (options_.split_seed) // what a failing run is played again with
            std::fprintf(stderr, "reader-sim: every write cut in two %d ms apart, --split-seed %u\n", kCutGapMs,
                         static_cast<unsigned>(*options_.split_seed));
        if (options_.card_interval_ms > 0)
            next_card_ = Clock::now() + std::chrono::milliseconds(options_.card_interval_ms);
        if (!replay_entries_.empty())
            replay_.emplace(std::move(replay_entries_), options_.replay_answers, Clock::now());
        return true;
    }

    int Run()
    {
        sigset_t mask;
        sigemptyset(&mask);
        sigaddset(&mask, SIGINT);
        sigaddset(&mask, SIGTERM);
        sigprocmask(SIG_BLOCK, &mask, nullptr);
        const int sfd = signalfd(-1, &mask, SFD_CLOEXEC);
        bool stdin_open = true;
        std::string from_stdin, from_control;
        while (!quit_) {
            pollfd fds[4] = {{master_, POLLIN, 0},
                             {sfd, POLLIN, 0},
                             {stdin_open ? 0 : -1, POLLIN, 0},
                             {control_, POLLIN, 0}};
            if (poll(fds, 4, TimeoutMs()) < 0 && errno != EINTR)
                break;
            if (fds[1].revents & POLLIN)
                break;
            if (fds[0].revents & POLLIN)
                ReadFrames();
            if (fds[2].revents & (POLLIN | POLLHUP)) {
                if (!TakeCommands(0, from_stdin)) {
                    stdin_open = false;
                    if (options_.exit_on_eof)
                        break;
                }
            }
            if (fds[3].revents & POLLIN)
                TakeCommands(control_, from_control);
            SendDue();
        }
        Close();
        return 0;
    }

private:
    // Whether the program's side of the terminal runs at the reader's rate.
    bool LineMatches() const
    {
        const auto rate = ReadLineBaudRate(master_);
        return !rate || static_cast<int>(*rate) == model_.LineRate();
    }

    // Reads what a command source has and runs each whole line; false at
    // its end.
    bool TakeCommands(int fd, std::string &pending)
    {
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return false;
        if (n > 0)
            pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t nl; !quit_ && (nl = pending.find('\n')) != std::string::npos;) {
            Command(pending.substr(0, nl));
            pending.erase(0, nl + 1);
        }
        return true;
    }

    int TimeoutMs() const
    {
        std::optional<Clock::time_point> next = next_card_;
        if (replay_ && replay_->Next() && (!next || *replay_->Next() < *next))
            next = replay_->Next();
        if (!outgoing_.empty() && (!next || outgoing_.front().due < *next))
            next = outgoing_.front().due;
        if (!next)
            return -1;
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()).count();
        return ms < 0 ? 0 : static_cast<int>(ms);
    }

    void ReadFrames()
    {
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0)
            return;
        const ByteString bytes(buf, static_cast<std::size_t>(n));
        Log("rx", bytes);
        if (replay_) { // the recording answers, or nothing does
            replay_->Heard(Clock::now());
            return;
        }
        // At another rate the reader understands nothing (its settings stay
        // as they are) and what it sends arrives garbled.
        const bool garbled = !LineMatches();
        ReaderModel heard = model_;
        // With --wire, the frame is only whole once its last byte has
        // crossed the line: its time on the wire, then the reader's delay.
        const auto delay = options_.wire_delay_ms
                               ? WireTime(bytes.size()) + std::chrono::milliseconds(*options_.wire_delay_ms)
                               : std::chrono::microseconds(std::chrono::milliseconds(kReplyDelayMs));
        for (Reply r : garbled ? heard.Feed(bytes) : model_.Feed(bytes)) {
            if (garbled)
                r.bytes = Garbled(r.bytes);
            const auto due = Clock::now() + delay + std::chrono::milliseconds(r.extra_delay_ms);
            if (QueueCrowded(due, r.bytes, garbled))
                continue;
            if (r.split) {
                const std::size_t half = r.bytes.size() / 2;
                Queue(due, r.bytes.substr(0, half));
                Queue(due + std::chrono::milliseconds(kSplitGapMs), r.bytes.substr(half));
            } else {
                Queue(due, r.bytes);
            }
        }
    }

    // --crowd: the reply with a card beside it, each way in turn; false when
    // no card goes with it (cards off, every tag gone, 串口禁止).
    bool QueueCrowded(Clock::time_point due, const ByteString &reply, bool garbled)
    {
        if (!options_.crowd || options_.card_interval_ms <= 0)
            return false;
        ByteString card = NextRecord();
        if (card.empty())
            return false;
        if (garbled)
            card = Garbled(card);
        using std::chrono::milliseconds;
        switch (crowd_turn_++ % 4) {
        case 0: Queue(due, card + reply); break;
        case 1: Queue(due, reply + card); break;
        case 2:
            Queue(due, reply);
            Queue(due + milliseconds(20), card);
            break;
        default: {
            const std::size_t half = reply.size() / 2;
            Queue(due, reply.substr(0, half));
            Queue(due + milliseconds(kSplitGapMs / 2), card);
            Queue(due + milliseconds(kSplitGapMs), reply.substr(half));
            break;
        }
        }
        return true;
    }

    // 10 bits a byte (start, 8 data, stop) at the reader's rate.
    std::chrono::microseconds WireTime(std::size_t bytes) const
    {
        return std::chrono::microseconds(static_cast<long long>(bytes) * 10 * 1000000 / model_.LineRate());
    }

    // One write, due then. With --split-seed it is cut (unless it is a
    // single byte) at a random point, and the second piece follows
    // kCutGapMs later, so the tool receives the two in separate chunks.
    // Card records take no --wire timing (`wire_timed` false).
    // The line keeps its order: what is queued while a cut write's second
    // piece waits goes whole right after it, so a reader writing faster
    // than the gaps never falls behind by more than one of them.
    void Queue(Clock::time_point due, ByteString bytes, bool wire_timed = true)
    {
        const bool behind_a_cut = due < after_cut_;
        due = std::max(due, after_cut_);
        if (cut_ && bytes.size() > 1 && !behind_a_cut) {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(1, bytes.size() - 1)(*cut_);
            Place(due, bytes.substr(0, at), wire_timed);
            after_cut_ = due + std::chrono::milliseconds(kCutGapMs);
            Place(after_cut_, bytes.substr(at), wire_timed);
            return;
        }
        Place(due, std::move(bytes), wire_timed);
    }

    // With --wire each byte leaves when the one before it has crossed the line.
    void Place(Clock::time_point due, ByteString bytes, bool wire_timed)
    {
        if (wire_timed && options_.wire_delay_ms && bytes.size() > 1) {
            for (std::size_t i = 0; i < bytes.size(); ++i)
                QueueOne(due + WireTime(i), bytes.substr(i, 1));
            return;
        }
        QueueOne(due, std::move(bytes));
    }

    void QueueOne(Clock::time_point due, ByteString bytes)
    {
        auto it = outgoing_.begin();
        while (it != outgoing_.end() && it->due <= due)
            ++it;
        outgoing_.insert(it, Outgoing{due, std::move(bytes)});
    }

    void SendDue()
    {
        const auto now = Clock::now();
        if (replay_) {
            for (const std::string &chunk : replay_->Due(now))
                Queue(now, chunk);
        }
        if (replay_)
            next_card_.reset(); // a replay reads no card of its own
        if (next_card_ && *next_card_ <= now)
            QueueCards(now); // after what was due before it
        while (!outgoing_.empty() && outgoing_.front().due <= now) {
            Send(outgoing_.front().bytes);
            outgoing_.pop_front();
        }
        if (replay_ && replay_->Done() && !replay_said_done_ && outgoing_.empty()) {
            replay_said_done_ = true;
            std::printf("replay done\n");
            std::fflush(stdout);
        }
    }

    // Cards on: the next card's record, and the next one an interval
    // later; with --stream a batch of records, and the next batch soon.
    void QueueCards(Clock::time_point now)
    {
        if (options_.stream && WireBusy(now)) {
            next_card_ = outgoing_.front().due; // after it, look again
            return;
        }
        if (options_.stream && now < after_cut_) {
            next_card_ = after_cut_; // the next batch follows the cut one's rest
            return;
        }
        const ByteString records = options_.stream ? StreamBatch() : NextRecord();
        if (!records.empty())
            Queue(now, LineMatches() ? records : Garbled(records), false);
        const std::chrono::microseconds interval = std::chrono::milliseconds(options_.card_interval_ms);
        next_card_ = now + (options_.stream ? StreamPause(records.size()) : interval);
    }

    // --wire: whether a write is due within a stream period, so that a
    // batch made now could land between the bytes of a reply crossing the
    // line one by one.
    bool WireBusy(Clock::time_point now) const
    {
        return options_.wire_delay_ms && !outgoing_.empty() &&
               outgoing_.front().due < now + std::chrono::milliseconds(kStreamPeriodMs);
    }

    // What the reader sends for the card read next, in the serial format
    // field's choice (nothing when every tag has left, or with 串口禁止).
    ByteString NextRecord()
    {
        const auto number = NextCard();
        return number ? model_.CardOutput(*number) : ByteString();
    }

    // --stream: whole records back to back, about kStreamBatchBytes of them
    // (with --wire what the line carries in a period, one record at least).
    // A round of the tags may read none (near their reach), so it takes
    // more rounds than records, but a bounded number (every tag may have
    // left). None while the program leaves a backlog unread (its port
    // closed, or it stalled), so the terminal's buffer never fills.
    ByteString StreamBatch()
    {
        ByteString batch;
        if (pty_->Unread() >= kStreamBacklogBytes)
            return batch;
        std::size_t size = kStreamBatchBytes;
        if (options_.wire_delay_ms) {
            const auto on_line = static_cast<std::size_t>(model_.LineRate() / 10 * kStreamPeriodMs / 1000);
            size = std::clamp<std::size_t>(on_line, 1, size);
        }
        constexpr std::size_t kMaxRounds = kStreamBatchBytes;
        for (std::size_t round = 0; batch.size() < size && round < kMaxRounds; ++round)
            batch += NextRecord();
        return batch;
    }

    // --stream: the time to the next batch; with --wire at least the time
    // this one takes on the line.
    std::chrono::microseconds StreamPause(std::size_t bytes) const
    {
        const std::chrono::microseconds period = std::chrono::milliseconds(kStreamPeriodMs);
        return options_.wire_delay_ms ? std::max(period, WireTime(bytes)) : period;
    }

    // The card read next: counting up, or with --tags the next one in turn
    // that has not left (nothing when all have).
    std::optional<std::uint32_t> NextCard()
    {
        if (options_.tags <= 0)
            return options_.card++;
        for (int i = 0; i < options_.tags; ++i) {
            const auto index = static_cast<std::size_t>(turn_++ % static_cast<std::uint64_t>(options_.tags));
            const std::uint32_t card = options_.card + static_cast<std::uint32_t>(index);
            if (gone_.contains(card))
                continue;
            const auto reach = reach_.find(card);
            const int level = reach != reach_.end() ? reach->second
                              : index < options_.reach.size() ? options_.reach[index] : 1;
            if (ReadsAt(model_.Fields()[static_cast<std::size_t>(Field::power)], level, chances_[card]++))
                return card;
        }
        return std::nullopt;
    }

    // One write, so the reply leaves as one burst.
    void Send(const ByteString &bytes)
    {
        Log("tx", bytes);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{master_, POLLOUT, 0};
                poll(&p, 1, 100);
            } else {
                return;
            }
        }
    }

    void Command(std::string line)
    {
        // A command line ended by CR LF (written from Windows) counts as ended by LF.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        const std::string word = line.substr(0, line.find(' '));
        const std::string arg = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
        if (word == "drop") {
            model_.DropNextReply();
        } else if (word == "badsum") {
            model_.CorruptNextChecksum();
        } else if (word == "refuse") {
            model_.RefuseNextSet();
        } else if (word == "ignore") {
            model_.IgnoreNextSet();
        } else if (word == "split") {
            model_.SplitNextReply();
        } else if (word == "late") {
            model_.DelayNextReply(arg.empty() ? kLateDefaultMs : std::atoi(arg.c_str()));
        } else if (word == "cards") {
            options_.card_interval_ms = arg == "off" ? 0 : std::atoi(arg.c_str());
            next_card_.reset();
            if (options_.card_interval_ms > 0)
                next_card_ = Clock::now() + std::chrono::milliseconds(options_.card_interval_ms);
        } else if (word == "crowd") {
            options_.crowd = arg != "off";
        } else if (word == "stream") {
            options_.stream = arg != "off";
            if (next_card_)
                next_card_ = Clock::now(); // in the new way from now
        } else if (word == "reach") {
            unsigned long card = 0;
            int level = 0;
            if (std::sscanf(arg.c_str(), "%lu %d", &card, &level) != 2 || level < 1 || level > kPowerLevels) {
                std::fprintf(stderr, "reader-sim: reach needs a card number and a level 1 … 32\n");
                return;
            }
            reach_[static_cast<std::uint32_t>(card)] = level;
        } else if (word == "leave" || word == "return") {
            char *end = nullptr;
            const unsigned long card = std::strtoul(arg.c_str(), &end, 10);
            if (arg.empty() || *end != '\0') {
                std::fprintf(stderr, "reader-sim: %s needs a card number\n", word.c_str());
                return;
            }
            if (word == "leave")
                gone_.insert(static_cast<std::uint32_t>(card));
            else
                gone_.erase(static_cast<std::uint32_t>(card));
        } else if (word == "hangup" || word == "quit") {
            quit_ = true;
        } else {
            if (!word.empty())
                std::fprintf(stderr, "reader-sim: unknown command '%s'\n", word.c_str());
            return;
        }
        // Taken effect: whoever waits for it may go on.
        std::printf("ok %s\n", line.c_str());
        std::fflush(stdout);
    }

    void Close()
    {
        pty_.reset(); // master and slave closed: an unplugged adapter
        master_ = -1;
        if (!options_.link.empty())
            unlink(options_.link.c_str());
        if (control_ >= 0) {
            close(control_);
            unlink(options_.control.c_str());
        }
    }

    Options options_;
    ReaderModel model_;
    std::unique_ptr<PseudoTerminal> pty_;
    int master_ = -1;
    int control_ = -1;
    std::deque<Outgoing> outgoing_;
    Clock::time_point after_cut_{}; // --split-seed: when the last cut write's second piece goes
    std::vector<CaptureEntry> replay_entries_; // --replay, until the terminal is open
    std::optional<CaptureScript> replay_;
    bool replay_said_done_ = false;
    std::optional<Clock::time_point> next_card_;
    std::optional<std::mt19937> cut_; // --split-seed: where each write is cut
    std::uint64_t turn_ = 0;         // --tags: how many turns were taken
    std::uint64_t crowd_turn_ = 0;   // --crowd: which way the next card goes beside a reply
    std::set<std::uint32_t> gone_;   // --tags: cards that left
    std::map<std::uint32_t, int> reach_;             // reach commands: a card's level, over --reach
    std::map<std::uint32_t, std::uint64_t> chances_; // --tags: each card's chances to be read so far
    bool quit_ = false;
};

} // namespace

int main(int argc, char **argv)
{
    const auto options = ParseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Simulator sim(*options);
    if (!sim.LoadReplay())
        return 1;
    if (!sim.Open()) {
        std::fprintf(stderr, "reader-sim: cannot create a pseudo-terminal\n");
        return 1;
    }
    return sim.Run();
}
