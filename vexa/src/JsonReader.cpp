/*
 * Parses a common subset of JSON in one forward pass and gives up on anything outside it, leaving
 * such text to the general parser. A document is one value, and value() picks the routine by the
 * first character; object() and array() call it again for what they contain, one level deeper. The
 * routines share the read position p_, which only moves forward, and return false at the first
 * thing they do not accept. A false travels straight up to readPlainJson, which drops the
 * half-built result.
 */
#include "JsonReader.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace vexa::detail {
namespace {

// Deeper documents go to the general parser (machine files nest four levels).
constexpr int kMaxDepth = 64;

class Reader {
public:
    explicit Reader(std::string_view text)
        : p_(text.data()), end_(text.data() + text.size()), objectScratch_(kMaxDepth + 1),
          arrayScratch_(kMaxDepth + 1) {}

    bool document(Json& out) {
        skipSpace();
        if (!value(out, 0))
            return false;
        skipSpace();
        // Anything but white space after the value refuses the text, so "1 2" and "truex" fail
        // here.
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    // Compares the length first, so a text that ends inside the word is not read past its end.
    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    bool value(Json& out, int depth) {
        if (p_ == end_)
            return false;
        switch (*p_) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            std::string s;
            if (!quoted(s))
                return false;
            out = std::move(s);
            return true;
        }
        case 't':
            // The value is set before the word is checked; on a mismatch the false result makes
            // the whole document be dropped, so the early write does no harm.
            out = true;
            return literal("true");
        case 'f':
            out = false;
            return literal("false");
        case 'n':
            out = nullptr;
            return literal("null");
        default:
            return number(out);
        }
    }

    // The members of an object or the items of a list are gathered in a scratch list of their
    // depth first, so that the document's own container is allocated once, at its size.
    template <typename Item>
    static std::vector<Item>& scratchAt(std::vector<std::vector<Item>>& scratch, int depth) {
        const auto at = static_cast<std::size_t>(depth);
        if (scratch.size() <= at)
            scratch.resize(at + 1);
        // Clearing keeps the capacity, so sibling containers at the same depth reuse the memory.
        // It is allowed because a sibling starts only after the previous one has moved its items
        // out.
        scratch[at].clear();
        return scratch[at];
    }

    bool object(Json& out, int depth) {
        if (depth > kMaxDepth)
            return false;
        ++p_; // '{'
        out = Json::object();
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        auto& gathered = scratchAt(objectScratch_, depth);
        while (true) {
            skipSpace();
            std::string key;
            if (p_ == end_ || *p_ != '"' || !quoted(key))
                return false;
            skipSpace();
            if (p_ == end_ || *p_ != ':')
                return false;
            ++p_;
            skipSpace();
            // A repeated key: the general parser decides which value stands.
            for (const auto& [k, v] : gathered)
                if (k == key)
                    return false;
            gathered.emplace_back(std::move(key), Json());
            // The nested value gathers in the list of the next depth, so this list does not grow
            // meanwhile and the reference to its last element stays valid.
            if (!value(gathered.back().second, depth))
                return false;
            skipSpace();
            if (p_ == end_)
                return false;
            if (*p_ == ',') {
                // After a comma the loop demands another key, so {"a":1,} is refused.
                ++p_;
                continue;
            }
            if (*p_ != '}')
                return false;
            ++p_;
            // Appending to the underlying container skips the map's own key lookup, which the
            // search above has already made unnecessary, and keeps the members in file order.
            auto& members = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
            members.reserve(gathered.size());
            for (auto& [k, v] : gathered)
                members.emplace_back(std::move(k), std::move(v));
            return true;
        }
    }

    bool array(Json& out, int depth) {
        if (depth > kMaxDepth)
            return false;
        ++p_; // '['
        out = Json::array();
        skipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        auto& gathered = scratchAt(arrayScratch_, depth);
        while (true) {
            skipSpace();
            gathered.emplace_back();
            // After a comma a value must follow: in [1,] the ']' reaches number(), which refuses
            // it.
            if (!value(gathered.back(), depth))
                return false;
            skipSpace();
            if (p_ == end_)
                return false;
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ != ']')
                return false;
            ++p_;
            auto& items = out.get_ref<Json::array_t&>();
            items.reserve(gathered.size());
            for (Json& item : gathered)
                items.push_back(std::move(item));
            return true;
        }
    }

    // A text of printable ASCII with the one-character escapes.
    bool quoted(std::string& out) {
        ++p_; // '"'
        // `start` marks the beginning of a run of plain characters, which is copied in one piece
        // when an escape or the closing quote ends it. For a\nb the run "a" is appended, then the
        // line feed, then the run "b".
        const char* start = p_;
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(start, p_);
                ++p_;
                return true;
            }
            // Control characters are not valid in a JSON text, and bytes from 0x80 up would need
            // UTF-8 checking, which this reader does not do.
            if (c < 0x20 || c >= 0x80)
                return false;
            if (c != '\\') {
                ++p_;
                continue;
            }
            out.append(start, p_);
            if (++p_ == end_)
                return false;
            switch (*p_) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            default:
                return false; // \u and anything else
            }
            start = ++p_;
        }
        return false;
    }

    // -?(0|[1-9][0-9]*), fitting 64 bits: a negative one signed, the others unsigned, as the
    // general parser stores them.
    bool number(Json& out) {
        const bool negative = *p_ == '-';
        if (negative)
            ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9')
            return false;
        // A leading zero, as in 012, is not valid JSON; a lone 0 passes.
        if (*p_ == '0' && p_ + 1 < end_ && p_[1] >= '0' && p_[1] <= '9')
            return false;
        std::uint64_t n = 0;
        constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            const auto digit = static_cast<std::uint64_t>(*p_ - '0');
            // Tests before multiplying, since unsigned overflow would wrap silently. With n at
            // 1844674407370955161 a final digit 5 gives exactly the 64-bit maximum, while a 6
            // lowers the limit to 1844674407370955160 and is refused.
            if (n > (kMax - digit) / 10)
                return false;
            n = n * 10 + digit;
            ++p_;
        }
        // Fractions and exponents are refused rather than cut: 1.5 must not be taken as 1.
        if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E'))
            return false;
        if (!negative) {
            out = n;
            return true;
        }
        // The magnitude of the smallest signed value, 9223372036854775808, is one more than the
        // largest positive one. It therefore gets its own case below, because it cannot be negated
        // from a positive int64_t.
        constexpr auto kMin =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
        if (n > kMin)
            return false;
        out = n == kMin ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(n);
        return true;
    }

    const char* p_;
    const char* end_;
    std::vector<std::vector<std::pair<std::string, Json>>> objectScratch_;
    std::vector<std::vector<Json>> arrayScratch_;
};

} // namespace

std::optional<Json> readPlainJson(std::string_view text) {
    Json doc;
    if (!Reader(text).document(doc))
        return std::nullopt;
    return doc;
}

} // namespace vexa::detail
