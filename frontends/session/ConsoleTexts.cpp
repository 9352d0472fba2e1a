/*
 * Looks up a console's texts by numeric id, first in a language module loaded once at
 * construction, then in a built-in English table, and fills numbered placeholders in them. The
 * constructor settles the module, the language code and the reading direction, and nothing changes
 * them afterwards. Each lookup goes through text(), and format() passes its result to
 * fillArguments(), which needs no module and can be used alone. An object without a module still
 * works and answers from the English table.
 */
#include "frontends/session/ConsoleTexts.h"

#include "platform/resources/Module.h"
#include "strings/languageSelection.h"

#include <map>
#include <vector>

namespace rw::frontend {

namespace {

// The dialog whose extended style carries the reading direction; nothing else of it is read here.
constexpr int kLanguageLayout = 102;

// The English texts, for a module that lacks one (or when no module is installed).
const std::map<int, const char*>& englishTexts() {
    // Built on the first call and kept until the program ends, so references to it stay valid. The
    // ids are those of consoleText in the header; an id with no entry in either place comes out as
    // an empty text. The number and order of the placeholders must suit the arguments callers pass
    // to format().
    static const std::map<int, const char*> texts = {
        {101, "Zentar(R) Corvane Console"},
        {201, "&Console"},
        {202, "&Volume"},
        {203, "&Create Recovery Volume..."},
        {204, "&Modify Volume..."},
        {205, "Convert to &Recovery Volume..."},
        {206, "Convert to RAID &1..."},
        {207, "&Update Volume"},
        {208, "R&efresh"},
        {209, "&Quit"},
        {210, "Wizards"},
        {220, "Name"},
        {221, "Type"},
        {222, "Size"},
        {223, "State"},
        {224, "Role"},
        {225, "Update policy"},
        {226, "Details"},
        {230, "Volumes"},
        {231, "Arrays"},
        {232, "Hard drives"},
        {240, "Recovery volume"},
        {241, "RAID %1 volume"},
        {242, "Array"},
        {243, "Hard drive"},
        {244, "System hard drive"},
        {245, "%1, external"},
        {246, "Normal"},
        {247, "Missing"},
        {248, "Failed"},
        {249, "SMART event"},
        {250, "State %1"},
        {251, "Master"},
        {252, "Recovery"},
        {253, "On request"},
        {254, "Continuous"},
        {255, "(none)"},
        {256, "Port %1"},
        {257, "Port %1-%2"},
        {259, "%1 volume(s); members: %2"},
        {260, "Serial %1"},
        {261, "In %1"},
        {262, "Encrypted"},
        {263, "Updating (%1%)"},
        {264, "Member"},
        {265, "Updated"},
        {270, "Ready"},
        {271, "The wizard is open."},
        {272, "The recovery volume %1 was created."},
        {273, "Cancelled."},
        {274, "The recovery volume %1 was changed."},
        {275, "The volume %1 was converted to a recovery volume."},
        {276, "The volume %1 was converted to RAID 1."},
        {277, "Close the open wizard first."},
        {278, "The recovery drive of %1 is up to date."},
        {279, "The update of %1 was cancelled."},
        {280, "The update of %1 could not be started."},
        {281, "Updating the recovery drive of %1..."},
        {283, "The update of %1 is no longer reported by the driver."},
        {285, "No recovery volume can be created: there are not two available drives that can "
              "form one."},
        {286, "No recovery volume can be created while the system has a volume."},
        {287, "Updates the recovery drive of the selected on-request recovery volume now."},
        {288, "Cancel the update"},
        {289, "Volumes, arrays and hard drives"},
        {290, "More actions"},
        {301, "Show Volume Creation &Progress"},
        {302, "Synchronising (%1%)"},
        {303, "Copying the master drive of %1 to its recovery drive..."},
        {304, "The drives of %1 hold the same data."},
        {305, "The creation progress of %1 is no longer reported by the driver."},
        {306, "There is no volume named %1."},
        {307, "%1 is already a recovery volume."},
        {308, "%1 is a RAID 1 volume, not a recovery volume."},
        {309, "The wizard was completed."},
        {310, "The wizard did not open."},
        {311, "The change could not be made."},
        {312, "Shows how far the first copy of the selected volume's drives has come."},
        {313, "The Create Recovery Volume Wizard opens only while the system has no volume, and "
              "md arrays exist here: %1. It refuses even when drives are free."},
    };
    return texts;
}

} // namespace

ConsoleTexts::ConsoleTexts() {
    // The language the wizards take: among the installed console modules, the one matching the
    // system's language.
    const std::string code = pickLanguageCode(findInstalledLanguages());
    module_ = res::loadModule(installDir() + "/" + code + "/Shell_" + code + ".rc");
    // Leaving here keeps the defaults: no module, code "ENU" and left to right. The code is taken
    // over only after a successful load, so languageCode() doesn't name a language whose module
    // failed to load.
    if (module_ == nullptr)
        return;
    code_ = code;
    // A module without this dialog counts as left to right.
    if (const res::DialogTemplate* layout = module_->dialog(kLanguageLayout))
        rightToLeft_ = (layout->exStyle & res::WS_EX_LAYOUTRTL) != 0;
}

ConsoleTexts::~ConsoleTexts() {
    // Null after a failed load and for the EnglishOnly constructor. Copying is deleted, so no
    // second object frees the same module.
    if (module_ != nullptr)
        res::freeModule(module_);
}

// The fallback works text by text, so a module that lacks some ids gives a mix of its language and
// English. A text the module has but leaves empty is returned empty, since only a null result
// leads to the English table. The result is a copy and outlives the module.
std::string ConsoleTexts::text(int id) const {
    if (module_ != nullptr)
        if (const std::string* s = module_->findString(id))
            return *s;
    const auto& english = englishTexts();
    const auto it = english.find(id);
    return it != english.end() ? std::string(it->second) : std::string();
}

std::string ConsoleTexts::format(int id, std::initializer_list<std::string> args) const {
    return fillArguments(text(id), args);
}

// Goes over the pattern once and doesn't scan inserted values again, so a volume named "%2" is
// shown as it is. With "Port %1-%2" and the values "3" and "1" the result is "Port 3-1".
std::string fillArguments(const std::string& pattern, std::initializer_list<std::string> args) {
    const std::vector<std::string> values(args);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Only one digit from 1 to 9 is read, so "%10" is the first value followed by "0". In
        // "Updating (%1%)" the second percent sign has no digit after it and is kept: "45" gives
        // "Updating (45%)".
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            // A placeholder without a matching value stays in the text as written.
            if (n < values.size()) {
                out += values[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace rw::frontend
