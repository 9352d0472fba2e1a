// The modify wizard's page: volume name and the swap of master and recovery drives.
// The page's own filling and checks come with the page itself; for now it is built with its
// layout, titles and flags, and follows the sheet's reading direction.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"

namespace rw {

class SecondPageModTando : public ui::Page {
public:
    static constexpr int kLayoutId = 152;

    explicit SecondPageModTando(WizardData* record);
    ~SecondPageModTando() override;

    const char* className() const override { return "SecondPageModTando"; }
    bool onInitDialog() override;
};

} // namespace rw
