// Right-to-left layout on real windows: with the Hebrew language module (its layouts carry the
// extended style 0x400000) the welcome page turns the sheet right to left and every page
// mirrors its controls (x becomes width - x - w) and reads right to left; with the library's
// own English layouts nothing is mirrored.
#include "frontends/qt/ElidingComboBox.h"
#include "frontends/qt/PageView.h"
#include "frontends/qt/StaticText.h"
#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "platform/ui/Styles.h"
#include "qt/QtWizardTest.h"
#include "resources/resourceIds.h"

#include <QImage>
#include <QPushButton>

namespace rw::test::qt {
namespace {

namespace ctl = rw::ids::control;

using rw::qt::PageView;

struct DirectionCase {
    const char* name;
    const char* language;
    bool mirrored;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

class RightToLeftWindow : public QtWizardTest,
                          public ::testing::WithParamInterface<DirectionCase> {};

// Every control of `page` where its layout puts it, mirrored or not.
void expectPlaced(PageView& page, bool mirrored) {
    ASSERT_EQ(page.rightToLeft(), mirrored) << page.page().className();
    EXPECT_EQ(page.layoutDirection(), mirrored ? Qt::RightToLeft : Qt::LeftToRight);
    ASSERT_FALSE(page.views().empty());
    for (const auto& v : page.views()) {
        const ui::PixelRect r = v->control().pixelRect();
        const QRect g = v->widget()->geometry();
        const int x = mirrored ? page.width() - r.x - r.width : r.x;
        EXPECT_EQ(g.x(), x) << page.page().className() << " control " << v->id();
        EXPECT_EQ(g.y(), r.y) << v->id();
        EXPECT_EQ(g.width(), r.width) << v->id();
        EXPECT_EQ(v->widget()->layoutDirection(), mirrored ? Qt::RightToLeft : Qt::LeftToRight)
            << v->id();
    }
}

// Where the start and the end of the box's line are drawn: the box is painted twice with
// the line's first and then its last character blanked out of the picture's colours, and the
// columns that differ say where each stands.
void expectReadsInItsDirection(rw::qt::ElidingComboBox& box, bool mirrored) {
    const QString line = box.currentText();
    ASSERT_GT(line.size(), 10);
    const auto columnOf = [&](const QString& shown) {
        box.setItemText(box.currentIndex(), shown);
        const QImage changed = box.grab().toImage();
        box.setItemText(box.currentIndex(), line);
        const QImage original = box.grab().toImage();
        int sum = 0, count = 0;
        for (int y = 0; y < original.height(); ++y)
            for (int x = 0; x < original.width(); ++x)
                if (original.pixel(x, y) != changed.pixel(x, y)) {
                    sum += x;
                    ++count;
                }
        return count > 0 ? sum / count : -1;
    };
    // The first word and the last word replaced by dots of another width.
    const qsizetype firstSpace = line.indexOf(QLatin1Char(' '));
    const qsizetype lastSpace = line.lastIndexOf(QLatin1Char(' '));
    const int start = columnOf(QStringLiteral("..........") + line.mid(firstSpace));
    const int end = columnOf(line.left(lastSpace + 1) + QStringLiteral(".........."));
    ASSERT_GE(start, 0);
    ASSERT_GE(end, 0);
    EXPECT_EQ(start > end, mirrored) << "start at " << start << ", end at " << end;
}

bool hasHebrew(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x05D0 && c.unicode() <= 0x05EA)
            return true;
    return false;
}

TEST_P(RightToLeftWindow, ControlsFollowTheLayoutsDirection) {
    const DirectionCase& c = GetParam();
    useMachine(fourDrives(), c.language);
    useInstalledModules();
    QtPlayer player(frontEnd_);
    player
        .then([&] {
            auto& s = sheet();
            EXPECT_EQ(s.layoutDirection(), c.mirrored ? Qt::RightToLeft : Qt::LeftToRight)
                << "the welcome page gives its direction to the sheet";
            EXPECT_EQ((s.sheet().exStyle() & ui::WS_EX_LAYOUTRTL) != 0, c.mirrored);
            // The wizard's buttons are mirrored with the frame: Back on the far side of Next.
            EXPECT_EQ(s.backButton()->x() > s.nextButton()->x(), c.mirrored);
            auto* title = dynamic_cast<rw::qt::StaticText*>(
                s.activePageView()->controlWidget(ctl::welcome::kTitle));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(hasHebrew(title->text()), c.mirrored);
            expectPlaced(*s.activePageView(), c.mirrored);
        })
        .play("next")
        .then([&] {
            expectPlaced(*sheet().activePageView(), c.mirrored);
            // A drive's line reads as the same line does in an edit: in a mirrored page the
            // port (its start) at the right, the size (its end) at the left.
            auto* drives = dynamic_cast<rw::qt::ElidingComboBox*>(
                sheet().activePageView()->controlWidget(ctl::nameAndMaster::kDriveList));
            ASSERT_NE(drives, nullptr);
            expectReadsInItsDirection(*drives, c.mirrored);
        })
        .play("type 1035 \"bad name!\"\nnext\ntype 1035 Good1\nnext\nnext")
        .then([&] {
            EXPECT_STREQ(sheet().sheet().activePage()->className(), "FourthPage");
            expectPlaced(*sheet().activePageView(), c.mirrored);
        })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();

    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    EXPECT_EQ(player.stepsLeft(), 0u);
    ASSERT_EQ(player.boxes().size(), 1u) << "the refused name";
    // A box owned by a right-to-left page reads right to left (style 0x180000).
    EXPECT_EQ(player.boxes()[0].direction, c.mirrored ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_EQ(hasHebrew(player.boxes()[0].text), c.mirrored);
}

INSTANTIATE_TEST_SUITE_P(Languages, RightToLeftWindow,
                         ::testing::Values(DirectionCase{"English", "C", false},
                                           DirectionCase{"Hebrew", "he_IL.UTF-8", true}),
                         [](const ::testing::TestParamInfo<DirectionCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
} // namespace rw::test::qt
