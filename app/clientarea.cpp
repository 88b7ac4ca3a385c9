/*
 * Places the main window's pages, traffic monitor and status bar by rectangles worked out from the
 * size. PlacesFor only computes them, and Place applies them on SetParts and on every resize.
 */
#include "clientarea.h"

#include <QLabel>

#include <algorithm>

namespace rovi {

namespace {

constexpr int kPagesHeight = 368;
constexpr int kStatusHeight = 19;
const QRect kFirstMonitor(8, 369, 753, 154);
constexpr int kFirstStatusTextWidth = 500;

} // namespace

ClientPlaces ClientArea::PlacesFor(QSize size)
{
    // Sizes below the first size count as no growth. At 892x646, wider and taller are both 100:
    // the pages become 418 tall, the monitor moves down 50 and gets 204, the status text becomes
    // 600 wide.
    const int wider = std::max(0, size.width() - kFirstSize.width());
    const int taller = std::max(0, size.height() - kFirstSize.height());
    const int width = kFirstSize.width() + wider;
    const int height = kFirstSize.height() + taller;
    // The pages take the smaller half of odd growth: 101 gives the pages 50 and the monitor 51.
    const int pages_taller = taller / 2;
    ClientPlaces places;
    places.pages = QRect(0, 0, width, kPagesHeight + pages_taller);
    places.monitor = QRect(kFirstMonitor.x(), kFirstMonitor.y() + pages_taller, kFirstMonitor.width() + wider,
                           kFirstMonitor.height() + taller - pages_taller);
    places.status = QRect(0, height - kStatusHeight, width, kStatusHeight);
    places.statusTextWidth = kFirstStatusTextWidth + wider;
    return places;
}

ClientArea::ClientArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("clientArea"));
    setMinimumSize(kFirstSize);
    resize(kFirstSize);
}

void ClientArea::SetParts(QWidget *pages, QWidget *monitor, QWidget *status, QLabel *status_text)
{
    pages_ = pages;
    monitor_ = monitor;
    status_ = status;
    statusText_ = status_text;
    Place();
}

void ClientArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Place();
}

void ClientArea::Place()
{
    // Only pages_ is checked, so all four parts come together through SetParts; before that
    // nothing is placed.
    if (!pages_)
        return;
    const ClientPlaces places = PlacesFor(size());
    pages_->setGeometry(places.pages);
    monitor_->setGeometry(places.monitor);
    status_->setGeometry(places.status);
    statusText_->setFixedWidth(places.statusTextWidth);
}

} // namespace rovi
