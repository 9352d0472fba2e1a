#include "simulated/JsonReader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexa::detail {
namespace {

// Deeper documents go to the general parser (machine files nest four levels).
constexpr int kMaxDepth = 64;

// What a byte means inside a text: 0 an ordinary printable one, 1 the closing quote, 2 an
// escape, 3 a byte the reader leaves to the general parser (a control byte, the string's
// terminating zero, a byte above 127), 4 DEL (read, but the writer escapes nothing of it).
constexpr std::array<std::uint8_t, 256> textClasses() {
    std::array<std::uint8_t, 256> c{};
    for (std::size_t i = 0; i < 0x20; ++i)
        c[i] = 3;
    for (std::size_t i = 0x80; i < 0x100; ++i)
        c[i] = 3;
    c['"'] = 1;
    c['\\'] = 2;
    c[0x7F] = 4;
    return c;
}
constexpr std::array<std::uint8_t, 256> kTextClass = textClasses();

class Reader {
public:
    // `text` ends in a zero byte, which stops every scan of a text.
    Reader(const FileText& text, Document& doc)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), doc_(doc),
          members_(kMaxDepth + 2), items_(kMaxDepth + 2) {}

    bool document(Value& out) {
        skipSpace();
        bool canonical = true;
        if (!value(out, 0, canonical))
            return false;
        skipSpace();
        return p_ == end_;
    }

private:
    // The hot helpers work on a local copy of the place: the compiler cannot keep p_ in a
    // register across the writes into the document (a char pointer may alias anything).
    void skipSpace() { p_ = skipSpace(p_, end_); }

    static const char* skipSpace(const char* p, const char* end) {
        while (p < end) {
            const char c = *p;
            if (c == ' ') {
                p = skipBlanks(p, end);
                continue;
            }
            if (c != '\n' && c != '\r' && c != '\t')
                return p;
            ++p;
        }
        return p;
    }

    // A run of blanks (the indentation of a line), eight bytes at a time.
    static const char* skipBlanks(const char* p, const char* end) {
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
            while (end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, sizeof word);
                if (const std::uint64_t other = word ^ kBlanks; other != 0)
                    return p + std::countr_zero(other) / 8;
                p += 8;
            }
        }
        while (p < end && *p == ' ')
            ++p;
        return p;
    }

    // Past the ordinary bytes of a text (class 0), sixteen at a time where the processor can.
    [[gnu::always_inline]] static const char* skipOrdinary(const char* p, const char* end) {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"'), escape = _mm_set1_epi8('\\'),
                      control = _mm_set1_epi8(0x20), del = _mm_set1_epi8(0x7F);
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Signed comparison: the bytes above 127 count as below 0x20.
            const __m128i stop = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, escape)),
                _mm_or_si128(_mm_cmplt_epi8(bytes, control), _mm_cmpeq_epi8(bytes, del)));
            if (const int mask = _mm_movemask_epi8(stop); mask != 0)
                return p + std::countr_zero(static_cast<unsigned>(mask));
            p += 16;
        }
