// The terminal's drawing without a terminal: the cell rule, texts as cells (wrapping, widths,
// right-to-left order), and the library's wizards drawn into cell grids and driven by keys
// as the terminal front end drives them.
#include "GridFrontEnd.h"
#include "frontends/terminal/CellRule.h"
#include "frontends/terminal/Colours.h"
#include "frontends/terminal/EscapeSequence.h"
#include "frontends/terminal/MessageBoxView.h"
#include "frontends/terminal/Text.h"
#include "frontends/terminal/Widgets.h"
#include "host/Console.h"
#include "lib/TandoWiz.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Styles.h"
#include "support/TempMachine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rw::terminal;
using nlohmann::json;
using rw::test::TempMachine;
using rw::test::terminal::GridFrontEnd;
using rw::test::terminal::keysOf;

// A system drive and three free drives of about 1 TB, no volume.
json fourDrives() {
    json m;
    m["system"] = {
        {"maxVolumes", 4}, {"largeVolumeSupport", true}, {"sameEncryptionRequired", false}};
    m["ports"] = json::array();
    m["disks"] = json::array();
    // Drive 0 is the system drive and the smaller one. Each drive names its port by id, so "d0"
    // sits on port "pd0" and the two lists have to be built from the same `id`.
    for (int i = 0; i < 4; ++i) {
        const std::string id = "d" + std::to_string(i);
        m["ports"].push_back({{"id", "p" + id}, {"number", i}});
        m["disks"].push_back({{"id", id},
                              {"handle", 100 + i},
                              {"port", "p" + id},
                              {"portNumber", i},
                              {"subPortNumber", 0},
                              {"model", "MODEL-" + id},
                              {"serial", "SER-" + id},
                              {"capacityMb", i == 0 ? 476940 : 953869},
                              {"generation", 3},
                              {"system", i == 0},
                              {"state", 128},
                              {"partitions", json::array()}});
    }
    m["arrays"] = json::array();
    m["volumes"] = json::array();
    return m;
}

// fourDrives() with a volume over d1 and d2 (d1 the master): recovery (5) or RAID 1 (1).
json withVolume(int raidLevel) {
    // Builds on the free drives: the array lists its members by drive id and the volume names the
    // array by its id "a0", so these strings must stay in step.
    json m = fourDrives();
    m["arrays"].push_back({{"id", "a0"},
                           {"handle", 200},
                           {"name", "Array_0000"},
                           {"state", 1},
                           {"members", json::array({"d1", "d2"})}});
    json v = {{"id", "v0"},       {"handle", 300},          {"name", "Vol"},
              {"array", "a0"},    {"raidLevel", raidLevel}, {"state", 1},
              {"sizeMb", 953869}, {"updatePolicy", 2}};
    // Only the recovery volume gets a master; the RAID 1 volume is left without the key.
    if (raidLevel == 5)
        v["master"] = "d1";
    m["volumes"].push_back(v);
    return m;
}

TEST(CellRule, MapsDialogUnitsToCellsWithoutOverlapOrEmptyControls) {
    struct Case {
        int x, y, w, h;
        CellRect cells;
    };
    // Each row gives a rectangle in dialog units and the cells expected for it. In the second row
    // the left edge 7 falls on column 2 and the width is 51, so the label ends before column 53.
    const std::vector<Case> cases = {
        {0, 0, 317, 193, {0, 0, 75, 19}}, // the tallest page
        {7, 2, 218, 8, {2, 0, 51, 1}},    // a label of one line
        {17, 17, 143, 14, {4, 2, 34, 1}}, // an edit
        {0, 0, 1, 1, {0, 0, 1, 1}},       // never less than one cell
        {117, 44, 193, 141, {28, 4, 45, 15}},
    };
    // The streamed input value tells which row of the table failed.
    for (const Case& c : cases) {
        const CellRect r = cellRect(c.x, c.y, c.w, c.h);
        EXPECT_EQ(r.col, c.cells.col) << c.x;
        EXPECT_EQ(r.row, c.cells.row) << c.y;
        EXPECT_EQ(r.width, c.cells.width) << c.w;
        EXPECT_EQ(r.height, c.cells.height) << c.h;
    }
    // Controls that touch in the layout share no cell.
    for (int y = 0; y < 200; ++y)
        for (int h = 1; h < 40; ++h)
            EXPECT_LE(cellRect(0, y, 10, h).bottom(), cellRect(0, y + h, 10, 8).row + 1)
                << y << " " << h;
    // The loop above lets a control end one row past the start of its neighbour. This pair must
    // meet exactly: 35 + 18 is 53, where the second control begins.
    EXPECT_EQ(cellRect(0, 35, 10, 18).bottom(), cellRect(0, 53, 10, 8).row);
    // What the seam's pixels come to: x * cx / 4 pixels is columnAt(x) columns.
    EXPECT_EQ(317 * kBaseUnitX / 4 / kPixelsPerColumn, 74);
    // For the height, the seam and the table agree on 19. For the width of 317 units the seam
    // gives 74 while the table has 75, so the two figures cannot stand in for each other.
    EXPECT_EQ(193 * kBaseUnitY / 8 / kPixelsPerRow, 19);
}

