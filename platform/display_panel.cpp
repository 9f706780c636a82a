/*
 * Setters store the panel's state and schedule a repaint, and the paint handler later draws fill
 * and caption from that state. The caption's origin is computed afresh for both the changed area
 * and the painting, so the two agree on where glyphs lie.
 */
#include "platform/display_panel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <utility>

#include "platform/widgets.h"

namespace horae::platform {

DisplayPanel::DisplayPanel(QWidget* parent) : QWidget(parent) {
    // Qt then erases nothing beforehand, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DisplayPanel::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    // Taken before the exchange, because the origin depends on the width of the caption held at
    // the time.
    const QPointF from = CaptionOrigin();
    const QString was = std::exchange(caption_, caption);
    setAccessibleName(caption_);
    update(glyphs_.Changed(font(), from, was, CaptionOrigin(), caption_));
}

void DisplayPanel::SetColor(horae::TColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void DisplayPanel::SetFontColor(horae::TColor color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(p);
}

QPointF DisplayPanel::CaptionOrigin() const {
    const QFontMetricsF metrics(font());
    const QRectF w = metrics.tightBoundingRect(QStringLiteral("W"));
    const qreal x = (width() - metrics.horizontalAdvance(caption_)) / 2.0;
    // The box's top is negative, above the baseline: height 100 with a "W" from -40 to 0 gives 30
    // + 40 = 70.
    const qreal baseline = (height() - w.height()) / 2.0 - w.top();
    return {x, baseline};
}

void DisplayPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(color_));
    if (caption_.isEmpty()) return;
    painter.setClipRect(rect());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    glyphs_.Draw(painter, CaptionOrigin(), caption_);
}

}  // namespace horae::platform
