/*
 * Holds the built-in sample machine as one constant JSON text. The machine store uses it to create
 * the default machine file when that is missing, and to replace a machine file on request. Nothing
 * is computed or parsed here, so a mistake in the text shows up only when the text is read as a
 * machine.
 */
#include "simulated/SampleMachine.h"

namespace vexa::detail {

// A desktop with six drives: the system drive, two blank drives of the same size, a larger
// drive on the external port, an encrypted drive, and a notebook drive in a bay behind a port
// with sub-ports. No array or volume yet.
std::string_view sampleMachineJson() {
    // The view points at a string literal, which lives as long as the program, so callers may keep
    // it without a copy. Disks name their port by id, and portNumber repeats that port's number:
    // d5 sits on p5 and has portNumber 5. Keep the two in step when editing. d1 and d2 both have
    // capacityMb 953869. Capacities count units of 1048576 bytes: d3, a 500GB model, has 476940,
    // about 500.1 GB. The system object has no updateMbPerSecond, so recovery updates run at the
    // default speed.
    return R"json({
  "system": { "maxVolumes": 2, "largeVolumeSupport": true, "sameEncryptionRequired": false },
  "ports": [
    { "id": "p0", "number": 0, "external": false, "subPort": false, "recoveryPreferred": false },
    { "id": "p1", "number": 1, "external": false, "subPort": false, "recoveryPreferred": false },
    { "id": "p2", "number": 2, "external": false, "subPort": false, "recoveryPreferred": false },
    { "id": "p3", "number": 3, "external": false, "subPort": false, "recoveryPreferred": false },
    { "id": "p4", "number": 4, "external": true,  "subPort": false, "recoveryPreferred": false },
    { "id": "p5", "number": 5, "external": false, "subPort": true,  "recoveryPreferred": false }
  ],
  "disks": [
    { "id": "d0", "port": "p0", "portNumber": 0, "subPortNumber": 0,
      "model": "WDC WD5000AAKS-00V1A0", "serial": "     WD-WCAV5D482931", "capacityMb": 476940,
      "generation": 2, "system": true, "sizeNotReported": false, "encrypted": false,
      "state": 128, "driveNumber": 0,
      "partitions": [ { "logicalDisks": [ { "label": "System", "deviceId": "C:", "fileSystem": "NTFS" } ] } ] },
    { "id": "d1", "port": "p1", "portNumber": 1, "subPortNumber": 0,
      "model": "ST1000DM003-1SB102", "serial": "Z9A2K3LM", "capacityMb": 953869,
      "generation": 3, "system": false, "sizeNotReported": false, "encrypted": false,
      "state": 128, "driveNumber": 1, "partitions": [] },
    { "id": "d2", "port": "p2", "portNumber": 2, "subPortNumber": 0,
      "model": "ST1000DM003-1SB102", "serial": "Z9A2K4PQ", "capacityMb": 953869,
      "generation": 3, "system": false, "sizeNotReported": false, "encrypted": false,
      "state": 128, "driveNumber": 2, "partitions": [] },
    { "id": "d3", "port": "p3", "portNumber": 3, "subPortNumber": 0,
      "model": "Samsung SSD 860 EVO 500GB", "serial": "S3Z2NB0KA41236T", "capacityMb": 476940,
      "generation": 3, "system": false, "sizeNotReported": false, "encrypted": true,
      "state": 128, "driveNumber": 3,
      "partitions": [ { "logicalDisks": [ { "label": "Data", "deviceId": "D:", "fileSystem": "NTFS" } ] } ] },
    { "id": "d4", "port": "p4", "portNumber": 4, "subPortNumber": 0,
      "model": "WDC WD20EZRZ-00Z5HB0", "serial": "WD-WCC4M7HVX8RZ", "capacityMb": 1907729,
      "generation": 3, "system": false, "sizeNotReported": false, "encrypted": false,
      "state": 128, "driveNumber": 4,
      "partitions": [ { "logicalDisks": [ { "label": "Backup", "deviceId": "E:", "fileSystem": "NTFS" } ] } ] },
    { "id": "d5", "port": "p5", "portNumber": 5, "subPortNumber": 1,
      "model": "HGST HTS721010A9E630", "serial": "JR10006P2UE8MF", "capacityMb": 953869,
      "generation": 3, "system": false, "sizeNotReported": false, "encrypted": false,
      "state": 128, "driveNumber": 5,
      "partitions": [ { "logicalDisks": [ { "label": "Media", "deviceId": "F:", "fileSystem": "exFAT" } ] } ] }
  ],
  "arrays": [],
  "volumes": [],
  "faults": {}
}
)json";
}

} // namespace vexa::detail
