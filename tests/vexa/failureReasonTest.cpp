// Why a call failed, as the driver tells it to people (Vexa::failureReason): the words of its
// line on standard error, made fit to show, forgotten by the next call; and over the Linux
// backend's fixture trees, through a second process that chooses that backend.
#include "Machines.h"
#include "support/RunOutput.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace rw::test {
namespace {

namespace fs = std::filesystem;

std::array<VexaHandle, 50> freePair() {
    std::array<VexaHandle, 50> t{};
    t[0] = kD1;
    t[1] = kD2;
    return t;
}

// A create of the free drives d1 and d2, mastered by d1.
_Error createOnFreeDrives(Vexa& vexa, const std::array<VexaHandle, 50>& table) {
    auto r = volumeRequest(table, 2, "Recovery_0000", 5, 0, 2, kD1, kD1);
    return vexa.applyAction(0, CreateVolume, r.data());
}

// Puts a folder where the writers' lock file goes: no change can take the lock.
void lockOut(const TempMachine& tm) {
    fs::remove(tm.path() + ".lock");
    fs::create_directory(tm.path() + ".lock");
}

struct SaveFailure {
    const char* what;
    std::function<void(const TempMachine&)> spoil, mend;
    _Error result;
    std::string reasonStart; // the file's path stands for @
};

void PrintTo(const SaveFailure& c, std::ostream* os) {
    *os << c.what;
}

class VexaFailureReason : public ::testing::TestWithParam<SaveFailure> {};

TEST_P(VexaFailureReason, IsTheLineOnStandardErrorAndGoesWithTheNextGoodCall) {
    const SaveFailure& c = GetParam();
    TempMachine tm(raid1Machine());
    const auto table = freePair();
    c.spoil(tm);
    Vexa vexa(false);
    EXPECT_STREQ(vexa.failureReason(), "") << "before any call";

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(createOnFreeDrives(vexa, table), c.result);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string reason = vexa.failureReason();
    std::string start = c.reasonStart;
    start.replace(start.find('@'), 1, tm.path());
    EXPECT_EQ(reason.rfind(start, 0), 0u) << reason;
    EXPECT_EQ(err, "vexa: " + reason + "\n") << "the same words as on standard error";

    c.mend(tm);
    ASSERT_EQ(createOnFreeDrives(vexa, table), 0);
    EXPECT_STREQ(vexa.failureReason(), "") << "a call that succeeds keeps no reason";
}

INSTANTIATE_TEST_SUITE_P(
    Simulated, VexaFailureReason,
    ::testing::Values(SaveFailure{"ReadOnlyFile",
                                  [](const TempMachine& tm) { ::chmod(tm.path().c_str(), 0444); },
                                  [](const TempMachine& tm) { ::chmod(tm.path().c_str(), 0644); },
                                  6, "cannot write @: it is read-only (mode 0444)"},
                      SaveFailure{"LockFileIsAFolder", [](const TempMachine& tm) { lockOut(tm); },
                                  [](const TempMachine& tm) { fs::remove(tm.path() + ".lock"); }, 6,
                                  "cannot open the lock file @.lock: "}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(VexaFailureReasonSimulated, EveryCallForgetsTheReasonOfTheOneBefore) {
    TempMachine tm(raid1Machine());
    const auto table = freePair();
    lockOut(tm);
    Vexa vexa(false);
    ::testing::internal::CaptureStderr();
    EXPECT_NE(createOnFreeDrives(vexa, table), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_STRNE(vexa.failureReason(), "");
    fs::remove(tm.path() + ".lock");

    // d3 is a member of the RAID 1 volume: the machine's rules refuse without a word.
    std::array<VexaHandle, 50> inUse{};
    inUse[0] = kD3;
    inUse[1] = kD2;
    auto r = volumeRequest(inUse, 2, "Recovery_0000", 5, 0, 2, kD3, 0);
    EXPECT_EQ(vexa.applyAction(0, CreateVolume, r.data()), 4);
    EXPECT_STREQ(vexa.failureReason(), "") << "a failure without a reason of its own";

    lockOut(tm);
    ::testing::internal::CaptureStderr();
    EXPECT_NE(createOnFreeDrives(vexa, table), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_STRNE(vexa.failureReason(), "");
    EXPECT_EQ(vexa.getCount(Volume, 0, -1, -1), 1u);
    EXPECT_STREQ(vexa.failureReason(), "") << "a read that works";
}

// A machine file that cannot be used gives every call of every driver object its problem as
// the reason, although standard error hears of it once; a name with control characters in it
// reaches the reason escaped.
TEST(VexaFailureReasonSimulated, AMachineFileThatCannotBeUsedIsTheReasonOfEveryCall) {
    TempMachine tm(recoveryMachine());
    const std::string odd = tm.dir() + "/odd\x1b[2Jname\n/machine.json";
    ::setenv("VEXA_MACHINE", odd.c_str(), 1);
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i) {
        Vexa vexa(false);
        EXPECT_EQ(vexa.getCount(Disk, 0, -1, -1), 0u);
        const std::string reason = vexa.failureReason();
        EXPECT_EQ(
            reason.rfind("machine file " + tm.dir() + "/odd\\x1b[2Jname\\n/machine.json: ", 0), 0u)
            << reason;
        for (const char c : reason)
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << reason;
        EXPECT_NE(vexa.applyAction(kV0, SwitchUpdatePolicy, nullptr), 0);
        EXPECT_EQ(vexa.failureReason(), reason);
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("vexa: machine file"), err.rfind("vexa: machine file")) << err;

    ::setenv("VEXA_MACHINE", tm.path().c_str(), 1);
    Vexa mended(false);
    EXPECT_EQ(mended.applyAction(kV0, SwitchUpdatePolicy, nullptr), 0);
    EXPECT_STREQ(mended.failureReason(), "");
}

// The Linux backend over its fixture trees, in a process of its own (the backend is chosen
// once per process): a plan that is not run has its reason, the same as the last line on
// standard error (a refusal's without its "refused: "); a count that works has none, nor has a
// volume that is not there.
TEST(VexaFailureReasonLinux, APlanNotRunSaysWhyAndTheNextCallsForgetIt) {
    TempMachine tm(raid1Machine());
    const struct {
        const char* fixture;
        int result;
        const char* reason;
        const char* line; // the last line on standard error, after "vexa: "
    } cases[] = {
        {"continuous", 7, "dry run: nothing was changed (raidwiz --apply runs the plan)",
         "dry run: nothing was changed (raidwiz --apply runs the plan)"},
        {"raid1", 4, "md0 is not a recovery volume", "refused: md0 is not a recovery volume"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string fixture = std::string(RW_LINUX_FIXTURES) + "/" + c.fixture;
        const std::string errFile = tm.dir() + "/stderr";
        const std::string out =
            runOutput("env -u VEXA_APPLY VEXA_BACKEND=linux VEXA_SYSFS_ROOT=" + fixture +
                      "/sys VEXA_PROC_ROOT=" + fixture + "/proc VEXA_UDEV_DATA=" + fixture +
                      "/udev VEXA_ETC_ROOT=" + fixture +
                      "/etc VEXA_DEV_ROOT=/nonexistent VEXA_STATE_DIR=" + tm.dir() + " " +
                      binFolder() + "/vexa_helper reasons 2>" + errFile);
        EXPECT_EQ(out, "policy " + std::to_string(c.result) + " [" + c.reason +
                           "]\ncount 1 []\nnobody 3 []\n");
        const std::string err = fileText(errFile);
        const std::size_t last = err.rfind("vexa: ");
        ASSERT_NE(last, std::string::npos) << err;
        EXPECT_EQ(err.substr(last), std::string("vexa: ") + c.line + "\n")
            << "the same words as on standard error";
    }
}

} // namespace
} // namespace rw::test
