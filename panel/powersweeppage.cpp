/*
 * Lays out the power sweep page: six spin boxes for the level range, step, dwell, settle time and
 * minimum read rate; a card list with two mutually exclusive ticks per card; a level table; a line
 * chart; and an advice line. The caller drives a sweep through SetRunning, ShowTable, ShowStatus
 * and SetSweptReader, and the page answers only by emitting start, stop and apply requests. Each
 * table, tick or rate change recomputes the advice from the stored table shown_ and redraws the
 * table, chart and advice. The shown table can be exported as CSV, or the chart with a heading and
 * the advice as a PNG image.
 */
#include "powersweeppage.h"

#include "protocol/sweepsheet.h"
#include "ui/captionroom.h"
#include "ui/linechart.h"
#include "ui/messages.h"
#include "ui/qtext.h"
#include "ui/retranslate.h"
#include "ui/savefile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rovi::panel {

namespace {

// The card list's columns: the card, then its two ticks.
enum CardListColumn { kCardName, kMust, kMustNot, kCardListColumns };
// The level table's first columns; a column a card follows.
enum LevelColumn { kLevel, kSeconds, kCardsRead, kUnwanted, kFirstCard };

// The range is set before the value, so the value is clamped into the new range rather than the
// default 0–99; settle's 500 would otherwise become 99.
QSpinBox *Spin(QWidget *parent, const char *name, int low, int high, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(low, high);
    spin->setValue(value);
    return spin;
}

// Enabled and selectable but without ItemIsEditable, so table cells and card names cannot be typed
// into.
QTableWidgetItem *Cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Spin ranges: from and to span kSweepMinLevel to kSweepMaxLevel and start at those two ends, the
// dwell is 1 to 600 seconds (default 5), and the settle time is 0 to 10000 ms (default 500).
PowerSweepPage::PowerSweepPage(QWidget *parent)
    : QWidget(parent), from_(Spin(this, "sweepFrom", kSweepMinLevel, kSweepMaxLevel, kSweepMinLevel)),
      to_(Spin(this, "sweepTo", kSweepMinLevel, kSweepMaxLevel, kSweepMaxLevel)),
      step_(Spin(this, "sweepStep", 1, kSweepMaxLevel, 1)), seconds_(Spin(this, "sweepSeconds", 1, 600, 5)),
      settle_(Spin(this, "sweepSettle", 0, 10000, 500)), minRate_(new QDoubleSpinBox(this)),
      startButton_(new QPushButton(this)), stopButton_(new QPushButton(this)), applyButton_(new QPushButton(this)),
      exportButton_(new QPushButton(this)), saveChartButton_(new QPushButton(this)), cards_(new QTableWidget(this)),
      table_(new QTableWidget(this)), chart_(new LineChart(this)), advice_label_(new QLabel(this)), status_(new QLabel(this))
{
    setObjectName(QStringLiteral("powerSweepPage"));
    settle_->setSingleStep(100);
    minRate_->setObjectName(QStringLiteral("sweepMinRate"));
    // Rates from 0.1 to 100 reads per second, shown with one decimal and stepped by 0.5.
    minRate_->setRange(0.1, 100.0);
    minRate_->setDecimals(1);
    minRate_->setSingleStep(0.5);
    minRate_->setValue(1.0);
    startButton_->setObjectName(QStringLiteral("sweepStartButton"));
    stopButton_->setObjectName(QStringLiteral("sweepStopButton"));
    // Stop is usable only while running and apply only with an advised level; SetRunning and
    // ShowAdvice keep both buttons in step afterwards.
    stopButton_->setEnabled(false);
    applyButton_->setObjectName(QStringLiteral("sweepApplyButton"));
    applyButton_->setEnabled(false);
    exportButton_->setObjectName(QStringLiteral("sweepExportButton"));
    saveChartButton_->setObjectName(QStringLiteral("sweepSaveChartButton"));
    cards_->setObjectName(QStringLiteral("sweepCards"));
    table_->setObjectName(QStringLiteral("sweepTable"));
    chart_->setObjectName(QStringLiteral("sweepChart"));
    advice_label_->setObjectName(QStringLiteral("sweepAdvice"));
    advice_label_->setWordWrap(true);
    // Selectable, so the advice can be copied.
    advice_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setObjectName(QStringLiteral("sweepStatus"));
    status_->setWordWrap(true);

    cards_->setColumnCount(kCardListColumns);
    cards_->verticalHeader()->hide();
    cards_->horizontalHeader()->setSectionResizeMode(kCardName, QHeaderView::Stretch);
    cards_->horizontalHeader()->setSectionResizeMode(kMust, QHeaderView::ResizeToContents);
    cards_->horizontalHeader()->setSectionResizeMode(kMustNot, QHeaderView::ResizeToContents);
    cards_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows are four pixels taller than a text line, in both tables.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    cards_->verticalHeader()->setDefaultSectionSize(cards_->fontMetrics().height() + 4);

    // The choices in two rows, the buttons beside them.
    auto *choices = new QGridLayout;
    // The label pointers are captured by value in the retranslation lambda. Pair i goes to row i /
    // 3 and columns 2·(i % 3) and 2·(i % 3) + 1; the settle time (i = 4), for example, lands in
    // row 1, columns 2 and 3.
    QLabel *labels[6];
    QWidget *fields[6] = {from_, to_, step_, seconds_, settle_, minRate_};
    for (int i = 0; i < 6; ++i) {
        labels[i] = new QLabel(this);
        labels[i]->setObjectName(fields[i]->objectName() + QStringLiteral("Label"));
        labels[i]->setBuddy(fields[i]);
        choices->addWidget(labels[i], i / 3, (i % 3) * 2);
        choices->addWidget(fields[i], i / 3, (i % 3) * 2 + 1);
    }
    // Column 6 takes the spare width, pushing the buttons in columns 7 and 8 to the right.
    choices->setColumnStretch(6, 1);
    QPushButton *const row_buttons[2][2] = {{startButton_, stopButton_}, {exportButton_, saveChartButton_}};
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 2; ++i)
            choices->addWidget(row_buttons[row][i], row, 7 + i);
    // The advice, and the button that acts on it, below the results.
    auto *advice = new QHBoxLayout;
    advice->addWidget(advice_label_, 1);
    advice->addWidget(applyButton_, 0, Qt::AlignTop);

