#pragma once

#include "protocol/frametrace.h"

#include <QSortFilterProxyModel>

#include <optional>

namespace rovi::panel {

// The protocol view's rows the user asked to see: of one kind or with a
// problem, in one direction or both. Rows keep the trace's order.
class TraceFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum class Show { All, Problems, Kind };

    explicit TraceFilterModel(QObject *parent);

    void SetKind(Show show, RowKind kind = RowKind::Query);
    void SetDirection(std::optional<TraceDirection> direction);

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;

private:
    Show show_ = Show::All;
    RowKind kind_ = RowKind::Query;
    std::optional<TraceDirection> direction_;
};

} // namespace rovi::panel
