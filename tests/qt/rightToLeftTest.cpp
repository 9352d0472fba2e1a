// Right-to-left layout on real windows: with the Hebrew language module (its layouts carry the
// extended style 0x400000) the welcome page turns the sheet right to left and every page
// mirrors its controls (x becomes width - x - w) and reads right to left; with the library's
// own English layouts nothing is mirrored.
#include "frontends/qt/PageView.h"
#include "frontends/qt/StaticText.h"
#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "platform/ui/Styles.h"
#include "qt/QtWizardTest.h"
#include "resources/resourceIds.h"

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
        .then([&] { expectPlaced(*sheet().activePageView(), c.mirrored); })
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
