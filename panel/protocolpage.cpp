/*
 * Shows a TraceTableModel's rows in a table through a TraceFilterModel, with a kind list and a
 * direction list that filter them, a find box, copying, CSV export and clearing. The filters work
 * by list position: FilterChosen turns positions into filter settings, and ShowOnly and
 * ShowDirection turn settings back into positions, so the lists' item order is what both rely on.
 * The model is live only while the page is shown, and searching and exporting refresh it first.
 * The Retranslated block rebuilds both lists in the current language while keeping the chosen
 * positions, and the totals line adds the dropped rows and an optional replay mark.
 */
#include "protocolpage.h"

#include "protocol/hexstr.h"
#include "protocol/tracesheet.h"
#include "ui/messages.h"
#include "ui/qtext.h"
#include "ui/retranslate.h"
#include "ui/savefile.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace rovi::panel {

namespace {

// The columns' first widths, in characters of the table's font; the meaning
// takes what is left.
constexpr int kColumnChars[kTraceColumns] = {6, 8, 8, 10, 0, 24, 11, 12};

// The kind list: all, the rows with a problem, then each kind.
constexpr int kFirstKindItem = 2;

} // namespace

ProtocolPage::ProtocolPage(QWidget *parent, TraceTableModel::Now now)
    : QWidget(parent), model_(new TraceTableModel(this, std::move(now))), filter_(new TraceFilterModel(this)),
      totals_(new QLabel(this)), kindFilter_(new QComboBox(this)), directionFilter_(new QComboBox(this)),
      find_(new QLineEdit(this)), findNext_(new QPushButton(this)), copy_(new QPushButton(this)),
      export_(new QPushButton(this)), clear_(new QPushButton(this)), table_(new QTableView(this))
{
    setObjectName(QStringLiteral("protocolPage"));
    totals_->setObjectName(QStringLiteral("traceTotals"));
    kindFilter_->setObjectName(QStringLiteral("traceKindFilter"));
    directionFilter_->setObjectName(QStringLiteral("traceDirectionFilter"));
    find_->setObjectName(QStringLiteral("traceFind"));
    find_->setClearButtonEnabled(true);
    // Their widths follow their texts in either language.
    for (QComboBox *filter : {kindFilter_, directionFilter_})
        filter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    findNext_->setObjectName(QStringLiteral("traceFindNext"));
    copy_->setObjectName(QStringLiteral("traceCopy"));
    export_->setObjectName(QStringLiteral("traceExport"));
    clear_->setObjectName(QStringLiteral("traceClear"));

    filter_->setSourceModel(model_);
    table_->setObjectName(QStringLiteral("traceTable"));
    table_->setModel(filter_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of one text line plus 4 pixels, which matches word wrap being off
    // below.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    QHeaderView *header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(static_cast<int>(TraceColumn::Meaning), QHeaderView::Stretch);
    // A column's width is the width of the digit zero times its character count, plus 12; with an
    // 8-pixel zero, the 10-character column gets 92 pixels. A count of 0 marks the meaning column,
    // which stretches instead.
    for (int column = 0; column < kTraceColumns; ++column)
        if (kColumnChars[column] > 0)
            header->resizeSection(column, table_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kColumnChars[column] + 12);

    auto *tools = new QHBoxLayout;
    tools->addWidget(kindFilter_);
    tools->addWidget(directionFilter_);
    tools->addWidget(find_, 1);
    tools->addWidget(findNext_);
    tools->addWidget(copy_);
    tools->addWidget(export_);
    tools->addWidget(clear_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(tools);
    layout->addWidget(totals_);
    layout->addWidget(table_, 1);

    connect(model_, &TraceTableModel::totalsChanged, this, [this] { ShowTotals(); });
    connect(kindFilter_, &QComboBox::activated, this, [this] { FilterChosen(); });
    connect(directionFilter_, &QComboBox::activated, this, [this] { FilterChosen(); });
    const auto find = [this] {
        // Blank or all-space text does nothing; only a real search that fails gives a warning.
        if (!find_->text().trimmed().isEmpty() && !FindNext(find_->text()))
            Warn(this, tr("找不到“%1”").arg(find_->text()));
    };
    connect(find_, &QLineEdit::returnPressed, this, Guarded(this, find));
    connect(findNext_, &QPushButton::clicked, this, Guarded(this, find));
    connect(copy_, &QPushButton::clicked, this, [this] { CopySelected(); });
    // The shortcut is limited to the table, so Copy in the find box still copies that box's own
    // text.
    auto *copy_keys = new QShortcut(QKeySequence::Copy, table_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy_keys, &QShortcut::activated, this, [this] { CopySelected(); });
    connect(export_, &QPushButton::clicked, this, Guarded(this, [this] { Export(); }));
    connect(clear_, &QPushButton::clicked, this, [this] {
        replay_mark_ = nullptr; // its rows go
        model_->Clear();
    });

    Retranslated(this, [this] {
        // The positions are read before clear() and put back afterwards. On the first run they are
        // -1, and std::max turns that into the first item.
        const int kind = kindFilter_->currentIndex();
        kindFilter_->clear();
        kindFilter_->addItem(tr("全部类型"));
        kindFilter_->addItem(tr("有问题的行"));
        // The kind items after the first two are in RowKind order, which is what kind -
        // kFirstKindItem in FilterChosen maps back to.
        for (int k = 0; k < kRowKinds; ++k)
            kindFilter_->addItem(ToQ(KindText(static_cast<RowKind>(k))));
        kindFilter_->setCurrentIndex(std::max(kind, 0));
        const int direction = directionFilter_->currentIndex();
        directionFilter_->clear();
        // The order is both directions, then Sent, then Received; FilterChosen maps position p to
        // direction p - 1.
        directionFilter_->addItems({tr("两个方向"), ToQ(DirectionText(TraceDirection::Sent)),
                                    ToQ(DirectionText(TraceDirection::Received))});
        directionFilter_->setCurrentIndex(std::max(direction, 0));
        kindFilter_->setAccessibleName(tr("按类型筛选"));
        directionFilter_->setAccessibleName(tr("按方向筛选"));
        find_->setPlaceholderText(tr("查找字节或文字"));
        find_->setAccessibleName(tr("查找字节或文字"));
        findNext_->setText(tr("查找下一个"));
        copy_->setText(tr("复制"));
        copy_->setToolTip(tr("把选中的行复制为文字"));
        export_->setText(tr("导出…"));
        export_->setToolTip(tr("把显示的行导出为 CSV 文件"));
        clear_->setText(tr("清空"));
        // The model's texts are retranslated before the totals line is rebuilt, so both come out
        // in the new language.
        model_->Retranslate();
        ShowTotals();
    });
}

void ProtocolPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Live while shown; hiding turns it off again.
    model_->SetLive(true);
}

// Hidden, the page only keeps its rows.
void ProtocolPage::hideEvent(QHideEvent *event)
{
    model_->SetLive(false);
    QWidget::hideEvent(event);
}

void ProtocolPage::FilterChosen()
{
    const int kind = kindFilter_->currentIndex();
    // A position of -1 (nothing chosen) counts as "all". Position 4 picks RowKind 2.
    if (kind <= 0)
        filter_->SetKind(TraceFilterModel::Show::All);
    else if (kind == 1)
        filter_->SetKind(TraceFilterModel::Show::Problems);
    else
        filter_->SetKind(TraceFilterModel::Show::Kind, static_cast<RowKind>(kind - kFirstKindItem));
    const int direction = directionFilter_->currentIndex();
    // Position 0 or -1 clears the direction filter. Position 2 picks the direction whose value is
    // 1.
    filter_->SetDirection(direction <= 0 ? std::nullopt : std::optional(static_cast<TraceDirection>(direction - 1)));
}

void ProtocolPage::ShowOnly(TraceFilterModel::Show show, RowKind kind)
{
    // This is the inverse of FilterChosen's mapping, and kind matters only for Show::Kind.
    // setCurrentIndex does not emit activated, so FilterChosen is called by hand.
    kindFilter_->setCurrentIndex(show == TraceFilterModel::Show::All        ? 0
                                 : show == TraceFilterModel::Show::Problems ? 1
                                                                            : kFirstKindItem + static_cast<int>(kind));
    FilterChosen();
}

void ProtocolPage::ShowDirection(std::optional<TraceDirection> direction)
{
    directionFilter_->setCurrentIndex(direction ? 1 + static_cast<int>(*direction) : 0);
    FilterChosen();
}

void ProtocolPage::ShowTotals()
{
    const auto &rows = model_->Trace().Rows();
    // Rows and problems are counted over every kept row, not just the ones the filters show.
    const auto problems = std::count_if(rows.begin(), rows.end(), [](const TraceRow &r) { return r.problem != RowProblem::None; });
    QString text = tr("%1 行，其中 %2 行有问题").arg(rows.size()).arg(problems);
    if (model_->Trace().Dropped() > 0)
        text += QStringLiteral("　") + ToQ(DroppedRowsText(model_->Trace().Dropped()));
    // The mark is a function called each time, so its words follow the current language.
    if (replay_mark_)
        text += QStringLiteral("　") + replay_mark_();
    totals_->setText(text);
}

void ProtocolPage::MarkReplay(std::function<QString()> words)
{
    // An empty function removes the mark from the totals line.
    replay_mark_ = std::move(words);
    ShowTotals();
}

bool ProtocolPage::FindNext(const QString &needle)
{
    // The search runs over the rows as they are now, even if the page was not live when they
    // arrived.
    model_->Refresh();
    const QString words = needle.trimmed();
    if (words.isEmpty() || filter_->rowCount() == 0)
        return false;
    // Typed hex ("fef1", "FE F1") is looked for in the bytes as the table spaces them.
    static const QRegularExpression hex_only(QStringLiteral("^[0-9A-Fa-f\\s]+$"));
    // Text such as "12" or "cafe" is tried both as hex bytes and as plain text. Text with any
    // other character leaves hex empty, so only the cells are searched.
    const QString hex = hex_only.match(words).hasMatch() ? ToQ(HexLine(HexToBytes(ToStd(words)))) : QString();
    const auto holds = [&](int shown_row) {
        // The shown row is mapped to its row in the model, and a row the model no longer has never
        // matches.
        const TraceRow *row = model_->RowAt(filter_->mapToSource(filter_->index(shown_row, 0)).row());
        if (!row)
            return false;
        if (!hex.isEmpty() && ToQ(HexLine(row->bytes)).contains(hex))
            return true;
        for (int column = 0; column < kTraceColumns; ++column)
            if (ToQ(TraceCell(*row, static_cast<TraceColumn>(column), model_->StartMs())).contains(words, Qt::CaseInsensitive))
                return true;
        return false;
    };
    const int count = filter_->rowCount();
    // The search starts just after the current row and wraps around, so the current row is tried
    // last. With 5 rows and row 3 current, it tries 4, 0, 1, 2, 3.
    const int from = table_->currentIndex().isValid() ? table_->currentIndex().row() + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int row = (from + step) % count;
        if (holds(row)) {
            table_->selectRow(row);
            table_->scrollTo(filter_->index(row, 0));
            return true;
        }
    }
    return false;
}

