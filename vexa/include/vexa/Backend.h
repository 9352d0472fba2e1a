// Which backend of the driver library serves this process, and the questions the rest of the
// project asks of whichever it is. VEXA_BACKEND chooses it once per process: "simulated" (the
// default, the machine file of docs/machine.md) or "linux" (this machine's drives and md
// arrays, docs/linux-backend.md).
#pragma once

#include "vexa/SimulatedMachine.h"
#include "vexa/Vexa.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

enum class BackendKind { Simulated, Linux, Unknown };

// The backend in use; Unknown when VEXA_BACKEND names none (every call then fails).
VEXA_API BackendKind backendKind();
// "simulated", "linux", or the unknown value as given.
VEXA_API std::string backendName();

// For the partition service stand-in, from the backend in use.
VEXA_API bool partitionServiceDown();
VEXA_API std::optional<std::vector<sim::Partition>> partitionsOfDrive(std::uint32_t driveNumber);

} // namespace vexa
