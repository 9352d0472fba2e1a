// rw_process_bench: whole raidwiz processes timed side by side, in one run, for the ratios that
// matter to a user who starts raidwiz from a script or a terminal:
//   scripted create over 50 drives / raidwiz --help
//   raidwiz --help / /bin/true (both started the same way: by rw_bench_launch, bench/launch.c,
//   with posix_spawn, then wait4)
//   scripted create over 1000 drives / over 2 drives
//   peak resident set of a scripted create
//   Qt: command to first painted page (offscreen) / a plain QWizard showing the same page (the
//   same watermark, texts and fonts), and / a bare Qt dialog of the same size
//   Linux backend (root only): raidwiz --backend linux show over 4 and 48 loop devices of its
//   own / lsblk over the same devices with the same columns, and a scripted dry-run create
//   over 48 of them / that show
// Each pair runs in alternating order (A B, B A, ...) so that a load change on the machine hits
// both sides alike; the medians of the rounds are compared. Wall time and CPU time (user +
// system, from wait4) are both reported; CPU time is the steadier one on a busy machine.
//
//   rw_process_bench [--rounds N] [--bin FOLDER] [--callgrind VALGRIND] [--keep] [--only-linux]
// FOLDER holds raidwiz (default: the folder of this program). The Qt pairs need raidwiz-qt,
// rw_bench_first_paint.so, rw_bench_plain_wizard and rw_bench_bare_dialog there; they are left
// out without them. The Linux backend's pairs are left out, with the reason, when this program
// is not root or a tool they need is missing; --only-linux runs them alone.
#include "BenchMachine.h"
#include "LoopDevices.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
    long maxRssKiB = 0;
};

struct Command {
    std::string name;
    std::vector<std::string> argv;
    std::vector<std::string> env; // added to this program's environment
    std::string output;           // standard output goes here (empty: /dev/null)
    std::function<void()> before; // outside the timing
    std::string errors;           // standard error goes here (empty: /dev/null)
};

// The launcher that starts every command (bench/launch.c), beside this program.
std::string& launcherPath() {
    static std::string path;
    return path;
}

// Runs `c` once through the launcher; exits the program when it cannot be started or does not
// end with status 0.
Sample runOnce(const Command& c) {
    if (c.before)
        c.before();
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
        envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), c.env.begin(), c.env.end());
    std::vector<char*> envp, argv;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = c.argv;
    args.insert(args.begin(), launcherPath());
    for (auto& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        std::cerr << "rw_process_bench: no pipe: " << std::strerror(errno) << "\n";
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string out = c.output.empty() ? "/dev/null" : c.output;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string err = c.errors.empty() ? "/dev/null" : c.errors;
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 3 of the launcher only (dup2 clears close-on-exec of the copy).
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);

    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    if (failed != 0) {
        std::cerr << "rw_process_bench: cannot start " << argv[0] << ": " << std::strerror(failed)
                  << "\n";
        std::exit(1);
    }
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(report[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(report[0]);
    int launcherStatus = 0;
    while (::waitpid(pid, &launcherStatus, 0) < 0 && errno == EINTR) {
    }
    long long wallNs = 0, userUs = 0, systemUs = 0;
    long maxRss = 0;
    int status = -1;
    if (!WIFEXITED(launcherStatus) || WEXITSTATUS(launcherStatus) != 0 ||
        std::sscanf(text.c_str(), "%lld %lld %lld %ld %d", &wallNs, &userUs, &systemUs, &maxRss,
                    &status) != 5) {
        std::cerr << "rw_process_bench: " << c.name << " could not be started and measured\n";
        std::exit(1);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "rw_process_bench: " << c.name << " ended with status "
                  << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n";
        std::exit(1);
    }
    return {static_cast<double>(wallNs) / 1e6, static_cast<double>(userUs + systemUs) / 1e3,
            maxRss};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
    double wallMs, cpuMs;
    long maxRssKiB;
};

Figures figuresOf(const std::vector<Sample>& samples) {
    std::vector<double> wall, cpu;
    long rss = 0;
    for (const Sample& s : samples) {
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
        rss = std::max(rss, s.maxRssKiB);
    }
    return {median(wall), median(cpu), rss};
}

// Runs a and b in alternating order, `rounds` times each, after one unmeasured run of each.
std::pair<Figures, Figures> pair(const Command& a, const Command& b, int rounds) {
    runOnce(a);
    runOnce(b);
    std::vector<Sample> sa, sb;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            sa.push_back(runOnce(a));
            sb.push_back(runOnce(b));
        } else {
            sb.push_back(runOnce(b));
            sa.push_back(runOnce(a));
        }
    }
    return {figuresOf(sa), figuresOf(sb)};
}

