// Every typed record reader in one include.
#pragma once

#include "records/ArrayRecord.h"
#include "records/DiskRecord.h"
#include "records/PortRecord.h"
#include "records/RecordBuffers.h"
#include "records/SystemRecord.h"
#include "records/VolumeRecord.h"
