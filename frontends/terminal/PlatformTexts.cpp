/*
 * Supplies the terminal's own wording in English, German or Hebrew, and small helpers that fill in
 * or strip those strings. The language comes from the caller or from the environment, and is
 * reduced to two letters that select one of three constant tables. Each table is built on first
 * use and lives until the program ends, so callers may keep the reference they get.
 */
#include "frontends/terminal/PlatformTexts.h"

#include <cstdlib>

namespace rw::terminal {

namespace {

const PlatformTexts& english() {
    // The strings fill the members by position, so a new member needs its string at the same place
    // in all three tables. Neighbouring literals without a comma join into one string, as in the
    // key help; a comma lost elsewhere would merge two texts and shift the rest. A translation has
    // to keep the %s, or withText() has nowhere to put its text.
    static const PlatformTexts texts{
        "< &Back",
        "&Next >",
        "&Finish",
        "Cancel",
        "OK",
        "&Yes",
        "&No",
        "Tab: move  Space: choose  Enter: Next  Esc: Cancel  F5 Back  F6 Next  F10 Cancel",
        "Up/Down: choose  Enter: run  PgUp/PgDn/Left/Right: scroll  F5: refresh  q: quit",
        "The terminal is smaller than the wizard ({size}); it scrolls.",
        "Tab: move",
        "Space: choose",
        "Enter: %s",
        "press",
        "F5: %s",
        "F6: %s",
        "Esc/F10: %s",
        "Esc: %s",
        "Keys",
        "Tab, Shift-Tab: the next, the previous control\n"
        "Arrows: in lists, among radio buttons and the wizard's buttons\n"
        "Space: presses a button, chooses a radio button or check box, opens a list\n"
        "Enter: presses the focused button, else Next or Finish\n"
        "F5, F6: Back, Next or Finish\n"
        "Esc, F10, Ctrl-C: Cancel\n"
        "Alt+letter, or the letter: the control of the underlined letter\n"
        "PgUp, PgDn: scroll a page that goes on below\n"
        "F1: these keys",
        "Up, Down: choose an action\n"
        "Enter, Space: run it\n"
        "PgUp, PgDn, Left, Right: scroll the table; Home, End: its start, its end\n"
        "F5: read the machine again\n"
        "q, Esc, F10: leave\n"
        "F1: these keys"};
    return texts;
}

const PlatformTexts& german() {
    // Each language marks its own letters with &: J for yes here, Y in English. "Abbrechen" and
    // "OK" carry no mark, so MessageBoxView takes their first letter.
    static const PlatformTexts texts{
        "< &Zurück",
        "&Weiter >",
        "&Fertig stellen",
        "Abbrechen",
        "OK",
        "&Ja",
        "&Nein",
        "Tab: Fokus  Leertaste: wählen  Enter: Weiter  Esc: Abbrechen  F5 Zurück  F6 Weiter  F10 "
        "Abbrechen",
        "Auf/Ab: wählen  Enter: ausführen  Bild/Links/Rechts: blättern  F5: neu  q: Ende",
        "Das Terminal ist kleiner als der Assistent ({size}): die Seite folgt dem Fokus.",
        "Tab: Fokus",
        "Leertaste: wählen",
        "Enter: %s",
        "drücken",
        "F5: %s",
        "F6: %s",
        "Esc/F10: %s",
        "Esc: %s",
        "Tasten",
        "Tab, Umschalt-Tab: das nächste, das vorige Steuerelement\n"
        "Pfeiltasten: in Listen, zwischen Optionsfeldern und den Schaltflächen des Assistenten\n"
        "Leertaste: drückt eine Schaltfläche, wählt ein Options- oder Kontrollkästchen, öffnet "
        "eine Liste\n"
        "Enter: drückt die Schaltfläche mit dem Fokus, sonst Weiter oder Fertig stellen\n"
        "F5, F6: Zurück, Weiter oder Fertig stellen\n"
        "Esc, F10, Strg-C: Abbrechen\n"
        "Alt+Buchstabe, oder der Buchstabe: das Steuerelement des unterstrichenen Buchstabens\n"
        "Bild auf, Bild ab: eine Seite blättern, die unten weitergeht\n"
        "F1: diese Tasten",
        "Auf, Ab: eine Aktion wählen\n"
        "Enter, Leertaste: sie ausführen\n"
        "Bild auf, Bild ab, Links, Rechts: die Tabelle blättern; Pos1, Ende: ihr Anfang, ihr Ende\n"
        "F5: den Computer neu lesen\n"
        "q, Esc, F10: beenden\n"
        "F1: diese Tasten"};
    return texts;
}

const PlatformTexts& hebrew() {
    // The words for Back and Next begin with the same letter, so the mark stands before the second
    // letter of each to keep them apart. Strings are stored in reading order; MessageBoxView
    // passes its labels through visualOrder() when it draws them.
    static const PlatformTexts texts{
        "< ה&קודם",
        "ה&בא >",
        "&סיום",
        "ביטול",
        "אישור",
        "&כן",
        "&לא",
        "Tab: מעבר  רווח: בחירה  Enter: הבא  Esc: ביטול  F5 הקודם  F6 הבא  F10 ביטול",
        "למעלה/למטה: בחירה  Enter: הפעלה  PgUp/PgDn/שמאל/ימין: גלילה  F5: רענון  q: יציאה",
        "המסוף קטן מהאשף ({size}): הדף נגלל עם המיקוד.",
        "Tab: מעבר",
        "רווח: בחירה",
        "Enter: %s",
        "לחיצה",
        "F5: %s",
        "F6: %s",
        "Esc/F10: %s",
        "Esc: %s",
        "מקשים",
        "Tab, Shift-Tab: הפקד הבא, הפקד הקודם\n"
        "חצים: ברשימות, בין לחצני אפשרויות ולחצני האשף\n"
        "רווח: לוחץ על לחצן, בוחר לחצן אפשרות או תיבת סימון, פותח רשימה\n"
        "Enter: לוחץ על הלחצן שבמיקוד, אחרת הבא או סיום\n"
        "F5, F6: הקודם, הבא או סיום\n"
        "Esc, F10, Ctrl-C: ביטול\n"
        "Alt+אות, או האות: הפקד של האות המסומנת\n"
        "PgUp, PgDn: גלילת דף שנמשך למטה\n"
        "F1: מקשים אלה",
        "למעלה, למטה: בחירת פעולה\n"
        "Enter, רווח: הפעלתה\n"
        "PgUp, PgDn, שמאל, ימין: גלילת הטבלה; Home, End: תחילתה, סופה\n"
        "F5: קריאה מחדש של המחשב\n"
        "q, Esc, F10: יציאה\n"
        "F1: מקשים אלה"};
    return texts;
}

// The first variable that is set and not empty wins, in the order POSIX gives them. With LC_ALL
// empty, LC_MESSAGES unset and LANG "de_DE.UTF-8" the result is "de_DE.UTF-8"; with none set it is
// empty, which leads to English.
std::string userLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return std::string();
}

} // namespace

