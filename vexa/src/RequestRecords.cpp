/*
 * Translates between the caller's raw bytes and the Request that backends work on. readRequest
 * picks a record layout from the action code, lets the matching reader fill the fields, and
 * settles the action last, because that can depend on fields just read. On the way back,
 * writeAnswers copies only the answers that were set into the same record.
 */
#include "RequestRecords.h"

#include "vexa/RecordLayout.h"

namespace vexa::detail {

namespace {

namespace L = vexa::layout;

Request::Record recordOf(std::uint32_t code) {
    switch (code) {
    case CreateVolume:
    case ModifyVolume:
        return Request::Record::Volume;
    case QueryDriveNumber:
        return Request::Record::DriveNumber;
    case UpdateRecoveryDrive:
    case QueryVolumeSync:
        return Request::Record::Update;
    default:
        return Request::Record::None;
    }
}

// When the size does not match, the remaining fields keep their defaults and wellSized stays
// false, which is how later code can tell them from values the caller sent.
void readVolume(const std::uint8_t* b, Request& r) {
    namespace f = L::volumeRequest;
    r.size = L::readU32(b, f::size);
    r.wellSized = r.size == L::kVolumeRequestSize;
    if (!r.wellSized)
        return;
    VolumeFields& v = r.volume;
    v.objectHandle = L::readU32(b, f::objectHandle);
    v.tableRef = L::readU32(b, f::memberHandles);
    // A reference that does not resolve leaves the table at its default, but tableRef keeps the
    // number the caller gave.
    if (const auto table = resolveTable(v.tableRef))
        v.table = *table;
    v.memberCount = L::readU32(b, f::memberCount);
    v.volumeName = L::readText(b, f::volumeName);
    v.stripSize = L::readU32(b, f::stripSize);
    v.raidLevel = L::readU32(b, f::raidLevel);
    v.volumeSizeMb = L::readU32(b, f::volumeSizeMb);
    v.checkFlags = L::readU32(b, f::checkFlags);
    v.updatePolicy = L::readU32(b, f::updatePolicy);
    v.masterHandle = L::readU32(b, f::masterHandle);
}

void readDriveNumber(const std::uint8_t* b, Request& r) {
    r.size = L::readU32(b, L::driveNumberRequest::size);
    r.wellSized = r.size == L::kDriveNumberRequestSize;
    // A larger record still has its drive number read although wellSized is false; the number is
    // skipped only when the record is too short to hold it.
    if (r.size >= L::kDriveNumberRequestSize)
        r.drive.driveNumber = L::readU32(b, L::driveNumberRequest::driveNumber);
}

void readUpdate(const std::uint8_t* b, Request& r) {
    namespace f = L::updateRequest;
    r.size = L::readU32(b, f::size);
    r.wellSized = r.size == L::kUpdateRequestSize;
    if (!r.wellSized)
        return;
    r.update.operation = L::readU32(b, f::operation);
    r.update.state = L::readU32(b, f::state);
    r.update.progress = L::readU32(b, f::progress);
}

// What the call is for: the code's own action, or for a volume request the question or the
// kind of change its fields ask for.
Action actionOf(const Request& r) {
    switch (r.code) {
    case CreateVolume:
        if (r.isVolume() && r.volume.checkFlags == L::kCheckName)
            return Action::CheckName;
        if (r.isVolume() && r.volume.checkFlags == L::kQuerySize)
            return Action::QuerySize;
        return Action::CreateVolume;
    case ModifyVolume:
        return r.volume.members().empty() ? Action::Rename : Action::ModifyVolume;
    default:
        for (const ActionRow& row : kActions)
            if (row.code == r.code)
                return row.action;
        return Action::Unknown;
    }
}

} // namespace

Request readRequest(std::uint32_t code, const void* record) {
    const auto* b = static_cast<const std::uint8_t*>(record);
    Request r;
    r.code = code;
    // A null record becomes None, so no reader touches it, yet the action is still derived from
    // the code.
    r.record = b ? recordOf(code) : Request::Record::None;
    switch (r.record) {
    case Request::Record::Volume:
        readVolume(b, r);
        break;
    case Request::Record::DriveNumber:
        readDriveNumber(b, r);
        break;
    case Request::Record::Update:
        readUpdate(b, r);
        break;
    case Request::Record::None:
        break;
    }
    r.action = actionOf(r);
    return r;
}

void writeAnswers(const Request& r, void* record) {
    auto* b = static_cast<std::uint8_t*>(record);
    if (!b)
        return;
    // Each answer goes to an offset of its own layout and the size is not looked at again, so an
    // answer may be set only for a request whose record has that field.
    const Answers& a = r.answers;
    if (a.driveNumber)
        L::writeU32(b, L::driveNumberRequest::driveNumber, *a.driveNumber);
    if (a.volumeSizeMb)
        L::writeU32(b, L::volumeRequest::volumeSizeMb, *a.volumeSizeMb);
    if (a.update) {
        L::writeU32(b, L::updateRequest::state, a.update->state);
        L::writeU32(b, L::updateRequest::progress, a.update->progress);
    }
}

} // namespace vexa::detail
