// SPDX-License-Identifier: MIT
#pragma once
// A panel filled with its color and its caption drawn on one line, centred horizontally,
// centred vertically on the height of "W", clipped. A caption wider than the panel is drawn in
// the largest size of its font that fits. Setting an equal caption or color does nothing; a
// new caption in the same drawn font repaints only the glyphs that changed.

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>

#include "core/colors.h"
#include "platform/display/glyph_cache.h"

namespace horae::platform {

class DisplayPanel : public QWidget {
    Q_OBJECT
  public:
    explicit DisplayPanel(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    const QString& Caption() const { return caption_; }
    void SetColor(horae::TColor color);
    horae::TColor Color() const { return color_; }
    // The caption's color (the palette's window text; clWindowText unless set).
    void SetFontColor(horae::TColor color);
    // Makes the font's pixel size the size at panel height designHeight, growing and shrinking
    // with the panel's height; 0 keeps it fixed.
    void SetDesignHeight(int designHeight);
    // Where the caption's baseline starts: centred across, the "W" box centred down.
    QPointF CaptionOrigin() const;
    // The font the caption is drawn in: the panel's font, grown and fitted.
    const QFont& DrawnFont() const;
    // Tells assistive technology the caption shown now, as a cue rather than a tick.
    void Announce();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // The drawn font and origin, worked out again only after the caption, the font or the size
    // changed (a hidden widget gets no resize events, so the size is compared too).
    struct Layout {
        QSize size;
        QFont font;
        QPointF origin;
    };
    const Layout& CurrentLayout() const;
    Layout ComputeLayout() const;

    QString caption_;
    horae::TColor color_ = horae::TColor::clAqua;
    int designHeight_ = 0;
    mutable std::optional<Layout> layout_;
    // The tight box of "W" in the drawn font, which centres the caption down.
    mutable std::optional<std::pair<QFont, QRectF>> wBox_;
    GlyphCache glyphs_;
};

}  // namespace horae::platform
