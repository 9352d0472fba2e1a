/*
 * Turns a resource script into a ResourceSet by recursive descent with one token of lookahead.
 * parseScript chooses a statement method by the first token, and those methods call the expect
 * methods, which take what they need or fail. A failure throws ParseError from any depth, and
 * parseResourceScript turns it into a message, so the methods between need no error returns. A
 * resource is read and checked in full before claim decides whether its id is new. language_
 * carries the last script-level LANGUAGE statement to the resources after it.
 */
#include "platform/resources/ScriptParser.h"

#include "platform/resources/ImageHeaders.h"
#include "platform/resources/ScriptLexer.h"
#include "platform/resources/StyleNames.h"

#include <map>
#include <utility>

namespace rw::res {

namespace {

// Thrown by Parser::fail and caught in parseResourceScript, so it does not leave this file. Other
// exceptions, such as a failed allocation, pass through to the caller.
struct ParseError {
    int line;
    std::string what;
};

// Folds ASCII letters only, whatever the locale, so "begin" and "Begin" both match "BEGIN".
// Keywords, memory options and class names are compared with it.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Load and memory options that older scripts write after a resource type; they mean nothing.
bool isMemoryOption(const Token& t) {
    static constexpr std::string_view kOptions[] = {"DISCARDABLE", "MOVEABLE", "FIXED",
                                                    "PURE",        "IMPURE",   "PRELOAD",
                                                    "LOADONCALL",  "SHARED",   "NONSHARED"};
    if (t.kind != TokenKind::Word)
        return false;
    for (std::string_view o : kOptions)
        if (sameWord(t.text, o))
            return true;
    return false;
}

// Stands only until a STYLE statement, which replaces it whole instead of adding to it.
constexpr std::uint32_t kDefaultDialogStyle = 0x80000000 | WS_BORDER | 0x00080000;
// The bits that a control's style expression starts from, so "NOT WS_VISIBLE" has something to
// remove: 0x50000000 becomes 0x40000000.
constexpr std::uint32_t kControlBase = WS_CHILD | WS_VISIBLE;
// Ids are 16 bits wide; this bounds those of strings, resources and controls alike.
constexpr std::int64_t kMaxResourceId = 0xFFFF;

// Names a token for the "found ..." part of a message. The contents of a string are left out, as
// they may be long or hold line ends.
std::string describe(const Token& t) {
    switch (t.kind) {
    case TokenKind::End:
        return "the end of the file";
    case TokenKind::String:
        return "a string";
    default:
        return "'" + std::string(t.text) + "'";
    }
}

// How a control statement reads, by its keyword.
struct ControlForm {
    std::string_view keyword;
    ControlKind kind;
    std::string_view className;
    bool hasText;
    std::uint32_t defaultStyle; // added to WS_CHILD | WS_VISIBLE
};

// With hasText false the statement starts with the control id, otherwise with the text and a
// comma. Class names are spelled as in the class table of parseGenericControl, so both ways of
// writing a control give the same className.
constexpr ControlForm kControlForms[] = {
    {"LTEXT", ControlKind::Static, "Static", true, SS_LEFT | WS_GROUP},
    {"RTEXT", ControlKind::Static, "Static", true, SS_RIGHT | WS_GROUP},
    {"CTEXT", ControlKind::Static, "Static", true, SS_CENTER | WS_GROUP},
    {"EDITTEXT", ControlKind::Edit, "Edit", false, WS_BORDER | WS_TABSTOP},
    {"COMBOBOX", ControlKind::Combo, "ComboBox", false, CBS_SIMPLE | WS_TABSTOP},
    {"GROUPBOX", ControlKind::Group, "Button", true, BS_GROUPBOX},
    {"PUSHBUTTON", ControlKind::Button, "Button", true, BS_PUSHBUTTON | WS_TABSTOP},
    {"DEFPUSHBUTTON", ControlKind::Button, "Button", true, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"AUTORADIOBUTTON", ControlKind::Radio, "Button", true, BS_AUTORADIOBUTTON | WS_TABSTOP},
    {"RADIOBUTTON", ControlKind::Radio, "Button", true, BS_RADIOBUTTON | WS_TABSTOP},
    {"CHECKBOX", ControlKind::Check, "Button", true, BS_CHECKBOX | WS_TABSTOP},
    {"AUTOCHECKBOX", ControlKind::Check, "Button", true, BS_AUTOCHECKBOX | WS_TABSTOP},
};

// A button's kind follows the low four bits of its style.
ControlKind buttonKind(std::uint32_t style) {
    // The low four bits are one number, so they are compared as a whole: 0x50010009 gives 9, a
    // radio button. 0 and 1, the plain and default push buttons, fall to the default case.
    switch (style & 0xF) {
    case 7:
        return ControlKind::Group;
    case 2:
    case 3:
    case 5:
    case 6:
        return ControlKind::Check;
    case 4:
    case 9:
        return ControlKind::Radio;
    default:
        return ControlKind::Button;
    }
}

// Reads one script and is then thrown away: after a failure its state is left wherever the
// exception found it. It holds references to the reader, the output and the keep choice, which
// have to outlive it.
class Parser {
public:
    Parser(std::string_view text, const ResourceFileReader& readFile, ResourceSet& out,
           const ParseKeep& keep)
        : lex_(text), readFile_(readFile), out_(out), keep_(keep) {}

