// Saving: other processes see the change, writers do not lose each other's changes, a process
// killed while saving never leaves a file that does not parse, handles stay stable, the default
// machine file is created from the sample, and the parsed copy is reused while the file stays.
#include "Machines.h"
#include "vexa/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace rw::test {
namespace {

// Collects what a shell command prints. The exit status is dropped and a failed popen gives an
// empty string, so a failure shows itself only as output that differs from the expected. Lines
// longer than the buffer arrive in pieces and are joined again by the appending.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    ::pclose(p);
    return out;
}

TEST(VexaPersistence, AVolumeCreatedHereIsSeenByAnotherProcess) {
    TempMachine tm(raid1Machine());
    std::array<VexaHandle, 50> t{};
    t[0] = kD1;
    t[1] = kD2;
    Vexa vexa(false);
    auto r = volumeRequest(t, 200, "Recovery_0000", 5, 0, 2, kD1, kD1);
    ASSERT_EQ(vexa.applyAction(0, CreateVolume, r.data()), 0);
    // The child inherits this process's environment and starts with nothing in memory, so what it
    // prints has come through the file.
    EXPECT_EQ(run(binFolder() + "/vexa_helper volumes"), "Mirror\nRecovery_0000\n");
}

// Four processes each rename a volume of their own 15 times in the same file. A save made from an
// outdated copy would put back an older name of a neighbour's volume, or drop its change, which
// the final names can show.
TEST(VexaPersistence, WritersInSeveralProcessesLoseNothing) {
    Json m = raid1Machine();
    m["volumes"] = Json::array();
    m["arrays"] = Json::array();
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        m["arrays"].push_back({{"id", "a" + n}, {"handle", 100 + i}, {"members", Json::array()}});
        m["volumes"].push_back(
            {{"id", "v" + n}, {"handle", 200 + i}, {"name", "V" + n}, {"array", "a" + n}});
    }
    TempMachine tm(m);
    constexpr int kRenames = 15;
    std::vector<pid_t> children;
    for (int i = 0; i < 4; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child works on the one volume with handle 200 + i and leaves through _exit, so
        // neither the destructors of the parent's objects nor the test framework's own ending run
        // a second time. Its exit status is 0 when no rename failed, else 1.
        if (pid == 0) {
            static const std::array<VexaHandle, 50> empty{};
            int failures = 0;
            for (int k = 1; k <= kRenames; ++k) {
                Vexa vexa(false);
                ::VolumeRequest req;
                req.set(vexa::layout::volumeRequest::objectHandle,
                        static_cast<VexaHandle>(200 + i));
                req.set(vexa::layout::volumeRequest::memberHandles,
                        Vexa::shareTable(empty.data(), 50));
                req.setVolumeName("P" + std::to_string(i) + "-" + std::to_string(k));
                // Failures are counted rather than asserted, since an assertion failing in the
                // child would not reach the parent's results; the exit status carries the outcome
                // over.
                failures += vexa.applyAction(0, ModifyVolume, req.data()) != 0;
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // WEXITSTATUS has a meaning just for a normal exit, so WIFEXITED is tested first; a child
        // that crashed fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Json after = tm.read();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after["volumes"][static_cast<std::size_t>(i)]["name"],
                  "P" + std::to_string(i) + "-" + std::to_string(kRenames));
    // One line per call from four writers at once: 4 x 15 = 60, so no process may lose or
    // overwrite another's journal lines.
    EXPECT_EQ(tm.journal().size(), 4u * kRenames);
}

TEST(VexaPersistence, KillingAWriterAgainAndAgainNeverLeavesABrokenFile) {
    TempMachine tm(recoveryMachine());
    // The fixed seed gives the same sequence of delays in each run, though where in a save the
    // kill falls still depends on timing.
    std::mt19937 random(12345);
    const std::string helper = binFolder() + "/vexa_helper";
    for (int round = 0; round < 25; ++round) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::execl(helper.c_str(), helper.c_str(), "churn", std::to_string(kV0).c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The wait runs from 2000 to 21999 microseconds: a random value of 45000, for example,
        // leaves 5000 after the remainder and waits 7000. Varying it spreads the kills over
        // different points of the helper's work.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The helper must have died from the signal. Had it ended by itself, for instance with 127
        // because execl failed, the round would not have interrupted a writer.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper stopped by itself, status " << status;
        Json parsed;
        ASSERT_NO_THROW(parsed = Json::parse(fileText(tm.path()))) << "round " << round;
        // The file must hold a whole state: the starting name or one of the two other names
        // allowed here. As the names differ in length, a file overwritten in place could also keep
        // a tail of the longer text and fail to parse.
        const std::string name = parsed["volumes"][0]["name"];
        EXPECT_TRUE(name == "Keep" || name == "Short" || name == "A longer name 01") << name;
        EXPECT_FALSE(vexa::sim::machineProblem().has_value());
    }
    // The next save sweeps away what killed writers left behind.
    Vexa vexa(false);
    ASSERT_EQ(vexa.applyAction(kV0, SwitchUpdatePolicy, nullptr), 0);
    // The prefix ends in a dot, so machine.json itself does not match, but a name such as
    // .machine.json.x does.
    for (const auto& e : std::filesystem::directory_iterator(tm.dir()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".machine.json.")) << e.path();
}

// The file starts without any handles, so the ones used here are given out on reading. They must
// reach the file with the next save, or a later reader could number the objects differently.
TEST(VexaPersistence, HandlesAreWrittenBackAndStayWhenTheFileGrows) {
    Json m = recoveryMachine();
    for (auto& section : {"ports", "disks", "arrays", "volumes"})
        for (auto& o : m[section])
            o.erase("handle");
    TempMachine tm(m);
    VexaHandle before = 0;
    {
        Vexa vexa(false);
        before = vexa.getHandle("Keep");
        ASSERT_NE(before, 0u);
        // The policy switch has nothing to do with handles; it is here because it saves, and the
        // save must write them for the disks too.
        ASSERT_EQ(vexa.applyAction(before, SwitchUpdatePolicy, nullptr), 0);
    }
    Json saved = tm.read();
    EXPECT_EQ(saved["volumes"][0]["handle"], before);
    for (const auto& d : saved["disks"])
        EXPECT_TRUE(d.contains("handle"));
    // A disk added at the front of the list takes a new handle; the others keep theirs.
    Json extra = disk("new", "p0", 5);
    // Put at the front, the new disk moves each old one by a place. Handles given out by position
    // would now shift; those stored in the file must not.
    saved["disks"].insert(saved["disks"].begin(), extra);
    tm.write(saved);
    Vexa vexa(false);
    EXPECT_EQ(vexa.getHandle("Keep"), before);
    std::array<std::uint8_t, 1477> rec{};
    vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
    // Index 1 is the disk that was first before the insertion, so its handle must still lead to
    // the record with "Model d0".
    const VexaHandle oldFirst = saved["disks"][1]["handle"];
    ASSERT_EQ(vexa.getTable(ObjectTable, rec.data(), oldFirst), 0);
    EXPECT_EQ(vexa::layout::readText(rec.data(), vexa::layout::object::model), "Model d0");
}

TEST(VexaPersistence, DefaultMachineFileIsCreatedFromTheSample) {
    TempMachine tm(Json::object());
    ::unsetenv("VEXA_MACHINE");
    // The state folder does not exist yet, so creating the default file includes creating the
    // folders above it.
    const std::string state = tm.dir() + "/state";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    const std::string path = state + "/raidwiz/machine.json";
    // The path is known before the file exists; asking for it needs no machine.
    EXPECT_EQ(vexa::sim::machinePath(), path);
    {
        Vexa vexa(false);
        EXPECT_EQ(vexa.getCount(Disk, 0, -1, -1), 6u);
        EXPECT_EQ(vexa.getCount(Volume, 0, -1, -1), 0u);
        EXPECT_EQ(vexa.getCount(Disk, 0, 128, 8), 6u);
    }
    // Nothing was changed above, so the questions alone must have created the file.
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string first = fileText(path);
    { Vexa again(false); }
    EXPECT_EQ(fileText(path), first) << "created once";
    std::string error;
    ASSERT_TRUE(vexa::sim::resetToSample(error)) << error;
    EXPECT_EQ(fileText(path), first) << "reset writes the same sample";
    ::unsetenv("XDG_STATE_HOME");
}

// A machine file made read-only is not replaced by a save (the rename would go over it, the
// folder being writable): the change fails with code 6, as root too, and so does a reset.
TEST(VexaPersistence, AReadOnlyFileIsNotReplaced) {
    TempMachine tm(raid1Machine());
    const std::string before = fileText(tm.path());
    ASSERT_EQ(::chmod(tm.path().c_str(), 0444), 0);
    std::array<VexaHandle, 50> t{};
    t[0] = kD1;
    t[1] = kD2;
    {
        Vexa vexa(false);
        auto r = volumeRequest(t, 200, "Recovery_0000", 5, 0, 2, kD1, kD1);
        // The request is the one that succeeds at the end of the test, so the file's mode is what
        // makes the difference.
        EXPECT_EQ(vexa.applyAction(0, CreateVolume, r.data()), 6);
    }
    std::string error;
    EXPECT_FALSE(vexa::sim::resetToSample(error));
    EXPECT_NE(error.find("it is read-only (mode 0444)"), std::string::npos) << error;
    // Checked after both attempts, the change and the reset: neither may have touched the text.
    EXPECT_EQ(fileText(tm.path()), before);
    struct stat st {};
    ASSERT_EQ(::stat(tm.path().c_str(), &st), 0);
    // The mask drops the file type and keeps the mode bits: 0100444 becomes 0444. A replacement
    // file with another mode would show here even if its text were the same.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // Made writable again, the same change is saved.
    ASSERT_EQ(::chmod(tm.path().c_str(), 0644), 0);
    Vexa vexa(false);
    auto r = volumeRequest(t, 200, "Recovery_0000", 5, 0, 2, kD1, kD1);
    EXPECT_EQ(vexa.applyAction(0, CreateVolume, r.data()), 0);
    EXPECT_NE(fileText(tm.path()), before);
}

TEST(VexaPersistence, ResetReplacesEvenABrokenFile) {
    TempMachine tm(Json::object());
    // The text does not parse, so a reset that had to read the old machine first would fail here.
    std::ofstream(tm.path(), std::ios::trunc) << "{ broken";
    std::string error;
    ASSERT_TRUE(vexa::sim::resetToSample(error)) << error;
    EXPECT_FALSE(vexa::sim::machineProblem().has_value());
    Vexa vexa(false);
    EXPECT_EQ(vexa.getCount(Disk, 0, -1, -1), 6u);
}

TEST(VexaPersistence, TheParsedCopyIsReusedWhileTheFileStays) {
    Json m = raid1Machine();
    for (int i = 0; i < 195; ++i)
        m["disks"].push_back(disk("x" + std::to_string(i), "p0", 1000));
    TempMachine tm(m);
    {
        Vexa warm(false); // asked something: a Vexa reads the machine on its first call
        // raid1Machine brings five disks and the loop adds 195, hence 200. This question also
        // fills the copy kept in memory, so the counter read next leaves out the first parse.
        EXPECT_EQ(warm.getCount(Disk, 0, -1, -1), 200u);
    }
    const std::uint64_t reads = vexa::sim::machineFileReads();
    // Each round uses a new Vexa, so the reuse tested here is that of a copy shared within the
    // process, not one held by a single object.
    for (int i = 0; i < 200; ++i) {
        Vexa vexa(false);
        std::array<std::uint8_t, 1477> rec{};
        vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
        ASSERT_EQ(vexa.getTable(ObjectTable, rec.data(), kD1), 0);
    }
    EXPECT_EQ(vexa::sim::machineFileReads(), reads);

    // Rewritten in place at once, same size: the text tells the change.
    m["disks"][1]["model"] = "Model XX";
    tm.write(m);
    Vexa vexa(false);
    std::array<std::uint8_t, 1477> rec{};
    vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
    ASSERT_EQ(vexa.getTable(ObjectTable, rec.data(), kD1), 0);
    EXPECT_EQ(vexa::layout::readText(rec.data(), vexa::layout::object::model), "Model XX");
    // Exactly one more parse: the change was noticed, and the file was not parsed twice for it.
    EXPECT_EQ(vexa::sim::machineFileReads(), reads + 1);
}

TEST(VexaPersistence, AJustWrittenFileIsReadOnceAndItsChangesAreStillSeen) {
    // The file's times are too young to be trusted: without the watch every Vexa would read
    // the whole file again, so a drive list would cost drives x machine size.
    Json m = raid1Machine();
    for (int i = 0; i < 95; ++i)
        m["disks"].push_back(disk("x" + std::to_string(i), "p0", 1000));
    TempMachine tm(m);
    // Uses a new Vexa each time, so every call has to decide afresh whether the copy in memory
    // still holds. EXPECT is used inside because the lambda returns a value, which ASSERT does not
    // allow.
    auto modelOfD1 = [] {
        Vexa vexa(false);
        std::array<std::uint8_t, 1477> rec{};
        vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
        EXPECT_EQ(vexa.getTable(ObjectTable, rec.data(), kD1), 0);
        return vexa::layout::readText(rec.data(), vexa::layout::object::model);
    };
    const std::string before = modelOfD1();
    // Taken after a first reading, so the hundred that follow must add nothing. This counts
    // readings of the text; a text that was read again but not parsed would not show in
    // machineFileReads.
    const std::uint64_t reads = vexa::sim::machineFileTextReads();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(modelOfD1(), before);
    EXPECT_EQ(vexa::sim::machineFileTextReads(), reads);

    // Rewritten in place straight away, same size: still seen.
    for (const char* model : {"Model XX", "Model YY"}) {
        // Two rewrites, since a watch that has seen a change stays changed for good: the second is
        // noticed, and the copy is reusable again, just if a new watch follows the first.
        m["disks"][1]["model"] = model;
        tm.write(m);
        EXPECT_EQ(modelOfD1(), model);
    }
}

TEST(VexaPersistence, ARefusedChangeLeavesTheMachineWholeForTheNextChange) {
    // A change works on the machine's own document: a refusal must hand it back untouched.
    TempMachine tm(recoveryMachine());
    // The whole document is kept as the yardstick, so a side effect on any other object or field
    // shows as well.
    Json expected = tm.read();
    // The same Vexa makes the refused changes and the good one, so the rename starts from whatever
    // the refusals left in memory.
    Vexa vexa(false);
    std::array<VexaHandle, 50> none{};
    // One name starts with a space and the other is empty; both must be refused, and the loop runs
    // two refusals in a row before the good change.
    for (const char* bad : {" x", ""}) {
        auto refused = volumeRequest(none, 2, bad, 5, 0, 2, kD3, kV0);
        EXPECT_NE(vexa.applyAction(0, ModifyVolume, refused.data()), 0) << bad;
    }
    EXPECT_EQ(tm.read(), expected) << "nothing written";
    auto rename = volumeRequest(none, 2, "Renamed", 5, 0, 2, kD3, kV0);
    ASSERT_EQ(vexa.applyAction(0, ModifyVolume, rename.data()), 0);
    expected["volumes"][0]["name"] = "Renamed";
    EXPECT_EQ(tm.read(), expected) << "the save holds every other object and field";
    Vexa later(false);
    EXPECT_EQ(later.getHandle("Renamed"), kV0);
    EXPECT_EQ(later.getCount(Volume, 0, -1, -1), 1u);
}

// Every record, list count and name lookup of the machine as this process sees it now.
std::string everythingSeen() {
    Vexa vexa(false);
    // Without a readable machine a fixed text is returned; otherwise the lists fetched here say
    // which records are read below.
    const auto objects = vexa::sim::machineObjects();
    if (!objects)
        return "no machine";
    std::string seen;
    auto record = [&](VexaHandle h) {
        // A buffer cleared for each record, so bytes a call leaves alone compare as equal. The
        // result code goes in before the raw bytes, so a read that fails is part of the comparison
        // too.
        std::array<std::uint8_t, 1477> rec{};
        vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
        seen += std::to_string(vexa.getTable(ObjectTable, rec.data(), h)) + ":";
        seen.append(rec.begin(), rec.end());
    };
    for (const auto* list : {&objects->ports, &objects->disks, &objects->arrays, &objects->volumes})
        for (VexaHandle h : *list)
            record(h);
    std::array<std::uint8_t, 226> system{};
    vexa::layout::writeU32(system.data(), vexa::layout::system::size, 226);
    seen += std::to_string(vexa.getTable(SystemTable, system.data(), 0));
    seen.append(system.begin(), system.end());
    for (std::int32_t usage : {-1, 1, 8})
        seen += " disks " + std::to_string(vexa.getCount(Disk, 0, -1, usage));
    seen += " volumes " + std::to_string(vexa.getCount(Volume, 0, -1, -1));
    for (VexaHandle a : objects->arrays)
        seen += " members " + std::to_string(vexa.getCount(MemberDisk, a, -1, -1)) + "/" +
                std::to_string(vexa.getCount(ArrayMember, a, -1, -1));
    // Not all three names exist at every step. The answer for a missing one goes into the text as
    // well, so an old name that can still be found after a rename would show.
    for (const char* name : {"Mirror", "Fresh", "Renamed"})
        seen += " " + std::to_string(vexa.getHandle(name));
    // What the partition service stand-in reads: each drive's partitions.
    for (std::uint32_t drive = 0; drive < objects->disks.size(); ++drive) {
        // Asked by position in the disk list, not by handle. No answer is treated like an empty
        // list, but the drive's number is written either way.
        const auto parts = vexa::sim::partitionsOfDrive(drive);
        seen += " drive " + std::to_string(drive) + ":";
        for (const auto& part : parts.value_or(std::vector<vexa::sim::Partition>{}))
            for (const auto& ld : part.logicalDisks)
                seen += "[" + ld.label + "|" + ld.deviceId + "|" + ld.fileSystem + "]";
    }
    return seen;
}

TEST(VexaPersistence, AfterEachChangeThisProcessSeesWhatAFreshReadOfTheFileGives) {
    // A save checks again only what the change touched; what it keeps of the machine before
    // the change must be exactly what reading the written file gives.
    Json m = raid1Machine();
    m["system"]["maxVolumes"] = 3;
    m["faults"]["readFails"] = {"p1"};
    TempMachine tm(m);
    std::array<VexaHandle, 50> pair{};
    pair[0] = kD1;
    pair[1] = kD2;
    std::array<VexaHandle, 50> mirror{};
    mirror[0] = kD3;
    mirror[1] = kD4;
    std::array<VexaHandle, 50> none{};
    const auto create = volumeRequest(pair, 2, "Fresh", 5, 0, 2, kD1, 0);
    const auto toRecovery = volumeRequest(mirror, 2, "Mirror", 5, 0, 1, kD4, kV0);
    const auto rename = volumeRequest(none, 2, "Renamed", 5, 0, 2, kD3, kV0);
    struct Step {
        const char* name;
        VexaHandle handle;
        ActionCode code;
        const ::VolumeRequest* request;
    };
    // The order matters: the swap and the policy switch act on the recovery volume that the second
    // step makes of kV0, and each step starts from the machine the one before it left.
    const Step steps[] = {
        {"create, both drives cleared", 0, CreateVolume, &create},
        {"RAID 1 to recovery volume", 0, ModifyVolume, &toRecovery},
        {"swap", kV0, SwapMasterAndRecovery, nullptr},
        {"policy", kV0, SwitchUpdatePolicy, nullptr},
        {"rename", 0, ModifyVolume, &rename},
    };
    for (const Step& step : steps) {
        {
            Vexa vexa(false);
            ::VolumeRequest request;
            // The call gets a copy because it may write into the request, as a size query does,
            // while the prepared ones are const.
            if (step.request != nullptr)
                request = *step.request;
            ASSERT_EQ(vexa.applyAction(step.handle, step.code,
                                       step.request != nullptr ? request.data() : nullptr),
                      0)
                << step.name;
        }
        // Taken before the file is touched again, so it shows the machine as the save left it in
        // memory. The newline added next changes the text but not its meaning, which makes the
        // second look a full reading of the same machine.
        const std::string kept = everythingSeen();
        // The same file in another spelling: read and checked whole.
        std::ofstream(tm.path(), std::ios::app) << "\n";
        EXPECT_EQ(everythingSeen(), kept) << step.name;
    }
    // The new volume stands behind the one already there, so Fresh is at index 1 while index 0 is
    // the renamed one.
    EXPECT_EQ(tm.read()["volumes"][1]["name"], "Fresh");
    EXPECT_EQ(tm.read()["disks"][1]["partitions"], Json::array()) << "cleared by the create";
}

TEST(VexaPersistence, AWatchedFileIsNeitherStatedNorReadAgainAfterItsOwnSave) {
    Json m = raid1Machine();
    for (int i = 0; i < 95; ++i)
        m["disks"].push_back(disk("x" + std::to_string(i), "p0", 1000));
    TempMachine tm(m);
    auto readD1 = [] {
        Vexa vexa(false);
        std::array<std::uint8_t, 1477> rec{};
        vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
        EXPECT_EQ(vexa.getTable(ObjectTable, rec.data(), kD1), 0);
        EXPECT_EQ(vexa.getCount(Disk, 0, -1, -1), 100u);
    };
    // The first reading fills the copy and starts the watch; the counters are taken after it.
    readD1();
    struct Counts {
        std::uint64_t stats, texts, parses;
    };
    auto counts = [] {
        return Counts{vexa::sim::machineFileStats(), vexa::sim::machineFileTextReads(),
                      vexa::sim::machineFileReads()};
    };
    Counts before = counts();
    for (int i = 0; i < 50; ++i)
        readD1();
    Counts after = counts();
    // All three must stand still: with the watch in place not even the file's times are asked for,
    // although 50 new Vexa objects each asked two questions.
    EXPECT_EQ(after.stats, before.stats);
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(after.parses, before.parses);

    // A Vexa that is never asked anything does not touch the file.
    for (int i = 0; i < 10; ++i)
        Vexa idle(false);
    EXPECT_EQ(counts().stats, after.stats);

    // This process's own save: the file is written once, and the readers after it use the
    // copy kept in memory.
    {
        Vexa vexa(false);
        std::array<VexaHandle, 50> t{};
        auto r = volumeRequest(t, 2, "Renamed", 5, 0, 2, kD3, kV0);
        ASSERT_EQ(vexa.applyAction(0, ModifyVolume, r.data()), 0);
    }
    EXPECT_EQ(tm.read()["volumes"][0]["name"], "Renamed");
    // A new starting point after the save, so the file work of the save itself does not count;
    // what is measured is the readers that follow it.
    before = counts();
    for (int i = 0; i < 50; ++i)
        readD1();
    after = counts();
    EXPECT_EQ(after.stats, before.stats);
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(after.parses, before.parses);

    // Another writer's change is still seen at once.
    Json changed = tm.read();
    changed["volumes"][0]["name"] = "Elsewhere";
    tm.write(changed);
    Vexa vexa(false);
    EXPECT_EQ(vexa.getHandle("Elsewhere"), kV0);
    // after.parses is the count from before the foreign write, so the new name has cost one parse
    // and no more.
    EXPECT_EQ(counts().parses, after.parses + 1);
}

} // namespace
} // namespace rw::test
