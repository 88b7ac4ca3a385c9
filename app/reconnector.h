#pragma once

// Watches for an unplugged port to come back: a cheap check of the device's
// path a few times a second (no busy loop), and on its return a try to open
// it; while that fails (the device not ready yet, its permissions not set
// yet) the watch goes on. A try's outcome is told back (Opened, Failed),
// at once for a device, later for a device server, whose connection is
// made without waiting: no new try starts while one is under way, and a
// server that does not answer is tried again after 1 s, 2 s, 4 s … up to
// 10 s.

#include "base/recentevents.h"
#include "base/retrybackoff.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <string>

class QTimer;

namespace rovi {

// Hang-ups that follow each other quickly (a driver that refuses something
// at every open ends each open at once): after kFlaps of them within
// kFlapWindow, the watch waits kBackoff before it looks again, so the port
// does not flap open and closed three times a second.
class HangupBackoff {
public:
    using Clock = RecentEvents::Clock;
    static constexpr int kFlaps = 3;
    static constexpr std::chrono::milliseconds kFlapWindow{2000};
    static constexpr std::chrono::milliseconds kBackoff{5000};

    // The wait before watching for the port again after a hang-up at `now`.
    std::chrono::milliseconds DelayAfterHangup(Clock::time_point now);

private:
    RecentEvents hangups_{kFlaps, kFlapWindow};
};

class Reconnector : public QObject {
public:
    static constexpr int kPollMs = 300;

    // try_open: starts opening the port; its outcome comes as Opened or Failed.
    Reconnector(QObject *parent, std::function<void()> try_open);

    // After a hang-up: watches for the port to come back, after a pause
    // when hang-ups come too fast (BackingOff() then says so).
    void Watch(const std::string &port_name);
    void Stop();
    bool Watching() const;
    bool BackingOff() const;
    // A try is under way (its outcome not told yet).
    bool Trying() const { return trying_; }
    // A try's outcome: open (the watch ends), or not (it goes on).
    void Opened();
    void Failed();
    // After a device server did not answer: how long until the next try.
    std::chrono::seconds NetRetryWait() const { return net_backoff_.Wait(); }

private:
    void Poll();

    QTimer *timer_;
    QTimer *backoff_timer_;
    HangupBackoff backoff_;
    std::string name_;
    std::function<void()> try_open_;
    bool trying_ = false;
    RetryBackoff net_backoff_; // no wait until a server has not answered
};

} // namespace rovi