    void parseScript() {
        while (true) {
            // A reference to the lexer's single token slot. It describes this token only until the
            // one after it is read, so the methods below copy whatever they need later.
            const Token& t = peek();
            if (t.kind == TokenKind::End)
                return;
            if (isWord(t, "LANGUAGE")) {
                next();
                // In force for all resources that follow, until the next such statement; a
                // LANGUAGE inside a resource's own header does not come through here.
                language_ = parseLanguageValue();
            } else if (isWord(t, "STRINGTABLE")) {
                next();
                parseStringTable();
            } else if (t.kind == TokenKind::Number) {
                // The number is left in place, because parseResource reads it as the id and notes
                // its line.
                parseResource();
            } else {
                fail(t.line,
                     "expected LANGUAGE, STRINGTABLE or a resource id, found " + describe(t));
            }
        }
    }

private:
    // --- tokens -------------------------------------------------------------------------------

    const Token& peek() {
        // Error tokens become exceptions here and in next(), so the rest of the parser does not
        // have to test for them.
        const Token& t = lex_.peek();
        if (t.kind == TokenKind::Error)
            fail(t.line, std::string(t.text));
        return t;
    }
    Token next() {
        Token t = lex_.next();
        if (t.kind == TokenKind::Error)
            fail(t.line, std::string(t.text));
        // Set when a token is taken, not when it is peeked at: expectComma needs the line of the
        // token before the one it is looking at.
        lastLine_ = t.line;
        return t;
    }
    [[noreturn]] static void fail(int line, std::string what) {
        throw ParseError{line, std::move(what)};
    }
    static bool isWord(const Token& t, std::string_view word) {
        return t.kind == TokenKind::Word && sameWord(t.text, word);
    }
    static bool isPunct(const Token& t, char c) {
        return t.kind == TokenKind::Punct && t.text.size() == 1 && t.text[0] == c;
    }
    // For optional punctuation: when something else comes next, that token stays where it is.
    bool takePunct(char c) {
        if (!isPunct(peek(), c))
            return false;
        next();
        return true;
    }
    void expectComma(std::string_view after) {
        const Token& t = peek();
        // Named on the line of what it should follow, where it was left out.
        if (!isPunct(t, ','))
            fail(lastLine_, "expected ',' after " + std::string(after));
        next();
    }
    std::int64_t expectNumber(std::string_view what) {
        const Token& first = peek();
        // Line and sign are copied now, because the second peek below overwrites what first refers
        // to.
        const int line = first.line;
        const bool negative = isPunct(first, '-');
        if (negative || isPunct(first, '+'))
            next();
        const Token& t = peek();
        if (t.kind != TokenKind::Number)
            fail(line, "expected a number for " + std::string(what) + ", found " + describe(t));
        const std::int64_t value = next().number;
        return negative ? -value : value;
    }
    // Both bounds are inclusive. The test is made on the 64-bit value before the cast, so
    // 4294967295 is reported as out of range and cannot turn into -1.
    int expectInt(std::string_view what, std::int64_t low, std::int64_t high) {
        const int line = peek().line;
        const std::int64_t v = expectNumber(what);
        if (v < low || v > high)
            fail(line, "expected " + std::string(what) + " from " + std::to_string(low) + " to " +
                           std::to_string(high));
        return static_cast<int>(v);
    }
    // The range of a signed 16-bit number. Widths and heights go through it too, so a negative
    // size is accepted.
    int expectCoordinate(std::string_view what) { return expectInt(what, -32768, 32767); }
    std::string expectString(std::string_view what) {
        const Token& t = peek();
        if (t.kind != TokenKind::String)
            fail(t.line,
                 "expected a quoted string for " + std::string(what) + ", found " + describe(t));
        // Copied into a string of its own, since the token's view ends when the next token is
        // read.
        return std::string(next().text);
    }
    void expectBegin(std::string_view what) {
        const Token& t = peek();
        // BEGIN and '{' mean the same, and the opening form is not remembered: a block opened with
        // '{' may close with END.
        if (isWord(t, "BEGIN") || isPunct(t, '{')) {
            next();
            return;
        }
        fail(t.line, "expected BEGIN for " + std::string(what) + ", found " + describe(t));
    }
    // True (and the token taken) at END or '}'; fails at the end of the file.
    bool atBlockEnd(std::string_view what) {
        // Called before each entry of a block, so an empty block is valid. Without the test for
        // the end of the file, the caller would complain of a missing entry and not of the missing
        // END.
        const Token& t = peek();
        if (isWord(t, "END") || isPunct(t, '}')) {
            next();
            return true;
        }
        if (t.kind == TokenKind::End)
            fail(t.line, "expected END to close " + std::string(what));
        return false;
    }
    void skipMemoryOptions() {
        while (isMemoryOption(peek()))
            next();
    }

