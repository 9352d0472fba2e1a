// `raidwiz --help`, the man page and the bash completion name the same commands, options and
// environment variables: the man page's and the completion's lists are made from the table that
// --help shows (host/optionTable.cpp), and this checks what each of them ends up saying.
#include "support/RunOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using Names = std::set<std::string>;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string help(const std::string& command) {
    return rw::test::runOutput(std::string(RW_TEST_BIN_DIR) + "/raidwiz " + command +
                               " --help 2>&1");
}

// The lines of `text` from the one that is `heading` to the next empty one.
std::string section(const std::string& text, const std::string& heading) {
    const auto start = text.find("\n" + heading + "\n");
    if (start == std::string::npos)
        return "";
    const auto end = text.find("\n\n", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

Names matches(const std::string& text, const std::regex& pattern) {
    Names found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[1]);
    return found;
}

// The options of an "Options:" section: "  -h,--help ...", "  --machine FILE ...".
Names helpOptions(const std::string& text) {
    return matches(section(text, "Options:"), std::regex(R"(\n  (?:-\w,)?(--[\w-]+))"));
}

Names helpCommands(const std::string& text) {
    return matches(section(text, "Subcommands:"), std::regex(R"(\n  ([\w-]+))"));
}

// The man page's source after the build filled it in: "*--machine* _FILE_" names --machine.
std::string manualSection(const std::string& manual, const std::string& heading) {
    const auto start = manual.find("# " + heading + "\n");
    if (start == std::string::npos)
        return "";
    const auto end = manual.find("\n# ", start + 1);
    return manual.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class ManualAgreement : public testing::Test {
protected:
    void SetUp() override {
        const std::string manualPath = std::string(RW_TEST_BUILD_DIR) + "/man/raidwiz.1.scd";
        if (!std::filesystem::exists(manualPath))
            GTEST_SKIP() << "no man page in this build (scdoc not found, or RW_MAN_PAGE off)";
        manual_ = readFile(manualPath);
        completion_ = readFile(std::string(RW_TEST_BUILD_DIR) + "/completion/raidwiz");
        top_ = help("");
    }
    // The words of the completion's shell variable `name` ('...').
    Names completionWords(const std::string& name) {
        std::smatch m;
        Names words;
        if (!std::regex_search(completion_, m, std::regex(name + "='([^']*)'")))
            return words;
        std::istringstream in(m[1].str());
        for (std::string w; in >> w;)
            words.insert(w);
        return words;
    }
    std::string manual_, completion_, top_;
};

TEST_F(ManualAgreement, TheConsoleOptionsAreTheSameInAllThree) {
    const Names shown = helpOptions(top_);
    ASSERT_TRUE(shown.count("--machine")) << top_;
    const Names manual =
        matches(manualSection(manual_, "OPTIONS"), std::regex(R"(\*(--[\w-]+)\*)"));
    Names completed = completionWords("_raidwiz_console_options");
    completed.erase("-h");
    EXPECT_EQ(manual, shown) << manualSection(manual_, "OPTIONS");
    EXPECT_EQ(completed, shown) << completion_;
}

TEST_F(ManualAgreement, EachCommandAndItsOptionsAreTheSameInAllThree) {
    const Names commands = helpCommands(top_);
    ASSERT_TRUE(commands.count("show")) << top_;
    const std::string manualCommands = manualSection(manual_, "COMMANDS");
    EXPECT_EQ(matches(manualCommands, std::regex(R"(\n\*([\w-]+)\*)")), commands) << manualCommands;
    EXPECT_EQ(completionWords("_raidwiz_commands"), commands) << completion_;
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        // A command's own options: those of its --help that the console's --help does not name.
        const std::string text = help(command);
        Names own;
        for (const std::string& option : helpOptions(text))
            if (option != "--help" && !helpOptions(top_).count(option))
                own.insert(option);
        // In the man page they follow the command's entry in COMMANDS, one tab in.
        const auto entry = manualCommands.find("\n*" + command + "*");
        ASSERT_NE(entry, std::string::npos);
        const auto next = manualCommands.find("\n*", entry + 1);
        const std::string block = manualCommands.substr(entry, next - entry);
        EXPECT_EQ(matches(block, std::regex(R"(\n\t\*(--[\w-]+)\*)")), own) << block;
        // The completion offers them after the command.
        const auto function = completion_.find("\n_raidwiz_command_options() {");
        ASSERT_NE(function, std::string::npos) << completion_;
        const std::string options =
            completion_.substr(function, completion_.find("\n}", function) - function);
        const auto arm = options.find("\n    " + command + ") echo '");
        Names completed;
        if (arm != std::string::npos) {
            const auto begin = options.find('\'', arm) + 1;
            std::istringstream in(options.substr(begin, options.find('\'', begin) - begin));
            for (std::string w; in >> w;)
                completed.insert(w);
        }
        EXPECT_EQ(completed, own) << completion_;
    }
}

TEST_F(ManualAgreement, TheEnvironmentIsTheSameInHelpAndManPage) {
    const auto start = top_.find("\nEnvironment:\n");
    ASSERT_NE(start, std::string::npos) << top_;
    const Names shown =
        matches(top_.substr(start), std::regex(R"((?:\n  |, )([A-Z][A-Z_]+[A-Z]))"));
    ASSERT_TRUE(shown.count("XDG_STATE_HOME")) << top_;
    // The entries' names start their lines: "*LC_ALL*, *LC_MESSAGES*, *LANG*".
    EXPECT_EQ(matches(manualSection(manual_, "ENVIRONMENT"),
                      std::regex(R"((?:\n|, )\*([A-Z][A-Z_]+)\*)")),
              shown)
        << manualSection(manual_, "ENVIRONMENT");
}

TEST_F(ManualAgreement, TheManPageTellsWhatTheGuardIs) {
    const std::string environment = manualSection(manual_, "ENVIRONMENT");
    EXPECT_NE(environment.find("abstract socket"), std::string::npos) << environment;
    EXPECT_EQ(manual_.find("/tmp/raidwiz-guard"), std::string::npos);
    EXPECT_NE(manual_.find("*--ui* *qt*|*terminal*|*text*|*script*"), std::string::npos);
}

} // namespace
