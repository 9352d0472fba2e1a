// The completion page of every wizard: says what Finish does and submits the request.
// The page's own filling and checks come with the page itself; for now it is built with its
// layout, titles and flags, and follows the sheet's reading direction.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"

namespace rw {

class OutroPage : public ui::Page {
public:
    static constexpr int kLayoutId = 141;

    explicit OutroPage(WizardData* record);
    ~OutroPage() override;

    const char* className() const override { return "OutroPage"; }
    bool onInitDialog() override;
};

} // namespace rw
