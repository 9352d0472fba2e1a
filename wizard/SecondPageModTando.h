// The modify wizard's page: the recovery volume's name for editing, which member drive is the
// master and which the recovery drive, and the Swap button that asks for the two roles to be
// exchanged on Finish. Nothing is sent to the driver here.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"

namespace rw {

class SecondPageModTando : public ui::Page {
public:
    static constexpr int kLayoutId = 152;
    static constexpr int kNameLabelId = 1040;
    static constexpr int kNameId = 1035;
    static constexpr int kNameHintId = 1022;
    static constexpr int kSwapGroupId = 1054;
    static constexpr int kMasterLabelId = 1052;
    static constexpr int kMasterId = 1050;
    static constexpr int kSwapId = 1017;
    static constexpr int kRecoveryLabelId = 1053;
    static constexpr int kRecoveryId = 1051;
    static constexpr int kSwapIcon = 155;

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
