// The recovery drive page of the create and RAID 1 conversion wizards: lists the drives that
// may be overwritten (rebuilt on every visit, since they depend on the master drive, keeping
// the drive the user chose while it is offered), and on
// Next puts master and recovery drive into the member table, runs every page check and then
// the two-terabyte and encryption rules of a new recovery volume.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"
#include "resources/resourceIds.h"

namespace rw {

class ThirdPage : public ui::Page {
public:
    static constexpr int kLayoutId = ids::layout::kRecoveryDrive;
    static constexpr int kWarningId = ids::control::recoveryDrive::kWarning;
    static constexpr int kDriveGroupId = ids::control::recoveryDrive::kDriveGroup;
    static constexpr int kDriveListId = ids::control::recoveryDrive::kDriveList;
    static constexpr int kPropertiesId = ids::control::recoveryDrive::kProperties;

    // Two terabytes in MiB.
    static constexpr std::uint32_t kTwoTerabytesMb = 2097152;

    explicit ThirdPage(WizardData* record);
    ~ThirdPage() override;

    const char* className() const override { return "ThirdPage"; }
    bool onInitDialog() override;
    bool onSetActive() override;
    int onWizardNext() override;
    void onCommand(int controlId, int notifyCode) override;

private:
    void fillForCreate();
    void fillForConversion();
    // Reads the RAID 1 volume's member drives again, by the volume's name; keeps the table as
    // it is when any step fails.
    void rereadMembers();
    // The size and encryption rules of Next; true when Next may go on.
    bool sizeRulesAllow(bool largeVolumeSupport);
    bool encryptionRuleAllows(bool sameEncryptionRequired, VexaHandle recovery);
    void showError(int textId);

    WizardData* record_;
    // The recovery drive the user chose in the list (0: none, the default stands).
    VexaHandle userChoice_ = 0;
};

} // namespace rw
