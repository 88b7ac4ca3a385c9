#pragma once

#include "cardtablemodel.h"

#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;

class QDateTime;

namespace rovi {
class LineChart;
}

namespace rovi::panel {

class CardConverterDialog;

// The card test page: which cards the reader reads, how many times, how
// often, and which have left. Above the table the totals, the leave time
// and the two buttons; the table sorts by any column (by first read at
// first). Under it a chart of the reads per second over the last minute,
// of all cards and of the card selected, redrawn each second while the page
// is shown (a card walked away shows its curve falling before its row
// greys). Hidden (another tab chosen) it only counts; shown again, it shows
// everything counted meanwhile. Under the totals, what the access
// controller gets (the reader's Wiegand output); 换算卡号… turns a number
// typed in any form into all of them (CardConverterDialog). Object names:
// cardTotals, controllerFormat, unlistedReads, leaveAfter, clearCardsButton,
// exportCardsButton, convertCardButton, cardTable, cardRateChart.
class CardTestPage : public QWidget {
    Q_OBJECT
public:
    explicit CardTestPage(QWidget *parent, CardTableModel::Now now = {});

    CardTableModel &Model() { return *model_; }
    void AddRead(std::string_view card, CardTableModel::Clock::time_point when, std::uint32_t reads = 1,
                 const CardTally::Source &source = {})
    {
        model_->AddRead(card, when, reads, source);
    }
    // The table as a CSV file (CardsCsv); false with the reason when it
    // cannot be written.
    bool ExportTo(const QString &path, QString *why);
    // The chart drawn again from the table as it is now.
    void ShowRates();
    // The name 导出… offers, with the date and time as the record files have
    // theirs: "读卡测试-2026-12-11-1530.csv".
    static QString ExportName(const QDateTime &when);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Export(); // 导出…: asks where, then ExportTo
    void ShowTotals();

    CardTableModel *model_;
    QLabel *totals_;
    QLabel *controller_;
    QLabel *unlisted_;
    QDoubleSpinBox *leaveAfter_;
    QPushButton *clearButton_;
    QPushButton *exportButton_;
    QPushButton *convertButton_;
    CardConverterDialog *converter_ = nullptr; // made when first asked for
    QTableView *table_;
    LineChart *chart_;
    QTimer *chartTimer_; // each second while shown
};

} // namespace rovi::panel
