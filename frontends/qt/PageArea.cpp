#include "frontends/qt/PageArea.h"

#include "frontends/qt/TextLines.h"

#include "frontends/qt/PageView.h"
#include "frontends/qt/QtImages.h"
#include "platform/ui/Control.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Page.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace rw::qt {

namespace {

constexpr int kMinimumBand = 58; // without a header bitmap
constexpr int kPageGap = 4;      // between the band and the page under it
constexpr int kPageBottom = 6;   // under a page with a header band, above the separator
constexpr int kTitleLeft = 16;   // the header title, from the band's leading edge
constexpr int kTitleTop = 10;
constexpr int kSubtitleLeft = 32; // the subtitle is indented under the title
constexpr int kSubtitleGap = 3;
constexpr int kBitmapRoom = 72; // kept free at the band's trailing end for the bitmap's picture
constexpr int kBandBottomMargin = 8;
constexpr int kWatermarkGap = 8; // between the watermark's area and the page's first control
const QColor kBandColour(255, 255, 255);
const QColor kBandTextColour(0, 0, 0);

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool hidesHeader(const ui::Page& page) {
    return (page.flags() & ui::PSP_HIDEHEADER) != 0;
}

// A page's layout size in pixels, from its own font's dialog units.
QSize layoutSize(const ui::Page& page) {
    const res::DialogTemplate* layout = page.layout();
    if (layout == nullptr)
        return QSize();
    int cx = 0, cy = 0;
    ui::frontEnd().dialogBaseUnits(layout->fontFace, layout->fontPoints, cx, cy);
    return QSize((layout->width * cx + 2) / 4, (layout->height * cy + 4) / 8);
}

} // namespace

PageArea::PageArea(const ui::Sheet& sheet, const QFont& frameFont, QWidget* parent)
    : QWidget(parent), sheet_(sheet), titleFont_(frameFont), subtitleFont_(frameFont) {
    setObjectName(QStringLiteral("pageArea"));
    titleFont_.setBold(true);
    watermark_ = bitmapImage(ui::sheetBitmap(sheet.watermark()));
    header_ = bitmapImage(ui::sheetBitmap(sheet.header()));
    setAutoFillBackground(false);
}

void PageArea::addPage(PageView* view) {
    views_.push_back(view);
    view->hide();
}

const ui::Page* PageArea::shownPage() const {
    return sheet_.page(shown_);
}

bool PageArea::headerShown() const {
    const ui::Page* p = shownPage();
    return p != nullptr && !hidesHeader(*p);
}

QString PageArea::headerTitle() const {
    const ui::Page* p = shownPage();
    return p != nullptr && !hidesHeader(*p) ? fromUtf8(p->headerTitle()) : QString();
}

QString PageArea::headerSubtitle() const {
    const ui::Page* p = shownPage();
    return p != nullptr && !hidesHeader(*p) ? fromUtf8(p->headerSubtitle()) : QString();
}

void PageArea::showPage(int index) {
    shown_ = index;
    layoutPages();
    for (std::size_t i = 0; i < views_.size(); ++i)
        views_[i]->setVisible(static_cast<int>(i) == index);
    update();
}

int PageArea::measureBand(int width) const {
    // Word-wrapped measuring shapes every header text again: the answer is kept for as long as
    // the width and the texts stay the same (layout passes ask for it many times).
    std::vector<std::string> texts;
    for (int i = 0; i < sheet_.pageCount(); ++i) {
        const ui::Page* p = sheet_.page(i);
        if (p == nullptr || hidesHeader(*p))
            continue;
        texts.push_back(p->headerTitle());
        texts.push_back(p->headerSubtitle());
    }
    if (band_.height >= 0 && band_.width == width && band_.texts == texts)
        return band_.height;
    // The band is as high as its bitmap, or higher when the texts of some page need it.
    int band = kMinimumBand;
    const QFontMetrics title(titleFont_), subtitle(subtitleFont_);
    const int room = std::max(40, width - kSubtitleLeft - kBitmapRoom);
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        const int t =
            title.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, fromUtf8(texts[i]))
                .height();
        const int s =
            subtitle.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, fromUtf8(texts[i + 1]))
                .height();
        band = std::max(band, kTitleTop + t + kSubtitleGap + s + kBandBottomMargin);
    }
    band_.width = width;
    band_.texts = std::move(texts);
    band_.height = std::max(band, header_.isNull() ? 0 : header_.height());
    return band_.height;
}

int PageArea::bandHeight() const {
    return measureBand(sizeHint().width());
}

QSize PageArea::sizeHint() const {
    int width = 0, outer = 0, inner = 0;
    for (int i = 0; i < sheet_.pageCount(); ++i) {
        const ui::Page* p = sheet_.page(i);
        if (p == nullptr)
            continue;
        const QSize s = layoutSize(*p);
        width = std::max(width, s.width());
        if (hidesHeader(*p))
            outer = std::max(outer, s.height());
        else
            inner = std::max(inner, s.height());
    }
    // The watermark is never cut: the frame is at least as high as it.
    int height = std::max(outer, watermark_.isNull() ? 0 : watermark_.height());
    if (inner > 0)
        height = std::max(height, measureBand(width) + kPageGap + inner + kPageBottom);
    return QSize(width, height);
}

