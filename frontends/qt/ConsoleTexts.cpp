/*
 * Converts the shared UTF-8 console texts to Qt strings by id.
 */
#include "frontends/qt/ConsoleTexts.h"

namespace rw::qt {

QString ConsoleTexts::text(int id) const {
    const std::string s = texts_.text(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace rw::qt