    // --- statements ---------------------------------------------------------------------------

    std::uint16_t parseLanguageValue() {
        const int primary = expectInt("the primary language", 0, 0x3FF);
        expectComma("the primary language");
        const int sub = expectInt("the sublanguage", 0, 0x3F);
        // Ten bits of primary language below six bits of sublanguage: "LANGUAGE 9, 1" gives 1 <<
        // 10 | 9 = 0x0409. The two ranges checked above fill exactly 16 bits, so the cast loses
        // nothing.
        return static_cast<std::uint16_t>(sub << 10 | primary);
    }

    // Optional statements that may stand between a resource's header and its block.
    bool parseCommonOption(std::uint16_t& language) {
        // Returns false with the token untouched when it is not one of these options. The language
        // goes to the caller's variable and not to language_, so it holds for this one resource.
        const Token& t = peek();
        if (isWord(t, "LANGUAGE")) {
            next();
            language = parseLanguageValue();
            return true;
        }
        if (isWord(t, "CHARACTERISTICS") || isWord(t, "VERSION")) {
            // The word is copied because expectNumber reads further tokens before it may need the
            // name for a message. The number itself is dropped.
            const std::string word(next().text);
            expectNumber(word);
            return true;
        }
        return false;
    }

    void parseStringTable() {
        // Starts from the script's language; an option in the table's header may change it for
        // this table alone.
        std::uint16_t language = language_;
        skipMemoryOptions();
        while (parseCommonOption(language))
            skipMemoryOptions();
        expectBegin("STRINGTABLE");
        while (!atBlockEnd("STRINGTABLE")) {
            const int line = peek().line;
            const int id = expectInt("the string id", 0, kMaxResourceId);
            // The comma between id and text may be left out.
            takePunct(',');
            const Token& first = peek();
            if (first.kind != TokenKind::String)
                fail(first.line, "expected a quoted string for string " + std::to_string(id) +
                                     ", found " + describe(first));
            std::string text;
            // The text is read and checked either way; only the copy is saved when strings are not
            // wanted.
            if (keep_.strings)
                text = next().text;
            else
                next();
            // Adjacent strings are one text.
            while (peek().kind == TokenKind::String) {
                // Lets a long text be split over several lines: 5, "ab" "cd" stores "abcd".
                if (keep_.strings)
                    text += next().text;
                else
                    next();
            }
            // claim comes first in the condition so that a duplicate id fails the script even when
            // strings are not kept.
            if (!claim(stringLanguages_, id, language, line, "string id") || !keep_.strings)
                continue;
            // A claimed id is new to the table, and ids mostly come in ascending order.
            out_.strings.emplace_hint(out_.strings.end(), id, std::move(text));
        }
    }

