#include "JsonWriter.h"

#include <charconv>

namespace vexa::detail {
namespace {

void indent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

bool plainText(const std::string& s) {
    for (const char c : s)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\')
            return false;
    return true;
}

void writeText(const std::string& s, std::string& out) {
    if (!plainText(s)) {
        out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += s;
    out += '"';
}

template <typename Number> void writeNumber(Number n, std::string& out) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, end);
}

void write(const Json& v, std::string& out, int level) {
    switch (v.type()) {
    case Json::value_t::object: {
        const auto& members = v.get_ref<const Json::object_t&>();
        if (members.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto& [key, value] : members) {
            if (!first)
                out += ",\n";
            first = false;
            indent(out, level + 1);
            writeText(key, out);
            out += ": ";
            write(value, out, level + 1);
        }
        out += '\n';
        indent(out, level);
        out += '}';
        return;
    }
    case Json::value_t::array: {
        const auto& items = v.get_ref<const Json::array_t&>();
        if (items.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const Json& item : items) {
            if (!first)
                out += ",\n";
            first = false;
            indent(out, level + 1);
            write(item, out, level + 1);
        }
        out += '\n';
        indent(out, level);
        out += ']';
        return;
    }
    case Json::value_t::string:
        writeText(v.get_ref<const std::string&>(), out);
        return;
    case Json::value_t::number_unsigned:
        writeNumber(v.get<std::uint64_t>(), out);
        return;
    case Json::value_t::number_integer:
        writeNumber(v.get<std::int64_t>(), out);
        return;
    case Json::value_t::boolean:
        out += v.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::null:
        out += "null";
        return;
    default: // fractions, binary values, discarded
        out += v.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
}

} // namespace

void writeJson(const Json& doc, std::string& out) {
    write(doc, out, 0);
}

} // namespace vexa::detail
