// The one-line description of a drive: port, model, serial number and capacity.
#pragma once

#include "resources/resourceIds.h"
#include "vexa/Vexa.h"

#include <cstddef>
#include <optional>
#include <string>

namespace rw::res {
class Module;
}

namespace rw {

// The format ids of a description: one-part port number, two-part port number.
inline constexpr int kFormatOnePartPort = ids::text::kDriveLineOnePartPort;
inline constexpr int kFormatTwoPartPort = ids::text::kDriveLineTwoPartPort;
inline constexpr int kTextEncryptedSuffix = ids::text::kEncryptedSuffix;

// A drive's port as its description names it (the first words of formats 177 and 7500):
// "Port 4", or "Port 5-1" on a port with sub-ports.
std::string portName(unsigned portNumber, std::optional<unsigned> subPortNumber);

// Writes the description of `drive` with format `formatId` (loaded from `module`) into `out`.
// The buffer is left unchanged when a record cannot be read, the format does not fit the
// arguments, or the line (with its terminator) does not fit `capacity` bytes.
void describeDrive(res::Module* module, int formatId, VexaHandle drive, char* out,
                   std::size_t capacity);

} // namespace rw
