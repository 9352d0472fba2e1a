// A front end for tests that draws sheets and message boxes into cell grids as the terminal
// front end does, without a terminal: the keys come from a list, every screen is kept as text.
#pragma once

#include "frontends/terminal/CellFrontEnd.h"
#include "frontends/terminal/MessageBoxView.h"
#include "frontends/terminal/PlatformTexts.h"
#include "frontends/terminal/SheetView.h"
#include "frontends/terminal/Text.h"
#include "platform/resources/ResourceTypes.h"
#include "platform/ui/Page.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test::terminal {

using namespace rw::terminal;

// "Tab Tab Enter Down Bksp*3 F6 Esc Alt+n C-c 'text'": keys by name, a quoted text typed.
inline std::deque<Key> keysOf(const std::string& spec) {
    std::deque<Key> keys;
    std::istringstream in(spec);
    std::string word;
    // Words are split at blanks, so a quoted text cannot hold one; a blank is typed with Space
    // between two quoted texts.
    while (in >> word) {
        int times = 1;
        // "Bksp*13" becomes the word "Bksp" done 13 times. A word that starts with a quote keeps
        // its star, so '*' can be typed but a quoted text cannot be repeated.
        if (const auto star = word.find('*'); star != std::string::npos && word[0] != '\'') {
            times = std::stoi(word.substr(star + 1));
            word.erase(star);
        }
        for (int i = 0; i < times; ++i) {
            if (word.size() >= 2 && word.front() == '\'' && word.back() == '\'') {
                // Decoded first, so that a character of several UTF-8 bytes is one key.
                for (char32_t c : fromUtf8(word.substr(1, word.size() - 2)))
                    keys.push_back(Key{KeyCode::Char, c});
            } else if (word == "Tab") {
                keys.push_back(Key{KeyCode::Tab});
            } else if (word == "BTab") {
                keys.push_back(Key{KeyCode::BackTab});
            } else if (word == "Enter") {
                keys.push_back(Key{KeyCode::Enter});
            } else if (word == "Esc") {
                keys.push_back(Key{KeyCode::Escape});
            } else if (word == "Space") {
                keys.push_back(Key{KeyCode::Char, U' '});
            } else if (word == "Up") {
                keys.push_back(Key{KeyCode::Up});
            } else if (word == "Down") {
                keys.push_back(Key{KeyCode::Down});
            } else if (word == "PgDn") {
                keys.push_back(Key{KeyCode::PageDown});
            } else if (word == "PgUp") {
                keys.push_back(Key{KeyCode::PageUp});
            } else if (word == "Bksp") {
                keys.push_back(Key{KeyCode::Backspace});
            } else if (word == "C-c") {
                keys.push_back(Key{KeyCode::Interrupt});
            } else if (word.rfind("Alt+", 0) == 0) {
                keys.push_back(Key{KeyCode::Alt, static_cast<char32_t>(word[4])});
            } else if (word[0] == 'F') {
                // Comes after the full names, because it takes whatever else starts with F: "F10"
                // gives number 10, and std::stoi throws when no digits follow.
                keys.push_back(Key{KeyCode::Function, 0, std::stoi(word.substr(1))});
            } else {
                // The test fails but goes on, with the unknown word left out of the keys.
                ADD_FAILURE() << "no such key in a test: " << word;
            }
        }
    }
    return keys;
}

// Sheets and message boxes take their keys from the one queue, so a script lists them in the order
// the wizard asks for them, the answer to a box included.
class GridFrontEnd final : public CellFrontEnd, private ui::SheetObserver {
public:
    explicit GridFrontEnd(int cols = 80, int rows = 24, std::string language = "en")
        : cols_(cols), rows_(rows), texts_(platformTexts(language)) {}

    std::deque<Key> keys;
    std::vector<std::string> screens; // every sheet screen before a key
    std::optional<CellGrid> lastScreen; // the last of them, cell by cell
    // For each screen: the active page's index and the texts its shown controls carry (the
    // header band's title and subtitle, texts, choices, group titles, button texts).
    struct PageTexts {
        int page = -1;
        std::vector<std::string> texts;
    };
    // Entry i belongs to screens[i], as long as both lists are cleared together.
    std::vector<PageTexts> shownTexts;
    std::vector<std::string> boxes; // every message box as drawn
    std::vector<std::string> boxTexts;

