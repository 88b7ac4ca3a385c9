#pragma once

// Runs the power sweep page's sweeps on the window's link. While a sweep
// runs the panel waits (disabled), the console leaves the sweep's replies
// to it (no 设置成功, the panel as it was) and logs the sweep's frames; the
// page shows each level as it is counted and the end in words, with the
// power byte set back or, when the reader is gone, what it was. A sweep
// cut short (the reader gone, the program killed) leaves the original owed
// in powerrestore.ini beside set.ini; the next open of that port sets it
// back before anything else, and says so in the status bar and the log.

#include "portgate.h"

#include "reader/powersweep.h"
#include "reader/readersetup.h"
#include "settings/powerrestoreduty.h"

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
    // `show_hint` puts words for a few seconds after the port's summary in
    // the window's status bar.
    SweepController(QWidget *window, panel::PowerSweepPage &page, panel::ParamPanel &panel, ReaderConsole &console,
                    SerialLink &link, std::function<void(const QString &)> show_hint);

    // A sweep, or the power owed since one, is being set back: the port is busy.
    bool Running() const { return sweep_.Running() || owed_.Running(); }
    // The port has just opened: a power byte owed to its reader goes back
    // now. False when nothing is owed (or the port is busy or closed).
    bool RestoreOwedPower();
    // The reader took a power the user set (the panel's set, 出厂设置): it
    // is theirs now, and nothing owed goes back over it.
    void ForgetOwedPower();
    // Stops the sweep; `then` runs once the power byte is back (or could
    // not be), or at once when no sweep runs. Each request made meanwhile
    // runs then, in the order made.
    void StopThen(std::function<void()> then);
    PowerSweep &Sweep() { return sweep_; }
    // Why the port cannot be swept now (None when it can): the window's gate.
    void SetPortBusy(std::function<PortRefusal()> busy) { port_busy_ = std::move(busy); }

signals:
    void runningChanged(bool running);

private:
    std::function<PortRefusal()> port_busy_;
    void Start();
    void Apply(int level);
    void OnFinished(const PowerSweep::Outcome &outcome);
    void OnOwedRestored(const ReaderSetup::Outcome &outcome);
    // What became of the owed power: in the status bar, on the page and in the log.
    void SayOwed(const std::function<QString()> &words);
    // The port and the sweep wait for the reader (or no longer do).
    void SetBusy(bool busy);
    void RunWaiting();

    QWidget *window_;
    panel::PowerSweepPage &page_;
    panel::ParamPanel &panel_;
    ReaderConsole &console_;
    SerialLink &link_;
    std::function<void(const QString &)> show_hint_;
    PowerSweep sweep_;
    settings::PowerRestoreDuty duty_{settings::kPowerDutyPath};
    ReaderSetup owed_;          // the power owed since a sweep cut short, going back
    std::string owed_port_;
    std::uint8_t owed_byte_ = 0;
    std::vector<std::function<void()>> after_;
    QString swept_port_;   // the sweep's port and when it began, for its saved chart
    QDateTime swept_began_;
};

} // namespace rovi
