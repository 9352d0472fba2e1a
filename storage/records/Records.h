// Every typed record reader in one include.
#pragma once

#include "storage/records/ArrayRecord.h"
#include "storage/records/DiskRecord.h"
#include "storage/records/PortRecord.h"
#include "storage/records/RecordBuffers.h"
#include "storage/records/SystemRecord.h"
#include "storage/records/VolumeRecord.h"