    // Records that resource `id` of one type is defined in `language`; false when an earlier
    // definition in another language keeps the id; fails on a second one in the same language.
    static bool claim(std::map<int, std::uint16_t>& seen, int id, std::uint16_t language, int line,
                      std::string_view what) {
        // emplace leaves an existing entry alone, so the first language stays on record. If string
        // 5 comes in 0x0409 and again in 0x0407, the second call gives false and the first text
        // stays; a repeat in 0x0409 fails.
        const auto [it, inserted] = seen.emplace(id, language);
        if (inserted)
            return true;
        if (it->second == language)
            fail(line, "expected a new " + std::string(what) + ", " + std::to_string(id) +
                           " is already defined");
        return false;
    }

    void parseResource() {
        // The line of the id goes along to the type's method, so a duplicate or an unreadable file
        // is reported where the resource starts.
        const int line = peek().line;
        const int id = expectInt("the resource id", 0, kMaxResourceId);
        const Token& t = peek();
        // DIALOG and DIALOGEX are read by the same method, so the plain form may also use what
        // belongs to the extended one, such as a font weight.
        if (isWord(t, "DIALOGEX") || isWord(t, "DIALOG")) {
            next();
            parseDialog(id, line);
        } else if (isWord(t, "BITMAP")) {
            next();
            parseBitmap(id, line);
        } else if (isWord(t, "ICON")) {
            next();
            parseIcon(id, line);
        } else {
            fail(t.line, "expected DIALOGEX, BITMAP or ICON after resource id " +
                             std::to_string(id) + ", found " + describe(t));
        }
    }

    std::string parseFileName(std::string_view type) {
        skipMemoryOptions();
        const Token& t = peek();
        if (t.kind != TokenKind::String)
            fail(t.line, "expected a quoted file name after " + std::string(type));
        return std::string(next().text);
    }

    std::vector<std::uint8_t> readReferencedFile(const std::string& name, int line,
                                                 std::string_view type) {
        // An empty reader counts as one that finds no file, so a script that names files then
        // fails with the usual message instead of an exception from calling an empty function. The
        // name is handed over as written; where it is looked up is up to the reader.
        std::optional<std::vector<std::uint8_t>> bytes = readFile_ ? readFile_(name) : std::nullopt;
        if (!bytes)
            fail(line, "expected a readable " + std::string(type) + " file \"" + name + "\"");
        return std::move(*bytes);
    }

    void parseBitmap(int id, int line) {
        const std::string name = parseFileName("BITMAP");
        Bitmap bitmap;
        bitmap.id = id;
        bitmap.file = readReferencedFile(name, line, "bitmap");
        // The header is checked before the id is claimed, so a file that is not a bitmap fails the
        // script even if an earlier definition in another language keeps the id.
        const std::optional<BitmapInfo> info = readBitmapInfo(bitmap.file);
        if (!info)
            fail(line, "expected a BMP file in \"" + name + "\"");
        bitmap.width = info->width;
        bitmap.height = info->height;
        bitmap.bitsPerPixel = info->bitsPerPixel;
        // In a BMP header 1 and 2 are the run-length codings for 8 and 4 bits per pixel.
        bitmap.runLengthCoded = info->compression == 1 || info->compression == 2;
        if (claim(bitmapLanguages_, id, language_, line, "bitmap id"))
            out_.bitmaps[id] = std::move(bitmap);
    }

    void parseIcon(int id, int line) {
        const std::string name = parseFileName("ICON");
        Icon icon;
        icon.id = id;
        icon.file = readReferencedFile(name, line, "icon");
        // As with bitmaps, the file has to be readable and well formed even when the icon is then
        // passed over for an earlier one.
        const std::optional<IconInfo> info = readIconInfo(icon.file);
        if (!info)
            fail(line, "expected an ICO file in \"" + name + "\"");
        icon.width = info->width;
        icon.height = info->height;
        if (claim(iconLanguages_, id, language_, line, "icon id"))
            out_.icons[id] = std::move(icon);
    }

