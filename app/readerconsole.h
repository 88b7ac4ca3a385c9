#pragma once

#include "linetrouble.h"

#include "base/bytes.h"
#include "panel/commandrules.h"
#include "panel/trafficmonitor.h"
#include "protocol/cardnumber.h"
#include "protocol/streamcutter.h"
#include "protocol/frame.h"
#include "protocol/trafficline.h"
#include "ui/messages.h"

#include <QByteArray>
#include <QObject>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QTimer;
class QWidget;

namespace rovi {

class SerialLink;
class PartReader;
class CaptureReplay;

class CaptureWriter;
class FrameTrace;
class TrafficFile;

namespace panel {
class ParamPanel;
} // namespace panel

// Joins the panel and the traffic monitor to the serial link: every command
// the user asks for goes out as its frame, is logged and arms the reply
// time-out; every received chunk is logged and counted, and the received
// bytes are read into their parts as they come (StreamCutter, PartReader):
// reports fill the panel, acknowledgements are announced, card records are
// told as card reads.
class ReaderConsole : public QObject {
    Q_OBJECT

public:
    ReaderConsole(QWidget *window, panel::ParamPanel &panel, panel::TrafficMonitor &monitor, SerialLink &link);
    ~ReaderConsole() override;

    // The user's commands.
    void FactoryReset();                       // 出厂设置
    void SetAll();                             // 全部设置
    void Query();                              // 查看参数
    void SetField(Field field);                // a group's 设 置
    void SendRaw(const QString &hex_text);     // 发 送
    void ClearTraffic();                       // 清 零

    // Bytes from the reader as they were read (a steady clock's ns), and
    // the chunk they make once it has ended; a chunk whose bytes were not
    // handed over first brings them itself. Then the reply time-out.
    void HandleBytes(const QByteArray &bytes, qint64 read_ns);
    void HandleChunk(const QByteArray &chunk);
    // Trouble on the line: a line shown in both logs and the record file,
    // once per burst of errors; the counter is not touched.
    void HandleLineError(std::uint32_t flags);
    void HandleModemChange(std::uint32_t bits);
    void OnReplyTimeout();

    // While another conversation (a power sweep) has the reader, its
    // replies are its own: logged and counted, but no report fills the
    // panel and no acknowledgement is announced. Its frames are logged
    // through LogSent.
    void SetRepliesTaken(bool taken) { replies_taken_ = taken; }
    // While a capture plays back (`replay`; nullptr: no more), its replies
    // show in the logs, the panel and the protocol view, but raise no box:
    // nobody here asked for them. The card test and the protocol view take
    // their times from its clock: the site's, at whatever speed it plays.
    void SetPlayingBack(const CaptureReplay *replay)
    {
        replay_ = replay;
        playing_back_ = replay != nullptr;
        if (playing_back_)
            known_ = {}; // the site's reader, until its own report
    }
    // A frame sent (by a sweep, or in a replay at its recorded time).
    void LogSent(std::string_view frame, std::optional<std::chrono::steady_clock::time_point> when = std::nullopt);
    // A note line in both logs and the record file.
    void LogNote(const std::string &note);
    // A replay begins (its clock's origin at `ms`): the protocol view counts
    // its rows' times from there; the number of its first row (0: no view).
    std::uint64_t BeginReplay(std::int64_t ms);
    // The port is open again: rows count their times as before.
    void LiveAgain();
    // Hands bytes to the link, in requests of at most 65535 bytes.
    void SendData(const ByteString &bytes);

    // Appends every chunk sent and received to a daily file in `folder`
    // (see trafficfile.h), flushed every second; an empty folder stops it.
    void SetLogFolder(const std::string &folder);
    bool LoggingToFile() const { return file_ != nullptr; }
    void FlushLogFile();

