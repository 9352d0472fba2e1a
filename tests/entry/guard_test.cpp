// The machine-wide guard: one holder across threads, processes and accounts; released when the
// holder ends, crash included; never fooled into following a link or blocking.
#include "HeldChild.h"
#include "entry/GuardFolder.h"
#include "entry/wizardGuard.h"
#include "platform/guard/NamedGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using rw::guard::claimNamedGuard;
using rw::guard::guardFileName;
using rw::guard::kGuardHeld;
using rw::guard::kGuardOtherAccount;
using rw::guard::kGuardOwned;

constexpr const char* kName = "Global\\RAID_WIZARD_ACTIVE";
constexpr uid_t kNobody = 65534;

int openFdCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// A process that claims the guard (under another account when `uid` is given), reports the
// result and holds what it got until released or killed.
class Holder {
public:
    explicit Holder(const char* name, uid_t uid = static_cast<uid_t>(-1))
        : child_([name, uid](const auto& report, const auto& hold) {
              if (uid != static_cast<uid_t>(-1) && (::setgid(uid) != 0 || ::setuid(uid) != 0))
                  return 99;
              rw::guard::GuardClaim claim = claimNamedGuard(name);
              report(static_cast<char>('0' + claim.result));
              hold();
              return 0;
          }) {}
    // The child's claim result, or -1 when it reported none.
    int result() {
        const int c = child_.reported();
        return c < 0 ? -1 : c - '0';
    }
    void release() { child_.release(); }
    void kill9() { child_.kill9(); }

private:
    rw::test::HeldChild child_;
};

class GuardTest : public ::testing::Test {
protected:
    rw::test::GuardFolder folder;
    std::string lockPath() const { return folder.path() + "/" + guardFileName(kName); }
};

TEST_F(GuardTest, SecondClaimInTheSameThreadIsRefusedUntilReleased) {
    rw::guard::GuardClaim first = claimNamedGuard(kName);
    ASSERT_EQ(first.result, kGuardOwned);
    ASSERT_TRUE(first.handle.held());

    const int fds = openFdCount();
    rw::guard::GuardClaim second = claimNamedGuard(kName);
    EXPECT_EQ(second.result, kGuardHeld);
    EXPECT_FALSE(second.handle.held());
    EXPECT_EQ(openFdCount(), fds) << "a refused claim keeps no handle";
    EXPECT_TRUE(first.handle.held());

    first.handle.close();
    first.handle.close(); // closing twice closes once
    rw::guard::GuardClaim third = claimNamedGuard(kName);
    EXPECT_EQ(third.result, kGuardOwned);
    EXPECT_TRUE(third.handle.held());
}

TEST_F(GuardTest, AnotherThreadIsRefused) {
    rw::guard::GuardClaim held = claimNamedGuard(kName);
    ASSERT_EQ(held.result, kGuardOwned);
    int other = -1;
    std::thread([&] { other = claimNamedGuard(kName).result; }).join();
    EXPECT_EQ(other, kGuardHeld);
}

TEST_F(GuardTest, AnotherProcessIsRefusedBothWays) {
    {
        rw::guard::GuardClaim held = claimNamedGuard(kName);
        ASSERT_EQ(held.result, kGuardOwned);
        Holder child(kName);
        EXPECT_EQ(child.result(), kGuardHeld);
    }
    Holder child(kName);
    ASSERT_EQ(child.result(), kGuardOwned);
    EXPECT_EQ(claimNamedGuard(kName).result, kGuardHeld);
    child.release();
    EXPECT_EQ(claimNamedGuard(kName).result, kGuardOwned);
}

TEST_F(GuardTest, HolderKilledWithSigkillLocksNobodyOut) {
    Holder child(kName);
    ASSERT_EQ(child.result(), kGuardOwned);
    ASSERT_EQ(claimNamedGuard(kName).result, kGuardHeld);
    child.kill9();
    rw::guard::GuardClaim after = claimNamedGuard(kName);
    EXPECT_EQ(after.result, kGuardOwned);
    EXPECT_TRUE(after.handle.held());
}

TEST_F(GuardTest, DistinctNamesAreDistinctGuards) {
    rw::guard::GuardClaim a = claimNamedGuard("Global\\A");
    rw::guard::GuardClaim b = claimNamedGuard("Global/A");
    EXPECT_EQ(a.result, kGuardOwned);
    EXPECT_EQ(b.result, kGuardOwned);
    EXPECT_TRUE(a.handle.held() && b.handle.held());
}

TEST(GuardFileName, KeepsEveryNameInsideTheFolder) {
    EXPECT_EQ(guardFileName("Global\\RAID_WIZARD_ACTIVE"), "Global%5CRAID_WIZARD_ACTIVE.lock");
    EXPECT_EQ(guardFileName("../../etc/passwd"), "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.lock");
    EXPECT_EQ(guardFileName(".."), "%2E%2E.lock");
    EXPECT_EQ(guardFileName(std::string("a\0b", 3)), "a%00b.lock");
    EXPECT_EQ(guardFileName(""), "");
    EXPECT_EQ(guardFileName(std::string(201, 'x')), "");
    EXPECT_EQ(guardFileName(std::string(200, 'x')), std::string(200, 'x') + ".lock");
}

