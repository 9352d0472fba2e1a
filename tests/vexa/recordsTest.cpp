// The records the driver fills: every field at its offset, derived fields, texts cut to their
// room, patches, and reads that must fail.
#include "Machines.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

namespace L = vexa::layout;
namespace O = vexa::layout::object;

// The 0xAB fill makes a byte the driver skipped show up as 0xAB instead of passing for a plausible
// zero. The size goes in after the fill because getTable refuses an object record whose size field
// holds another value; ReadsThatFail checks that with 226.
std::array<std::uint8_t, L::kObjectRecordSize> objectBuffer() {
    std::array<std::uint8_t, L::kObjectRecordSize> b{};
    b.fill(0xAB); // whatever the caller had: the driver must not leave it
    L::writeU32(b.data(), O::size, L::kObjectRecordSize);
    return b;
}

// The edits go into the Json before TempMachine is built from it, and Vexa is opened last, so the
// read sees the finished machine. Whatever the test does not set, such as the capacity of 953869,
// comes from raid1Machine.
TEST(VexaRecords, DiskRecordCarriesEveryFieldAtItsOffset) {
    Json m = raid1Machine();
    Json& d = m["disks"][3]; // d3, master of a recovery volume below
    d["portNumber"] = 7;
    d["subPortNumber"] = 3;
    d["serial"] = "  WD-WCASY1234567";
    d["model"] = "WDC WD5000AAKS-00A7B0";
    d["generation"] = 2;
    d["sizeNotReported"] = true;
    d["encrypted"] = true;
    d["state"] = 32;
    m["volumes"][0]["raidLevel"] = 5;
    m["volumes"][0]["master"] = "d3";
    TempMachine tm(m);
    Vexa vexa(false);
    auto b = objectBuffer();
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kD3), 0);
    EXPECT_EQ(L::readU32(b.data(), O::size), L::kObjectRecordSize);
    EXPECT_EQ(L::readU32(b.data(), O::handle), kD3);
    EXPECT_EQ(L::readText(b.data(), O::serialNumber), "  WD-WCASY1234567");
    EXPECT_EQ(L::readText(b.data(), O::model), "WDC WD5000AAKS-00A7B0");
    EXPECT_EQ(L::readU32(b.data(), O::diskState), 32u);
    EXPECT_EQ(L::readU32(b.data(), O::capacityMb), 953869u);
    EXPECT_EQ(L::readU8(b.data(), O::subPortNumber), 3);
    EXPECT_EQ(L::readU8(b.data(), O::portNumber), 7);
    // The whole byte is compared, not single bits, so a stray kSystemDisk would fail here too. The
    // master bit comes from the volume edit above, not from anything written on the disk itself.
    EXPECT_EQ(L::readU8(b.data(), O::diskFlags), L::kSizeNotReported | L::kMasterDisk);
    EXPECT_EQ(L::readU32(b.data(), O::generation), 2u);
    EXPECT_EQ(L::readU32(b.data(), O::portHandle), kP0);
    EXPECT_EQ(L::readU32(b.data(), O::encryptionState), 1u);
    // Byte by byte at the odd offsets: little-endian, no padding.
    EXPECT_EQ(b[673], kP0 & 0xFF);
    EXPECT_EQ(b[674], 0);
    // The model starts at 58 and has room for 75 bytes, so the state begins at 58 + 75 = 133. A
    // state of 32 puts its lowest byte there; big-endian order would leave a 0 at this index.
    EXPECT_EQ(b[133], 32);
    // Nothing of the volume region, nothing left from the caller's bytes.
    EXPECT_EQ(L::readU32(b.data(), O::raidLevel), 0u);
    EXPECT_EQ(b[1000], 0);
}

// The counterpart of the test above: d3 on the unedited machine has no flags, so the master mark
// depends on the volume's RAID level and master, not on the disk.
TEST(VexaRecords, SystemDiskAndMasterMarkFollowTheMachine) {
    Json m = raid1Machine(); // v0 is RAID 1: no master mark
    TempMachine tm(m);
    Vexa vexa(false);
    auto b = objectBuffer();
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kD0), 0);
    EXPECT_EQ(L::readU8(b.data(), O::diskFlags), L::kSystemDisk);
    // The buffer is used again without objectBuffer() because a filled record still carries its
    // size. The 0 below also shows that d0's kSystemDisk bit was not left standing from the
    // previous read.
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kD3), 0);
    EXPECT_EQ(L::readU8(b.data(), O::diskFlags), 0);
}

