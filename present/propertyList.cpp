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

std::string partitionText(VexaHandle drive) {
    std::uint32_t number = 0;
    if (queryDriveNumber(drive, number) != 0)
        return {};
    const std::optional<std::string> path = devicePathOf(number);
    return path ? lookupPartitions(*path) : std::string();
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
        // Nothing is known about this drive: no rows of the drive shown before stay, and for
        // the master nothing is known to be kept.
        list.deleteAllItems();
        if (forMaster)
            data.masterHasPartition = 0;
        fitColumns(list, 0);
        return;
    }

    addRow(list, kRowSystemDrive, resourceText(disk->systemDisk() ? kYes : kNo), true);

    std::string partitions = partitionText(drive);
    if (forMaster)
        data.masterHasPartition = 1;
    if (partitions.empty()) {
        partitions = resourceText(kNoPartition);
        if (forMaster)
            data.masterHasPartition = 0;
    }
    addRow(list, kRowPartition, partitions);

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
