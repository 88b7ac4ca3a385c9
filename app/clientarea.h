#pragma once

// The main window's client area: the pages above, the traffic monitor below
// them and the status bar at the bottom. At its first size every part sits
// where it always has; a larger window gives the pages and the monitor half
// of the extra height each, and every part the extra width.

#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;

namespace rovi {

struct ClientPlaces {
    QRect pages;
    QRect monitor;
    QRect status;
    int statusTextWidth = 0;
};

class ClientArea : public QWidget {
public:
    static constexpr QSize kFirstSize{792, 546};

    // Where the parts go in a client area of `size` (never less than kFirstSize).
    static ClientPlaces PlacesFor(QSize size);

    explicit ClientArea(QWidget *parent);
    // The parts it places; each is a child of this area.
    void SetParts(QWidget *pages, QWidget *monitor, QWidget *status, QLabel *status_text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Place();

    QWidget *pages_ = nullptr;
    QWidget *monitor_ = nullptr;
    QWidget *status_ = nullptr;
    QLabel *statusText_ = nullptr;
};

} // namespace rovi
