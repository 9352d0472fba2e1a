/*
 * Builds and edits the tree of values behind a machine file and converts it to and from Json.
 * Value and member arrays, and the strings copied in, live in the document's arena, so a Value is
 * copied bitwise and must not outlive its document. Adding to a list or object allocates an array
 * one longer and leaves the old one in the arena, so pointers to items have to be taken again
 * afterwards. FileText is the growable buffer for the file's bytes, kept with a closing NUL.
 */
#include "simulated/Document.h"

#include <cstring>
#include <type_traits>

namespace vexa::detail {

// Values and members are copied with memcpy and never destroyed one by one: the arena frees
// them all at once.
static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>);
static_assert(std::is_trivially_copyable_v<Member> && std::is_trivially_destructible_v<Member>);

namespace {

// The first block of the arena: a machine file's values take about as many bytes as its text.
std::size_t firstBlock(const std::shared_ptr<const FileText>& text) {
    // Half as much again as the text: 100000 bytes reserve 150000, while 1000 bytes get the floor
    // of 4096.
    return text ? std::max<std::size_t>(text->size() + text->size() / 2, 4096) : 4096;
}

} // namespace

// True when the string can stand in JSON without escapes. Bytes from 0x80 up fail whether char is
// signed (below 0x20) or unsigned (above 0x7E).
bool plainText(std::string_view s) {
    for (const char c : s)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\')
            return false;
    return true;
}

Document::Document() : arena_(firstBlock(nullptr)) {}

FileText::FileText(std::string_view s) {
    // Called for an empty string too, so that there is a buffer to hold the closing NUL.
    grow(s.size());
    if (!s.empty())
        std::memcpy(bytes_.get(), s.data(), s.size());
    setSize(s.size());
}

FileText FileText::withRoom(std::size_t capacity) {
    FileText t;
    t.grow(capacity);
    t.setSize(0);
    return t;
}

void FileText::setSize(std::size_t n) {
    // The clamp keeps the NUL inside the buffer, which has capacity + 1 bytes: with capacity 10,
    // setSize(12) sets 10 and writes the NUL at index 10.
    size_ = std::min(n, capacity_);
    if (bytes_)
        bytes_[size_] = '\0';
}

void FileText::grow(std::size_t capacity) {
    // Never shrinks. Testing bytes_ as well makes the first grow(0) allocate its one byte.
    if (bytes_ && capacity <= capacity_)
        return;
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity + 1);
    if (size_ > 0)
        std::memcpy(bigger.get(), bytes_.get(), size_);
    bigger[size_] = '\0';
    bytes_ = std::move(bigger);
    capacity_ = capacity;
}

// The arena is sized from text_, since the parameter has been moved from by then; text_ must
// therefore stay declared before arena_.
Document::Document(std::shared_ptr<const FileText> text)
    : text_(std::move(text)), arena_(firstBlock(text_)) {}

// Raw arena storage on which no constructor runs: the caller has to fill all `n` slots before any
// is read.
Value* Document::newItems(std::size_t n) {
    if (n == 0)
        return nullptr;
    return static_cast<Value*>(arena_.allocate(n * sizeof(Value), alignof(Value)));
}

Member* Document::newMembers(std::size_t n) {
    if (n == 0)
        return nullptr;
    return static_cast<Member*>(arena_.allocate(n * sizeof(Member), alignof(Member)));
}

// The copy has no closing NUL and is only valid together with its size.
const char* Document::keep(std::string_view s) {
    if (s.empty())
        return "";
    auto* p = static_cast<char*>(arena_.allocate(s.size(), 1));
    std::memcpy(p, s.data(), s.size());
    return p;
}

Value Document::text(std::string_view s) {
    Value v;
    v.kind = Value::Kind::Text;
    v.size = static_cast<std::uint32_t>(s.size());
    // The bytes are copied, so callers may pass a temporary, as create does with the name from
    // freshArrayName.
    v.text = keep(s);
    v.plain = plainText(s);
    return v;
}

Value Document::number(std::uint64_t n) {
    Value v;
    v.kind = Value::Kind::Unsigned;
    v.unsignedNumber = n;
    return v;
}

Value Document::boolean(bool b) {
    Value v;
    v.kind = Value::Kind::Boolean;
    v.boolean = b;
    return v;
}

Value Document::list(std::initializer_list<Value> items) {
    Value v;
    v.kind = Value::Kind::List;
    v.size = static_cast<std::uint32_t>(items.size());
    v.items = newItems(items.size());
    std::uint32_t i = 0;
    for (const Value& item : items)
        v.items[i++] = item;
    return v;
}

Member Document::member(std::string_view key, const Value& v) {
    Member m;
    m.key = keep(key);
    m.keySize = static_cast<std::uint32_t>(key.size());
    m.plainKey = plainText(key);
    m.value = v;
    return m;
}

