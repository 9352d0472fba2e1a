/*
 * Scans the script text from front to back, one token per call, copying text only where it must be
 * decoded. scan() passes blanks, comments and '#' lines, then picks a scanner by the first
 * character; pos_, line_ and atLineStart_ carry the place from one call to the next. Token text
 * points into the script or into owned_, a single buffer that the next decoded string or error
 * overwrites, so the script has to outlive the lexer. Errors come back as Error tokens, not
 * exceptions, and nothing here resumes after one: the caller has to stop.
 */
#include "platform/resources/ScriptLexer.h"
#include "base/text.h"

#include <algorithm>
#include <cstring>

namespace rw::res {

namespace {

// ASCII only and independent of the locale. A byte of a UTF-8 sequence outside a string or comment
// therefore ends in the "unexpected character" error.
bool isWordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
    return isWordStart(c) || isDigit(c);
}

// A character of a quoted string that stands for itself.
bool isPlainStringChar(char c) {
    return c != '"' && c != '\\' && c != '\n' && c != '\r';
}

// Numbers above this cannot be any resource value (styles are 32 bits).
constexpr std::int64_t kNumberLimit = 0xFFFFFFFFLL;

} // namespace

ScriptLexer::ScriptLexer(std::string_view text) : text_(text) {
    // A UTF-8 byte order mark is passed over here, since scan() would report its first byte as an
    // unexpected character.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF")
        pos_ = 3;
}

void ScriptLexer::setError(Token& t, int line, std::string what) {
    // The message has to be in owned_ before the token takes a view of it.
    owned_ = std::move(what);
    t.kind = TokenKind::Error;
    t.text = owned_;
    t.number = 0;
    t.line = line;
}

// On true, pos_ is at the first character of a token or at the end of the text. False means an
// unclosed comment, with the error already in errorOut.
bool ScriptLexer::skipBlanksAndComments(Token& errorOut) {
    const char* const begin = text_.data();
    const std::size_t size = text_.size();
    // The end of the line that starts at `from` (or the end of the text).
    const auto lineEnd = [&](std::size_t from) {
        const void* nl = std::memchr(begin + from, '\n', size - from);
        return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - begin) : size;
    };
    while (pos_ < size) {
        const char c = begin[pos_];
        if (c == '\n') {
            // The one place where single line ends are counted. The '#' and '//' branches stop on
            // the '\n' rather than after it, so that it comes through here.
            ++line_;
            ++pos_;
            atLineStart_ = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            // atLineStart_ is left alone, so an indented '#' still counts as the first character
            // of its line.
            ++pos_;
        } else if (c == '#' && atLineStart_) {
            pos_ = lineEnd(pos_);
        } else if (c == '/' && pos_ + 1 < size && begin[pos_ + 1] == '/') {
            pos_ = lineEnd(pos_);
        } else if (c == '/' && pos_ + 1 < size && begin[pos_ + 1] == '*') {
            const int startLine = line_;
            const std::size_t close = text_.find("*/", pos_ + 2);
            const std::size_t end = close == std::string_view::npos ? size : close;
            // The jump to the end of the comment passes its line ends by, so they are counted
            // here; without this, later messages would name too early a line.
            line_ += static_cast<int>(std::count(begin + pos_ + 2, begin + end, '\n'));
            if (close == std::string_view::npos) {
                pos_ = size;
                setError(errorOut, startLine, "expected '*/' to close the comment");
                return false;
            }
            pos_ = close + 2;
            atLineStart_ = false;
        } else {
            return true;
        }
    }
    return true;
}

void ScriptLexer::scan(Token& t) {
    if (!skipBlanksAndComments(t))
        return;
    t.number = 0;
    t.line = line_;
    // pos_ does not move, so reading on after the end gives End again.
    if (pos_ >= text_.size()) {
        t.kind = TokenKind::End;
        t.text = {};
        return;
    }
    atLineStart_ = false;
    const char c = text_[pos_];
    if (isDigit(c))
        return scanNumber(t);
    if (c == '"')
        return scanString(t);
    // Has to come before the word test, or the L would become a word of its own in front of the
    // string.
    if ((c == 'L' || c == 'l') && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
        ++pos_; // a wide-string prefix changes nothing here: every text is UTF-8
        return scanString(t);
    }
    if (isWordStart(c))
        return scanWord(t);
    // A sign is a token by itself; the number scanner sees digits only, and "-5" is put together
    // by the parser.
    if (c == ',' || c == '|' || c == '{' || c == '}' || c == '(' || c == ')' || c == '-' ||
        c == '+') {
        t.kind = TokenKind::Punct;
        t.text = text_.substr(pos_, 1);
        ++pos_;
        return;
    }
    setError(t, line_, "unexpected character '" + std::string(1, c) + "'");
}