    // Reads the position, the optional statements in any order, and the controls, and only then
    // claims the id: the language that claim compares may still change in the optional statements.
    void parseDialog(int id, int line) {
        DialogTemplate dialog;
        dialog.id = id;
        dialog.language = language_;
        skipMemoryOptions();
        dialog.x = expectCoordinate("the dialog's x");
        expectComma("dialog x");
        dialog.y = expectCoordinate("the dialog's y");
        expectComma("dialog y");
        dialog.width = expectCoordinate("the dialog's width");
        expectComma("dialog width");
        dialog.height = expectCoordinate("the dialog's height");
        // The help id is checked to be a number and then dropped.
        if (takePunct(','))
            expectNumber("the dialog's help id");

        bool haveStyle = false;
        bool haveFont = false;
        dialog.style = kDefaultDialogStyle;
        while (true) {
            const Token& t = peek();
            if (isWord(t, "STYLE")) {
                next();
                // Starts from 0, so the default style and any earlier STYLE statement are
                // replaced, not added to.
                dialog.style = parseStyle(0);
                haveStyle = true;
            } else if (isWord(t, "EXSTYLE")) {
                next();
                dialog.exStyle = parseStyle(0);
            } else if (isWord(t, "CAPTION")) {
                next();
                dialog.caption = expectString("CAPTION");
            } else if (isWord(t, "FONT")) {
                next();
                parseFont(dialog);
                haveFont = true;
            } else if (isWord(t, "MENU") || isWord(t, "CLASS")) {
                // Menu and window class names are accepted so that such scripts load, but nothing
                // of them is stored.
                const std::string word(next().text);
                const Token& arg = peek();
                if (arg.kind != TokenKind::String && arg.kind != TokenKind::Number &&
                    arg.kind != TokenKind::Word)
                    fail(arg.line, "expected a name for " + word);
                next();
            } else if (!parseCommonOption(dialog.language)) {
                // The first token that is no option ends the list; expectBegin then reports it if
                // it does not open the block.
                break;
            }
        }
        (void)haveStyle;
        // Added after the loop, because a STYLE statement that comes after FONT would otherwise
        // wipe the bit out.
        if (haveFont)
            dialog.style |= DS_SETFONT;

        // Either all dialogs are wanted or the one with this id.
        const bool kept = keep_.dialogs || keep_.dialog == id;
        const std::string what = "dialog " + std::to_string(id);
        expectBegin(what);
        while (!atBlockEnd(what)) {
            // Controls of an unwanted dialog are parsed too, so an error in them fails the script
            // as it would in a full load.
            ControlTemplate control = parseControl();
            if (kept)
                dialog.controls.push_back(std::move(control));
        }
        // claim stands before kept so that duplicate ids are noticed whether or not the dialog is
        // stored.
        if (claim(dialogLanguages_, id, dialog.language, line, "dialog id") && kept)
            out_.dialogs[id] = std::move(dialog);
    }

    void parseFont(DialogTemplate& dialog) {
        dialog.fontPoints = expectInt("the font size", 1, 1000);
        expectComma("the font size");
        dialog.fontFace = expectString("the font face");
        // Each further argument may be present only if the one before it is: weight, then italic
        // flag, then character set. The last two are read and dropped.
        if (takePunct(',')) {
            const int weight = expectInt("the font weight", 0, 1000);
            // 0 asks for the default weight, which is the normal one.
            dialog.fontWeight = weight == 0 ? 400 : weight;
            if (takePunct(',')) {
                expectNumber("the font's italic flag");
                if (takePunct(','))
                    expectNumber("the font's character set");
            }
        }
    }

