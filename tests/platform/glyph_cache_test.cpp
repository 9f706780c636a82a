// SPDX-License-Identifier: MIT
// The glyph cache against Qt's own text drawing, pixel by pixel, at the sizes the forms use, and
// the region a caption change repaints.
#include "platform/display/glyph_cache.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "platform/display/display_panel.h"
#include "platform/forms/widgets.h"
#include "tests/support/wait_for.h"

namespace horae::platform {
namespace {

using horae::testing::WaitFor;

// Both images in a pixel comparison must be the same size. At 900 by 260 the canvas holds 234000
// pixels, the measure for the limits on differing pixels below.
constexpr QSize kCanvas(900, 260);

QFont Digits(int pixels) { return DesignFont(QStringLiteral("Times New Roman"), pixels, true); }

// The text drawn on a filled canvas, by Qt or from the cache.
QImage Drawn(const QFont& font, const QColor& ink, const QPointF& origin, const QString& text,
             GlyphCache* cache) {
    // Compare reads the scan lines as QRgb, so the format has to be a 32-bit one. RGB32 is also
    // opaque, which keeps alpha out of the comparison.
    QImage image(kCanvas, QImage::Format_RGB32);
    // Cyan differs from each ink used in these tests, so drawn text changes pixels. White ink, for
    // instance, shows in the red channel alone.
    image.fill(QColor(0, 255, 255));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(ink);
    if (cache)
        cache->Draw(painter, origin, text);
    else
        painter.drawText(origin, text);
    return image;
}

// The largest difference of one colour channel, and how many pixels differ at all.
struct Difference {
    int most = 0;
    int pixels = 0;
};
// Walks the size of `a` and reads `b` at the same coordinates, so `b` must be at least as large.
// `most` is the largest gap in a single channel, not a sum: (0, 255, 255) against (3, 250, 255)
// gives 5.
Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (pa[x] == pb[x]) continue;
            ++d.pixels;
            d.most = std::max({d.most, std::abs(qRed(pa[x]) - qRed(pb[x])),
                               std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                               std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
        }
    }
    return d;
}

TEST(GlyphCache, DrawsWhatDrawTextDrawsAtTheDesignSizes) {
    struct Case {
        int pixels;
        QString text;
        QColor ink;
        QPointF origin;
    };
    // One cache for all: what it keeps of one text, font or colour must not show in another.
    const Case cases[] = {
        {173, QStringLiteral("12:34:56"), Qt::black, {20.0, 200.0}},
        {140, QStringLiteral("12:34:56"), Qt::black, {20.0, 200.0}},
        {173, QStringLiteral("07:08:09"), Qt::black, {20.5, 200.0}},
        {140, QStringLiteral("0:59:59"), Qt::black, {33.25, 180.5}},
        {120, QStringLiteral("STOP"), Qt::white, {100.75, 150.0}},
        {120, QStringLiteral("1:00:00"), QColor(0, 128, 0), {0.0, 140.0}},
        // Below Qt's own glyph cache limit the cache leaves the drawing to Qt.
        {21, QStringLiteral("0:04:59"), QColor(0, 128, 0), {10.5, 40.0}},
    };
    GlyphCache cache;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.text + QStringLiteral(" at %1 px").arg(c.pixels)).toStdString());
        // The cache is shared by the cases, so growth is measured from here and not from zero.
        const qsizetype before = cache.size();
        const QImage expected = Drawn(Digits(c.pixels), c.ink, c.origin, c.text, nullptr);
        const QImage drawn = Drawn(Digits(c.pixels), c.ink, c.origin, c.text, &cache);
        // Guards against a hollow pass: two blank images would also agree. The text must change
        // more than ten pixels per pixel of font size against an empty drawing, so more than 1730
        // at 173.
        ASSERT_GT(Compare(expected, Drawn(Digits(c.pixels), c.ink, c.origin, {}, nullptr)).pixels,
                  c.pixels * 10)
            << "the text shows";
        const Difference d = Compare(expected, drawn);
        // Where two glyphs' edges share a pixel, blending them one after the other rounds a
        // little otherwise than filling them as one outline.
        EXPECT_LE(d.most, 4) << d.pixels << " pixels differ";
        // Limits the spread as well as the strength: small rounding differences may touch at most
        // 100 of the canvas's 234000 pixels.
        EXPECT_LE(d.pixels, 100);
        // Splits the cases at 64: those of 120 and up must add images, while the one of 21 must
        // leave the size alone. Each large case therefore needs something not yet held, as
        // "07:08:09" brings digits that "12:34:56" lacks.
        if (c.pixels > 64) {
            EXPECT_GT(cache.size(), before) << "drawn from the cache";
            const qsizetype images = cache.size();
            // The image is dropped on purpose, as only the effect on the cache's size matters.
            Drawn(Digits(c.pixels), c.ink, c.origin, c.text, &cache);
            EXPECT_EQ(cache.size(), images) << "the second drawing reuses the images";
        } else {
            EXPECT_EQ(cache.size(), before);
        }
    }
}

