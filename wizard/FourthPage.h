// The update policy page of the create, modify and RAID 1 conversion wizards: continuous or
// on request. On Next it stores the choice; in the modify wizard it refuses to go on while
// nothing at all would change.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"
#include "resources/resourceIds.h"

namespace rw {

class FourthPage : public ui::Page {
public:
    static constexpr int kLayoutId = ids::layout::kUpdatePolicy;
    static constexpr int kGroupId = ids::control::updatePolicy::kGroup;
    static constexpr int kIntroId = ids::control::updatePolicy::kIntro;
    static constexpr int kContinuousId = ids::control::updatePolicy::kContinuous;
    static constexpr int kOnRequestId = ids::control::updatePolicy::kOnRequest;

    explicit FourthPage(WizardData* record);
    ~FourthPage() override;

    const char* className() const override { return "FourthPage"; }
    bool onInitDialog() override;
    bool onSetActive() override;
    int onWizardNext() override;
    void onCommand(int controlId, int notifyCode) override;

private:
    // The modify wizard's test: true when the name, the policy or the swap wish differs from
    // the volume as the driver has it. Shows 209 when nothing differs; false (silently) when
    // the volume cannot be read.
    bool somethingChanged();
    void choose(int radioId);

    WizardData* record_;
};

} // namespace rw
