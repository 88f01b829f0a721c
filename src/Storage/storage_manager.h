// StorageManager: the one object through which the kernel touches its task
// database.
//
// It opens the file and verifies its schema, runs raw SQL for the script
// side, and stores, loads, searches and updates task rows, categories and
// BitTorrent file records.  Every operation answers an SQLite result code
// (101 after a write that ran through, 0 after a load or search whose
// statement was prepared), or -1 when it was refused before SQLite was
// reached (no connection, null record, unknown statement id).
//
// Thread: not synchronised.  The process-wide instance is used only on the
// storage worker thread; tests may build their own instances on temporary
// files.  Records handed in are deleted by the operation that writes them;
// records handed out belong to the caller.
//
// Write runs: consecutive writes may be grouped into one transaction
// (OpenWriteRun before each write, CloseWriteRun when the run ends) so that a
// run costs one journal sync instead of one per row.  Each statement keeps
// its own outcome; a transaction the script opened itself is never touched.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "storage_insert_records.h"
#include "storage_result_records.h"
#include "storage_statements.h"
#include "storage_value.h"

// One row of a raw query: column name -> column text, in byte order.
using StorageRow = std::map<std::string, std::string>;
using StorageRows = std::vector<StorageRow>;

enum FilterTaskKeyType { kFilterByExtension = 1, kFilterByKeywordAndExtension = 2, kFilterByTaskType = 4 };
enum SearchTaskKeyType { kSearchTaskName = 1, kSearchBtDisplayName = 2 };
enum CategoryViewID { kCategoryViewCompleted = 2 };

class StorageManager {
 public:
  // The process-wide instance, created on first use and never destroyed.
  static StorageManager* GetInstance();

  StorageManager() = default;
  ~StorageManager();  // closes a connection that is still open
  StorageManager(const StorageManager&) = delete;
  StorageManager& operator=(const StorageManager&) = delete;

  // --- Opening and raw SQL -------------------------------------------------
  // `path` holds the file name's UTF-16 code units.  Only the first call
  // does anything; see storage_manager.cc for the result.
  int Initialize(const std::u16string& path);
  int Uninitialize();
  int BeginTransaction(long long id);     // no effect: -1
  int CommitTransaction(long long id);    // no effect: -1
  int RollbackTransaction(long long id);  // no effect: -1
  int ExecSqlite(const char* sql);
  // Collects the rows under *key; take them with GetDatabaseInfo.
  int QuerySqlite(const char* sql, int* key);
  // 1 when `key` was present (rows copied), 0 when absent.
  int GetDatabaseInfo(int key, StorageRows& rows, bool erase);
  // Prepares one statement, binds `values` (destroying them), steps once.
  int ExecSqlite(const char* sql, StorageValueList& values);
  static std::string ReplaceSqlString(const std::string& sql, const std::string& from,
                                      const std::string& to);

  // --- Write runs ------------------------------------------------------------
  void OpenWriteRun();
  // Commits an open run; SQLite's code (0 when no run was open).
  int CloseWriteRun();
  bool IsWriteRunOpen() const { return write_run_open_; }

  // --- Task rows (storage_task_writer.cc) ------------------------------------
  int CreateTaskBase(InsertTaskBaseData* data);
  int CreateP2spTask(InsertP2spTaskData* data);
  int CreateBtTask(InsertBtTaskData* data);
  int CreateBtFile(InsertBtFileData* data);
  int CreateEmuleTask(InsertEmuleTaskData* data);
  int CreateGroupTask(InsertGroupTaskData* data);
  int CreateMagnetTask(InsertMagnetTaskData* data);
  int SetTaskBaseInfo(long long task_id, int statement_id, int value);
  int SetTaskBaseInfo(long long task_id, int statement_id, long long value);
  int SetTaskBaseInfo(long long task_id, int statement_id, double value);
  int SetTaskBaseInfo(long long task_id, int statement_id, const char* value);
  int SetTaskBaseInfo(long long task_id, int statement_id, const std::string& hex_value);
  int SaveTaskUserData(long long task_id, const std::string& data);
  int SetTaskChannelInfo(long long task_id, long long origin, long long p2p, long long p2s,
                         long long offline, long long free_dcdn);
  int SetP2spTaskUseOriginOnly(long long task_id, int value);
  int SetP2spTaskOriginThreadCount(long long task_id, int value);
  int SetBtTaskSeedFile(long long task_id, const std::string& path);
  int DestroyTask(long long task_id, int statement_id);

