// Every text id of the library's own English table with its exact text, byte for byte
// (trailing blanks, line breaks and tabs included). The create wizard's recovery drive subtitle
// (kRecoveryDriveSubtitle) deliberately has no text there.
#pragma once

#include "resources/resourceIds.h"

#include <string_view>

namespace rw::test {

namespace text = ids::text;

// Pairs a string id with the text the table must hold. The view refers to a string literal, which
// lives as long as the program, so nothing is copied and the table can be a compile-time constant.
// Its length is taken up to the terminating null, so blanks, tabs and line breaks at the end
// count. Placeholders such as %s and %d are part of the text and are compared as written. The
// tests use this table in both directions, so adding or removing a string in the script requires
// the same change here.
struct QuotedText {
    int id;
    std::string_view text;
};

// clang-format off
inline constexpr QuotedText kEnglishTexts[] = {
    {text::kCreateWelcomeTitle, "Welcome to the Create Recovery Volume Wizard"},
    {text::kCreateWelcomeInfo, "This wizard creates a recovery volume using Zentar(R) Velora Technology. This technology copies data from a master drive to a recovery drive either continuously or on request. The data on the master drive will be preserved.\n\nWARNING: Creating a recovery volume will permanently delete existing data on the selected recovery drive. Back up all important data before continuing.\n\nSelect 'Next' to continue."},
    {text::kVolumeNameLabel, "Volume Name"},
    {text::kMasterDrivesGroup, "Available Master Drives"},
    {text::kCannotCreate, "A recovery volume cannot be created due to one of the following reasons:\n- There are not enough available non-RAID hard drives.\n- The current number of volumes is the maximum that can be created.\n- The available non-RAID hard drives have different encryption states."},
    {text::kWizardAlreadyOpen, "Please close or complete the open wizard before launching a new wizard."},
    {text::kMasterDriveLabel, "Master Drive"},
    {text::kRecoveryDrivesGroup, "Available Recovery Drives"},
    {text::kRecoveryDriveLabel, "Recovery Drive"},
    {text::kNameHint, "The name is limited to 16 English alpha-numeric characters."},
    {text::kSwapGroup, "Swap Master and Recovery Drives"},
    {text::kMissingDrive, "Missing Hard Drive"},
    {text::kNoPartition, "No Partition Found"},
    {text::kPartitionEntryFormat, "%s (%s) - %s "},
    {text::kContinuousChoice, "Continuous update: data on the master drive is copied to the recovery drive automatically as long as both drives are connected to the system."},
    {text::kRecoveryTooSmall, "The recovery volume cannot be created, because the recovery drive you selected has a smaller capacity than the selected master drive."},
    {text::kOnRequestChoice, "Update on request: data on the master drive is copied to the recovery drive when you request it by right-clicking on the volume and selecting Update Volume. Only changes since the last update process are copied."},
    {text::kCreateCompletionTitle, "Completing the Create Recovery Volume Wizard"},
    {text::kCreateCompletionText, "Completing this action will create a new recovery volume.\n\nTo view volume creation progress, right-click on the volume in the Zentar(R) Corvane Console and select Show Volume Creation Progress.\n\nYou may continue to use other applications during the creation process.\n\nSelect 'Finish' to create the volume."},
    {text::kNameAndMasterTitle, "Confirm Volume Name and Select Master Drive"},
    {text::kNameAndMasterSubtitle, "The master drive will be the source drive for the recovery volume."},
    {text::kUpdatePolicyTitle, "Select Update Policy"},
    {text::kUpdatePolicySubtitle, "Select one of the following update policies. To modify the policy later, right-click on the recovery volume and select Modify Volume."},
    {text::kCreateWizardName, "Create Recovery Volume Wizard"},
    {text::kDriveLineOnePartPort, "Port %d: %s - Serial# %s - %g GB"},
    {text::kCreateFailed, "Creation of recovery volume failed."},
    {text::kParameterColumn, "Parameter"},
    {text::kValueColumn, "Value"},
    {text::kRowGeneration, "Generation"},
    {text::kRowModel, "Model"},
    {text::kRowSerial, "Serial Number"},
    {text::kNotReported, "Data Not Reported"},
    {text::kYes, "Yes"},
    {text::kNo, "No"},
    {text::kRowSystemDrive, "System Hard Drive"},
    {text::kRowSize, "Size"},
    {text::kSizeFormat, "%g GB"},
    {text::kTitleFontFace, "Verdana Bold"},
    {text::kRowPartition, "Partition"},
    {text::kRowPort, "Device Port"},
    {text::kRowPortLocation, "Device Port Location"},
    {text::kConvertWelcomeTitle, "Welcome to the Convert RAID Volume Wizard"},
    {text::kInternal, "Internal"},
    {text::kExternal, "External"},
    {text::kModifyWelcomeTitle, "Welcome to the Modify Recovery Volume Wizard"},
    {text::kConvertCompletionTitle, "Completing the Convert RAID Volume Wizard"},
    {text::kModifyCompletionTitle, "Completing the Modify Recovery Volume Wizard"},
    {text::kConvertCompletionText, "Completing this action will convert the selected RAID 1 volume to a recovery volume.\n\nSelect 'Finish' to convert the volume."},
    {text::kModifyCompletionText, "Completing this action will apply the following modifications to the recovery volume:\n\n- Volume Name:\t %s\n- Update Policy:\t %s"},
    {text::kConvertWelcomeInfo, "This wizard converts an existing RAID 1 volume to a recovery volume using Zentar(R) Velora Technology. This technology copies data from a master drive to a recovery drive either continuously or on request.\n\nWARNING: Creating a recovery volume will permanently delete existing data on the selected recovery drive. Back up all important data before continuing.\n\nSelect 'Next' to continue."},
    {text::kModifyWelcomeInfo, "This wizard allows you to make the following modifications to the recovery volume: change volume name, swap master and recovery drives, and change update policy.\n\nSelect 'Next' to continue."},
    {text::kConvertWizardName, "Convert RAID Volume Wizard"},
    {text::kModifyWizardName, "Modify Recovery Volume Wizard"},
    {text::kVolumeNameTemplate, "Recovery_%04d"},
    {text::kNothingChanged, "Make modifications to the recovery volume before continuing, or select 'Cancel'."},
    {text::kNameTaken, "A valid volume name has not been entered. The name must not be a duplicate of an existing volume."},
    {text::kNameInvalid, "A valid volume name has not been entered. The name is limited to 16 English alpha-numeric characters."},
    {text::kMemberFailed, "This volume cannot be modified because it includes hard drives that have failed or that have reported a SMART event."},
    {text::kArrayNotStable, "This volume cannot be modified. The state of the array on the selected volume is not stable, and/or the volume is in a degraded state."},
    {text::kSeveralVolumes, "This volume cannot be modified. The array has more than one RAID 1 volume."},
    {text::kConvertFailed, "Conversion of RAID 1 volume failed."},
    {text::kModifyFailed, "Modification of recovery volume failed."},
    {text::kContinuousPolicy, "Continuous"},
    {text::kOnRequestPolicy, "On Request"},
    {text::kRecoveryWarning, "WARNING: Existing data on the selected recovery drive will be permanently deleted. Back up all important data before continuing."},
    {text::kUpdatePolicyIntro, "Select one of the following update policies. To modify the policy later, right-click on the recovery volume and select Modify Volume. "},
    {text::kUpdatePoliciesGroup, "Update Policies"},
    {text::kRecoveryDriveTitle, "Select Recovery Drive"},
    {text::kConvertNameAndMasterTitle, "Confirm Volume Name and Select Master Drive"},
    {text::kConvertNameAndMasterSubtitle, "The master drive will be the source drive for the recovery volume."},
    {text::kModifyNameTitle, "Modify Volume Name and Swap Member Drives"},
    {text::kModifyNameSubtitle, "Swapping member drives will overwrite all data on the new recovery drive."},
    {text::kConvertRecoveryDriveTitle, "Select Recovery Drive"},
    {text::kConvertRecoveryDriveSubtitle, "The recovery drive will be the target drive for the recovery volume. "},
    {text::kConvertUpdatePolicyTitle, "Select Update Policy"},
    {text::kConvertUpdatePolicySubtitle, "Select one of the following update policies. To modify the policy later, right-click on the recovery volume and select Modify Volume."},
    {text::kModifyUpdatePolicyTitle, "Modify the Update Policy"},
    {text::kModifyUpdatePolicySubtitle, "Select one of the following update policies."},
    {text::kToRaid1WizardName, "Convert Recovery Volume Wizard"},
    {text::kToRaid1AttributesTitle, "RAID 1 Volume Attributes"},
    {text::kToRaid1AttributesSubtitle, "Specify the volume name below."},
    {text::kToRaid1WelcomeInfo, "This wizard converts an existing recovery volume to a RAID 1 volume.\n\nSelect 'Next' to continue."},
    {text::kToRaid1CompletionText, "Completing this action will convert the selected recovery volume to a RAID 1 volume.\n\nSelect 'Finish' to convert the volume."},
    {text::kToRaid1WelcomeTitle, "Welcome to the Convert Recovery Volume Wizard"},
    {text::kToRaid1Failed, "Failed to convert the recovery volume to RAID 1."},
    {text::kRaidLevelLabel, "RAID Level"},
    {text::kStripSizeLabel, "Strip Size"},
    {text::kToRaid1CompletionTitle, "Completing the Convert Recovery Volume Wizard"},
    {text::kRaid1Level, "RAID 1"},
    {text::kStripSize64K, "64 KB"},
    {text::kCreateCompletionTextNoPartition, "Completing this action will create a new recovery volume.\n\n\nSelect 'Finish' to create the volume."},
    {text::kDriveLineTwoPartPort, "Port %d-%d: %s - Serial# %s - %g GB%s"},
    {text::kBodyFontFace, "MS Sans Serif"},
    {text::kLargeVolumeQuestion, "A volume that is greater than two terabytes will display as 'Incompatible' in the option ROM. Are you sure you want to continue?"},
    {text::kSystemVolumeTooLarge, "A system volume cannot be greater than two terabytes."},
    {text::kEncryptionDiffers, "You cannot create a volume that includes hard drives with different encryption states."},
    {text::kEncryptedSuffix, " - Encrypted"},
};
// clang-format on

} // namespace rw::test
