// The one-line description of a drive, with the library's formats and a satellite's.
#include "present/driveDescription.h"

#include "resources/resourceIds.h"
#include "support/PageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rw::test {
namespace {

namespace text = ids::text;

// Each test describes one drive of a small simulated machine into a caller's buffer and compares
// the resulting text. The machine holds two readable drives, one drive whose own record fails and
// one whose port fails, so success and failure share one setup. Text formats come from the
// library's own module or from a satellite module built in the test. Whenever a line cannot be
// produced in full, the buffer must keep what it held before, which the tests show with the word
// "before".
class DriveDescription : public ::testing::Test {
protected:
    // d1 sits on ps, the port with sub-ports, and d2 on a plain port. The read faults hit d3
    // directly and d4 through its port px, whose own disk record stays readable.
    DriveDescription()
        : m(machine(json::array({port("ps", 503, false, true), port("pi", 501), port("px", 509)}),
                    json::array({disk("d1", 1001, "ps",
                                      {{"portNumber", 2},
                                       {"subPortNumber", 3},
                                       {"model", "MODEL-X"},
                                       {"serial", "SER-1"},
                                       {"capacityMb", 238475}}),
                                 disk("d2", 1002, "pi",
                                      {{"portNumber", 7},
                                       {"model", "WDC WD5000AAKS-00A7B0"},
                                       {"serial", "  WD-WCASY1234567"},
                                       {"capacityMb", 102400}}),
                                 disk("d3", 1003, "pi"), disk("d4", 1004, "px")}),
                    json::array(), json::array(), {{"readFails", {"d3", "px"}}})) {}

    // Describes `drive` into a 250-byte buffer that starts with `initial`.
    std::string describe(res::Module* module, int format, VexaHandle drive,
                         const char* initial = "") {
        char out[250];
        // Filling with 'Z' first means that text written without its terminator would run on into
        // visible letters and fail the comparison. `initial` then sets the content that must
        // survive when nothing is written.
        std::memset(out, 'Z', sizeof out);
        std::strcpy(out, initial);
        describeDrive(module, format, drive, out, sizeof out);
        return std::string(out);
    }

    res::Module satellite(std::map<int, std::string> strings) {
        res::ResourceSet set;
        set.strings = std::move(strings);
        return res::Module("/tmp/DEU/RaidWizTando_DEU.dll", set);
    }

