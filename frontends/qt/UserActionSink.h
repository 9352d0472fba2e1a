// Where the widgets of a page report what the user did to a control; the sheet window passes it
// on to the sheet (Sheet::userClick, userSelect, userType) and to the recorder.
#pragma once

#include <string>

namespace rw::qt {

class UserActionSink {
public:
    virtual ~UserActionSink() = default;
    virtual void userClicked(int controlId) = 0;
    virtual void userSelected(int controlId, int index) = 0;
    virtual void userTyped(int controlId, const std::string& text) = 0;
};

} // namespace rw::qt
