#include "seriallink.h"

#include "platform/device.h"
#include "notice.h"
#include "platform/linesettings.h"
#include "netconnector.h"
#include "netline.h"
#include "serialreader.h"
#include "serialwriter.h"
#include "base/texts.h"

#include <algorithm>

namespace rovi {

SerialLink::SerialLink(QObject *parent) : QObject(parent) {}

SerialLink::~SerialLink()
{
    // The owner stops the port first; stopping here too keeps the workers
    // from outliving the link if it does not.
    StopPort();
}

void SerialLink::BeginPort()
{
    if (!LooksLikeNetPort(port_name_) || IsOpen()) {
        connector_.reset(); // a connection under way to a server is given up for the device
        try {
            StartPort();
        } catch (const SerialError &e) {
            emit openFailed(e.Errno(), QString::fromLocal8Bit(e.what()));
            return;
        }
        emit opened();
        return;
    }
    StopPort(); // a connection already under way is given up
    const auto failed = [this](NetFailure why) {
        emit openFailed(static_cast<int>(why), QString::fromStdString(Translated("SerialLink", kOpenFailureMessage)));
    };
    const auto port = ParseNetPort(port_name_);
    if (!port)
        return failed(NetFailure::BadAddress);
    connector_ = std::make_unique<NetConnector>(*port, NetLine::kConnectMs);
    connect(connector_.get(), &NetConnector::finished, this, [this, port = *port, failed] {
        std::optional<NetSocket> socket = connector_->TakeSocket();
        const NetFailure failure = connector_->Failure();
        connector_.release()->deleteLater(); // this slot runs inside it
        if (!socket)
            return failed(failure);
        AttachNetLine(std::make_unique<NetLine>(std::move(*socket), port, line_, timeouts_.readInterval, nullptr));
        emit opened();
    });
}

void SerialLink::StartPort()
{
    if (IsOpen())
        throw SerialError(Translated("SerialLink", "此串口已经打开"));
    if (LooksLikeNetPort(port_name_)) {
        StartNetwork();
        return;
    }

    const NativeHandle handle = SerialDevice::OpenExclusive(port_name_);
    device_ = std::make_shared<SerialDevice>(handle, timeouts_);
    device_->PurgeInput();
    device_->PurgeOutput();
    ApplyTimeouts();
    ApplyLineSettings();

    close_event_ = std::make_shared<CloseEvent>();
    if (!close_event_->Valid()) {
        close_event_.reset();
        device_.reset();
        throw SerialError(Translated("SerialLink", "无法创建事件"));
    }

    // Each open has its own queue; the wake is queued to this thread, where
    // DeliverNotices takes whatever the queue holds by then.
    const NoticeTarget notify = std::make_shared<NoticeQueue>(
        backlog_limit_, [this] { QMetaObject::invokeMethod(this, &SerialLink::DeliverNotices, Qt::QueuedConnection); });
    notices_ = notify;
    try {
        reader_ = std::make_unique<SerialReader>(device_, close_event_, notify);
    } catch (...) {
        reader_.reset();
        close_event_.reset();
        device_.reset();
        throw SerialError(Translated("SerialLink", "无法创建读线程"));
    }
    try {
        writer_ = std::make_unique<SerialWriter>(device_, close_event_, notify);
        if (!writer_->Queue().Valid())
            throw SerialError(Translated("SerialLink", "无法创建写线程"));
    } catch (...) {
        StopReader();
        writer_.reset();
        close_event_.reset();
        device_.reset();
        throw SerialError(Translated("SerialLink", "无法创建写线程"));
    }
    reader_->start(QThread::HighestPriority);
    writer_->start(QThread::HighPriority);
    emit lineStarted(); // its bytes come later, from this thread's event loop
}

void SerialLink::StartNetwork()
{
    const auto port = ParseNetPort(port_name_);
    if (!port)
        throw SerialError(Translated("SerialLink", kOpenFailureMessage), static_cast<int>(NetFailure::BadAddress));
    AttachNetLine(std::make_unique<NetLine>(*port, line_, timeouts_.readInterval, nullptr));
}

void SerialLink::AttachNetLine(std::unique_ptr<NetLine> line)
{
    net_ = std::move(line);
    connect(net_.get(), &NetLine::bytesReceived, this, &SerialLink::bytesReceived);
    connect(net_.get(), &NetLine::chunkReceived, this, &SerialLink::chunkReceived);
    connect(net_.get(), &NetLine::sendQueueEmpty, this, &SerialLink::sendQueueEmpty);
    connect(net_.get(), &NetLine::hungUp, this, &SerialLink::hungUp);
    connect(net_.get(), &NetLine::lineSettingsRefused, this, &SerialLink::lineSettingsRefused);
    connect(net_.get(), &NetLine::keepAliveShort, this, &SerialLink::keepAliveShort);
    emit lineStarted();
}

// Signals the close event, purges the worker's side of the device (which
// ends its pending operation), and waits for the worker to end.
template <class Worker> void SerialLink::StopWorker(std::unique_ptr<Worker> &worker, void (SerialDevice::*purge)())
{
    if (!worker)
        return;
    close_event_->Signal();
    (device_.get()->*purge)();
    worker->Join();
    worker.reset();
}

void SerialLink::StopReader()
{
    StopWorker(reader_, &SerialDevice::PurgeInput);
}

void SerialLink::StopWriter()
{
    StopWorker(writer_, &SerialDevice::PurgeOutput);
}

void SerialLink::StopPort()
{
    connector_.reset(); // a connection under way is given up: nothing of it is emitted
    if (!IsOpen())
        return;
    if (net_) {
        net_.reset(); // nothing it has on its way is emitted any more
        return;
    }
    StopReader();
    StopWriter();
    // Whatever this open still has queued is dropped: nothing of it is
    // emitted once StopPort has returned (its wakes find the queue empty,
    // and the workers that could fill it again have ended).
    notices_->Clear();
    if (delivering_) { // a slot of its stopped the port
        notices_->Handled(*delivering_);
        delivering_.reset();
    }
    close_event_.reset();
    device_.reset(); // closes the device and gives up the exclusive hold
}

std::size_t SerialLink::ReceiveBacklogHeld() const
{
    return notices_ ? notices_->Backlog().Held() : 0;
}

bool SerialLink::LineGone() const
{
    if (net_)
        return net_->Gone();
    return IsOpen() && notices_ && notices_->HungUp();
}

void SerialLink::DeliverNotices()
{
    // One step at a time (each read of a notice's bytes, then the notice
    // itself): a slot may stop the port (which empties its queue and drops
    // the notice under way) or run a nested event loop, which goes on with
    // the notice under way and delivers the next ones meanwhile.
    const std::shared_ptr<NoticeQueue> queue = notices_;
    wake_posted_ = false; // this call is the wake
    while (queue && notices_ == queue) {
        if (!delivering_ && !TakeNotice(*queue))
            return;
        EmitNextOf(*queue);
    }
}

// The oldest notice becomes the one under way; false when there is none.
bool SerialLink::TakeNotice(NoticeQueue &queue)
{
    delivering_ = queue.Take();
    if (!delivering_)
        return false;
    reads_emitted_ = 0;
    // A slot may open a message box, whose event loop runs until it
    // closes: the notices behind this one get a wake of their own, so
    // cards are logged and a hang-up acted on meanwhile. One wake at a
    // time is enough (it takes them all), not one per notice.
    if (!wake_posted_ && queue.Waiting()) {
        wake_posted_ = true;
        QMetaObject::invokeMethod(this, &SerialLink::DeliverNotices, Qt::QueuedConnection);
    }
    return true;
}

// Emits the next step of the notice under way: one of its reads, or, once
// they are out, the notice itself, which ends it.
void SerialLink::EmitNextOf(NoticeQueue &queue)
{
    if (reads_emitted_ < delivering_->reads.size()) {
        const ReadPiece read = delivering_->reads[reads_emitted_++];
        const QByteArray bytes = delivering_->chunk; // shared: whole even if a slot drops the notice
        emit bytesReceived(QByteArray::fromRawData(bytes.constData() + read.offset, read.size), read.ns);
        return;
    }
    const Notice n = std::move(*delivering_);
    delivering_.reset();
    switch (n.kind) {
    case Notice::Kind::Chunk: emit chunkReceived(n.chunk); break;
    case Notice::Kind::Bytes: break; // its reads were all it had
    case Notice::Kind::LineError: emit lineError(n.value); break;
    case Notice::Kind::ModemChange: emit modemChanged(n.value); break;
    case Notice::Kind::SendQueueEmpty: emit sendQueueEmpty(); break;
    case Notice::Kind::HungUp: emit hungUp(); break;
    }
    queue.Handled(n);
}

bool SerialLink::WriteBytes(const void *buffer, std::uint16_t length)
{
    if (net_)
        return net_->Write(std::string_view(static_cast<const char *>(buffer), length));
    if (!writer_ || length == 0)
        return false;
    return writer_->Queue().Push(ByteString(static_cast<const char *>(buffer), length));
}

void SerialLink::WriteAll(std::string_view bytes)
{
    constexpr std::size_t kMaxRequest = 0xFFFF;
    for (std::size_t offset = 0; offset < bytes.size(); offset += kMaxRequest) {
        const std::size_t n = std::min(kMaxRequest, bytes.size() - offset);
        WriteBytes(bytes.data() + offset, static_cast<std::uint16_t>(n));
    }
}

void SerialLink::SetLineSettings(const LineSettings &line)
{
    if (line_ == line)
        return;
    line_ = line;
    if (IsOpen())
        ApplyLineSettings();
}

void SerialLink::SetTimeouts(const LineTimeouts &timeouts)
{
    if (timeouts_ == timeouts)
        return;
    timeouts_ = timeouts;
    if (IsOpen())
        ApplyTimeouts();
}

void SerialLink::ApplyTimeouts()
{
    if (net_)
        net_->SetSilence(timeouts_.readInterval);
    else
        device_->SetTimeouts(timeouts_);
}

void SerialLink::ApplyLineSettings()
{
    if (net_)
        net_->SetLineSettings(line_);
    else
        ApplyLineSettingsToDevice(device_->Handle(), line_);
}

} // namespace rovi
