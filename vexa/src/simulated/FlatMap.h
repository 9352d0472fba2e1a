// A small hash map with open addressing in one block: no allocation per entry, freed in one
// step. Keys are whole numbers or texts viewed elsewhere (kept alive by the caller); entries are
// only added, never removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa::detail {

template <typename Key, typename Mapped> class FlatMap {
public:
    FlatMap() = default;
    explicit FlatMap(std::size_t expected) { reserve(expected); }

    void reserve(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        if (capacity > slots_.size())
            rehash(capacity);
    }

    // The entry of `key`, added with `value` when there was none; `.second` tells whether it
    // was added.
    std::pair<Mapped*, bool> emplace(const Key& key, const Mapped& value) {
        if ((size_ + 1) * 2 > slots_.size())
            rehash(slots_.empty() ? 16 : slots_.size() * 2);
        Slot& s = slotOf(key);
        if (s.used)
            return {&s.value, false};
        s = {key, value, true};
        ++size_;
        return {&s.value, true};
    }

    const Mapped* find(const Key& key) const {
        if (slots_.empty())
            return nullptr;
        const Slot& s = const_cast<FlatMap*>(this)->slotOf(key);
        return s.used ? &s.value : nullptr;
    }
    bool contains(const Key& key) const { return find(key) != nullptr; }
    std::size_t size() const { return size_; }

    // Every entry, in no particular order.
    template <typename F> void forEach(F&& f) const {
        for (const Slot& s : slots_)
            if (s.used)
                f(s.key, s.value);
    }

    bool operator==(const FlatMap& other) const {
        if (size_ != other.size_)
            return false;
        bool same = true;
        forEach([&](const Key& k, const Mapped& v) {
            const Mapped* o = other.find(k);
            same = same && o && *o == v;
        });
        return same;
    }

private:
    struct Slot {
        Key key{};
        Mapped value{};
        bool used = false;
    };

    static std::size_t hashOf(std::uint32_t k) {
        return static_cast<std::size_t>(k) * 0x9E3779B97F4A7C15ull >> 17;
    }
    // FNV-1a: ids are short.
    static std::size_t hashOf(std::string_view k) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (const char c : k)
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    Slot& slotOf(const Key& key) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hashOf(key) & mask;; i = (i + 1) & mask)
            if (!slots_[i].used || slots_[i].key == key)
                return slots_[i];
    }

    void rehash(std::size_t capacity) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        size_ = 0;
        for (const Slot& s : old)
            if (s.used)
                emplace(s.key, s.value);
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

// A map of handles: those from `Base` on, as a machine numbers its objects, in a plain table
// indexed by the handle (room for twice the objects reserved); any other in a FlatMap.
template <typename Mapped, std::uint32_t Base> class HandleMap {
public:
    // Before the first entry: room for `expected` entries.
    void reserve(std::size_t expected) {
        if (size_ == 0)
            dense_.assign(expected * 2 + 64, Slot{});
    }

    std::pair<Mapped*, bool> emplace(std::uint32_t key, const Mapped& value) {
        if (Slot* s = denseSlot(key)) {
            if (s->used)
                return {&s->value, false};
            *s = {value, true};
            ++size_;
            return {&s->value, true};
        }
        auto added = sparse_.emplace(key, value);
        size_ += added.second ? 1 : 0;
        return added;
    }
    const Mapped* find(std::uint32_t key) const {
        if (const Slot* s = const_cast<HandleMap*>(this)->denseSlot(key))
            return s->used ? &s->value : nullptr;
        return sparse_.find(key);
    }
    bool contains(std::uint32_t key) const { return find(key) != nullptr; }
    std::size_t size() const { return size_; }

    template <typename F> void forEach(F&& f) const {
        for (std::size_t i = 0; i < dense_.size(); ++i)
            if (dense_[i].used)
                f(static_cast<std::uint32_t>(Base + i), dense_[i].value);
        sparse_.forEach(f);
    }

private:
    struct Slot {
        Mapped value{};
        bool used = false;
    };
    Slot* denseSlot(std::uint32_t key) {
        if (key < Base || key - Base >= dense_.size())
            return nullptr;
        return &dense_[key - Base];
    }

    std::vector<Slot> dense_;
    FlatMap<std::uint32_t, Mapped> sparse_;
    std::size_t size_ = 0;
};

} // namespace vexa::detail
