// The volume name and master drive page of the create and RAID 1 conversion wizards: proposes
// or shows the volume's name, lists the drives that may serve as master drive with the
// selected drive's properties, and on Next records name and master and runs the name checks.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"
#include "resources/resourceIds.h"

#include <string>

namespace rw {

class SecondPage : public ui::Page {
public:
    static constexpr int kLayoutId = ids::layout::kNameAndMaster;
    static constexpr int kNameLabelId = ids::control::nameAndMaster::kNameLabel;
    static constexpr int kNameEditId = ids::control::nameAndMaster::kNameEdit;
    static constexpr int kNameHintId = ids::control::nameAndMaster::kNameHint;
    static constexpr int kDriveGroupId = ids::control::nameAndMaster::kDriveGroup;
    static constexpr int kDriveListId = ids::control::nameAndMaster::kDriveList;
    static constexpr int kPropertiesId = ids::control::nameAndMaster::kProperties;

    explicit SecondPage(WizardData* record);
    ~SecondPage() override;

    const char* className() const override { return "SecondPage"; }
    bool onInitDialog() override;
    bool onSetActive() override;
    int onWizardNext() override;
    void onCommand(int controlId, int notifyCode) override;

    // The first name of the form of kVolumeNameTemplate ("Recovery_%04d") that no volume has,
    // trying 0, 1, 2,
    // ... in order. Empty when the template cannot be formatted with a number, or when it
    // stops changing with the number (no later number could give a free name).
    static std::string firstFreeVolumeName(const char* nameTemplate);

private:
    void fillForCreate();
    void fillForConversion();

    WizardData* record_;
};

} // namespace rw
