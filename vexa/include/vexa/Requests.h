// The request records of Vexa::applyAction, as byte arrays in the layout of RecordLayout.h.
#pragma once

#include "vexa/RecordLayout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// 60 bytes. Zero-filled at construction, `size` set to 60.
class VolumeRequest {
public:
    VolumeRequest() {
        vexa::layout::writeU32(bytes_.data(), f::size, vexa::layout::kVolumeRequestSize);
    }

    std::uint32_t get(vexa::layout::Field field) const {
        return vexa::layout::readU32(bytes_.data(), field);
    }
    void set(vexa::layout::Field field, std::uint32_t v) {
        vexa::layout::writeU32(bytes_.data(), field, v);
    }
    std::string volumeName() const { return vexa::layout::readText(bytes_.data(), f::volumeName); }
    // Copies `name` into the 20-byte field; the last byte always stays a NUL.
    void setVolumeName(std::string_view name) {
        vexa::layout::writeText(bytes_.data(), f::volumeName,
                                name.substr(0, f::volumeName.width - 1));
    }

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }

private:
    struct f {
        static constexpr auto size = vexa::layout::volumeRequest::size;
        static constexpr auto volumeName = vexa::layout::volumeRequest::volumeName;
    };
    std::array<std::uint8_t, vexa::layout::kVolumeRequestSize> bytes_{};
};

// 8 bytes: `size` 8, then the drive number written by the driver.
class DriveNumberRequest {
public:
    DriveNumberRequest() {
        vexa::layout::writeU32(bytes_.data(), vexa::layout::driveNumberRequest::size,
                               vexa::layout::kDriveNumberRequestSize);
    }
    std::uint32_t driveNumber() const {
        return vexa::layout::readU32(bytes_.data(), vexa::layout::driveNumberRequest::driveNumber);
    }
    std::uint8_t* data() { return bytes_.data(); }

private:
    std::array<std::uint8_t, vexa::layout::kDriveNumberRequestSize> bytes_{};
};

// 16 bytes: `size` 16, the operation asked for, then the update's state and progress as the
// driver writes them back.
class UpdateRequest {
public:
    explicit UpdateRequest(std::uint32_t operation = vexa::layout::kUpdateQuery) {
        vexa::layout::writeU32(bytes_.data(), vexa::layout::updateRequest::size,
                               vexa::layout::kUpdateRequestSize);
        vexa::layout::writeU32(bytes_.data(), vexa::layout::updateRequest::operation, operation);
    }
    std::uint32_t state() const {
        return vexa::layout::readU32(bytes_.data(), vexa::layout::updateRequest::state);
    }
    std::uint32_t progress() const {
        return vexa::layout::readU32(bytes_.data(), vexa::layout::updateRequest::progress);
    }
    std::uint8_t* data() { return bytes_.data(); }

private:
    std::array<std::uint8_t, vexa::layout::kUpdateRequestSize> bytes_{};
};
