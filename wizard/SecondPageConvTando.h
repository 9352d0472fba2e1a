// The page of the conversion of a recovery volume to RAID 1: the volume's name for editing and
// the two fixed attributes of the RAID 1 volume ("RAID 1", "64 KB"), which are shown but never
// read. It finds the volume's master drive among its members.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"

namespace rw::ui {
class ComboBox;
}

namespace rw {

class SecondPageConvTando : public ui::Page {
public:
    static constexpr int kLayoutId = 156;
    static constexpr int kNameLabelId = 1040;
    static constexpr int kNameId = 1035;
    static constexpr int kNameHintId = 1022;
    static constexpr int kRaidLevelLabelId = 1020;
    static constexpr int kRaidLevelId = 1005;
    static constexpr int kStripSizeLabelId = 1023;
    static constexpr int kStripSizeId = 1004;

    explicit SecondPageConvTando(WizardData* record);
    ~SecondPageConvTando() override;

    const char* className() const override { return "SecondPageConvTando"; }
    bool onInitDialog() override;
    bool onSetActive() override;
    int onWizardNext() override;

private:
    // Binds the two lists to their controls.
    void bindControls();
    void findMaster();

    WizardData* record_;
    ui::ComboBox* raidLevelList_ = nullptr;
    ui::ComboBox* stripSizeList_ = nullptr;
};

} // namespace rw
