// The update policy page of the create, modify and RAID 1 conversion wizards.
// The page's own filling and checks come with the page itself; for now it is built with its
// layout, titles and flags, and follows the sheet's reading direction.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"

namespace rw {

class FourthPage : public ui::Page {
public:
    static constexpr int kLayoutId = 140;

    explicit FourthPage(WizardData* record);
    ~FourthPage() override;

    const char* className() const override { return "FourthPage"; }
    bool onInitDialog() override;
};

} // namespace rw
