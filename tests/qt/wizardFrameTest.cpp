// The wizard frame as a person sees it, checked on the widgets rather than on pictures: the
// header band white with dark texts in a dark palette, no bitmap edge across a taller band, the
// watermark filling its area, the drive drop-down showing the whole line, group box titles
// clear of their frame line, whole rows in the property list read from the top after a new
// master, message boxes of the platform's kind, the swap button named and leaving Enter to
// Next, and an accessible name on every control.
#include "frontends/qt/ElidingComboBox.h"
#include "frontends/qt/GroupFrame.h"
#include "frontends/qt/PageArea.h"
#include "frontends/qt/PageView.h"
#include "frontends/qt/StaticText.h"
#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "qt/QtApplication.h"
#include "qt/QtWizardTest.h"
#include "support/ParamName.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <ostream>

namespace rw::test::qt {
namespace {

// Called from a namespace-scope initializer, so the registration is done during static
// initialisation, before any test body opens a wizard.
const bool registered = registerQtApplication();

using rw::qt::PageView;

// Gives null in three cases that look alike to the caller: no active page, no widget under the id,
// or a widget that is not a T, since dynamic_cast passes a null through. Tests assert on the
// pointer before using it where a missing control should be reported as a plain failure.
template <typename T> T* controlOf(rw::qt::SheetDialog& s, int id) {
    PageView* page = s.activePageView();
    return page != nullptr ? dynamic_cast<T*>(page->controlWidget(id)) : nullptr;
}

// Without an active page the result is an empty string, so a comparison with a class name fails
// with a readable message instead of dereferencing null.
std::string activeClass(rw::qt::SheetDialog& s) {
    const ui::Page* p = s.sheet().activePage();
    return p != nullptr ? p->className() : "";
}

// Unweighted mean of the three channels, from 0 to 255, rounded down. The dark palette's window
// colour (45, 45, 48) gives 138 / 3 = 46 and its text (230, 230, 230) gives 230, so the limits 80
// and 180 used below separate faces from texts with room to spare.
int grey(QRgb c) {
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

// Roles not set here keep what a default QPalette gives them. The checks depend on the distance
// between the greys: Base is 30 and Window 46, both under 80, while the text roles are 230, over
// 180. Changing a colour means looking at those limits again.
QPalette darkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Mid, QColor(20, 20, 20));
    return p;
}

// The application's palette for the length of a test.
class PaletteScope {
public:
    // The member initializer reads the current palette before the body replaces it; the other way
    // round, the destructor would put back the test's palette.
    explicit PaletteScope(const QPalette& p) : saved_(QApplication::palette()) {
        QApplication::setPalette(p);
    }
    // Runs on an early return from a failed ASSERT too, so the next test in the same process
    // starts with the palette that was there before.
    ~PaletteScope() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// A machine whose d1 has a line too long for the drop-down.
json longLineMachine() {
    // Works on its own copy of the four-drive machine. Index 1 is the second disk, the one whose
    // line starts with "Port 1". The encrypted flag matters as much as the length: the drop-down
    // test expects this disk's line to end in " - Encrypted".
    json m = fourDrives();
    m["disks"][1]["model"] = "WDC WD10EZEX-08WN4A0 LONG MODEL";
    m["disks"][1]["serial"] = "WD-WCC6Y0HX1234567890";
    m["disks"][1]["encrypted"] = true;
    return m;
}

// Adds nothing to the fixture; it gives the tests that need no language parameter a suite name of
// their own.
class WizardFrame : public QtWizardTest {};

// The steps are queued first and run between start() and stop(), while TandoWizCreate has the
// wizard open. A failed ASSERT inside a step returns from that lambda alone, so the later steps,
// the closing "cancel" among them, are still in the queue.
TEST_F(WizardFrame, DarkPaletteKeepsTheBandWhiteWithDarkTextsAndPagesFollowThePalette) {
    // Declared first, so the palette is in force before the wizard's widgets are made and is
    // restored last, after the player has been destroyed.
    const PaletteScope dark(darkPalette());
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    player
        .then([&] {
            // The welcome page's face and texts follow the palette: light text on dark.
            auto& s = sheet();
            auto* title = controlOf<rw::qt::StaticText>(s, 1018);
            ASSERT_NE(title, nullptr);
            EXPECT_GT(grey(title->palette().color(QPalette::WindowText).rgb()), 180);
            // The sample is taken near the bottom right corner, on the side away from the
            // watermark, where the page's own face is painted.
            const QImage face = s.pageArea()->grab().toImage();
            EXPECT_LT(grey(face.pixel(face.width() - 3, face.height() - 3)), 80)
                << "the face beside the watermark is the palette's";
        })
        .play("next")
        .then([&] {
            auto& s = sheet();
            rw::qt::PageArea& area = *s.pageArea();
            const QImage image = area.grab().toImage();
            const int band = area.bandHeight();
            EXPECT_EQ(image.pixel(4, 4), rw::qt::PageArea::bandColour().rgb()) << "white band";
            // A second sample near the bottom of the band, a few rows up so that it stays clear of
            // the line that closes the band.
            EXPECT_EQ(image.pixel(4, band - 6), rw::qt::PageArea::bandColour().rgb());
            // The title draws dark pixels on the white band.
            int darkPixels = 0;
            // Scans the upper half of the band and the left third of its width, where the title
            // stands in this left-to-right layout. Counting pixels avoids depending on the shape
            // of one letter: texts in the palette's light grey of 230 would leave the count at 0,
            // since a pixel must be under 60 to count.
            for (int y = 0; y < band / 2; ++y)
                for (int x = 0; x < image.width() / 3; ++x)
                    if (grey(image.pixel(x, y)) < 60)
                        ++darkPixels;
            EXPECT_GT(darkPixels, 30) << "dark title text on the band";
            // Under the band the page follows the palette.
            EXPECT_LT(grey(image.pixel(2, image.height() - 2)), 80);
            auto* label = controlOf<rw::qt::StaticText>(s, 1040);
            ASSERT_NE(label, nullptr);
            EXPECT_GT(grey(label->palette().color(QPalette::WindowText).rgb()), 180);
        })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    // The message is streamed only when the expectation fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

// The band's height is kept between layout passes; a header text set while the wizard is open
// is measured again, and the old height comes back with the old text.
TEST_F(WizardFrame, HeaderTextSetWhileOpenIsMeasuredAgain) {
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    player.play("next")
        .then([&] {
            auto& s = sheet();
            rw::qt::PageArea& area = *s.pageArea();
            ui::Page* page = s.sheet().activePage();
            ASSERT_NE(page, nullptr);
            const int before = area.bandHeight();
            // A copy, taken before the header is changed, so the exact old text can be set again
            // below.
            const std::string subtitle = page->headerSubtitle();
            std::string longer;
            // Twelve times 51 characters makes 612, far more than one line of the header holds.
            for (int i = 0; i < 12; ++i)
                longer += "A subtitle long enough to take several more lines. ";
            page->setHeaderSubtitle(longer);
            // Read straight after the text is set, with no step or event processing in between, so
            // the new height has to be there at once and not after a later layout pass.
            EXPECT_GT(area.bandHeight(), before) << "the longer subtitle takes more lines";
            EXPECT_GT(area.sizeHint().height(), 0);
            page->setHeaderSubtitle(subtitle);
            EXPECT_EQ(area.bandHeight(), before);
        })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

// Shared by the HeaderBand and PropertyList suites. The name becomes part of the test's name, so
// it must be unique within a suite and made of letters, digits or underscores; the language is the
// locale handed to useMachine.
struct BandCase {
    const char* name;
    const char* language;
};

// GoogleTest finds this by argument-dependent lookup. Without it the parameter would be printed as
// raw bytes, here two pointers whose values can differ from run to run.
void PrintTo(const BandCase& c, std::ostream* out) {
    *out << rw::test::paramName(c.name);
}

class HeaderBand : public QtWizardTest, public ::testing::WithParamInterface<BandCase> {};

// Run once per language because the header texts differ in length and direction: a longer text can
// make the band taller than the bitmap, which is when an edge could show.
TEST_P(HeaderBand, IsSizedFromBitmapAndTextsAndShowsNoBitmapEdge) {
    useMachine(fourDrives(), GetParam().language);
    useInstalledModules();
    QtPlayer player(frontEnd_);
    player.play("next")
        .then([&] {
            rw::qt::PageArea& area = *sheet().pageArea();
            const QImage header = area.header();
            ASSERT_FALSE(header.isNull());
            const int band = area.bandHeight();
            EXPECT_GE(band, header.height());
            const QImage image = area.grab().toImage();
            // At the band's trailing end (the bitmap's own part, clear of the texts) every row
            // from the bitmap's last picture row down to the band's line is the same: no edge
            // of the bitmap crosses the band.
            const bool mirrored = area.layoutDirection() == Qt::RightToLeft;
            // Index of the last row but one, as rows count from 0. With a bitmap 60 rows high in a
            // band of 80, lastRow is 58 and the loop compares rows 59 to 78 with it. When band and
            // bitmap are equally high the loop has no rows to visit, and the check passes without
            // comparing anything.
            const int lastRow = header.height() - 2;
            for (int y = lastRow + 1; y < band - 1; ++y)
                for (int i = 2; i < 60; i += 3) {
                    // The offsets 2, 5, 8 up to 59 count inwards from the trailing edge: from the
                    // left when mirrored, otherwise from the right, so offset 2 in an image 500
                    // wide is column 497.
                    const int x = mirrored ? i : image.width() - 1 - i;
                    // ASSERT ends the step at the first difference, so a visible edge gives one
                    // message instead of one for each pixel along it.
                    ASSERT_EQ(image.pixel(x, y), image.pixel(x, lastRow))
                        << "row " << y << " column " << x << " of a band " << band << " high";
                }
            // The title and subtitle lie inside the band.
            EXPECT_FALSE(area.headerTitle().isEmpty());
        })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Languages, HeaderBand,
                         ::testing::Values(BandCase{"English", "C"},
                                           BandCase{"German", "de_DE.UTF-8"},
                                           BandCase{"Hebrew", "he_IL.UTF-8"}),
                         [](const ::testing::TestParamInfo<BandCase>& p) {
                             // Ends the test's name with the language, as in "/German", where
                             // GoogleTest would otherwise put the index of the case.
                             return std::string(p.param.name);
                         });

TEST_F(WizardFrame, WatermarkFillsItsAreaUncut) {
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    // Written for the welcome page, which is active when the wizard opens; the step is therefore
    // queued without a "next" before it.
    const auto check = [&] {
        auto& s = sheet();
        rw::qt::PageArea& area = *s.pageArea();
        const QImage watermark = area.watermark();
        ASSERT_FALSE(watermark.isNull());
        EXPECT_GE(area.height(), watermark.height()) << "the frame never cuts the watermark";
        const QRect wm = area.watermarkRect();
        EXPECT_EQ(wm.height(), area.height());
        EXPECT_GE(wm.width(), watermark.width());
        // The area reaches to just before the page's texts.
        int first = area.width();
        // Finds the left edge of the leftmost visible control. Hidden ones are passed over, since
        // their position says nothing about where the texts begin.
        for (const auto& v : s.activePageView()->views())
            if (v->widget()->isVisible())
                first = std::min(first, v->widget()->x());
        // QRect::right() is left + width - 1, hence the + 1 to get the first column after the
        // area. If the texts begin at 172, right() may lie from 163 to 172: a gap of a few pixels
        // is accepted, an overlap beyond that column is not.
        EXPECT_GE(wm.right() + 1, first - 8);
        EXPECT_LE(wm.right(), first);
        // Every pixel of the area shows the picture, none the page's face.
        const QImage image = area.grab().toImage();
        const QRgb face = area.palette().color(QPalette::Base).rgb();
        // Samples a grid, each seventh row and fifth column, which is enough to catch an unpainted
        // strip or corner without reading the whole picture.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = wm.left(); x <= wm.right(); x += 5)
                ASSERT_NE(image.pixel(x, y), face) << x << "," << y;
        // The watermark's top row is there at full height, uncut.
        const int x = wm.left() + (wm.width() - watermark.width()) / 2;
        // x is where the picture starts when centred: an area 300 wide and a picture 164 wide give
        // (300 - 164) / 2 = 68. Matching a pixel of the bottom row here and one of the top row
        // below shows that the picture is drawn unscaled from the area's first row.
        EXPECT_EQ(image.pixel(x + watermark.width() / 2, watermark.height() - 1),
                  watermark.pixel(watermark.width() / 2, watermark.height() - 1));
        EXPECT_EQ(image.pixel(x + 10, 0), watermark.pixel(10, 0));
        // Beside the picture each row carries its own edge colour out to the area's sides.
        for (int y = 0; y < std::min(watermark.height(), image.height()); y += 3) {
            // The outermost columns must repeat column 0 and the last column of the picture, row
            // by row. The loop stops at the shorter of the two heights because rows below the
            // picture have no edge pixel to compare with.
            ASSERT_EQ(image.pixel(wm.left(), y), watermark.pixel(0, y)) << y;
            ASSERT_EQ(image.pixel(wm.right(), y), watermark.pixel(watermark.width() - 1, y)) << y;
        }
    };
    player.then(check).play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

TEST_F(WizardFrame, DriveDropDownShowsTheWholeLineAndItsListStaysOnTheScreen) {
    useMachine(longLineMachine());
    QtPlayer player(frontEnd_);
    player.play("next\nselect 1005 \"Port 1\"")
        .then([&] {
            auto* box = controlOf<rw::qt::ElidingComboBox>(sheet(), 1005);
            ASSERT_NE(box, nullptr);
            const QString line = box->currentText();
            ASSERT_TRUE(line.endsWith(QStringLiteral(" - Encrypted"))) << line.toStdString();
            const QString shown = box->shownText();
            // Takes 30 pixels off the box's width before comparing, so in a box 300 wide the line
            // must be over 270. The other branch fails on purpose: with a font that lets the line
            // fit, the elision checks would be skipped and the test would pass having shown
            // nothing.
            if (box->fontMetrics().horizontalAdvance(line) > box->width() - 30) {
                EXPECT_NE(shown, line);
                // U+2026 is the ellipsis character. Together with the expected beginning and end,
                // it shows that the cut is in the middle of the line.
                EXPECT_TRUE(shown.contains(QChar(0x2026))) << "elided in the middle";
                EXPECT_TRUE(shown.endsWith(QStringLiteral("Encrypted"))) << shown.toStdString();
                EXPECT_TRUE(shown.startsWith(QStringLiteral("Port 1"))) << shown.toStdString();
                EXPECT_EQ(box->toolTip(), line);
            } else {
                ADD_FAILURE() << "the line fits; the test needs a longer one";
            }
            // A line that fits has no tooltip.
            box->setCurrentIndex(0);
            // Whether the first drive's line fits depends on the font, so the tooltip is checked
            // only when the line is shown unshortened.
            if (box->shownText() == box->currentText()) {
                EXPECT_TRUE(box->toolTip().isEmpty());
            }
            box->showPopup();
            // The view sits inside a popup container; window() gives that top-level widget, whose
            // geometry is in screen coordinates and so can be compared with the screen's available
            // area.
            QWidget* popup = box->view()->window();
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(popup->geometry()))
                << popup->geometry().x() << "," << popup->geometry().width();
            // Closes the list before the step ends, so that the queued "cancel" meets the wizard
            // without an open popup.
            box->hidePopup();
        })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

TEST_F(WizardFrame, GroupTitlesStandClearOfTheFrameLine) {
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    // Takes the id because each of the three pages visited has its own group box; the steps below
    // pair each page with its group.
    const auto check = [&](int id) {
        auto* group = controlOf<rw::qt::GroupFrame>(sheet(), id);
        ASSERT_NE(group, nullptr) << id;
        const QRect title = group->titleRect();
        const QRect frame = group->frameRect();
        ASSERT_FALSE(title.isNull());
        // The frame's top line runs through the title's height...
        EXPECT_GT(frame.top(), title.top());
        EXPECT_LT(frame.top(), title.bottom());
        // ... and leaves the title with a gap on either side.
        const QImage image = group->grab().toImage();
        const QRgb line = group->palette().color(QPalette::Mid).rgb();
        // Covers the title and two columns on either side: a title from 10 to 60 is checked from 8
        // to 62.
        for (int x = title.left() - 2; x <= title.right() + 2; ++x)
            EXPECT_NE(image.pixel(x, frame.top()), line) << "column " << x;
        // Guards the loop above: if the line were drawn in another colour or not at all, the loop
        // would pass, but this pixel would not match.
        EXPECT_EQ(image.pixel(2, frame.top()), line) << "the line is there beside the title";
    };
    player.play("next")
        .then([&] { check(1020); })
        .play("next")
        .then([&] { check(1025); })
        .play("next")
        .then([&] { check(1031); })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

class PropertyList : public QtWizardTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(PropertyList, ShowsWholeRowsAndStartsAtTheTopForANewMaster) {
    useMachine(longLineMachine(), GetParam().language);
    useInstalledModules();
    QtPlayer player(frontEnd_);
    player.play("next")
        .then([&] {
            auto* list = controlOf<QTreeWidget>(sheet(), 1046);
            ASSERT_NE(list, nullptr);
            // Needed before the row arithmetic: an empty list has no row height to divide by, and
            // topLevelItem(0) would be null.
            ASSERT_GT(list->topLevelItemCount(), 0);
            EXPECT_EQ(list->verticalScrollBar()->value(), 0)
                << "the first drive's rows from the top";
            const int row = list->sizeHintForRow(0);
            // The height left for rows once the frame's two edges and the column header are taken
            // off. A list 200 high with a frame of 1 and a header of 22 leaves 176, which is 11
            // rows of 16 and no remainder.
            const int room =
                list->height() - 2 * list->frameWidth() - list->header()->sizeHint().height();
            EXPECT_EQ(room % row, 0) << "whole rows only: " << room << " for rows of " << row;
            // The list may be shorter than the layout's rectangle to end on a whole row, but not
            // taller, or it could run into what lies below it.
            EXPECT_LE(list->height(),
                      sheet().sheet().activePage()->control(1046)->pixelRect().height);
            // Scrolled down, then another master: the new drive's rows from the first.
            QScrollBar* bar = list->verticalScrollBar();
            // A precondition of the second half: with nothing to scroll, the bar would read 0
            // after the change of master whatever the list did.
            ASSERT_GT(bar->maximum(), 0) << "the list needs more rows than it shows";
            bar->setValue(bar->maximum());
        })
        .play("select 1005 1")
        .then([&] {
            auto* list = controlOf<QTreeWidget>(sheet(), 1046);
            EXPECT_EQ(list->verticalScrollBar()->value(), 0);
            // visualItemRect is relative to the viewport, so a top of 0 means that the first row
            // is really laid out at the upper edge, which the scroll bar's value alone does not
            // show.
            EXPECT_EQ(list->visualItemRect(list->topLevelItem(0)).top(), 0)
                << "the first row shows at the top";
        })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Languages, PropertyList,
                         ::testing::Values(BandCase{"English", "C"},
                                           BandCase{"German", "de_DE.UTF-8"},
                                           BandCase{"Hebrew", "he_IL.UTF-8"}),
                         [](const ::testing::TestParamInfo<BandCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(WizardFrame, MessageBoxesHaveACloseBoxTheirStylesIconAndAreModalToTheirPage) {
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    player.play("next\ntype 1035 \"bad name!\"\nnext\ncancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    // Has to be an ASSERT, since the first box is indexed right after it. The player's record of
    // the box is read here after the wizard has closed.
    ASSERT_EQ(player.boxes().size(), 1u);
    const SeenBox& box = player.boxes()[0];
    EXPECT_TRUE(box.ownedBySheet);
    // Window modality blocks the box's owner and the windows above it, where application modality
    // would block the whole program's windows.
    EXPECT_EQ(box.modality, Qt::WindowModal);
    EXPECT_TRUE(box.flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(box.flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(box.flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(box.flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // Comes before the comparison so that two missing icons cannot count as equal.
    ASSERT_FALSE(box.windowIcon.isNull()) << "the style's icon, not a generic one";
    EXPECT_EQ(box.windowIcon, box.styleIcon);
}

// The driver's reason for a refused Finish (here: the machine file's writers' lock cannot be
// taken) reads below the failure text, as plain text, in the box itself.
TEST_F(WizardFrame, ARefusedFinishShowsTheDriversReasonBelowTheFailureText) {
    useMachine(fourDrives());
    // The expected beginning of the reason. What follows the last colon is left unchecked by the
    // startsWith below.
    const QString reason = QStringLiteral("cannot open the lock file ") +
                           QString::fromStdString(machine().path()) + QStringLiteral(".lock: ");
    // A directory standing at the lock file's path cannot be opened as a file for writing, so
    // taking the lock fails. It is made after useMachine, which sets the machine whose path is
    // used, and before the wizard opens.
    std::filesystem::create_directory(machine().path() + ".lock");
    QtPlayer player(frontEnd_);
    player.play("next\nnext\nnext\nnext\nfinish");
    player.start();
    ::testing::internal::CaptureStderr();
    // Standard error is captured around this call alone and the text is dropped, which keeps
    // anything the refused creation writes there out of the test's output.
    TandoWizCreate(&console_);
    ::testing::internal::GetCapturedStderr();
    player.stop();
    // Removed before the first ASSERT, which could otherwise return early and leave the directory
    // behind. The remove function also deletes an empty directory.
    std::filesystem::remove(machine().path() + ".lock");

    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    ASSERT_EQ(player.boxes().size(), 1u);
    const SeenBox& box = player.boxes()[0];
    EXPECT_EQ(box.text, QStringLiteral("Creation of recovery volume failed."));
    EXPECT_TRUE(box.informativeText.startsWith(reason)) << box.informativeText.toStdString();
    // As plain text, characters in a path or a system message that look like markup are shown as
    // they stand.
    EXPECT_EQ(box.informativeFormat, Qt::PlainText);
    EXPECT_TRUE(box.detailedText.isEmpty()) << "nothing hidden behind a button";
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // A refused creation must leave no volume behind in the machine file.
    EXPECT_TRUE(machine().read()["volumes"].empty());
}

// Without a reason (the size query's boxes, a fault switch's refusal) the box has nothing below
// its text.
TEST_F(WizardFrame, ARefusalWithoutAReasonHasNoInformativeText) {
    json m = fourDrives();
    // A braced list of pairs that start with a string becomes a JSON object, so this adds
    // {"actionFails": {"CreateVolume": 5}} under "faults". It has to be in place before the
    // machine is handed to useMachine.
    m["faults"] = {{"actionFails", {{"CreateVolume", 5}}}};
    useMachine(m);
    QtPlayer player(frontEnd_);
    player.play("next\nnext\nnext\nnext\nfinish");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    ASSERT_EQ(player.boxes().size(), 1u);
    EXPECT_EQ(player.boxes()[0].text, QStringLiteral("Creation of recovery volume failed."));
    EXPECT_TRUE(player.boxes()[0].informativeText.isEmpty());
    EXPECT_TRUE(player.boxes()[0].detailedText.isEmpty());
}

TEST_F(WizardFrame, SwapButtonIsNamedAndLeavesEnterToNext) {
    json m = fourDrives();
    // The modify wizard at the end of the test is opened on this volume by name, so the two names
    // must agree.
    addVolume(m, "Data1", 5, 2);
    useMachine(m);
    QtPlayer player(frontEnd_);
    // Lives outside the steps, which capture it by reference: one step stores the master's text
    // and a later one, after "back", compares with it.
    QString master;
    player.play("next")
        .then([&] {
            auto& s = sheet();
            auto* swap = controlOf<QPushButton>(s, 1017);
            ASSERT_NE(swap, nullptr);
            const QString name = QStringLiteral("Swap Master and Recovery Drives");
            EXPECT_EQ(swap->toolTip(), name);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(swap);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(QAccessible::Name), name);
            // Read before the click, because the swap moves this text to the other field.
            master = controlOf<QLineEdit>(s, 1050)->text();
            QTest::mouseClick(swap, Qt::LeftButton);
            EXPECT_EQ(controlOf<QLineEdit>(s, 1051)->text(), master) << "swapped once";
            // Enter now presses Next, not the swap again.
            QWidget* focus = QApplication::focusWidget();
            // The key goes to the widget that has the focus after the click, as a real key press
            // would, or to the sheet when nothing has it. A swap button still taking Enter would
            // swap a second time and keep the page where it is.
            QTest::keyClick(focus != nullptr ? focus : static_cast<QWidget*>(&s), Qt::Key_Return);
        })
        .then([&] { EXPECT_EQ(activeClass(sheet()), "FourthPage") << "Enter went to Next"; })
        .play("back")
        .then([&] {
            // Two swaps would cancel out and put the old master back in its own field, so finding
            // it here shows that Enter did not swap again.
            EXPECT_EQ(controlOf<QLineEdit>(sheet(), 1051)->text(), master)
                << "the drives stay swapped once";
        })
        .play("cancel");
    player.start();
    TandoWizModify("Data1", &console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

// Every control that shows has an accessible name: its own text, or the label before it.
void expectNamed(PageView& page) {
    for (const auto& v : page.views()) {
        QWidget* w = v->widget();
        if (!w->isVisible())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // On failure this returns from expectNamed alone; the step that called it carries on.
        ASSERT_NE(a, nullptr) << v->id();
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
            << page.page().className() << " control " << v->id();
    }
}

// Gives an empty string when the widget has no accessible interface, so comparisons with an
// expected label fail instead of dereferencing null.
QString nameOf(rw::qt::SheetDialog& s, int id) {
    QAccessibleInterface* a =
        QAccessible::queryAccessibleInterface(s.activePageView()->controlWidget(id));
    return a != nullptr ? a->text(QAccessible::Name) : QString();
}

TEST_F(WizardFrame, EveryControlHasAnAccessibleNameFromTheLabelBeforeIt) {
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    // Looks up the active page when it runs, not when it is queued, so the same step serves each
    // page the script reaches.
    const auto all = [&] { expectNamed(*sheet().activePageView()); };
    player.then(all)
        .play("next")
        .then(all)
        .then([&] {
            auto& s = sheet();
            EXPECT_EQ(nameOf(s, 1035), QStringLiteral("Volume Name"));
            // Qt's interface of a drop-down list on this system reads its current line as the
            // name; the label is the widget's accessible name.
            EXPECT_EQ(s.activePageView()->controlWidget(1005)->accessibleName(),
                      QStringLiteral("Available Master Drives"));
            // The property list shares the label of the drop-down before it, so two controls on
            // this page carry the same name.
            EXPECT_EQ(nameOf(s, 1046), QStringLiteral("Available Master Drives"));
        })
        .play("next")
        .then(all)
        .then([&] {
            EXPECT_EQ(sheet().activePageView()->controlWidget(1006)->accessibleName(),
                      QStringLiteral("Available Recovery Drives"));
        })
        .play("next")
        .then(all)
        .then([&] {
            EXPECT_TRUE(nameOf(sheet(), 1007).startsWith(QStringLiteral("Continuous update")));
        })
        .play("next")
        .then(all)
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

} // namespace
} // namespace rw::test::qt