    auto *left = new QSplitter(Qt::Vertical, this);
    left->addWidget(cards_);
    left->addWidget(table_);
    left->setSizes({1, 2}); // a third for the cards, the rest for the levels
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(chart_);
    split->setSizes({320, 460}); // the card list whole, in either language
    split->setStretchFactor(1, 1); // a larger window widens the chart

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(choices);
    layout->addWidget(split, 1);
    layout->addLayout(advice);
    layout->addWidget(status_);

    // Nothing is emitted when the current from, to and step give no level.
    connect(startButton_, &QPushButton::clicked, this, Guarded(this, [this] {
                if (Levels().empty())
                    return;
                emit startRequested();
            }));
    connect(stopButton_, &QPushButton::clicked, this, Guarded(this, [this] { emit stopRequested(); }));
    // Emitted only with an advised level, even though the button is already disabled without one.
    connect(applyButton_, &QPushButton::clicked, this, Guarded(this, [this] {
                if (advice_.level)
                    emit applyRequested(*advice_.level);
            }));
    connect(exportButton_, &QPushButton::clicked, this, Guarded(this, [this] { Export(); }));
    connect(saveChartButton_, &QPushButton::clicked, this, Guarded(this, [this] { SaveChart(); }));
    // A tick changes the advice at once; a card is either wanted or unwanted.
    connect(cards_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only the two tick columns matter; name cells are not editable.
        if (item->column() != kMust && item->column() != kMustNot)
            return;
        // Unticking the other column emits itemChanged again, so this handler re-enters with an
        // unchecked item, skips this branch and redraws once before the outer call redraws again.
        if (item->checkState() == Qt::Checked) {
            QTableWidgetItem *other = cards_->item(item->row(), item->column() == kMust ? kMustNot : kMust);
            if (other && other->checkState() == Qt::Checked)
                other->setCheckState(Qt::Unchecked);
        }
        ShowAdvice();
        FillChart();
    });
    // The minimum rate stays editable during a run, so the threshold, advice and chart follow it
    // at once.
    connect(minRate_, &QDoubleSpinBox::valueChanged, this, [this] {
        ShowAdvice();
        FillChart();
    });

    // The lambda rebuilds everything that holds translated words, including the table's headers
    // and the advice. status_text_ is a function rather than a fixed text, so the status can be
    // reworded in the new language.
    Retranslated(this, [this, labels] {
        const char *const texts[6] = {QT_TR_NOOP("从级别"), QT_TR_NOOP("到级别"), QT_TR_NOOP("步进"),
                                      QT_TR_NOOP("每级时间"), QT_TR_NOOP("稳定时间"), QT_TR_NOOP("最低读卡率")};
        for (int i = 0; i < 6; ++i)
            labels[i]->setText(tr(texts[i]));
        seconds_->setSuffix(tr(" 秒"));
        settle_->setSuffix(tr(" 毫秒"));
        minRate_->setSuffix(tr(" 次/秒"));
        startButton_->setText(tr("开始扫描"));
        stopButton_->setText(tr("停止"));
        applyButton_->setText(tr("设为建议级别"));
        exportButton_->setText(tr("导出…"));
        saveChartButton_->setText(tr("保存图表…"));
        // Each caption whole, whatever the style's own hint for it.
        for (QPushButton *b : {startButton_, stopButton_, applyButton_, exportButton_, saveChartButton_})
            b->setMinimumWidth(CaptionWidth(*b));
        cards_->setHorizontalHeaderLabels({tr("卡号"), tr("必须读到"), tr("不能读到")});
        cards_->setToolTip(tr("都不勾选时，扫描中读到的每张卡都必须读到"));
        chart_->SetAxisTitles(tr("功率级别"), tr("每秒读卡次数"));
        FillTable();
        FillChart();
        ShowAdvice();
        if (status_text_)
            status_->setText(status_text_());
    });
}