// Only the first two letters count, in either case: "de_DE.UTF-8", "de-AT" and "DE" all give
// German. An empty string, "C" and unknown languages give English.
const PlatformTexts& platformTexts(const std::string& language) {
    std::string code = language.substr(0, 2);
    for (char& c : code)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // "iw" is the older code for Hebrew, which some systems still use.
    if (code == "he" || code == "iw")
        return hebrew();
    if (code == "de")
        return german();
    return english();
}

// Replaces the first %s only; a pattern without one comes back unchanged and the text is dropped.
// This is plain replacement, not printf formatting, so a % in the text has no effect.
std::string withText(const std::string& pattern, const std::string& text) {
    std::string out = pattern;
    if (const auto at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, text);
    return out;
}

std::string plainButtonText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops the & that marks a letter. Of a doubled one the first is kept, because another &
        // follows it, and the second is dropped: "A && B" becomes "A & B".
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&')
            continue;
        out += text[i];
    }
    // Cuts the arrow together with its space, so "< &Back" ends as "Back" and "&Next >" as "Next".
    for (const char* arrow : {"< ", " >"})
        if (const auto at = out.find(arrow); at != std::string::npos)
            out.erase(at, 2);
    return out;
}

// Reads the environment anew at each call, so a changed variable takes effect at the next one.
const PlatformTexts& platformTexts() {
    return platformTexts(userLanguage());
}

} // namespace rw::terminal