// Reads one object of each remaining kind, then the system record, which has its own size and
// table type and is asked for with handle 0. Volume and array start from a fresh 0xAB buffer, so
// no value can come from the record read before.
TEST(VexaRecords, VolumeArrayPortAndSystemRecords) {
    Json m = recoveryMachine();
    m["ports"][1]["subPort"] = true;
    m["ports"][1]["recoveryPreferred"] = true;
    m["system"] = {
        {"maxVolumes", 3}, {"largeVolumeSupport", false}, {"sameEncryptionRequired", true}};
    TempMachine tm(m);
    Vexa vexa(false);
    auto b = objectBuffer();
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kV0), 0);
    EXPECT_EQ(L::readU32(b.data(), O::handle), kV0);
    EXPECT_EQ(L::readText(b.data(), O::volumeName), "Keep");
    // A raw index pins the name's place without going through O::volumeName. If the constant and
    // the driver moved together, the text check above would still pass and this one would not.
    EXPECT_EQ(b[1209], 'K');
    EXPECT_EQ(L::readU32(b.data(), O::volumeState), 1u);
    EXPECT_EQ(L::readU32(b.data(), O::raidLevel), 5u);
    EXPECT_EQ(L::readU32(b.data(), O::volumeSizeMb), 953869u);
    EXPECT_EQ(L::readU32(b.data(), O::arrayHandle), kA0);
    EXPECT_EQ(L::readU32(b.data(), O::updatePolicy), 1u);

    b = objectBuffer();
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kA0), 0);
    EXPECT_EQ(L::readText(b.data(), O::arrayName), "Array_0000");
    EXPECT_EQ(L::readU32(b.data(), O::arrayState), 1u);
    EXPECT_EQ(L::readU32(b.data(), O::volumeCount), 1u);

    b = objectBuffer();
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kP1), 0);
    EXPECT_EQ(L::readU8(b.data(), O::portFlags),
              L::kExternalPort | L::kSubPort | L::kRecoveryPreferred);
    // Same buffer as for p1, whose three flags are still in it. Reading 0 proves the driver writes
    // the flags byte even when a port has none.
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kP0), 0);
    EXPECT_EQ(L::readU8(b.data(), O::portFlags), 0);

    std::array<std::uint8_t, L::kSystemRecordSize> s{};
    s.fill(0xAB);
    L::writeU32(s.data(), L::system::size, L::kSystemRecordSize);
    ASSERT_EQ(vexa.getTable(SystemTable, s.data(), 0), 0);
    EXPECT_EQ(L::readU32(s.data(), L::system::maxVolumes), 3u);
    // With largeVolumeSupport false the field has to be written as zero; left untouched it would
    // read as 0xABABABAB.
    EXPECT_EQ(L::readU32(s.data(), L::system::capabilities), 0u);
    EXPECT_EQ(L::readU8(s.data(), L::system::policyFlags), L::kSameEncryptionRequired);
    EXPECT_EQ(s[200], 0);
}

// Each text sits right before or after another field, so an overrun or a forced terminator shows
// in the neighbour. The model loses 80 - 75 = 5 characters, while the serial and the volume name
// fill their rooms exactly.
TEST(VexaRecords, TextsAreCutToTheirRoomAndAFullRoomHasNoTerminator) {
    Json m = raid1Machine();
    m["disks"][1]["model"] = std::string(80, 'M');  // room 75
    m["disks"][1]["serial"] = std::string(42, 'S'); // room 42, exactly full
    m["volumes"][0]["name"] = std::string(41, 'V'); // room 41
    TempMachine tm(m);
    Vexa vexa(false);
    auto b = objectBuffer();
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kD1), 0);
    // With no terminator in the field, readText has to stop at the room's end. Running on, it
    // would pick up the state's bytes, the first of which is 128.
    EXPECT_EQ(L::readText(b.data(), O::model), std::string(75, 'M'));
    EXPECT_EQ(b[58 + 74], 'M');
    EXPECT_EQ(L::readU32(b.data(), O::diskState), 128u); // not overwritten by the long model
    EXPECT_EQ(L::readText(b.data(), O::serialNumber), std::string(42, 'S'));
    // Index 57 is the serial's last byte and 58 the model's first. A terminator squeezed into a
    // full room would make 57 zero, and one written behind it would wipe the model's first letter.
    EXPECT_EQ(b[57], 'S');
    EXPECT_EQ(b[58], 'M');
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kV0), 0);
    EXPECT_EQ(L::readText(b.data(), O::volumeName), std::string(41, 'V'));
    EXPECT_EQ(L::readU32(b.data(), O::volumeState), 1u);
}

