#include "reconnector.h"

#include "platform/netport.h"
#include "platform/portinfo.h"

#include <algorithm>

#include <QTimer>

namespace rovi {

std::chrono::milliseconds HangupBackoff::DelayAfterHangup(Clock::time_point now)
{
    if (!hangups_.Add(now))
        return std::chrono::milliseconds(0);
    hangups_.Clear(); // the next ones count anew after the pause
    return kBackoff;
}

Reconnector::Reconnector(QObject *parent, std::function<void()> try_open)
    : QObject(parent), timer_(new QTimer(this)), backoff_timer_(new QTimer(this)), try_open_(std::move(try_open))
{
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this, [this] { Poll(); });
    backoff_timer_->setSingleShot(true);
    connect(backoff_timer_, &QTimer::timeout, timer_, qOverload<>(&QTimer::start));
}

void Reconnector::Watch(const std::string &port_name)
{
    name_ = port_name;
    trying_ = false;
    net_backoff_.Reset();
    timer_->setInterval(kPollMs);
    const auto delay = backoff_.DelayAfterHangup(HangupBackoff::Clock::now());
    if (delay.count() > 0) {
        timer_->stop();
        backoff_timer_->start(static_cast<int>(delay.count()));
    } else {
        timer_->start();
    }
}

void Reconnector::Stop()
{
    backoff_timer_->stop();
    timer_->stop();
    trying_ = false;
}

bool Reconnector::Watching() const
{
    return timer_->isActive() || backoff_timer_->isActive();
}

bool Reconnector::BackingOff() const
{
    return backoff_timer_->isActive();
}

void Reconnector::Poll()
{
    if (trying_ || !PortPresent(name_))
        return;
    trying_ = true;
    try_open_(); // a device's outcome is told before this returns
}

void Reconnector::Opened()
{
    Stop();
}

void Reconnector::Failed()
{
    trying_ = false;
    if (!LooksLikeNetPort(name_) || !timer_->isActive())
        return; // a device: looked for again at the next poll
    // A server that does not answer: tried again later, and later each time.
    timer_->start(static_cast<int>(std::chrono::milliseconds(net_backoff_.Failed()).count()));
}

} // namespace rovi
