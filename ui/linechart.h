#pragma once

// A small line chart drawn with QPainter: axes with round ticks and their
// titles, one line a series (a series drawn apart is dashed), a legend, a
// horizontal threshold line, a shaded band across x and a vertical marker.
// Their labels stand clear of the lines: the marker's above the plot, the
// threshold's and the band's in the legend.
// Lines are drawn in device pixels, so a HiDPI screen or Image's
// scale gives sharp lines. The numbers it shows are in a table beside it
// for anyone who cannot see it.

#include "base/axisticks.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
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
    // From x = first to x = second (a band of one x is drawn a little wide).
    void SetBand(std::optional<std::pair<double, double>> x, const QString &label = {});
    // The chart as a picture `scale` times its size on screen, or drawn at
    // `size` (in pixels before the scale).
    QImage Image(qreal scale = 2.0) const;
    QImage Image(QSize size, qreal scale) const;

    const std::vector<Series> &AllSeries() const { return series_; }
    std::optional<double> Threshold() const { return threshold_; }
    std::optional<double> Marker() const { return marker_; }
    std::optional<std::pair<double, double>> Band() const { return band_; }
    // Where the plot and the labels go in `area`: the labels never inside the plot.
    struct LabelPlaces {
        QRect plot;
        QRectF marker;
        QRect threshold;
        QRect band;
    };
    LabelPlaces LabelsIn(const QRect &area) const;
    QSize minimumSizeHint() const override;
    // The colour a series' line is drawn in.
    static QColor ColorFor(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The ranges, the plot and the labels' places in an area.
    struct Frame {
        double x_low = 0, x_high = 1;
        AxisTicks xs, ys;
        QRect plot;
        int shown = 0;        // series with a line of their own
        int legend_width = 0; // 0: no legend
        QRectF marker_label;
        QRect threshold_key, band_key;
        double X(double x) const;
    };
    Frame FrameIn(const QRect &area, const QFontMetrics &metrics) const;
    void Draw(QPainter &painter, const QRect &area) const;

    std::vector<Series> series_;
    std::optional<std::pair<double, double>> x_range_;
    double y_at_least_ = 1;
    QString x_title_, y_title_;
    std::optional<double> threshold_;
    QString threshold_label_;
    std::optional<double> marker_;
    QString marker_label_;
    std::optional<std::pair<double, double>> band_;
    QString band_label_;
};

} // namespace rovi
