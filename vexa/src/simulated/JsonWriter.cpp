/*
 * Walks a document's value tree depth first and appends its text to a buffer through a raw write
 * pointer. Before bytes are put down, room for them is made, so the small writing calls need no
 * checks of their own. Members still marked as standing unchanged in the source text are copied
 * from it, neighbours in one block where their spacing already matches. The buffer learns its
 * final size when the writing object is destroyed, so the text is complete only after that.
 */
#include "simulated/JsonWriter.h"

#include <charconv>
#include <cstring>

namespace vexa::detail {
namespace {

// The output buffer, written through a pointer; room is made before each piece.
class Out {
public:
    explicit Out(FileText& s) : s_(s) {
        // Asks for at least 4096 bytes past the present content and never for less than the buffer
        // already has; writing starts after the existing bytes.
        s_.grow(std::max<std::size_t>(s_.capacity(), s_.size() + 4096));
        p_ = s_.data() + s_.size();
        end_ = s_.data() + s_.capacity();
    }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;
    ~Out() { s_.setSize(static_cast<std::size_t>(p_ - s_.data())); }

    // Room for `n` more bytes.
    void room(std::size_t n) {
        n += kSlack;
        if (static_cast<std::size_t>(end_ - p_) >= n)
            return;
        const auto used = static_cast<std::size_t>(p_ - s_.data());
        // The size lags behind the write pointer, so it is brought up to date before growing. Both
        // pointers are taken afresh because the storage may move. With capacity 4096, 4000 bytes
        // used and 208 needed, the request is max(8192, 8304) = 8304.
        s_.setSize(used);
        s_.grow(std::max(s_.capacity() * 2, used + n + 4096));
        p_ = s_.data() + used;
        end_ = s_.data() + s_.capacity();
    }
    // Appends `n` bytes for which room was made (short ones without a call).
    void put(const char* data, std::size_t n) {
        if (n > 16) {
            std::memcpy(p_, data, n);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                p_[i] = data[i];
        }
        p_ += n;
    }
    void put(char c) { *p_++ = c; }
    // `n` blanks, for which room was made with kSlack to spare: written eight at a time.
    void spaces(std::size_t n) {
        static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
        // For n = 10 this writes 16 bytes but advances by 10. The overrun is at most 7 bytes,
        // which kSlack covers and the next piece overwrites.
        for (std::size_t i = 0; i < n; i += 8)
            std::memcpy(p_ + i, kBlanks, 8);
        p_ += n;
    }
    // Room made beyond what is asked, for spaces().
    static constexpr std::size_t kSlack = 8;
    void append(std::string_view s) {
        room(s.size());
        put(s.data(), s.size());
    }
    template <typename Number> void number(Number n) {
        // The longest 64-bit whole number takes 20 characters, sign included, so to_chars cannot
        // run out of room here.
        room(24);
        p_ = std::to_chars(p_, p_ + 24, n).ptr;
    }

private:
    FileText& s_;
    char* p_ = nullptr;
    char* end_ = nullptr;
};

void writeText(std::string_view s, bool plain, Out& out) {
    if (!plain) {
        out.append(Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    out.room(s.size() + 2);
    out.put('"');
    out.put(s.data(), s.size());
    out.put('"');
}

// The text the document was read from, for members written as they stand there.
struct Source {
    const char* text = nullptr;
};

void write(const Value& v, Out& out, std::size_t level, const Source& source) {
    switch (v.kind) {
    case Value::Kind::Object: {
        if (v.size == 0) {
            out.append("{}");
            return;
        }
        const std::size_t inner = (level + 1) * 2;
        out.room(2);
        out.put('{');
        for (std::uint32_t i = 0; i < v.size; ++i) {
            const Member& m = v.members[i];
            // The 6 are the comma, the line break, two quotes, the colon and the blank.
            out.room(inner + m.keySize + 6);
            if (i != 0)
                out.put(',');
            out.put('\n');
            out.spaces(inner);
            if (m.verbatim && source.text) {
                // This member and those that follow it in the text as the writer puts them,
                // copied in one piece.
                std::uint32_t last = i;
                // The gap of 2 + inner is the comma, the line break and the indent: at level 0 the
                // next member must begin 4 bytes after this one ends. Any other spacing ends the
                // run.
                while (last + 1 < v.size && v.members[last + 1].verbatim &&
                       v.members[last + 1].joined &&
                       v.members[last + 1].begin == v.members[last].end + 2 + inner)
                    ++last;
                out.append(std::string_view(source.text + m.begin, v.members[last].end - m.begin));
                i = last;
                continue;
            }
            if (m.plainKey) {
                out.put('"');
                out.put(m.key, m.keySize);
                out.put('"');
            } else {
                writeText(m.name(), false, out);
                // writeText() makes room only for its own text and may use up what was reserved
                // above, so the colon and blank need room again.
                out.room(2);
            }
            out.put(':');
            out.put(' ');
            write(m.value, out, level + 1, source);
        }
        out.room(level * 2 + 2);
        out.put('\n');
        out.spaces(level * 2);
        out.put('}');
        return;
    }
    case Value::Kind::List: {
        if (v.size == 0) {
            out.append("[]");
            return;
        }
        const std::size_t inner = (level + 1) * 2;
        out.room(1);
        out.put('[');
        for (std::uint32_t i = 0; i < v.size; ++i) {
            out.room(inner + 2);
            if (i != 0)
                out.put(',');
            out.put('\n');
            out.spaces(inner);
            write(v.items[i], out, level + 1, source);
        }
        out.room(level * 2 + 2);
        out.put('\n');
        out.spaces(level * 2);
        out.put(']');
        return;
    }
    case Value::Kind::Text:
        writeText(v.str(), v.plain, out);
        return;
    case Value::Kind::Unsigned:
        out.number(v.unsignedNumber);
        return;
    case Value::Kind::Signed:
        out.number(v.signedNumber);
        return;
    case Value::Kind::Boolean:
        out.append(v.boolean ? "true" : "false");
        return;
    case Value::Kind::Null:
        out.append("null");
        return;
    case Value::Kind::Float:
        out.append(Json(v.floating).dump());
        return;
    }
}

} // namespace

void writeJson(const Document& doc, FileText& out) {
    Out o(out);
    const auto& text = doc.sourceText();
    // Without a source text the pointer is null, and write() then builds every member from its
    // value.
    write(doc.root, o, 0, Source{text ? text->data() : nullptr});
}

void writeJson(const Document& doc, std::string& out) {
    FileText text;
    writeJson(doc, text);
    // The inner call has destroyed its Out by now, so the view covers all the bytes written.
    out += text.view();
}

} // namespace vexa::detail
