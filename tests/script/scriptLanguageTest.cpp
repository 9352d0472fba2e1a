// The script language: every action with its arguments, quoting, and the lines that are no
// action of the language; blank lines and comments skipped with the line numbers kept.
#include "frontends/script/Script.h"
#include "frontends/script/ScriptAction.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rw::script;

// Feeds single lines to parseAction and compares the Action it fills, or the error text it gives
// when it returns false. Accepted lines are rows of a table that pairs a line with the fields it
// must produce; refused lines are paired with a part of their message. Answers and entry points
// have tables of their own, since Good has no field for them. The last test leaves parseAction
// aside and walks a Script, which hands out raw lines with their numbers.
struct Good {
    const char* line;
    ActionKind kind;
    // Stays 0 for actions without a control, so the comparison also checks that the parser puts
    // nothing there for a call or a sleep.
    int controlId = 0;
    const char* text = "";
    int number = 0; // select's index, sleep's milliseconds
};

TEST(ScriptLanguageTest, ActionsAndTheirArguments) {
    const Good cases[] = {
        {"next", ActionKind::Next},
        {"  back\t ", ActionKind::Back},
        {"finish", ActionKind::Finish},
        {"cancel", ActionKind::Cancel},
        {"dump", ActionKind::Dump},
        {"type 1035 Backup", ActionKind::Type, 1035, "Backup"},
        {"type 1035   My Volume 2", ActionKind::Type, 1035, "My Volume 2"},
        {"type 1035 ends in blanks  ", ActionKind::Type, 1035, "ends in blanks  "},
        {"type 1035 crlf\r", ActionKind::Type, 1035, "crlf"},
        {R"(type 1035 "a \"b\" \\ c")", ActionKind::Type, 1035, R"(a "b" \ c)"},
        {R"(type 1035 "other \n stays")", ActionKind::Type, 1035, R"(other \n stays)"},
        {R"(type 1035 "  spaces  "  )", ActionKind::Type, 1035, "  spaces  "},
        {R"(type 1035 "")", ActionKind::Type, 1035, ""},
        {"type 1035", ActionKind::Type, 1035, ""},
        {"select 1005 2", ActionKind::SelectIndex, 1005, "", 2},
        {R"(select 1005 "Port 1")", ActionKind::SelectText, 1005, "Port 1"},
        {R"(select 1005 "3")", ActionKind::SelectText, 1005, "3"},
        {"click 1007", ActionKind::Click, 1007},
        {"click -1", ActionKind::Click, -1},
        {"call create", ActionKind::Call},
        {"call modify Backup", ActionKind::Call, 0, "Backup"},
        {R"(call to-recovery "My Vol")", ActionKind::Call, 0, "My Vol"},
        {"call to-raid1 R1", ActionKind::Call, 0, "R1"},
        {"sleep 0", ActionKind::Sleep, 0, "", 0},
        {"sleep 10000", ActionKind::Sleep, 0, "", 10000},
    };
    for (const auto& c : cases) {
        // A fresh Action for each line, so that a field left over from the line before cannot make
        // a comparison pass.
        Action a;
        std::string error;
        ASSERT_TRUE(parseAction(c.line, a, error)) << c.line << ": " << error;
        EXPECT_EQ(a.kind, c.kind) << c.line;
        EXPECT_EQ(a.controlId, c.controlId) << c.line;
        EXPECT_EQ(a.text, c.text) << c.line;
        // The index is compared for this kind only; a quoted select gives its item in text
        // instead.
        if (c.kind == ActionKind::SelectIndex) {
            EXPECT_EQ(a.index, c.number) << c.line;
        }
        if (c.kind == ActionKind::Sleep) {
            EXPECT_EQ(a.milliseconds, c.number) << c.line;
        }
    }
}

