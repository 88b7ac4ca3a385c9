/*
 * A single-shot timer owned by the Throttle and the time since the last run, kept in since_run_,
 * decide in both modes whether a request runs now or waits.
 */
#include "throttle.h"

#include <QTimer>

#include <algorithm>

namespace rovi {

Throttle::Throttle(QObject *parent, int period_ms, std::function<void()> action, Held held)
    : QObject(parent), period_ms_(period_ms), held_(held), timer_(new QTimer(this)), action_(std::move(action))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { Run(); });
}

bool Throttle::Holding() const
{
    // This is false until the first run, so the very first request always runs at once.
    return since_run_.isValid() && since_run_.elapsed() < period_ms_;
}

void Throttle::Request()
{
    if (held_ == Held::RunWithLaterRequest) {
        if (!Holding()) {
            // A pending wake is dropped because this run serves it.
            timer_->stop();
            Run();
        } else {
            timer_->start(period_ms_); // put off by each request until they stop
        }
        return;
    }
    if (timer_->isActive())
        return; // already due at the period's end
    if (!Holding()) {
        Run();
        return;
    }
    // The wait is only the rest of the period: with a 100 ms period and 30 ms since the run, the
    // timer is set to 70 ms.
    timer_->start(std::max(0, static_cast<int>(period_ms_ - since_run_.elapsed())));
}

void Throttle::Run()
{
    since_run_.start();
    action_();
}

} // namespace rovi