void ScriptLexer::scanNumber(Token& t) {
    const std::size_t start = pos_;
    std::int64_t value = 0;
    bool tooBig = false;
    if (text_[pos_] == '0' && pos_ + 1 < text_.size() &&
        (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
        pos_ += 2;
        const std::size_t digits = pos_;
        int digit = 0;
        while (pos_ < text_.size() && (digit = text::hexDigitValue(text_[pos_])) >= 0) {
            value = value * 16 + digit;
            tooBig = tooBig || value > kNumberLimit;
            // Starting again from 0 keeps value far from overflowing 64 bits however many digits
            // follow, while tooBig remembers the failure.
            if (tooBig)
                value = 0;
            ++pos_;
        }
        if (pos_ == digits)
            return setError(t, line_, "expected hexadecimal digits after '0x'");
    } else {
        // A leading zero does not mean octal: 010 is ten.
        while (pos_ < text_.size() && isDigit(text_[pos_])) {
            value = value * 10 + (text_[pos_] - '0');
            tooBig = tooBig || value > kNumberLimit;
            if (tooBig)
                value = 0;
            ++pos_;
        }
    }
    // The suffixes of the C notation (long, unsigned) change nothing.
    while (pos_ < text_.size() &&
           (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u'))
        ++pos_;
    // A number has to end where the word characters end. "12abc" is one error that quotes all of
    // it, not the number 12 followed by a word.
    if (pos_ < text_.size() && isWordChar(text_[pos_])) {
        while (pos_ < text_.size() && isWordChar(text_[pos_]))
            ++pos_;
        return setError(t, line_,
                        "expected a number, found '" +
                            std::string(text_.substr(start, pos_ - start)) + "'");
    }
    if (tooBig)
        return setError(t, line_, "expected a number of at most 32 bits");
    t.kind = TokenKind::Number;
    t.number = value;
    t.text = text_.substr(start, pos_ - start);
}

void ScriptLexer::scanString(Token& t) {
    const int line = line_;
    ++pos_; // opening quote
    // Most strings hold no escape and no doubled quote: the token is then a view of the script.
    const std::size_t start = pos_;
    const char* const from = text_.data() + start;
    const std::size_t rest = text_.size() - start;
    const void* quote = std::memchr(from, '"', rest);
    if (quote != nullptr) {
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(quote) - from);
        const std::size_t end = start + length;
        const bool doubled = end + 1 < text_.size() && text_[end + 1] == '"';
        // A doubled quote or a backslash means that the quote found may not be the closing one,
        // and a line end before it means the string is not closed. pos_ has not moved yet, so the
        // loop below starts again from the first character.
        if (!doubled && !std::memchr(from, '\\', length) && !std::memchr(from, '\n', length) &&
            !std::memchr(from, '\r', length)) {
            pos_ = end + 1;
            t.kind = TokenKind::String;
            t.text = text_.substr(start, length);
            return;
        }
    }
    std::string decoded;
    const auto unclosed = [&] { setError(t, line, "expected '\"' to close the string"); };
    while (true) {
        // The run of plain characters up to the next quote, backslash or line end, taken whole.
        std::size_t run = pos_;
        while (run < text_.size() && isPlainStringChar(text_[run]))
            ++run;
        if (run > pos_) {
            decoded.append(text_.data() + pos_, run - pos_);
            pos_ = run;
        }
        // No string runs over a line end, which is why this method does not have to advance line_.
        if (pos_ >= text_.size() || text_[pos_] == '\n')
            return unclosed();
        const char c = text_[pos_];
        if (c == '"') {
            // "a""b" is the single text a"b; two strings side by side need a blank between them.
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                decoded += '"';
                pos_ += 2;
                continue;
            }
            ++pos_;
            owned_ = std::move(decoded);
            t.kind = TokenKind::String;
            t.text = owned_;
            return;
        }
        // A backslash as the very last character fails this test, is added as plain text below,
        // and the next round reports the string as unclosed.
        if (c == '\\' && pos_ + 1 < text_.size()) {
            const char e = text_[pos_ + 1];
            switch (e) {
            case 'n':
                decoded += '\n';
                break;
            case 't':
                decoded += '\t';
                break;
            case 'r':
                decoded += '\r';
                break;
            case '\\':
                decoded += '\\';
                break;
            case '"':
                decoded += '"';
                break;
            default:
                // Any other escape is kept as written.
                decoded += '\\';
                decoded += e;
                break;
            }
            // A backslash does not continue a string on the next line.
            if (e == '\n')
                return unclosed();
            pos_ += 2;
            continue;
        }
        // Only "\r\n" counts as a line end here; a '\r' by itself is kept as part of the text.
        if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
            return unclosed();
        decoded += c;
        ++pos_;
    }
}

void ScriptLexer::scanWord(Token& t) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && isWordChar(text_[pos_]))
        ++pos_;
    t.kind = TokenKind::Word;
    t.text = text_.substr(start, pos_ - start);
}

} // namespace rw::res
