// The machine-wide guard: one holder across threads, processes and accounts; released when the
// holder ends, crash included; nothing in the file system can redirect, block or disable it.
#include "HeldChild.h"
#include "entry/GuardFolder.h"
#include "entry/wizardGuard.h"
#include "platform/guard/NamedGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using rw::guard::claimNamedGuard;
using rw::guard::guardAddress;
using rw::guard::kGuardHeld;
using rw::guard::kGuardOtherAccount;
using rw::guard::kGuardOwned;

// Claims the guard's name from this thread, another thread and child processes, and checks who is
// refused, what a refusal reports and when the name is free again. Holder and Squatter each run a
// child that sends one character and then keeps its socket; a test reads that character before
// making its own claim, so the child is known to have come first. The fixture's folder path serves
// as a private scope, passed through RAIDWIZ_GUARD_DIR, which a claim reads when it is made.
// Handles and children release in destructors, so the braces inside a test decide who holds the
// name.
constexpr const char* kName = "Global\\RAID_WIZARD_ACTIVE";
// Used as both group and user id of the second account. The squatting test also spells the number
// out in the text it expects, so the two must change together.
constexpr uid_t kNobody = 65534;

// The iterator's own descriptor is listed too: with only 0, 1 and 2 open this gives 4. The extra
// one is in both counts of a comparison, so it cancels out.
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
              // The group goes first, because after setuid() has given up root the process may no
              // longer change its group. A failure returns before report(), so the test sees no
              // result instead of a claim made under the wrong account.
              if (uid != static_cast<uid_t>(-1) && (::setgid(uid) != 0 || ::setuid(uid) != 0))
                  return 99;
              // The claim must stay a local that outlives hold(): its handle keeps the name taken
              // while the child waits, and returning from the lambda gives it up.
              rw::guard::GuardClaim claim = claimNamedGuard(name);
              // The result travels as one digit, so this works only for values from 0 to 9.
              report(static_cast<char>('0' + claim.result));
              hold();
              return 0;
          }) {}
    // The child's claim result, or -1 when it reported none.
    int result() {
        const int c = child_.reported();
        // A missing report is passed on as -1; subtracting '0' from it would give -49, which says
        // nothing to a reader of the failure.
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
};

// A process that is no wizard but binds the guard's name itself, as any account can (under
// another account when `uid` is given), listening or not; it holds the name until killed.
class Squatter {
public:
    Squatter(bool listens, uid_t uid = static_cast<uid_t>(-1))
        : child_([listens, uid](const auto& report, const auto& hold) {
              if (uid != static_cast<uid_t>(-1) && (::setgid(uid) != 0 || ::setuid(uid) != 0))
                  return 99;
              // Built from the same name and scope as a real claim, so the two collide. With
              // another scope the squatter would hold an unrelated name and the tests would find
              // the guard free.
              const std::string name = guardAddress(kName, rw::guard::guardScope());
              sockaddr_un address{};
              address.sun_family = AF_UNIX;
              // Byte 0 of sun_path stays NUL from the initialiser, which puts the name into
              // Linux's abstract namespace: no file appears, and the kernel frees the name when
              // the socket closes.
              std::memcpy(address.sun_path + 1, name.data(), name.size());
              const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
              // In an abstract name each byte within the length counts, trailing NULs included.
              // Passing sizeof address would bind a longer, padded name that does not collide with
              // the guard's.
              const auto length =
                  static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
              // Binding alone takes the name. Without listen() a connection to it is refused,
              // which gives the case of a holder that cannot be asked who it is.
              const bool bound = fd >= 0 &&
                                 ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                                 (!listens || ::listen(fd, 1) == 0);
              report(bound ? 'b' : 'x');
              hold();
              return 0;
          }) {}
    bool bound() { return child_.reported() == 'b'; }
    pid_t pid() const { return child_.pid(); }

private:
    rw::test::HeldChild child_;
};