std::string fixed(double v, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
    return buffer;
}

void row(const std::string& what, const Figures& a, const Figures& b, double limit) {
    const double wall = a.wallMs / b.wallMs, cpu = a.cpuMs / b.cpuMs;
    std::cout << "| " << what << " | " << fixed(a.wallMs, 3) << " / " << fixed(b.wallMs, 3)
              << " ms | " << fixed(wall, 2) << " | " << fixed(a.cpuMs, 3) << " / "
              << fixed(b.cpuMs, 3) << " ms | " << fixed(cpu, 2) << " | <= " << fixed(limit, 2)
              << " | " << (wall <= limit ? "yes" : "no") << " |\n";
}

std::string readText(const std::string& path);

// The instructions `c` executes in user space, counted by callgrind (one run: the count hardly
// varies). The kernel's share (starting the process, mapping libraries, fsync) is not in it.
double instructions(const Command& c, const std::string& valgrind, const std::string& dir) {
    Command counted = c;
    // raidwiz hands a Qt run to raidwiz-qt with exec: the count follows it into raidwiz-qt
    // (callgrind reports the program that ends the process; raidwiz's short part before the
    // exec is not in it). Every count reported is added up.
    counted.argv.insert(counted.argv.begin(), {valgrind, "--tool=callgrind", "--trace-children=yes",
                                               "--callgrind-out-file=/dev/null"});
    counted.errors = dir + "/callgrind.txt";
    runOnce(counted);
    const std::string report = readText(counted.errors);
    double total = 0;
    bool found = false;
    for (auto at = report.find("refs:"); at != std::string::npos;
         at = report.find("refs:", at + 5)) {
        std::string digits;
        for (std::size_t i = at + 5; i < report.size() && report[i] != '\n'; ++i)
            if (report[i] >= '0' && report[i] <= '9')
                digits += report[i];
        if (digits.empty())
            continue;
        total += std::stod(digits);
        found = true;
    }
    if (!found) {
        std::cerr << "rw_process_bench: no instruction count for " << c.name << "\n";
        std::exit(1);
    }
    return total;
}