    // A style expression: terms joined by '|', each a number, a style name or a parenthesised
    // expression; "NOT term" removes the term's bits from what is set so far, defaults included.
    std::uint32_t parseStyle(std::uint32_t value) {
        // Terms apply from left to right. From 0x50000000, "NOT WS_VISIBLE | WS_BORDER" gives
        // 0x40000000 and then 0x40800000; a NOT removes only bits set before it, and a later term
        // can set them again.
        while (true) {
            bool remove = false;
            if (isWord(peek(), "NOT")) {
                next();
                remove = true;
            }
            const std::uint32_t term = parseStyleTerm();
            if (remove)
                value &= ~term;
            else
                value |= term;
            if (!takePunct('|'))
                return value;
        }
    }

    std::uint32_t parseStyleTerm() {
        const Token& t = peek();
        // The lexer refuses numbers above 32 bits, and a sign is not accepted here, so the cast
        // keeps the value as written.
        if (t.kind == TokenKind::Number)
            return static_cast<std::uint32_t>(next().number);
        if (isPunct(t, '(')) {
            // Each parenthesis is a level of recursion: a bound keeps a hostile script from
            // running the stack out.
            if (styleDepth_ == kMaxStyleDepth)
                fail(t.line, "expected at most " + std::to_string(kMaxStyleDepth) +
                                 " nested parentheses in a style expression");
            next();
            // Counts from 0 to 32: the 32nd open parenthesis is accepted, the 33rd fails.
            ++styleDepth_;
            // The inner expression starts from 0 and cannot see the bits outside, so "(NOT
            // WS_VISIBLE)" is 0 and leaves WS_VISIBLE set in the outer value.
            const std::uint32_t value = parseStyle(0);
            // Not reached when the inner expression fails, which does no harm: the exception ends
            // the whole parse.
            --styleDepth_;
            const Token& close = peek();
            if (!isPunct(close, ')'))
                fail(close.line, "expected ')' to close the style expression");
            next();
            return value;
        }
        if (t.kind == TokenKind::Word) {
            // The name is looked up before the token is taken, while its text is still there for
            // the message.
            const std::optional<std::uint32_t> value = styleByName(t.text);
            if (!value)
                fail(t.line, "expected a style name or number, found unknown name '" +
                                 std::string(t.text) + "'");
            next();
            return *value;
        }
        fail(t.line, "expected a style name or number, found " + describe(t));
    }

    std::string parseControlText() {
        const Token& t = peek();
        if (t.kind == TokenKind::String)
            return std::string(next().text);
        // A number is accepted as text and stored in decimal, whatever its notation: 0x10 becomes
        // "16".
        if (t.kind == TokenKind::Number)
            return std::to_string(next().number);
        fail(t.line, "expected a quoted string for the control text, found " + describe(t));
    }

    // The name IDC_STATIC is known here directly, as there are no other symbolic ids: elsewhere an
    // id has to be a number.
    int parseControlId() {
        if (isWord(peek(), "IDC_STATIC")) {
            next();
            return -1;
        }
        return expectInt("the control id", -1, kMaxResourceId);
    }

    void parseRectangle(ControlTemplate& c, bool commaFirst) {
        // In the keyword statements the rectangle follows the id and its comma is still to come;
        // in a CONTROL statement the caller has already taken the comma after the style.
        if (commaFirst)
            expectComma("control id");
        c.x = expectCoordinate("the control's x");
        expectComma("control x");
        c.y = expectCoordinate("the control's y");
        expectComma("control y");
        c.width = expectCoordinate("the control's width");
        expectComma("control width");
        c.height = expectCoordinate("the control's height");
    }

    ControlTemplate parseControl() {
        const Token& t = peek();
        ControlTemplate c;
        // Taken before any other token, so it is the line on which the statement starts, even if
        // its arguments run over several lines.
        c.line = t.line;
        if (t.kind != TokenKind::Word)
            fail(t.line, "expected a control statement or END, found " + describe(t));
        if (isWord(t, "CONTROL")) {
            next();
            parseGenericControl(c);
            return c;
        }
        const ControlForm* form = nullptr;
        // The keywords in the table differ from each other, so at most one entry matches and the
        // loop needs no early exit.
        for (const ControlForm& f : kControlForms)
            if (sameWord(t.text, f.keyword))
                form = &f;
        if (!form)
            fail(t.line, "expected a control statement or END, found " + describe(t));
        // The keyword is taken only after the last message that quotes it. form points into the
        // constant table and stays valid.
        next();
        c.kind = form->kind;
        c.className = std::string(form->className);
        if (form->hasText) {
            c.text = parseControlText();
            expectComma("control text");
        }
        c.id = parseControlId();
        parseRectangle(c, true);
        // The defaults go in before the written style is read, so that NOT can take them away:
        // LTEXT starts at 0x50020000, and "NOT WS_GROUP" leaves 0x50000000.
        c.style = kControlBase | form->defaultStyle;
        if (takePunct(',')) {
            c.style = parseStyle(c.style);
            if (takePunct(','))
                c.exStyle = parseStyle(0);
        }
        return c;
    }