// A patch addresses the record by raw offset, whatever field lies there: offset 58 is the start of
// the model, so ff 00 replaces its first two characters. It must be applied after the fields, or
// the fill would overwrite it. Hex digits are taken in either case.
TEST(VexaRecords, PatchesWriteBytesOverTheFilledRecord) {
    Json m = raid1Machine();
    m["disks"][1]["patch"] =
        Json::array({{{"offset", 58}, {"hex", "ff00"}}, {{"offset", 1476}, {"hex", "7E"}}});
    m["system"]["patch"] = Json::array({{{"offset", 136}, {"hex", "08"}}});
    TempMachine tm(m);
    Vexa vexa(false);
    auto b = objectBuffer();
    ASSERT_EQ(vexa.getTable(ObjectTable, b.data(), kD1), 0);
    EXPECT_EQ(b[58], 0xFF);
    EXPECT_EQ(b[59], 0x00);
    EXPECT_EQ(b[1476], 0x7E);
    std::array<std::uint8_t, L::kSystemRecordSize> s{};
    L::writeU32(s.data(), L::system::size, L::kSystemRecordSize);
    ASSERT_EQ(vexa.getTable(SystemTable, s.data(), 0), 0);
    EXPECT_EQ(s[136], L::kSameEncryptionRequired);
}

// The failing calls vary one argument or switch at a time, so that a refusal can be traced to its
// cause. The faults name objects by their ids in the machine, while the calls use handles.
TEST(VexaRecords, ReadsThatFail) {
    Json m = raid1Machine();
    m["faults"] = {{"readFails", {"d2", "v0"}}};
    TempMachine tm(m);
    Vexa vexa(false);
    auto b = objectBuffer();
    EXPECT_NE(vexa.getTable(ObjectTable, b.data(), kD2), 0) << "fault switch";
    EXPECT_NE(vexa.getTable(ObjectTable, b.data(), kV0), 0) << "fault switch";
    EXPECT_NE(vexa.getTable(ObjectTable, b.data(), 0), 0) << "null handle";
    EXPECT_NE(vexa.getTable(ObjectTable, b.data(), 999), 0) << "no such object";
    EXPECT_NE(vexa.getTable(ObjectTable, nullptr, kD1), 0) << "no buffer";
    EXPECT_NE(vexa.getTable(static_cast<_TableType>(3), b.data(), kD1), 0) << "unknown table";
    // Now the size alone is wrong: kD1 is a readable disk, as the last read of this block proves
    // once the right size is back.
    L::writeU32(b.data(), O::size, 226);
    EXPECT_NE(vexa.getTable(ObjectTable, b.data(), kD1), 0) << "size not written";
    std::array<std::uint8_t, L::kSystemRecordSize> s{};
    L::writeU32(s.data(), L::system::size, L::kSystemRecordSize);
    // The size in s is right here, so the handle is what gets the call refused; the system table
    // is read with 0.
    EXPECT_NE(vexa.getTable(SystemTable, s.data(), kD1), 0) << "system record with a handle";
    L::writeU32(b.data(), O::size, L::kObjectRecordSize);
    EXPECT_EQ(vexa.getTable(ObjectTable, b.data(), kD1), 0);

    // Assigning a new object drops readFails as well. The change reaches the driver through
    // tm.write, and a new Vexa is opened afterwards so that the test does not rest on an open one
    // noticing the rewrite.
    m["faults"] = {{"systemReadFails", true}};
    tm.write(m);
    Vexa later(false);
    EXPECT_NE(later.getTable(SystemTable, s.data(), 0), 0);
}

} // namespace
} // namespace rw::test