// What a refused wizard says on standard error (the message box says text 154 alone).
std::string refusalNote() {
    // The process id keeps test processes that run side by side from overwriting each other's
    // note.
    const std::string path = "/tmp/rw-guard-note-" + std::to_string(::getpid());
    // Keeps the real standard error so that it can be put back; between the two dup2() calls
    // anything written to descriptor 2 lands in the file, failure messages included.
    const int saved = ::dup(2);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    ::close(file);
    {
        // Needs a holder in place already. The inner block destroys the refused guard before
        // standard error is restored, so its whole life is captured.
        rw::WizardGuard refused = rw::acquireWizardGuard(rw::kWizardGuardName);
        EXPECT_NE(refused.result, rw::kWizardGuardOwned);
    }
    ::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

// Any account can hold the name without being a wizard; the refused user is told by the
// kernel who it is, so that it can be found and ended.
TEST_F(GuardTest, ARefusedClaimIsToldWhoHoldsTheName) {
    Squatter squatter(true);
    ASSERT_TRUE(squatter.bound());
    const rw::guard::GuardClaim claim = claimNamedGuard(kName);
    EXPECT_EQ(claim.result, kGuardHeld);
    // The squatter was started without a uid, so it runs under this process's own account.
    EXPECT_EQ(claim.holderUid, static_cast<long>(::geteuid()));
    EXPECT_EQ(claim.holderPid, static_cast<long>(squatter.pid()));
    const std::string note = refusalNote();
    EXPECT_NE(note.find("RaidWizTando: the one-wizard guard is held by process " +
                        std::to_string(squatter.pid()) + " of account " +
                        std::to_string(::geteuid())),
              std::string::npos)
        << note;
}

TEST_F(GuardTest, AHolderThatTakesNoConnectionsIsSaidToBeUnknown) {
    Squatter squatter(false);
    ASSERT_TRUE(squatter.bound());
    const rw::guard::GuardClaim claim = claimNamedGuard(kName);
    EXPECT_EQ(claim.result, kGuardHeld);
    // -1 stands for an unknown holder. The claim is still refused, since the name is taken whether
    // or not its holder answers.
    EXPECT_EQ(claim.holderUid, -1);
    EXPECT_EQ(refusalNote(), "RaidWizTando: the one-wizard guard is held by a process that does "
                             "not say which (it takes no connections)\n");
}

TEST_F(GuardTest, SecondClaimInTheSameThreadIsRefusedUntilReleased) {
    rw::guard::GuardClaim first = claimNamedGuard(kName);
    ASSERT_EQ(first.result, kGuardOwned);
    ASSERT_TRUE(first.handle.held());

    // Counted while the first claim is open, so its descriptor is in both numbers and a difference
    // can only come from the second claim.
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
    // join() comes before the read of other, so the result is there and the two threads never
    // touch it at once.
    std::thread([&] { other = claimNamedGuard(kName).result; }).join();
    EXPECT_EQ(other, kGuardHeld);
}

TEST_F(GuardTest, AnotherProcessIsRefusedBothWays) {
    {
        // The inner block ends this hold. Without it the child started below would be refused
        // instead of owning the guard.
        rw::guard::GuardClaim held = claimNamedGuard(kName);
        ASSERT_EQ(held.result, kGuardOwned);
        Holder child(kName);
        EXPECT_EQ(child.result(), kGuardHeld);
    }
    Holder child(kName);
    ASSERT_EQ(child.result(), kGuardOwned);
    // The claim is a temporary, gone at the end of the statement, so it cannot stand in the way of
    // the claim after release().
    EXPECT_EQ(claimNamedGuard(kName).result, kGuardHeld);
    child.release();
    EXPECT_EQ(claimNamedGuard(kName).result, kGuardOwned);
}

TEST_F(GuardTest, HolderKilledWithSigkillLocksNobodyOut) {
    Holder child(kName);
    ASSERT_EQ(child.result(), kGuardOwned);
    ASSERT_EQ(claimNamedGuard(kName).result, kGuardHeld);
    // SIGKILL lets no destructor run in the child. The name comes free only because the kernel
    // closes a dead process's sockets.
    child.kill9();
    rw::guard::GuardClaim after = claimNamedGuard(kName);
    EXPECT_EQ(after.result, kGuardOwned);
    EXPECT_TRUE(after.handle.held());
}

TEST_F(GuardTest, DistinctNamesAreDistinctGuards) {
    // The separators are escaped differently, as %5C and %2F, so the two names stay apart instead
    // of both being read as a path.
    rw::guard::GuardClaim a = claimNamedGuard("Global\\A");
    rw::guard::GuardClaim b = claimNamedGuard("Global/A");
    EXPECT_EQ(a.result, kGuardOwned);
    EXPECT_EQ(b.result, kGuardOwned);
    EXPECT_TRUE(a.handle.held() && b.handle.held());
}

TEST(GuardAddress, DistinctNamesAndScopesGiveDistinctSocketNames) {
    EXPECT_EQ(guardAddress("Global\\RAID_WIZARD_ACTIVE", ""),
              "raidwiz-guard/Global%5CRAID_WIZARD_ACTIVE");
    EXPECT_EQ(guardAddress("../x", ""), "raidwiz-guard/%2E%2E%2Fx");
    // The length is given because a plain C string would end at the NUL and test the name "a"
    // instead.
    EXPECT_EQ(guardAddress(std::string("a\0b", 3), ""), "raidwiz-guard/a%00b");
    EXPECT_EQ(guardAddress("", ""), "");
    // A private scope of any length gives 16 hex digits of its own.
    const std::string scoped = guardAddress("G", "/tmp/one");
    // The 14 characters of the prefix, 16 hex digits, a slash and the G make 32. The scope of 4000
    // characters below must come to the same length.
    ASSERT_EQ(scoped.size(), std::string("raidwiz-guard/").size() + 16 + 2);
    EXPECT_EQ(scoped.rfind("raidwiz-guard/", 0), 0u);
    EXPECT_NE(scoped, guardAddress("G", "/tmp/two"));
    EXPECT_EQ(guardAddress("G", std::string(4000, 'x')).size(), scoped.size());
    // The socket name (107 bytes after its NUL) bounds the guard's name.
    EXPECT_EQ(guardAddress(std::string(93, 'x'), "").size(), 107u);
    // The prefix takes 14 bytes, so 93 more reach exactly 107 and 94 would need 108. A name too
    // long gives no address instead of a cut one, which could equal another guard's.
    EXPECT_EQ(guardAddress(std::string(94, 'x'), ""), "");
}

TEST_F(GuardTest, LeavesNothingInTheFileSystem) {
    rw::guard::GuardClaim held = claimNamedGuard(kName);
    ASSERT_EQ(held.result, kGuardOwned);
    EXPECT_TRUE(held.handle.held());
    EXPECT_TRUE(held.problem.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path()));
}

