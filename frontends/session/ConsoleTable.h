// The console's table of the machine, as texts: the column headers and the sections Volumes,
// Arrays and Hard drives with a row of cells for each object, in the console's language. The Qt
// window puts it in a tree view, the terminal's console screen draws it as text; both show the
// same words.
#pragma once

#include "frontends/session/ConsoleTexts.h"
#include "frontends/session/MachineSnapshot.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rw::frontend {

enum TableColumn {
    kColumnName,
    kColumnType,
    kColumnSize,
    kColumnState,
    kColumnRole,
    kColumnPolicy,
    kColumnDetails,
    kTableColumns
};

struct TableRow {
    std::vector<std::string> cells; // kTableColumns of them, UTF-8
    int volumeIndex = -1;           // the row's volume in MachineSnapshot::volumes, or -1
};

struct TableSection {
    std::string title;
    std::vector<TableRow> rows;
};

struct ConsoleTable {
    std::vector<std::string> headers;
    std::vector<TableSection> sections; // volumes, arrays, drives
};

// Per mille done of each volume (by handle) whose update, or first synchronisation, runs.
using RunningCopies = std::map<std::uint32_t, int>;

// The copies that run now on `machine`'s volumes, as the driver answers for each: the first
// synchronisation of any volume, the update of a recovery volume's recovery drive.
struct MachineCopies {
    RunningCopies updating;
    RunningCopies synchronising;
};
MachineCopies runningCopies(const MachineSnapshot& machine);

std::vector<std::string> consoleTableHeaders(const ConsoleTexts& texts);
ConsoleTable consoleTable(const MachineSnapshot& machine, const ConsoleTexts& texts,
                          const RunningCopies& updating, const RunningCopies& synchronising);

} // namespace rw::frontend