std::vector<int> PowerSweepPage::Levels() const
{
    // The levels come from SweepLevels on the three spin values; they may be empty, which the
    // start button checks.
    return SweepLevels(from_->value(), to_->value(), step_->value());
}

int PowerSweepPage::DwellMs() const
{
    // Seconds to milliseconds: the default of 5 gives 5000.
    return seconds_->value() * 1000;
}

int PowerSweepPage::SettleMs() const
{
    return settle_->value();
}

double PowerSweepPage::MinRate() const
{
    return minRate_->value();
}

SweepCards PowerSweepPage::Cards() const
{
    SweepCards cards;
    // Every row is built by AddCard with its three items, so item() returns a cell for each
    // column.
    for (int row = 0; row < cards_->rowCount(); ++row) {
        const std::string card = ToStd(cards_->item(row, kCardName)->text());
        if (cards_->item(row, kMust)->checkState() == Qt::Checked)
            cards.must.insert(card);
        if (cards_->item(row, kMustNot)->checkState() == Qt::Checked)
            cards.must_not.insert(card);
    }
    return cards;
}

void PowerSweepPage::AddCard(const std::string &card)
{
    // Beyond SweepTable::kMaxCards rows, the card is refused before insert is tried, so listed_
    // never grows past the cap. A duplicate fails insert and adds no row.
    if (listed_.size() >= SweepTable::kMaxCards || !listed_.insert(card).second)
        return;
    // Blocks itemChanged while the ticks are created, so the advice is not recomputed once per
    // cell.
    const QSignalBlocker quiet(cards_);
    const int row = cards_->rowCount();
    cards_->insertRow(row);
    cards_->setItem(row, kCardName, Cell(ToQ(card)));
    for (const int column : {kMust, kMustNot}) {
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Unchecked);
        cards_->setItem(row, column, tick);
    }
}

void PowerSweepPage::SetRunning(bool running)
{
    running_ = running;
    // The minimum rate and the card ticks stay enabled during a run; only the sweep's own settings
    // and start lock.
    for (QWidget *w : std::initializer_list<QWidget *>{from_, to_, step_, seconds_, settle_, startButton_})
        w->setEnabled(!running);
    stopButton_->setEnabled(running);
    applyButton_->setEnabled(!running && advice_.level.has_value());
}

void PowerSweepPage::ShowTable(const SweepTable &table)
{
    // Cards from the table are appended to the list first, so the ticks read by FillTable and
    // ShowAdvice cover them. Cards listed earlier stay in the list even when this table lacks
    // them.
    shown_ = table;
    for (const std::string &card : table.Cards())
        AddCard(card);
    FillTable();
    FillChart();
    ShowAdvice();
}

