#include "platform/resources/ScriptLexer.h"
#include "base/text.h"

namespace rw::res {

namespace {

bool isWordStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isWordChar(char c) {
    return isWordStart(c) || isDigit(c);
}

Token errorToken(int line, std::string what) {
    Token t;
    t.kind = TokenKind::Error;
    t.text = std::move(what);
    t.line = line;
    return t;
}

// Numbers above this cannot be any resource value (styles are 32 bits).
constexpr std::int64_t kNumberLimit = 0xFFFFFFFFLL;

} // namespace

ScriptLexer::ScriptLexer(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF")
        pos_ = 3;
}

const Token& ScriptLexer::peek() {
    if (!havePeeked_) {
        peeked_ = scan();
        havePeeked_ = true;
    }
    return peeked_;
}

Token ScriptLexer::next() {
    if (havePeeked_) {
        havePeeked_ = false;
        return std::move(peeked_);
    }
    return scan();
}

void ScriptLexer::skipBlanksAndComments(Token& errorOut) {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
            atLineStart_ = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '#' && atLineStart_) {
            while (pos_ < text_.size() && text_[pos_] != '\n')
                ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n')
                ++pos_;
        } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
            const int startLine = line_;
            pos_ += 2;
            bool closed = false;
            while (pos_ < text_.size()) {
                if (text_[pos_] == '*' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                    pos_ += 2;
                    closed = true;
                    break;
                }
                if (text_[pos_] == '\n')
                    ++line_;
                ++pos_;
            }
            if (!closed) {
                errorOut = errorToken(startLine, "expected '*/' to close the comment");
                return;
            }
            atLineStart_ = false;
        } else {
            return;
        }
    }
}

Token ScriptLexer::scan() {
    Token error;
    skipBlanksAndComments(error);
    if (error.kind == TokenKind::Error)
        return error;
    if (pos_ >= text_.size()) {
        Token t;
        t.line = line_;
        return t;
    }
    atLineStart_ = false;
    const char c = text_[pos_];
    if (isDigit(c))
        return scanNumber();
    if (c == '"')
        return scanString();
    if ((c == 'L' || c == 'l') && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
        ++pos_; // a wide-string prefix changes nothing here: every text is UTF-8
        return scanString();
    }
    if (isWordStart(c))
        return scanWord();
    Token t;
    t.line = line_;
    if (c == ',' || c == '|' || c == '{' || c == '}' || c == '(' || c == ')' || c == '-' ||
        c == '+') {
        t.kind = TokenKind::Punct;
        t.text = std::string(1, c);
        ++pos_;
        return t;
    }
    return errorToken(line_, "unexpected character '" + std::string(1, c) + "'");
}

Token ScriptLexer::scanNumber() {
    Token t;
    t.kind = TokenKind::Number;
    t.line = line_;
    const std::size_t start = pos_;
    std::int64_t value = 0;
    bool tooBig = false;
    if (text_[pos_] == '0' && pos_ + 1 < text_.size() &&
        (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
        pos_ += 2;
        const std::size_t digits = pos_;
        while (pos_ < text_.size() && text::hexDigitValue(text_[pos_]) >= 0) {
            value = value * 16 + text::hexDigitValue(text_[pos_]);
            tooBig = tooBig || value > kNumberLimit;
            if (tooBig)
                value = 0;
            ++pos_;
        }
        if (pos_ == digits)
            return errorToken(line_, "expected hexadecimal digits after '0x'");
    } else {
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
    if (pos_ < text_.size() && isWordChar(text_[pos_])) {
        while (pos_ < text_.size() && isWordChar(text_[pos_]))
            ++pos_;
        return errorToken(line_, "expected a number, found '" +
                                     std::string(text_.substr(start, pos_ - start)) + "'");
    }
    if (tooBig)
        return errorToken(line_, "expected a number of at most 32 bits");
    t.number = value;
    t.text = std::string(text_.substr(start, pos_ - start));
    return t;
}

Token ScriptLexer::scanString() {
    Token t;
    t.kind = TokenKind::String;
    t.line = line_;
    ++pos_; // opening quote
    while (true) {
        if (pos_ >= text_.size() || text_[pos_] == '\n')
            return errorToken(t.line, "expected '\"' to close the string");
        const char c = text_[pos_];
        if (c == '"') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                t.text += '"';
                pos_ += 2;
                continue;
            }
            ++pos_;
            return t;
        }
        if (c == '\\' && pos_ + 1 < text_.size()) {
            const char e = text_[pos_ + 1];
            switch (e) {
            case 'n':
                t.text += '\n';
                break;
            case 't':
                t.text += '\t';
                break;
            case 'r':
                t.text += '\r';
                break;
            case '\\':
                t.text += '\\';
                break;
            case '"':
                t.text += '"';
                break;
            default:
                // Any other escape is kept as written.
                t.text += '\\';
                t.text += e;
                break;
            }
            if (e == '\n')
                return errorToken(t.line, "expected '\"' to close the string");
            pos_ += 2;
            continue;
        }
        if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n')
            return errorToken(t.line, "expected '\"' to close the string");
        t.text += c;
        ++pos_;
    }
}

Token ScriptLexer::scanWord() {
    Token t;
    t.kind = TokenKind::Word;
    t.line = line_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && isWordChar(text_[pos_]))
        ++pos_;
    t.text = std::string(text_.substr(start, pos_ - start));
    return t;
}

} // namespace rw::res
