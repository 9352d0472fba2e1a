#include "shared/TableRegistry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vexa::detail {
namespace {

// Tokens start well away from the handle numbers, so that a handle put in the field by mistake
// is not taken for a table.
constexpr std::uint32_t kTokenBase = 0x54000000;

struct Shared {
    const VexaHandle* table;
    std::uint32_t slots;
};

struct Registry {
    std::mutex mutex;
    std::vector<Shared> byToken; // token kTokenBase + n is byToken[n - 1]
    std::unordered_map<const VexaHandle*, std::uint32_t> tokenOf;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

std::uint32_t shareTable(const VexaHandle* table, std::uint32_t slots) {
    if (!table)
        return 0;
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    if (auto it = r.tokenOf.find(table); it != r.tokenOf.end()) {
        r.byToken[it->second - kTokenBase - 1].slots = slots;
        return it->second;
    }
    r.byToken.push_back({table, slots});
    const auto token = kTokenBase + static_cast<std::uint32_t>(r.byToken.size());
    r.tokenOf.emplace(table, token);
    return token;
}

std::optional<MemberTable> resolveTable(std::uint32_t token) {
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    if (token <= kTokenBase || token - kTokenBase > r.byToken.size())
        return std::nullopt;
    const Shared& s = r.byToken[token - kTokenBase - 1];
    MemberTable copy{};
    const std::uint32_t n = std::min<std::uint32_t>(s.slots, 50);
    std::copy(s.table, s.table + n, copy.begin());
    return copy;
}

} // namespace vexa::detail
