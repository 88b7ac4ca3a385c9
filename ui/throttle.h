#pragma once

// Runs an action at most once a period however often it is asked for: a
// request a period or more after the last run runs it at once; requests
// sooner run it once, when the period since the last run ends. A display
// that changes with every received chunk stays current to the eye at a
// fraction of the painting, and a lone request costs no timer at all.

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QTimer;

namespace rovi {

class Throttle : public QObject {
public:
    // When a request held back by the period runs: at the period's end (a
    // timer wakes for it), or with the first request after the period ends,
    // so that a steady run of requests never wakes the thread on its own
    // account; when no request follows, a period after the last one.
    enum class Held { RunAtPeriodEnd, RunWithLaterRequest };

    Throttle(QObject *parent, int period_ms, std::function<void()> action, Held held = Held::RunAtPeriodEnd);

    void Request();
    // True within a period of the last run: a request now waits for its end.
    bool Holding() const;

private:
    void Run();

    int period_ms_;
    Held held_;
    QTimer *timer_;
    QElapsedTimer since_run_;
    std::function<void()> action_;
};

} // namespace rovi
