// The chart's labels stand clear of its lines.
#include "ui/linechart.h"

#include <gtest/gtest.h>

using namespace rovi;

// Whatever the chart's size, the advised level's label sits above the plot
// (whole, inside the chart) and the threshold's and band's in the legend,
// never over the lines.
TEST(LineChart, LabelsStandOutsideThePlotAndInsideTheChart)
{
    LineChart chart;
    chart.SetSeries({{"00BC614E", {{4, 0}, {12, 2.5}, {20, 3}}, false},
                     {"00BC6150", {{4, 0}, {12, 0}, {20, 4}}, true}});
    chart.SetXRange(4, 20);
    chart.SetThreshold(1.0, "最低 1.0 次/秒");
    for (const double marker : {4.0, 12.0, 20.0}) { // at either end too
        chart.SetMarker(marker, "建议 " + QString::number(marker));
        chart.SetBand(std::make_pair(marker, 20.0), "可用 12–20");
        for (const QSize size : {QSize(160, 200), QSize(460, 300), QSize(1200, 700)}) {
            SCOPED_TRACE(QString("marker %1, %2x%3").arg(marker).arg(size.width()).arg(size.height()).toStdString());
            const QRect area(QPoint(), size);
            const LineChart::LabelPlaces places = chart.LabelsIn(area);
            ASSERT_FALSE(places.marker.isEmpty());
            EXPECT_FALSE(places.marker.intersects(places.plot));
            EXPECT_TRUE(QRectF(area).contains(places.marker));
            EXPECT_FALSE(places.threshold.intersects(places.plot));
            EXPECT_FALSE(places.band.intersects(places.plot));
            EXPECT_FALSE(places.threshold.intersects(places.band));
            EXPECT_FALSE(places.threshold.isEmpty());
            EXPECT_FALSE(places.band.isEmpty());
        }
    }
}
