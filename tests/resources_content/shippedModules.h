// The resource scripts shipped in resources/, parsed with the module layer once per test run.
#pragma once

#include "platform/resources/Module.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rw::test {

// Loads resources/<relativePath> below RW_SOURCE_DIR (once; later calls give the same module).
// On failure records a test failure naming the parser's message and returns null.
rw::res::Module* shippedModule(const std::string& relativePath);

inline constexpr const char* kEnglishScript = "RaidWizTando.rc";
inline constexpr const char* kGermanScript = "DEU/RaidWizTando_DEU.rc";
inline constexpr const char* kHebrewScript = "HEB/RaidWizTando_HEB.rc";

// The printf conversions of a text in order ("%d", "%s", "%04d", ...); "%%" is no conversion.
std::vector<std::string> conversionsOf(const std::string& text);

// True when `text` is well-formed UTF-8.
bool isUtf8(const std::string& text);

// Checks that every control lies inside its page and that no two controls other than group boxes
// cover each other (a drop-down list counts with the height of its closed field).
void expectTidyLayout(const rw::res::DialogTemplate& dialog, const std::string& where);

} // namespace rw::test
