// Records that carry one row into the task database.
//
// The script side creates a record with `new`, fills it and hands it to the
// storage facade; from then on the storage layer owns it and the operation
// that writes it deletes it.  Every text field keeps the limit of its column
// (at most N - 1 bytes) but only takes the room its text needs; a new record
// holds zeros and empty texts.
#pragma once

#include <cstdint>

#include "storage_text.h"

struct InsertTaskBaseData {
  int32_t Type = 0;
  int32_t Status = 0;
  int32_t DownloadSubTask = 0;
  int64_t GroupTaskId = 0;
  int64_t TaskId = 0;
  int64_t CreationTime = 0;
  int32_t NamingType = 0;
  int32_t OwnerProductId = 0;
  int32_t OpenOnComplete = 0;
  int32_t CategoryId = 0;
  int64_t ResourceSize = 0;
  BoundedText<256> Name;
  unsigned char Cid[21] = {};   // the first 20 bytes are stored
  unsigned char Gcid[21] = {};  // the first 20 bytes are stored
  BoundedText<256> SavePath;
  BoundedText<4096> Url;
  BoundedText<4096> ReferenceUrl;
  BoundedText<8192> Description;
  BoundedText<1024> ProductInfo;
  BoundedText<1024> Origin;
  BoundedText<8192> UserData;  // stored as a blob with one NUL byte added
};

struct InsertP2spTaskData {
  int64_t TaskId = 0;
  int32_t DownloadSpeedLimit = 0;
  int32_t UseOriginResourceOnly = 0;
  int32_t OriginResourceThreadCount = 0;
  int32_t FileNameFixed = 0;
  BoundedText<8192> Cookie;
  BoundedText<4096> DisplayUrl;
};

struct InsertBtTaskData {
  int64_t TaskId = 0;
  BoundedText<256> InfoId;  // hex text, stored as bytes
  BoundedText<4096> Tracker;
  BoundedText<256> SeedFile;
  BoundedText<256> DisplayName;
};

struct InsertEmuleTaskData {
  int64_t TaskId = 0;
  BoundedText<256> ConfigureFilePath;
  BoundedText<256> FileHash;  // hex text, stored as bytes
};

struct InsertGroupTaskData {
  int64_t TaskId = 0;
  int32_t SmartMoveTimeout = 0;
  int32_t DownloadingSubTaskCount = 0;
  BoundedText<8192> SubTaskOrder;  // stored as a blob with one NUL byte added
};

struct InsertBtFileData {
  int64_t BtTaskId = 0;
  int32_t Status = 0;
  int32_t FileIndex = 0;
  int32_t Visible = 0;
  int32_t Download = 0;
  int64_t FileSize = 0;
  int64_t FileOffset = 0;
  BoundedText<256> FilePath;
  BoundedText<256> FileName;
};

struct InsertMagnetTaskData {
  int64_t TaskId = 0;
};
