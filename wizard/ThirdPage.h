// The recovery drive page of the create and RAID 1 conversion wizards.
// The page's own filling and checks come with the page itself; for now it is built with its
// layout, titles and flags, and follows the sheet's reading direction.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"

namespace rw {

class ThirdPage : public ui::Page {
public:
    static constexpr int kLayoutId = 151;

    explicit ThirdPage(WizardData* record);
    ~ThirdPage() override;

    const char* className() const override { return "ThirdPage"; }
    bool onInitDialog() override;
};

} // namespace rw
