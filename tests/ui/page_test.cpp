// A page's window: controls made from the layout of the module that was current when the page
// was constructed, with the layout's kinds, texts, states and extended style.
#include "TestPage.h"

#include "platform/ui/Control.h"
#include "platform/ui/Styles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rw::res::ControlKind;
using rw::test::FixtureCurrent;
using rw::test::TestPage;

TEST(PageTest, ControlsFollowTheLayout) {
    FixtureCurrent current;
    TestPage page(1);
    EXPECT_FALSE(page.created());
    EXPECT_TRUE(page.controls().empty());
    page.createWindow();
    ASSERT_TRUE(page.created());

    struct Expect {
        int id;
        ControlKind kind;
        const char* text;
        bool enabled, visible;
    };
    const Expect expected[] = {
        {10, ControlKind::Static, "Label", true, true},
        {11, ControlKind::Edit, "", true, true},
        {12, ControlKind::Edit, "", true, true},
        {13, ControlKind::Combo, "", true, true},
        {14, ControlKind::Combo, "", true, true},
        {15, ControlKind::List, "", true, true},
        {16, ControlKind::Radio, "First A", true, true},
        {17, ControlKind::Radio, "First B", true, true},
        {18, ControlKind::Radio, "Second A", true, true},
        {19, ControlKind::Radio, "Second B", true, true},
        {20, ControlKind::Check, "Check", true, true},
        {21, ControlKind::Button, "Push", false, true},
        {22, ControlKind::Static, "Hidden", true, false},
        {23, ControlKind::Group, "Group", true, true},
        {24, ControlKind::Button, "Plain", true, true},
    };
    ASSERT_EQ(page.controls().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& c = *page.controls()[i];
        const auto& e = expected[i];
        EXPECT_EQ(c.id(), e.id);
        EXPECT_EQ(c.kind(), e.kind) << e.id;
        EXPECT_EQ(c.text(), e.text) << e.id;
        EXPECT_EQ(c.enabled(), e.enabled) << e.id;
        EXPECT_EQ(c.visible(), e.visible) << e.id;
        EXPECT_EQ(page.control(e.id), &c);
    }
    // The typed accessors reach the real controls.
    EXPECT_EQ(static_cast<rw::ui::Control*>(&page.edit(11)), page.control(11));
    EXPECT_EQ(static_cast<rw::ui::Control*>(&page.button(23)), page.control(23));
    EXPECT_FALSE(page.edit(11).readOnly());
    EXPECT_TRUE(page.edit(12).readOnly());
    EXPECT_TRUE(page.combo(13).sorted());
    EXPECT_FALSE(page.combo(14).sorted());
    EXPECT_EQ(page.exStyle(), 0u);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"init"}));
    // A second creation does nothing.
    page.createWindow();
    EXPECT_EQ(page.calls, (std::vector<std::string>{"init"}));
}

TEST(PageTest, ExtendedStyleComesFromTheLayoutBeforeInitialisation) {
    FixtureCurrent current;
    TestPage page(2);
    std::uint32_t atInit = 0;
    std::size_t controlsAtInit = 0;
    page.init = [&](TestPage& p) {
        atInit = p.exStyle();
        controlsAtInit = p.controls().size();
    };
    page.createWindow();
    EXPECT_EQ(atInit, rw::ui::WS_EX_LAYOUTRTL);
    EXPECT_EQ(controlsAtInit, 4u);
}

TEST(PageTest, TheLayoutIsTakenFromTheModuleCurrentAtConstruction) {
    rw::res::Module* own = rw::res::ownModule();
    std::unique_ptr<TestPage> fromFixture;
    {
        FixtureCurrent current;
        fromFixture = std::make_unique<TestPage>(3);
    }
    // The fixture module is no longer current when the window is made.
    ASSERT_EQ(rw::res::currentResourceModule(), own);
    EXPECT_EQ(fromFixture->layoutModule(), rw::test::fixtureModule());
    fromFixture->createWindow();
    ASSERT_NE(fromFixture->control(40), nullptr);
    EXPECT_EQ(fromFixture->text(40), "Third");

    // A page made while the library's own module is current does not see the fixture's
    // layout 3: it has no layout and no controls, and its accessors hand out stand-ins.
    TestPage fromOwn(3);
    EXPECT_EQ(fromOwn.layoutModule(), own);
    EXPECT_EQ(fromOwn.layout(), nullptr);
    fromOwn.createWindow();
    EXPECT_TRUE(fromOwn.controls().empty());
    EXPECT_EQ(fromOwn.control(40), nullptr);
    fromOwn.setText(40, "kept");
    EXPECT_EQ(fromOwn.text(40), "kept");
}

} // namespace
