/*
 * Lays out and paints a line chart with QPainter, either on screen or into an image. FrameIn works
 * out the axis ranges, the ticks, the plot rectangle and where each label goes from the series and
 * the optional threshold, marker and band. Draw paints from that frame in layers: background,
 * band, grid and ticks, titles, threshold and marker, the series lines, then the legend. LabelsIn
 * returns the same layout without painting. Each setter stores its value and only schedules a
 * repaint.
 */
#include "linechart.h"

#include "base/axisticks.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace rovi {

namespace {

// Number text for a tick: no more decimals than the step needs.
QString TickText(double value, double step)
{
    // Steps of 1 or more get no decimals. A step of 0.1 gets one, because the epsilon keeps a log
    // of just over 1 from rounding up to 2. A step of 0.05 gets two.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    return QString::number(value, 'f', decimals);
}

} // namespace

LineChart::LineChart(QWidget *parent) : QWidget(parent)
{
    // Draw fills its whole area with the Base colour, so Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize LineChart::minimumSizeHint() const
{
    // Room for forty digits across and seven text lines down: tick labels, titles and a few legend
    // rows.
    return {fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40, fontMetrics().height() * 7};
}

QColor LineChart::ColorFor(int index)
{
    // Distinguishable on white and for most colour-blind eyes (Okabe and Ito's set, then darker kin).
    static const QColor kColors[] = {QColor(0, 114, 178),  QColor(230, 159, 0), QColor(0, 158, 115),
                                     QColor(204, 121, 167), QColor(86, 180, 233), QColor(213, 94, 0),
                                     QColor(100, 100, 100), QColor(0, 70, 110),  QColor(150, 100, 0)};
    // Indices wrap around the nine colours, so series 10 shares series 1's colour.
    return kColors[static_cast<std::size_t>(index) % std::size(kColors)];
}

void LineChart::SetSeries(std::vector<Series> series)
{
    // Series drawn apart move to the end and the rest keep their order. The kMaxSeries cut-off
    // therefore drops apart series first, and colours follow the new positions.
    std::stable_partition(series.begin(), series.end(), [](const Series &s) { return !s.apart; });
    series_ = std::move(series);
    update();
}

void LineChart::SetXRange(double low, double high)
{
    x_range_ = std::make_pair(low, high);
    update();
}

void LineChart::SetYAtLeast(double top)
{
    // A top of zero or less becomes 1, so the y axis never spans an empty range.
    y_at_least_ = top > 0 ? top : 1;
    update();
}

void LineChart::SetAxisTitles(const QString &x, const QString &y)
{
    x_title_ = x;
    y_title_ = y;
    update();
}

void LineChart::SetThreshold(std::optional<double> y, const QString &label)
{
    threshold_ = y;
    threshold_label_ = label;
    update();
}

void LineChart::SetMarker(std::optional<double> x, const QString &label)
{
    marker_ = x;
    marker_label_ = label;
    update();
}

void LineChart::SetBand(std::optional<std::pair<double, double>> x, const QString &label)
{
    band_ = x;
    band_label_ = label;
    update();
}

QImage LineChart::Image(qreal scale) const
{
    return Image(size(), scale);
}

QImage LineChart::Image(QSize size, qreal scale) const
{
    // The buffer is in device pixels, while the pixel ratio lets Draw work in logical units. A
    // 300x200 chart at scale 2 is painted into 600x400.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setFont(font());
    Draw(painter, QRect(QPoint(), size));
    painter.end();
    return image;
}

void LineChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Draw(painter, rect());
}

double LineChart::Frame::X(double x) const
{
    // Linear map from data x to widget x. With x from 0 to 10, plot left at 50 and width 200, x =
    // 5 gives 150.
    return plot.left() + (x - x_low) / (x_high - x_low) * plot.width();
}

