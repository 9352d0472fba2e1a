// The machine file's JSON document as the library keeps it: values in one arena that is freed
// in one step with the document, texts pointing into the file's own text (kept alive by the
// document) or into the arena. Objects keep their members in file order; a change edits the
// document in place through the few edits below.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>

namespace vexa::detail {

using Json = nlohmann::ordered_json;

// A machine file's text, read or written without first filling its buffer, and always followed
// by a zero byte (which ends every scan of the reader).
class FileText {
public:
    FileText() = default;
    explicit FileText(std::string_view s);
    // Room for `capacity` bytes, of which none is used yet.
    static FileText withRoom(std::size_t capacity);

    const char* data() const { return bytes_ ? bytes_.get() : ""; }
    char* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {data(), size_}; }
    // Uses the first `n` bytes (at most the capacity).
    void setSize(std::size_t n);
    // Room for `capacity` bytes, keeping those in use.
    void grow(std::size_t capacity);

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0, capacity_ = 0;
};

struct Member;

struct Value {
    enum class Kind : std::uint8_t { Null, Boolean, Unsigned, Signed, Float, Text, List, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    // A text the writer copies as it stands: printable ASCII without '"' or '\'.
    bool plain = false;
    std::uint32_t size = 0; // bytes of a text, items of a list, members of an object
    union {
        const char* text = nullptr;
        Value* items;
        Member* members;
        std::uint64_t unsignedNumber;
        std::int64_t signedNumber;
        double floating;
    };

    bool isNull() const { return kind == Kind::Null; }
    bool isBoolean() const { return kind == Kind::Boolean; }
    bool isText() const { return kind == Kind::Text; }
    bool isList() const { return kind == Kind::List; }
    bool isObject() const { return kind == Kind::Object; }
    // A whole number (as the general parser's number_integer or number_unsigned).
    bool isInteger() const { return kind == Kind::Unsigned || kind == Kind::Signed; }
    // A whole number of at least 0.
    bool isUnsigned() const {
        return kind == Kind::Unsigned || (kind == Kind::Signed && signedNumber >= 0);
    }
    std::uint64_t asUnsigned() const {
        return kind == Kind::Unsigned ? unsignedNumber : static_cast<std::uint64_t>(signedNumber);
    }
    std::int64_t asSigned() const {
        return kind == Kind::Signed ? signedNumber : static_cast<std::int64_t>(unsignedNumber);
    }
    std::string_view str() const { return {text, size}; }
    std::span<Value> list() const { return {items, size}; }
    std::span<Member> object() const;

    // The member `key` of an object, or null (also for a value that is no object).
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
};

struct Member {
    const char* key = nullptr;
    std::uint32_t keySize = 0;
    bool plainKey = false;
    // Read from the document's text and unchanged since, and that text ("key": value) is
    // exactly what the writer writes for it: the writer copies it from there.
    bool verbatim = false;
    // The white space before it in the text is as the writer puts it.
    bool joined = false;
    // Where its text stands in the document's text: from the key's quote to past the value.
    std::uint32_t begin = 0, end = 0;
    Value value;

    std::string_view name() const { return {key, keySize}; }
};

inline std::span<Member> Value::object() const {
    return {members, size};
}

inline const Value* Value::find(std::string_view key) const {
    if (kind != Kind::Object)
        return nullptr;
    for (std::uint32_t i = 0; i < size; ++i)
        if (members[i].keySize == key.size() &&
            std::char_traits<char>::compare(members[i].key, key.data(), key.size()) == 0)
            return &members[i].value;
    return nullptr;
}

inline Value* Value::find(std::string_view key) {
    return const_cast<Value*>(static_cast<const Value&>(*this).find(key));
}

// Whether `s` is printable ASCII without '"' or '\' (written as it stands).
bool plainText(std::string_view s);

class Document {
public:
    // An empty document (a null root) whose texts are all its own.
    Document();
    // A document whose texts may point into `text`, which it keeps.
    explicit Document(std::shared_ptr<const FileText> text);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Value root;

    // The text the document's values may point into (empty for a document built in code).
    const std::shared_ptr<const FileText>& sourceText() const { return text_; }

    // Storage in the arena, freed with the document.
    Value* newItems(std::size_t n);
    Member* newMembers(std::size_t n);
    const char* keep(std::string_view s);

    // Values; texts are copied into the arena.
    Value text(std::string_view s);
    static Value number(std::uint64_t n);
    static Value boolean(bool b);
    Value list(std::initializer_list<Value> items);
    Value object(std::initializer_list<std::pair<std::string_view, Value>> members);
    Member member(std::string_view key, const Value& v);

    // Edits. set() replaces the value of `key`, or appends the member when the object has none
    // (as the general document's operator[] does); erase() removes it. set() on a value that is
    // no object, and push() on one that is no list, first make it an empty one.
    void set(Value& object, std::string_view key, const Value& v);
    bool erase(Value& object, std::string_view key);
    void push(Value& list, const Value& v);
    // The value of member `key` of `object` (null when there is none), to be edited: the member
    // is no longer written as its text stood. Every edit of a value inside a member goes through
    // this for each object on the way to it, so that no member's text is copied stale.
    Value* edit(Value& object, std::string_view key);

    // The same document as the general JSON type, and back (for documents the plain reader
    // leaves to the general parser, and for tests).
    Json toJson(const Value& v) const;
    Value fromJson(const Json& j);

private:
    std::shared_ptr<const FileText> text_;
    std::pmr::monotonic_buffer_resource arena_;
};

} // namespace vexa::detail
