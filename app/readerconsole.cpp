#include "readerconsole.h"

#include "base/convert.h"
#include "base/localtime.h"
#include "panel/parampanel.h"
#include "panel/trafficmonitor.h"
#include "protocol/capturefile.h"
#include "protocol/frametrace.h"
#include "protocol/hexstr.h"
#include "protocol/trafficfile.h"
#include "link/capturereplay.h"
#include "link/partreader.h"
#include "link/readpiece.h"
#include "link/seriallink.h"
#include "ui/messages.h"
#include "ui/qtext.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace rovi {

using panel::ComposeFieldSetFor;
using panel::ComposeFor;
using panel::PanelButton;

namespace {

constexpr int kReplyTimeoutMs = 1000;

} // namespace

ReaderConsole::ReaderConsole(QWidget *window, panel::ParamPanel &panel, panel::TrafficMonitor &monitor,
                             SerialLink &link)
    : QObject(window), window_(window), panel_(panel), monitor_(monitor), link_(link), reply_timer_(new QTimer(this)),
      parts_(new PartReader(StreamCutter::ByLength::Whole, [this](std::span<const StreamPart> parts) { HandleParts(parts); },
                            this))
{
    reply_timer_->setObjectName(QStringLiteral("replyTimer"));
    reply_timer_->setSingleShot(true);
    reply_timer_->setInterval(kReplyTimeoutMs);
    connect(reply_timer_, &QTimer::timeout, this, Guarded(window_, [this] { OnReplyTimeout(); }));

    connect(&panel_, &panel::ParamPanel::factoryResetRequested, this, Guarded(window_, [this] { FactoryReset(); }));
    connect(&panel_, &panel::ParamPanel::setAllRequested, this, Guarded(window_, [this] { SetAll(); }));
    connect(&panel_, &panel::ParamPanel::queryRequested, this, Guarded(window_, [this] { Query(); }));
    connect(&panel_, &panel::ParamPanel::fieldSetRequested, this,
            [this](Field field) { RunHandler(window_, [this, field] { SetField(field); }); });
    connect(&monitor_, &panel::TrafficMonitor::rawSendRequested, this,
            [this](const QString &text) { RunHandler(window_, [this, &text] { SendRaw(text); }); });
    connect(&monitor_, &panel::TrafficMonitor::clearRequested, this, Guarded(window_, [this] { ClearTraffic(); }));

    flush_timer_ = new QTimer(this);
    flush_timer_->setInterval(1000);
    connect(flush_timer_, &QTimer::timeout, this, [this] { FlushLogFile(); });

    connect(&link_, &SerialLink::lineStarted, this, [this] { known_ = {}; }); // perhaps another reader
    connect(&link_, &SerialLink::bytesReceived, this, &ReaderConsole::HandleBytes);
    connect(&link_, &SerialLink::chunkReceived, this, &ReaderConsole::HandleChunk);
    connect(&link_, &SerialLink::lineError, this, [this](quint32 flags) { HandleLineError(flags); });
    connect(&link_, &SerialLink::modemChanged, this, [this](quint32 bits) { HandleModemChange(bits); });
}

void ReaderConsole::HandleLineError(std::uint32_t flags)
{
    if (error_bursts_.StartsBurst(flags, LineErrorBursts::Clock::now()))
        LogNote(LineErrorLogLine(flags));
}

void ReaderConsole::HandleModemChange(std::uint32_t bits)
{
    if (bits & ModemChange::CarrierDetect)
        LogNote(Translated("LineTrouble", kCarrierLogLine));
}

void ReaderConsole::LogNote(const std::string &note)
{
    Log(NoteLine(std::chrono::system_clock::now(), note));
}

void ReaderConsole::Log(const TrafficLine &line)
{
    if (file_)
        file_->Append(line);
    monitor_.Log(line);
}

ReaderConsole::~ReaderConsole() = default;