    // The order differs from the keyword statements: class and style come between the id and the
    // rectangle, and the style has to be given.
    void parseGenericControl(ControlTemplate& c) {
        c.text = parseControlText();
        expectComma("control text");
        c.id = parseControlId();
        expectComma("control id");
        const Token& cls = peek();
        if (cls.kind != TokenKind::String && cls.kind != TokenKind::Word)
            fail(cls.line, "expected a control class, found " + describe(cls));
        const int classLine = cls.line;
        // Name and line are copied because both are needed for the message after the token has
        // been taken.
        const std::string className(next().text);
        static constexpr std::pair<std::string_view, ControlKind> kClasses[] = {
            {"Button", ControlKind::Button},
            {"Static", ControlKind::Static},
            {"Edit", ControlKind::Edit},
            {"ComboBox", ControlKind::Combo},
            {"SysListView32", ControlKind::List}};
        bool known = false;
        for (const auto& [name, kind] : kClasses) {
            if (sameWord(className, name)) {
                // Stores the table's spelling, not the script's. "BUTTON" becomes "Button", which
                // the exact comparison at the end of this method relies on.
                c.className = std::string(name);
                c.kind = kind;
                known = true;
            }
        }
        if (!known)
            fail(classLine, "expected a control class (Button, Static, Edit, ComboBox or "
                            "SysListView32), found \"" +
                                className + "\"");
        expectComma("control class");
        c.style = parseStyle(kControlBase);
        expectComma("control style");
        parseRectangle(c, false);
        if (takePunct(','))
            c.exStyle = parseStyle(0);
        // The class alone does not tell a check box from a push button, so the finished style
        // decides: 0x50000009 ends in 9 and gives Radio.
        if (c.className == "Button")
            c.kind = buttonKind(c.style);
    }

    ScriptLexer lex_;
    const ResourceFileReader& readFile_;
    ResourceSet& out_;
    const ParseKeep& keep_;
    // US English holds until the script's first LANGUAGE statement.
    std::uint16_t language_ = 0x0409;
    int lastLine_ = 1; // line of the last token taken
    static constexpr int kMaxStyleDepth = 32;
    int styleDepth_ = 0; // parentheses open in the style expression being read
    // One map per resource type, since ids are unique only within a type: string 100 and dialog
    // 100 may both exist. They also hold the ids of resources that were read but not kept, which
    // out_ cannot show.
    std::map<int, std::uint16_t> stringLanguages_, dialogLanguages_, bitmapLanguages_,
        iconLanguages_;
};

} // namespace

// The only way into the parser. text has to stay alive for the length of the call, as tokens are
// views into it; the results are copies and do not depend on it afterwards.
bool parseResourceScript(std::string_view text, const std::string& scriptName,
                         const ResourceFileReader& readFile, ResourceSet& out, std::string& error,
                         const ParseKeep& keep) {
    // Filled apart from out, so a script that fails halfway leaves none of its resources behind.
    ResourceSet parsed;
    try {
        Parser parser(text, readFile, parsed, keep);
        parser.parseScript();
    } catch (const ParseError& e) {
        error = scriptName + ":" + std::to_string(e.line) + ": " + e.what;
        // On failure out is emptied, so the caller does not keep what it held before the call
        // either.
        out = ResourceSet{};
        return false;
    }
    // A caller may reuse the same string for several scripts; an old message would otherwise look
    // like a failure of this one.
    error.clear();
    out = std::move(parsed);
    return true;
}

} // namespace rw::res