Value Document::object(std::initializer_list<std::pair<std::string_view, Value>> members) {
    Value v;
    v.kind = Value::Kind::Object;
    v.size = static_cast<std::uint32_t>(members.size());
    v.members = newMembers(members.size());
    std::uint32_t i = 0;
    for (const auto& [key, value] : members)
        v.members[i++] = member(key, value);
    return v;
}

// Clears the member's verbatim mark because the caller may change the value through the pointer. A
// nested change has to come through here at each object on the way down, or an enclosing member
// keeps its mark.
Value* Document::edit(Value& object, std::string_view key) {
    if (object.kind != Value::Kind::Object)
        return nullptr;
    for (std::uint32_t i = 0; i < object.size; ++i) {
        Member& m = object.members[i];
        if (m.name() == key) {
            m.verbatim = false;
            return &m.value;
        }
    }
    return nullptr;
}

void Document::set(Value& object, std::string_view key, const Value& v) {
    if (object.kind != Value::Kind::Object) {
        // Only objects have members: anything else becomes one first.
        object = Value();
        object.kind = Value::Kind::Object;
    }
    // Replacing keeps the member's place in the object; a new key goes to the end.
    if (Value* existing = edit(object, key)) {
        *existing = v;
        return;
    }
    Member* grown = newMembers(object.size + 1);
    if (object.size > 0)
        std::memcpy(static_cast<void*>(grown), object.members, object.size * sizeof(Member));
    grown[object.size] = member(key, v);
    object.members = grown;
    ++object.size;
}

bool Document::erase(Value& object, std::string_view key) {
    if (object.kind != Value::Kind::Object)
        return false;
    for (std::uint32_t i = 0; i < object.size; ++i) {
        if (object.members[i].name() != key)
            continue;
        // The ranges overlap, hence memmove. Erasing index 1 of 4 moves two members down, and the
        // order of the rest stays.
        std::memmove(static_cast<void*>(object.members + i), object.members + i + 1,
                     (object.size - i - 1) * sizeof(Member));
        --object.size;
        return true;
    }
    return false;
}

void Document::push(Value& list, const Value& v) {
    if (list.kind != Value::Kind::List) {
        list = Value();
        list.kind = Value::Kind::List;
    }
    // Each push copies the whole list. An item pointer from before it still reads the old array,
    // so a change made through it would not reach the list.
    Value* grown = newItems(list.size + 1);
    if (list.size > 0)
        std::memcpy(static_cast<void*>(grown), list.items, list.size * sizeof(Value));
    grown[list.size] = v;
    list.items = grown;
    ++list.size;
}

Json Document::toJson(const Value& v) const {
    switch (v.kind) {
    case Value::Kind::Null:
        return nullptr;
    case Value::Kind::Boolean:
        return v.boolean;
    case Value::Kind::Unsigned:
        return v.unsignedNumber;
    case Value::Kind::Signed:
        return v.signedNumber;
    case Value::Kind::Float:
        return v.floating;
    case Value::Kind::Text:
        return std::string(v.str());
    case Value::Kind::List: {
        Json j = Json::array();
        for (const Value& item : v.list())
            j.push_back(toJson(item));
        return j;
    }
    case Value::Kind::Object: {
        Json j = Json::object();
        // Appending to the underlying vector skips the search for an equal key that ordered_json
        // makes on each insertion, which would take quadratic time on large objects. Repeated keys
        // are all kept.
        auto& out = static_cast<Json::object_t::Container&>(j.get_ref<Json::object_t&>());
        for (const Member& m : v.object())
            out.emplace_back(std::string(m.name()), toJson(m.value));
        return j;
    }
    }
    return nullptr;
}

Value Document::fromJson(const Json& j) {
    Value v;
    switch (j.type()) {
    case Json::value_t::boolean:
        return boolean(j.get<bool>());
    case Json::value_t::number_unsigned:
        return number(j.get<std::uint64_t>());
    // The parser gives non-negative integers as unsigned, so from parsed text only negative ones
    // arrive here.
    case Json::value_t::number_integer:
        v.kind = Value::Kind::Signed;
        v.signedNumber = j.get<std::int64_t>();
        return v;
    case Json::value_t::number_float:
        v.kind = Value::Kind::Float;
        v.floating = j.get<double>();
        return v;
    case Json::value_t::string:
        return text(j.get_ref<const std::string&>());
    case Json::value_t::array: {
        v.kind = Value::Kind::List;
        v.size = static_cast<std::uint32_t>(j.size());
        // Null for an empty array, which is fine because the loop then does not run.
        v.items = newItems(j.size());
        std::uint32_t i = 0;
        for (const Json& item : j)
            v.items[i++] = fromJson(item);
        return v;
    }
    case Json::value_t::object: {
        v.kind = Value::Kind::Object;
        v.size = static_cast<std::uint32_t>(j.size());
        v.members = newMembers(j.size());
        std::uint32_t i = 0;
        for (const auto& [key, value] : j.items())
            v.members[i++] = member(key, fromJson(value));
        return v;
    }
    default: // null, and what a parsed document never holds (binary, discarded)
        return v;
    }
}

} // namespace vexa::detail
