/*
 * Assembles the card test page: totals and the leave-after setting at the top, a sortable view of
 * CardTableModel through a QSortFilterProxyModel, and a chart of the last minute's reads per
 * second below it. The model's totalsChanged drives ShowTotals, while a one-second timer and the
 * current row drive ShowRates, which refreshes the model before reading the tally. Showing the
 * page makes the model live and starts the chart timer; hiding stops both, so a hidden page only
 * counts reads. Export writes the tally as CSV after the same refresh.
 */
#include "cardtestpage.h"

#include "cardconverterdialog.h"

#include "protocol/cardsheet.h"
#include "ui/messages.h"
#include "ui/qtext.h"
#include "ui/retranslate.h"
#include "ui/linechart.h"
#include "ui/savefile.h"

#include <QDateTime>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace rovi::panel {

namespace {

// The columns' first widths, in characters of the table's font; the port
// takes what is left.
constexpr int kColumnChars[kCardColumns] = {12, 10, 11, 12, 0, 8, 10, 10, 10, 8, 6, 9};

} // namespace

CardTestPage::CardTestPage(QWidget *parent, CardTableModel::Now now)
    : QWidget(parent), model_(new CardTableModel(this, std::move(now))),
      totals_(new QLabel(this)), controller_(new QLabel(this)), unlisted_(new QLabel(this)), leaveAfter_(new QDoubleSpinBox(this)),
      clearButton_(new QPushButton(this)), exportButton_(new QPushButton(this)), convertButton_(new QPushButton(this)),
      table_(new QTableView(this)),
      chart_(new LineChart(this)), chartTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("cardTestPage"));
    totals_->setObjectName(QStringLiteral("cardTotals"));
    unlisted_->setObjectName(QStringLiteral("unlistedReads"));
    unlisted_->hide();
    leaveAfter_->setObjectName(QStringLiteral("leaveAfter"));
    // Half a second to an hour in half-second steps; the first value is
    // CardTally::kDefaultLeaveAfter in seconds.
    leaveAfter_->setRange(0.5, 3600.0);
    leaveAfter_->setDecimals(1);
    leaveAfter_->setSingleStep(0.5);
    leaveAfter_->setValue(std::chrono::duration<double>(CardTally::kDefaultLeaveAfter).count());
    auto *leave_label = new QLabel(this);
    leave_label->setObjectName(QStringLiteral("leaveAfterLabel"));
    leave_label->setBuddy(leaveAfter_);
    clearButton_->setObjectName(QStringLiteral("clearCardsButton"));
    exportButton_->setObjectName(QStringLiteral("exportCardsButton"));
    convertButton_->setObjectName(QStringLiteral("convertCardButton"));
    connect(convertButton_, &QPushButton::clicked, this, [this] {
        // Created on the first click and kept as a child of the page, so later clicks raise the
        // same window with what was already typed.
        if (!converter_)
            converter_ = new CardConverterDialog(this);
        converter_->show();
        converter_->raise();
        converter_->activateWindow();
    });

    auto *sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(model_);
    // The proxy sorts by kSortRole, so numbers and times compare as numbers rather than as the
    // displayed text.
    sorted->setSortRole(CardTableModel::kSortRole);
    // Dynamic: rows move as their sort values change, not only when a header is clicked.
    sorted->setDynamicSortFilter(true);
    table_->setObjectName(QStringLiteral("cardTable"));
    table_->setModel(sorted);
    table_->setSortingEnabled(true);
    // Sorted by first read ascending at the start, so cards stay in arrival order until another
    // column is chosen.
    table_->sortByColumn(static_cast<int>(CardColumn::First), Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    QHeaderView *header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(static_cast<int>(CardColumn::Port), QHeaderView::Stretch);
    // Widths are digit widths plus 12 pixels, e.g. 12 characters of an 8-pixel '0' give 108. A 0
    // entry, the port, is left to the stretch.
    for (int column = 0; column < kCardColumns; ++column)
        if (kColumnChars[column] > 0)
            header->resizeSection(column, table_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kColumnChars[column] + 12);

    controller_->setObjectName(QStringLiteral("controllerFormat"));

    // A title that grows (the column the controller gets) widens its column.
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this, header](Qt::Orientation, int first, int last) {
        for (int column = first; column <= last; ++column) {
            const QString title = model_->headerData(column, Qt::Horizontal).toString();
            // The title's text plus 24 pixels. Columns are only widened, never narrowed, and only
            // those sized interactively.
            const int wanted = header->fontMetrics().horizontalAdvance(title) + 24;
            if (header->sectionResizeMode(column) == QHeaderView::Interactive && header->sectionSize(column) < wanted)
                header->resizeSection(column, wanted);
        }
    });

    auto *top = new QHBoxLayout;
    top->addWidget(totals_, 1);
    top->addWidget(leave_label);
    top->addWidget(leaveAfter_);
    top->addWidget(convertButton_);
    top->addWidget(clearButton_);
    top->addWidget(exportButton_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    auto *notes = new QHBoxLayout;
    notes->addWidget(controller_);
    notes->addWidget(unlisted_, 1);
    layout->addLayout(notes);
    chart_->setObjectName(QStringLiteral("cardRateChart"));
    // ShowRates places the last second at -1 and earlier seconds to its left.
    chart_->SetXRange(-static_cast<double>(CardTally::kMinute.count() - 1), -1);
    // The chart under the table, its whole width for the minute.
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(table_);
    split->addWidget(chart_);
    chart_->setMinimumHeight(100);
    // The sizes act as ratios: QSplitter shares out its space by their relative weight, giving the
    // table three fifths.
    split->setSizes({3, 2});
    layout->addWidget(split, 1);
    chartTimer_->setInterval(1000);
    connect(chartTimer_, &QTimer::timeout, this, [this] { ShowRates(); });
    // The chart follows the current row, so choosing another card redraws it at once instead of
    // waiting for the timer.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowRates(); });

    connect(model_, &CardTableModel::totalsChanged, this, [this] { ShowTotals(); });
    connect(leaveAfter_, &QDoubleSpinBox::valueChanged, this, [this](double seconds) {
        // Seconds become whole milliseconds, e.g. 2.5 gives 2500.
        model_->SetLeaveAfter(std::chrono::milliseconds(std::llround(seconds * 1000)));
    });
    connect(clearButton_, &QPushButton::clicked, model_, &CardTableModel::Clear);
    connect(exportButton_, &QPushButton::clicked, this, Guarded(this, [this] { Export(); }));

    Retranslated(this, [this, leave_label] {
        convertButton_->setText(tr("换算卡号…"));
        convertButton_->setToolTip(tr("卡上的号码、十六进制、韦根26/34 之间换算"));
        leave_label->setText(tr("离开时间："));
        leaveAfter_->setSuffix(tr(" 秒"));
        leaveAfter_->setToolTip(tr("超过这么久没有读到的卡显示为“离开”"));
        clearButton_->setText(tr("清空"));
        clearButton_->setToolTip(tr("清空表格，开始新的测试"));
        exportButton_->setText(tr("导出…"));
        chart_->SetAxisTitles(tr("秒（过去一分钟）"), tr("每秒读卡次数"));
        // The model's headers and cells and the chart's series names are translated text, so both
        // are rebuilt.
        model_->Retranslate();
        ShowRates();
    });
}

void CardTestPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Made live before ShowRates, so the views are reset with the whole table before the chart's
    // Refresh signals anything.
    model_->SetLive(true);
    ShowRates();
    chartTimer_->start();
}

// Hidden, the page costs its counting only: no table, no chart, no clock.
void CardTestPage::hideEvent(QHideEvent *event)
{
    chartTimer_->stop();
    // Not live, AddRead only counts, Refresh stops after taking the changes, and the ageing timer
    // stops.
    model_->SetLive(false);
    QWidget::hideEvent(event);
}

void CardTestPage::ShowRates()
{
    // Refresh first brings the tally to now, so the chart and the table agree on the minute.
    model_->Refresh();
    const CardTally &tally = model_->Tally();
    const auto line = [](const QString &name, const std::vector<std::uint32_t> &reads) {
        LineChart::Series series{name, {}, false};
        const auto count = static_cast<int>(reads.size());
        for (int i = 0; i < count; ++i)
            series.points.emplace_back(i - count, reads[static_cast<std::size_t>(i)]);
        return series;
    };
    std::vector<LineChart::Series> series{line(tr("全部卡片"), tally.MinuteBySecond())};
    // The view's model is the proxy set in the constructor; mapToSource turns its row back into
    // the tally's row.
    const auto *sorted = static_cast<const QSortFilterProxyModel *>(table_->model());
    const QModelIndex current = sorted->mapToSource(table_->currentIndex());
    // No second series when nothing is current or the row lies past the tally's size.
    if (current.isValid() && static_cast<std::size_t>(current.row()) < tally.Size())
        series.push_back(line(ToQ(CardFormText(tally.At(static_cast<std::size_t>(current.row())), CardColumn::Card)),
                              tally.MinuteBySecond(static_cast<std::size_t>(current.row()))));
    chart_->SetSeries(std::move(series));
}

void CardTestPage::ShowTotals()
{
    const CardTally &tally = model_->Tally();
    // Paused (the port closed), the rate is the last one before it.
    totals_->setText(tr("卡片 %1 张　读卡 %2 次　当前每秒 %3 次")
                         .arg(tally.Size())
                         .arg(tally.TotalReads())
                         .arg(tally.ReadsPerSecond(), 0, 'f', 1) +
                     (tally.Paused() ? tr("（串口已关闭，暂停）") : QString()));
    controller_->setText(ToQ(ControllerText(model_->ControllerWiegand())));
    unlisted_->setVisible(tally.UnlistedReads() > 0);
    if (tally.UnlistedReads() > 0)
        unlisted_->setText(ToQ(UnlistedText(tally.UnlistedReads())));
}

bool CardTestPage::ExportTo(const QString &path, QString *why)
{
    model_->Refresh(); // the file holds what the table shows now
    return SaveWholeFile(path, CardsCsv(model_->Tally()), why);
}

void CardTestPage::Export()
{
    AskAndSave(this, tr("导出读卡测试"), ExportName(QDateTime::currentDateTime()), tr("CSV 文件 (*.csv)"),
               [this](const QString &path, QString *why) { return ExportTo(path, why); });
}

QString CardTestPage::ExportName(const QDateTime &when)
{
    // The name carries the minute of export, so exports in different minutes get different names,
    // while those in the same minute share one.
    return tr("读卡测试-%1.csv").arg(when.toString(QStringLiteral("yyyy-MM-dd-HHmm")));
}

} // namespace rovi::panel
