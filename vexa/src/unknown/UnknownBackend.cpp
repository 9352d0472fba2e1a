// The backend of a VEXA_BACKEND that names none: the driver asked for does not exist, so every
// call fails, each with that reason; the process is told so once on standard error.
#include "shared/Backend.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace vexa::detail {

namespace {

std::string noBackend(const std::string& name) {
    return "VEXA_BACKEND=" + name + " names no backend (simulated, linux); every driver call fails";
}

class UnknownBackend : public Backend {
public:
    explicit UnknownBackend(std::string reason) : reason_(std::move(reason)) {}

    VexaHandle getHandle(const char*) override { return fail(VexaHandle{0}); }
    std::uint32_t getCount(ObjectKind, VexaHandle, std::int32_t, std::int32_t) override {
        return fail(std::uint32_t{0});
    }
    _Error getHandles(VexaHandle*, std::uint32_t*, ObjectKind, VexaHandle, std::int32_t,
                      std::int32_t) override {
        return fail(_Error{1});
    }
    _Error getTable(_TableType, void*, VexaHandle) override { return fail(_Error{1}); }
    _Error applyAction(VexaHandle, Request&) override { return fail(_Error{1}); }

private:
    std::string reason_;

    template <typename T> T fail(T result) {
        noteFailure(reason_);
        return result;
    }
};

} // namespace

std::unique_ptr<Backend> makeUnknownBackend(const std::string& name) {
    return std::make_unique<UnknownBackend>(noBackend(name));
}

void reportUnknownBackend(const std::string& name) {
    static std::once_flag told;
    std::call_once(told, [&name] { std::fprintf(stderr, "vexa: %s\n", noBackend(name).c_str()); });
}

} // namespace vexa::detail
