// The Linux machine as the driver library's Linux backend sees it: the whole-disk block devices
// of sysfs with their partitions and file systems (libblkid), mounts and active swap, and the md
// arrays. Read once per process and shared while nothing changed; see docs/linux-backend.md.
#pragma once

#include "vexa/Vexa.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexa::lnx {

// Where the backend reads from and what it may do. The roots are settable so that tests can
// point the backend at small fixture trees.
struct Settings {
    std::string sysRoot = "/sys";               // VEXA_SYSFS_ROOT
    std::string procRoot = "/proc";             // VEXA_PROC_ROOT
    std::string devRoot = "/dev";               // VEXA_DEV_ROOT
    std::string etcRoot = "/etc";               // VEXA_ETC_ROOT: where fstab is read
    std::string udevDataDir = "/run/udev/data"; // VEXA_UDEV_DATA
    bool loopDevices = false;                   // VEXA_LOOP_DEVICES=1: attached loop devices count
    bool apply = false;                         // VEXA_APPLY=1: plans run (otherwise a dry run)
    std::string stateDir = "/var/lib/raidwiz"; // VEXA_STATE_DIR: the record of plans, updates
};

// The settings named by the environment (VEXA_SYSFS_ROOT, ... as above).
VEXA_API Settings settingsFromEnvironment();

// Kernel names (drives', partitions', md devices' and members' `name`/`device`, `mdArray`,
// `mdMember`, `master`, `recovery`) are kept as sysfs has them, for paths and commands; anything
// with a name that is not plain is `unusable`, and whoever shows one passes it through
// rw::text::shownText. Every other text from outside (model, serial, labels, types, mount
// points, holders, array names, states) is kept as shown: control characters escaped.
struct BlockPartition {
    std::string name;      // kernel name, e.g. "sdb1", "loop3p2"
    std::string devNumber; // "major:minor"
    std::uint32_t number = 0;
    std::uint64_t startSector = 0; // 512-byte sectors from the start of the drive
    std::uint64_t sizeBytes = 0;
    std::string type;      // file system or signature found on it ("ext4", "swap", "crypto_LUKS")
    std::string label;     // its file system's label
    std::string partLabel; // the partition table's name of it (GPT)
    std::string partUuid;  // the table's id of it (GPT partition GUID, DOS "1a2b3c4d-01")
    std::string uuid;
    std::vector<std::string> mountPoints;
    bool swap = false;   // in use as swap
    std::string mdArray; // the md device it is a member of, e.g. "md0"
    std::vector<std::string> holders; // devices built on it (md, dm), from sysfs
};

struct Drive {
    std::string name;        // kernel name, e.g. "sda", "nvme0n1", "loop3"
    std::string devNumber;   // "major:minor"
    std::uint32_t index = 0; // drive number: place among the listed drives
    // Port number shown for people: a loop device's own number (loop3: 3), else the drive's
    // place among the drives that are not loop devices; at most 255.
    std::uint32_t portNumber = 0;
    std::string model;
    std::string serial;
    std::string transport; // "sata", "nvme", "virtio", "usb", "firewire", "thunderbolt", "loop", ""
    bool external = false;
    bool removable = false;
    bool loop = false;
    std::string backingFile; // loop devices
    std::uint64_t sizeBytes = 0;
    std::string tableType; // "gpt", "dos" or empty
    // A signature on the whole drive (no partition table): type, label, uuid.
    std::string type;
    std::string label;
    std::string uuid;
    std::vector<std::string> mountPoints;
    bool swap = false;
    std::vector<BlockPartition> partitions;
    std::vector<std::string> holders; // devices built on the whole drive (md, dm)
    bool system = false;     // holds /, /boot, /boot/efi or active swap
    bool encrypted = false;  // a LUKS header on the drive or one of its partitions
    std::string readProblem; // why its contents could not be read; empty when they could
    std::string mdArray;     // the md device it (or a partition of it) is a member of
    std::string mdMember;    // that member's kernel name (the drive's or a partition's)
    // A member of an array that is not running: the array's name in the md superblock on the
    // drive or a partition of it (foreignMember), which no running array claims.
    std::string foreignArray;
    std::string foreignMember;
    bool memberFaulty = false;
    // Why no plan may touch it although nothing was seen using it: its use cannot be told (a
    // table could not be read whole, sysfs gives it or a partition no usable device number), or
    // its kernel name or a partition's is not a plain name. Empty when it may be used.
    std::string unusable;
};

enum class VolumeForm { Recovery, Raid1, Other };

struct MdMember {
    std::string device; // kernel name of the member, e.g. "sdb" or "sdb1"
    std::string drive;  // the drive that holds it
    int slot = -1;
    bool inSync = false;
    bool writeMostly = false;
    bool faulty = false;
    bool spare = false;
    bool detached = false; // an on-request recovery member, failed and removed after an update
    bool recovered = true; // recovery_start "none": nothing of it is left to recover
};

struct MdArray {
    std::string device; // "md0", "md127", "md_Name"
    std::string name;   // the array's name (the volume's name)
    std::string level;  // "raid1", "raid5", "linear", ...
    std::uint32_t raidDisks = 0;
    std::string arrayState;
    std::vector<MdMember> members;             // in slot order; a detached recovery member last
    std::string bitmap;                        // bitmap/location: "+8", "none", "file", or empty
    std::string syncAction;                    // "idle", "resync", "recover", "check", ...
    std::uint64_t syncDone = 0, syncTotal = 0; // sync_completed, sectors; 0 / 0 when none
    std::string resyncStart;                   // resync_start: "none" when nothing is left
    bool degraded = false;
    std::uint64_t sizeBytes = 0;
    std::string uuid;
    std::string metadata;                 // metadata_version
    std::vector<std::string> partitions;  // the array's own partitions ("md127p1")
    std::vector<std::string> mountPoints; // of the md device and its partitions
    bool swap = false;                    // the md device or a partition of it is active swap
    VolumeForm form = VolumeForm::Other;
    bool continuous = true; // a recovery volume's update policy
    bool updating = false;  // on request, its recovery drive attached for an update
    std::string master;     // drive names of a recovery volume's two members
    std::string recovery;
    std::string unusable; // why no plan may touch it (a kernel name that is not plain), or empty

    bool syncing() const { return !syncAction.empty() && syncAction != "idle"; }
    // No resync or recovery is under way or left to do: every attached member holds the data.
    bool inSync() const;
};

struct Machine {
    Settings settings;
    bool mdAvailable = false; // <proc>/mdstat exists
    std::vector<Drive> drives;
    std::vector<MdArray> arrays;
    std::vector<std::string> notes; // what could not be read, for people
    // Plans that stopped before their end (a killed run), each with how to finish or undo it.
    std::vector<std::string> stoppedPlans;

    const Drive* drive(const std::string& name) const;
    const MdArray* array(const std::string& device) const;
};

// This Linux machine now, read with the environment's settings.
VEXA_API Machine currentMachine();

} // namespace vexa::lnx
