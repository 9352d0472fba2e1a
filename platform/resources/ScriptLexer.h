// Splits the text of a resource script into tokens: numbers, quoted strings, words and
// punctuation, each with the line it starts on. Comments (// and /* */) and lines whose first
// non-blank character is '#' are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rw::res {

enum class TokenKind { End, Number, String, Word, Punct, Error };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;        // the word, the punctuation character, the decoded string
    std::int64_t number = 0; // for Number
    int line = 1;
};

class ScriptLexer {
public:
    explicit ScriptLexer(std::string_view text);

    // The next token without taking it.
    const Token& peek();
    Token next();
    // The line the lexer has reached (for messages at the end of the text).
    int line() const { return line_; }

private:
    Token scan();
    void skipBlanksAndComments(Token& errorOut);
    Token scanNumber();
    Token scanString();
    Token scanWord();

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool atLineStart_ = true;
    bool havePeeked_ = false;
    Token peeked_;
};

} // namespace rw::res