TEST(GuardScope, NeedsNoFolderToExist) {
    ::setenv("RAIDWIZ_GUARD_DIR", "/nonexistent-raidwiz/deeper/guard", 1);
    // Both claims are made before the variable is unset, because each reads its scope at that
    // moment; a later one would look in a different scope.
    rw::guard::GuardClaim claim = claimNamedGuard(kName);
    const int second = claimNamedGuard(kName).result;
    ::unsetenv("RAIDWIZ_GUARD_DIR");
    EXPECT_EQ(claim.result, kGuardOwned);
    EXPECT_TRUE(claim.handle.held());
    EXPECT_EQ(second, kGuardHeld);
}

TEST_F(GuardTest, PrivateScopesNeverMeet) {
    rw::guard::GuardClaim mine = claimNamedGuard(kName);
    ASSERT_TRUE(mine.handle.held());
    ::setenv("RAIDWIZ_GUARD_DIR", (folder.path() + "-other").c_str(), 1);
    // Only the scope has changed since the first claim, which is still held. The variable is then
    // set back to the fixture's path.
    rw::guard::GuardClaim other = claimNamedGuard(kName);
    ::setenv("RAIDWIZ_GUARD_DIR", folder.path().c_str(), 1);
    EXPECT_EQ(other.result, kGuardOwned);
    EXPECT_TRUE(other.handle.held());
}

