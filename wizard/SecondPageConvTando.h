// The page of the conversion of a recovery volume to RAID 1: the RAID 1 volume's attributes.
// The page's own filling and checks come with the page itself; for now it is built with its
// layout, titles and flags, and follows the sheet's reading direction.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"

namespace rw {

class SecondPageConvTando : public ui::Page {
public:
    static constexpr int kLayoutId = 156;

    explicit SecondPageConvTando(WizardData* record);
    ~SecondPageConvTando() override;

    const char* className() const override { return "SecondPageConvTando"; }
    bool onInitDialog() override;
};

} // namespace rw