void ReaderConsole::SetLogFolder(const std::string &folder)
{
    file_.reset(); // writes what it holds
    if (!folder.empty()) {
        file_ = std::make_unique<TrafficFile>(folder);
        file_failed_ = false;
    }
    UpdateFlushTimer();
}

void ReaderConsole::UpdateFlushTimer()
{
    if (file_ || capture_)
        flush_timer_->start();
    else
        flush_timer_->stop();
}

bool ReaderConsole::StartCapture(const std::string &path, std::uint64_t limit, std::string *why)
{
    StopCapture();
    auto writer = CaptureWriter::Open(path, LocalDayClock(std::chrono::system_clock::now()), limit, why);
    if (!writer)
        return false;
    capture_ = std::make_unique<CaptureWriter>(std::move(*writer));
    capture_start_ms_ = FrameTrace::ClockMs(std::chrono::steady_clock::now());
    UpdateFlushTimer();
    return true;
}

void ReaderConsole::StopCapture()
{
    if (capture_)
        capture_->Flush();
    capture_.reset();
    UpdateFlushTimer();
}

void ReaderConsole::EndCapture()
{
    const QString why = capture_->Full() ? tr("会话记录已达上限 %1 MB，已停止").arg(capture_->Limit() / (1024 * 1024))
                                         : tr("会话记录写入失败，已停止：%1").arg(ToQ(capture_->LastError()));
    StopCapture();
    emit captureEnded(why);
}

void ReaderConsole::Pass(bool sent, std::string_view bytes, std::chrono::steady_clock::time_point when)
{
    if (bytes.empty())
        return;
    const std::int64_t ms = FrameTrace::ClockMs(when);
    if (trace_ && sent)
        trace_->Sent(bytes, ms);
    if (capture_ && !capture_->Append(ms - capture_start_ms_, sent, bytes))
        EndCapture();
}

void ReaderConsole::FlushLogFile()
{
    if (capture_ && !capture_->Flush())
        EndCapture();
    if (!file_)
        return;
    if (file_->Flush()) {
        file_failed_ = false; // a later failure is told again
        return;
    }
    if (file_failed_)
        return; // told once, not every second
    file_failed_ = true;
    Warn(window_, tr("无法写入记录文件 %1").arg(ToQ(file_->PathFor(std::chrono::system_clock::now()))) +
                      QLatin1Char('\n') + ToQ(file_->LastError()));
}

void ReaderConsole::FactoryReset()
{
    SendFrame(ComposeFor(PanelButton::FactoryReset, panel_.Snapshot()));
}

void ReaderConsole::SetAll()
{
    // Values another reader reported (another port, a replay) go to this
    // one only when the user says so.
    if (link_.IsOpen()) {
        if (const QStringList groups = panel_.UnvouchedGroups(); !groups.isEmpty()) {
            const QString question = tr("面板上%1的值不是当前串口 %2 上的读卡器报告的，之后也没有修改过。\n%3。\n仍然全部设置吗？")
                                         .arg(groups.join(tr("、", "between group names")), ToQ(link_.PortName()),
                                              panel_.OriginWords());
            if (!AskYesNo(window_, question))
                return;
        }
    }
    SendFrame(ComposeFor(PanelButton::SetAll, panel_.Snapshot()));
}

void ReaderConsole::Query()
{
    if (link_.IsOpen()) // the mirrors wait for the report; with nothing sent they keep what they show
        panel_.ClearMirrors();
    SendFrame(ComposeFor(PanelButton::Query, panel_.Snapshot()));
}

void ReaderConsole::SetField(Field field)
{
    SendFrame(ComposeFieldSetFor(field, panel_.Snapshot()));
}

