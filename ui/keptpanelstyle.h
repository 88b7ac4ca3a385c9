#pragma once

// The application's style, except that a line edit's panel (its frame and
// background) is drawn from a picture kept from the last time it was drawn
// at that size, in that state and palette. For a box whose text changes
// many times a second and whose frame never does: setting a line edit's
// text repaints the whole box, and the style's rounded, antialiased frame
// costs more than the digits in it. The picture is drawn anew whenever
// anything it depends on changes (focus, hover, enabled, size, palette,
// the screen's pixel ratio).

#include <QPixmap>
#include <QProxyStyle>
#include <QStyle>

namespace rovi {

class KeptPanelStyle : public QProxyStyle {
public:
    // Draws as `base` does (the application's style when null); takes it over.
    explicit KeptPanelStyle(QStyle *base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    struct Key {
        QSize size;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        int line_width = 0;
        int mid_line_width = 0;
        qreal pixel_ratio = 1;
        bool operator==(const Key &) const = default;
    };

    mutable Key key_;
    mutable QPixmap panel_;
};

} // namespace rovi
