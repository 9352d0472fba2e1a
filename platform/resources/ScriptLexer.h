// Splits the text of a resource script into tokens: numbers, quoted strings, words and
// punctuation, each with the line it starts on. Comments (// and /* */) and lines whose first
// non-blank character is '#' are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rw::res {

enum class TokenKind { End, Number, String, Word, Punct, Error };

// A token's text is a view: into the script for words, numbers, punctuation and strings
// written without escapes, into the lexer's own buffer for a decoded string or an error
// message. It stays valid until the lexer reads the token after it, so a caller keeps a copy
// of what it needs before it peeks again.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;   // the word, the punctuation character, the decoded string
    std::int64_t number = 0; // for Number
    int line = 1;
};

class ScriptLexer {
public:
    explicit ScriptLexer(std::string_view text);

    // The next token without taking it.
    const Token& peek() {
        if (!havePeeked_) {
            scan(peeked_);
            havePeeked_ = true;
        }
        return peeked_;
    }
    Token next() {
        if (havePeeked_)
            havePeeked_ = false;
        else
            scan(peeked_);
        return peeked_;
    }
    // The line the lexer has reached (for messages at the end of the text).
    int line() const { return line_; }

private:
    void scan(Token& t);
    bool skipBlanksAndComments(Token& errorOut);
    void scanNumber(Token& t);
    void scanString(Token& t);
    void scanWord(Token& t);
    void setError(Token& t, int line, std::string what);

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
    bool havePeeked_ = false;
    Token peeked_;
    std::string owned_; // a decoded string or an error message of the last token read
};

} // namespace rw::res