// The common send routine: the frame's bytes to the writer, its line in
// the logs and the record file, the time-out. A command with no frame sends
// nothing.
void ReaderConsole::SendFrame(const std::optional<Frame> &frame)
{
    if (!frame)
        return;
    const std::string_view bytes = AsBytes(*frame);
    reset_sent_ = frame == ComposeFactoryReset();
    power_sent_ = reset_sent_ || FieldBytesOf(*frame)[static_cast<std::size_t>(Field::power)] != 0; // a query's is 0
    set_sent_ = FieldBytesOf(*frame);
    if (!link_.IsOpen()) {
        // Nothing leaves a closed port: a note, not the frame, and the
        // time-out says it was not answered.
        LogNote(tr("未发送（串口未打开）：%1").arg(ToQ(HexLine(bytes))).toStdString());
        ArmTimer();
        return;
    }
    Log(ChunkLine(std::chrono::system_clock::now(), TrafficDirection::Sent, bytes));
    parts_->Sent(bytes);
    Pass(true, bytes);
    link_.WriteAll(bytes);
    ArmTimer();
}

// Raw bytes go to the record file, not to the logs.
void ReaderConsole::SendData(const ByteString &bytes)
{
    if (file_ && !bytes.empty())
        file_->Append(ChunkLine(std::chrono::system_clock::now(), TrafficDirection::Sent, bytes));
    if (link_.IsOpen())
        Pass(true, bytes);
    link_.WriteAll(bytes); // a long raw send goes whole, in order
}

void ReaderConsole::LogSent(std::string_view frame, std::optional<std::chrono::steady_clock::time_point> when)
{
    Log(ChunkLine(std::chrono::system_clock::now(), TrafficDirection::Sent, frame));
    parts_->Sent(frame);
    Pass(true, frame, when.value_or(SteadyNow()));
}

std::uint64_t ReaderConsole::BeginReplay(std::int64_t ms)
{
    return trace_ ? trace_->BeginReplay(ms) : 0;
}

CardTextFormat ReaderConsole::CardFormat() const
{
    const auto known = known_[static_cast<std::size_t>(Field::serial_fmt)];
    return CardTextFormatOf(known ? known : panel_.SerialFormatByte());
}

WiegandOut ReaderConsole::Controller() const
{
    const auto known = known_[static_cast<std::size_t>(Field::wiegand)];
    return WiegandOutOf(known ? known : panel_.WiegandByte());
}

void ReaderConsole::TakeAcknowledgedSet(bool reset)
{
    const std::optional<FieldBytes> sent = std::exchange(set_sent_, std::nullopt);
    if (!sent)
        return;
    if (reset) {
        known_ = {}; // the factory's values, until the query that follows reports them
    } else {
        // A field's byte 0 is one the frame leaves as it is.
        for (std::size_t i = 1; i < kFieldCount; ++i)
            if ((*sent)[i] != 0)
                known_[i] = (*sent)[i];
    }
    emit readerReported();
}

void ReaderConsole::LiveAgain()
{
    if (trace_)
        trace_->LiveAgain();
}

std::chrono::steady_clock::time_point ReaderConsole::SteadyNow() const
{
    return replay_ ? replay_->Recorded(replay_->RecordedNow()) : std::chrono::steady_clock::now();
}

std::chrono::system_clock::time_point ReaderConsole::WallOf(std::chrono::steady_clock::time_point when) const
{
    return replay_ ? replay_->WallOf(when) : OnWallClock(when);
}

void ReaderConsole::ArmTimer()
{
    if (!reply_timer_->isActive())
        reply_timer_->start();
}

void ReaderConsole::SendRaw(const QString &hex_text)
{
    const std::string raw = ToStd(hex_text);
    if (Trim(raw).empty())
        return;
    set_sent_.reset(); // what raw bytes set is not read from them
    SendData(HexToBytes(raw));
    raw_sent_ = true;
    reset_sent_ = power_sent_ = false;
    ArmTimer();
}

void ReaderConsole::ClearTraffic()
{
    monitor_.Reset();
}

void ReaderConsole::OnReplyTimeout()
{
    reply_timer_->stop();
    raw_sent_ = false;
    set_sent_.reset(); // a late acknowledgement vouches for nothing
    Warn(window_, tr("发送失败"));
}

