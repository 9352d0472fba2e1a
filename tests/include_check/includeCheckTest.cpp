// The include check on small trees of its own: what it lets through, what it reports, and how.
#include "IncludeCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using rw::layers::LayerOrder;
using rw::layers::Violation;

// Builds a small source tree in a temporary folder, runs the layer check over it and compares the
// violations found. Each test writes its files with write() and passes a layer list to check(),
// which parses the list and walks the whole tree again on each call. Files therefore add up within
// a test, and a second check() also sees what was written before the first. SetUp() and TearDown()
// give every test a folder of its own, so no tree leaks into the next.
class IncludeCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array: mkdtemp() replaces the X characters in place.
        char pattern[] = "/tmp/rwlayers-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        root_ = made;
    }
    void TearDown() override {
        // With an error code, remove_all() reports a failed clean-up here instead of throwing out
        // of TearDown().
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // check() reads it. Writing the same path again replaces the file.
        std::ofstream(root_ / path) << text;
    }
    std::vector<Violation> check(const std::string& layers) {
        LayerOrder order;
        std::string error;
        // A list that does not parse fails the test with the parser's message, so an empty result
        // is not mistaken for a tree without violations.
        EXPECT_TRUE(rw::layers::parseLayerOrder(layers, order, error)) << error;
        return rw::layers::checkTree(root_, order);
    }
    fs::path root_;
};

// Lower lines are higher layers, and folders on one line are neighbours that may not include each
// other. A layer may be a nested folder, as top/inner is.
constexpr const char* kLayers = "# lowest first\nbase\nleft right\ntop/inner\n";

TEST_F(IncludeCheck, IncludesDownwardsWithinALayerAndBesideTheFileAreAllowed) {
    write("base/b.h", "#pragma once\n");
    write("base/b.cpp", "#include \"b.h\"\n#include <vector>\n");
    // left/l.h is never written: an include that starts with a layer's folder is placed by its
    // path alone, whether or not the file exists.
    write("left/l.cpp", "#include \"base/b.h\"\n#include \"left/l.h\"\n");
    write("top/inner/t.cpp", "  #  include \"left/l.h\"\n#include \"right/r.h\"\n");
    EXPECT_TRUE(check(kLayers).empty());
}

TEST_F(IncludeCheck, AnIncludeFoundFromAFolderAboveTheFileWithinItsLayerIsOfThatLayer) {
    write("left/src/inner/i.h", "#pragma once\n");
    write("left/src/shared.h", "#pragma once\n");
    write("left/src/inner/i.cpp", "#include \"inner/i.h\"\n#include \"shared.h\"\n");
    EXPECT_TRUE(check(kLayers).empty());
    // Above the layer's own folder nothing is searched: base/ is not reached from left/.
    write("base/only.h", "#pragma once\n");
    // base lies below left, so the direction would be allowed. It is reported because the short
    // name is not found from left/src or left, and the search stops there.
    write("left/src/uses.cpp", "#include \"only.h\"\n");
    const std::vector<Violation> v = check(kLayers);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].included, "only.h");
}

TEST_F(IncludeCheck, AnIncludeThatRunsUpOrSidewaysNamesFileLineAndBothLayers) {
    write("base/b.cpp", "// a comment\n\n#include \"left/l.h\"\n");
    write("left/l.cpp", "#include \"right/r.h\"\n");
    const std::vector<Violation> v = check(kLayers);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].file, "base/b.cpp");
    EXPECT_EQ(v[0].line, 3);
    EXPECT_EQ(v[0].included, "left/l.h");
    EXPECT_NE(v[0].message.find("layer left, above layer base"), std::string::npos) << v[0].message;
    EXPECT_EQ(v[1].file, "left/l.cpp");
    EXPECT_NE(v[1].message.find("beside layer left"), std::string::npos) << v[1].message;

    std::ostringstream out;
    rw::layers::report(out, v);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              "base/b.cpp:3: \"left/l.h\" is in layer left, above layer base of this file "
              "(tools/layers.txt)");
}

TEST_F(IncludeCheck, APrivateHeaderNamedFromAFolderOfTheSameLayerAboveTheFileIsAllowed) {
    write("left/src/private.h", "#pragma once\n");
    write("left/src/sub/deep.h", "#pragma once\n");
    // Neither header is beside the file: both names resolve from left/src, one folder up, which
    // still belongs to layer left.
    write("left/src/sub/s.cpp", "#include \"private.h\"\n#include \"sub/deep.h\"\n");
    EXPECT_TRUE(check(kLayers).empty());
    // ... but not one that only a folder outside the file's layer has.
    write("elsewhere.h", "#pragma once\n");
    write("left/src/t.cpp", "#include \"elsewhere.h\"\n");
    ASSERT_EQ(check(kLayers).size(), 1u);
}

