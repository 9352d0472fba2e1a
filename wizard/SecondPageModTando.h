// The modify wizard's page: the recovery volume's name for editing, which member drive is the
// master and which the recovery drive, and the Swap button that asks for the two roles to be
// exchanged on Finish. Nothing is sent to the driver here.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"
#include "resources/resourceIds.h"

namespace rw {

class SecondPageModTando : public ui::Page {
public:
    static constexpr int kLayoutId = ids::layout::kModify;
    static constexpr int kNameLabelId = ids::control::modify::kNameLabel;
    static constexpr int kNameId = ids::control::modify::kNameEdit;
    static constexpr int kNameHintId = ids::control::modify::kNameHint;
    static constexpr int kSwapGroupId = ids::control::modify::kSwapGroup;
    static constexpr int kMasterLabelId = ids::control::modify::kMasterLabel;
    static constexpr int kMasterId = ids::control::modify::kMaster;
    static constexpr int kSwapId = ids::control::modify::kSwap;
    static constexpr int kRecoveryLabelId = ids::control::modify::kRecoveryLabel;
    static constexpr int kRecoveryId = ids::control::modify::kRecovery;
    static constexpr int kSwapIcon = ids::image::kSwapIcon;

    explicit SecondPageModTando(WizardData* record);
    ~SecondPageModTando() override;

    const char* className() const override { return "SecondPageModTando"; }
    bool onInitDialog() override;
    bool onSetActive() override;
    int onWizardNext() override;
    void onCommand(int controlId, int notifyCode) override;

private:
    void fillFromRecord();
    void swapDrives();

    WizardData* record_;
};

} // namespace rw
