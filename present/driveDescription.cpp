/*
 * Builds the one-line text of a drive from its disk record and a format loaded from a resource
 * module. Each failure returns before the output is written, so callers should preset the buffer.
 */
#include "present/driveDescription.h"

#include "platform/resources/Module.h"
#include "present/capacity.h"
#include "present/formatResource.h"
#include "records/Records.h"
#include "strings/strLoad.h"

#include <array>
#include <optional>
#include <string>

namespace rw {

std::string portName(unsigned portNumber, std::optional<unsigned> subPortNumber) {
    std::string name = "Port " + std::to_string(portNumber);
    // Tests for presence, not for zero: port 5 with sub-port 0 gives "Port 5-0".
    if (subPortNumber)
        name += "-" + std::to_string(*subPortNumber);
    return name;
}

void describeDrive(res::Module* module, int formatId, VexaHandle drive, char* out,
                   std::size_t capacity) {
    constexpr int kFormatRoom = 5000;
    if (out == nullptr || capacity == 0)
        return;
    Vexa vexa(false);
    StringLoader loader(res::currentResourceModule());

    const std::optional<DiskRecord> disk = readDisk(vexa, drive);
    // The port record's content is not used; a drive whose port cannot be read simply gets no
    // description.
    if (!disk || !readPort(vexa, disk->portHandle()))
        return;
    const double capacityGb = roundCapacityGb(disk->capacityMb());

    // Filled by the loader up to its terminator, which is all that is read of it.
    std::array<char, kFormatRoom> format;
    if (loader.loadInto(module, formatId, format.data(), kFormatRoom) <= 0)
        return;
    format.back() = '\0';

    const unsigned portNumber = disk->portNumber();
    const unsigned subPortNumber = disk->subPortNumber();
    const std::string model = disk->model();
    const std::string serial = disk->serialNumber();
    // The argument list must match the format in order and type. The two-part format takes the
    // sub-port after the port and an extra empty text at the end; every other id gets the one-part
    // list.
    if (formatId == kFormatTwoPartPort)
        formatResourceInto(out, capacity, format.data(), portNumber, subPortNumber, model, serial,
                           capacityGb, "");
    else
        formatResourceInto(out, capacity, format.data(), portNumber, model, serial, capacityGb);
}

} // namespace rw
