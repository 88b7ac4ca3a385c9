#pragma once

#include "protocol/cardtally.h"

#include <QAbstractTableModel>

#include <functional>
#include <string_view>

class QTimer;

namespace rovi {
class Throttle;
}

namespace rovi::panel {

// The card test's table: one row a card (CardTally), its columns those of
// CardColumn. A new card's row appears at once; counts and ages follow at
// the logs' pace, and the table looks at the clock on its own, four times a
// second while a card is present (it may leave) and once a second while
// reads are only in the last minute (they leave it), so cards leave and the
// minute empties without reads. While no one looks (SetLive(false): its
// page is not shown) reads are only counted: no signals, no clock; made
// live again, the views are given the whole table at once.
class CardTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Clock = CardTally::Clock;
    // What time it is: the system clock, or a test's.
    using Now = std::function<Clock::time_point()>;

    // The role that sorts: numbers and times as numbers.
    static constexpr int kSortRole = Qt::UserRole;
    // How often the table looks at the clock while time alone changes it:
    // while a card is present, and while reads are only in the last minute.
    static constexpr int kAgeingMs = 250;
    static constexpr int kMinuteAgeingMs = 1000;

    explicit CardTableModel(QObject *parent, Now now = {});

    // `reads` reads of one card at `when` (CardTally::Add), from `source`.
    void AddRead(std::string_view card, Clock::time_point when, std::uint32_t reads = 1,
                 const CardTally::Source &source = {});
    // The port closed: a pause, not a departure (CardTally::Pause); open again.
    void Pause();
    void Resume();
    // The reader's Wiegand output: its column's title says the controller gets it.
    void SetControllerWiegand(WiegandOut out);
    WiegandOut ControllerWiegand() const { return controller_; }
    // 清空: a new test from now.
    void Clear();
    void SetLeaveAfter(std::chrono::milliseconds after);
    // Shows what time changed now, not at the next look.
    void Refresh();
    // Whether views are shown the table as it changes (true at first).
    void SetLive(bool live);
    bool Live() const { return live_; }
    // The column titles and the cells' words follow the window's language.
    void Retranslate();

    const CardTally &Tally() const { return tally_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The totals above the table may have changed.
    void totalsChanged();

private:
    Now now_;
    CardTally tally_;
    void Age(); // the clock looked at again when time alone changes the table
    int rows_ = 0; // the rows the views know of
    WiegandOut controller_ = WiegandOut::Unknown;
    bool live_ = true;
    Throttle *refresh_;
    QTimer *ageing_;
};

} // namespace rovi::panel
