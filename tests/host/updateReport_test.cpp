// What `raidwiz update` shows of a followed copy in each of its three forms.
#include "host/updateReport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rw::host {
namespace {

using frontend::UpdateEnd;

struct Shown {
    std::string out, err;
};

// Plays 0, 5, 5 (no move), 123, 999 per mille and then `end`.
Shown play(UpdateFormat format, UpdateEnd end) {
    std::ostringstream out, err;
    const frontend::ConsoleTexts texts; // English: no language module is installed here
    UpdateReport report(format, "Backup", texts, out, err);
    report.started(2000);
    for (const int perMille : {0, 5, 5, 123, 999})
        report.progress(perMille);
    report.ended(end);
    return {out.str(), err.str()};
}

TEST(UpdateReport, TerminalRewritesOneLineThenSaysTheEnd) {
    const std::string line = "\rUpdating the recovery drive of Backup...";
    const Shown shown = play(UpdateFormat::Terminal, UpdateEnd::Finished);
    EXPECT_EQ(shown.out, line + "   0.0%" + line + "   0.5%" + line + "  12.3%" + line + "  99.9%" +
                             line + " 100.0%\nThe recovery drive of Backup is up to date.\n");
    EXPECT_EQ(shown.err, "");
}

TEST(UpdateReport, PlainLinesAtEachTenthAndLostOnStandardError) {
    const Shown shown = play(UpdateFormat::Lines, UpdateEnd::Lost);
    EXPECT_EQ(shown.out, "Updating the recovery drive of Backup... 0%\n"
                         "Updating the recovery drive of Backup... 12%\n"
                         "Updating the recovery drive of Backup... 99%\n");
    EXPECT_EQ(shown.err, "raidwiz: The update of Backup is no longer reported by the driver.\n");
}

TEST(UpdateReport, JsonLinesWhenTheProgressMoves) {
    const Shown shown = play(UpdateFormat::Json, UpdateEnd::Cancelled);
    EXPECT_EQ(shown.out,
              "{\"event\":\"started\",\"volume\":\"Backup\",\"handle\":2000}\n"
              "{\"event\":\"progress\",\"volume\":\"Backup\",\"perMille\":0}\n"
              "{\"event\":\"progress\",\"volume\":\"Backup\",\"perMille\":5}\n"
              "{\"event\":\"progress\",\"volume\":\"Backup\",\"perMille\":123}\n"
              "{\"event\":\"progress\",\"volume\":\"Backup\",\"perMille\":999}\n"
              "{\"event\":\"cancelled\",\"volume\":\"Backup\",\"perMille\":999,\"message\":\"The "
              "update of Backup was cancelled.\"}\n");
    EXPECT_EQ(shown.err, "");
}

// A cancel the driver did not carry out, then a copy that can no longer end: both said on
// standard error with the driver's reason; on a terminal the progress line is ended before the
// first and drawn again after it.
TEST(UpdateReport, ACancelNotCarriedOutAndAFailureAreSaidWithTheDriversReason) {
    std::ostringstream out, err;
    const frontend::ConsoleTexts texts;
    UpdateReport report(UpdateFormat::Terminal, "Backup", texts, out, err);
    report.progress(420);
    report.notCancelled("mdadm: Device or resource busy");
    report.progress(421);
    report.ended(UpdateEnd::Failed, "the recovery drive sdc turned faulty in md0");
    const std::string line = "\rUpdating the recovery drive of Backup...";
    EXPECT_EQ(out.str(), line + "  42.0%\n" + line + "  42.0%" + line + "  42.1%\n");
    EXPECT_EQ(err.str(), "raidwiz: The update of Backup could not be cancelled; it goes on until "
                         "the recovery drive is up to date. (the driver: mdadm: Device or "
                         "resource busy)\n"
                         "raidwiz: The update of Backup failed: the recovery drive could not be "
                         "brought up to date. (the driver: the recovery drive sdc turned faulty "
                         "in md0)\n");
}

} // namespace
} // namespace rw::host