void ReaderConsole::HandleBytes(const QByteArray &bytes, qint64 read_ns)
{
    AnswerRawSend();
    const std::chrono::steady_clock::time_point when = SteadyAt(read_ns);
    read_of_chunk_ += static_cast<std::size_t>(bytes.size());
    Pass(false, ViewOf(bytes), when); // the capture keeps the reads, in the line's order with the sends
    parts_->Bytes(ViewOf(bytes), when);
}

void ReaderConsole::HandleChunk(const QByteArray &bytes)
{
    const std::string_view chunk = ViewOf(bytes);
    AnswerRawSend();
    // Nothing here raises an error: the counter is an integer and the lines
    // are built from any bytes.
    const TrafficLine line = ChunkLine(std::chrono::system_clock::now(), TrafficDirection::Received, chunk);
    if (!line.text.empty())
        monitor_.CountCard();
    Log(line);
    if (read_of_chunk_ < chunk.size()) // a chunk that brings its bytes itself
        Pass(false, chunk.substr(read_of_chunk_));
    read_of_chunk_ = 0;
    parts_->ChunkEnded(chunk);
}

void ReaderConsole::HandleParts(std::span<const StreamPart> parts)
{
    // Acknowledgements, and the panel's rules while a report is applied,
    // share one box that never nests. The panel's rules that a report sets
    // off each run under their own handler wrapper.
    const MessageSlotScope one_box(received_messages_);
    if (trace_)
        trace_->Received(parts, FrameTrace::ClockMs(SteadyNow()));
    if (AnswersTheCommand(parts)) {
        reply_timer_->stop();
        raw_sent_ = false;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const StreamPart &part = parts[i];
        if (replies_taken_ && part.IsReply())
            continue;
        switch (part.kind) {
        case PartKind::Card: {
            const std::size_t run = SameCardRun(parts.subspan(i));
            if (card_sink_)
                card_sink_(part.card, WallOf(parts[i + run - 1].when), static_cast<std::uint32_t>(run), CardFormat());
            i += run - 1;
            break;
        }
        case PartKind::Report:
            panel_.ApplyReport(part.frame, {link_.PortName(), playing_back_, WallOf(part.when)});
            for (std::size_t i = 0; const std::uint8_t byte : FieldBytesOf(part.frame))
                known_[i++] = byte;
            emit readerReported();
            break;
        case PartKind::Ack: {
            if (playing_back_)
                break;
            const bool reset = std::exchange(reset_sent_, false);
            const bool power = std::exchange(power_sent_, false);
            if (!AckSucceeded(std::span<const std::uint8_t, kAckSize>(part.frame.data(), kAckSize))) {
                Warn(window_, tr("设置失败"));
                break;
            }
            if (power && power_set_sink_)
                power_set_sink_();
            TakeAcknowledgedSet(reset);
            WarnSuccess(window_, tr("设置成功"));
            // Restored: the panel is made to show what the reader holds now.
            if (reset)
                QMetaObject::invokeMethod(this, [this] { RunHandler(window_, [this] { Query(); }); }, Qt::QueuedConnection);
            break;
        }
        case PartKind::BadReport: // not applied, and said so
            LogNote(tr("参数报告校验失败，未应用：%1").arg(ToQ(HexLine(part.Reply()))).toStdString());
            break;
        case PartKind::Echo:
        case PartKind::ReplyStart:
        case PartKind::FramePart:
        case PartKind::Unknown: break;
        }
    }
}

void ReaderConsole::AnswerRawSend()
{
    if (raw_sent_) {
        reply_timer_->stop();
        raw_sent_ = false;
    }
}

// After a raw send any bytes are its answer. After a command's frame, cards
// the reader reads meanwhile, the command's echo and a frame's start whose
// rest never came are not: the time-out goes on for the reply.
bool ReaderConsole::AnswersTheCommand(std::span<const StreamPart> parts) const
{
    return raw_sent_ || std::any_of(parts.begin(), parts.end(), [](const StreamPart &part) {
               return part.kind != PartKind::Card && part.kind != PartKind::Echo && part.kind != PartKind::ReplyStart &&
                      part.kind != PartKind::FramePart;
           });
}

} // namespace rovi
