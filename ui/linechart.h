#pragma once

// A small line chart drawn with QPainter: axes with round ticks and their
// titles, one line a series (a series drawn apart is dashed), a legend, a
// horizontal threshold line and a vertical marker, each with its label.
// Lines are drawn in device pixels, so a HiDPI screen or Image's
// scale gives sharp lines. The numbers it shows are in a table beside it
// for anyone who cannot see it.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace rovi {

class LineChart : public QWidget {
    Q_OBJECT
public:
    struct Series {
        QString name;
        std::vector<QPointF> points; // in order of x
        bool apart = false;          // dashed (and listed after the others)
    };
    // At most this many series get a line of their own; more are summed up
    // in the legend ("+N more") and not drawn, so the chart stays readable.
    static constexpr int kMaxSeries = 12;

    explicit LineChart(QWidget *parent = nullptr);

    void SetSeries(std::vector<Series> series);
    // The x axis' range; without one it follows the points.
    void SetXRange(double low, double high);
    // The y axis starts at 0 and reaches at least `top`.
    void SetYAtLeast(double top);
    void SetAxisTitles(const QString &x, const QString &y);
    void SetThreshold(std::optional<double> y, const QString &label = {});
    void SetMarker(std::optional<double> x, const QString &label = {});
    // The chart as a picture `scale` times its size on screen.
    QImage Image(qreal scale = 2.0) const;

    const std::vector<Series> &AllSeries() const { return series_; }
    std::optional<double> Threshold() const { return threshold_; }
    std::optional<double> Marker() const { return marker_; }
    QSize minimumSizeHint() const override;
    // The colour a series' line is drawn in.
    static QColor ColorFor(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Draw(QPainter &painter, const QRect &area) const;

    std::vector<Series> series_;
    std::optional<std::pair<double, double>> x_range_;
    double y_at_least_ = 1;
    QString x_title_, y_title_;
    std::optional<double> threshold_;
    QString threshold_label_;
    std::optional<double> marker_;
    QString marker_label_;
};

} // namespace rovi
