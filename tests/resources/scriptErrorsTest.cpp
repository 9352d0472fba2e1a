// The resource script format: every error names the file, the line and what was expected.
#include "ImageFiles.h"
#include "TempFolder.h"
#include "support/ParamName.h"

#include "platform/resources/Module.h"
#include "platform/resources/ScriptParser.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace rw::res;

// Feeds resource scripts to the parser and the module loader and compares the error text word for
// word, file name and line included. One table of script and message pairs drives two
// parameterised tests, a full parse and one told to keep less, so that both refuse alike. The
// tests after the table cover what a row cannot hold: the nesting limit, image files on disk
// reached through loadModule, unreadable scripts, and an id repeated in a second language, which
// is accepted.
struct ErrorCase {
    const char* script;
    const char* error;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is shown by its
// message and not as the raw bytes of two pointers.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << rw::test::paramName(c.error);
}

// Holds no state. Both TEST_P bodies below hang on it, so a row added to the table runs through
// the full parse and the reduced one.
class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ScriptErrors, NameLineAndWhatWasExpected) {
    const ErrorCase& c = GetParam();
    ResourceSet out;
    // Planted so that the last check proves a failed parse empties the caller's set, not merely
    // that it added nothing.
    out.strings[1] = "stale";
    std::string error;
    // Reports each file as unreadable, which is how the BITMAP and ICON rows reach their "expected
    // a readable ..." messages without touching the disk.
    const ResourceFileReader none = [](const std::string&) { return std::nullopt; };
    // The script is passed as text; "x.rc" is only the label that comes back as the prefix of the
    // message.
    EXPECT_FALSE(parseResourceScript(c.script, "x.rc", none, out, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(out.strings.empty()); // nothing half-parsed is handed out
}

// A parse that keeps only one dialog (as the console's language probe does) still reads the
// whole script: it refuses what a full parse refuses, with the same message.
TEST_P(ScriptErrors, KeepingLessRefusesTheSameScriptWithTheSameMessage) {
    const ErrorCase& c = GetParam();
    ParseKeep keep;
    // The table's dialogs use id 130, the one still kept. The row that defines string 147 twice
    // must fail here too, so finding a duplicate cannot depend on strings being stored.
    keep.strings = false;
    keep.dialogs = false;
    keep.dialog = 130;
    ResourceSet out;
    std::string error;
    const ResourceFileReader none = [](const std::string&) { return std::nullopt; };
    EXPECT_FALSE(parseResourceScript(c.script, "x.rc", none, out, error, keep));
    EXPECT_EQ(error, c.error);
    // Dialog 130 was asked for, so an empty map shows that even the wanted dialog is dropped when
    // the script fails.
    EXPECT_TRUE(out.dialogs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptErrors,
    ::testing::Values(
        ErrorCase{"130 DIALOGEX 0, 0, 317, 193\nBEGIN\n  LTEXT \"a\", 1000 10, 10, 5, 5\nEND\n",
                  "x.rc:3: expected ',' after control id"},
        ErrorCase{"// layouts\n130 DIALOGEX 0, 0, 317, 193\nBEGIN\n"
                  "  LTEXT \"a\", 1000, 10, 10, 5, 5\n"
                  "  EDITTEXT 1001, 10, 10, 5, 5, ES_NOSUCH\nEND\n",
                  "x.rc:5: expected a style name or number, found unknown name 'ES_NOSUCH'"},
        ErrorCase{"\n\nSTRINGTABLE\nBEGIN\n  147 \"open\n  148 \"x\"\nEND\n",
                  "x.rc:5: expected '\"' to close the string"},
        ErrorCase{"STRINGTABLE\nBEGIN\n  147 \"a\"\n", "x.rc:4: expected END to close STRINGTABLE"},
        ErrorCase{"STRINGTABLE\nBEGIN\n  147 \"a\"\n  147 \"b\"\nEND\n",
                  "x.rc:4: expected a new string id, 147 is already defined"},
        ErrorCase{"STRINGTABLE\nBEGIN\n  ABC \"a\"\nEND\n",
                  "x.rc:3: expected a number for the string id, found 'ABC'"},
        ErrorCase{"STRINGTABLE\nBEGIN\n  70000 \"a\"\nEND\n",
                  "x.rc:3: expected the string id from 0 to 65535"},
        ErrorCase{"/* never\n closed", "x.rc:1: expected '*/' to close the comment"},
        ErrorCase{"LANGUAGE 0x07 0x01\n", "x.rc:1: expected ',' after the primary language"},
        ErrorCase{"LANGUAGE 0x07, 0x40\n", "x.rc:1: expected the sublanguage from 0 to 63"},
        ErrorCase{"IDD_PAGE DIALOGEX 0, 0, 1, 1\n",
                  "x.rc:1: expected LANGUAGE, STRINGTABLE or a resource id, found 'IDD_PAGE'"},
        ErrorCase{"\n130 MENU\n",
                  "x.rc:2: expected DIALOGEX, BITMAP or ICON after resource id 130, found 'MENU'"},
        ErrorCase{"130 DIALOGEX 0, 0, 1\nBEGIN\nEND\n", "x.rc:1: expected ',' after dialog width"},
        ErrorCase{"130 DIALOGEX 0, 0, 1, 1\nSTYLE WS_CHILD |\nBEGIN\nEND\n",
                  "x.rc:3: expected a style name or number, found unknown name 'BEGIN'"},
        ErrorCase{"130 DIALOGEX 0, 0, 1, 1\nBEGIN\n  LISTBOX 5, 1, 1, 1, 1\nEND\n",
                  "x.rc:3: expected a control statement or END, found 'LISTBOX'"},
        ErrorCase{"130 DIALOGEX 0,0,1,1\nBEGIN\n  CONTROL \"\", 5, \"Spinner\", 0, 1,1,1,1\nEND\n",
                  "x.rc:3: expected a control class (Button, Static, Edit, ComboBox or "
                  "SysListView32), found \"Spinner\""},
        ErrorCase{"130 DIALOGEX 0,0,1,1\nBEGIN\n  CONTROL \"\", 5, \"Edit\", 0, 1,1,1\nEND\n",
                  "x.rc:3: expected ',' after control width"},
        ErrorCase{"130 DIALOGEX 0,0,1,1\nBEGIN\n  LTEXT \"a\", 5, 1, 1, 1, 1\n",
                  "x.rc:4: expected END to close dialog 130"},
        ErrorCase{"130 DIALOGEX 0,0,1,1\nFONT 8 \"MS Shell Dlg\"\nBEGIN\nEND\n",
                  "x.rc:2: expected ',' after the font size"},
        ErrorCase{"132 BITMAP art/water.bmp\n", "x.rc:1: expected a quoted file name after BITMAP"},
        ErrorCase{"\n132 BITMAP \"art/missing.bmp\"\n",
                  "x.rc:2: expected a readable bitmap file \"art/missing.bmp\""},
        ErrorCase{"STRINGTABLE\nBEGIN\n  12abc \"a\"\nEND\n",
                  "x.rc:3: expected a number, found '12abc'"},
        ErrorCase{"5 ICON \"a.ico\" @\n", "x.rc:1: expected a readable icon file \"a.ico\""},
        ErrorCase{"STRINGTABLE\nBEGIN\n  1 \"a\" @\nEND\n", "x.rc:3: unexpected character '@'"},
        ErrorCase{"STRINGTABLE\nBEGIN\n  0x1FFFFFFFF \"a\"\nEND\n",
                  "x.rc:3: expected a number of at most 32 bits"}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) {
        // The index keeps names unique and within the letters and digits GoogleTest accepts. A row
        // inserted in the middle renumbers those after it.
        return "case" + std::to_string(param.index);
    });

// Parentheses in a style expression nest up to 32 deep; deeper nesting (here far deeper than
// the stack could hold) is an error on its line.
TEST(ScriptErrors, StyleParenthesesNestAtMost32Deep) {
    const auto script = [](std::size_t depth) {
        return "130 DIALOGEX 0, 0, 1, 1\nSTYLE " + std::string(depth, '(') + "WS_CHILD" +
               std::string(depth, ')') + " | WS_VISIBLE\nBEGIN\nEND\n";
    };
    ResourceSet out;
    std::string error;
    ASSERT_TRUE(parseResourceScript(script(32), "x.rc", nullptr, out, error)) << error;
    // WS_VISIBLE stands after the last closing parenthesis, so its bit shows that the expression
    // goes on correctly once the nesting is unwound.
    EXPECT_EQ(out.dialogs.at(130).style, WS_CHILD | WS_VISIBLE);
    // 33 is one past the depth accepted above and pins the bound; a million passes only if depth
    // is counted on the way down.
    for (std::size_t depth : {33u, 1000000u}) {
        EXPECT_FALSE(parseResourceScript(script(depth), "x.rc", nullptr, out, error));
        EXPECT_EQ(error, "x.rc:2: expected at most 32 nested parentheses in a style expression");
    }
}

TEST(ScriptFiles, ReferencedFilesMustBeImages) {
    rw::test::TempFolder folder;
    folder.write("art/not.bmp", std::string("GIF89a, not a bitmap at all......"));
    folder.write("art/ok.bmp", rw::test::bmpFile(10, 10, 8, 0));
    // A bitmap under an icon's name: the content decides the kind, not the extension.
    folder.write("art/bad.ico", rw::test::bmpFile(10, 10, 8, 0));
    std::string error;
    EXPECT_EQ(loadModule(folder.write("a.rc", "1 BITMAP \"art/not.bmp\"\n"), &error), nullptr);
    EXPECT_EQ(error, folder.file("a.rc") + ":1: expected a BMP file in \"art/not.bmp\"");
    EXPECT_EQ(loadModule(folder.write("b.rc", "1 BITMAP \"art/ok.bmp\"\n\n2 ICON \"art/bad.ico\""),
                         &error),
              nullptr);
    EXPECT_EQ(error, folder.file("b.rc") + ":3: expected an ICO file in \"art/bad.ico\"");
    // A folder is not a file, whatever its name.
    std::filesystem::create_directories(folder.file("art/dir.bmp"));
    // On Linux a folder can be opened for reading and fails only at the read itself, so a
    // successful open is not enough to call it readable.
    EXPECT_EQ(loadModule(folder.write("c.rc", "1 BITMAP \"art/dir.bmp\"\n"), &error), nullptr);
    EXPECT_EQ(error, folder.file("c.rc") + ":1: expected a readable bitmap file \"art/dir.bmp\"");
}

TEST(ScriptFiles, MissingScriptIsAnErrorNotACrash) {
    rw::test::TempFolder folder;
    std::string error;
    EXPECT_EQ(loadModule(folder.file("nothing.rc"), &error), nullptr);
    // No line number here, because no text was read that could have one.
    EXPECT_EQ(error, folder.file("nothing.rc") + ": expected a readable resource script");
    EXPECT_EQ(loadModule(folder.path(), &error), nullptr);
    EXPECT_EQ(loadModule(folder.file("nothing.rc")), nullptr); // no error wanted: fine too
}

TEST(ScriptFiles, SameIdInAnotherLanguageKeepsTheFirst) {
    ResourceSet out;
    std::string error;
    // Two definitions of 147 in one language are an error in the table above; here LANGUAGE
    // changes in between, so the second is passed over and the parse succeeds.
    ASSERT_TRUE(parseResourceScript("LANGUAGE 9, 1\nSTRINGTABLE { 1 \"en\" }\n"
                                    "LANGUAGE 7, 1\nSTRINGTABLE { 1 \"de\" }\n",
                                    "x.rc", nullptr, out, error))
        << error;
    EXPECT_EQ(out.strings.at(1), "en");
}

} // namespace
