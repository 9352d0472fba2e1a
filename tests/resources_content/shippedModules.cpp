/*
 * Parses resource scripts on first request, keeps the modules for the rest of the run, and
 * provides the text and layout checks that tests apply to them. The map behind loaded() is the one
 * shared state: shippedModule fills it and the test environment empties it at the end, so a
 * returned pointer is good until then and the caller must not free it. The checks need no loaded
 * module: two return a value, while expectTidyLayout reports straight to the running test.
 */
#include "resources_content/shippedModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace rw::test {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which
// source files initialise their globals.
std::map<std::string, rw::res::Module*>& loaded() {
    static std::map<std::string, rw::res::Module*> modules;
    return modules;
}

// Releases the modules when the run ends, before static destruction.
class ShippedModulesEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        for (auto& entry : loaded()) {
            rw::res::freeModule(entry.second);
        }
        // Leaves no freed pointers behind, so a repeated run in the same process loads the scripts
        // afresh.
        loaded().clear();
    }
};

// Runs before main, and GoogleTest takes ownership of the object, so nothing here deletes it. The
// variable exists just to make the registration happen.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new ShippedModulesEnvironment);

} // namespace

rw::res::Module* shippedModule(const std::string& relativePath) {
    auto found = loaded().find(relativePath);
    if (found != loaded().end()) {
        return found->second;
    }
    const char* root = std::getenv("RW_SOURCE_DIR");
    // An empty value counts as unset; otherwise the path would start at "/resources/".
    if (root == nullptr || *root == '\0') {
        ADD_FAILURE() << "RW_SOURCE_DIR is not set";
        return nullptr;
    }
    const std::string path = std::string(root) + "/resources/" + relativePath;
    std::string error;
    rw::res::Module* module = rw::res::loadModule(path, &error);
    // A failure is not cached: the next call for the same path tries again and records another
    // failure.
    if (module == nullptr) {
        ADD_FAILURE() << "cannot load " << path << ": " << error;
        return nullptr;
    }
    loaded().emplace(relativePath, module);
    return module;
}

std::vector<std::string> conversionsOf(const std::string& text) {
    std::vector<std::string> result;
    std::size_t i = 0;
    while ((i = text.find('%', i)) != std::string::npos) {
        // Both signs are skipped together. Stepping over one alone would make "100%% of %s" yield
        // a false "% o", because a space is a valid flag.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            i += 2;
            continue;
        }
        // flags, width, precision and length, then the conversion character
        std::size_t end = text.find_first_not_of("-+ #0123456789.*hlLjzt", i + 1);
        // The text ended before a conversion letter. The rest is kept, so "50%" gives "%" and
        // still shows up in a comparison.
        if (end == std::string::npos) {
            result.push_back(text.substr(i));
            break;
        }
        result.push_back(text.substr(i, end - i + 1));
        i = end + 1;
    }
    return result;
}

bool isUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        // Must come before the loop, which reads length - 1 further bytes.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // Indexed by sequence length, this rejects overlong forms: C0 AF decodes to 0x2F, below
        // the 0x80 that two bytes must reach. The surrogate test likewise rejects ED A0 80, which
        // decodes to 0xD800.
        static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

void expectTidyLayout(const rw::res::DialogTemplate& dialog, const std::string& where) {
    using rw::res::ControlKind;
    constexpr int kClosedComboHeight = 14;
    struct Box {
        int id, left, top, right, bottom;
    };
    std::vector<Box> boxes;
    for (const auto& c : dialog.controls) {
        const int height =
            c.kind == ControlKind::Combo ? std::min(c.height, kClosedComboHeight) : c.height;
        EXPECT_GE(c.x, 0) << where << " control " << c.id;
        EXPECT_GE(c.y, 0) << where << " control " << c.id;
        EXPECT_LE(c.x + c.width, dialog.width) << where << " control " << c.id;
        EXPECT_LE(c.y + height, dialog.height) << where << " control " << c.id;
        // Group boxes frame other controls and would overlap them by design, so they are checked
        // against the page but not against each other.
        if (c.kind != ControlKind::Group) {
            boxes.push_back({c.id, c.x, c.y, c.x + c.width, c.y + height});
        }
    }
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const Box& p = boxes[a];
            const Box& q = boxes[b];
            // The comparisons are strict, so touching edges pass: a box from 10 to 24 and one from
            // 24 to 38 do not overlap.
            const bool overlap =
                p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom;
            EXPECT_FALSE(overlap) << where << ": controls " << p.id << " and " << q.id
                                  << " cover each other";
        }
    }
}

} // namespace rw::test