TEST(GlyphCache, ANewColourIsDrawnInThatColourFromTheSameImages) {
    GlyphCache cache;
    const QFont font = Digits(140);
    // Black fills the cache first, so the colours that follow have existing images to reuse or get
    // wrong.
    Drawn(font, Qt::black, {10, 180}, QStringLiteral("8"), &cache);
    const qsizetype images = cache.size();
    // The last ink is half transparent (alpha 128), so blending with the background is compared
    // too.
    for (const QColor& ink : {QColor(Qt::red), QColor(0, 128, 0), QColor(255, 255, 0, 128)}) {
        SCOPED_TRACE(ink.name(QColor::HexArgb).toStdString());
        const QImage drawn = Drawn(font, ink, {10, 180}, QStringLiteral("8"), &cache);
        // A single glyph has no neighbour to share edge pixels with, so the limit is tighter than
        // the 4 allowed for whole texts.
        EXPECT_LE(Compare(Drawn(font, ink, {10, 180}, QStringLiteral("8"), nullptr), drawn).most,
                  2);
    }
    EXPECT_EQ(cache.size(), images) << "a colour is not held as images of its own";
}

TEST(GlyphCache, DrawsOnlyTheGlyphsThatReachTheExposedRectangle) {
    const QFont font = Digits(173);
    const QPointF origin(20, 200);
    const QString text = QStringLiteral("12:34:57");
    // The right half of the last digit.
    QRect exposed = GlyphCache().Changed(font, origin, QStringLiteral("12:34:56"), origin, text);
    ASSERT_FALSE(exposed.isEmpty());
    // setLeft moves the left edge and keeps the right one, so the rectangle shrinks: from 100..199
    // it becomes 149..199.
    exposed.setLeft(exposed.center().x());

    const QImage whole = Drawn(font, Qt::black, origin, text, nullptr);
    QImage part(kCanvas, QImage::Format_RGB32);
    part.fill(QColor(0, 255, 255));
    {
        // The inner scope ends the painter before the image is read. The cache starts empty, so
        // what appears comes from this one call.
        GlyphCache cache;
        QPainter painter(&part);
        painter.setFont(font);
        painter.setPen(Qt::black);
        cache.Draw(painter, origin, text, exposed);
    }
    // No tolerance here, unlike the comparison of whole texts: inside the exposed rectangle the
    // result must equal Qt's exactly.
    EXPECT_EQ(Compare(whole.copy(exposed), part.copy(exposed)).pixels, 0)
        << "every glyph reaching it drawn";
    // The glyphs that do not reach it, to its left, are not drawn at all.
    const QRect hours(0, 0, exposed.left(), kCanvas.height());
    // Qt's image holds the full text in this area and the partial one should not, so a large
    // difference is the passing result.
    EXPECT_GT(Compare(whole.copy(hours), part.copy(hours)).pixels, 1000) << "the rest left out";
}

