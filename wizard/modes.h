// The four wizards in one table: for each mode its volume kind, its name and caption, the texts
// of its welcome and completion pages, and the pages it shows in order. The sheet builds its
// pages from it, the entry points take their names and captions from it, and the tests walk it.
#pragma once

#include "entry/WizardData.h"
#include "resources/resourceIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rw {

// The page classes, by what the user sees.
enum class PageKind {
    Welcome,       // FirstPage
    NameAndMaster, // SecondPage
    Modify,        // SecondPageModTando
    ToRaid1,       // SecondPageConvTando
    RecoveryDrive, // ThirdPage
    UpdatePolicy,  // FourthPage
    Completion,    // OutroPage
};

struct WizardMode {
    std::int32_t mode;        // WizardData::wizardMode
    std::int32_t volumeKind;  // WizardData::volumeKind
    std::string_view command; // the console's name of the wizard (raidwiz <command>)
    int wizardNameId;         // sheet title of every page and caption of the entry's messages
    const char* sheetCaption; // the caption the entry point gives the sheet
    int welcomeTitleId;
    int welcomeInfoId;
    int completionTitleId;
    int failureId; // the completion page's message when the driver refuses the request
    std::array<PageKind, 5> pageSlots;
    std::size_t pageCount;

    std::span<const PageKind> pages() const { return {pageSlots.data(), pageCount}; }
};

inline constexpr std::array<WizardMode, 4> kWizardModes = {{
    {kModeCreate,
     kKindCreate,
     "create",
     ids::text::kCreateWizardName,
     "Create Tando Volume",
     ids::text::kCreateWelcomeTitle,
     ids::text::kCreateWelcomeInfo,
     ids::text::kCreateCompletionTitle,
     ids::text::kCreateFailed,
     {PageKind::Welcome, PageKind::NameAndMaster, PageKind::RecoveryDrive, PageKind::UpdatePolicy,
      PageKind::Completion},
     5},
    {kModeModify,
     kKindModify,
     "modify",
     ids::text::kModifyWizardName,
     "Modify Tando Volume",
     ids::text::kModifyWelcomeTitle,
     ids::text::kModifyWelcomeInfo,
     ids::text::kModifyCompletionTitle,
     ids::text::kModifyFailed,
     {PageKind::Welcome, PageKind::Modify, PageKind::UpdatePolicy, PageKind::Completion},
     4},
    {kModeConvertRaid1,
     kKindConvertRaid1,
     "to-recovery",
     ids::text::kConvertWizardName,
     "Convert RAID1 to Tando Volume",
     ids::text::kConvertWelcomeTitle,
     ids::text::kConvertWelcomeInfo,
     ids::text::kConvertCompletionTitle,
     ids::text::kConvertFailed,
     {PageKind::Welcome, PageKind::NameAndMaster, PageKind::RecoveryDrive, PageKind::UpdatePolicy,
      PageKind::Completion},
     5},
    // The sheet of this entry point carries the same caption as the RAID 1 conversion's.
    {kModeToRaid1,
     kKindToRaid1,
     "to-raid1",
     ids::text::kToRaid1WizardName,
     "Convert RAID1 to Tando Volume",
     ids::text::kToRaid1WelcomeTitle,
     ids::text::kToRaid1WelcomeInfo,
     ids::text::kToRaid1CompletionTitle,
     ids::text::kToRaid1Failed,
     {PageKind::Welcome, PageKind::ToRaid1, PageKind::Completion},
     3},
}};

// The row of `mode`, or null for a value that is no mode.
constexpr const WizardMode* findWizardMode(std::int32_t mode) {
    for (const WizardMode& row : kWizardModes)
        if (row.mode == mode)
            return &row;
    return nullptr;
}

} // namespace rw