TEST_F(IncludeCheck, AnIncludeOfNoLayerIsReported) {
    write("left/l.cpp", "#include \"tests/support/x.h\"\n");
    const std::vector<Violation> v = check(kLayers);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NE(v[0].message.find("belongs to no layer"), std::string::npos);
}

TEST_F(IncludeCheck, AListedExceptionIsLetThroughAndNothingElse) {
    write("base/b.cpp", "#include \"top/inner/t.h\"\n#include \"left/l.h\"\n");
    // Both includes run upwards from the same file, so the one that remains shows that an
    // exception covers a pair of file and header, not the whole file. The text after # is dropped.
    const std::vector<Violation> v =
        check(std::string(kLayers) + "except base/b.cpp top/inner/t.h # reason\n");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].included, "left/l.h");
}

// A layer that holds layers of its own, the way vexa/ holds its public headers, the backends'
// shared part and their rooms: each file is of its deepest layer, and each include of the layer
// of the file the build finds through the `search` folders.
TEST_F(IncludeCheck, LayersInsideALayerAreKeptApartThroughTheSearchFolders) {
    // In a search line the scope comes first and the folder second: files under drv also search
    // drv/src, while files elsewhere get only drv/include. The drv layer stands above its own
    // parts and takes the files that no deeper layer claims.
    const std::string layers = "base\n"
                               "drv/include\n"
                               "drv/src/shared\n"
                               "drv/src/one drv/src/two\n"
                               "drv\n"
                               "top\n"
                               "search . drv/include\n"
                               "search drv drv/src\n";
    write("drv/include/drv/Api.h", "#pragma once\n");
    write("drv/src/shared/Seam.h", "#include \"drv/Api.h\"\n");
    write("drv/src/one/Part.h", "#include \"shared/Seam.h\"\n");
    write("drv/src/one/One.cpp", "#include \"one/Part.h\"\n#include \"drv/Api.h\"\n");
    write("drv/src/two/Two.cpp", "#include \"shared/Seam.h\"\n");
    // Facade.cpp lies in drv/src but in neither room, so it is of layer drv and may include from
    // both the rooms and the shared part.
    write("drv/src/Facade.cpp", "#include \"one/Part.h\"\n#include \"shared/Seam.h\"\n");
    write("top/t.cpp", "#include \"drv/Api.h\"\n");
    EXPECT_TRUE(check(layers).empty());

    // Sideways between the rooms, up from the shared part, up from the public headers, and a
    // private header named from outside the search folders' scope.
    write("drv/src/two/Bad.cpp", "#include \"one/Part.h\"\n");
    write("drv/src/shared/Bad.cpp", "#include \"two/Two.h\"\n");
    // The include written just above resolves only if this header exists. The order of the two
    // writes does not matter, as the check runs after both.
    write("drv/src/two/Two.h", "#pragma once\n");
    write("drv/include/drv/Bad.h", "#include \"shared/Seam.h\"\n");
    write("top/bad.cpp", "#include \"shared/Seam.h\"\n");
    const std::vector<Violation> v = check(layers);
    // The valid files from the first half are still in the tree, so exactly four also means that
    // they stay unreported. The results are expected in path order, not in the order of writing.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].file, "drv/include/drv/Bad.h");
    EXPECT_NE(v[0].message.find("layer drv/src/shared, above layer drv/include"), std::string::npos)
        << v[0].message;
    EXPECT_EQ(v[1].file, "drv/src/shared/Bad.cpp");
    EXPECT_NE(v[1].message.find("layer drv/src/two, above layer drv/src/shared"), std::string::npos)
        << v[1].message;
    EXPECT_EQ(v[2].file, "drv/src/two/Bad.cpp");
    EXPECT_NE(v[2].message.find("layer drv/src/one, beside layer drv/src/two"), std::string::npos)
        << v[2].message;
    EXPECT_EQ(v[3].file, "top/bad.cpp");
    EXPECT_NE(v[3].message.find("belongs to no layer"), std::string::npos) << v[3].message;
}

TEST(IncludeCheckLayerFile, MalformedLinesAreRefused) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"# only a comment\n", "no layers"},
        {"base\nexcept a.cpp\n", "line 2: except needs a file and a header"},
        {"base/\n", "line 1: \"base/\" is no folder"},
        {"base\nsearch base\n", "line 2: search needs a scope and a folder"},
    };
    for (const auto& c : cases) {
        LayerOrder order;
        std::string error;
        EXPECT_FALSE(rw::layers::parseLayerOrder(c.text, order, error)) << c.text;
        // Compares the whole message, line number included: the faulty except is the second line
        // of its text. An empty list has no line to blame, so its message carries no number.
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
