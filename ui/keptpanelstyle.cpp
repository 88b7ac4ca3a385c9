/*
 * Wraps a base style and, for line-edit panels only, draws the panel once into a kept pixmap
 * placed at the origin, then copies that pixmap into each later paint while every field of the key
 * still matches. Any other element, a non-frame option, an empty rect or a painter without a
 * device goes straight to the base style.
 */
#include "keptpanelstyle.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace rovi {

namespace {

QStyle *ApplicationStyleCopy()
{
    return QStyleFactory::create(QApplication::style()->name());
}

} // namespace

KeptPanelStyle::KeptPanelStyle(QStyle *base) : QProxyStyle(base ? base : ApplicationStyleCopy()) {}

void KeptPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    if (element != PE_PanelLineEdit || !frame || option->rect.isEmpty() || !painter->device()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const Key key{option->rect.size(), option->state, option->direction, option->palette.cacheKey(),
                  frame->lineWidth, frame->midLineWidth, painter->device()->devicePixelRatioF()};
    // One pixmap serves the whole style, so two line edits of different sizes or states redraw it
    // in turn.
    if (panel_.isNull() || !(key == key_)) {
        // Sized in device pixels: a 100x24 rect at ratio 2 gives 200x48, so the copy stays sharp.
        panel_ = QPixmap(option->rect.size() * key.pixel_ratio);
        panel_.setDevicePixelRatio(key.pixel_ratio);
        panel_.fill(Qt::transparent);
        QStyleOptionFrame at_origin = *frame;
        at_origin.rect.moveTopLeft(QPoint(0, 0));
        QPainter kept(&panel_);
        QProxyStyle::drawPrimitive(element, &at_origin, &kept, widget);
        key_ = key;
    }
    painter->drawPixmap(option->rect.topLeft(), panel_);
}

} // namespace rovi
