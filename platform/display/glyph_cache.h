// SPDX-License-Identifier: MIT
#pragma once
// Draws a line of text in a large font from images of its glyphs, each filled once per font and
// sub-pixel position and coloured when drawn: Qt fills the outlines of glyphs this large again
// on every paint.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace horae::platform {

class GlyphCache {
  public:
    // As painter.drawText(origin, text) with the painter's font and pen colour, drawn only
    // inside `exposed` (in the painter's coordinates; null for everywhere).
    void Draw(QPainter& painter, const QPointF& origin, const QString& text,
              const QRect& exposed = QRect());

    // What differs between one text drawn at its origin and another at its own, in the same
    // font: the box around the glyphs that are not the same glyph at the same place. One
    // rectangle: under a clip of several, Qt blends images row by row on its thread pool.
    QRect Changed(const QFont& font, const QPointF& fromOrigin, const QString& from,
                  const QPointF& toOrigin, const QString& to);

    // Images held: one per glyph and sub-pixel position drawn so far.
    qsizetype size() const { return images_.size(); }

  private:
    struct Key {
        QRawFont font;
        quint32 glyph;
        int fractionX;  // sub-pixel position in 1/64 px, as the rasteriser resolves it
        int fractionY;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) noexcept {
            return qHashMulti(seed, key.font, key.glyph, key.fractionX, key.fractionY);
        }
    };
    // A glyph's coverage (8-bit alpha), and where its top left goes from the whole pixel of
    // its position.
    struct Image {
        QImage coverage;
        QPoint offset;
    };
    // A glyph of a laid-out text and where its origin is from the text's baseline origin.
    struct Placed {
        QRawFont font;
        quint32 glyph;
        QPointF position;
    };
    // A text laid out in a font.
    struct Layout {
        QString text;
        QFont font;
        std::vector<Placed> glyphs;
    };

    struct Glyph {
        QRawFont font;
        quint32 glyph;
        friend bool operator==(const Glyph&, const Glyph&) = default;
        friend size_t qHash(const Glyph& key, size_t seed = 0) noexcept {
            return qHashMulti(seed, key.font, key.glyph);
        }
    };

    const Image& ImageOf(const Key& key);
    // The outline's bounding box, from its origin.
    QRectF Bounds(const QRawFont& font, quint32 glyph);
    // The text's glyphs in the font. The last two texts used are kept, so that a caption change
    // (the old and the new text compared, then the new one drawn) lays out each text once; a
    // text laid out replaces the one used less recently.
    const std::vector<Placed>& LayOut(const QString& text, const QFont& font);
    // The part of a coverage image in the colour of shades_, premultiplied, at the top left of
    // scratch_ (grown as needed, never shrunk).
    void Colour(const QImage& coverage, const QRect& part);

    QHash<Key, Image> images_;
    QHash<Glyph, QRectF> bounds_;
    std::array<Layout, 2> layouts_;
    std::size_t recentLayout_ = 0;
    QImage scratch_;
    // A premultiplied colour and its pixel at each coverage.
    std::optional<std::pair<QRgb, std::array<QRgb, 256>>> shades_;
};

}  // namespace horae::platform