std::string programFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? fs::path(std::string(buffer.data(), static_cast<std::size_t>(n)))
                       .parent_path()
                       .string()
                 : std::string(".");
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The Linux backend's pairs over loop devices of this program's own (LoopDevices): show over 4
// and over 48 of them against lsblk over the same devices, and a scripted dry-run create over
// the 48 against that show. raidwiz reads a sysfs tree that holds these devices only (links to
// them, LoopDevices::sysfsOfFirst), so that devices others attached do not count. Prints why
// when the pairs cannot run here; 1 when they could not be carried out.
int linuxPairs(const std::string& raidwiz, const std::string& dir,
               const std::vector<std::string>& common, int rounds) {
    const std::string why = rw::bench::LoopDevices::unavailableReason();
    if (!why.empty()) {
        std::cout << "\n(Linux backend pairs left out: " << why << ")\n";
        return 0;
    }
    constexpr int kFew = 4, kMany = 48;
    rw::bench::LoopDevices loops;
    std::string problem;
    const std::string images = dir + "/loop-images";
    fs::create_directories(images);
    if (!loops.attach(kMany, images, problem) ||
        !loops.sysfsOfFirst(kFew, dir + "/sys" + std::to_string(kFew), problem) ||
        !loops.sysfsOfFirst(kMany, dir + "/sys" + std::to_string(kMany), problem)) {
        std::cerr << "rw_process_bench: loop devices: " << problem << "\n";
        rw::bench::LoopDevices::detachAll();
        return 1;
    }
    const std::string lsblkPath =
        ::access("/usr/bin/lsblk", X_OK) == 0 ? "/usr/bin/lsblk" : "/bin/lsblk";
    auto show = [&](int n) {
        Command c;
        c.name = "show over " + std::to_string(n) + " loop devices";
        c.argv = {raidwiz, "--backend", "linux", "--with-loop-devices", "show"};
        c.env = common;
        c.env.push_back("VEXA_SYSFS_ROOT=" + dir + "/sys" + std::to_string(n));
        return c;
    };
    auto lsblk = [&](int n) {
        Command c;
        c.name = "lsblk over " + std::to_string(n) + " loop devices";
        c.argv = {lsblkPath, "-o",
                  "NAME,SIZE,TYPE,FSTYPE,LABEL,PARTLABEL,UUID,MOUNTPOINTS,MODEL,"
                  "SERIAL,TRAN"};
        for (int i = 0; i < n; ++i)
            c.argv.push_back(loops.devices()[static_cast<std::size_t>(i)]);
        c.env = common;
        return c;
    };
    // The create: master and recovery drive chosen by their lines, Finish prints the plan.
    auto loopName = [&](int i) {
        return fs::path(loops.devices()[static_cast<std::size_t>(i)]).filename().string();
    };
    auto port = [&](int i) { return loopName(i).substr(4); };
    const std::string script = dir + "/linux-create.script";
    std::ofstream(script) << "next\nselect 1005 \"Port " << port(0) << ": Loop device "
                          << loopName(0) << "\"\nnext\nselect 1006 \"Port " << port(1)
                          << ": Loop device " << loopName(1) << "\"\nnext\nnext\nfinish\n";
    Command create = show(kMany);
    create.name = "scripted dry-run create over " + std::to_string(kMany) + " loop devices";
    create.argv = {raidwiz,    "--backend", "linux", "--with-loop-devices",
                   "--script", script,      "create"};

    // Each command must show the devices, and the create must reach its plan.
    for (const Command& c : {show(kFew), show(kMany), lsblk(kFew), lsblk(kMany), create}) {
        Command checked = c;
        checked.output = dir + "/transcript";
        checked.errors = dir + "/errors";
        runOnce(checked);
        const std::string out = readText(checked.output), errors = readText(checked.errors);
        const std::string last =
            loopName(c.name.find(" 4 ") != std::string::npos ? kFew - 1 : kMany - 1);
        const bool fine = c.name == create.name ? errors.find("mdadm --create") != std::string::npos
                                                : out.find(last + "p1") != std::string::npos;
        if (!fine) {
            std::cerr << "rw_process_bench: " << c.name << " did not do its work:\n"
                      << out << errors;
            rw::bench::LoopDevices::detachAll();
            return 1;
        }
    }

    std::cout << "\nLinux backend, " << kMany << " loop devices of 64 MiB attached (GPT, one "
              << "partition, every sixth ext4)\n\n"
              << "| ratio | medians (wall) | wall ratio | medians (CPU) | CPU ratio | "
                 "limit | wall within |\n|---|---|---:|---|---:|---:|---|\n";
    const auto [s4, l4] = pair(show(kFew), lsblk(kFew), rounds);
    row("show / lsblk, 4 loop devices", s4, l4, 1.0);
    const auto [s48, l48] = pair(show(kMany), lsblk(kMany), rounds);
    row("show / lsblk, 48 loop devices", s48, l48, 1.0);
    const auto [c48, s48b] = pair(create, show(kMany), rounds);
    row("dry-run create / show, 48 loop devices", c48, s48b, 1.5);
    // What lsblk does not do here: without udevd's database it prints no file system, label,
    // uuid or partition name, where show probes every device for them. blkid -p makes such
    // probes of the same devices (and more: it looks for signatures on a drive with a table too).
    Command probeAll;
    probeAll.name = "blkid -p over " + std::to_string(kMany) + " loop devices";
    probeAll.argv = {::access("/usr/sbin/blkid", X_OK) == 0 ? "/usr/sbin/blkid" : "/sbin/blkid",
                     "-p", "-o", "export"};
    for (const std::string& device : loops.devices()) {
        probeAll.argv.push_back(device);
        probeAll.argv.push_back(device + "p1");
    }
    probeAll.env = common;
    const auto [s48c, b48] = pair(show(kMany), probeAll, rounds);
    std::cout << "| show / blkid -p, 48 loop devices (no limit: what the probes cost) | "
              << fixed(s48c.wallMs, 3) << " / " << fixed(b48.wallMs, 3) << " ms | "
              << fixed(s48c.wallMs / b48.wallMs, 2) << " | " << fixed(s48c.cpuMs, 3) << " / "
              << fixed(b48.cpuMs, 3) << " ms | " << fixed(s48c.cpuMs / b48.cpuMs, 2) << " | | |\n";
    const double showGrowth = s48.wallMs / s4.wallMs, lsblkGrowth = l48.wallMs / l4.wallMs;
    std::cout << "\n| growth from 4 to 48 loop devices (wall) | show | lsblk | show within |\n"
              << "|---|---:|---:|---|\n| 48 / 4 | " << fixed(showGrowth, 2) << " | "
              << fixed(lsblkGrowth, 2) << " | " << (showGrowth <= lsblkGrowth ? "yes" : "no")
              << " |\n| 48 - 4 (ms) | " << fixed(s48.wallMs - s4.wallMs, 3) << " | "
              << fixed(l48.wallMs - l4.wallMs, 3) << " | |\n";
    std::cout << "\n| peak resident set | KiB | limit |\n|---|---:|---:|\n"
              << "| dry-run create over 48 loop devices | " << c48.maxRssKiB << " | 12288 |\n"
              << "| show over 48 loop devices | " << s48.maxRssKiB << " | |\n"
              << "| lsblk over 48 loop devices | " << l48.maxRssKiB << " | |\n";
    rw::bench::LoopDevices::detachAll();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    std::string bin = programFolder();
    std::string valgrind;
    bool keep = false, onlyLinux = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--bin" && i + 1 < argc)
            bin = argv[++i];
        else if (arg == "--callgrind" && i + 1 < argc)
            valgrind = argv[++i];
        else if (arg == "--keep")
            keep = true;
        else if (arg == "--only-linux")
            onlyLinux = true;
        else {
            std::cerr << "usage: rw_process_bench [--rounds N] [--bin FOLDER] [--callgrind "
                         "VALGRIND] [--keep] [--only-linux]\n";
            return 2;
        }
    }
    launcherPath() = programFolder() + "/rw_bench_launch";
    if (::access(launcherPath().c_str(), X_OK) != 0) {
        std::cerr << "rw_process_bench: no rw_bench_launch beside this program\n";
        return 1;
    }
    const std::string raidwiz = bin + "/raidwiz";
    if (::access(raidwiz.c_str(), X_OK) != 0) {
        std::cerr << "rw_process_bench: no raidwiz in " << bin << "\n";
        return 1;
    }

    char pattern[] = "/tmp/rwbench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) {
        std::cerr << "rw_process_bench: cannot make a temporary folder\n";
        return 1;
    }
    const std::string dir = made;
    fs::create_directories(dir + "/guard");
    const std::string script = dir + "/create.script";
    std::ofstream(script) << "next\nnext\nnext\nnext\nfinish\n";

    const std::vector<std::string> common = {"RAIDWIZ_GUARD_DIR=" + dir + "/guard", "LC_ALL=C"};
    auto create = [&](int drives) {
        const std::string original = dir + "/m" + std::to_string(drives) + ".json";
        std::ofstream(original) << rw::bench::machineOf(drives, false).dump(2);
        const std::string machine = dir + "/machine" + std::to_string(drives) + ".json";
        const std::string journal = dir + "/journal" + std::to_string(drives) + ".jsonl";
        Command c;
        c.name = "create over " + std::to_string(drives) + " drives";
        c.argv = {raidwiz, "--machine", machine, "--journal",
                  journal, "--script",  script,  "create"};
        c.env = common;
        c.before = [original, machine, journal] {
            fs::copy_file(original, machine, fs::copy_options::overwrite_existing);
            std::ofstream(journal, std::ios::trunc);
        };
        return c;
    };
    const Command create2 = create(2), create50 = create(50), create1000 = create(1000);
    Command help{"raidwiz --help", {raidwiz, "--help"}, common, "", nullptr, ""};
    Command truth{"/bin/true", {"/bin/true"}, common, "", nullptr, ""};

    if (onlyLinux) {
        const int status = linuxPairs(raidwiz, dir, common, rounds);
        if (!keep) {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
        return status;
    }

    // Each create must reach Finish and make the volume.
    for (const Command* c : {&create2, &create50, &create1000}) {
        Command checked = *c;
        checked.output = dir + "/transcript";
        runOnce(checked);
        if (readText(checked.output).find("\"result\":12325") == std::string::npos) {
            std::cerr << "rw_process_bench: " << c->name << " did not make the volume\n";
            return 1;
        }
    }

    std::cout << "rounds: " << rounds << " alternating pairs, medians\n\n"
              << "| ratio | medians (wall) | wall ratio | medians (CPU) | CPU ratio | "
                 "limit | wall within |\n|---|---|---:|---|---:|---:|---|\n";
    const auto [c50, h] = pair(create50, help, rounds);
    row("create 50 drives / --help", c50, h, 1.3);
    const auto [h2, t] = pair(help, truth, rounds);
    row("--help / /bin/true", h2, t, 2.5);
    const auto [c1000, c2] = pair(create1000, create2, rounds);
    row("create 1000 drives / 2 drives", c1000, c2, 1.25);

    const std::string plugin = bin + "/raidwiz-qt", shim = bin + "/rw_bench_first_paint.so",
                      bare = bin + "/rw_bench_bare_dialog", plain = bin + "/rw_bench_plain_wizard";
    bool qt = ::access(plugin.c_str(), R_OK) == 0 && ::access(shim.c_str(), R_OK) == 0 &&
              ::access(bare.c_str(), X_OK) == 0 && ::access(plain.c_str(), X_OK) == 0;
    Command page, dialog, textDialog, plainWizard;
    if (qt) {
        std::vector<std::string> qtEnv = common;
        qtEnv.push_back("QT_QPA_PLATFORM=offscreen");
        page = create(50);
        page.name = "raidwiz --ui qt create, first page";
        page.argv = {raidwiz,      "--machine", page.argv[2], "--journal",
                     page.argv[4], "--ui",      "qt",         "create"};
        page.env = qtEnv;
        page.env.push_back("LD_PRELOAD=" + shim);
        dialog = Command{"bare dialog", {bare}, qtEnv, "", nullptr, ""};
        textDialog =
            Command{"dialog with a line of text", {bare, "--text"}, qtEnv, "", nullptr, ""};
        plainWizard = Command{"plain QWizard page", {plain}, qtEnv, "", nullptr, ""};
        const auto [p0, w0] = pair(page, plainWizard, rounds);
        row("Qt first page / plain QWizard page", p0, w0, 1.1);
        const auto [p, d] = pair(page, dialog, rounds);
        row("Qt first page / bare dialog", p, d, 1.4);
        const auto [p2, t2] = pair(page, textDialog, rounds);
        row("Qt first page / dialog with a line of text", p2, t2, 1.4);
    }

    std::cout << "\n| peak resident set | KiB | limit |\n|---|---:|---:|\n"
              << "| create over 50 drives | " << c50.maxRssKiB << " | 12288 |\n"
              << "| create over 1000 drives | " << c1000.maxRssKiB << " | 12288 |\n"
              << "| raidwiz --help | " << h.maxRssKiB << " | |\n";
    if (!valgrind.empty()) {
        std::cout << "\n| instructions (callgrind, user space only) | count | ratio |\n"
                     "|---|---:|---:|\n";
        const double i2 = instructions(create2, valgrind, dir),
                     i50 = instructions(create50, valgrind, dir),
                     i1000 = instructions(create1000, valgrind, dir),
                     ih = instructions(help, valgrind, dir);
        auto line = [](const std::string& what, double n, double base) {
            std::cout << "| " << what << " | " << fixed(n, 0) << " | "
                      << (base > 0 ? fixed(n / base, 2) : std::string()) << " |\n";
        };
        line("raidwiz --help", ih, 0);
        line("create 2 drives", i2, 0);
        line("create 50 drives (/ --help)", i50, ih);
        line("create 1000 drives (/ 2 drives)", i1000, i2);
        if (qt) {
            const double ip = instructions(page, valgrind, dir),
                         id = instructions(dialog, valgrind, dir),
                         it = instructions(textDialog, valgrind, dir),
                         iw = instructions(plainWizard, valgrind, dir);
            line("plain QWizard page", iw, 0);
            line("bare dialog", id, 0);
            line("dialog with a line of text", it, 0);
            line("Qt first page (/ plain QWizard page)", ip, iw);
            line("Qt first page (/ bare dialog)", ip, id);
            line("Qt first page (/ dialog with a line of text)", ip, it);
        }
    }
    if (!qt)
        std::cout << "\n(Qt pairs left out: raidwiz-qt, rw_bench_first_paint.so, "
                     "rw_bench_plain_wizard or rw_bench_bare_dialog missing in "
                  << bin << ")\n";
    const int status = linuxPairs(raidwiz, dir, common, rounds);
    if (keep) {
        std::cout << "\nmachines, script and guard folder kept in " << dir << "\n";
        return status;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return status;
}
