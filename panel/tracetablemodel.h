#pragma once

#include "protocol/frametrace.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>

class QTimer;

namespace rovi::panel {

// The protocol view's table: the rows of a FrameTrace, columns those of
// TraceColumn, problems in red. The trace is fed as traffic passes; the
// views hear of it five times a second while they are shown (SetLive), all
// at once: the rows the bound dropped, the rows added, the requests found
// unanswered. Hidden, the trace only grows: no signals, no words made.
class TraceTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Milliseconds on the trace's clock (the steady clock), or a test's.
    using Now = std::function<std::int64_t()>;
    static constexpr int kKindRole = Qt::UserRole;          // the row's RowKind
    static constexpr int kDirectionRole = Qt::UserRole + 1; // its TraceDirection
    static constexpr int kProblemRole = Qt::UserRole + 2;   // its RowProblem
    static constexpr int kRefreshMs = 200;

    explicit TraceTableModel(QObject *parent, Now now = {}, std::size_t max_rows = FrameTrace::kMaxRows);

    // What the window feeds: the trace itself.
    FrameTrace &Trace() { return trace_; }
    const FrameTrace &Trace() const { return trace_; }
    std::int64_t NowMs() const { return now_(); }
    static std::int64_t SteadyMs();

    // The views brought up to the trace now.
    void Refresh();
    void SetLive(bool live);
    bool Live() const { return live_; }
    // 清空: the rows go (numbering goes on).
    void Clear();
    void Retranslate();

    // The trace's row behind a row of this model; nullptr when the bound
    // has dropped it since the views last heard.
    const TraceRow *RowAt(int row) const;
    // Times in the table are ms from this (the first row's).
    std::int64_t StartMs() const { return trace_.StartMs(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The totals (rows, problems, dropped) may have changed.
    void totalsChanged();

private:
    Now now_;
    FrameTrace trace_;
    std::uint64_t first_ = 1; // the number of the first row the views know of
    int rows_ = 0;            // how many they know of
    bool live_ = true;
    QTimer *refresh_;
};

} // namespace rovi::panel