// "Name:\tvalue" lines: the values line up at one column, past the widest name, where that fits
// the width; otherwise each tab goes to its own next multiple of eight.
TEST(CellText, TabbedValuesLineUp) {
    const std::u32string summary = U"- Volume Name:\tData1\n- Update Policy:\tContinuous";
    EXPECT_EQ(wrap(summary, 45),
              (std::vector<std::u32string>{U"- Volume Name:          Data1",
                                           U"- Update Policy:        Continuous"}));
    EXPECT_EQ(wrap(summary, 30), (std::vector<std::u32string>{U"- Volume Name:  Data1",
                                                              U"- Update Policy:", U"Continuous"}));
}

TEST(CellText, WrapsAtBlanksMeasuresWideCharactersAndOrdersHebrew) {
    // "one two" is exactly 7 cells and still fits; the blank at the break is dropped.
    EXPECT_EQ(wrap(U"one two three", 7), (std::vector<std::u32string>{U"one two", U"three"}));
    // The empty line between two line feeds is kept as an empty string.
    EXPECT_EQ(wrap(U"a\n\nb", 10), (std::vector<std::u32string>{U"a", U"", U"b"}));
    // A word longer than the line is cut at the width: 4, 4 and the remaining 2.
    EXPECT_EQ(wrap(U"abcdefghij", 4), (std::vector<std::u32string>{U"abcd", U"efgh", U"ij"}));
    // The tab counts as one blank, which together with the blank after it makes two.
    EXPECT_EQ(wrap(U"- Name:\t x", 40), (std::vector<std::u32string>{U"- Name:  x"}));
    EXPECT_EQ(cellWidth(U"Größe"), 5);
    // Each of these characters takes two cells, so two of them measure 4.
    EXPECT_EQ(cellWidth(U"日本"), 4);
    char32_t m = 0;
    // The mark is removed and its letter comes back in lower case, though the text has a capital
    // N.
    EXPECT_EQ(withoutMnemonic(U"&Next >", &m), U"Next >");
    EXPECT_EQ(m, U'n');
    // A doubled mark is a literal "&" and no mnemonic. `m` still holds the letter of the call
    // before, so the next check also proves that it is reset to 0.
    EXPECT_EQ(withoutMnemonic(U"A && B", &m), U"A & B");
    EXPECT_EQ(m, 0U);
    // Hebrew in drawing order, numbers kept left to right, brackets mirrored.
    EXPECT_EQ(visualOrder(U"אבג", true), U"גבא");
    // The number moves to the left of the Hebrew word, but its digits keep their order.
    EXPECT_EQ(visualOrder(U"אב 12", true), U"12 בא");
    // Reversing the order alone would turn the brackets outwards; mirroring them as well gives
    // back the same string.
    EXPECT_EQ(visualOrder(U"(א)", true), U"(א)");
    EXPECT_EQ(visualOrder(U"plain", false), U"plain");
    // The literal is split because "c" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_EQ(toUtf8(fromUtf8("Zur\xC3\xBC"
                              "ck")),
              "Zur\xC3\xBC"
              "ck");
    EXPECT_EQ(fromUtf8("\xC3"), U"\uFFFD"); // a cut sequence
}

// What follows an Esc, as terminals send it: one key for a whole sequence, none for one that
// names no key (its characters are never keys of their own).
TEST(EscapeSequences, ReadWholeInBothCursorKeyModes) {
    struct Case {
        std::string afterEsc; // from the introducer on
        KeyCode code;
        int number;
    };
    const Case cases[] = {
        {"[B", KeyCode::Down, 0},        {"OB", KeyCode::Down, 0},
        {"[A", KeyCode::Up, 0},          {"OD", KeyCode::Left, 0},
        {"[1;5C", KeyCode::Right, 0},    {"[H", KeyCode::Home, 0},
        {"OF", KeyCode::End, 0},         {"[1~", KeyCode::Home, 0},
        {"[4~", KeyCode::End, 0},        {"[5~", KeyCode::PageUp, 0},
        {"[6~", KeyCode::PageDown, 0},   {"[3~", KeyCode::Delete, 0},
        {"[Z", KeyCode::BackTab, 0},     {"OP", KeyCode::Function, 1},
        {"[15~", KeyCode::Function, 5},  {"[17~", KeyCode::Function, 6},
        {"[21~", KeyCode::Function, 10}, {"[24~", KeyCode::Function, 12},
        {"OM", KeyCode::Enter, 0},       {"[99z", KeyCode::None, 0},
        {"[?25h", KeyCode::None, 0},     {"[2~", KeyCode::None, 0},
        {"[<0;5;3M", KeyCode::Click, 0}, {"[<0;5;3m", KeyCode::None, 0},
    };
    for (const Case& c : cases) {
        EscapeSequence sequence(static_cast<char32_t>(c.afterEsc[0]));
        bool done = false;
        std::size_t used = 1;
        while (!done && used < c.afterEsc.size())
            done = sequence.feed(static_cast<char32_t>(c.afterEsc[used++]));
        EXPECT_TRUE(done) << c.afterEsc;
        EXPECT_EQ(used, c.afterEsc.size()) << c.afterEsc << ": ended early";
        EXPECT_EQ(sequence.key().code, c.code) << c.afterEsc;
        EXPECT_EQ(sequence.key().number, c.number) << c.afterEsc;
    }
    EscapeSequence click('[');
    for (char c : std::string("<0;12;7"))
        EXPECT_FALSE(click.feed(static_cast<char32_t>(c)));
    ASSERT_TRUE(click.feed(U'M'));
    EXPECT_EQ(click.key().col, 11);
    EXPECT_EQ(click.key().row, 6);
}