std::vector<const TraceRow *> ProtocolPage::RowsShown() const
{
    std::vector<const TraceRow *> rows;
    rows.reserve(static_cast<std::size_t>(filter_->rowCount()));
    for (int row = 0; row < filter_->rowCount(); ++row)
        if (const TraceRow *kept = model_->RowAt(filter_->mapToSource(filter_->index(row, 0)).row()))
            rows.push_back(kept);
    return rows;
}

QString ProtocolPage::SelectedText() const
{
    QModelIndexList selected = table_->selectionModel()->selectedRows();
    // selectedRows follows the order of selecting, so sorting by shown row makes the copied text
    // follow the table's order.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    std::vector<const TraceRow *> rows;
    for (const QModelIndex &index : selected)
        if (const TraceRow *kept = model_->RowAt(filter_->mapToSource(index).row()))
            rows.push_back(kept);
    // No selection gives an empty string, and CopySelected then leaves the clipboard untouched.
    return rows.empty() ? QString() : ToQ(TraceText(rows, model_->StartMs()));
}

void ProtocolPage::CopySelected()
{
    const QString text = SelectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

bool ProtocolPage::ExportTo(const QString &path, QString *why)
{
    model_->Refresh(); // the file holds what the table shows now
    // The dropped-row count goes into the CSV along with the shown rows and the start time.
    return SaveWholeFile(path, TraceCsv(RowsShown(), model_->StartMs(), model_->Trace().Dropped()), why);
}

void ProtocolPage::Export()
{
    // The user picks the path, starting from a name based on the current time; ExportTo does the
    // writing and supplies the reason when it fails.
    AskAndSave(this, tr("导出协议记录"), ExportName(QDateTime::currentDateTime()), tr("CSV 文件 (*.csv)"),
               [this](const QString &path, QString *why) { return ExportTo(path, why); });
}

QString ProtocolPage::ExportName(const QDateTime &when)
{
    // The time is kept to the minute, so two exports in the same minute are offered the same name.
    // The pattern goes through tr, so it follows the language.
    return tr("协议-%1.csv").arg(when.toString(QStringLiteral("yyyy-MM-dd-HHmm")));
}

} // namespace rovi::panel