void PowerSweepPage::ShowStatus(std::function<QString()> text)
{
    status_text_ = std::move(text);
    // An empty function clears the label; otherwise it is called now and again on each
    // retranslation.
    status_->setText(status_text_ ? status_text_() : QString());
}

void PowerSweepPage::FillTable()
{
    // Card columns come from the shown table, not from the card list. Three cards in the table
    // give seven columns: the four fixed ones, then one rate per card, with two decimals.
    const std::set<std::string> cards = shown_.Cards();
    const SweepCards roles = Cards();
    QStringList titles{tr("级别"), tr("秒数"), tr("读到卡数"), tr("不能读到")};
    for (const std::string &card : cards)
        titles << tr("%1 次/秒").arg(ToQ(card));
    table_->setColumnCount(static_cast<int>(titles.size()));
    table_->setHorizontalHeaderLabels(titles);
    table_->setRowCount(static_cast<int>(shown_.Levels().size()));
    int row = 0;
    for (const SweepTable::Level &level : shown_.Levels()) {
        int unwanted = 0;
        // Counts how many cards ticked must-not were read at this level.
        for (const std::string &card : roles.must_not)
            unwanted += level.reads.contains(card) ? 1 : 0;
        table_->setItem(row, kLevel, Cell(QString::number(level.level)));
        table_->setItem(row, kSeconds, Cell(QString::number(level.seconds, 'f', 1)));
        table_->setItem(row, kCardsRead, Cell(QString::number(level.reads.size())));
        table_->setItem(row, kUnwanted, Cell(QString::number(unwanted)));
        int column = kFirstCard;
        for (const std::string &card : cards)
            table_->setItem(row, column++, Cell(QString::number(level.Rate(card), 'f', 2)));
        ++row;
    }
}

void PowerSweepPage::FillChart()
{
    const SweepCards roles = Cards();
    // Points come only from the levels Counted() returns, one point per level for each card, so
    // every line has the same x positions.
    const std::vector<const SweepTable::Level *> levels = shown_.Counted();
    std::vector<LineChart::Series> series;
    for (const std::string &card : shown_.Cards()) {
        // apart marks a must-not card's line, and its name gets the must-not suffix.
        LineChart::Series line{ToQ(card), {}, roles.must_not.contains(card)};
        if (line.apart)
            line.name = tr("%1（不能读到）").arg(line.name);
        for (const SweepTable::Level *level : levels)
            line.points.emplace_back(level->level, level->Rate(card));
        series.push_back(std::move(line));
    }
    chart_->SetSeries(std::move(series));
    // min and max make the axis run low to high even when from is above to.
    chart_->SetXRange(std::min(from_->value(), to_->value()), std::max(from_->value(), to_->value()));
    chart_->SetThreshold(MinRate(), tr("最低 %1 次/秒").arg(MinRate(), 0, 'f', 1));
}

