#pragma once

// Runs the power sweep page's sweeps on the window's link. While a sweep
// runs the panel waits (disabled), the console leaves the sweep's replies
// to it (no 设置成功, the panel as it was) and logs the sweep's frames; the
// page shows each level as it is counted and the end in words, with the
// power byte set back or, when the reader is gone, what it was.

#include "reader/powersweep.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace rovi {

class ReaderConsole;
class SerialLink;

namespace panel {
class ParamPanel;
class PowerSweepPage;
} // namespace panel

class SweepController : public QObject {
    Q_OBJECT
public:
    SweepController(QWidget *window, panel::PowerSweepPage &page, panel::ParamPanel &panel, ReaderConsole &console,
                    SerialLink &link);

    bool Running() const { return sweep_.Running(); }
    // Stops the sweep; `then` runs once the power byte is back (or could
    // not be), or at once when no sweep runs. Each request made meanwhile
    // runs then, in the order made.
    void StopThen(std::function<void()> then);
    PowerSweep &Sweep() { return sweep_; }

signals:
    void runningChanged(bool running);

private:
    void Start();
    void Apply(int level);
    void OnFinished(const PowerSweep::Outcome &outcome);

    QWidget *window_;
    panel::PowerSweepPage &page_;
    panel::ParamPanel &panel_;
    ReaderConsole &console_;
    SerialLink &link_;
    PowerSweep sweep_;
    std::vector<std::function<void()>> after_;
    QString swept_port_;   // the sweep's port and when it began, for its saved chart
    QDateTime swept_began_;
};

} // namespace rovi