TEST(MessageBoxCells, ButtonsFollowTheStyleAndAClosedBoxTakesTheSafeAnswer) {
    const PlatformTexts& en = platformTexts("en");
    MessageBoxView ok("A valid volume name has not been entered.", "Create", rw::ui::MB_ICONERROR,
                      en, true);
    const std::string drawn = ok.draw(80, 24).text();
    // The text is 41 characters long and is found only if it was drawn on one line, without
    // wrapping.
    EXPECT_NE(drawn.find("A valid volume name has not been entered."), std::string::npos);
    EXPECT_NE(drawn.find("[ OK ]"), std::string::npos);
    EXPECT_NE(drawn.find("┌"), std::string::npos);
    // With OK as the only button, Escape answers OK too.
    EXPECT_EQ(ok.key(Key{KeyCode::Escape}), rw::ui::IDOK);

    MessageBoxView question("Large volume?", "Create", rw::ui::MB_YESNO | rw::ui::MB_ICONQUESTION,
                            en, false);
    const std::string plain = question.draw(80, 24).text();
    EXPECT_NE(plain.find("[ Yes ] [ No ]"), std::string::npos);
    EXPECT_NE(plain.find("+"), std::string::npos); // ASCII box lines outside UTF-8
    // An answer does not use up the view, so the same box can be asked again. The checks from here
    // on build on each other, since the box keeps its focus between keys.
    EXPECT_EQ(question.key(Key{KeyCode::Escape}), rw::ui::IDNO);
    EXPECT_EQ(question.key(Key{KeyCode::Char, U'y'}), rw::ui::IDYES);
    // Yes has the focus at first, so Enter picks it.
    EXPECT_EQ(question.key(Key{KeyCode::Enter}), rw::ui::IDYES);
    // Tab moves the focus to No and gives no answer; the Enter after it proves the move.
    EXPECT_EQ(question.key(Key{KeyCode::Tab}), std::nullopt);
    EXPECT_EQ(question.key(Key{KeyCode::Enter}), rw::ui::IDNO);
}

std::string trimmedRow(const std::string& row) {
    const auto first = row.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : row.substr(first, row.find_last_not_of(' ') + 1 - first);
}

TEST(MessageBoxCells, TheDetailIsWrappedBelowTheTextInsideTheFrame) {
    const PlatformTexts& en = platformTexts("en");
    const std::string text = "Creation of recovery volume failed.";
    const std::string detail = "refused: /dev/sdb holds the mounted file system of /srv/data, "
                               "unmount it first (the recovery drive is overwritten)";
    const std::uint32_t style = rw::ui::MB_ICONERROR | rw::ui::MB_OK;
    const MessageBoxView plain(text, "Create", style, en, true);
    const MessageBoxView detailed(text, "Create", style, en, true, detail);
    const MessageBoxView empty(text, "Create", style, en, true, "");

    EXPECT_EQ(empty.draw(80, 24).text(), plain.draw(80, 24).text()) << "no detail, no change";
    const CellRect without = plain.place(80, 24), with = detailed.place(80, 24);
    const CellGrid grid = detailed.draw(80, 24);
    ASSERT_EQ(grid.height(), with.height);
    // The frame's top, a blank row, the text, a blank row, the detail's rows, a blank row, the
    // buttons and the frame's bottom.
    std::vector<std::string> lines = grid.lines();
    ASSERT_GE(lines.size(), 8U);
    lines.erase(lines.begin());
    lines.pop_back();
    const std::string side = "│";
    std::vector<std::string> inner;
    for (const std::string& line : lines) {
        ASSERT_GE(line.size(), 2 * side.size());
        ASSERT_EQ(line.rfind(side, 0), 0U) << line;
        ASSERT_EQ(line.substr(line.size() - side.size()), side) << line;
        inner.push_back(trimmedRow(line.substr(side.size(), line.size() - 2 * side.size())));
    }
    EXPECT_EQ(inner[0], "");
    EXPECT_EQ(inner[1], text) << "the text as it is, on its own row";
    EXPECT_EQ(inner[2], "");
    std::string joined;
    std::size_t row = 3;
    for (; row < inner.size() && !inner[row].empty(); ++row)
        joined += (joined.empty() ? "" : " ") + inner[row];
    EXPECT_EQ(joined, detail) << "every word of the detail, in order";
    EXPECT_GE(row - 3, 2U) << "wrapped to the box";
    EXPECT_EQ(with.height, without.height + 1 + static_cast<int>(row - 3));
    EXPECT_LE(with.width, 80);
    EXPECT_NE(inner.back().find("[ OK ]"), std::string::npos);
}

