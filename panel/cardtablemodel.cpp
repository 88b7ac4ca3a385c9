/*
 * Presents a CardTally as a Qt table. AddRead counts into the tally and announces new rows at
 * once, while cell changes wait for Refresh, reached through the Throttle, the ageing timer or a
 * caller. Refresh advances the tally to now, takes its changed rows and signals them. rows_ is the
 * row count the views have been told, kept apart from the tally's size so the tally can grow
 * silently while not live and SetLive(true) can give the views everything in one reset. Age
 * decides whether the timer keeps looking at the clock and at which pace.
 */
#include "cardtablemodel.h"

#include "logview.h"

#include "base/localtime.h"
#include "protocol/cardsheet.h"
#include "ui/qtext.h"
#include "ui/throttle.h"

#include <QApplication>
#include <QPalette>
#include <QTimer>

#include <algorithm>

namespace rovi::panel {

namespace {

qint64 Millis(CardTally::TimePoint when)
{
    // Milliseconds since the clock's epoch, so the sort role compares times as plain integers.
    return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

// "14:03:07": the times the table shows (the CSV file keeps milliseconds).
QString Shown(CardTally::TimePoint when)
{
    return ToQ(LocalClock(when)).left(8);
}

} // namespace

CardTableModel::CardTableModel(QObject *parent, Now now)
    : QAbstractTableModel(parent), now_(now ? std::move(now) : Now([] { return Clock::now(); })), tally_(now_()),
      refresh_(new Throttle(this, LogView::kRefreshMs, [this] { Refresh(); })), ageing_(new QTimer(this))
{
    ageing_->setInterval(kAgeingMs);
    connect(ageing_, &QTimer::timeout, this, [this] { Refresh(); });
}

void CardTableModel::AddRead(std::string_view card, Clock::time_point when, std::uint32_t reads,
                             const CardTally::Source &source)
{
    tally_.Add(card, when, reads, source);
    if (!live_)
        return; // counted; the views are told when they are shown
    const int rows = static_cast<int>(tally_.Size());
    // New cards are announced as rows appended after those the views know: with rows_ at 3 and a
    // size of 5, rows 3 and 4 are inserted.
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    refresh_->Request();
}

void CardTableModel::Clear()
{
    // A reset, since every row goes. The timer stops because an empty tally has nothing to age
    // until a later Refresh calls Age again.
    beginResetModel();
    tally_.Clear(now_());
    rows_ = 0;
    endResetModel();
    ageing_->stop();
    emit totalsChanged();
}

void CardTableModel::Pause()
{
    tally_.Pause(now_());
    Refresh();
}

void CardTableModel::Resume()
{
    tally_.Resume(now_());
    Refresh();
}

void CardTableModel::SetControllerWiegand(WiegandOut out)
{
    if (out == controller_)
        return;
    controller_ = out;
    emit headerDataChanged(Qt::Horizontal, 0, kCardColumns - 1);
    emit totalsChanged();
}

void CardTableModel::SetLive(bool live)
{
    if (live == live_)
        return;
    live_ = live;
    // Going dark leaves rows_ and the views as they were; AddRead and Refresh then skip their
    // signals.
    if (!live) {
        ageing_->stop();
        return;
    }
    beginResetModel();
    // Advance and TakeChanged run inside the reset, so changes gathered while hidden are covered
    // by it rather than signalled again later.
    tally_.Advance(now_());
    tally_.TakeChanged(); // the views take every row as it is now
    rows_ = static_cast<int>(tally_.Size());
    endResetModel();
    emit totalsChanged();
    Age();
}

void CardTableModel::SetLeaveAfter(std::chrono::milliseconds after)
{
    tally_.SetLeaveAfter(after, now_());
    Refresh();
}

void CardTableModel::Refresh()
{
    tally_.Advance(now_());
    // Taken even while not live, so these rows are not signalled after SetLive(true), whose reset
    // already covers them.
    std::vector<std::size_t> changed = tally_.TakeChanged();
    if (!live_)
        return; // SetLive(true) gives the views the whole table
    // Sorted so neighbours sit together: changed rows {7, 2, 3, 4} give two dataChanged signals,
    // for 2–4 and for 7.
    std::sort(changed.begin(), changed.end());
    // One signal for each run of neighbouring rows.
    for (std::size_t i = 0; i < changed.size();) {
        std::size_t j = i;
        while (j + 1 < changed.size() && changed[j + 1] == changed[j] + 1)
            ++j;
        emit dataChanged(index(static_cast<int>(changed[i]), 0), index(static_cast<int>(changed[j]), kCardColumns - 1));
        i = j + 1;
    }
    emit totalsChanged();
    Age();
}

void CardTableModel::Age()
{
    // Stopped while hidden or while the tally is Still. Otherwise the pace is 250 ms if any card
    // is present and 1000 ms if not.
    if (!live_ || tally_.Still()) {
        ageing_->stop();
        return;
    }
    const int interval = tally_.AnyPresent() ? kAgeingMs : kMinuteAgeingMs;
    // Restarted only when off or at the other pace. Restarting on every Refresh would keep pushing
    // the next tick back under a steady stream of reads.
    if (!ageing_->isActive() || ageing_->interval() != interval)
        ageing_->start(interval);
}

void CardTableModel::Retranslate()
{
    emit headerDataChanged(Qt::Horizontal, 0, kCardColumns - 1);
    // Cells hold translated words (state, intervals, tool tips), so every known row is
    // re-announced. With no rows there is no valid range to announce.
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, kCardColumns - 1));
    emit totalsChanged();
}

int CardTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int CardTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kCardColumns;
}

QVariant CardTableModel::data(const QModelIndex &index, int role) const
{
    // rows_, not the tally's size, bounds the rows, so a card counted while hidden is not shown
    // before the views have been told of it.
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const CardTally::Card &card = tally_.At(static_cast<std::size_t>(index.row()));
    const auto column = static_cast<CardColumn>(index.column());
    if (role == Qt::ForegroundRole)
        return card.left ? QVariant(QApplication::palette().brush(QPalette::Disabled, QPalette::Text)) : QVariant();
    if (role == Qt::TextAlignmentRole) {
        const bool number = column == CardColumn::Reads || column == CardColumn::MeanInterval ||
                            column == CardColumn::PerMinute || column == CardColumn::Departures;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    const bool number_form =
        column == CardColumn::Hex || column == CardColumn::Wiegand26 || column == CardColumn::Wiegand34;
    if (role == Qt::ToolTipRole && card.last_eight_only && (column == CardColumn::Card || number_form))
        return tr("10进制卡号只发号码的后八位：卡上的号码超过 99999999 时，这些写法不对");
    if (role == Qt::ToolTipRole && column == CardColumn::Card) {
        const std::string format = CardFormatText(card.from);
        return format.empty() ? tr("收到的记录：%1").arg(ToQ(card.record))
                              : tr("收到的记录：%1（%2）").arg(ToQ(card.record), ToQ(format));
    }
    if (role == kSortRole) {
        // Cards by number (those without one first, by their text), the
        // Wiegand 26 column by its 24 bits.
        const qint64 number = card.number ? static_cast<qint64>(*card.number) : -1;
        switch (column) {
        // Numbers are zero-padded to ten digits so text order matches numeric order, e.g. 42
        // becomes 0000000042. Cards without a number start with a space, which sorts before '0'.
        case CardColumn::Card: return number >= 0 ? QString::number(number).rightJustified(10, QLatin1Char('0')) : QLatin1Char(' ') + ToQ(card.text);
        case CardColumn::Hex:
        case CardColumn::Wiegand34: return number;
        case CardColumn::Wiegand26: return number >= 0 ? (number & 0xFFFFFF) : -1;
        case CardColumn::Port: return ToQ(card.port);
        case CardColumn::Reads: return QVariant::fromValue<qulonglong>(card.reads);
        case CardColumn::First: return Millis(card.first);
        case CardColumn::Last: return Millis(card.last);
        case CardColumn::MeanInterval: {
            const auto interval = CardTally::MeanInterval(card);
            return QVariant::fromValue<qint64>(interval ? interval->count() : -1);
        }
        case CardColumn::PerMinute: return card.last_minute;
        case CardColumn::State: return card.left ? 1 : 0;
        case CardColumn::Departures: return QVariant::fromValue<qulonglong>(CardTally::Departures(card));
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (column) {
    case CardColumn::Card: return ToQ(CardFormText(card, column));
    case CardColumn::Hex:
    case CardColumn::Wiegand26:
    case CardColumn::Wiegand34: {
        // From the last eight digits only: marked, the tool tip says why.
        const QString form = ToQ(CardFormText(card, column));
        return card.last_eight_only && !form.isEmpty() ? form + QLatin1Char('*') : form;
    }
    case CardColumn::Port: return ToQ(card.port);
    case CardColumn::Reads: return QString::number(card.reads);
    case CardColumn::First: return Shown(card.first);
    case CardColumn::Last: return Shown(card.last);
    case CardColumn::MeanInterval: {
        const std::string seconds = IntervalSeconds(card);
        return seconds.empty() ? QString() : tr("%1 秒").arg(ToQ(seconds));
    }
    case CardColumn::PerMinute: return QString::number(card.last_minute);
    case CardColumn::State: return ToQ(CardStateText(card.left));
    case CardColumn::Departures: return QString::number(CardTally::Departures(card));
    }
    return {};
}

QVariant CardTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kCardColumns ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto column = static_cast<CardColumn>(section);
    // Only the column that ControllerColumn maps the reader's output to gets the arrow title and a
    // tool tip.
    const bool controller = ControllerColumn(controller_) == column;
    if (role == Qt::ToolTipRole)
        return controller ? tr("读卡器的韦根输出是这种格式：门禁控制器显示的是这一列") : QVariant();
    const QString title = ToQ(CardColumnTitle(column));
    return controller ? tr("%1 → 控制器").arg(title) : title;
}

} // namespace rovi::panel
