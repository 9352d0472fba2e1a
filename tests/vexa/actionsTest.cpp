// The actions as the simulated machine answers them: what each one changes, and the requests
// it refuses without changing anything.
#include "Machines.h"

#include <gtest/gtest.h>

#include <functional>

namespace rw::test {
namespace {

namespace R = vexa::layout::volumeRequest;
using Table = std::array<VexaHandle, 50>;

// Slots that are not listed stay 0, which requests read as empty. The copy has no bounds check, so
// a list may hold at most 50 handles.
Table table(std::initializer_list<VexaHandle> hs) {
    Table t{};
    std::copy(hs.begin(), hs.end(), t.begin());
    return t;
}

// The match is exact, case included. The pointer leads into machine, so the caller keeps that Json
// in a local variable for as long as it uses the result. The list must exist: operator[] on a
// const Json does not add a missing key.
const Json* volumeNamed(const Json& machine, const std::string& name) {
    for (const auto& v : machine["volumes"])
        if (v["name"] == name)
            return &v;
    return nullptr;
}

// Returns a reference into machine, so do not pass a temporary and keep the result. An unknown id
// throws, which ends the test with the id in the message, so callers need no null check.
const Json& diskById(const Json& machine, const std::string& id) {
    for (const auto& d : machine["disks"])
        if (d["id"] == id)
            return d;
    throw std::runtime_error("no disk " + id);
}

// The name check travels as a CreateVolume request with a check flag. The test fills in just the
// name and the flag: no drives, level or master are needed for an answer of 0.
TEST(VexaActions, NameCheck) {
    TempMachine tm(raid1Machine());
    Vexa vexa(false);
    struct Case {
        std::string name;
        bool accepted;
    };
    // The limits sit next to each other: 16 characters pass and 17 do not. A space is fine inside
    // a name but not at either end. "Mirror" is refused while "mirror" passes, so the clash test
    // is case-sensitive.
    const std::vector<Case> cases = {
        {"Recovery_0000", true},
        {"a", true},
        {"Data-1 backup", true},
        {"0123456789abcdef", true},
        {"0123456789abcdefg", false},
        {"", false},
        {" lead", false},
        {"trail ", false},
        {"dot.name", false},
        {"Mirror", false} /* taken */,
        {"mirror", true},
        {"\xc3\xa9t\xc3\xa9", false},
    };
    for (const auto& c : cases) {
        ::VolumeRequest r;
        r.setVolumeName(c.name);
        r.set(R::checkFlags, vexa::layout::kCheckName);
        // The answer is reduced to accepted or refused, so one expectation covers both directions.
        // Which non-zero code a refusal gives is left open.
        EXPECT_EQ(vexa.applyAction(0, CreateVolume, r.data()) == 0, c.accepted) << c.name;
    }
}

// The query writes its answer into the request's own volumeSizeMb. With d0 and d2 it is 476940,
// with d2 and d1 it is 953869, so d0 is the smaller drive of the first pair.
TEST(VexaActions, SizeQueryAnswersTheSmallerCapacity) {
    TempMachine tm(raid1Machine());
    Vexa vexa(false);
    const Table t = table({kD0, kD2});
    auto r = volumeRequest(t, 200, "", 5, vexa::layout::kQuerySize, 0, 0);
    ASSERT_EQ(vexa.applyAction(0, CreateVolume, r.data()), 0);
    EXPECT_EQ(r.get(R::volumeSizeMb), 476940u);

    // The last handle sits in slot 3, so a count of 4 is the smallest that still reaches it.
    const Table sparse = table({0, kD2, 0, kD1}); // null slots skipped, count of handles
    auto counted = volumeRequest(sparse, 4, "", 5, vexa::layout::kQuerySize, 0, 0);
    ASSERT_EQ(vexa.applyAction(0, CreateVolume, counted.data()), 0);
    EXPECT_EQ(counted.get(R::volumeSizeMb), 953869u);

    // One drive, the same drive twice, a volume among the drives, and three drives: a query wants
    // exactly two different disks. The size starts at 0 in the request and must still be 0 after a
    // refusal. The count of 200 exceeds the 50 slots, which is accepted elsewhere, so it is not
    // the reason for these refusals.
    for (const Table& bad :
         {table({kD0}), table({kD0, kD0}), table({kD0, kV0}), table({kD0, kD1, kD2})}) {
        auto q = volumeRequest(bad, 200, "", 5, vexa::layout::kQuerySize, 0, 0);
        EXPECT_NE(vexa.applyAction(0, CreateVolume, q.data()), 0);
        EXPECT_EQ(q.get(R::volumeSizeMb), 0u);
    }
    // The same three drives were refused just above with a count of 200. With a count of 2 the
    // third slot is not read, and d0 with d1 is a valid pair.
    const Table three = table({kD0, kD1, kD2});
    auto cut = volumeRequest(three, 2, "", 5, vexa::layout::kQuerySize, 0, 0);
    EXPECT_EQ(vexa.applyAction(0, CreateVolume, cut.data()), 0) << "a count of 2 reads 2 slots";
}

TEST(VexaActions, CreateMakesAnArrayAndARecoveryVolume) {
    TempMachine tm(raid1Machine());
    Vexa vexa(false);
    const Table t = table({kD0, kD2});
    // The last two arguments are the master and the object handle. In a create, the object handle
    // names the drive whose data is kept; in a ModifyVolume request the same field names the
    // volume. Here both are d0, so its partition survives while d2 loses its own.
    auto r = volumeRequest(t, 200, "Recovery_0000", 5, 0, 2, kD0, kD0);
    ASSERT_EQ(vexa.applyAction(0, CreateVolume, r.data()), 0);
    // The file is read again after the call, because the action's result is what it saved there.
    // The copy stays in a local variable since v and array point into it.
    const Json after = tm.read();
    const Json* v = volumeNamed(after, "Recovery_0000");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ((*v)["raidLevel"], 5);
    EXPECT_EQ((*v)["updatePolicy"], 2);
    EXPECT_EQ((*v)["sizeMb"], 476940) << "size 0 in the request: the size query's answer";
    EXPECT_EQ((*v)["master"], "d0");
    // The machine already has an array, so the new one is appended at index 1. The volume refers
    // to it by id, not by handle, and its members follow the order of the table.
    const Json& array = after["arrays"][1];
    EXPECT_EQ((*v)["array"], array["id"]);
    EXPECT_EQ(array["members"], Json::array({"d0", "d2"}));
    EXPECT_EQ(array["name"], "Array_0001");
    EXPECT_EQ(diskById(after, "d0")["partitions"].size(), 1u) << "master's data kept";
    EXPECT_TRUE(diskById(after, "d2")["partitions"].empty());

    // The same Vexa sees its change; the disks are members now.
    const VexaHandle h = vexa.getHandle("Recovery_0000");
    ASSERT_NE(h, 0u);
    EXPECT_EQ(vexa.getCount(Disk, 0, 128, 8), 1u); // only d1 is left
    std::array<std::uint8_t, 1477> rec{};
    // The record's size is written into the buffer before getTable is called, as in the later test
    // that reads a record.
    vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
    ASSERT_EQ(vexa.getTable(ObjectTable, rec.data(), kD0), 0);
    // Byte 661 is compared through the mask, so its other bits do not affect the result.
    EXPECT_EQ(rec[661] & vexa::layout::kMasterDisk, vexa::layout::kMasterDisk);
}

// The object handle is 0 here, so no drive is kept and even the master d1 ends up without
// partitions. The size of 1000 is below what d1 and d2 can hold (953869) and is stored as given;
// the smaller capacity replaces just a size of 0.
TEST(VexaActions, CreateWithoutADriveToKeepClearsTheMastersPartitions) {
    TempMachine tm(raid1Machine());
    Vexa vexa(false);
    const Table t = table({kD1, kD2});
    auto r = volumeRequest(t, 2, "Fresh", 5, 0, 1, kD1, 0, 1000);
    ASSERT_EQ(vexa.applyAction(0, CreateVolume, r.data()), 0);
    const Json after = tm.read();
    EXPECT_TRUE(diskById(after, "d1")["partitions"].empty());
    EXPECT_EQ((*volumeNamed(after, "Fresh"))["sizeMb"], 1000);
    EXPECT_EQ((*volumeNamed(after, "Fresh"))["updatePolicy"], 1);
}

// One row of the refusal table. The machine function edits the prepared machine before it is
// saved, and a null one leaves it alone. The request comes from a function, so it is built while
// the test runs and not when the rows are registered.
struct Refusal {
    const char* what;
    std::function<void(Json&)> machine;
    VexaHandle handle;
    ActionCode code;
    std::function<::VolumeRequest()> request; // null: no request
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.what;
}

// Every refused action: non-zero answer, machine file byte for byte as it was, and a journal
// line that says so.
class VexaRefusals : public ::testing::TestWithParam<Refusal> {};

// The order matters: the common machine is built, the row's edit is applied, the file is saved and
// its text taken, and then the Vexa is made and the action sent. Whatever differs from that text
// afterwards was written by the refused action.
TEST_P(VexaRefusals, ChangeNothing) {
    const Refusal& c = GetParam();
    Json m = recoveryMachine();
    // A second, RAID 1 volume on a1 (d1, d2): conversions have something to work on.
    m["arrays"].push_back(
        {{"id", "a1"}, {"handle", 32}, {"name", "Array_0001"}, {"members", {"d1", "d2"}}});
    // The volume is tied to its array by the id "a1". Rows use its handle 42 as a plain number, so
    // the two must be changed together.
    m["volumes"].push_back({{"id", "v1"},
                            {"handle", 42},
                            {"name", "Mirror"},
                            {"array", "a1"},
                            {"raidLevel", 1},
                            {"updatePolicy", 2}});
    // Two volumes exist, so a limit of 3 leaves room for one more. With a limit of 2, each create
    // row would be refused for the count and would no longer test its own rule.
    m["system"]["maxVolumes"] = 3;
    // This runs after the common setup so that a row can override it, as the row that lowers
    // maxVolumes to 2 does. An edit may also make the file unusable on purpose.
    if (c.machine)
        c.machine(m);
    TempMachine tm(m);
    // The raw text is compared, not the parsed tree, so a save that changed just the layout would
    // fail the test too.
    const std::string before = fileText(tm.path());
    Vexa vexa(false);
    _Error result = 0;
    if (c.request) {
        ::VolumeRequest r = c.request();
        // The request is a local variable because data() gives a pointer into it, which has to be
        // valid during the call.
        result = vexa.applyAction(c.handle, c.code, r.data());
    } else {
        result = vexa.applyAction(c.handle, c.code, nullptr);
    }
    EXPECT_NE(result, 0);
    EXPECT_EQ(fileText(tm.path()), before);
    const auto lines = tm.journal();
    // This must be an ASSERT: with no line in the journal, lines[0] would be out of range. The
    // journal has to show the very code the caller got, not just some failure.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["result"], result);
}

// In this machine: v0 "Keep" recovery volume on a0 (d3 master, d4), v1 "Mirror" RAID 1 on a1
// (d1, d2), d0 the free system disk.
::VolumeRequest create(const Table& t, const std::string& name, VexaHandle master,
                       std::uint32_t level = 5, std::uint32_t policy = 2, VexaHandle keep = 0,
                       std::uint32_t size = 0) {
    // The defaults describe a recovery volume with policy 2, no kept drive and a size left to the
    // machine, so a row spells out just the value it wants to be wrong. The count of 200 lets the
    // whole table be read.
    return volumeRequest(t, 200, name, level, 0, policy, master, keep, size);
}

// d5 is a system disk and d6 is not, so d5 can be the master and d6 the recovery drive, but not
// the other way round. The smaller capacity is 2000, which is why the row asking for 2001 is
// refused. The tables below repeat the handles 26 and 27 as numbers.
Json freeDisks() {
    // Two free disks besides d0: d5 (system) and d6.
    Json m = disk("d5", "p0", 2000);
    m["handle"] = 26;
    m["system"] = true;
    Json n = disk("d6", "p0", 3000);
    n["handle"] = 27;
    // Both elements are objects, so the braces make a JSON array of two. They would make an object
    // only if each element were a pair starting with a string.
    return {m, n};
}
// The disks go at the end of the list, after d0 to d4, so d5 has index 5 and d6 index 6. Rows that
// edit them rely on these positions.
void addFree(Json& m) {
    for (const auto& d : freeDisks())
        m["disks"].push_back(d);
}

// Requests carry a reference to their table, so every table outlives its request.
const Table kEmpty{};
// The valid pair. Create rows that test something other than the drives use it with d5 (26) as
// master.
const Table kD5D6 = table({26, 27});
const Table kOnlyD5 = table({26});
const Table kD5Twice = table({26, 26});
// d1 belongs to a1 in this machine, so this table pairs a free drive with one already in use.
const Table kD5AndMember = table({26, kD1});
const Table kD3D4 = table({kD3, kD4});
// d1 is a member of v1 but d0 is not, so as a table for converting v1 it is half right. kD3D0 does
// the same for v0.
const Table kD1D0 = table({kD1, kD0});
const Table kD3D0 = table({kD3, kD0});
// The actual members of v1. Conversion rows that test the master, the policy or a fault use it, so
// the drives are not the cause of the refusal.
const Table kMirrorMembers = table({kD1, kD2});

// Each row should break one rule and be right otherwise, or it could pass for the wrong reason.
// ModifyVolume rows with kEmpty are renames, those with a filled table are conversions. The check
// flags 0x24 are 4 and 32 together, the name check and the size query in one request, and that mix
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Actions, VexaRefusals,
    ::testing::Values(
        Refusal{"create: taken name", addFree, 0, CreateVolume,
                [] { return create(kD5D6, "Keep", 26); }},
        Refusal{"create: bad name", addFree, 0, CreateVolume,
                [] { return create(kD5D6, "a/b", 26); }},
        Refusal{"create: one drive", addFree, 0, CreateVolume,
                [] { return create(kOnlyD5, "N", 26); }},
        Refusal{"create: same drive twice", addFree, 0, CreateVolume,
                [] { return create(kD5Twice, "N", 26); }},
        Refusal{"create: drive in an array", addFree, 0, CreateVolume,
                [] { return create(kD5AndMember, "N", 26); }},
        Refusal{"create: drive not normal",
                [](Json& m) {
                    // The disks must be added first. On a shorter list, operator[] of a non-const
                    // Json would fill up with nulls as far as index 6, and the machine would be
                    // broken in another way than the row intends.
                    addFree(m);
                    m["disks"][6]["state"] = 32;
                },
                0, CreateVolume, [] { return create(kD5D6, "N", 26); }},
        Refusal{"create: recovery drive is the system disk", addFree, 0, CreateVolume,
                [] { return create(kD5D6, "N", 27); }},
        Refusal{"create: master not a member", addFree, 0, CreateVolume,
                [] { return create(kD5D6, "N", kD0); }},
        Refusal{"create: no master", addFree, 0, CreateVolume,
                [] { return create(kD5D6, "N", 0); }},
        Refusal{"create: level 1", addFree, 0, CreateVolume,
                [] { return create(kD5D6, "N", 26, 1); }},
        Refusal{"create: no policy", addFree, 0, CreateVolume,
                [] { return create(kD5D6, "N", 26, 5, 0); }},
        Refusal{"create: keeps the recovery drive's data", addFree, 0, CreateVolume,
                [] { return create(kD5D6, "N", 26, 5, 2, 27); }},
        Refusal{"create: larger than the drives", addFree, 0, CreateVolume,
                [] { return create(kD5D6, "N", 26, 5, 2, 0, 2001); }},
        Refusal{"create: as many volumes as allowed",
                [](Json& m) {
                    addFree(m);
                    // v0 and v1 already exist, so a limit of 2 is reached before the create.
                    m["system"]["maxVolumes"] = 2;
                },
                0, CreateVolume, [] { return create(kD5D6, "N", 26); }},
        Refusal{"create: encryption differs where it must not",
                [](Json& m) {
                    addFree(m);
                    // The difference counts because of this setting; the next line then marks d5
                    // and leaves d6 as it was built.
                    m["system"]["sameEncryptionRequired"] = true;
                    m["disks"][5]["encrypted"] = true;
                },
                0, CreateVolume, [] { return create(kD5D6, "N", 26); }},
        Refusal{"create: with a handle argument", addFree, 1, CreateVolume,
                [] { return create(kD5D6, "N", 26); }},
        Refusal{"create: fault switch",
                [](Json& m) {
                    addFree(m);
                    m["faults"]["actionFails"] = {{"CreateVolume", 5}};
                },
                0, CreateVolume, [] { return create(kD5D6, "N", 26); }},
        Refusal{"create: no request", addFree, 0, CreateVolume, nullptr},
        Refusal{"create: unknown check flags", addFree, 0, CreateVolume,
                [] { return volumeRequest(kD5D6, 200, "N", 5, 0x24, 2, 26); }},
        Refusal{"create: request size not 60", addFree, 0, CreateVolume,
                [] {
                    auto r = create(kD5D6, "N", 26);
                    // A valid request is built first and then just its size field is changed from
                    // 60 to 56, so nothing else can cause the refusal.
                    r.set(R::size, 56);
                    return r;
                }},
        Refusal{"name check: fault switch",
                [](Json& m) {
                    // The name check has a fault name of its own, although it is sent as
                    // CreateVolume. The request is otherwise acceptable: "Fine" is a free and
                    // valid name.
                    m["faults"]["actionFails"] = {{"CheckName", 7}};
                },
                0, CreateVolume, [] { return volumeRequest(kEmpty, 0, "Fine", 0, 4, 0, 0); }},
        Refusal{"rename: taken name", nullptr, 0, ModifyVolume,
                [] { return volumeRequest(kEmpty, 200, "Mirror", 5, 0, 2, 0, kV0); }},
        Refusal{"rename: bad name", nullptr, 0, ModifyVolume,
                [] { return volumeRequest(kEmpty, 200, " x", 5, 0, 2, 0, kV0); }},
        Refusal{"rename: not a volume", nullptr, 0, ModifyVolume,
                [] { return volumeRequest(kEmpty, 200, "New", 5, 0, 2, 0, kD0); }},
        Refusal{"rename: handle argument names another volume", nullptr, 42, ModifyVolume,
                [] { return volumeRequest(kEmpty, 200, "New", 5, 0, 2, 0, kV0); }},
        Refusal{"rename: fault switch",
                [](Json& m) {
                    // A rename is sent as ModifyVolume but listens to the fault name "Rename". The
                    // fault "ModifyVolume" is used further down for a conversion.
                    m["faults"]["actionFails"] = {{"Rename", 5}};
                },
                0, ModifyVolume, [] { return volumeRequest(kEmpty, 200, "New", 5, 0, 2, 0, kV0); }},
        Refusal{"to recovery: not RAID 1", nullptr, 0, ModifyVolume,
                [] { return volumeRequest(kD3D4, 200, "Keep", 5, 0, 2, kD3, kV0); }},
        Refusal{"to recovery: drives of another array", nullptr, 0, ModifyVolume,
                [] { return volumeRequest(kD1D0, 200, "Mirror", 5, 0, 2, kD1, 42); }},
        Refusal{"to recovery: master not a member", nullptr, 0, ModifyVolume,
                [] { return volumeRequest(kMirrorMembers, 200, "Mirror", 5, 0, 2, kD0, 42); }},
        Refusal{"to recovery: no policy", nullptr, 0, ModifyVolume,
                [] { return volumeRequest(kMirrorMembers, 200, "Mirror", 5, 0, 0, kD1, 42); }},
        Refusal{"to recovery: fault switch",
                [](Json& m) {
                    m["faults"]["actionFails"] = {{"ModifyVolume", 9}};
                },
                0, ModifyVolume,
                [] { return volumeRequest(kMirrorMembers, 200, "Mirror", 5, 0, 2, kD1, 42); }},
        Refusal{"to RAID 1: already RAID 1", nullptr, 42, ModifyVolume,
                [] { return volumeRequest(kMirrorMembers, 2, "Mirror", 1, 0, 2, 0, 42); }},
        Refusal{"to RAID 1: foreign member", nullptr, kV0, ModifyVolume,
                [] { return volumeRequest(kD3D0, 2, "Keep", 1, 0, 2, 0, kV0); }},
        Refusal{"modify: other level", nullptr, kV0, ModifyVolume,
                [] { return volumeRequest(kD3D4, 2, "Keep", 0, 0, 2, 0, kV0); }},
        Refusal{"swap: RAID 1 volume", nullptr, 42, SwapMasterAndRecovery, nullptr},
        Refusal{"swap: a member not normal", [](Json& m) { m["disks"][4]["state"] = 16; }, kV0,
                SwapMasterAndRecovery, nullptr},
        Refusal{"swap: not a volume", nullptr, kD3, SwapMasterAndRecovery, nullptr},
        Refusal{"swap: fault switch",
                [](Json& m) { m["faults"]["actionFails"] = {{"SwapMasterAndRecovery", 5}}; }, kV0,
                SwapMasterAndRecovery, nullptr},
        Refusal{"policy: RAID 1 volume", nullptr, 42, SwitchUpdatePolicy, nullptr},
        Refusal{"policy: fault switch",
                [](Json& m) { m["faults"]["actionFails"] = {{"SwitchUpdatePolicy", 5}}; }, kV0,
                SwitchUpdatePolicy, nullptr},
        Refusal{"unknown action", nullptr, kV0, static_cast<ActionCode>(8207), nullptr},
        Refusal{"machine file cannot be used", [](Json& m) { m["disks"][0]["portNumber"] = 256; },
                kV0, SwitchUpdatePolicy, nullptr}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
        // GoogleTest allows just letters, digits and underscores in these names and needs them to
        // be unique. "create: one drive" becomes "create__one_drive", so two descriptions must
        // differ in more than punctuation.
        std::string n = param.param.what;
        // The cast matters because std::isalnum is undefined for negative char values other than
        // EOF.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// The expected file is the old one with a single name changed, and the whole tree is compared. The
// request carries policy 2 while the volume has policy 1, so the test also shows that a rename
// ignores the policy sent with it.
TEST(VexaActions, RenameKeepsEverythingElse) {
    TempMachine tm(recoveryMachine());
    Vexa vexa(false);
    Table t = table({kD3, kD4});
    t.fill(0); // the rename clears the table; memberCount keeps its value
    auto r = volumeRequest(t, 2, "Renamed", 5, 0, 2, kD3, kV0);
    Json expected = tm.read();
    ASSERT_EQ(vexa.applyAction(0, ModifyVolume, r.data()), 0);
    expected["volumes"][0]["name"] = "Renamed";
    EXPECT_EQ(tm.read(), expected);
    auto same = volumeRequest(t, 2, "Renamed", 5, 0, 2, kD3, kV0);
    // The handle argument may be 0, as in the first call, or repeat the volume named in the
    // request, as here. A different volume is refused.
    EXPECT_EQ(vexa.applyAction(kV0, ModifyVolume, same.data()), 0) << "its own name is no clash";
}

// The volume goes from RAID 1 to recovery, back to RAID 1 and up again, each step starting from
// what the last one saved. The order cannot change: converting to the level a volume already has
// is refused.
TEST(VexaActions, ConversionsBothWays) {
    TempMachine tm(raid1Machine());
    Vexa vexa(false);
    const Table t = table({kD4, kD3});
    // The master is taken from the master handle. A conversion can also rename the volume and set
    // its policy in the same request.
    auto up = volumeRequest(t, 200, "Now Recovery", 5, 0, 1, kD4, kV0);
    ASSERT_EQ(vexa.applyAction(0, ModifyVolume, up.data()), 0);
    Json after = tm.read();
    EXPECT_EQ(after["volumes"][0]["raidLevel"], 5);
    EXPECT_EQ(after["volumes"][0]["master"], "d4");
    EXPECT_EQ(after["volumes"][0]["updatePolicy"], 1);
    EXPECT_EQ(after["volumes"][0]["name"], "Now Recovery");

    auto down = volumeRequest(t, 2, "Now Recovery", 1, 0, 2, 0, kV0);
    ASSERT_EQ(vexa.applyAction(kV0, ModifyVolume, down.data()), 0);
    after = tm.read();
    EXPECT_EQ(after["volumes"][0]["raidLevel"], 1);
    // The key has to be gone altogether; a null or empty master would fail here.
    EXPECT_FALSE(after["volumes"][0].contains("master"));
    std::array<std::uint8_t, 1477> rec{};
    vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
    ASSERT_EQ(vexa.getTable(ObjectTable, rec.data(), kD4), 0);
    EXPECT_EQ(rec[661] & vexa::layout::kMasterDisk, 0) << "the master mark goes";

    // A name that breaks the rules leaves the name as it was; the conversion goes ahead.
    auto again = volumeRequest(t, 200, "", 5, 0, 2, kD3, kV0);
    // The conversion treats the name less strictly than a rename, where a bad name refuses the
    // whole request. The step down to RAID 1 has to come first, or this would be a second
    // conversion to recovery.
    ASSERT_EQ(vexa.applyAction(0, ModifyVolume, again.data()), 0);
    EXPECT_EQ(tm.read()["volumes"][0]["name"], "Now Recovery");
}

// Both actions are toggles that find the volume by the handle alone, so no request is passed.
// Running each twice shows that the second call undoes the first: master d3, d4, d3 and policy 1,
// 2, 1.
TEST(VexaActions, SwapAndPolicySwitch) {
    TempMachine tm(recoveryMachine()); // master d3, policy 1
    Vexa vexa(false);
    ASSERT_EQ(vexa.applyAction(kV0, SwapMasterAndRecovery, nullptr), 0);
    EXPECT_EQ(tm.read()["volumes"][0]["master"], "d4");
    ASSERT_EQ(vexa.applyAction(kV0, SwapMasterAndRecovery, nullptr), 0);
    EXPECT_EQ(tm.read()["volumes"][0]["master"], "d3");
    ASSERT_EQ(vexa.applyAction(kV0, SwitchUpdatePolicy, nullptr), 0);
    EXPECT_EQ(tm.read()["volumes"][0]["updatePolicy"], 2);
    ASSERT_EQ(vexa.applyAction(kV0, SwitchUpdatePolicy, nullptr), 0);
    EXPECT_EQ(tm.read()["volumes"][0]["updatePolicy"], 1);
}

TEST(VexaActions, DriveNumber) {
    Json m = raid1Machine();
    // Just d2 gets an explicit number. d1 has none, so its position in the list, 1, is the answer.
    m["disks"][2]["driveNumber"] = 7;
    m["faults"]["readFails"] = {"d1"}; // a record fault does not touch the query
    TempMachine tm(m);
    Vexa vexa(false);
    DriveNumberRequest r;
    ASSERT_EQ(vexa.applyAction(kD2, QueryDriveNumber, r.data()), 0);
    EXPECT_EQ(r.driveNumber(), 7u);
    ASSERT_EQ(vexa.applyAction(kD1, QueryDriveNumber, r.data()), 0);
    EXPECT_EQ(r.driveNumber(), 1u) << "default: index in disks";
    // A volume's handle is refused, and so is a missing request, since the answer would have
    // nowhere to go.
    EXPECT_NE(vexa.applyAction(kV0, QueryDriveNumber, r.data()), 0);
    EXPECT_NE(vexa.applyAction(kD1, QueryDriveNumber, nullptr), 0);

    m["faults"]["actionFails"] = {{"QueryDriveNumber", 5}};
    tm.write(m);
    // A new Vexa is made after the file with the fault is written. The number set in actionFails
    // is returned as it stands, here 5.
    Vexa later(false);
    // A fresh request is needed: r still holds 1 from the earlier query, and the point is that a
    // failed one leaves the initial 0.
    DriveNumberRequest untouched;
    EXPECT_EQ(later.applyAction(kD2, QueryDriveNumber, untouched.data()), 5);
    EXPECT_EQ(untouched.driveNumber(), 0u);
}

// The two tables have equal contents and still get different references, so a table is known by
// its address and not by its values. Sharing the same table again gives the same reference, and 0
// is kept for no table.
TEST(VexaActions, TableReferencesAreStableAndDistinct) {
    const Table a{}, b{};
    const std::uint32_t ta = Vexa::shareTable(a.data(), 50);
    EXPECT_NE(ta, 0u);
    EXPECT_EQ(Vexa::shareTable(a.data(), 50), ta);
    EXPECT_NE(Vexa::shareTable(b.data(), 50), ta);
    EXPECT_EQ(Vexa::shareTable(nullptr, 50), 0u);
}

TEST(VexaActions, UnknownTableReferenceReadsAsNoTable) {
    TempMachine tm(recoveryMachine());
    Vexa vexa(false);
    const Table t = table({kD3, kD4});
    auto r = volumeRequest(t, 2, "Renamed", 5, 0, 2, kD3, kV0);
    // Had the real table been read, this would be a conversion of a volume that is already a
    // recovery volume, which is refused. Success with just the name changed therefore shows that
    // the table counted as empty.
    r.set(R::memberHandles, kD3); // a handle where the reference belongs
    ASSERT_EQ(vexa.applyAction(0, ModifyVolume, r.data()), 0) << "empty table: a rename";
    EXPECT_EQ(tm.read()["volumes"][0]["name"], "Renamed");
    EXPECT_EQ(tm.read()["volumes"][0]["raidLevel"], 5);
}

} // namespace
} // namespace rw::test
