// The page of the conversion of a recovery volume to RAID 1: the volume's name for editing and
// the two fixed attributes of the RAID 1 volume ("RAID 1", "64 KB"), which are shown but never
// read. It finds the volume's master drive among its members.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"
#include "resources/resourceIds.h"

namespace rw::ui {
class ComboBox;
}

namespace rw {

class SecondPageConvTando : public ui::Page {
public:
    static constexpr int kLayoutId = ids::layout::kToRaid1;
    static constexpr int kNameLabelId = ids::control::toRaid1::kNameLabel;
    static constexpr int kNameId = ids::control::toRaid1::kNameEdit;
    static constexpr int kNameHintId = ids::control::toRaid1::kNameHint;
    static constexpr int kRaidLevelLabelId = ids::control::toRaid1::kRaidLevelLabel;
    static constexpr int kRaidLevelId = ids::control::toRaid1::kRaidLevel;
    static constexpr int kStripSizeLabelId = ids::control::toRaid1::kStripSizeLabel;
    static constexpr int kStripSizeId = ids::control::toRaid1::kStripSize;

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