void PowerSweepPage::ShowAdvice()
{
    // A card ticked but never read may be a card out of place or a wrong
    // number: no level is called quiet, or advised, without it.
    QStringList never_read;
    const std::set<std::string> seen = shown_.Cards();
    const SweepCards ticked = Cards();
    for (const std::set<std::string> *named : {&ticked.must, &ticked.must_not})
        for (const std::string &card : *named)
            if (!seen.contains(card))
                never_read << ToQ(card);
    // Any ticked card not in the table replaces Recommend's result with a value-initialized
    // SweepAdvice, in place of advice for the rest.
    advice_ = never_read.isEmpty() ? Recommend(shown_, ticked, MinRate()) : SweepAdvice{};
    chart_->SetMarker(advice_.level, advice_.level ? tr("建议 %1").arg(*advice_.level) : QString());
    if (advice_.band)
        chart_->SetBand(advice_.band, tr("可用 %1–%2").arg(advice_.band->first).arg(advice_.band->second));
    else
        chart_->SetBand(std::nullopt);
    // Recomputed here because every tick or rate change can change the advised level.
    applyButton_->setEnabled(!running_ && advice_.level.has_value());
    // With no levels yet, the label is emptied, while the marker, band and button above are still
    // set from the current advice.
    if (shown_.Levels().empty()) {
        advice_label_->clear();
        return;
    }
    // While running, the wording says the cards have not been read so far, since later levels may
    // still read them.
    if (!never_read.isEmpty()) {
        advice_label_->setText(
            (running_ ? tr("勾选的卡至今在任何级别都没有读到：%1。") : tr("勾选的卡在任何级别都没有读到：%1。"))
                .arg(never_read.join(tr("、", "between card numbers"))) +
            tr("不给建议：卡号对吗？卡在位置上吗？"));
        return;
    }
    const SweepCards cards = Cards();
    // Which cards the rate applies to: the ticked must cards, or every card read when none is
    // ticked.
    const QString who = cards.must.empty() ? tr("读到的每张卡") : tr("必须读到的每张卡");
    QStringList words;
    if (advice_.lowest_reading)
        words << tr("%1每秒至少读到 %2 次的最低级别：%3。").arg(who).arg(MinRate(), 0, 'f', 1).arg(*advice_.lowest_reading);
    else
        words << tr("没有一个级别能使%1每秒至少读到 %2 次。").arg(who).arg(MinRate(), 0, 'f', 1);
    // These sentences are shown only when some card is ticked must-not, as the advice's
    // has_must_not flag records.
    if (advice_.has_must_not)
        words << (advice_.highest_quiet ? tr("不读到任何“不能读到”的卡的最高级别：%1。").arg(*advice_.highest_quiet)
                  : advice_.crowded     ? tr("没有哪个扫描的级别能确定不读到“不能读到”的卡。")
                                        : tr("每个扫描的级别都读到了“不能读到”的卡。"));
    if (advice_.crowded)
        words << tr("级别 %1 读到的卡超过 %2 张，没有列出的卡里可能有“不能读到”的卡。")
                     .arg(*advice_.crowded)
                     .arg(SweepTable::kMaxCards);
    if (advice_.band)
        words << (advice_.band->first == advice_.band->second
                      ? tr("可用范围：只有 %1 级。").arg(advice_.band->first)
                      : tr("可用范围：%1–%2 级。").arg(advice_.band->first).arg(advice_.band->second));
    if (!advice_.level)
        words << tr("没有同时满足这些要求的级别。");
    else if (advice_.margin)
        words << tr("建议级别：%1（低一个扫描级别也能读到%2，留有余量）。").arg(*advice_.level).arg(who);
    else
        words << tr("建议级别：%1（没有余量：可用范围内没有哪一级的低一个扫描级别也能读到%2；"
                    "换个角度或电池变弱时可能读不到）。")
                     .arg(*advice_.level)
                     .arg(who);
    if (advice_.NoMarginAbove())
        words << (advice_.crowded ? tr("它也是能确定不读到“不能读到”的卡的最高级别：再高一个扫描级别可能会读到。")
                                  : tr("它也是不读到“不能读到”的卡的最高级别：再高一个扫描级别就会读到。"));
    // The sentences are joined with a space into one paragraph.
    advice_label_->setText(words.join(QLatin1Char(' ')));
}

void PowerSweepPage::SetSweptReader(const SweptReader &reader)
{
    swept_ = reader;
}

QStringList PowerSweepPage::SavedChartHeading() const
{
    const SweepCards cards = Cards();
    const auto listed = [](const std::set<std::string> &set, const QString &none) {
        QStringList names;
        for (const std::string &card : set)
            names << ToQ(card);
        return names.isEmpty() ? none : names.join(tr("、", "between card numbers"));
    };
    // The title carries the sweep's start time when one is known, and is left blank otherwise.
    const QString title = tr("功率扫描　%1").arg(swept_.began.isValid()
                                                   ? swept_.began.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                   : QString());
    // The port or the reader's ID shows as unknown when it is missing.
    const QString reader = tr("串口：%1　读卡器 ID：%2")
                               .arg(swept_.port.isEmpty() ? tr("未知") : swept_.port,
                                    swept_.id ? QString::number(*swept_.id) : tr("未知"));
    const QString asked = tr("每秒至少 %1 次　必须读到：%2　不能读到：%3")
                              .arg(MinRate(), 0, 'f', 1)
                              .arg(listed(cards.must, tr("读到的每张卡")), listed(cards.must_not, tr("无")));
    return {title, reader, asked};
}

