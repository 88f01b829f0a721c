// Records that carry rows out of the task database: loaded tasks and their
// details, BitTorrent files, categories, the password outcome and the hits of
// the duplicate lookups.
//
// List loads allocate one record per row and hand them to the caller, who
// owns (and deletes) them from then on; single-task loads fill a record the
// caller owns.  Text fields keep their column limits (at most N - 1 bytes)
// without reserving the whole size; hash fields hold upper-case hex.
#pragma once

#include <cstdint>
#include <string>

#include "storage_text.h"

struct LoadTaskBaseCallBackData {
  int32_t Type = 0;
  int32_t Status = 0;
  int32_t DownloadSubTask = 0;
  int64_t GroupTaskId = 0;
  int64_t TaskId = 0;
  int64_t CreationTime = 0;
  int32_t FileCreated = 0;
  int32_t Forbidden = 0;
  int32_t UserRead = 0;
  int32_t FailureErrorCode = 0;
  int32_t CategoryId = 0;
  int32_t OpenOnComplete = 0;
  int64_t RemovingToRecycleTime = 0;
  int64_t ResourceSize = 0;
  int64_t TotalReceiveSize = 0;
  int64_t TotalReceiveValidSize = 0;
  int64_t CompletionTime = 0;
  int64_t DownloadingPeriod = 0;
  int64_t OriginReceiveSize = 0;
  int64_t P2pReceiveSize = 0;
  int64_t P2sReceiveSize = 0;
  int64_t OfflineReceiveSize = 0;
  int64_t FreeDcdnReceiveSize = 0;
  BoundedText<256> Cid;
  BoundedText<256> Gcid;
  BoundedText<256> Name;
  BoundedText<256> SavePath;
  BoundedText<4096> Url;
  BoundedText<4096> ReferenceUrl;
  BoundedText<8192> Description;
  BoundedText<1024> ProductInfo;  // never read by the load: always empty
  BoundedText<1024> Origin;
  int32_t PlayPosition = 0;
  int32_t Duration = 0;
  std::string UserData;  // the stored bytes
};

struct P2spTaskData {
  int64_t TaskId = 0;
  int32_t UseOriginResourceOnly = 0;
  int32_t OriginResourceThreadCount = 0;
  int32_t DownloadSpeedLimit = 0;
  int32_t FileNameFixed = 0;
  BoundedText<4096> DisplayUrl;
  BoundedText<8192> Cookie;
};

struct BtTaskData {
  int64_t TaskId = 0;
  BoundedText<256> InfoId;
  BoundedText<256> SeedFile;
  std::string Tracker;  // any length
  BoundedText<256> DisplayName;
};

struct EmuleTaskData {
  int64_t TaskId = 0;
  BoundedText<256> FileHash;
  BoundedText<256> ConfigureFilePath;
};

struct GroupTaskData {
  int64_t TaskId = 0;
  int32_t SmartMoveTimeout = 0;
  int32_t DownloadingSubTaskCount = 0;
};

struct BtFileData {
  int32_t Status = 0;
  int32_t FileIndex = 0;
  int32_t Visible = 0;
  int32_t Download = 0;
  int64_t BtTaskId = 0;
  int64_t FileSize = 0;
  int64_t FileOffset = 0;
  int64_t ReceivedSize = 0;
  int32_t FailureErrorCode = 0;
  BoundedText<256> Cid;
  BoundedText<256> Gcid;
  BoundedText<256> FilePath;
  BoundedText<256> FileName;
  int32_t UserRead = 0;
  int32_t PlayPosition = 0;
  int32_t Duration = 0;
};

struct LoadCategoryCallBackData {
  int32_t CategoryId = 0;
  int32_t ParentId = 0;
  int32_t NextId = 0;
  int32_t Status = 0;
  BoundedText<256> Name;
  BoundedText<256> Description;
  BoundedText<256> DefaultPath;
  int32_t IconIndex = 0;
  BoundedText<256> IconPath;
  BoundedText<256> UserName;
  BoundedText<256> Password;
  std::string AccountPassword;  // the stored bytes
  std::string Password_v2;      // the stored bytes
};

// Outcome of a password change: success is 1 when the update ran through.
struct OperatorCallBackData {
  char success = 0;
  int32_t result = 0;
};

// One hit of a duplicate lookup: the matching task, the position of the key
// in the caller's list, and the key itself.
struct BatchFindP2spTaskCallbackData {
  int64_t TaskId = 0;
  uint64_t Index = 0;
  BoundedText<4096> Url;
};

struct BatchFindEmuleTaskCallbackData {
  int64_t TaskId = 0;
  uint64_t Index = 0;
  BoundedText<33> FileHash;
};

struct BatchFindBtTaskCallbackData {
  int64_t TaskId = 0;
  uint64_t Index = 0;
  BoundedText<41> InfoId;
};

struct BatchFindGroupTaskCallbackData {
  int64_t TaskId = 0;
  uint64_t Index = 0;
  BoundedText<256> Name;
};
