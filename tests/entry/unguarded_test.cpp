// A wizard whose machine-wide guard cannot be made (a host sandboxed without sockets): the run
// goes on unguarded, says so on standard error, and a second wizard in the same process is still
// refused with the guard's text, leaving the open wizard's record alone.
#include "entry/RecordingFrontEnd.h"
#include "entry/WizardData.h"
#include "entry/wizardGuard.h"
#include "lib/TandoWiz.h"
#include "platform/ui/Window.h"
#include "support/Machines.h"
#include "support/TempMachine.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kBusyText =
    "Please close or complete the open wizard before launching a new wizard.";

// Makes every socket() of this process fail with EAFNOSUPPORT, as a sandbox does.
bool forbidSockets() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socket, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EAFNOSUPPORT & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Exit statuses of the child, each naming the first thing that went wrong.
enum Outcome : int {
    kAllHeld = 0,
    kNoSandbox = 10,
    kNoSheet,
    kNestedNotRefused,
    kWrongMessage,
    kRecordTouched,
    kSecondSheet,
    kOuterNotFinished,
    kMarkLeft,
};

int runInSandbox() {
    if (!forbidSockets())
        return kNoSandbox;
    rw::test::RecordingFrontEnd frontEnd;
    rw::ui::ConsoleWindow console;
    int outcome = kNoSheet;
    frontEnd.user = [&](rw::ui::Sheet& sheet) {
        rw::WizardData before;
        std::memcpy(&before, rw::wizardRecord(), sizeof before);
        for (const auto& nested : {+[](void* p) { return TandoWizModify("Backup", p); },
                                   +[](void* p) { return TandoWizCreate(p); }}) {
            frontEnd.messages.clear();
            if (nested(&console) != -1) {
                outcome = kNestedNotRefused;
                return;
            }
            if (frontEnd.messages.size() != 1 || frontEnd.messages[0].text != kBusyText) {
                outcome = kWrongMessage;
                return;
            }
        }
        if (std::memcmp(&before, rw::wizardRecord(), sizeof before) != 0) {
            outcome = kRecordTouched;
            return;
        }
        if (frontEnd.sheets.size() != 1) {
            outcome = kSecondSheet;
            return;
        }
        outcome = sheet.isOpen() ? kAllHeld : kOuterNotFinished;
    };
    TandoWizCreate(&console);
    // The mark ends with the run: the next wizard opens.
    frontEnd.user = nullptr;
    frontEnd.sheets.clear();
    frontEnd.messages.clear();
    TandoWizCreate(&console);
    if (outcome == kAllHeld && (frontEnd.sheets.size() != 1 || !frontEnd.messages.empty()))
        outcome = kMarkLeft;
    return outcome;
}

TEST(UnguardedWizard, RunsSaysSoAndStillRefusesANestedWizard) {
    rw::test::TempMachine machine(rw::test::machines::disks(3));
    const std::string errPath = machine.dir() + "/err.txt";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (err < 0 || ::dup2(err, 2) < 0)
            ::_exit(99);
        ::_exit(runInSandbox());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoSandbox)
        GTEST_SKIP() << "this kernel does not take a seccomp filter";
    EXPECT_EQ(WEXITSTATUS(status), kAllHeld);
    std::ifstream in(errPath);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("the one-wizard guard cannot be used (no socket: "), std::string::npos)
        << err;
    EXPECT_NE(err.find("this wizard runs without it"), std::string::npos) << err;
}

} // namespace
