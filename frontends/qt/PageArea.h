// The part of the wizard frame above its buttons, in the Wizard97 manner: for a page with a
// header band, the band across the top (header bitmap at its right, the page's header title in
// bold and its subtitle below) and the page under it; for a page that hides the header (the
// welcome and completion pages), a white face with the watermark bitmap at its left and the
// page over all of it. In a right-to-left sheet the whole frame is mirrored.
#pragma once

#include <QFont>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

namespace rw::ui {
class Page;
class Sheet;
} // namespace rw::ui

namespace rw::qt {

class PageView;

class PageArea final : public QWidget {
public:
    PageArea(const ui::Sheet& sheet, const QFont& frameFont, QWidget* parent);

    void addPage(PageView* view);
    // Shows page `index` of the sheet (and hides the others).
    void showPage(int index);
    int shownIndex() const { return shown_; }

    // Room for the largest page: the widest layout, and the tallest of the pages without a
    // header band and of the band plus the tallest page under it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    int bandHeight() const;
    // Where page `page`'s window lies in this widget.
    QRect pageRect(const ui::Page& page) const;
    bool headerShown() const;
    // The header texts as drawn (for tests and screenshots).
    QString headerTitle() const;
    QString headerSubtitle() const;
    const QImage& watermark() const { return watermark_; }
    // Where the watermark is drawn on a page without a header band: the free part at the
    // page's leading side, the frame's whole height.
    QRect watermarkRect() const;
    // The colours of the header band and its texts (white and black in every palette).
    static QColor bandColour();
    static QColor bandTextColour();
    const QImage& header() const { return header_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const ui::Page* shownPage() const;
    void layoutPages();
    QRect titleRect() const;
    QRect subtitleRect() const;
    int measureBand(int width) const;

    const ui::Sheet& sheet_;
    QFont titleFont_;
    QFont subtitleFont_;
    QImage watermark_;
    QImage header_;
    std::vector<PageView*> views_;
    int shown_ = -1;
    // The last band measured: the width and the header texts it was measured for.
    struct Band {
        int width = 0;
        std::vector<std::string> texts;
        int height = -1;
    };
    mutable Band band_;
};

} // namespace rw::qt
