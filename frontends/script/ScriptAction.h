// One action of the script language: what the user does next. The same language is read from a
// script file by the scripted front end and typed line by line into the terminal front end.
#pragma once

#include "frontends/script/EntryPoint.h"

#include <string>

namespace rw::script {

enum class ActionKind {
    Next,
    Back,
    Finish,
    Cancel,
    Type,        // controlId, text
    SelectIndex, // controlId, index
    SelectText,  // controlId, text (the first item beginning with it)
    Click,       // controlId
    Answer,      // answer
    Dump,
    Call,  // entry, text (the volume name; empty for create)
    Sleep, // milliseconds
};

enum class Answer { Ok, Yes, No };

inline constexpr int kMaxSleepMs = 10000;

struct Action {
    ActionKind kind = ActionKind::Next;
    int controlId = 0;
    int index = 0;
    std::string text;
    Answer answer = Answer::Ok;
    EntryPoint entry = EntryPoint::Create;
    int milliseconds = 0;
    // The line as written, without surrounding blanks: how the transcript names the action.
    std::string source;
};

// Reads one line (neither blank nor a comment). Returns false and says what is wrong in
// `error` when the line is no action of the language.
bool parseAction(const std::string& line, Action& action, std::string& error);

// True for a line the script skips: blank, or starting with '#' (after blanks).
bool isSkippedLine(const std::string& line);

// "ok", "yes", "no".
const char* answerName(Answer answer);

} // namespace rw::script