TEST(ScriptLanguageTest, AnswersCallsAndTheActionsOwnText) {
    struct Case {
        const char* line;
        Answer answer;
    };
    for (const Case c : {Case{"answer ok", Answer::Ok}, Case{"answer yes", Answer::Yes},
                         Case{"answer no", Answer::No}}) {
        Action a;
        std::string error;
        ASSERT_TRUE(parseAction(c.line, a, error)) << error;
        EXPECT_EQ(a.kind, ActionKind::Answer);
        EXPECT_EQ(a.answer, c.answer);
        // "answer " is 7 characters long, so for "answer yes" the pointer lands on "yes":
        // answerName has to give back the very word the script uses.
        EXPECT_STREQ(answerName(a.answer), c.line + 7);
    }
    const std::pair<const char*, EntryPoint> calls[] = {
        {"call create", EntryPoint::Create},
        {"call modify X", EntryPoint::Modify},
        {"call to-recovery X", EntryPoint::ToRecovery},
        {"call to-raid1 X", EntryPoint::ToRaid1},
    };
    for (const auto& [line, entry] : calls) {
        Action a;
        std::string error;
        ASSERT_TRUE(parseAction(line, a, error)) << error;
        EXPECT_EQ(a.entry, entry) << line;
    }
    Action a;
    std::string error;
    ASSERT_TRUE(parseAction("   click 1007   ", a, error));
    // The source is the action without the blanks around it, not the line as it was passed in.
    EXPECT_EQ(a.source, "click 1007");
}

TEST(ScriptLanguageTest, LinesThatAreNoActionSayWhatIsWrong) {
    // The second string need only occur somewhere in the message. Action names are case-sensitive,
    // so "Next" is unknown. An id too large for an int is refused instead of wrapping round, and
    // -1 is no item number although "click -1" is a valid action. 10001 is the first sleep above
    // the limit, as 10000 is accepted.
    const std::pair<const char*, const char*> cases[] = {
        {"frobnicate", "unknown action \"frobnicate\""},
        {"Next", "unknown action \"Next\""},
        {"next now", "unexpected text after next"},
        {"dump all", "unexpected text after dump"},
        {"type", "type needs a control id"},
        {"type abc x", "\"abc\" is not a control id"},
        {"type 99999999999 x", "is not a control id"},
        {"type 1 \"unterminated", "no closing quote"},
        {"type 1 \"a\" b", "after the closing quote"},
        {"select 1005", "select needs an item number or a quoted text"},
        {"select 1005 two", "\"two\" is not an item number"},
        {"select 1005 -1", "\"-1\" is not an item number"},
        {"click", "click needs a control id"},
        {"click 12 13", "unexpected text after click"},
        {"answer", "answer needs ok, yes or no"},
        {"answer maybe", "answer needs ok, yes or no"},
        {"answer ok please", "unexpected text after answer"},
        {"call", "call needs create"},
        {"call delete X", "call needs create"},
        {"call modify", "call modify needs a volume name"},
        {"call create X", "unexpected text after call create"},
        {"sleep", "sleep needs"},
        {"sleep 10001", "sleep needs a number of milliseconds from 0 to 10000"},
        {"sleep -1", "sleep needs"},
        {"sleep 1.5", "sleep needs"},
    };
    for (const auto& [line, expected] : cases) {
        Action a;
        std::string error;
        EXPECT_FALSE(parseAction(line, a, error)) << line;
        EXPECT_NE(error.find(expected), std::string::npos) << line << " -> " << error;
    }
}

TEST(ScriptTest, BlankLinesAndCommentsAreSkippedAndLinesKeepTheirNumbers) {
    // The lines count as 1 comment, 2 empty, 3 "next", 4 blanks, 5 indented comment, 6 "type 1
    // ...", 7 empty and 8 "last". A # starts a comment only as the first non-blank of its line,
    // and the last line counts without a newline at its end.
    Script script("# a comment\n\nnext\n   \t\n  # indented comment\r\ntype 1 # not a comment\r\n"
                  "\nlast");
    const ScriptLine* line = script.peek();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->number, 3);
    // peek did not consume the line, so next returns the same one.
    EXPECT_EQ(script.next()->text, "next");
    line = script.next();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->number, 6);
    // Script leaves the carriage return in the text; parseAction is the one that drops it.
    EXPECT_EQ(line->text, "type 1 # not a comment\r");
    line = script.next();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->number, 8);
    EXPECT_TRUE(script.atEnd());
    EXPECT_EQ(script.next(), nullptr);
    EXPECT_TRUE(Script("").atEnd());
}

} // namespace
