// The resource script reader: the lexer over the whole text, then the parser. BITMAP and ICON
// statements get the project's own art files, so that the parser's image checks run too.
#include "fuzz/FuzzCheck.h"
#include "platform/resources/ScriptLexer.h"
#include "platform/resources/ScriptParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::vector<std::uint8_t>& bitmapFile() {
    static const std::vector<std::uint8_t> file = rw::fuzz::sourceFile("resources/art/header.bmp");
    return file;
}
const std::vector<std::uint8_t>& iconFile() {
    static const std::vector<std::uint8_t> file = rw::fuzz::sourceFile("resources/art/swap.ico");
    return file;
}

std::optional<std::vector<std::uint8_t>> readArt(const std::string& name) {
    if (name.ends_with(".bmp"))
        return bitmapFile();
    if (name.ends_with(".ico"))
        return iconFile();
    if (name.ends_with(".bin")) // a file that is neither
        return std::vector<std::uint8_t>(name.begin(), name.end());
    return std::nullopt;
}

void lexAll(std::string_view text) {
    rw::res::ScriptLexer lexer(text);
    int lastLine = 1;
    // Every token takes at least one character, so there are at most as many as characters.
    for (std::size_t count = 0;; ++count) {
        RW_FUZZ_CHECK(count <= text.size() + 1);
        const rw::res::Token& peeked = lexer.peek();
        const rw::res::TokenKind kind = peeked.kind;
        const rw::res::Token token = lexer.next();
        RW_FUZZ_CHECK(token.kind == kind);
        RW_FUZZ_CHECK(token.line >= lastLine);
        lastLine = token.line;
        if (token.kind == rw::res::TokenKind::End || token.kind == rw::res::TokenKind::Error)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lexAll(text);

    rw::res::ResourceSet out;
    std::string error;
    const bool ok = rw::res::parseResourceScript(text, "fuzz.rc", readArt, out, error);
    if (ok) {
        RW_FUZZ_CHECK(error.empty());
    } else {
        RW_FUZZ_CHECK(error.starts_with("fuzz.rc:"));
    }
    return 0;
}