    // Members are constructed in this order and destroyed in reverse, so the machine exists for
    // the whole life of the wizard scope.
    TempMachine m;
    WizardScope wizard;
};

TEST_F(DriveDescription, SubPortDriveInBothForms) {
    // The caller's format decides the form, not the port: the same drive loses its sub-port 3 in
    // the one-part form. Its 238475 MB are 2328.8 tenths of a GB, cut to 2328 and printed as
    // 232.8.
    EXPECT_EQ(describe(res::ownModule(), text::kDriveLineOnePartPort, 1001),
              "Port 2: MODEL-X - Serial# SER-1 - 232.8 GB");
    EXPECT_EQ(describe(res::ownModule(), text::kDriveLineTwoPartPort, 1001),
              "Port 2-3: MODEL-X - Serial# SER-1 - 232.8 GB");
}

// The port as the descriptions name it, for the lists that stand beside the wizard.
TEST(PortName, OneAndTwoPartPortsAsTheDescriptionsBeginThem) {
    EXPECT_EQ(portName(4, std::nullopt), "Port 4");
    // An absent second part and a second part of 0 are different: nullopt gives "Port 4", while 0
    // is printed, as in the line below.
    EXPECT_EQ(portName(5, 1), "Port 5-1");
    EXPECT_EQ(portName(0, 0), "Port 0-0"); // a sub-port port numbers its first drive 0
}

TEST_F(DriveDescription, TextsAsTheRecordHoldsThemAndAWholeCapacityWithoutDecimals) {
    // The two leading blanks of the serial number are kept, hence three blanks after "Serial#".
    // 102400 / 1024 is exactly 100, which %g prints without a decimal.
    EXPECT_EQ(describe(res::ownModule(), text::kDriveLineOnePartPort, 1002),
              "Port 7: WDC WD5000AAKS-00A7B0 - Serial#   WD-WCASY1234567 - 100 GB");
}

TEST_F(DriveDescription, UnreadableDriveOrPortLeavesTheBufferUnchanged) {
    // Three ways to fail: the drive record cannot be read, the drive's port cannot be read, and
    // handle 0 names no drive of this machine.
    EXPECT_EQ(describe(res::ownModule(), text::kDriveLineOnePartPort, 1003, "before"), "before");
    EXPECT_EQ(describe(res::ownModule(), text::kDriveLineOnePartPort, 1004, "before"), "before");
    EXPECT_EQ(describe(res::ownModule(), text::kDriveLineOnePartPort, 0, "before"), "before");
}

TEST_F(DriveDescription, ALineOf250CharactersIsNotWritten) {
    const std::string line = "Port 2: MODEL-X - Serial# SER-1 - 232.8 GB";
    // The plain line has 42 characters, so 207 dots bring it to 249. With the terminator that
    // fills the 250-byte buffer exactly; one dot more leaves no room, and the line is dropped
    // whole rather than cut.
    const std::string pad249(249 - line.size(), '.');
    const std::string pad250(250 - line.size(), '.');
    res::Module fits =
        satellite({{text::kDriveLineOnePartPort, "Port %d: %s - Serial# %s - %g GB" + pad249}});
    res::Module tooLong =
        satellite({{text::kDriveLineOnePartPort, "Port %d: %s - Serial# %s - %g GB" + pad250}});
    EXPECT_EQ(describe(&fits, text::kDriveLineOnePartPort, 1001), line + pad249);
    EXPECT_EQ(describe(&tooLong, text::kDriveLineOnePartPort, 1001, "before"), "before");
}

TEST_F(DriveDescription, ASatelliteFormatIsUsedAsItStands) {
    // A translation may change the words and punctuation, but its placeholders still receive port,
    // model, serial number and capacity in that order.
    res::Module deu = satellite({{text::kDriveLineOnePartPort, "Anschluss %d: %s (%s) %g GB"}});
    EXPECT_EQ(describe(&deu, text::kDriveLineOnePartPort, 1001),
              "Anschluss 2: MODEL-X (SER-1) 232.8 GB");
}

TEST_F(DriveDescription, ASatelliteFormatAskingForMoreArgumentsReadsNothing) {
    res::Module extra =
        satellite({{text::kDriveLineOnePartPort, "Port %d: %s - Serial# %s - %g GB %s"},
                   {text::kDriveLineTwoPartPort, "Port %d-%d: %s - Serial# %s - %g GB%s%s"}});
    EXPECT_EQ(describe(&extra, text::kDriveLineOnePartPort, 1001, "before"), "before");
    EXPECT_EQ(describe(&extra, text::kDriveLineTwoPartPort, 1001, "before"), "before");
    res::Module wrongType =
        satellite({{text::kDriveLineOnePartPort, "Port %s: %s - Serial# %s - %g GB"}});
    EXPECT_EQ(describe(&wrongType, text::kDriveLineOnePartPort, 1001, "before"), "before");
}

TEST_F(DriveDescription, AMissingFormatOrABufferWithoutRoomWritesNothing) {
    res::Module empty = satellite({});
    EXPECT_EQ(describe(&empty, text::kDriveLineOnePartPort, 1001, "before"), "before");
    char small[10] = "before";
    describeDrive(res::ownModule(), text::kDriveLineOnePartPort, 1001, small, sizeof small);
    EXPECT_STREQ(small, "before");
    // The size claims 250 bytes although the pointer is null, so a check of the size alone would
    // not be enough.
    describeDrive(res::ownModule(), text::kDriveLineOnePartPort, 1001, nullptr, 250); // no crash
}

} // namespace
} // namespace rw::test
