// The completion page of every wizard: says what Finish will do, enables Back and Finish, and
// on Finish submits the wizard's request to the driver, reporting a refusal once.
//
// The texts follow the choices the user has made: they are built when the page is first shown
// and built again each time it comes back to the front (after Back and a change of the name,
// the policy or the drives). A size that this page found by the driver's size query belongs to
// the member table it was asked for: it is withdrawn from the record while the user is back on
// the earlier pages (where the recovery drive page would otherwise judge new drives by it) and,
// on return, put back when the table is unchanged or asked for afresh when it changed. A
// volume's own size read by loadVolume (modify and convert wizards) is never touched.
#pragma once

#include "entry/WizardData.h"
#include "platform/ui/Page.h"
#include "resources/resourceIds.h"

#include <array>
#include <cstdint>
#include <string>

namespace rw {

class OutroPage : public ui::Page {
public:
    static constexpr int kLayoutId = ids::layout::kCompletion;
    static constexpr int kTitleId = ids::control::completion::kTitle;
    static constexpr int kTextId = ids::control::completion::kText;

    explicit OutroPage(WizardData* record);
    ~OutroPage() override;

    const char* className() const override { return "OutroPage"; }
    bool onInitDialog() override;
    bool onSetActive() override;
    int onWizardBack() override;
    bool onWizardFinish() override;

    // The completion text of the record's mode, as its text control (kTextId) shows it.
    static std::string completionText(const WizardData& record);

private:
    void buildTexts();
    // Runs the size query over the record's member table; stores the size on success.
    void querySize();
    // On a later activation: puts back or asks afresh for a size withdrawn on Back.
    void refreshSize();
    bool memberTableChanged() const;
    void rememberMemberTable();

    WizardData* record_;
    // onInitDialog has just built everything for the first display.
    bool freshlyBuilt_ = false;
    // The record's size comes from a size query over the member table (always so in the create
    // wizard), not from the volume itself.
    bool sizeFromQuery_ = false;
    // The size taken out of the record on Back, with the table it belongs to.
    std::uint32_t withdrawnSizeMb_ = 0;
    std::array<VexaHandle, kMemberSlots> sizedTable_{};
    std::uint32_t sizedCount_ = 0;
};

} // namespace rw