// Claims under another account need a second account: root can take the part of nobody.
class GuardAccountTest : public GuardTest {
protected:
    void SetUp() override {
        // A skip in SetUp() also keeps the test body from running; without root the children could
        // not change account and would report nothing.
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

TEST_F(GuardAccountTest, AnotherAccountSquattingIsNamed) {
    Squatter squatter(true, kNobody);
    ASSERT_TRUE(squatter.bound());
    const rw::guard::GuardClaim claim = claimNamedGuard(kName);
    EXPECT_EQ(claim.result, kGuardOtherAccount);
    EXPECT_EQ(claim.holderUid, static_cast<long>(kNobody));
    const std::string note = refusalNote();
    EXPECT_NE(note.find("process " + std::to_string(squatter.pid()) + " of account 65534"),
              std::string::npos)
        << note;
}

TEST_F(GuardAccountTest, OurHoldIsReportedToAnotherAccount) {
    rw::guard::GuardClaim mine = claimNamedGuard(kName);
    ASSERT_EQ(mine.result, kGuardOwned);
    Holder other(kName, kNobody);
    EXPECT_EQ(other.result(), kGuardOtherAccount);
    other.release();
    // Our handle has to close before the next child starts, or that child would be refused as
    // well.
    mine.handle.close();
    Holder later(kName, kNobody);
    EXPECT_EQ(later.result(), kGuardOwned) << "our released guard serves the next account";
}

TEST_F(GuardTest, WizardGuardClaimsTheWizardsName) {
    {
        rw::WizardGuard first = rw::acquireWizardGuard(rw::kWizardGuardName);
        ASSERT_EQ(first.result, rw::kWizardGuardOwned);
        EXPECT_TRUE(first.handle.held());
        // A plain claim on the same name is refused, which shows that the wizard's guard takes the
        // real machine-wide name and not just a mark in this process.
        EXPECT_EQ(claimNamedGuard(rw::kWizardGuardName).result, kGuardHeld);
        rw::WizardGuard second = rw::acquireWizardGuard(rw::kWizardGuardName);
        EXPECT_EQ(second.result, rw::kWizardOpen);
        EXPECT_FALSE(second.handle.held());
    }
    // Comes after the block because an open wizard would refuse this claim too. A null name yields
    // an owned result with no handle, so callers must not take "owned" to mean that a handle is
    // held.
    rw::WizardGuard none = rw::acquireWizardGuard(nullptr);
    EXPECT_EQ(none.result, rw::kWizardGuardOwned);
    EXPECT_FALSE(none.handle.held());
}

// A run that goes on without a guard handle (here: a null name) still marks a wizard as open in
// this process: a second claim is refused, and the mark ends with the run.
TEST_F(GuardTest, UnguardedRunStillRefusesASecondWizardInTheProcess) {
    {
        rw::WizardGuard unguarded = rw::acquireWizardGuard(nullptr);
        ASSERT_EQ(unguarded.result, rw::kWizardGuardOwned);
        ASSERT_FALSE(unguarded.handle.held());
        EXPECT_TRUE(rw::wizardOpenInProcess());
        rw::WizardGuard nested = rw::acquireWizardGuard(rw::kWizardGuardName);
        EXPECT_EQ(nested.result, rw::kWizardOpen);
        EXPECT_FALSE(nested.handle.held());
        int fromThread = -1;
        std::thread([&] {
            fromThread = rw::acquireWizardGuard(rw::kWizardGuardName).result;
        }).join();
        EXPECT_EQ(fromThread, rw::kWizardOpen);
        // The mark moves along with the guard. The new owner is declared inside the block, so the
        // mark ends at the closing brace.
        rw::WizardGuard moved = std::move(unguarded);
        // Must leave the mark alone: clearing it here would let a second wizard open while the
        // moved guard is still alive.
        unguarded.release(); // the moved-from guard holds nothing
        EXPECT_TRUE(rw::wizardOpenInProcess());
    }
    EXPECT_FALSE(rw::wizardOpenInProcess());
    rw::WizardGuard next = rw::acquireWizardGuard(rw::kWizardGuardName);
    EXPECT_EQ(next.result, rw::kWizardGuardOwned);
    EXPECT_TRUE(next.handle.held());
}

} // namespace
