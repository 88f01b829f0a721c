// The statement catalogue: every SQL statement the record operations run,
// indexed by statement id 0 to 64.  Script callers choose a deleting or an
// updating statement by its id; every other operation names its own.
// Immutable; any thread.
#pragma once

constexpr int kStatementCount = 65;

extern const char* const kStatementProfile[kStatementCount];

// The statement of `statement_id`, or null outside 0..64.
const char* GetStatement(int statement_id);

// The condition that selects categories without a user name (used inside
// statements 53 and 54 and by the filter's category condition).
extern const char kNoUserNameCategoryCondition[];

// Statement ids named by the operations.
enum StorageStatementId {
  kStmtInsertTaskBase = 0,
  kStmtInsertP2spTask = 1,
  kStmtInsertBtTask = 2,
  kStmtInsertBtFile = 3,
  kStmtInsertEmuleTask = 4,
  kStmtInsertGroupTask = 5,
  kStmtInsertMagnetTask = 6,
  kStmtSelectTaskBase = 14,
  kStmtSelectP2spTask = 15,
  kStmtSelectBtTask = 16,
  kStmtSelectBtFileOfTask = 17,
  kStmtSelectEmuleTask = 18,
  kStmtSelectGroupTask = 19,
  kStmtUpdateTaskUserData = 38,
  kStmtUpdateTaskChannelInfo = 41,
  kStmtUpdateP2spOriginOnly = 42,
  kStmtUpdateP2spOriginThreadCount = 43,
  kStmtUpdateBtTaskSeedFile = 44,
  kStmtUpdateBtFileInfo = 45,
  kStmtUpdateBtFileCid = 46,
  kStmtUpdateBtFileUserRead = 47,
  kStmtUpdateTaskCategoryId = 48,
  kStmtSelectCategory = 49,
  kStmtInsertCategory = 50,
  kStmtUpdateCategoryPassword = 51,
  kStmtUpdateCategoryAccountPassword = 52,
  kStmtSearchTaskName = 53,
  kStmtSearchBtDisplayName = 54,
  kStmtUpdateBtFileFailureErrorCode = 55,
  kStmtFindP2spTaskByUrl = 56,
  kStmtFindEmuleTaskByHash = 57,
  kStmtFindBtTaskByInfoId = 58,
  kStmtFindGroupTaskByName = 59,
  kStmtSelectAllBtFiles = 60,
  kStmtUpdateBtFilePlayPosition = 63,
  kStmtUpdateBtFileDuration = 64,
};
