#pragma once

#include <functional>

#include "protocol/powersweep.h"

#include <QDateTime>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <set>
#include <string>
#include <vector>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace rovi {
class LineChart;
}

namespace rovi::panel {

// The power sweep page (功率扫描): which power level reads the gate and not
// the car park. The user chooses the levels (from, to, step), the seconds
// at each and the settle time, the reads per second a card needs, and in
// the card list which cards must be read and which must not (none ticked:
// every card seen must be). The page shows a sweep's table as it grows:
// one row a level (reads per second of each card), a chart of the same
// (the table is its accessible form) and the advice in words. It sends
// nothing itself: Start, Stop and 设为建议级别 are signals the window
// carries out. Object names: sweepFrom, sweepTo, sweepStep, sweepSeconds,
// sweepSettle, sweepMinRate, sweepStartButton, sweepStopButton,
// sweepApplyButton, sweepExportButton, sweepSaveChartButton, sweepCards,
// sweepTable, sweepChart, sweepAdvice, sweepStatus.
class PowerSweepPage : public QWidget {
    Q_OBJECT
public:
    explicit PowerSweepPage(QWidget *parent);

    // What the user chose.
    std::vector<int> Levels() const;
    int DwellMs() const;
    int SettleMs() const;
    double MinRate() const;
    SweepCards Cards() const;

    // A card seen (on the card test page or in the sweep): listed once, unticked.
    void AddCard(const std::string &card);
    // The sweep runs: the choices are fixed, Start gives way to Stop.
    void SetRunning(bool running);
    // The table, chart and advice for `table` as it is now.
    void ShowTable(const SweepTable &table);
    // The status line; `text` makes it in the window's language, again
    // whenever the language changes.
    void ShowStatus(std::function<QString()> text);
    // Which reader the table is of, for a saved chart's heading: its port,
    // its ID (none when its report was not read) and when the sweep began.
    struct SweptReader {
        QString port;
        std::optional<int> id;
        QDateTime began;
    };
    void SetSweptReader(const SweptReader &reader);
    // The chart as saved: its heading (what, when, which reader, the cards
    // ticked: a line each), the chart, and the advice in words below it.
    QStringList SavedChartHeading() const;
    QImage SavedChart() const;
    // The advised level of the table last shown.
    std::optional<int> Advised() const { return advice_.level; }

    // The sweep as a CSV file (SweepCsv), the chart as a PNG; false with
    // the reason when it cannot be written.
    bool ExportTo(const QString &path, QString *why) const;
    bool SaveChartTo(const QString &path, QString *why) const;
    // The names 导出… and 保存图表… offer: "功率扫描-2026-12-12-1530.csv"/".png".
    static QString ExportName(const QDateTime &when, const QString &suffix);

signals:
    void startRequested();
    void stopRequested();
    void applyRequested(int level);

private:
    void ShowAdvice();
    void FillTable();
    void FillChart();
    void Export();
    void SaveChart();

    QSpinBox *from_;
    QSpinBox *to_;
    QSpinBox *step_;
    QSpinBox *seconds_;
    QSpinBox *settle_;
    QDoubleSpinBox *minRate_;
    QPushButton *startButton_;
    QPushButton *stopButton_;
    QPushButton *applyButton_;
    QPushButton *exportButton_;
    QPushButton *saveChartButton_;
    QTableWidget *cards_;
    QTableWidget *table_;
    LineChart *chart_;
    QLabel *advice_label_;
    QLabel *status_;
    std::function<QString()> status_text_;
    std::set<std::string> listed_; // the card list's cards
    SweepTable shown_;
    SweepAdvice advice_;
    SweptReader swept_;
    bool running_ = false;
};

} // namespace rovi::panel
