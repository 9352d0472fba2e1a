// Checks a scripted run's transcript against the console's contract, line by line: every line
// one JSON object with a known event and the fields (and field types) that event carries, the
// sheet before its pages, and the entry point's result as the last line.
#pragma once

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace rw::test {

namespace contract_detail {

using nlohmann::json;

// Gathers problems instead of stopping at the first, so one run reports all it finds. The lines
// must go through one instance in transcript order, because the count of open sheets carries over
// from one event to the next.
class Checker {
public:
    std::vector<std::string> problems;

    void fail(std::size_t line, const std::string& what) {
        problems.push_back("line " + std::to_string(line + 1) + ": " + what);
    }
    // Reports at most one problem per field, either missing or of the wrong type. `is` is the json
    // type test to apply. The presence test has to come first, since operator[] on a const json
    // needs an existing key. A value that is no object contains no field, so each field asked of
    // it is reported as missing.
    void need(std::size_t line, const json& e, const char* field, bool (json::*is)() const,
              const char* type) {
        if (!e.contains(field))
            fail(line, std::string("missing \"") + field + "\"");
        else if (!(e[field].*is)())
            fail(line, std::string("\"") + field + "\" is not " + type);
    }
    void needString(std::size_t l, const json& e, const char* f) {
        need(l, e, f, &json::is_string, "a string");
    }
    // A number written with a fraction, such as 1.0, is parsed as a float and fails this test.
    void needInt(std::size_t l, const json& e, const char* f) {
        need(l, e, f, &json::is_number_integer, "an integer");
    }
    void needBool(std::size_t l, const json& e, const char* f) {
        need(l, e, f, &json::is_boolean, "a boolean");
    }
    void needArray(std::size_t l, const json& e, const char* f) {
        need(l, e, f, &json::is_array, "a list");
    }
    void needObject(std::size_t l, const json& e, const char* f) {
        need(l, e, f, &json::is_object, "an object");
    }

    // Shared by the page entries inside a "sheet" event and by the "page" event itself;
    // "hideHeader" belongs to the sheet's entries alone and is checked there.
    void pageFields(std::size_t l, const json& p) {
        needString(l, p, "class");
        needInt(l, p, "layout");
        needString(l, p, "title");
        needString(l, p, "headerTitle");
        needString(l, p, "headerSubtitle");
    }
    void bitmap(std::size_t l, const json& b) {
        needInt(l, b, "id");
        needInt(l, b, "width");
        needInt(l, b, "height");
        // "module" may be null but must be present, which the need functions cannot express, hence
        // the test by hand.
        if (!b.contains("module") || !(b["module"].is_string() || b["module"].is_null()))
            fail(l, "bitmap without \"module\"");
    }
    void font(std::size_t l, const json& f) {
        needString(l, f, "face");
        needInt(l, f, "height");
        needInt(l, f, "weight");
    }
    void control(std::size_t l, const json& c) {
        static const std::set<std::string> kinds{"static", "edit",  "combo",  "list",
                                                 "radio",  "check", "button", "group"};
        needInt(l, c, "id");
        needString(l, c, "kind");
        needString(l, c, "text");
        needBool(l, c, "enabled");
        needBool(l, c, "visible");
        const std::string kind = c.value("kind", "");
        // Without a known kind there is no telling which further fields apply, so the check of
        // this control ends here. A missing kind reads as "" and is reported twice, as missing and
        // as an unknown kind.
        if (kinds.count(kind) == 0) {
            fail(l, "control kind \"" + kind + "\"");
            return;
        }
        if (kind == "edit") {
            needInt(l, c, "limit");
            needBool(l, c, "readOnly");
        } else if (kind == "combo") {
            needArray(l, c, "items");
            needInt(l, c, "selected");
            // needArray has already reported a missing or mistyped list; this guard only keeps the
            // loop from walking something that is not there or is not a list. The other nested
            // lists are guarded the same way.
            if (c.contains("items") && c["items"].is_array())
                for (const json& i : c["items"]) {
                    needString(l, i, "text");
                    needInt(l, i, "data");
                }
        } else if (kind == "list") {
            needArray(l, c, "columns");
            needArray(l, c, "rows");
            if (c.contains("columns") && c["columns"].is_array())
                for (const json& col : c["columns"]) {
                    needString(l, col, "header");
                    needInt(l, col, "width");
                }
            // Rows are lists of cells and each cell must be a string; a number in a cell is
            // reported even when it would print the same.
            if (c.contains("rows") && c["rows"].is_array())
                for (const json& row : c["rows"]) {
                    if (!row.is_array())
                        fail(l, "a row is not a list");
                    else
                        for (const json& cell : row)
                            if (!cell.is_string())
                                fail(l, "a cell is not a text");
                }
        } else if (kind == "radio" || kind == "check") {
            needBool(l, c, "checked");
        } else if (kind == "button") {
            if (!c.contains("icon") || !(c["icon"].is_number_integer() || c["icon"].is_null()))
                fail(l, "button without \"icon\"");
        }
        // A font is optional, but only a static or an edit may carry one. On another kind it is
        // reported and its fields are still checked.
        if (c.contains("font")) {
            if (kind != "static" && kind != "edit")
                fail(l, "a font on a " + kind);
            font(l, c["font"]);
        }
    }

    // The event's name selects the fields it must carry; additional fields are accepted. The
    // caller has made sure that `e` is an object whose "event" is a string.
    void event(std::size_t l, const json& e) {
        const std::string name = e.value("event", "");
        if (name == "sheet") {
            needString(l, e, "caption");
            needArray(l, e, "pages");
            if (e.contains("pages") && e["pages"].is_array())
                for (const json& p : e["pages"]) {
                    pageFields(l, p);
                    needBool(l, p, "hideHeader");
                }
            needObject(l, e, "watermark");
            needObject(l, e, "header");
            // A watermark of null gives five problems: one for not being an object, then four from
            // bitmap(), which finds none of its fields.
            if (e.contains("watermark"))
                bitmap(l, e["watermark"]);
            if (e.contains("header"))
                bitmap(l, e["header"]);
            // Counted even when the sheet's own fields are wrong, so that one faulty sheet does
            // not also get its pages reported.
            ++openSheets;
        } else if (name == "page") {
            needInt(l, e, "index");
            pageFields(l, e);
            if (openSheets == 0)
                fail(l, "a page before its sheet");
        } else if (name == "buttons") {
            needBool(l, e, "back");
            needBool(l, e, "next");
            needBool(l, e, "finish");
        } else if (name == "message") {
            static const std::set<std::string> owners{"page", "sheet", "console", "none"};
            needString(l, e, "owner");
            // A missing owner reads as "", which is not in the set, so it is reported here as well
            // as by needString.
            if (owners.count(e.value("owner", "")) == 0)
                fail(l, "message owner \"" + e.value("owner", "") + "\"");
            needBool(l, e, "ownerRtl");
            needString(l, e, "caption");
            needString(l, e, "text");
            needInt(l, e, "style");
            needString(l, e, "answer");
        } else if (name == "controls") {
            needString(l, e, "class");
            needInt(l, e, "layout");
            needBool(l, e, "rtl");
            needInt(l, e, "exStyle");
            needArray(l, e, "controls");
            if (e.contains("controls") && e["controls"].is_array())
                for (const json& c : e["controls"])
                    control(l, c);
        } else if (name == "ignored") {
            needString(l, e, "action");
            needString(l, e, "reason");
        } else if (name == "end-of-script") {
        } else if (name == "error") {
            needString(l, e, "message");
        } else if (name == "close") {
            needInt(l, e, "result");
            // A missing result reads as 0, which is neither accepted value, and so gives a second
            // problem.
            const int result = e.value("result", 0);
            if (result != 12325 && result != 2)
                fail(l, "close result " + std::to_string(result));
            // The count must not drop below 0: from -1, the next sheet would only bring it back to
            // 0 and that sheet's pages would be reported.
            if (openSheets > 0)
                --openSheets;
        } else if (name == "result") {
            needString(l, e, "entry");
            needInt(l, e, "value");
        } else {
            fail(l, "unknown event \"" + name + "\"");
        }
    }

    // Sheets opened and not yet closed. It is a count, not a flag, so with two open, closing one
    // still leaves pages acceptable.
    int openSheets = 0;
};

} // namespace contract_detail

// The lines of the transcript that break the contract, each with what is wrong; empty when
// the transcript follows it.
inline std::vector<std::string> transcriptProblems(const std::vector<std::string>& lines) {
    contract_detail::Checker check;
    // The check of the last line below calls lines.back(), which needs at least one line.
    if (lines.empty()) {
        check.problems.push_back("empty transcript");
        return check.problems;
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // With exceptions turned off, text that is not JSON comes back as a discarded value
        // instead of throwing. A blank line counts as such text.
        const nlohmann::json e = nlohmann::json::parse(lines[l], nullptr, false);
        if (e.is_discarded() || !e.is_object()) {
            check.fail(l, "not a JSON object");
            continue;
        }
        // event() reads the name as a string, so a line without one is reported here and not
        // passed on.
        if (!e.contains("event") || !e["event"].is_string()) {
            check.fail(l, "no \"event\"");
            continue;
        }
        check.event(l, e);
    }
    const nlohmann::json last = nlohmann::json::parse(lines.back(), nullptr, false);
    if (!last.is_object() || last.value("event", "") != "result")
        check.fail(lines.size() - 1, "the last line is not the result");
    return check.problems;
}

} // namespace rw::test
