// The backend of a VEXA_BACKEND that names none: the driver asked for does not exist, so every
// call fails; the process is told so once.
#include "shared/Backend.h"

#include <cstdio>
#include <mutex>

namespace vexa::detail {

namespace {

class UnknownBackend : public Backend {
public:
    VexaHandle getHandle(const char*) override { return 0; }
    std::uint32_t getCount(ObjectKind, VexaHandle, std::int32_t, std::int32_t) override {
        return 0;
    }
    _Error getHandles(VexaHandle*, std::uint32_t*, ObjectKind, VexaHandle, std::int32_t,
                      std::int32_t) override {
        return 1;
    }
    _Error getTable(_TableType, void*, VexaHandle) override { return 1; }
    _Error applyAction(VexaHandle, Request&) override { return 1; }
};

} // namespace

std::unique_ptr<Backend> makeUnknownBackend() {
    return std::make_unique<UnknownBackend>();
}

void reportUnknownBackend(const std::string& name) {
    static std::once_flag told;
    std::call_once(told, [&name] {
        std::fprintf(stderr,
                     "vexa: VEXA_BACKEND=%s names no backend (simulated, linux); every driver "
                     "call fails\n",
                     name.c_str());
    });
}

} // namespace vexa::detail
