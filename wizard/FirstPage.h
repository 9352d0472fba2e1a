// The welcome page of every wizard: names the wizard, says what it will do and warns where
// data may be lost. It also decides the reading direction of the whole sheet: laid out
// right-to-left (by a satellite's layout), it turns the sheet right-to-left.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Font.h"
#include "platform/ui/Page.h"
#include "resources/resourceIds.h"

namespace rw {

class FirstPage : public ui::Page {
public:
    static constexpr int kLayoutId = ids::layout::kWelcome;
    static constexpr int kTitleId = ids::control::welcome::kTitle;
    static constexpr int kInfoId = ids::control::welcome::kInfo;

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