    // Where the card records received go: the card's bytes (see
    // StreamCutter), valid during the call, when its last record's last byte
    // came, how many records of that card follow one another there, and the
    // reader's text format (CardFormat). A plain call a run of one card: a
    // fast line's read holds hundreds.
    using CardSink = std::function<void(std::string_view card, std::chrono::system_clock::time_point when,
                                        std::uint32_t reads, CardTextFormat format)>;
    // How the reader on the line sends its cards and what it gives an access
    // controller: as its last report on this line or a set it acknowledged
    // since says, else as the panel chooses them.
    CardTextFormat CardFormat() const;
    WiegandOut Controller() const;
    void SetCardSink(CardSink sink) { card_sink_ = std::move(sink); }
    // Told when the reader accepts a frame of ours that set its power (a
    // field set, 全部设置, 出厂设置).
    void SetPowerSetSink(std::function<void()> sink) { power_set_sink_ = std::move(sink); }

    // The protocol view's trace: every frame sent and every part received
    // is added to it as it passes (nullptr: none).
    void SetTrace(FrameTrace *trace) { trace_ = trace; }
    // 记录会话: every chunk sent and received from now on, with its time,
    // to a capture file at `path` (made anew), up to `limit` bytes. False,
    // with the reason, when the file cannot be made.
    bool StartCapture(const std::string &path, std::uint64_t limit, std::string *why);
    // Ends the capture; what it holds is written.
    void StopCapture();
    bool Capturing() const { return capture_ != nullptr; }

signals:
    // The capture ended by itself: its bound reached or its file unwritable.
    void captureEnded(const QString &why);
    // What the reader holds changed: a report applied, or a set acknowledged.
    void readerReported();

private:
    void SendFrame(const std::optional<Frame> &frame);
    void ArmTimer();
    // The line in both logs and the record file.
    void Log(const TrafficLine &line);
    // Bytes sent (to the trace and the capture) or received (to the capture), and when.
    void Pass(bool sent, std::string_view bytes,
              std::chrono::steady_clock::time_point when = std::chrono::steady_clock::now());
    // The parts of the received bytes, as they complete.
    void HandleParts(std::span<const StreamPart> parts);
    void UpdateFlushTimer();
    // The capture over by itself (its bound, or a failed write): stopped, and said why.
    void EndCapture();

    QWidget *window_;
    // The one box for the messages received data raises.
    MessageSlot received_messages_;
    panel::ParamPanel &panel_;
    panel::TrafficMonitor &monitor_;
    SerialLink &link_;
    QTimer *reply_timer_; // one second reply time-out, single shot
    std::unique_ptr<TrafficFile> file_;
    FrameTrace *trace_ = nullptr;
    CardSink card_sink_;
    std::unique_ptr<CaptureWriter> capture_;
    std::int64_t capture_start_ms_ = 0;
    QTimer *flush_timer_ = nullptr;
    bool file_failed_ = false; // told once until the file has been written again
    LineErrorBursts error_bursts_;
    bool AnswersTheCommand(std::span<const StreamPart> parts) const;
    // Whatever comes after a raw send answers it, before it is cut.
    void AnswerRawSend();
    // A set the reader acknowledged: what it holds now (a factory reset: not known).
    void TakeAcknowledgedSet(bool reset);

    PartReader *parts_;
    std::size_t read_of_chunk_ = 0; // bytes of the chunk under way handed over as read
    bool raw_sent_ = false; // the time-out was armed by a raw send: any chunk answers it
    // The last frame sent was a factory reset, not answered yet: its
    // success is followed by a query.
    bool reset_sent_ = false;
    bool power_sent_ = false; // the frame out sets the power
    std::function<void()> power_set_sink_;
    bool replies_taken_ = false;
    // What the reader on this line holds, field by field: from its last
    // report, and from each set it acknowledged since (none: not known).
    std::array<std::optional<std::uint8_t>, kFieldCount> known_{};
    std::optional<FieldBytes> set_sent_; // the fields of the set frame out, for its acknowledgement
    bool playing_back_ = false;
    const CaptureReplay *replay_ = nullptr;
    // Now, and a read's time on the wall clock: the replay's while one plays.
    std::chrono::steady_clock::time_point SteadyNow() const;
    std::chrono::system_clock::time_point WallOf(std::chrono::steady_clock::time_point when) const;
};

} // namespace rovi
