// SPDX-License-Identifier: MIT
#include "platform/display/display_panel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRect>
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

// The display as assistive technology sees it: a label named by the form whose text is the
// caption, read on request (a screen reader's review of the screen).
class DisplayPanelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit DisplayPanelAccessible(DisplayPanel* panel)
        : QAccessibleWidget(panel, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Caption();
        return QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override {
        return Caption().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Caption().size()); }
    // The cell of the character as drawn: its advance across, the font's line down.
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount()) return {};
        const QFontMetricsF metrics(Panel()->DrawnFont());
        const QPointF origin = Panel()->CaptionOrigin();
        const qreal left = origin.x() + metrics.horizontalAdvance(Caption().left(offset));
        const QRectF cell(left, origin.y() - metrics.ascent(),
                          metrics.horizontalAdvance(Caption().at(offset)), metrics.height());
        return QRect(Panel()->mapToGlobal(cell.topLeft().toPoint()), cell.size().toSize());
    }
    int offsetAtPoint(const QPoint& point) const override {
        for (int i = 0; i < characterCount(); ++i) {
            if (characterRect(i).contains(point)) return i;
        }
        return -1;
    }
    // Nothing is selected and there is no caret: the text is only shown.
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

  private:
    const DisplayPanel* Panel() const { return static_cast<const DisplayPanel*>(widget()); }
    const QString& Caption() const { return Panel()->Caption(); }
};

// A cue's carrier: no size, nothing drawn; assistive technology sees a notification named with
// the cue while it is shown.
class Cue : public QWidget {
  public:
    using QWidget::QWidget;
};

QAccessibleInterface* DisplayPanelFactory(const QString& /*className*/, QObject* object) {
    if (auto* panel = qobject_cast<DisplayPanel*>(object)) return new DisplayPanelAccessible(panel);
    if (auto* cue = dynamic_cast<Cue*>(object))
        return new QAccessibleWidget(cue, QAccessible::Notification);
    return nullptr;
}

// Waits for the window's activation, then announces the cue on the next turn of the event
// loop, after the activation's own accessibility events; or when the wait runs out.
class ActivationWait : public QObject {
  public:
    ActivationWait(DisplayPanel* panel, QWidget* window, QString cue)
        : QObject(panel), panel_(panel), cue_(std::move(cue)) {
        window->installEventFilter(this);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            panel_->Announce(cue_);
            deleteLater();
        });
        timer_.start(DisplayPanel::kActivationWaitMs);
    }

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) timer_.start(0);
        return false;
    }

  private:
    DisplayPanel* panel_;
    QString cue_;
    QTimer timer_;
};

}  // namespace

DisplayPanel::DisplayPanel(QWidget* parent) : QWidget(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(DisplayPanelFactory);
        return true;
    }();
    (void)factoryInstalled;
    setAttribute(Qt::WA_OpaquePaintEvent);
    cue_ = new Cue(this);
    cue_->setGeometry(0, 0, 0, 0);
    cue_->hide();
    cueTimer_.setSingleShot(true);
    cueTimer_.setInterval(kCueShownMs);
    connect(&cueTimer_, &QTimer::timeout, cue_, &QWidget::hide);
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

void DisplayPanel::Announce(const QString& cue) {
    // Hidden and shown again, so that a cue repeated while shown is announced again.
    cue_->hide();
    cue_->setAccessibleName(cue);
    cue_->show();
    cueTimer_.start();
}

void DisplayPanel::AnnounceOnceActive(const QString& cue) {
    delete activationWait_;
    if (window()->isActiveWindow())
        Announce(cue);
    else
        activationWait_ = new ActivationWait(this, window(), cue);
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