#endif
        while (kTextClass[static_cast<unsigned char>(*p)] == 0)
            ++p;
        return p;
    }

    template <std::size_t N> bool literal(const char (&word)[N]) {
        constexpr std::size_t n = N - 1;
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0)
            return false;
        p_ += n;
        return true;
    }

    // `canonical` is cleared when the value's text is not exactly what the writer writes for
    // it at this depth (dump(2)): the writer copies such texts as they stand.
    bool value(Value& out, int depth, bool& canonical) {
        if (p_ == end_)
            return false;
        if (*p_ == '{')
            return object(out, depth + 1, canonical);
        if (*p_ == '[')
            return list(out, depth + 1, canonical);
        return scalar(out, canonical);
    }

    // A member's or an item's value: lists and objects through value(), the rest in place.
    [[gnu::always_inline]] bool element(Value& out, int depth, bool& canonical) {
        if (p_ < end_ && (*p_ == '{' || *p_ == '['))
            return value(out, depth, canonical);
        return scalar(out, canonical);
    }

    [[gnu::always_inline]] bool scalar(Value& out, bool& canonical) {
        if (p_ == end_)
            return false;
        switch (*p_) {
        case '"': {
            out.kind = Value::Kind::Text;
            std::string_view s;
            bool escaped = false;
            if (!quoted(s, out.plain, escaped))
                return false;
            out.text = s.data();
            out.size = static_cast<std::uint32_t>(s.size());
            canonical = canonical && out.plain && !escaped;
            return true;
        }
        case 't':
            out = Document::boolean(true);
            return literal("true");
        case 'f':
            out = Document::boolean(false);
            return literal("false");
        case 'n':
            out = Value();
            return literal("null");
        default: {
            const char* first = p_;
            if (!number(out))
                return false;
            // "-0" is written "0".
            if (out.kind == Value::Kind::Signed && out.signedNumber == 0 && p_ - first != 1)
                canonical = false;
            return true;
        }
        }
    }

    // At a line break followed by exactly `blanks` blanks and then a byte that is no white
    // space: steps past them. Otherwise leaves the place alone.
    bool lineIndent(std::size_t blanks) {
        const char* p = p_;
        if (*p != '\n' || static_cast<std::size_t>(end_ - p) <= blanks + 1)
            return false;
        const char* b = p + 1;
        if constexpr (std::endian::native == std::endian::little) {
            // The blanks of `n` bytes of a word (n < 8).
            static constexpr std::array<std::uint64_t, 8> kMasks = {
                0,
                0xFFull,
                0xFFFFull,
                0xFFFFFFull,
                0xFFFFFFFFull,
                0xFFFFFFFFFFull,
                0xFFFFFFFFFFFFull,
                0xFFFFFFFFFFFFFFull,
            };
            constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
            if (blanks < 8 && end_ - b >= 8) {
                std::uint64_t word;
                std::memcpy(&word, b, sizeof word);
                if (((word ^ kBlanks) & kMasks[blanks]) != 0)
                    return false;
            } else {
                for (std::size_t i = 0; i + 8 <= blanks; i += 8)
                    if (std::memcmp(b + i, "        ", 8) != 0)
                        return false;
                if (blanks >= 8 && std::memcmp(b + blanks - 8, "        ", 8) != 0)
                    return false;
                for (std::size_t i = 0; blanks < 8 && i < blanks; ++i)
                    if (b[i] != ' ')
                        return false;
            }
        } else {
            for (std::size_t i = 0; i < blanks; ++i)
                if (b[i] != ' ')
                    return false;
        }
        const char next = b[blanks];
        if (next == ' ' || next == '\n' || next == '\r' || next == '\t')
            return false;
        p_ = b + blanks;
        return true;
    }

    // White space as the writer puts it (a line break and `blanks` blanks); any other white
    // space is read too but clears `canonical`.
    void lineBreak(std::size_t blanks, bool& canonical) {
        if (!lineIndent(blanks)) {
            canonical = false;
            skipSpace();
        }
    }

    // A cheap sign of a key for the repeated-key check: one bit of 64.
    static std::uint64_t keyBit(std::string_view k) {
        const std::size_t h = k.empty() ? 0
                                        : k.size() * 7 + static_cast<unsigned char>(k.front()) +
                                              static_cast<unsigned char>(k.back()) * 13;
        return std::uint64_t{1} << (h & 63);
    }

    std::uint32_t offset() const {
        return static_cast<std::uint32_t>(p_ - begin_);
    }

    // The members of an object or the items of a list are gathered in a scratch list of their
    // depth first, so that the document's own storage is taken once, at its size. Each member
    // keeps where its text stands and whether it is written as it stands.
    bool object(Value& out, int depth, bool& canonical) {
        if (depth > kMaxDepth)
            return false;
        ++p_; // '{'
        out = Value();
        out.kind = Value::Kind::Object;
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        const char* open = p_;
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            canonical = false; // written "{}"
            return true;
        }
        p_ = open;
        const auto inner = static_cast<std::size_t>(depth) * 2;
        std::vector<Member>& gathered = members_[static_cast<std::size_t>(depth)];
        gathered.clear();
        std::uint64_t seen = 0;
        bool joined = true; // the member follows its predecessor as the writer puts it
        while (true) {
            bool member = true;
            lineBreak(inner, member);
            joined = joined && member;
            Member m;
            m.begin = offset();
            std::string_view key;
            bool escaped = false;
            if (p_ == end_ || *p_ != '"' || !quoted(key, m.plainKey, escaped))
                return false;
            member = member && m.plainKey && !escaped;
            if (end_ - p_ >= 2 && p_[0] == ':' && p_[1] == ' ' && p_[2] != ' ' && p_[2] != '\n' &&
                p_[2] != '\r' && p_[2] != '\t') {
                p_ += 2; // as the writer puts it
            } else {
                member = false;
                skipSpace();
                if (p_ == end_ || *p_ != ':')
                    return false;
                ++p_;
                skipSpace();
            }
            // A repeated key: the general parser decides which value stands.
            const std::uint64_t bit = keyBit(key);
            if (seen & bit)
                for (const Member& earlier : gathered)
                    if (earlier.name() == key)
                        return false;
            seen |= bit;
            m.key = key.data();
            m.keySize = static_cast<std::uint32_t>(key.size());
            if (!element(m.value, depth, member))
                return false;
            m.end = offset();
            m.verbatim = member;
            m.joined = joined;
            canonical = canonical && member;
            gathered.push_back(m);
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                joined = true;
                continue;
            }
            bool closing = true;
            lineBreak(inner - 2, closing);
            canonical = canonical && closing;
            if (p_ == end_)
                return false;
            if (*p_ == ',') {
                ++p_;
                joined = false;
                canonical = false;
                continue;
            }
            if (*p_ != '}')
                return false;
            ++p_;
            out.size = static_cast<std::uint32_t>(gathered.size());
            out.members = doc_.newMembers(gathered.size());
            std::copy(gathered.begin(), gathered.end(), out.members);
            return true;
        }
    }

    bool list(Value& out, int depth, bool& canonical) {
        if (depth > kMaxDepth)
            return false;
        ++p_; // '['
        out = Value();
        out.kind = Value::Kind::List;
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        const char* open = p_;
        skipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            canonical = false; // written "[]"
            return true;
        }
        p_ = open;
        const auto inner = static_cast<std::size_t>(depth) * 2;
        std::vector<Value>& gathered = items_[static_cast<std::size_t>(depth)];
        gathered.clear();
        while (true) {
            lineBreak(inner, canonical);
            Value item;
            if (!element(item, depth, canonical))
                return false;
            gathered.push_back(item);
            if (p_ < end_ && *p_ == ',') {
                ++p_;
                continue;
            }
            lineBreak(inner - 2, canonical);
            if (p_ == end_)
                return false;
            if (*p_ == ',') {
                ++p_;
                canonical = false;
                continue;
            }
            if (*p_ != ']')
                return false;
            ++p_;
            out.size = static_cast<std::uint32_t>(gathered.size());
            out.items = doc_.newItems(gathered.size());
            std::copy(gathered.begin(), gathered.end(), out.items);
            return true;
        }
    }

    // A text of printable ASCII with the one-character escapes: a view into the text when it
    // has no escape, else the decoded text kept in the document's arena.
    [[gnu::always_inline]] bool quoted(std::string_view& out, bool& plain, bool& escaped) {
        const char* start = p_ + 1; // past '"'
        const char* p = start;
        bool del = false;
        while (true) {
            p = skipOrdinary(p, end_);
            if (kTextClass[static_cast<unsigned char>(*p)] != 4)
                break;
            del = true;
            ++p;
        }
        if (p < end_ && *p == '"') {
            out = std::string_view(start, static_cast<std::size_t>(p - start));
            plain = !del;
            p_ = p + 1;
            return true;
        }
        p_ = p;
        return escapedText(start, out, plain, escaped);
    }

    // The rest of a text from its first byte that is no ordinary one (`p_`): escapes decoded
    // into a scratch text, then kept in the document's arena.
    [[gnu::noinline]] bool escapedText(const char* start, std::string_view& out, bool& plain,
                                       bool& escaped) {
        if (p_ >= end_ || *p_ != '\\')
            return false;
        // Escapes: decoded into a scratch text, then kept.
        plain = false;
        escaped = true;
        scratch_.assign(start, p_);
        while (p_ < end_) {
            const auto cls = kTextClass[static_cast<unsigned char>(*p_)];
            if (cls == 1) {
                ++p_;
                out = std::string_view(doc_.keep(scratch_), scratch_.size());
                plain = plainText(out);
                return true;
            }
            if (cls == 3)
                return false;
            if (cls != 2) {
                scratch_ += *p_++;
                continue;
            }
            if (++p_ == end_)
                return false;
            switch (*p_) {
            case '"':
                scratch_ += '"';
                break;
            case '\\':
                scratch_ += '\\';
                break;
            case '/':
                scratch_ += '/';
                break;
            case 'b':
                scratch_ += '\b';
                break;
            case 'f':
                scratch_ += '\f';
                break;
            case 'n':
                scratch_ += '\n';
                break;
            case 'r':
                scratch_ += '\r';
                break;
            case 't':
                scratch_ += '\t';
                break;
            default:
                return false; // \u and anything else
            }
            ++p_;
        }
        return false;
    }

    // -?(0|[1-9][0-9]*), fitting 64 bits: a negative one signed, the others unsigned, as the
    // general parser stores them.
    [[gnu::always_inline]] bool number(Value& out) {
        const char* p = p_;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        if (p == end_ || *p < '0' || *p > '9')
            return false;
        if (*p == '0' && p + 1 < end_ && p[1] >= '0' && p[1] <= '9')
            return false;
        // Nineteen digits always fit; a twentieth is checked.
        std::uint64_t n = 0;
        const char* first = p;
        while (p < end_ && *p >= '0' && *p <= '9' && p - first < 19) {
            n = n * 10 + static_cast<std::uint64_t>(*p - '0');
            ++p;
        }
        constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
        while (p < end_ && *p >= '0' && *p <= '9') {
            const auto digit = static_cast<std::uint64_t>(*p - '0');
            if (n > (kMax - digit) / 10)
                return false;
            n = n * 10 + digit;
            ++p;
        }
        p_ = p;
        if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E'))
            return false;
        out = Value();
        if (!negative) {
            out.kind = Value::Kind::Unsigned;
            out.unsignedNumber = n;
            return true;
        }
        constexpr auto kMin =
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
        if (n > kMin)
            return false;
        out.kind = Value::Kind::Signed;
        out.signedNumber =
            n == kMin ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(n);
        return true;
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    Document& doc_;
    std::vector<std::vector<Member>> members_;
    std::vector<std::vector<Value>> items_;
    std::string scratch_;
};

} // namespace

std::unique_ptr<Document> readPlainJson(std::shared_ptr<const FileText> text) {
    // Places in the text are kept in 32 bits.
    if (text->size() >= std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    auto doc = std::make_unique<Document>(std::move(text));
    if (!Reader(*doc->sourceText(), *doc).document(doc->root))
        return nullptr;
    return doc;
}

} // namespace vexa::detail
