// SPDX-License-Identifier: MIT
#include "platform/display/glyph_cache.h"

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
// Enough for the digits, the separator and the letters at a few sub-pixel positions; past it
// the cache starts again rather than grow without end.
constexpr qsizetype kMostImages = 96;

// A premultiplied colour scaled by a coverage, rounded as Qt's raster engine rounds when it
// blends a solid colour at that coverage over transparency.
QRgb Scaled(QRgb premultiplied, uint coverage) {
    quint64 t =
        ((quint64(premultiplied) | (quint64(premultiplied) << 24)) & 0x00ff00ff00ff00ffULL) *
        coverage;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return static_cast<QRgb>(t) | static_cast<QRgb>(t >> 24);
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

void GlyphCache::Draw(QPainter& painter, const QPointF& origin, const QString& text,
                      const QRect& exposed) {
    if (!Cacheable(painter)) {
        painter.drawText(origin, text);
        return;
    }
    const QRgb color = qPremultiply(painter.pen().color().rgba());
    if (!shades_ || shades_->first != color) {
        shades_.emplace();
        shades_->first = color;
        for (uint coverage = 0; coverage < 256; ++coverage)
            shades_->second[coverage] = Scaled(color, coverage);
    }
    for (const Placed& p : LayOut(text, painter.font())) {
        const QPointF at = origin + p.position;
        QPoint whole(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
        int fx = static_cast<int>(std::lround((at.x() - whole.x()) * 64));
        int fy = static_cast<int>(std::lround((at.y() - whole.y()) * 64));
        if (fx == 64) whole.rx() += 1, fx = 0;
        if (fy == 64) whole.ry() += 1, fy = 0;
        const Image& image = ImageOf({p.font, p.glyph, fx, fy});
        if (image.coverage.isNull()) continue;
        const QRect target(whole + image.offset, image.coverage.size());
        const QRect shown = exposed.isNull() ? target : target & exposed;
        if (shown.isEmpty()) continue;
        Colour(image.coverage, shown.translated(-target.topLeft()));
        painter.drawImage(shown.topLeft(), scratch_, QRect(QPoint(), shown.size()));
    }
}

void GlyphCache::Colour(const QImage& coverage, const QRect& part) {
    if (scratch_.width() < part.width() || scratch_.height() < part.height())
        scratch_ =
            QImage(std::max(scratch_.width(), part.width()),
                   std::max(scratch_.height(), part.height()), QImage::Format_ARGB32_Premultiplied);
    const std::array<QRgb, 256>& shade = shades_->second;
    uchar* const rows = scratch_.bits();
    const qsizetype stride = scratch_.bytesPerLine();
    for (int y = 0; y < part.height(); ++y) {
        const uchar* from = coverage.constScanLine(part.y() + y) + part.x();
        auto* to = reinterpret_cast<QRgb*>(rows + y * stride);
        for (int x = 0; x < part.width(); ++x) to[x] = shade[from[x]];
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
        // Filled opaque, its alpha is the coverage the rasteriser gave each pixel.
        QImage filled(box.size(), QImage::Format_ARGB32_Premultiplied);
        filled.fill(Qt::transparent);
        {
            QPainter painter(&filled);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-box.topLeft());
            painter.fillPath(path, Qt::white);
        }
        made.coverage = filled.convertToFormat(QImage::Format_Alpha8);
        made.offset = box.topLeft();
    }
    return *images_.insert(key, made);
}

const std::vector<GlyphCache::Placed>& GlyphCache::LayOut(const QString& text, const QFont& font) {
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
        if (layouts_[i].text == text && layouts_[i].font == font) {
            recentLayout_ = i;
            return layouts_[i].glyphs;
        }
    }
    recentLayout_ = 1 - recentLayout_;
    Layout& made = layouts_[recentLayout_];
    made.text = text;
    made.font = font;
    made.glyphs.clear();
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return made.glyphs;
    // The runs' positions are on the line's baseline, one ascent below the layout's top.
    const QPointF baseline(0, line.ascent());
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            made.glyphs.push_back({run.rawFont(), glyphs[i], positions[i] - baseline});
    }
    return made.glyphs;
}

QRectF GlyphCache::Bounds(const QRawFont& font, quint32 glyph) {
    const Glyph key{font, glyph};
    if (const auto found = bounds_.constFind(key); found != bounds_.cend()) return *found;
    if (bounds_.size() >= kMostImages) bounds_.clear();
    return *bounds_.insert(key, Outline(font, glyph).boundingRect());
}

QRect GlyphCache::Changed(const QFont& font, const QPointF& fromOrigin, const QString& from,
                          const QPointF& toOrigin, const QString& to) {
    // The second text replaces the layout other than the first one's.
    const std::vector<Placed>& a = LayOut(from, font);
    const std::vector<Placed>& b = LayOut(to, font);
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
