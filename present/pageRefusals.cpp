/*
 * Runs the selected page checks and shows the message of a broken rule; a result without a message
 * id returns its code with no box.
 */
#include "present/pageRefusals.h"

#include "entry/showMessage.h"
#include "platform/ui/Styles.h"
#include "storage/resourceText.h"

namespace rw {

std::int32_t runPageChecks(const PageContext& context, std::uint32_t checks) {
    const PageCheckResult result = checkPage(checks);
    if (result.messageId != 0) {
        const std::string text = resourceText(result.messageId);
        showMessage(context.owner, text.c_str(), context.caption.c_str(), ui::MB_ICONERROR);
    }
    return result.code;
}

} // namespace rw
