// The wizard window: the sheet that hosts the pages of one wizard mode. Its constructor does
// the set-up every page relies on (string loader, title font, the existing volume's data) and
// creates the mode's pages; after that the pages drive the wizard.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Font.h"
#include "platform/ui/Sheet.h"
#include "resources/resourceIds.h"
#include "wizard/modes.h"

#include <memory>
#include <span>
#include <string>

namespace rw {

class FirstPage;
class SecondPage;
class ThirdPage;
class FourthPage;
class OutroPage;
class SecondPageModTando;
class SecondPageConvTando;

class TandoSheet : public ui::Sheet {
public:
    static constexpr int kWatermarkBitmap = ids::image::kWatermark;
    static constexpr int kHeaderBitmap = ids::image::kHeader;

    // `record` is the wizard record of the run, already filled by the entry point.
    TandoSheet(WizardData* record, std::string caption, int startPage = 0);
    ~TandoSheet() override;

    WizardData* record() const { return record_; }

private:
    // Makes the title font and puts it in the record.
    void makeTitleFont();
    // Creates and adds the pages of the record's mode (kWizardModes), in order.
    void addPages();
    void addPagesOf(std::span<const PageKind> pages);
    // Creates the page of `kind` into its member.
    ui::Page* makePage(PageKind kind);
    // Destroys the pages in member order, then the string loader, and forgets the title font.
    void tearDown();

    // Pages of the mode; those the mode does not use stay null. Destroyed in this order.
    std::unique_ptr<FirstPage> welcomePage_;
    std::unique_ptr<SecondPage> nameAndMasterPage_;
    std::unique_ptr<ThirdPage> recoveryDrivePage_;
    std::unique_ptr<FourthPage> updatePolicyPage_;
    std::unique_ptr<OutroPage> completionPage_;
    std::unique_ptr<SecondPageModTando> modifyPage_;
    std::unique_ptr<SecondPageConvTando> convertPage_;
    WizardData* record_;
    // The font behind record_->titleFont.
    ui::Font titleFont_;
};

} // namespace rw