QImage PowerSweepPage::SavedChart() const
{
    // The chart at least as large as a page's width wants, whatever the
    // window's size; the words above and below it wrap to its width.
    constexpr qreal kScale = 2.0;
    // Each side is raised to at least 800×450: a 600×300 chart gives 800×450, and a 1000×400 one
    // gives 1000×450.
    const QSize chart_size = chart_->size().expandedTo(QSize(800, 450));
    const int width = chart_size.width();
    const QStringList heading = SavedChartHeading();
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plain_metrics(font()), bold_metrics(bold);
    const int margin = plain_metrics.height();
    // The height of 10000 is only a bound for measuring wrapped text at the image's width less two
    // margins.
    const QRect text_room(margin, 0, width - 2 * margin, 10000);
    const auto height_of = [&](const QFontMetrics &metrics, const QString &text) {
        return metrics.boundingRect(text_room, Qt::TextWordWrap, text).height();
    };
    // The heading starts one margin down and is followed by half a margin before the chart; the
    // first line is measured bold, as it is drawn.
    int head = margin + margin / 2;
    for (int i = 0; i < heading.size(); ++i)
        head += height_of(i == 0 ? bold_metrics : plain_metrics, heading[i]);
    const QString advice = advice_label_->text();
    // With advice, the foot keeps a margin above and below the text; without it, just one margin.
    const int foot = advice.isEmpty() ? margin : height_of(plain_metrics, advice) + 2 * margin;

    // The pixel size is doubled and the device pixel ratio set to 2, so painting uses logical
    // units at twice the resolution.
    QImage image(QSize(width, head + chart_size.height() + foot) * kScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(palette().color(QPalette::Base));
    QPainter painter(&image);
    painter.setPen(palette().color(QPalette::Text));
    int y = margin;
    const auto say = [&](const QFont &with, const QString &text) {
        painter.setFont(with);
        const QRect room = QFontMetrics(with).boundingRect(text_room.translated(0, y), Qt::TextWordWrap, text);
        painter.drawText(text_room.translated(0, y), Qt::TextWordWrap, text);
        y += room.height();
    };
    for (int i = 0; i < heading.size(); ++i)
        say(i == 0 ? bold : font(), heading[i]);
    painter.drawImage(QRect(QPoint(0, head), chart_size), chart_->Image(chart_size, kScale));
    // The advice starts one margin below the chart, matching the room reserved in foot.
    y = head + chart_size.height() + margin;
    if (!advice.isEmpty())
        say(font(), advice);
    painter.end();
    return image;
}

bool PowerSweepPage::ExportTo(const QString &path, QString *why) const
{
    // The CSV also takes the current ticks, so it matches what the page shows.
    return SaveWholeFile(path, SweepCsv(shown_, Cards()), why);
}

bool PowerSweepPage::SaveChartTo(const QString &path, QString *why) const
{
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is encoded in memory first; when encoding fails, SaveWholeFile is never called and
    // why gets the failure, if it is given.
    buffer.open(QIODevice::WriteOnly);
    if (!SavedChart().save(&buffer, "PNG")) {
        if (why)
            *why = tr("无法生成图片");
        return false;
    }
    return SaveWholeFile(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), why);
}

QString PowerSweepPage::ExportName(const QDateTime &when, const QString &suffix)
{
    // The name is made from the time as year-month-day-hourminute plus the suffix; Export and
    // SaveChart pass the current time.
    return tr("功率扫描-%1.%2").arg(when.toString(QStringLiteral("yyyy-MM-dd-HHmm")), suffix);
}

void PowerSweepPage::Export()
{
    // AskAndSave is handed the file title, the suggested name, the filter and a writer; the writer
    // returns ExportTo's result and fills why.
    AskAndSave(this, tr("导出功率扫描"), ExportName(QDateTime::currentDateTime(), "csv"), tr("CSV 文件 (*.csv)"),
               [this](const QString &path, QString *why) { return ExportTo(path, why); });
}

void PowerSweepPage::SaveChart()
{
    AskAndSave(this, tr("保存图表"), ExportName(QDateTime::currentDateTime(), "png"), tr("PNG 图片 (*.png)"),
               [this](const QString &path, QString *why) { return SaveChartTo(path, why); });
}

} // namespace rovi::panel
