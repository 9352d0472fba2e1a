#include "present/driveDescription.h"

#include "platform/resources/Module.h"
#include "present/capacity.h"
#include "present/formatResource.h"
#include "storage/driverReads.h"
#include "strings/strLoad.h"

#include <string>
#include <vector>

namespace rw {

namespace L = vexa::layout;

void describeDrive(res::Module* module, int formatId, VexaHandle drive, char* out,
                   std::size_t capacity) {
    constexpr int kFormatRoom = 5000;
    if (out == nullptr || capacity == 0)
        return;
    Vexa vexa(false);
    StringLoader loader(res::currentResourceModule());

    reads::ObjectBuffer disk, port;
    if (reads::readObject(vexa, drive, disk) != 0 ||
        reads::readObject(vexa, disk.u32(L::object::portHandle), port) != 0)
        return;
    const double capacityGb = roundCapacityGb(disk.u32(L::object::capacityMb));

    std::vector<char> format(kFormatRoom, '\0');
    if (loader.loadInto(module, formatId, format.data(), kFormatRoom) <= 0)
        return;
    format.back() = '\0';

    const unsigned portNumber = disk.u8(L::object::portNumber);
    const unsigned subPortNumber = disk.u8(L::object::subPortNumber);
    const std::string model = disk.text(L::object::model);
    const std::string serial = disk.text(L::object::serialNumber);
    if (formatId == kFormatTwoPartPort)
        formatResourceInto(out, capacity, format.data(), portNumber, subPortNumber, model, serial,
                           capacityGb, "");
    else
        formatResourceInto(out, capacity, format.data(), portNumber, model, serial, capacityGb);
}

} // namespace rw
