// SPDX-License-Identifier: MIT
#include "platform/glyph_cache.h"

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

namespace horae::platform {
namespace {

// Up to this pixel size Qt draws glyphs from its own cache of glyphs the font engine rendered,
// which an outline fill would not match; above it, it fills their outlines as this class does.
constexpr int kLargestQtCachedPixelSize = 64;
// Enough for the digits, the separator and the letters of a few colours and positions; past
// it the cache starts again rather than grow without end.
constexpr qsizetype kMostImages = 96;

// A glyph of the laid-out text and where its origin is from the text's baseline origin.
struct Placed {
    QRawFont font;
    quint32 glyph;
    QPointF position;
};

std::vector<Placed> LayOut(const QString& text, const QFont& font, QPaintDevice* device) {
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<Placed> placed;
    if (!line.isValid()) return placed;
    // The runs' positions are on the line's baseline, one ascent below the layout's top.
    const QPointF baseline(0, line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            placed.push_back({run.rawFont(), glyphs[i], positions[i] - baseline});
    }
    return placed;
}

QPainterPath Outline(const QRawFont& font, quint32 glyph) {
    QPainterPath path = font.pathForGlyph(glyph);
    // As Qt fills text: contours of a glyph may overlap.
    path.setFillRule(Qt::WindingFill);
    return path;
}

// Drawing from images gives drawText's pixels only on a plain, whole-pixel device transform and
// for a solid pen drawn over what is there.
bool Cacheable(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
           t.dy() == std::floor(t.dy()) && painter.pen().style() != Qt::NoPen &&
           painter.pen().brush().style() == Qt::SolidPattern && painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.testRenderHint(QPainter::TextAntialiasing) &&
           !(painter.font().styleStrategy() & QFont::NoAntialias) &&
           QFontInfo(painter.font()).pixelSize() > kLargestQtCachedPixelSize;
}

}  // namespace

void GlyphCache::Draw(QPainter& painter, const QPointF& origin, const QString& text) {
    if (!Cacheable(painter)) {
        painter.drawText(origin, text);
        return;
    }
    const QRgb color = painter.pen().color().rgba();
    for (const Placed& p : LayOut(text, painter.font(), painter.device())) {
        const QPointF at = origin + p.position;
        QPoint whole(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
        int fx = static_cast<int>(std::lround((at.x() - whole.x()) * 64));
        int fy = static_cast<int>(std::lround((at.y() - whole.y()) * 64));
        if (fx == 64) whole.rx() += 1, fx = 0;
        if (fy == 64) whole.ry() += 1, fy = 0;
        const Image& image = ImageOf({p.font, p.glyph, color, fx, fy});
        if (!image.image.isNull()) painter.drawImage(whole + image.offset, image.image);
    }
}

const GlyphCache::Image& GlyphCache::ImageOf(const Key& key) {
    if (const auto found = images_.constFind(key); found != images_.cend()) return *found;
    if (images_.size() >= kMostImages) images_.clear();
    QPainterPath path = Outline(key.font, key.glyph);
    Image made;
    if (!path.isEmpty()) {
        path.translate(key.fractionX / 64.0, key.fractionY / 64.0);
        // One pixel around the outline for its antialiased edge.
        const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        made.image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        made.image.fill(Qt::transparent);
        made.offset = box.topLeft();
        QPainter painter(&made.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-box.topLeft());
        painter.fillPath(path, QColor::fromRgba(key.color));
    }
    return *images_.insert(key, made);
}

QRectF GlyphCache::Bounds(const QRawFont& font, quint32 glyph) {
    const Glyph key{font, glyph};
    if (const auto found = bounds_.constFind(key); found != bounds_.cend()) return *found;
    if (bounds_.size() >= kMostImages) bounds_.clear();
    return *bounds_.insert(key, Outline(font, glyph).boundingRect());
}

QRect GlyphCache::Changed(const QFont& font, const QPointF& fromOrigin, const QString& from,
                          const QPointF& toOrigin, const QString& to) {
    const std::vector<Placed> a = LayOut(from, font, nullptr);
    const std::vector<Placed> b = LayOut(to, font, nullptr);
    // Two pixels around each outline: its antialiased edge, and the hinting of small fonts
    // drawn by Qt.
    auto box = [this](const Placed& p, const QPointF& origin) {
        return Bounds(p.font, p.glyph)
            .translated(origin + p.position)
            .toAlignedRect()
            .adjusted(-2, -2, 2, 2);
    };
    QRect changed;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i < a.size() && i < b.size() && a[i].glyph == b[i].glyph && a[i].font == b[i].font &&
            fromOrigin + a[i].position == toOrigin + b[i].position)
            continue;
        if (i < a.size()) changed |= box(a[i], fromOrigin);
        if (i < b.size()) changed |= box(b[i], toOrigin);
    }
    return changed;
}

}  // namespace horae::platform
