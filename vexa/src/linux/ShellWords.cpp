/*
 * Turns argument vectors into shell text and back. shellLine quotes each argument through
 * shellQuoted, which picks the plainest of three forms that can hold it, and shellWords reads such
 * a line from left to right, refusing what it does not know instead of guessing. The escapes of
 * the two directions have to be kept in step.
 */
#include "linux/ShellWords.h"

#include "base/shownText.h"
#include "base/text.h"

#include <algorithm>

namespace vexa::lnx {

namespace {

bool bare(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// True when shownText would change nothing: no control character, valid UTF-8.
bool noControls(std::string_view word) {
    return rw::text::shownText(word) == word;
}

} // namespace

std::string shellQuoted(std::string_view word) {
    // An empty word needs quotes, or it would vanish from the line.
    if (!word.empty() && std::all_of(word.begin(), word.end(), bare))
        return std::string(word);
    std::string out;
    if (noControls(word)) {
        out = "'";
        // Nothing can be escaped inside single quotes, so a quote closes them, stands escaped and
        // opens them again: it's becomes 'it'\''s'.
        for (const char c : word)
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }
    // ANSI-C quoting: the shown form of the word, with quotes and backslashes escaped. The
    // shown form escapes every control byte as \xHH (and \n, \r, \t), which $'...' reads back
    // as that byte; what shownText leaves is printable and stands for itself.
    out = "$'";
    // For the bytes a, quote, newline this adds a, then \', then \n, giving $'a\'\n'.
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += c;
            continue;
        }
        // Escape byte by byte what shownText would escape: find the run of bytes that it keeps.
        std::size_t end = i;
        while (end < word.size() && word[end] != '\\' && word[end] != '\'')
            ++end;
        // shownText gets whole runs so that the bytes of a multi-byte character stay together; the
        // run ends only at ASCII characters, which never cut a valid UTF-8 sequence.
        const std::string_view run = word.substr(i, end - i);
        out += rw::text::shownText(run);
        // The loop's own increment then lands on `end`. The run holds at least one byte, so i does
        // not move back.
        i = end - 1;
    }
    return out + "'";
}

std::string shellLine(const std::vector<std::string>& argv) {
    std::string line;
    // Even an empty argument is written as two quotes, so the line is empty only before the first
    // one.
    for (const std::string& a : argv)
        line += (line.empty() ? "" : " ") + shellQuoted(a);
    return line;
}

// Pieces that touch form one word, as in a shell: a'b c'd is read as "ab cd". Only a blank outside
// quotes ends a word.
std::optional<std::vector<std::string>> shellWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        while (i < n && line[i] != ' ') {
            const char c = line[i];
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return std::nullopt;
            if (c == '\'') {
                // No escape exists in this form, so the next quote always closes it and everything
                // between is taken as it is.
                const std::size_t close = line.find('\'', i + 1);
                if (close == std::string_view::npos)
                    return std::nullopt;
                word.append(line.substr(i + 1, close - i - 1));
                i = close + 1;
            } else if (c == '$' && i + 1 < n && line[i + 1] == '\'') {
                i += 2;
                for (;;) {
                    if (i >= n)
                        return std::nullopt;
                    const char q = line[i];
                    if (q == '\'') {
                        ++i;
                        break;
                    }
                    if (q != '\\') {
                        word += q;
                        ++i;
                        continue;
                    }
                    if (i + 1 >= n)
                        return std::nullopt;
                    const char e = line[i + 1];
                    i += 2;
                    switch (e) {
                    case '\\':
                    case '\'':
                        word += e;
                        break;
                    case 'n':
                        word += '\n';
                        break;
                    case 'r':
                        word += '\r';
                        break;
                    case 't':
                        word += '\t';
                        break;
                    case 'x': {
                        int value = 0, digits = 0;
                        // Takes at most two digits: \x1b gives 1 * 16 + 11 = 27, and in \x414 the
                        // last 4 is an ordinary character.
                        while (digits < 2 && i < n && rw::text::hexDigitValue(line[i]) >= 0) {
                            value = value * 16 + rw::text::hexDigitValue(line[i]);
                            ++digits;
                            ++i;
                        }
                        if (digits == 0)
                            return std::nullopt;
                        word += static_cast<char>(value);
                        break;
                    }
                    default:
                        return std::nullopt;
                    }
                }
            } else if (c == '\\') {
                if (i + 1 >= n)
                    return std::nullopt;
                // Outside quotes a backslash makes the next character literal; this reads back the
                // \' between two quoted pieces.
                word += line[i + 1];
                i += 2;
            } else if (c == '"' || c == '`' || c == '$' || c == ';' || c == '&' || c == '|' ||
                       c == '<' || c == '>' || c == '(' || c == ')' || c == '*' || c == '?' ||
                       c == '[' || c == '#' || c == '~' || c == '{' || c == '}') {
                // Characters the shell would treat otherwise stand only quoted in such a line.
                return std::nullopt;
            } else {
                word += c;
                ++i;
            }
        }
        // Pushed even when empty, so '' gives an empty argument, while extra blanks were skipped
        // above and give none.
        words.push_back(std::move(word));
    }
    return words;
}

} // namespace vexa::lnx