    int runSheet(ui::Sheet& sheet) override {
        if (!sheet.canShow())
            return -1;
        sheet.setObserver(this);
        SheetView view(sheet, texts_, true);
        view_ = &view;
        sheet.start();
        view.pageChanged();
        // The view has just been told of the first page, so a change noted during start() needs no
        // second call.
        changed_ = false;
        while (sheet.isOpen()) {
            if (changed_) {
                changed_ = false;
                view.pageChanged();
            }
            // Drawn before the queue is looked at, so a sheet still open when the keys end has one
            // more screen than the keys it took: "Enter" on the welcome page gives two.
            lastScreen = view.screen(cols_, rows_);
            screens.push_back(lastScreen->text());
            shownTexts.push_back(textsOf(sheet));
            // A script that runs out cancels the sheet, and the loop ends even if the sheet stays
            // open, so a test cannot hang here.
            if (keys.empty()) {
                sheet.pressCancel();
                break;
            }
            const Key key = keys.front();
            // Removed before the view handles it: the key may open a message box, which reads on
            // from the front of the same queue.
            keys.pop_front();
            view.key(key);
        }
        // The view is a local of this call; a later message box must not draw through the pointer.
        view_ = nullptr;
        sheet.setObserver(nullptr);
        return sheet.closeResult();
    }

    int messageBox(ui::Window*, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail = {}) override {
        boxTexts.push_back(text);
        MessageBoxView box(text, caption, style, texts_, true, detail);
        // The box lies over the sheet that is running, or over an empty grid when there is none.
        CellGrid screen = view_ != nullptr ? view_->screen(cols_, rows_) : CellGrid(cols_, rows_);
        const CellRect at = box.place(cols_, rows_);
        // Blanked first, or the end of a longer key line of the sheet would show behind the box's
        // own.
        screen.fill(CellRect{0, rows_ - 1, cols_, 1}, U' ', kPlain);
        screen.put(0, rows_ - 1, fromUtf8(box.keyLine(texts_)), kDim);
        screen.blit(box.draw(cols_, rows_), at.col, at.row);
        boxes.push_back(screen.text());
        // A key that gives no answer is used up and the box stays: on a Yes/No box, Tab then Enter
        // answers No. The box is not drawn again in between.
        while (!keys.empty()) {
            const Key key = keys.front();
            keys.pop_front();
            if (const auto answer = box.key(key))
                return *answer;
        }
        return box.closedAnswer();
    }

private:
    static PageTexts textsOf(const ui::Sheet& sheet) {
        PageTexts shown{sheet.activeIndex(), {}};
        const ui::Page* page = sheet.activePage();
        if (page == nullptr)
            return shown;
        // This assignment replaces the list, so it has to come before the controls are added.
        if ((page->flags() & ui::PSP_HIDEHEADER) == 0)
            shown.texts = {page->headerTitle(), page->headerSubtitle()};
        for (const auto& c : page->controls()) {
            if (!c->visible())
                continue;
            switch (c->kind()) {
            case res::ControlKind::Static:
            case res::ControlKind::Radio:
            case res::ControlKind::Check:
            case res::ControlKind::Group:
            case res::ControlKind::Button:
                shown.texts.push_back(c->text());
                break;
            default:
                break;
            }
        }
        return shown;
    }

    // Only noted here; runSheet tells the view before it draws the next screen, not while a key is
    // still being handled.
    void pageActivated(ui::Sheet&, int) override { changed_ = true; }
    // This and the next two need no work, since runSheet draws the whole screen anew on each pass
    // and asks the sheet itself whether it is open.
    void buttonsApplied(ui::Sheet&, std::uint32_t) override {}
    void sheetExStyleChanged(ui::Sheet&) override {}
    void sheetClosed(ui::Sheet&, int) override {}

    int cols_, rows_;
    const PlatformTexts& texts_;
    // Not owned; set only while runSheet is running.
    SheetView* view_ = nullptr;
    bool changed_ = false;
};

} // namespace rw::test::terminal