TEST_F(GuardTest, FolderIsMadeForEveryAccount) {
    rw::guard::GuardClaim held = claimNamedGuard(kName);
    ASSERT_EQ(held.result, kGuardOwned);
    struct stat dir {};
    ASSERT_EQ(::stat(folder.path().c_str(), &dir), 0);
    EXPECT_EQ(dir.st_mode & 07777, 01777u);
    struct stat file {};
    ASSERT_EQ(::stat(lockPath().c_str(), &file), 0);
    EXPECT_TRUE(S_ISREG(file.st_mode));
    EXPECT_EQ(file.st_mode & 0777, 0644u);
}

TEST(GuardNoFolder, RunsUnguardedWhenTheGuardCannotBeMade) {
    ::setenv("RAIDWIZ_GUARD_DIR", "/nonexistent-raidwiz/deeper/guard", 1);
    rw::guard::GuardClaim claim = claimNamedGuard(kName);
    ::unsetenv("RAIDWIZ_GUARD_DIR");
    EXPECT_EQ(claim.result, kGuardOwned);
    EXPECT_FALSE(claim.handle.held());
}

TEST_F(GuardTest, LinkOrFifoInPlaceOfTheFileIsNeitherFollowedNorWaitedOn) {
    ASSERT_EQ(claimNamedGuard("warm-up").result, kGuardOwned); // makes the folder
    const std::string target = folder.path() + "/target";
    { std::ofstream(target) << "keep"; }
    std::filesystem::create_symlink(target, lockPath());
    rw::guard::GuardClaim linked = claimNamedGuard(kName);
    EXPECT_EQ(linked.result, kGuardOwned);
    EXPECT_FALSE(linked.handle.held());
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");

    std::filesystem::remove(lockPath());
    ASSERT_EQ(::mkfifo(lockPath().c_str(), 0644), 0);
    rw::guard::GuardClaim fifo = claimNamedGuard(kName); // must not block
    EXPECT_EQ(fifo.result, kGuardOwned);
    EXPECT_FALSE(fifo.handle.held());
}

// Claims under another account need a second account: root can take the part of nobody.
class GuardAccountTest : public GuardTest {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as a second account";
    }
};

TEST_F(GuardAccountTest, AnotherAccountHoldingIsReportedAsSuch) {
    Holder other(kName, kNobody);
    ASSERT_EQ(other.result(), kGuardOwned);
    rw::guard::GuardClaim mine = claimNamedGuard(kName);
    EXPECT_EQ(mine.result, kGuardOtherAccount);
    EXPECT_FALSE(mine.handle.held());
    other.kill9();
    EXPECT_EQ(claimNamedGuard(kName).result, kGuardOwned)
        << "another account's released file does not lock us out";
}

TEST_F(GuardAccountTest, OurHoldIsReportedToAnotherAccount) {
    rw::guard::GuardClaim mine = claimNamedGuard(kName);
    ASSERT_EQ(mine.result, kGuardOwned);
    Holder other(kName, kNobody);
    EXPECT_EQ(other.result(), kGuardOtherAccount);
    other.release();
    mine.handle.close();
    Holder later(kName, kNobody);
    EXPECT_EQ(later.result(), kGuardOwned)
        << "our released file (mode 0644) serves the next account";
}

TEST_F(GuardAccountTest, FileClosedToUsIsAccessDenied) {
    ASSERT_EQ(claimNamedGuard("warm-up").result, kGuardOwned); // makes the folder
    { std::ofstream(lockPath()) << ""; }
    ASSERT_EQ(::chmod(lockPath().c_str(), 0600), 0);
    Holder other(kName, kNobody);
    EXPECT_EQ(other.result(), kGuardOtherAccount);
}

TEST_F(GuardTest, WizardGuardClaimsTheWizardsName) {
    rw::WizardGuard first = rw::acquireWizardGuard(rw::kWizardGuardName);
    ASSERT_EQ(first.result, rw::kWizardGuardOwned);
    EXPECT_TRUE(first.handle.held());
    EXPECT_TRUE(std::filesystem::exists(lockPath()));
    rw::WizardGuard second = rw::acquireWizardGuard(rw::kWizardGuardName);
    EXPECT_EQ(second.result, rw::kWizardOpen);
    EXPECT_FALSE(second.handle.held());

    rw::WizardGuard none = rw::acquireWizardGuard(nullptr);
    EXPECT_EQ(none.result, rw::kWizardGuardOwned);
    EXPECT_FALSE(none.handle.held());
}

} // namespace
