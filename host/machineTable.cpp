/*
 * Shows the machine as text tables or as one JSON document, and puts the sample machine back. Both
 * displays take their data from readMachineView, which writes its own reason to the error stream
 * when it fails, so they only have to return 1. A record that cannot be read does not end the
 * display: the tables keep a row that says so, and the JSON keeps an entry with "readable" set to
 * false. The reset does not use the view and reports its own error.
 */
#include "host/machineTable.h"

#include "host/TextTable.h"
#include "host/machineView.h"
#include "vexa/SimulatedMachine.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rw::host::MachineView;
using rw::host::TextTable;

std::string yesNo(bool b) {
    return b ? "yes" : "no";
}

std::string orDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

std::string joined(const std::vector<std::string>& items) {
    // Separators are added only before later items, so "a" and "b" give "a, b" and an empty list
    // gives an empty string.
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Turns an empty text into JSON null, so that a program reading the document can tell "no value"
// from a text. The tables show "-" for the same fields.
nlohmann::ordered_json orNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

// The ordered JSON type keeps keys in the order of insertion, where the library's default type
// sorts them. The order of the statements here is therefore the order of the output.
nlohmann::ordered_json machineDocument(const MachineView& view) {
    using json = nlohmann::ordered_json;
    // A braced list whose elements are all pairs starting with a string becomes a JSON object. The
    // path is empty on the Linux backend, which has no machine file, and null is written then.
    json doc{{"machine", view.path.empty() ? json(nullptr) : json(view.path)}};
    // A system record that could not be read leaves the optional empty and gives null, so the key
    // is present either way.
    doc["system"] = view.system
                        ? json{{"maxVolumes", view.system->maxVolumes},
                               {"largeVolumes", view.system->largeVolumes},
                               {"sameEncryptionRequired", view.system->sameEncryptionRequired}}
                        : json(nullptr);
    json drives = json::array();
    for (const auto& d : view.drives) {
        // Only the handle is known for such a drive; the other fields were never filled in and
        // would pass for real values if they were written out.
        if (!d.readable) {
            drives.push_back({{"handle", d.handle}, {"readable", false}});
            continue;
        }
        // Both capacity keys depend on capacityMb. When the drive reports no size they are null,
        // although the view's capacity text then reads "not reported", which is what the table
        // prints.
        drives.push_back({{"handle", d.handle},
                          {"readable", true},
                          {"port", d.port},
                          {"location", orNull(d.location)},
                          {"model", d.model},
                          {"serial", d.serial},
                          {"capacity", d.capacityMb ? json(d.capacity) : json(nullptr)},
                          {"capacityMb", d.capacityMb ? json(*d.capacityMb) : json(nullptr)},
                          {"systemDrive", d.systemDrive},
                          {"encrypted", d.encrypted},
                          {"master", d.master},
                          {"state", d.state},
                          {"array", orNull(d.array)}});
    }
    json arrays = json::array();
    for (const auto& a : view.arrays) {
        // Unlike drives and volumes, an unreadable array still gives its name and members: the
        // name is then made from the handle, as in "array 7", and the members come from a separate
        // driver call. Only state and volume count need the record itself.
        json entry{{"handle", a.handle}, {"readable", a.readable}, {"name", a.name}};
        if (a.readable) {
            entry["state"] = a.state;
            entry["volumes"] = a.volumeCount;
        }
        entry["members"] = a.members;
        arrays.push_back(std::move(entry));
    }
    json volumes = json::array();
    for (const auto& v : view.volumes) {
        if (!v.readable) {
            volumes.push_back({{"handle", v.handle}, {"readable", false}});
            continue;
        }
        volumes.push_back({{"handle", v.handle},
                           {"readable", true},
                           {"name", v.name},
                           {"level", v.level},
                           {"state", v.state},
                           {"size", v.size},
                           {"sizeMb", v.sizeMb},
                           {"policy", orNull(v.policy)},
                           {"master", orNull(v.master)}});
    }
    // The lists are moved, not copied, and must not be used after this point.
    doc["drives"] = std::move(drives);
    doc["arrays"] = std::move(arrays);
    doc["volumes"] = std::move(volumes);
    return doc;
}

} // namespace

int showMachine(std::ostream& out, std::ostream& err) {
    const auto view = rw::host::readMachineView(err);
    if (!view)
        return 1;

    TextTable drives({"Port", "Location", "Model", "Serial", "Capacity", "System", "Encrypted",
                      "State", "Array"});
    for (const auto& d : view->drives) {
        // The port field of an unreadable drive holds "drive" and its handle, so the row can still
        // be told from others. The empty cells fill the row up to the nine columns of the heading.
        if (!d.readable) {
            drives.add({d.port, "(record cannot be read)", "", "", "", "", "", "", ""});
            continue;
        }
        drives.add({d.port, orDash(d.location), d.model, d.serial, d.capacity, yesNo(d.systemDrive),
                    yesNo(d.encrypted), d.state, orDash(d.array)});
    }
    TextTable arrays({"Name", "State", "Volumes", "Members"});
    for (const auto& a : view->arrays) {
        if (!a.readable)
            arrays.add({a.name, "(record cannot be read)", "-", joined(a.members)});
        else
            arrays.add({a.name, a.state, std::to_string(a.volumeCount), orDash(joined(a.members))});
    }
    TextTable volumes({"Name", "Level", "State", "Size", "Policy", "Master"});
    for (const auto& v : view->volumes) {
        if (!v.readable)
            volumes.add({v.name, "(record cannot be read)", "", "", "", ""});
        else
            volumes.add({v.name, v.level, v.state, v.size, orDash(v.policy), orDash(v.master)});
    }

    out << "Machine: " << view->path << "\n";
    // Tests the optional, not a value inside it; its fields may be read only in this branch.
    if (const auto& system = view->system)
        out << "Storage system: at most " << system->maxVolumes << " volumes, large volumes "
            << (system->largeVolumes ? "supported" : "not supported") << ", "
            << (system->sameEncryptionRequired ? "drives of a volume must share encryption"
                                               : "encrypted and plain drives may be combined")
            << "\n";
    else
        out << "Storage system: (record cannot be read)\n";
    out << "\nDrives\n";
    drives.print(out);
    out << "\nArrays\n";
    arrays.print(out);
    out << "\nVolumes\n";
    volumes.print(out);
    return 0;
}

// Passing false to dump for ASCII-only output writes letters outside ASCII as they are instead of
// as escape sequences. With the library's default error handler, a byte that is not valid UTF-8
// would throw an exception.
int showMachineJson(std::ostream& out, std::ostream& err) {
    const auto view = rw::host::readMachineView(err);
    if (!view)
        return 1;
    // Driver texts are bytes: what is not UTF-8 is replaced, never a reason to fail.
    out << machineDocument(*view).dump(2, ' ', false,
                                       nlohmann::ordered_json::error_handler_t::replace)
        << "\n";
    return 0;
}

int resetMachine(std::ostream& out, std::ostream& err) {
    std::string error;
    // On failure the call leaves its reason in the error text, and the success line with the path
    // is not printed.
    if (!vexa::sim::resetToSample(error)) {
        err << "raidwiz: cannot put the sample machine back: " << error << "\n";
        return 1;
    }
    out << "The built-in sample machine is now in " << vexa::sim::machinePath() << "\n";
    return 0;
}
