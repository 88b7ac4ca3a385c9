#pragma once

#include "tracefiltermodel.h"
#include "tracetablemodel.h"

#include <QWidget>

#include <functional>

#include <vector>

class QComboBox;
class QDateTime;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace rovi::panel {

// The protocol view (协议): one row per frame sent, reply, card record or
// run of unknown bytes, with its meaning, its bytes, the request a reply
// answers and its latency, problems in red. Above the table: the kind and
// direction filters, find (bytes or words: the next row that holds them),
// 复制 (the rows selected, as text), 导出… (the rows shown, as CSV) and
// 清空. Hidden, it only keeps the rows. Object names: traceTotals,
// traceKindFilter, traceDirectionFilter, traceFind, traceFindNext,
// traceCopy, traceExport, traceClear, traceTable.
class ProtocolPage : public QWidget {
    Q_OBJECT
public:
    explicit ProtocolPage(QWidget *parent, TraceTableModel::Now now = {});

    TraceTableModel &Model() { return *model_; }
    FrameTrace &Trace() { return model_->Trace(); }
    // Says where a replay's rows begin, beside the totals, in the window's
    // language (made again when it changes), until 清空.
    void MarkReplay(std::function<QString()> words);
    // The filters' choices, as the lists offer them.
    void ShowOnly(TraceFilterModel::Show show, RowKind kind = RowKind::Query);
    void ShowDirection(std::optional<TraceDirection> direction);
    // Selects the next row shown after the current one whose cells hold
    // `needle` (its words, or its bytes however the hex is spaced), from the
    // top again after the last; false when no row does.
    bool FindNext(const QString &needle);
    // The rows selected as text (TraceText), and on the clipboard.
    QString SelectedText() const;
    void CopySelected();
    // The rows shown as a CSV file; false with the reason when it cannot be written.
    bool ExportTo(const QString &path, QString *why);
    static QString ExportName(const QDateTime &when);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::vector<const TraceRow *> RowsShown() const;
    void Export();
    void ShowTotals();
    std::function<QString()> replay_mark_;
    void FilterChosen();

    TraceTableModel *model_;
    TraceFilterModel *filter_;
    QLabel *totals_;
    QComboBox *kindFilter_;
    QComboBox *directionFilter_;
    QLineEdit *find_;
    QPushButton *findNext_;
    QPushButton *copy_;
    QPushButton *export_;
    QPushButton *clear_;
    QTableView *table_;
};

} // namespace rovi::panel
