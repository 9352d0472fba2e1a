// The typed record readers: fields at their packed offsets, texts cut to their room, and no
// record at all when the read fails.
#include "records/Records.h"
#include "support/TempMachine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rw {
namespace {

using Json = nlohmann::json;
namespace L = vexa::layout;

// Checks the typed record readers from two sides. Some tests lay values at fixed offsets in a raw
// ObjectBuffer and wrap it in the record types, so offsets, flag bits and text room are tested
// without a driver. The others describe a machine in JSON, hand it to TempMachine, then open a
// Vexa and follow handles from one record to the next. The failure test turns on read faults and
// expects empty optionals from the typed readers and nonzero codes from the raw ones.
void putU32(ObjectBuffer& b, std::uint32_t offset, std::uint32_t v) {
    // The low byte goes first: 0x01020304 at offset 4 becomes 04 03 02 01 in bytes 4 to 7.
    for (int i = 0; i < 4; ++i)
        b[offset + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One buffer serves all four record types because the fields set here do not overlap. Keep new
// values clear of their neighbours, or an unrelated check fails.
TEST(RecordReaders, OddOffsetsOfAPackedBuffer) {
    ObjectBuffer b{};
    putU32(b, 4, 0x01020304);
    putU32(b, 673, 0xA1B2C3D4); // portHandle
    putU32(b, 133, 0x00000080); // diskState
    putU32(b, 653, 953869);     // capacityMb
    b[658] = 3;                 // subPortNumber
    b[659] = 9;                 // portNumber
    b[661] = L::kSystemDisk | L::kSizeNotReported;
    putU32(b, 665, 0x11223344); // generation
    putU32(b, 1197, 1);         // encryptionState
    // Six bytes without a terminator; the zeroed buffer behind them ends the text.
    std::memcpy(&b[1209], "Mirror", 6);
    putU32(b, 1250, 2);
    putU32(b, 1254, 5);
    putU32(b, 1258, 0xFFFFFFFF);
    putU32(b, 1286, 0x00C0FFEE);
    putU32(b, 1318, 2);
    std::memcpy(&b[1334], "Array_0007", 10);
    putU32(b, 1354, 1);
    putU32(b, 1374, 3);
    b[1410] = L::kExternalPort | L::kSubPort;

    const DiskRecord disk(b);
    EXPECT_EQ(disk.handle(), 0x01020304u);
    EXPECT_EQ(disk.portHandle(), 0xA1B2C3D4u);
    EXPECT_EQ(disk.diskState(), 128u);
    EXPECT_EQ(disk.capacityMb(), 953869u);
    EXPECT_EQ(disk.subPortNumber(), 3);
    EXPECT_EQ(disk.portNumber(), 9);
    EXPECT_TRUE(disk.systemDisk());
    EXPECT_TRUE(disk.sizeNotReported());
    EXPECT_FALSE(disk.masterDisk());
    EXPECT_EQ(disk.generation(), 0x11223344u);
    EXPECT_TRUE(disk.encrypted());

    const VolumeRecord volume(b);
    EXPECT_EQ(volume.volumeName(), "Mirror");
    EXPECT_EQ(volume.volumeState(), 2u);
    EXPECT_EQ(volume.raidLevel(), 5u);
    EXPECT_EQ(volume.volumeSizeMb(), 0xFFFFFFFFu);
    EXPECT_EQ(volume.arrayHandle(), 0x00C0FFEEu);
    EXPECT_EQ(volume.updatePolicy(), 2u);

    const ArrayRecord array(b);
    EXPECT_EQ(array.arrayName(), "Array_0007");
    EXPECT_EQ(array.arrayState(), 1u);
    EXPECT_EQ(array.volumeCount(), 3u);

    const PortRecord port(b);
    EXPECT_TRUE(port.external());
    EXPECT_TRUE(port.subPort());
    EXPECT_FALSE(port.recoveryPreferred());
}

// With no NUL to stop at, only the room limits a text. The model starts at 58, so 75 characters
// end just before the disk state at 133.
TEST(RecordReaders, TextsThatFillTheirRoomEndAtTheRoom) {
    ObjectBuffer b{};
    b.fill('x'); // no NUL anywhere
    EXPECT_EQ(DiskRecord(b).serialNumber(), std::string(42, 'x'));
    EXPECT_EQ(DiskRecord(b).model(), std::string(75, 'x'));
    EXPECT_EQ(VolumeRecord(b).volumeName(), std::string(41, 'x'));
    EXPECT_EQ(ArrayRecord(b).arrayName(), std::string(20, 'x'));
    // Nine bytes from offset 16, the NUL landing at 22; the two z after it must not show up in the
    // serial number.
    std::memcpy(&b[16], "  WD-1\0zz", 9);
    EXPECT_EQ(DiskRecord(b).serialNumber(), "  WD-1") << "blanks kept, cut at the NUL";
}

// Handles 7 to 11 run from the port to the volume. Objects name each other by id, while the
// records read back carry handles.
Json machine() {
    return {
        {"system",
         {{"maxVolumes", 4}, {"largeVolumeSupport", false}, {"sameEncryptionRequired", true}}},
        {"ports", {{{"id", "p0"}, {"handle", 7}, {"external", true}, {"recoveryPreferred", true}}}},
        {"disks",
         {{{"id", "d0"},
           {"handle", 8},
           {"port", "p0"},
           {"model", std::string(75, 'M')},
           {"serial", "   S1"},
           {"capacityMb", 1000},
           {"state", 4}},
          {{"id", "d1"},
           {"handle", 9},
           {"port", "p0"},
           {"capacityMb", 1000},
           // a field without terminator and a 0xFF byte, as only a patch can give them
           {"patch", {{{"offset", 58}, {"hex", "ff41"}}}}}}},
        {"arrays",
         {{{"id", "a0"}, {"handle", 10}, {"name", "Array_0000"}, {"members", {"d0", "d1"}}}}},
        {"volumes",
         {{{"id", "v0"},
           {"handle", 11},
           {"name", "Keep"},
           {"array", "a0"},
           {"raidLevel", 5},
           {"master", "d1"},
           {"updatePolicy", 1},
           {"sizeMb", 1000}}}},
        {"faults", {{"readFails", {"p0"}}}}};
}

TEST(RecordReaders, ReadThroughTheDriver) {
    test::TempMachine tm(machine());
    Vexa vexa(false);
    const auto d0 = readDisk(vexa, 8);
    ASSERT_TRUE(d0.has_value());
    EXPECT_EQ(d0->model(), std::string(75, 'M'));
    EXPECT_EQ(d0->diskState(), 4u) << "the long model stops at its room";
    EXPECT_EQ(d0->serialNumber(), "   S1");
    EXPECT_EQ(d0->portHandle(), 7u);
    const auto d1 = readDisk(vexa, 9);
    ASSERT_TRUE(d1.has_value());
    // The literal is split because "\xffA" would take the A as a further hex digit.
    EXPECT_EQ(d1->model(), "\xff"
                           "A");
    // The disk entry itself says nothing of this; d1 is the master because the volume names it.
    EXPECT_TRUE(d1->masterDisk());
    const auto v = readVolume(vexa, vexa.getHandle("Keep"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->handle(), 11u);
    EXPECT_EQ(v->arrayHandle(), 10u);
    const auto a = readArray(vexa, v->arrayHandle());
    ASSERT_TRUE(a.has_value());
    // The JSON gives no count; one volume names a0 as its array.
    EXPECT_EQ(a->volumeCount(), 1u);
    const auto s = readSystem(vexa);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->maxVolumes(), 4u);
    EXPECT_FALSE(s->largeVolumeSupport());
    EXPECT_TRUE(s->sameEncryptionRequired());
}

TEST(RecordReaders, AFailedReadGivesNoRecord) {
    Json m = machine();
    test::TempMachine tm(m);
    Vexa vexa(false);
    EXPECT_FALSE(readPort(vexa, 7).has_value()) << "fault switch";
    EXPECT_FALSE(readDisk(vexa, 0).has_value());
    EXPECT_FALSE(readVolume(vexa, 12345).has_value());
    ObjectBuffer raw;
    // A known filler, so that the size found after the failed call can only have been written by
    // it.
    raw.fill(0x5A);
    EXPECT_NE(readObjectRecord(vexa, 7, raw), 0);
    EXPECT_EQ(L::readU32(raw.data(), L::object::size), L::kObjectRecordSize)
        << "the size is written before the call";
    // This replaces the whole faults object, so p0 is readable again and only the system read
    // fails. The machine is rewritten before the next Vexa is opened.
    m["faults"] = {{"systemReadFails", true}};
    tm.write(m);
    Vexa later(false);
    EXPECT_FALSE(readSystem(later).has_value());
    SystemBuffer sys;
    EXPECT_NE(readSystemRecord(later, sys), 0);
    EXPECT_EQ(L::readU32(sys.data(), L::system::size), L::kSystemRecordSize);
}

} // namespace
} // namespace rw
