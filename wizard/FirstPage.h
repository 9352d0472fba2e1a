// The welcome page of every wizard: names the wizard, says what it will do and warns where
// data may be lost. It also decides the reading direction of the whole sheet: laid out
// right-to-left (by a satellite's layout), it turns the sheet right-to-left.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Font.h"
#include "platform/ui/Page.h"

namespace rw {

class FirstPage : public ui::Page {
public:
    static constexpr int kLayoutId = 130;
    static constexpr int kTitleId = 1018;
    static constexpr int kInfoId = 1019;

    explicit FirstPage(WizardData* record);
    ~FirstPage() override;

    const char* className() const override { return "FirstPage"; }
    bool onInitDialog() override;
    bool onSetActive() override;

private:
    // The explanation's font; it lives as long as the control that shows it.
    ui::Font bodyFont_;
};

} // namespace rw
