// SPDX-License-Identifier: MIT
#include "platform/display/display_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <utility>

#include "platform/display/named_color.h"
#include "platform/display/text_fit.h"

namespace horae::platform {
namespace {

// How wide the caption is: its advance, and the width it needs to show whole when centred by
// that advance (plus, on both sides, whatever ink reaches beyond it).
struct Width {
    qreal advance;
    qreal needed;
};
Width WidthOf(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(text);
    const QRectF ink = metrics.tightBoundingRect(text);
    const qreal overhang = std::max({0.0, -ink.left(), ink.right() - advance});
    return {advance, advance + 2 * overhang};
}

// The display as assistive technology sees it: a label named by the form, whose value is the
// caption shown.
class DisplayPanelAccessible : public QAccessibleWidget {
  public:
    explicit DisplayPanelAccessible(DisplayPanel* panel)
        : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return static_cast<const DisplayPanel*>(widget())->Caption();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* DisplayPanelFactory(const QString& /*className*/, QObject* object) {
    if (auto* panel = qobject_cast<DisplayPanel*>(object)) return new DisplayPanelAccessible(panel);
    return nullptr;
}

}  // namespace

DisplayPanel::DisplayPanel(QWidget* parent) : QWidget(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(DisplayPanelFactory);
        return true;
    }();
    (void)factoryInstalled;
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DisplayPanel::SetCaption(const QString& caption) {
    if (caption == caption_) return;
    const Layout was = CurrentLayout();
    const QString wasCaption = std::exchange(caption_, caption);
    layout_.reset();
    const Layout& now = CurrentLayout();
    if (now.font == was.font)
        update(glyphs_.Changed(now.font, was.origin, wasCaption, now.origin, caption_));
    else
        update();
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

void DisplayPanel::SetDesignHeight(int designHeight) {
    designHeight_ = designHeight;
    layout_.reset();
    update();
}

void DisplayPanel::Announce() {
    QAccessibleValueChangeEvent event(this, caption_);
    QAccessible::updateAccessibility(&event);
}

const DisplayPanel::Layout& DisplayPanel::CurrentLayout() const {
    if (!layout_ || layout_->size != size()) layout_ = ComputeLayout();
    return *layout_;
}

DisplayPanel::Layout DisplayPanel::ComputeLayout() const {
    QFont drawn = font();
    const int designSize = drawn.pixelSize();
    std::optional<qreal> advance;
    if (designSize > 0 && !caption_.isEmpty()) {
        const int grown =
            designHeight_ > 0 ? GrownPixelSize(designSize, designHeight_, height()) : designSize;
        drawn.setPixelSize(grown);
        Width measured = WidthOf(drawn, caption_);
        const int fitted = FittedPixelSize(measured.needed, grown, width());
        if (fitted != grown) {
            int size = fitted;
            drawn.setPixelSize(size);
            measured = WidthOf(drawn, caption_);
            // Widths do not scale exactly with the size (hinting): step down until it really
            // fits.
            while (size > 1 && measured.needed > width()) {
                drawn.setPixelSize(--size);
                measured = WidthOf(drawn, caption_);
            }
        }
        advance = measured.advance;
    }
    // The "W" box depends on the font only, and a caption change mostly keeps the font.
    if (!wBox_ || wBox_->first != drawn)
        wBox_.emplace(drawn, QFontMetricsF(drawn).tightBoundingRect(QStringLiteral("W")));
    const QRectF& w = wBox_->second;
    if (!advance) advance = QFontMetricsF(drawn).horizontalAdvance(caption_);
    const qreal x = (width() - *advance) / 2.0;
    const qreal baseline = (height() - w.height()) / 2.0 - w.top();
    return {size(), drawn, {x, baseline}};
}

QPointF DisplayPanel::CaptionOrigin() const { return CurrentLayout().origin; }

const QFont& DisplayPanel::DrawnFont() const { return CurrentLayout().font; }

void DisplayPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(color_));
    if (caption_.isEmpty()) return;
    painter.setClipRect(rect());
    const Layout& layout = CurrentLayout();
    painter.setFont(layout.font);
    painter.setPen(palette().color(QPalette::WindowText));
    glyphs_.Draw(painter, layout.origin, caption_, event->rect());
}

void DisplayPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) layout_.reset();
}

}  // namespace horae::platform
