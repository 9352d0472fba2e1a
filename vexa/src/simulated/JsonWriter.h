// Writes the machine file's document as text, byte for byte as Json::dump(2) with invalid UTF-8
// replaced would: two spaces a level, "key": value, one line per member. Plain values (whole
// numbers, printable ASCII texts, true, false, null) are written straight into one buffer; the
// rest (other texts, fractions) through the general serializer, one value at a time.
#pragma once

#include "simulated/Document.h"

#include <string>

namespace vexa::detail {

// Appends the text of `doc` to `out`. Members read from the document's text and unchanged since
// (Member::verbatim) are copied from there.
void writeJson(const Document& doc, FileText& out);
void writeJson(const Document& doc, std::string& out);

} // namespace vexa::detail
