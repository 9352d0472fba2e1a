// A single-pass reader of the machine file's JSON for the texts that machine files are made of
// (objects, lists, plain ASCII texts, whole numbers, true, false, null): it builds the document
// straight from the text, its texts pointing into the text itself. Anything else — a fraction
// or an exponent, a number that does not fit 64 bits, a \u escape or a byte above 127 in a
// text, a repeated key, deep nesting, or any syntax error — is left to the general parser,
// which alone decides what such a text means or where it breaks (so errors read as they always
// did).
#pragma once

#include "simulated/Document.h"

#include <memory>

namespace vexa::detail {

// The document of `text`, exactly as Json::parse gives it, keeping `text`; null when
// the text holds anything the reader leaves to the general parser.
std::unique_ptr<Document> readPlainJson(std::shared_ptr<const FileText> text);

} // namespace vexa::detail
