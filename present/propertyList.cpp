#include "present/propertyList.h"

#include "entry/WizardData.h"
#include "platform/ui/Control.h"
#include "platform/ui/Styles.h"
#include "present/capacity.h"
#include "present/formatResource.h"
#include "present/partitionLookup.h"
#include "records/Records.h"
#include "resources/resourceIds.h"
#include "storage/resourceText.h"
#include "storage/volumeActions.h"

#include <algorithm>
#include <optional>
#include <string>

namespace rw {

namespace {

using namespace ids::text;

constexpr int kScrollAllowance = 17;
constexpr int kCellPadding = 15;
constexpr int kBorderAllowance = 4;

std::string trimmed(const std::string& text) {
    constexpr const char* kWhite = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kWhite);
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kWhite);
    return text.substr(first, last - first + 1);
}

// What the drive's partition lookup found; nothing answered when the drive has no device path
// (its number cannot be asked, or its path does not fit).
PartitionFindings partitionFindings(VexaHandle drive) {
    std::uint32_t number = 0;
    if (queryDriveNumber(drive, number) != 0)
        return {};
    const std::optional<std::string> path = devicePathOf(number);
    return path ? findPartitions(*path) : PartitionFindings{};
}

void addRow(ui::ListView& list, int nameId, const std::string& value, bool clearFirst = false) {
    addPropertyRow(list, resourceText(nameId), value, clearFirst);
}

} // namespace

void fillDriveProperties(ui::ComboBox& combo, ui::ListView& list, bool forMaster) {
    const int selected = combo.curSel();
    if (selected < 0)
        return;
    const VexaHandle drive = combo.itemData(selected);
    if (drive == 0 || drive == static_cast<VexaHandle>(ui::CB_ERR))
        return;
    WizardData& data = *wizardRecord();

    Vexa vexa(false);
    const std::optional<DiskRecord> disk = readDisk(vexa, drive);
    if (!disk) {
        // Nothing is known about this drive: no rows of the drive shown before stay. For the
        // master, unknown is not empty: its data is kept (see below).
        list.deleteAllItems();
        if (forMaster)
            data.masterHasPartition = 1;
        fitColumns(list, 0);
        return;
    }

    addRow(list, kRowSystemDrive, resourceText(disk->systemDisk() ? kYes : kNo), true);

    // The master is taken to hold data unless the partition service answered that it holds
    // none: a lookup that could not be made or failed half-way leaves its partitions unknown,
    // and the create request must then keep them rather than clear them.
    const PartitionFindings findings = partitionFindings(drive);
    if (forMaster)
        data.masterHasPartition = findings.answered && !findings.found ? 0 : 1;
    addRow(list, kRowPartition, findings.text.empty() ? resourceText(kNoPartition) : findings.text);

    if (!disk->sizeNotReported()) {
        const std::string format = resourceText(kSizeFormat);
        addRow(list, kRowSize,
               formatResource(format.c_str(), roundCapacityGb(disk->capacityMb()))
                   .value_or(std::string()));
    }

    if (const std::optional<PortRecord> port = readPort(vexa, disk->portHandle())) {
        std::string number = std::to_string(disk->portNumber());
        if (port->subPort())
            number += "-" + std::to_string(disk->subPortNumber());
        addRow(list, kRowPort, number);
        addRow(list, kRowPortLocation, resourceText(port->external() ? kExternal : kInternal));
    }

    if (!disk->sizeNotReported())
        addRow(list, kRowGeneration, std::to_string(disk->generation()));

    addRow(list, kRowModel, disk->model());

    const std::string serial = trimmed(disk->serialNumber());
    const bool unreported = serial.empty() || static_cast<unsigned char>(serial[0]) == 0xFF;
    addRow(list, kRowSerial, unreported ? resourceText(kNotReported) : serial);

    fitColumns(list, 0);
}

int addPropertyRow(ui::ListView& list, const std::string& name, const std::string& value,
                   bool clearFirst) {
    if (clearFirst)
        list.deleteAllItems();
    const int row = list.insertItem(list.itemCount(), name);
    if (row != -1)
        list.setItemText(row, 1, value);
    return row;
}

void fitColumns(ui::ListView& list, int extraWidth) {
    if (!list.hasWindow())
        return;
    const int scroll = list.itemCount() > list.countPerPage() ? kScrollAllowance : 0;
    int columns = 0;
    while (list.column(columns) != nullptr)
        ++columns;
    if (columns == 0)
        return;

    int total = 0;
    int width = 0;
    for (int j = 0; j < columns; ++j) {
        width = list.stringWidth(list.column(j)->header);
        for (int row = 0; row < list.itemCount(); ++row)
            width = std::max(width, list.stringWidth(list.itemText(row, j)));
        width += kCellPadding;
        if (j == 0)
            list.setColumnWidth(0, extraWidth + width);
        else if (j != columns - 1)
            list.setColumnWidth(j, width);
        total += width;
    }
    const int available = list.windowWidth() - scroll - kBorderAllowance;
    list.setColumnWidth(columns - 1, total < available ? available - total + width : width);
}

} // namespace rw
