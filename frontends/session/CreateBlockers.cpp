#include "frontends/session/CreateBlockers.h"

#include "base/shownText.h"
#include "vexa/Backend.h"
#include "vexa/LinuxMachine.h"

namespace rw::frontend {

std::vector<BlockingArray> arraysBlockingCreate(const vexa::lnx::Machine& machine) {
    // Each md device is a volume of the driver's, named by its array (never empty: the kernel
    // name at the least), so each one is a volume the wizard's rule counts.
    std::vector<BlockingArray> out;
    for (const vexa::lnx::MdArray& a : machine.arrays)
        out.push_back(BlockingArray{a.device, a.name, a.level.empty() ? "inactive" : a.level});
    return out;
}

std::vector<BlockingArray> arraysBlockingCreate() {
    if (vexa::backendKind() != vexa::BackendKind::Linux)
        return {};
    return arraysBlockingCreate(vexa::lnx::currentMachine());
}

std::string createBlockedNote(const std::vector<BlockingArray>& arrays, const ConsoleTexts& texts) {
    if (arrays.empty())
        return std::string();
    std::string names;
    for (const BlockingArray& a : arrays)
        names += (names.empty() ? "" : ", ") + text::shownText(a.device) + " (" +
                 text::shownText(a.name) + ", " + text::shownText(a.level) + ")";
    return texts.format(consoleText::kCreateBlockedByArrays, {names});
}

} // namespace rw::frontend