LineChart::Frame LineChart::FrameIn(const QRect &area, const QFontMetrics &metrics) const
{
    Frame f;
    const int line = metrics.height();
    // The ranges: x from the points (or as set), y from 0 to the highest point.
    double x_low = 0, x_high = 1, y_high = y_at_least_;
    // The first point seeds both x bounds, so x starts at 0..1 only when there are no points.
    // y_high starts at the requested minimum and can only grow.
    bool any = false;
    for (const Series &s : series_)
        for (const QPointF &p : s.points) {
            x_low = any ? std::min(x_low, p.x()) : p.x();
            x_high = any ? std::max(x_high, p.x()) : p.x();
            y_high = std::max(y_high, p.y());
            any = true;
        }
    // A threshold above every point still raises the axis, so its line stays inside the plot.
    if (threshold_)
        y_high = std::max(y_high, *threshold_);
    if (x_range_) {
        x_low = x_range_->first;
        x_high = x_range_->second;
    }
    f.xs = TicksFor(x_low, x_high, 8);
    // The y range gets 5% headroom: a highest value of 100 asks for ticks up to 105.
    f.ys = TicksFor(0, y_high * 1.05, 5);
    if (x_range_) { // a set range is drawn as set, its ticks inside it
        f.x_low = x_range_->first;
        // A reversed or zero-width set range is drawn one unit wide, which keeps X from dividing
        // by zero.
        f.x_high = x_range_->second > f.x_low ? x_range_->second : f.x_low + 1;
    } else {
        f.x_low = f.xs.low;
        f.x_high = f.xs.high;
    }

    // The legend on the right (the series, then the threshold's and the
    // band's keys), the axis titles below and left, the marker's label above.
    f.shown = std::min<int>(static_cast<int>(series_.size()), kMaxSeries);
    for (int i = 0; i < f.shown; ++i)
        f.legend_width = std::max(f.legend_width, metrics.horizontalAdvance(series_[i].name));
    if (threshold_)
        f.legend_width = std::max(f.legend_width, metrics.horizontalAdvance(threshold_label_));
    if (band_)
        f.legend_width = std::max(f.legend_width, metrics.horizontalAdvance(band_label_));
    // Adds room for the 1.5-line sample stroke and the gap before the text. Draw starts each
    // legend text two lines right of the key's left edge.
    if (f.legend_width > 0)
        f.legend_width += 3 * line;
    int y_label_width = 0;
    for (const double v : f.ys.at)
        y_label_width = std::max(y_label_width, metrics.horizontalAdvance(TickText(v, f.ys.step)));
    // Left margin holds the rotated y title and the widest tick label. Top holds the marker label.
    // Right holds the legend. The bottom three lines hold the x tick labels and the x title.
    f.plot = area.adjusted(line * 2 + y_label_width, line, -f.legend_width - line, -line * 3);

    // Where the labels go.
    const int keys = f.shown + (static_cast<int>(series_.size()) > f.shown ? 1 : 0);
    int y = f.plot.top() + keys * (line + 2);
    const int key_x = f.plot.right() + line;
    // A threshold or band without a label gets no key. Its rect stays empty, and Draw tests
    // exactly that.
    if (threshold_ && !threshold_label_.isEmpty()) {
        f.threshold_key = QRect(key_x, y, f.legend_width, line);
        y += line + 2;
    }
    if (band_ && !band_label_.isEmpty())
        f.band_key = QRect(key_x, y, f.legend_width, line);
    // The label is placed only when the marker lies within the drawn x range, the same test Draw
    // uses for the marker line.
    if (marker_ && *marker_ >= f.x_low && *marker_ <= f.x_high && !marker_label_.isEmpty()) {
        // Above the plot, over the line, kept whole inside the chart.
        const int width = metrics.horizontalAdvance(marker_label_) + 4;
        // Centred on the line but clamped into the area. With the area spanning 0..299, width 60
        // and the marker at 290, the wanted left edge of 260 becomes 240.
        const double left = std::max(static_cast<double>(area.left()),
                                     std::min(f.X(*marker_) - width / 2.0, static_cast<double>(area.right() + 1 - width)));
        f.marker_label = QRectF(left, area.top(), width, line);
    }
    return f;
}

LineChart::LabelPlaces LineChart::LabelsIn(const QRect &area) const
{
    // Uses the widget's font metrics. Draw uses the painter's font, which Image sets to the
    // widget's font, so both give the same layout.
    const Frame f = FrameIn(area, fontMetrics());
    return {f.plot, f.marker_label, f.threshold_key, f.band_key};
}