TEST(GlyphCache, ChangedCoversEveryPixelThatDiffersAndNoMore) {
    struct Case {
        QString from;
        QPointF fromOrigin;
        QString to;
        QPointF toOrigin;
        bool whole;  // every glyph moves or changes
    };
    // Covers one changed digit, a carry over several digits, a text that grows and moves, an
    // unchanged beginning at a new origin, and an empty text on either side.
    const Case cases[] = {
        {QStringLiteral("12:34:56"), {20, 200}, QStringLiteral("12:34:57"), {20, 200}, false},
        {QStringLiteral("12:34:59"), {20, 200}, QStringLiteral("12:35:00"), {20, 200}, false},
        {QStringLiteral("9:59"), {300.5, 200}, QStringLiteral("10:00"), {260, 200}, true},
        {QStringLiteral("12:34"), {300, 200}, QStringLiteral("12:34:5"), {200, 200}, true},
        {QString(), {20, 200}, QStringLiteral("STOP"), {20, 200}, true},
        {QStringLiteral("0:00:01"), {20, 200}, QString(), {20, 200}, true},
    };
    const QFont font = Digits(173);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.from + QStringLiteral(" -> ") + c.to).toStdString());
        const QImage a = Drawn(font, Qt::black, c.fromOrigin, c.from, nullptr);
        const QImage b = Drawn(font, Qt::black, c.toOrigin, c.to, nullptr);
        // A fresh cache for each case shows that the answer needs no earlier drawing.
        const QRect changed = GlyphCache().Changed(font, c.fromOrigin, c.from, c.toOrigin, c.to);
        int outside = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && !changed.contains(QPoint(x, y))) ++outside;
        EXPECT_EQ(outside, 0) << "differing pixels left out";
        // The hours' first digit stays where it was unless everything moves.
        EXPECT_EQ(changed.contains(QPoint(static_cast<int>(c.fromOrigin.x()) + 40, 150)), c.whole);
    }
}

// Event filter that gathers the regions of the paint events sent to the watched object. Returning
// false lets each event go on, so the widget still paints itself.
class PaintRegions : public QObject {
  public:
    QRegion painted;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Regions are united, not replaced, so an extra repaint elsewhere would show in the final
        // comparison.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(DisplayPanel, ANewCaptionRepaintsOnlyTheGlyphsThatChanged) {
    DisplayPanel panel;
    panel.resize(671, 319);
    panel.setFont(Digits(173));
    panel.SetCaption(QStringLiteral("12:34:56"));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    PaintRegions regions;
    panel.installEventFilter(&regions);
    // Lets paints left over from showing the window arrive, then discards them. Otherwise they
    // would count towards the caption change.
    QTest::qWait(20);
    regions.painted = QRegion();

    // Taken before the change and used for both captions, so the expected region assumes that
    // swapping 6 for 7 does not shift the text.
    const QPointF origin = panel.CaptionOrigin();
    panel.SetCaption(QStringLiteral("12:34:57"));
    ASSERT_TRUE(WaitFor([&] { return !regions.painted.isEmpty(); }, 2000));
    EXPECT_EQ(regions.painted,
              QRegion(GlyphCache().Changed(panel.DrawnFont(), origin, QStringLiteral("12:34:56"),
                                           origin, QStringLiteral("12:34:57"))));
    // The expected region above comes from Changed itself, so this is an independent bound: 671 /
    // 4 is 167, and the repainted width must stay below it.
    EXPECT_LT(regions.painted.boundingRect().width(), panel.width() / 4);

    // Cleared again, or the caption's region would end the next wait before the colour change has
    // painted anything.
    regions.painted = QRegion();
    panel.SetColor(TColor::clRed);
    ASSERT_TRUE(WaitFor([&] { return !regions.painted.isEmpty(); }, 2000));
    EXPECT_EQ(regions.painted, QRegion(panel.rect())) << "a new colour repaints it all";
}

}  // namespace
}  // namespace horae::platform