  // --- Loading (storage_task_loader.cc) --------------------------------------
  int LoadTaskBase(std::vector<LoadTaskBaseCallBackData*>& tasks);
  int LoadP2spTask(long long task_id, P2spTaskData* data);
  int LoadBtTask(long long task_id, BtTaskData* data);
  int LoadEmuleTask(long long task_id, EmuleTaskData* data);
  int LoadGroupTask(long long task_id, GroupTaskData* data);
  int LoadBtFile(long long task_id, std::vector<BtFileData*>& files);
  int BatchLoadBtFile(std::vector<BtFileData*>& files);

  // --- Filter, search, duplicate lookup (storage_task_search.cc) ------------
  int FilterTask(int key_type, const std::string& keywords, const std::string& extensions,
                 int category_id, int view_id, int task_type, std::vector<long long>& ids);
  int SearchTask(int key_type, const std::string& text, int category_id, char escape,
                 std::vector<long long>& ids);
  int BatchFindP2spTask(const std::vector<std::string>& urls,
                        std::vector<BatchFindP2spTaskCallbackData*>& hits);
  int BatchFindEmuleTask(const std::vector<std::string>& hashes,
                         std::vector<BatchFindEmuleTaskCallbackData*>& hits);
  int BatchFindBtTask(const std::vector<std::string>& info_ids,
                      std::vector<BatchFindBtTaskCallbackData*>& hits);
  int BatchFindGroupTask(const std::vector<std::string>& names,
                         std::vector<BatchFindGroupTaskCallbackData*>& hits);

  // --- Categories and BitTorrent files (storage_category.cc) ----------------
  int CreateCategory(int category_id, int parent_id, int next_id, const char* name,
                     const char* description, const char* user_name, const std::string& account_password);
  int SetCategoryPassword(int category_id, const char* password, const std::string& password_v2,
                          OperatorCallBackData* outcome);
  int SetCategoryAccountPassword(int category_id, const std::string& account_password);
  int SetCategoryId(int category_id, long long task_id);
  int LoadCategory(std::vector<LoadCategoryCallBackData*>& categories);
  int SetBtFileInfo(int status, int download, long long received_size, long long bt_task_id, int file_index);
  int SetBtFileCid(const std::string& cid, const std::string& gcid, long long bt_task_id, int file_index);
  int SetBtFileUserRead(int user_read, long long bt_task_id, int file_index);
  int SetBtFileFailureErrorCode(int file_index, long long bt_task_id, int error_code);
  int SetBtFilePlayPosition(long long bt_task_id, int file_index, int position);
  int SetBtFileDuration(long long bt_task_id, int file_index, int duration);

  // The open connection, null when there is none (tests look inside).
  sqlite3* connection() const { return data_base_; }

 private:
  // Runs one prepared update whose parameters `bind` fills: the shared body
  // of the single-statement updates (prepare, bind, step, reset).
  template <typename Bind>
  int RunUpdate(int statement_id, Bind bind);

  // Catalogue statements are prepared once per connection and reused: each
  // use ends with ReleaseStatement (reset, bindings cleared).  Null with the
  // prepare code in `ret` when the statement cannot be prepared.
  sqlite3_stmt* AcquireStatement(int statement_id, int& ret);
  static void ReleaseStatement(sqlite3_stmt* statement);
  void FinalizeStatements();
  // The catalogue id of `sql` when it is a catalogue text, else -1.
  static int CatalogueIdOf(const char* sql);
  static int StoreQueryRow(void* context, int count, char** values, char** names);

  bool initialized_ = false;
  sqlite3* data_base_ = nullptr;
  std::u16string path_;
  bool write_run_open_ = false;
  sqlite3_stmt* statements_[kStatementCount] = {};
  std::map<int, StorageRows> global_database_infos;
};