void LineChart::Draw(QPainter &painter, const QRect &area) const
{
    painter.fillRect(area, palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(painter.font());
    const QColor ink = palette().color(QPalette::Text);
    const int line = metrics.height();

    const Frame frame = FrameIn(area, metrics);
    const QRect &plot = frame.plot;
    // A plot squeezed below 10 pixels is left as bare background.
    if (plot.width() < 10 || plot.height() < 10)
        return;
    const double x_low = frame.x_low, x_high = frame.x_high;
    const AxisTicks &xs = frame.xs, &ys = frame.ys;
    const int shown = frame.shown, legend_width = frame.legend_width;
    const auto px = [&](double x) { return frame.X(x); };
    // y grows upwards: ys.low sits on the plot's bottom edge and ys.high on its top.
    const auto py = [&](double y) { return plot.bottom() - (y - ys.low) / (ys.high - ys.low) * plot.height(); };

    // The band behind everything else.
    const QColor band_color(0, 158, 115, 40);
    if (band_) {
        // The band is cut to the visible x range. When it lies wholly outside, right falls below
        // left and nothing is drawn. A band of a single x is widened to 6 pixels.
        const double left = px(std::max(band_->first, x_low)), right = px(std::min(band_->second, x_high));
        if (right >= left) {
            const double middle = (left + right) / 2, half = std::max((right - left) / 2, 3.0);
            painter.fillRect(QRectF(middle - half, plot.top(), 2 * half, plot.height()), band_color);
        }
    }

    // Grid and ticks.
    QPen grid(palette().color(QPalette::Mid), 0);
    grid.setCosmetic(true);
    painter.setPen(grid);
    for (const double v : ys.at) {
        painter.drawLine(QPointF(plot.left(), py(v)), QPointF(plot.right(), py(v)));
    }
    // The tolerance keeps a tick that falls on the range's edge through rounding error. Ticks
    // outside a set range are skipped.
    for (const double v : xs.at)
        if (v >= x_low - 1e-9 && v <= x_high + 1e-9)
            painter.drawLine(QPointF(px(v), plot.top()), QPointF(px(v), plot.bottom()));
    painter.setPen(ink);
    painter.drawRect(plot);
    for (const double v : ys.at)
        painter.drawText(QRectF(area.left(), py(v) - line / 2.0, plot.left() - area.left() - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter, TickText(v, ys.step));
    for (const double v : xs.at)
        if (v >= x_low - 1e-9 && v <= x_high + 1e-9)
            painter.drawText(QRectF(px(v) - 3 * line, plot.bottom() + 2, 6 * line, line), Qt::AlignHCenter | Qt::AlignTop,
                             TickText(v, xs.step));
    painter.drawText(QRect(plot.left(), plot.bottom() + line + 2, plot.width(), line), Qt::AlignHCenter, x_title_);
    painter.save();
    // After moving to the left edge at the plot's middle and turning 90 degrees anticlockwise, the
    // text reads bottom to top, centred on the plot's vertical middle.
    painter.translate(area.left() + 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), line), Qt::AlignHCenter, y_title_);
    painter.restore();

    // The threshold and the marker.
    if (threshold_) {
        QPen pen(QColor(200, 0, 0), 1.5, Qt::DashDotLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(plot.left(), py(*threshold_)), QPointF(plot.right(), py(*threshold_)));
    }
    const QColor marker_color(0, 130, 0);
    if (marker_ && *marker_ >= x_low && *marker_ <= x_high) {
        QPen pen(marker_color, 2, Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(px(*marker_), plot.top()), QPointF(px(*marker_), plot.bottom()));
        painter.drawText(frame.marker_label, Qt::AlignCenter, marker_label_);
    }

    // The lines, clipped to the plot.
    painter.save();
    // The clip keeps points outside the axis ranges, such as those beyond a set x range, off the
    // labels and legend. The 1-pixel slack lets lines along the frame show.
    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    for (int i = 0; i < shown; ++i) {
        const Series &s = series_[static_cast<std::size_t>(i)];
        QPen pen(ColorFor(i), 2, s.apart ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        QPainterPath path;
        for (std::size_t k = 0; k < s.points.size(); ++k) {
            const QPointF at(px(s.points[k].x()), py(s.points[k].y()));
            if (k == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        painter.drawPath(path);
        // Dots where the points stand apart enough to be told one by one.
        if (s.points.size() > 1 && plot.width() / static_cast<double>(s.points.size()) < 8)
            continue;
        painter.setBrush(ColorFor(i));
        for (const QPointF &p : s.points)
            painter.drawEllipse(QPointF(px(p.x()), py(p.y())), 2.5, 2.5);
        painter.setBrush(Qt::NoBrush);
    }
    painter.restore();

    // The legend.
    int y = plot.top();
    // Rows step by line + 2, the same step FrameIn used to place the threshold and band keys below
    // them.
    for (int i = 0; i < shown; ++i) {
        const Series &s = series_[static_cast<std::size_t>(i)];
        QPen pen(ColorFor(i), 2, s.apart ? Qt::DashLine : Qt::SolidLine);
        painter.setPen(pen);
        const int x = plot.right() + line;
        painter.drawLine(QPointF(x, y + line / 2.0), QPointF(x + 1.5 * line, y + line / 2.0));
        painter.setPen(ink);
        painter.drawText(QRect(x + 2 * line, y, legend_width, line), Qt::AlignLeft | Qt::AlignVCenter, s.name);
        y += line + 2;
    }
    // The count fills the row FrameIn reserved when series were cut off.
    if (static_cast<int>(series_.size()) > shown) {
        painter.setPen(ink);
        painter.drawText(QRect(plot.right() + line, y, legend_width, line), Qt::AlignLeft | Qt::AlignVCenter,
                         tr("另有 %1 条").arg(series_.size() - static_cast<std::size_t>(shown)));
    }
    // Empty when there is no threshold or no label (see FrameIn).
    if (!frame.threshold_key.isEmpty()) {
        const QRect key = frame.threshold_key;
        painter.setPen(QPen(QColor(200, 0, 0), 1.5, Qt::DashDotLine));
        painter.drawLine(QPointF(key.left(), key.center().y()), QPointF(key.left() + 1.5 * line, key.center().y()));
        painter.setPen(ink);
        painter.drawText(key.adjusted(2 * line, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, threshold_label_);
    }
    if (!frame.band_key.isEmpty()) {
        const QRect key = frame.band_key;
        painter.fillRect(QRectF(key.left(), key.top() + 2, 1.5 * line, line - 4), band_color);
        painter.setPen(ink);
        painter.drawText(key.adjusted(2 * line, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, band_label_);
    }
}

} // namespace rovi
