// SPDX-License-Identifier: MIT
#pragma once
// Draws a line of text in a large font from images of its glyphs, each filled once per font,
// colour and sub-pixel position: Qt fills the outlines of glyphs this large again on every paint.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QtGlobal>

class QFont;
class QPainter;

namespace horae::platform {

class GlyphCache {
  public:
    // As painter.drawText(origin, text) with the painter's font and pen colour.
    void Draw(QPainter& painter, const QPointF& origin, const QString& text);

    // What differs between one text drawn at its origin and another at its own, in the same
    // font: the box around the glyphs that are not the same glyph at the same place. One
    // rectangle: under a clip of several, Qt blends images row by row on its thread pool.
    QRect Changed(const QFont& font, const QPointF& fromOrigin, const QString& from,
                  const QPointF& toOrigin, const QString& to);

    // Images held: one per glyph, colour and sub-pixel position drawn so far.
    qsizetype size() const { return images_.size(); }

  private:
    struct Key {
        QRawFont font;
        quint32 glyph;
        QRgb color;
        int fractionX;  // sub-pixel position in 1/64 px, as the rasteriser resolves it
        int fractionY;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) noexcept {
            return qHashMulti(seed, key.font, key.glyph, key.color, key.fractionX, key.fractionY);
        }
    };
    // A glyph's coverage in its colour, and where its top left goes from the whole pixel of
    // its position.
    struct Image {
        QImage image;
        QPoint offset;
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

    QHash<Key, Image> images_;
    QHash<Glyph, QRectF> bounds_;
};

}  // namespace horae::platform
