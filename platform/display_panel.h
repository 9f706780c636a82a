#pragma once
// A panel filled with its colour and its caption drawn on one line, centred horizontally,
// centred vertically on the height of "W", clipped. Setting an equal caption or colour does
// nothing; a new caption repaints only the glyphs that changed.

#include <QPointF>
#include <QString>
#include <QWidget>

#include "core/colors.h"
#include "platform/glyph_cache.h"

namespace horae::platform {

class DisplayPanel : public QWidget {
    Q_OBJECT
  public:
    explicit DisplayPanel(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    const QString& Caption() const { return caption_; }
    void SetColor(horae::TColor color);
    horae::TColor Color() const { return color_; }
    // The caption's colour (the palette's window text; clWindowText unless set).
    void SetFontColor(horae::TColor color);
    // Where the caption's baseline starts: centred across, the "W" box centred down.
    QPointF CaptionOrigin() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    horae::TColor color_ = horae::TColor::clAqua;
    GlyphCache glyphs_;
};

}  // namespace horae::platform
