/*
 * Keeps the trace table's rows that match the user's choices, read from the custom roles
 * TraceTableModel provides: an optional direction first, then all rows, only rows with a problem,
 * or only rows of one kind. Each setter stores its choice and reruns the filter over every row.
 */
#include "tracefiltermodel.h"

#include "tracetablemodel.h"

namespace rovi::panel {

TraceFilterModel::TraceFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Never sorted: rows keep the trace's order; a row flagged later is filtered again.
    setDynamicSortFilter(true);
}

void TraceFilterModel::SetKind(Show show, RowKind kind)
{
    show_ = show;
    kind_ = kind;
    invalidateRowsFilter();
}

void TraceFilterModel::SetDirection(std::optional<TraceDirection> direction)
{
    direction_ = direction;
    invalidateRowsFilter();
}

bool TraceFilterModel::filterAcceptsRow(int source_row, const QModelIndex &source_parent) const
{
    // With nothing chosen, every row passes without reading any role.
    if (show_ == Show::All && !direction_)
        return true;
    const QModelIndex index = sourceModel()->index(source_row, 0, source_parent);
    // Direction is checked first, so under Problems or Kind a row must pass both tests.
    if (direction_ && index.data(TraceTableModel::kDirectionRole).toInt() != static_cast<int>(*direction_))
        return false;
    switch (show_) {
    case Show::All: return true;
    case Show::Problems: return index.data(TraceTableModel::kProblemRole).toInt() != static_cast<int>(RowProblem::None);
    case Show::Kind: return index.data(TraceTableModel::kKindRole).toInt() == static_cast<int>(kind_);
    }
    return true;
}

} // namespace rovi::panel
