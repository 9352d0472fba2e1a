// The ids of resources/RaidWizTando.rc by name: texts of the string table, page layouts, the
// controls of each layout and the artwork. The ids are the interface between the code, the
// resource scripts and the language modules, and they are written in this one place; the
// English table and layout tests (tests/resources_content) check every name against the script.
#pragma once

namespace rw::ids {

// Texts of the string table.
namespace text {
// Wizard names (sheet captions and the names in messages), one per mode.
inline constexpr int kCreateWizardName = 176;
inline constexpr int kModifyWizardName = 207;
inline constexpr int kConvertWizardName = 206;
inline constexpr int kToRaid1WizardName = 240;

// Welcome page.
inline constexpr int kCreateWelcomeTitle = 147;
inline constexpr int kCreateWelcomeInfo = 148;
inline constexpr int kModifyWelcomeTitle = 199;
inline constexpr int kModifyWelcomeInfo = 205;
inline constexpr int kConvertWelcomeTitle = 196;
inline constexpr int kConvertWelcomeInfo = 204;
inline constexpr int kToRaid1WelcomeTitle = 245;
inline constexpr int kToRaid1WelcomeInfo = 243;

// Volume name and master drive page.
inline constexpr int kNameAndMasterTitle = 172;
inline constexpr int kNameAndMasterSubtitle = 173;
inline constexpr int kConvertNameAndMasterTitle = 229;
inline constexpr int kConvertNameAndMasterSubtitle = 230;
inline constexpr int kVolumeNameLabel = 149;
inline constexpr int kMasterDrivesGroup = 151;
inline constexpr int kNameHint = 159;
inline constexpr int kVolumeNameTemplate = 208; // "Recovery_%04d"

// Recovery drive page. The create wizard's subtitle (228) deliberately has no English text.
inline constexpr int kRecoveryDriveTitle = 227;
inline constexpr int kRecoveryDriveSubtitle = 228;
inline constexpr int kConvertRecoveryDriveTitle = 233;
inline constexpr int kConvertRecoveryDriveSubtitle = 234;
inline constexpr int kRecoveryDrivesGroup = 157;
inline constexpr int kRecoveryWarning = 224;

// Update policy page.
inline constexpr int kUpdatePolicyTitle = 174;
inline constexpr int kUpdatePolicySubtitle = 175;
inline constexpr int kConvertUpdatePolicyTitle = 235;
inline constexpr int kConvertUpdatePolicySubtitle = 236;
inline constexpr int kModifyUpdatePolicyTitle = 237;
inline constexpr int kModifyUpdatePolicySubtitle = 238;
inline constexpr int kUpdatePoliciesGroup = 226;
inline constexpr int kUpdatePolicyIntro = 225;
inline constexpr int kContinuousChoice = 164;
inline constexpr int kOnRequestChoice = 167;

// Modify page.
inline constexpr int kModifyNameTitle = 231;
inline constexpr int kModifyNameSubtitle = 232;
inline constexpr int kSwapGroup = 160;
inline constexpr int kMasterDriveLabel = 156;
inline constexpr int kRecoveryDriveLabel = 158;
inline constexpr int kMissingDrive = 161;

// Convert-to-RAID-1 page.
inline constexpr int kToRaid1AttributesTitle = 241;
inline constexpr int kToRaid1AttributesSubtitle = 242;
inline constexpr int kRaidLevelLabel = 247;
inline constexpr int kStripSizeLabel = 248;
inline constexpr int kRaid1Level = 250;
inline constexpr int kStripSize64K = 251;

// Completion page.
inline constexpr int kCreateCompletionTitle = 170;
inline constexpr int kCreateCompletionText = 171;            // the master drive has a partition
inline constexpr int kCreateCompletionTextNoPartition = 252; // it has none
inline constexpr int kModifyCompletionTitle = 201;
inline constexpr int kModifyCompletionText = 203; // "- Volume Name:\t %s\n- Update Policy:\t %s"
inline constexpr int kConvertCompletionTitle = 200;
inline constexpr int kConvertCompletionText = 202;
inline constexpr int kToRaid1CompletionTitle = 249;
inline constexpr int kToRaid1CompletionText = 244;
inline constexpr int kContinuousPolicy = 222;
inline constexpr int kOnRequestPolicy = 223;

// Drive lines of the drive lists.
inline constexpr int kDriveLineOnePartPort = 177;  // "Port %d: %s - Serial# %s - %g GB"
inline constexpr int kDriveLineTwoPartPort = 7500; // "Port %d-%d: %s - Serial# %s - %g GB%s"
inline constexpr int kEncryptedSuffix = 8502;
inline constexpr int kPartitionEntryFormat = 163; // "%s (%s) - %s "

// Property lists.
inline constexpr int kParameterColumn = 179;
inline constexpr int kValueColumn = 180;
inline constexpr int kRowGeneration = 181;
inline constexpr int kRowModel = 182;
inline constexpr int kRowSerial = 183;
inline constexpr int kNotReported = 184;
inline constexpr int kYes = 186;
inline constexpr int kNo = 187;
inline constexpr int kRowSystemDrive = 188;
inline constexpr int kRowSize = 189;
inline constexpr int kSizeFormat = 190; // "%g GB"
inline constexpr int kRowPartition = 192;
inline constexpr int kRowPort = 194;
inline constexpr int kRowPortLocation = 195;
inline constexpr int kInternal = 197;
inline constexpr int kExternal = 198;
inline constexpr int kNoPartition = 162;

// Fonts.
inline constexpr int kTitleFontFace = 191;
inline constexpr int kBodyFontFace = 7501;

// Messages.
inline constexpr int kCannotCreate = 153;
inline constexpr int kWizardAlreadyOpen = 154;
inline constexpr int kRecoveryTooSmall = 165;
inline constexpr int kCreateFailed = 178;
inline constexpr int kNothingChanged = 209;
inline constexpr int kNameTaken = 210;
inline constexpr int kNameInvalid = 211;
inline constexpr int kMemberFailed = 213;
inline constexpr int kArrayNotStable = 214;
inline constexpr int kSeveralVolumes = 215;
inline constexpr int kConvertFailed = 216;
inline constexpr int kModifyFailed = 217;
inline constexpr int kToRaid1Failed = 246;
inline constexpr int kLargeVolumeQuestion = 7502;
inline constexpr int kSystemVolumeTooLarge = 7503;
inline constexpr int kEncryptionDiffers = 8501;
} // namespace text

// Page layouts (DIALOGEX).
namespace layout {
inline constexpr int kWelcome = 130;
inline constexpr int kNameAndMaster = 137;
inline constexpr int kUpdatePolicy = 140;
inline constexpr int kCompletion = 141;
inline constexpr int kRecoveryDrive = 151;
inline constexpr int kModify = 152;
inline constexpr int kToRaid1 = 156;
} // namespace layout

// Controls, by the layout they belong to. Layouts reuse numbers for different controls, so a
// control's name always says its layout.
namespace control {
namespace welcome {
inline constexpr int kTitle = 1018;
inline constexpr int kInfo = 1019;
} // namespace welcome

namespace nameAndMaster {
inline constexpr int kNameLabel = 1040;
inline constexpr int kNameEdit = 1035;
inline constexpr int kNameHint = 1022;
inline constexpr int kDriveGroup = 1020;
inline constexpr int kDriveList = 1005;
inline constexpr int kProperties = 1046;
} // namespace nameAndMaster

namespace recoveryDrive {
inline constexpr int kWarning = 1023;
inline constexpr int kDriveGroup = 1025;
inline constexpr int kDriveList = 1006;
inline constexpr int kProperties = 1047;
} // namespace recoveryDrive

namespace updatePolicy {
inline constexpr int kGroup = 1031;
inline constexpr int kIntro = 1049; // hidden in this layout
inline constexpr int kContinuous = 1007;
inline constexpr int kOnRequest = 1003;
} // namespace updatePolicy

namespace completion {
inline constexpr int kTitle = 1033;
inline constexpr int kText = 1034;
} // namespace completion

namespace modify {
inline constexpr int kNameLabel = 1040;
inline constexpr int kNameEdit = 1035;
inline constexpr int kNameHint = 1022;
inline constexpr int kSwapGroup = 1054;
inline constexpr int kMasterLabel = 1052;
inline constexpr int kMaster = 1050;
inline constexpr int kSwap = 1017;
inline constexpr int kRecoveryLabel = 1053;
inline constexpr int kRecovery = 1051;
} // namespace modify

namespace toRaid1 {
inline constexpr int kNameLabel = 1040;
inline constexpr int kNameEdit = 1035;
inline constexpr int kNameHint = 1022;
inline constexpr int kRaidLevelLabel = 1020;
inline constexpr int kRaidLevel = 1005;
inline constexpr int kStripSizeLabel = 1023;
inline constexpr int kStripSize = 1004;
} // namespace toRaid1
} // namespace control

// Artwork (BITMAP, ICON).
namespace image {
inline constexpr int kWatermark = 132; // welcome and completion pages
inline constexpr int kHeader = 134;    // the other pages' header band
inline constexpr int kSwapIcon = 155;  // the modify page's swap button
} // namespace image

} // namespace rw::ids