// The look of the cell where `text` begins on the grid (the first row that has it).
std::optional<std::uint8_t> lookAt(const CellGrid& grid, const std::u32string& text) {
    for (int r = 0; r < grid.height(); ++r) {
        std::u32string row;
        for (int c = 0; c < grid.width(); ++c)
            row += grid.at(c, r).ch;
        if (const auto at = row.find(text); at != std::u32string::npos)
            return grid.at(static_cast<int>(at), r).look;
    }
    return std::nullopt;
}

TEST(TerminalColours, ColourOnlyWhereTheTerminalHasItAndNoColorIsNotSet) {
    const struct {
        bool hasColours;
        const char* noColor;
        bool wanted;
    } cases[] = {{true, nullptr, true}, {true, "", true},        {true, "1", false},
                 {true, "0", false},    {false, nullptr, false}, {false, "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(coloursWanted(c.hasColours, c.noColor), c.wanted)
            << c.hasColours << " NO_COLOR=" << (c.noColor != nullptr ? c.noColor : "(unset)");

    // The colour of a look: an error above all, the focus above a disabled control or the
    // default button; attributes alone (a title in bold, a header underlined) have none.
    const struct {
        std::uint8_t look;
        Colour colour;
    } looks[] = {{kPlain, Colour::None},
                 {kBold, Colour::None},
                 {kBold | kUnderline, Colour::None},
                 {kReverse, Colour::Focus},
                 {kReverse | kDim, Colour::Focus},
                 {kReverse | kDefaultButton, Colour::Focus},
                 {kDim, Colour::Disabled},
                 {kDefaultButton, Colour::DefaultButton},
                 {kBold | kError, Colour::Error},
                 {kError | kReverse, Colour::Error}};
    for (const auto& l : looks)
        EXPECT_EQ(colourOf(l.look), l.colour) << int(l.look);
}

TEST(TerminalColours, ErrorBoxesAndTheDefaultButtonAreMarked) {
    const PlatformTexts& en = platformTexts("en");
    const CellGrid error =
        MessageBoxView("No drive.", "Create", rw::ui::MB_ICONERROR, en, true).draw(80, 24);
    EXPECT_EQ(colourOf(error.at(0, 0).look), Colour::Error);
    EXPECT_EQ(colourOf(lookAt(error, U"Create").value_or(0)), Colour::Error);
    const CellGrid question = MessageBoxView("Large volume?", "Create",
                                             rw::ui::MB_YESNO | rw::ui::MB_ICONQUESTION, en, true)
                                  .draw(80, 24);
    EXPECT_EQ(colourOf(question.at(0, 0).look), Colour::None);
    EXPECT_EQ(colourOf(lookAt(question, U"Create").value_or(kError)), Colour::None);
}

// The thumb leaves the top at the first step down (10 rows shown 4 at a time: PgDn from the
// top shows rows 1-4) and is at the bottom only when the last row is shown.
TEST(ListScrollBar, ThumbMovesWithEveryPageAndReachesTheEndsOnlyAtTheEnds) {
    const struct {
        int top, lastTop, track, row;
    } cases[] = {{0, 6, 4, 0},    {1, 6, 4, 1},    {5, 6, 4, 2},   {6, 6, 4, 3},  {3, 6, 4, 1},
                 {0, 1, 2, 0},    {1, 1, 2, 1},    {1, 9, 2, 1},   {0, 30, 1, 0}, {1, 30, 10, 1},
                 {29, 30, 10, 8}, {30, 30, 10, 9}, {15, 30, 10, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(ListWidget::thumbRow(c.top, c.lastTop, c.track), c.row)
            << c.top << " of " << c.lastTop << " in " << c.track;
}

// Gives each test a machine of its own and a front end that is installed by address. TearDown
// removes it while the members still exist, so no pointer to a destroyed front end stays behind.
class TerminalWizard : public ::testing::Test {
protected:
    void SetUp() override { rw::ui::setFrontEnd(&frontEnd); }
    void TearDown() override { rw::ui::setFrontEnd(nullptr); }
    TempMachine machine{fourDrives()};
    GridFrontEnd frontEnd;
};

TEST_F(TerminalWizard, CreateRunByKeysAloneWritesTheVolume) {
    frontEnd.keys = keysOf("Enter Bksp*13 'Data1' Enter Enter Down Enter Enter");
    EXPECT_EQ(TandoWizCreate(nullptr), rw::ui::ID_WIZFINISH);
    ASSERT_GE(frontEnd.screens.size(), 5U);
    const std::string& welcome = frontEnd.screens.front();
    EXPECT_NE(welcome.find("Welcome to the Create Recovery Volume Wizard"), std::string::npos);
    // Back cannot be pressed on the first page: it stands without its brackets.
    EXPECT_NE(welcome.find("  < Back   [ Next > ]  [ Cancel ]"), std::string::npos) << welcome;
    // Every screen fits 80 x 24 without the line that says the terminal is too small.
    for (const std::string& s : frontEnd.screens) {
        EXPECT_EQ(s.find("smaller than the wizard"), std::string::npos) << s;
        EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 24);
    }
    const json volumes = machine.read()["volumes"];
    ASSERT_EQ(volumes.size(), 1U);
    EXPECT_EQ(volumes[0]["name"], "Data1");
    EXPECT_EQ(volumes[0]["updatePolicy"], 1); // the second radio button: on request
}

TEST(TerminalWizards, TheWizardsOnAVolumeCompleteByKeysAlone) {
    struct Case {
        const char* name;
        int raidLevel;
        const char* keys;
        int levelAfter, policyAfter;
    };
    // Modify: Next, Next (F6) past the name page, the second policy, Next, Finish. The
    // conversions: Next until Finish.
    const std::vector<Case> cases = {
        {"modify", 5, "Enter F6 Down Enter Enter", 5, 1},
        {"to-raid1", 5, "Enter Enter Enter", 1, -1},
        {"to-recovery", 1, "Enter Enter Enter Enter Enter", 5, 2},
    };
    for (const Case& c : cases) {
        // A new machine for each case: its destructor removes the folder and the environment
        // variables, so no case sees the volume that another one changed.
        TempMachine machine{withVolume(c.raidLevel)};
        GridFrontEnd frontEnd;
        rw::ui::setFrontEnd(&frontEnd);
        frontEnd.keys = keysOf(c.keys);
        const std::string name(c.name);
        if (name == "modify")
            TandoWizModify("Vol", nullptr);
        else if (name == "to-raid1")
            TandoWizConvertTandoToRAID1("Vol", nullptr);
        else
            TandoWizConvertRAID1ToTando("Vol", nullptr);
        // The front end dies at the end of this turn of the loop, so it has to be uninstalled
        // first.
        rw::ui::setFrontEnd(nullptr);
        // Catches a script that is too long. One that is too short also ends with no keys, but
        // then the sheet is cancelled, and the checks on the volume have to notice it.
        EXPECT_TRUE(frontEnd.keys.empty()) << name << ": keys left over";
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(frontEnd.boxTexts.empty()) << name << ": " << frontEnd.boxTexts.front();
        const json volumes = machine.read()["volumes"];
        // Guards volumes[0] below, since indexing a const array past its end is undefined. A
        // failure here leaves the whole test and skips the later cases.
        ASSERT_EQ(volumes.size(), 1U) << name;
        EXPECT_EQ(volumes[0]["raidLevel"], c.levelAfter) << name;
        if (c.policyAfter > 0) {
            EXPECT_EQ(volumes[0]["updatePolicy"], c.policyAfter) << name;
        }
    }
}

TEST_F(TerminalWizard, TheDefaultButtonIsMarkedWhileTheFocusIsElsewhere) {
    frontEnd.keys = keysOf("Enter"); // to the name page, whose edit takes the focus
    TandoWizCreate(nullptr);
    ASSERT_EQ(frontEnd.screens.size(), 2U);
    ASSERT_TRUE(frontEnd.lastScreen.has_value());
    EXPECT_EQ(colourOf(lookAt(*frontEnd.lastScreen, U"Next").value_or(0)), Colour::DefaultButton);
    EXPECT_EQ(colourOf(lookAt(*frontEnd.lastScreen, U"Back").value_or(kError)), Colour::None);
}

TEST_F(TerminalWizard, NamePageShowsItsControlsInTheirPlaces) {
    // One screen is stored before each key: screens[0] is the welcome page before Enter,
    // screens[1] the name page before Esc.
    frontEnd.keys = keysOf("Enter Esc");
    TandoWizCreate(nullptr);
    ASSERT_GE(frontEnd.screens.size(), 2U);
    const std::string& page = frontEnd.screens[1];
    EXPECT_NE(page.find("Confirm Volume Name and Select Master Drive"), std::string::npos) << page;
    EXPECT_NE(page.find("[Recovery_0000"), std::string::npos) << page;
    EXPECT_NE(page.find("┌─ Available Master Drives "), std::string::npos) << page;
    EXPECT_NE(page.find("Parameter"), std::string::npos) << page;
    // The 476940 MB of drive d0 divided by 1024 are 465.76, shown cut to one decimal and not
    // rounded up.
    EXPECT_NE(page.find("[Port 0: MODEL-d0 - Serial# SER-d0 - 465.7 GB"), std::string::npos)
        << page;
}

// The bottom line says what the keys do where the focus is, and fits 80 columns in German too.
TEST(TerminalKeyLine, TellsWhatEnterAndTheFunctionKeysDoNow) {
    std::string last;
    auto bottom = [](const std::string& screen) {
        std::string s = screen;
        while (!s.empty() && s.back() == '\n')
            s.pop_back();
        return s.substr(s.rfind('\n') + 1);
    };
    {
        TempMachine machine{fourDrives()};
        GridFrontEnd frontEnd;
        rw::ui::setFrontEnd(&frontEnd);
        // Welcome, name page, a name refused (its box), then on to the completion page.
        frontEnd.keys = keysOf("Enter Bksp '#' Enter Enter Bksp F6 F6 F6");
        TandoWizCreate(nullptr);
        rw::ui::setFrontEnd(nullptr);
        ASSERT_GE(frontEnd.screens.size(), 6U);
        ASSERT_EQ(frontEnd.boxes.size(), 1U);
        EXPECT_EQ(bottom(frontEnd.screens[0]), "Tab: move  Enter: Next  Esc/F10: Cancel");
        EXPECT_EQ(bottom(frontEnd.screens[1]), "Tab: move  Enter: Next  F5: Back  Esc/F10: Cancel");
        EXPECT_EQ(bottom(frontEnd.boxes[0]), "Enter: OK  Esc: OK");
        EXPECT_EQ(bottom(frontEnd.screens.back()),
                  "Tab: move  Enter: Finish  F5: Back  Esc/F10: Cancel");
    }
    {
        // The modify page with its swap button focused: Enter presses it, F6 goes on.
        TempMachine machine{withVolume(5)};
        GridFrontEnd frontEnd(80, 24, "de");
        rw::ui::setFrontEnd(&frontEnd);
        frontEnd.keys = keysOf("Enter Tab Tab");
        TandoWizModify("Vol", nullptr);
        rw::ui::setFrontEnd(nullptr);
        ASSERT_GE(frontEnd.screens.size(), 4U);
        EXPECT_EQ(bottom(frontEnd.screens[3]),
                  "Tab: Fokus  Enter: drücken  F5: Zurück  F6: Weiter  Esc/F10: Abbrechen")
            << frontEnd.screens[3];
        for (const std::string& s : frontEnd.screens)
            EXPECT_LE(cellWidth(fromUtf8(bottom(s))), 80) << s;
    }
}

TEST_F(TerminalWizard, RefusedNameShowsItsBoxAndStaysOnThePage) {
    // The first Enter after the name asks for the next page and opens the box, the second one is
    // taken by the box as OK, and Esc then cancels the sheet. This is why exactly one box is
    // expected.
    frontEnd.keys = keysOf("Enter Bksp*13 'bad-name!' Enter Enter Esc");
    TandoWizCreate(nullptr);
    ASSERT_EQ(frontEnd.boxTexts.size(), 1U);
    EXPECT_NE(frontEnd.boxTexts[0].find("limited to 16 English"), std::string::npos);
    // Texts and drawn boxes are stored in pairs, so index 0 is the same box in both lists.
    EXPECT_NE(frontEnd.boxes[0].find("[ OK ]"), std::string::npos);
    // After OK the page is still there with the name as typed.
    EXPECT_NE(frontEnd.screens.back().find("[bad-name!"), std::string::npos);
    EXPECT_TRUE(machine.read()["volumes"].empty());
}

// A create the driver refuses with a reason (the machine file's writers' lock cannot be
// taken): the box shows the failure text and, below it, the driver's words.
TEST_F(TerminalWizard, ARefusedCreateShowsTheDriversReasonInItsBox) {
    std::filesystem::create_directory(machine.path() + ".lock");
    frontEnd.keys = keysOf("Enter Bksp*13 'Data1' Enter Enter Down Enter Enter Enter");
    ::testing::internal::CaptureStderr();
    TandoWizCreate(nullptr);
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(frontEnd.boxTexts.size(), 1U);
    EXPECT_EQ(frontEnd.boxTexts[0], "Creation of recovery volume failed.");
    const std::string& box = frontEnd.boxes[0];
    const auto text = box.find("Creation of recovery volume failed.");
    const auto reason = box.find("cannot open the lock file");
    ASSERT_NE(text, std::string::npos) << box;
    ASSERT_NE(reason, std::string::npos) << box;
    EXPECT_LT(text, reason) << box;
    EXPECT_NE(box.find("machine.json.lock:"), std::string::npos) << box;
    EXPECT_TRUE(machine.read()["volumes"].empty());
}

TEST_F(TerminalWizard, InterruptCancelsAndNothingIsWritten) {
    frontEnd.keys = keysOf("Enter Enter C-c");
    EXPECT_EQ(TandoWizCreate(nullptr), -1);
    EXPECT_TRUE(machine.read()["volumes"].empty());
    // The last screen was taken just before the interrupt, so it shows the page on which the run
    // was cancelled.
    EXPECT_NE(frontEnd.screens.back().find("Select Recovery Drive"), std::string::npos);
}

// The cell (column, row) where `part` begins on a screen read back as text.
std::pair<int, int> cellOf(const std::string& screen, const std::string& part) {
    // Finds the first match only, as a byte offset; the steps below turn it into a row and a
    // column. Without a match both are -1, which the callers test for.
    const auto at = screen.find(part);
    if (at == std::string::npos)
        return {-1, -1};
    const auto lineStart =
        screen.rfind('\n', at) == std::string::npos ? 0 : screen.rfind('\n', at) + 1;
    const int row = static_cast<int>(
        std::count(screen.begin(), screen.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    // Bytes are not cells: a box line such as "│" takes three bytes in UTF-8. The part of the line
    // before the match is therefore decoded and measured with cellWidth.
    return {cellWidth(fromUtf8(screen.substr(lineStart, at - lineStart))), row};
}

TEST_F(TerminalWizard, AClickPressesTheButtonOrTheRadioButtonUnderIt) {
    // Next on the welcome page, then Next and Next again by keys, then a click on the second
    // update policy; Esc ends the run.
    frontEnd.keys = keysOf("Enter Enter");
    // This run only serves to find the button. It ends when the keys run out, which cancels the
    // sheet, so the runs after it start from the same machine.
    TandoWizCreate(nullptr);
    ASSERT_FALSE(frontEnd.screens.empty());
    const auto next = cellOf(frontEnd.screens.front(), "Next >");
    ASSERT_GE(next.first, 0);

    // Screens pile up over several runs; without clearing them, index 1 below would still be a
    // page of the first run.
    frontEnd.screens.clear();
    // The last two values are the column and row of the click, both counted from 0 as cellOf gives
    // them.
    frontEnd.keys = {Key{KeyCode::Click, 0, 0, next.first, next.second}};
    TandoWizCreate(nullptr);
    ASSERT_GE(frontEnd.screens.size(), 2U);
    EXPECT_NE(frontEnd.screens[1].find("Confirm Volume Name"), std::string::npos)
        << frontEnd.screens[1];

    frontEnd.screens.clear();
    frontEnd.keys = keysOf("Enter Enter Enter");
    TandoWizCreate(nullptr);
    // A copy, since the list that holds this screen is cleared before the text is last used.
    const std::string policy = frontEnd.screens.back();
    const auto onRequest = cellOf(policy, "( ) Update on request");
    ASSERT_GE(onRequest.first, 0) << policy;
    frontEnd.screens.clear();
    frontEnd.keys = keysOf("Enter Enter Enter");
    // One column further than the match, so the click lands between the brackets of the radio
    // button.
    frontEnd.keys.push_back(Key{KeyCode::Click, 0, 0, onRequest.first + 1, onRequest.second});
    TandoWizCreate(nullptr);
    // After the click the loop stores one more screen before it finds no key and cancels, so the
    // last screen shows the new choice.
    EXPECT_NE(frontEnd.screens.back().find("(•) Update on request"), std::string::npos)
        << frontEnd.screens.back();
}

TEST_F(TerminalWizard, AClickOnAnItemOfTheOpenListChoosesIt) {
    // The name page, the master drive's list opened (Tab to it, Space), then a click on its
    // third item (MODEL-d2); the field shows it.
    frontEnd.keys = keysOf("Enter Tab Space");
    TandoWizCreate(nullptr);
    const std::string open = frontEnd.screens.back();
    const auto item = cellOf(open, "│Port 2: MODEL-d2");
    ASSERT_GE(item.first, 0) << open;
    frontEnd.screens.clear();
    frontEnd.keys = keysOf("Enter Tab Space");
    frontEnd.keys.push_back(Key{KeyCode::Click, 0, 0, item.first + 5, item.second});
    TandoWizCreate(nullptr);
    EXPECT_NE(frontEnd.screens.back().find("[Port 2: MODEL-d2"), std::string::npos)
        << frontEnd.screens.back();
    EXPECT_EQ(frontEnd.screens.back().find("│Port 1: MODEL-d1"), std::string::npos)
        << "the list is closed";
}

TEST_F(TerminalWizard, SmallScreenSaysSoAndKeepsTheFocusInView) {
    GridFrontEnd small(60, 16);
    // Takes the place of the front end that SetUp installed, so the screens have to be read from
    // `small`.
    rw::ui::setFrontEnd(&small);
    small.keys = keysOf("Enter Esc");
    TandoWizCreate(nullptr);
    ASSERT_GE(small.screens.size(), 2U);
    // The grid of 60 x 16 is too small in both directions for the 77 x 24 named in the message.
    EXPECT_NE(small.screens[0].find("smaller than the wizard (77x24)"), std::string::npos);
    // The focus is on Next on the welcome page: the buttons are in view.
    EXPECT_NE(small.screens[0].find("Next >"), std::string::npos) << small.screens[0];
    EXPECT_NE(small.screens[1].find("[Recovery_0000"), std::string::npos) << small.screens[1];
}

// The runs of letters and digits of a text: Hebrew ones reversed, as a terminal line in drawing
// order holds them; everything else (blanks, punctuation, '&') parts them.
std::vector<std::u32string> wordRuns(const std::string& text) {
    std::vector<std::u32string> runs;
    std::u32string run;
    bool hebrew = false;
    auto flush = [&] {
        if (!run.empty()) {
            if (hebrew)
                std::reverse(run.begin(), run.end());
            runs.push_back(run);
        }
        run.clear();
    };
    for (char32_t c : fromUtf8(text)) {
        const bool isHebrew = c >= 0x05D0 && c <= 0x05EA;
        const bool isLatin = (c < 0x80 && std::isalnum(static_cast<int>(c)) != 0) ||
                             (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
        if (!isHebrew && !isLatin) {
            flush();
            continue;
        }
        if (!run.empty() && isHebrew != hebrew)
            flush();
        hebrew = isHebrew;
        run.push_back(c);
    }
    flush();
    return runs;
}

// No text is cut where it cannot be read: on every page of the four wizards, in English, German
// and Hebrew at 80 x 24, every word of the texts the page shows (the band, texts, choices,
// group titles, buttons) is on the screen, or on it once the page is scrolled with PgDn.
TEST(TerminalPages, EveryWordOfEveryPageIsOnTheScreenOrReachable) {
    struct Language {
        const char* locale;
        const char* code;
        bool rightToLeft;
    };
    const Language languages[] = {
        {"en_US.UTF-8", "en", false}, {"de_DE.UTF-8", "de", false}, {"he_IL.UTF-8", "he", true}};
    struct Wizard {
        const char* name;
        int raidLevel; // of the machine's volume; 0: none
    };
    const Wizard wizards[] = {{"create", 0}, {"modify", 5}, {"to-raid1", 5}, {"to-recovery", 1}};
    for (const Language& language : languages) {
        for (const Wizard& wizard : wizards) {
            const std::string what = std::string(wizard.name) + " in " + language.code;
            TempMachine machine{wizard.raidLevel == 0 ? fourDrives()
                                                      : withVolume(wizard.raidLevel)};
            ::setenv("LC_ALL", language.locale, 1);
            TandoWizSetInstallDir(RW_TEST_BIN_DIR);
            GridFrontEnd frontEnd(80, 24, language.code);
            rw::ui::setFrontEnd(&frontEnd);
            rw::ui::ConsoleWindow window(language.rightToLeft ? rw::ui::WS_EX_LAYOUTRTL : 0);
            // On each page: down through it, back up, then Next; the last Next is Finish. The
            // modify wizard's name gets a letter more, so that there is a change to make.
            const std::string name(wizard.name);
            const std::string page = "PgDn PgDn PgDn PgUp F6 ";
            frontEnd.keys =
                keysOf(page + (name == "modify" ? "'X' " : "") + page + page + page + page);
            if (name == "create")
                TandoWizCreate(&window);
            else if (name == "modify")
                TandoWizModify("Vol", &window);
            else if (name == "to-raid1")
                TandoWizConvertTandoToRAID1("Vol", &window);
            else
                TandoWizConvertRAID1ToTando("Vol", &window);
            rw::ui::setFrontEnd(nullptr);
            TandoWizSetInstallDir(nullptr);
            ::unsetenv("LC_ALL");
            EXPECT_TRUE(frontEnd.boxTexts.empty()) << what << ": " << frontEnd.boxTexts.front();
            ASSERT_EQ(frontEnd.screens.size(), frontEnd.shownTexts.size());
            // What each page showed on any of its screens.
            std::map<int, std::u32string> seen;
            std::set<int> pages;
            for (std::size_t i = 0; i < frontEnd.screens.size(); ++i) {
                seen[frontEnd.shownTexts[i].page] += fromUtf8(frontEnd.screens[i]);
                pages.insert(frontEnd.shownTexts[i].page);
            }
            EXPECT_GE(pages.size(), 3U) << what;
            for (std::size_t i = 0; i < frontEnd.screens.size(); ++i) {
                const auto& shown = frontEnd.shownTexts[i];
                for (const std::string& text : shown.texts)
                    for (const std::u32string& run : wordRuns(text))
                        EXPECT_NE(seen[shown.page].find(run), std::u32string::npos)
                            << what << ", page " << shown.page << ": \"" << toUtf8(run)
                            << "\" of \"" << text << "\" is on no screen:\n"
                            << frontEnd.screens[i];
            }
        }
    }
}

TEST_F(TerminalWizard, RightToLeftConsoleMirrorsTheHebrewPages) {
    ::setenv("LC_ALL", "he_IL.UTF-8", 1);
    TandoWizSetInstallDir(RW_TEST_BIN_DIR);
    // The language here selects only the front end's own texts, not those of the wizard's pages.
    GridFrontEnd hebrew(80, 24, "he");
    rw::ui::setFrontEnd(&hebrew);
    rw::ui::ConsoleWindow rtl(rw::ui::WS_EX_LAYOUTRTL);
    hebrew.keys = keysOf("Enter Esc");
    TandoWizCreate(&rtl);
    // The folder and the locale are settings of the whole process. They are undone before the
    // first ASSERT, because a failing one returns at once and would leave them to the tests that
    // follow.
    TandoWizSetInstallDir(nullptr);
    ::unsetenv("LC_ALL");
    ASSERT_GE(hebrew.screens.size(), 2U);
    // Cancel at the left end of the button row, the edit at the right of the page.
    const std::string& page = hebrew.screens[1];
    // The screen holds the cells in drawing order from left to right, so the Hebrew label is
    // searched for with its letters reversed. The border right before it proves that the button
    // stands at the left end.
    EXPECT_NE(page.find("│ [ לוטיב ]"), std::string::npos) << page;
    const auto edit = page.find("[Recovery_0000");
    ASSERT_NE(edit, std::string::npos) << page;
    // If the match is on the first line, rfind gives npos, and adding 1 wraps it round to 0, the
    // start of the text.
    const auto lineStart = page.rfind('\n', edit) + 1;
    // Decoded first, so that Hebrew letters and box lines count once each and not once per byte.
    EXPECT_GT(fromUtf8(page.substr(lineStart, edit - lineStart)).size(), 30U) << page;
}

} // namespace