QRect PageArea::pageRect(const ui::Page& page) const {
    if (hidesHeader(page))
        return rect();
    const int top = bandHeight() + kPageGap;
    return QRect(0, top, width(), std::max(0, height() - top - kPageBottom));
}

void PageArea::layoutPages() {
    for (PageView* v : views_)
        v->setGeometry(pageRect(v->page()));
}

void PageArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void PageArea::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

QRect PageArea::titleRect() const {
    const int room = width() - kTitleLeft - kBitmapRoom;
    const QFontMetrics m(titleFont_);
    const int h =
        m.boundingRect(QRect(0, 0, std::max(1, room), 1000), Qt::TextWordWrap, headerTitle())
            .height();
    return QStyle::visualRect(layoutDirection(), rect(), QRect(kTitleLeft, kTitleTop, room, h));
}

QRect PageArea::subtitleRect() const {
    const QRect title = titleRect();
    const int room = width() - kSubtitleLeft - kBitmapRoom;
    const int top = title.bottom() + 1 + kSubtitleGap;
    return QStyle::visualRect(layoutDirection(), rect(),
                              QRect(kSubtitleLeft, top, std::max(1, room), bandHeight() - top));
}

QColor PageArea::bandColour() {
    return kBandColour;
}

QColor PageArea::bandTextColour() {
    return kBandTextColour;
}

QRect PageArea::watermarkRect() const {
    const ui::Page* page = shownPage();
    int room = watermark_.isNull() ? 0 : watermark_.width();
    if (page != nullptr) {
        // The left part of the page that its controls leave free, less a gap before them.
        int first = width();
        for (const auto& control : page->controls())
            if (control->visible())
                first = std::min(first, control->pixelRect().x);
        if (first < width())
            room = std::max(room, first - kWatermarkGap);
    }
    return QStyle::visualRect(layoutDirection(), rect(), QRect(0, 0, room, height()));
}

void PageArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // On a scaled screen the bitmaps are enlarged: smoothly, not as blocks of pixels.
    const bool scaled = devicePixelRatioF() != 1.0;
    const auto drawPicture = [&](const QPoint& at, const QImage& image) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
        painter.drawImage(at, image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    };
    const ui::Page* page = shownPage();
    if (page == nullptr)
        return;

    if (hidesHeader(*page)) {
        // The page's face follows the palette (its texts do too).
        painter.fillRect(rect(), palette().color(QPalette::Base));
        if (watermark_.isNull())
            return;
        // The watermark at its own size (the frame is at least as high), centred across the
        // free part at the page's leading side; each row's edge colour carries the picture out
        // to the area's sides, so the whole area shows it and nothing of it is cut.
        const QImage image = mirrored ? watermark_.mirrored(true, false) : watermark_;
        const QRect area = watermarkRect();
        const int x = area.x() + std::max(0, (area.width() - image.width()) / 2);
        const int rows = std::min(image.height(), area.height());
        // The first and last columns stretched sideways: each row keeps its own colour.
        const int left = x - area.x(), right = area.right() + 1 - x - image.width();
        if (left > 0 && rows > 0)
            painter.drawImage(QRect(area.x(), 0, left, rows), image, QRect(0, 0, 1, rows));
        if (right > 0 && rows > 0)
            painter.drawImage(QRect(x + image.width(), 0, right, rows), image,
                              QRect(image.width() - 1, 0, 1, rows));
        if (area.height() > image.height())
            painter.fillRect(
                QRect(area.x(), image.height(), area.width(), area.height() - image.height()),
                QColor::fromRgba(image.pixel(0, image.height() - 1)));
        drawPicture(QPoint(x, 0), image);
        return;
    }

    // The band is white with dark texts whatever the palette, as a wizard's header is.
    const int band = bandHeight();
    painter.fillRect(QRect(0, 0, width(), band), kBandColour);
    if (!header_.isNull() && header_.height() > 1) {
        // The bitmap without its bottom row (the band's own line takes its place); a band
        // taller than the bitmap carries the bitmap's last picture row down to the line, so no
        // edge of the bitmap shows across it.
        const QImage full = mirrored ? header_.mirrored(true, false) : header_;
        const QImage image = full.copy(0, 0, full.width(), full.height() - 1);
        const int x = mirrored ? 0 : width() - image.width();
        drawPicture(QPoint(x, 0), image);
        const QImage lastRow = image.copy(0, image.height() - 1, image.width(), 1);
        if (band - 1 > image.height())
            painter.drawImage(QRect(x, image.height(), image.width(), band - 1 - image.height()),
                              lastRow);
    }
    // The etched line under the band.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, band - 1, width(), band - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, band, width(), band);

    const int align =
        static_cast<int>(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignTop)) |
        Qt::TextWordWrap;
    painter.setPen(kBandTextColour);
    // Right to left, the lines are broken here, so that none keeps the space it was broken at.
    const auto drawWrapped = [&](const QRect& r, const QFont& font, const QString& text) {
        painter.setFont(font);
        if (mirrored)
            painter.drawText(r, align & ~Qt::TextWordWrap,
                             wrapRightToLeft(text, font, r.width(), false));
        else
            painter.drawText(r, align, text);
    };
    drawWrapped(titleRect(), titleFont_, headerTitle());
    drawWrapped(subtitleRect(), subtitleFont_, headerSubtitle());
}

} // namespace rw::qt
