/*
 * Shows a bounded FrameTrace as a table whose rows stand for trace row numbers first_ to first_ +
 * rows_ - 1. While live, a timer calls Refresh every kRefreshMs. Refresh compares the trace's
 * numbers with that known range and tells the views of rows dropped at the top, rows added at the
 * bottom and rows the trace marks changed, then emits totalsChanged. data looks each row up by its
 * number, so a row dropped between refreshes yields an empty cell rather than a wrong one.
 */
#include "tracetablemodel.h"

#include "protocol/tracesheet.h"
#include "ui/qtext.h"

#include <QBrush>
#include <QColor>
#include <QTimer>

#include <chrono>

namespace rovi::panel {

std::int64_t TraceTableModel::SteadyMs()
{
    return FrameTrace::ClockMs(std::chrono::steady_clock::now());
}

TraceTableModel::TraceTableModel(QObject *parent, Now now, std::size_t max_rows)
    : QAbstractTableModel(parent), now_(now ? std::move(now) : Now(&SteadyMs)), trace_(max_rows), refresh_(new QTimer(this))
{
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, &TraceTableModel::Refresh);
    refresh_->start();
}

void TraceTableModel::SetLive(bool live)
{
    live_ = live;
    if (live) {
        // Catches the views up at once rather than at the next tick.
        Refresh();
        refresh_->start();
    } else {
        refresh_->stop();
    }
}

void TraceTableModel::Refresh()
{
    trace_.Tick(now_());
    const auto &rows = trace_.Rows();
    // If 10 rows have ever been added, next is 11.
    const std::uint64_t next = trace_.Added() + 1; // the number the next row will have
    // An empty trace gives front == next, so every known row counts as gone.
    const std::uint64_t front = rows.empty() ? next : rows.front().number;
    const std::uint64_t known_end = first_ + static_cast<std::uint64_t>(rows_);
    bool changed = false;
    // If first_ is 1 and rows_ is 5, known_end is 6, and a front of 6 or more means a reset. The
    // changed marks are drained either way, so stale ones do not carry into the next refresh.
    if (front >= known_end) {
        // Every row the views know of is gone: a new table.
        if (rows_ > 0 || !rows.empty()) {
            beginResetModel();
            first_ = front;
            rows_ = static_cast<int>(rows.size());
            endResetModel();
            changed = true;
        }
        trace_.TakeChanged();
    } else {
        // If first_ is 1, rows_ is 5 and front is 3, rows 0 to 1 are removed, leaving first_ at 3
        // and rows_ at 3.
        if (front > first_) {
            const int gone = static_cast<int>(front - first_);
            beginRemoveRows({}, 0, gone - 1);
            first_ = front;
            rows_ -= gone;
            endRemoveRows();
            changed = true;
        }
        // Insertions follow removals, so row indices count from the new first_. If next is then 9,
        // added is 9 - 3 - 3 = 3, and rows 3 to 5 are inserted.
        if (next > first_ + static_cast<std::uint64_t>(rows_)) {
            const int added = static_cast<int>(next - first_) - rows_;
            beginInsertRows({}, rows_, rows_ + added - 1);
            rows_ += added;
            endInsertRows();
            changed = true;
        }
        for (const std::uint64_t number : trace_.TakeChanged())
            if (number >= first_ && number < first_ + static_cast<std::uint64_t>(rows_)) {
                const int row = static_cast<int>(number - first_);
                emit dataChanged(index(row, 0), index(row, kTraceColumns - 1));
                changed = true;
            }
    }
    if (changed)
        emit totalsChanged();
}

void TraceTableModel::Clear()
{
    beginResetModel();
    trace_.Clear();
    // Numbering continues, so the next row added becomes row 0.
    first_ = trace_.Added() + 1;
    rows_ = 0;
    endResetModel();
    emit totalsChanged();
}

void TraceTableModel::Retranslate()
{
    // Titles and cells are made in the current language, so all of them are reported changed.
    emit headerDataChanged(Qt::Horizontal, 0, kTraceColumns - 1);
    if (rows_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, kTraceColumns - 1));
}

const TraceRow *TraceTableModel::RowAt(int row) const
{
    return trace_.Find(first_ + static_cast<std::uint64_t>(row));
}

int TraceTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int TraceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kTraceColumns;
}

QVariant TraceTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const TraceRow *row = trace_.Find(first_ + static_cast<std::uint64_t>(index.row()));
    if (!row) // dropped since the views last heard: gone at the next refresh
        return {};
    switch (role) {
    // Times are shown relative to the trace's StartMs.
    case Qt::DisplayRole: return ToQ(TraceCell(*row, static_cast<TraceColumn>(index.column()), trace_.StartMs()));
    case Qt::ToolTipRole: {
        // The long cells whole (a report's settings, a chunk's bytes), and the problem.
        const auto column = static_cast<TraceColumn>(index.column());
        QString tip = column == TraceColumn::Meaning || column == TraceColumn::Bytes
                          ? ToQ(TraceCell(*row, column, trace_.StartMs()))
                          : QString();
        if (row->problem != RowProblem::None)
            tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + ToQ(ProblemText(row->problem));
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::ForegroundRole:
        // Rows with a problem are drawn in dark red.
        return row->problem == RowProblem::None ? QVariant() : QVariant(QBrush(QColor(0xB0, 0x00, 0x00)));
    case Qt::TextAlignmentRole:
        if (index.column() == static_cast<int>(TraceColumn::Number) || index.column() == static_cast<int>(TraceColumn::Time))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    // These roles feed TraceFilterModel's tests.
    case kKindRole: return static_cast<int>(row->kind);
    case kDirectionRole: return static_cast<int>(row->direction);
    case kProblemRole: return static_cast<int>(row->problem);
    default: return {};
    }
}

QVariant TraceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kTraceColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return ToQ(TraceColumnTitle(static_cast<TraceColumn>(section)));
}

} // namespace rovi::panel
