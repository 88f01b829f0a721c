// StorageManager: the task filter, the name search and the duplicate
// lookups.  Rows whose RemovingToRecycleTime is -1 are never returned.
#include <algorithm>

#include "storage_manager_update.h"
#include "storage_search_sql.h"
#include "storage_text.h"

namespace {

// Every diagnostic line here uses the storage manager's shared log source.
constexpr const char* kLogSource = kStorageManagerLogSource;

// This is a linear scan, used to keep `ids` free of repeats as rows are appended, so merging n
// rows costs up to O(n²).
bool Contains(const std::vector<long long>& ids, long long id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Logs why a statement was not built (refusals that are not ordinary
// empty requests) and gives the refusal's result, -1.
int Refuse(storage::SearchSqlRefusal refusal) {
  // DescribeRefusal gives an empty text for refusals that need no log line, so only the first
  // character is tested.
  const char* reason = storage::DescribeRefusal(refusal);
  if (*reason != '\0') VELTRO_LOG(kLogSource, "%s", reason);
  return -1;
}

// Prepares `sql`; logs a failure (with `format`) and leaves null.
sqlite3_stmt* PrepareLogged(sqlite3* connection, const std::string& sql, int& ret, bool spaced_log) {
  sqlite3_stmt* statement = nullptr;
  // The prepare result goes out through `ret`, so on failure a caller can return the SQLite code
  // itself. `spaced_log` only chooses between two spellings of the log message.
  ret = sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr);
  if (ret == SQLITE_OK) return statement;
  if (spaced_log) {
    VELTRO_LOG(kLogSource, "sqlerror ret:%d; sql: %s msg:%s", ret, sql.c_str(), sqlite3_errmsg(connection));
  } else {
    VELTRO_LOG(kLogSource, "sqlerror ret:%d; sql:%s msg:%s", ret, sql.c_str(), sqlite3_errmsg(connection));
  }
  sqlite3_finalize(statement);
  return nullptr;
}

// Steps a prepared duplicate lookup once per non-empty key; each first match
// adds a hit record (task id, position of the key, the key in `key_field`)
// to `hits`.
template <typename BindKey, typename Hit, typename Key>
int RunBatchFind(sqlite3* connection, int statement_id, const std::vector<std::string>& keys, BindKey bind_key,
                 std::vector<Hit*>& hits, Key Hit::*key_field) {
  // The check is made here because the four batch wrappers pass data_base_ straight through
  // without checking it.
  if (connection == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  int ret = 0;
  // The statement is prepared once and reused for every key. Each pass binds, steps once and
  // resets, so only the first matching row per key is read.
  sqlite3_stmt* statement = PrepareLogged(connection, GetStatement(statement_id), ret, true);
  if (statement == nullptr) return ret;
  for (size_t index = 0; index < keys.size(); ++index) {
    const std::string& key = keys[index];
    // Empty keys produce no record, but `index` still counts them, so Index stays the key's
    // position in the caller's vector. For example, keys {"a","","b"} that both match give Index 0
    // and 2.
    if (key.empty()) continue;
    bind_key(statement, key);
    // SQLITE_DONE and a step error both just mean no hit. Neither changes ret.
    if (sqlite3_step(statement) == SQLITE_ROW) {
      // Each record is heap-allocated and passed on through `hits`; nothing here frees it.
      auto* hit = new Hit();
      hit->TaskId = sqlite3_column_int64(statement, 0);
      hit->Index = index;
      (hit->*key_field).Assign(key);
      hits.push_back(hit);
    }
    // The reset lets the next key bind and step from a fresh start; the next bind overwrites
    // parameter 1.
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  // Here ret is still the prepare result, SQLITE_OK.
  return ret;
}

void BindKeyText(sqlite3_stmt* statement, const std::string& key) {
  // URLs and group names are bound as stored text; hashes and info ids are bound as raw bytes.
  BindStoredText(statement, 1, key);
}

void BindKeyHex(sqlite3_stmt* statement, const std::string& key) {
  // Malformed hex decodes to empty bytes, so the key is looked up as an empty blob.
  BindBlob(statement, 1, storage::HexStringToBytes(key));
}

}  // namespace

// Appends to `ids` without clearing it, so ids already in the vector also count in the repeat
// checks below. Returns -1 when there is no connection or the build is refused. Otherwise it
// returns the SQLite code of the last prepare.
int StorageManager::FilterTask(int key_type, const std::string& keywords, const std::string& extensions,
                               int category_id, int view_id, int task_type, std::vector<long long>& ids) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  const storage::FilterStatements built =
      storage::BuildFilterStatements(key_type, keywords, extensions, category_id, view_id, task_type);
  // Ordinary empty requests also arrive here as refusals and give -1.
  if (built.refusal != storage::SearchSqlRefusal::kNone) return Refuse(built.refusal);

  // Filtering by task type uses only tasks_sql and keeps the ids as the rows give them. It does no
  // group folding, removes no repeats and runs no BitTorrent pass.
  if (key_type == kFilterByTaskType) {
    int ret = 0;
    // If this prepare fails, the code still logs "leave" and returns the error code.
    sqlite3_stmt* statement = PrepareLogged(data_base_, built.tasks_sql, ret, false);
    if (statement != nullptr) {
      while (sqlite3_step(statement) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(statement, 0));
      sqlite3_finalize(statement);
    }
    VELTRO_LOG(kLogSource, "leave");
    return ret;
  }

  // Plain and group tasks match on their own name; a matching sub-task
  // stands for its group.
  int ret = 0;
  sqlite3_stmt* statement = PrepareLogged(data_base_, built.tasks_sql, ret, true);
  if (statement == nullptr) return ret;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // Column 1 holds the group id, and 0 means the row is not a sub-task. For example, rows (5,0),
    // (7,3) and (8,3) give ids {5,3}.
    long long group_id = sqlite3_column_int64(statement, 1);
    if (group_id != 0) {
      if (!Contains(ids, group_id)) ids.push_back(group_id);
    } else {
      // Rows that are not sub-tasks are appended as they come, with no repeat check.
      ids.push_back(sqlite3_column_int64(statement, 0));
    }
  }
  sqlite3_finalize(statement);

  // BitTorrent tasks match through the names of the files they download.
  statement = PrepareLogged(data_base_, built.bt_sql, ret, true);
  // If this prepare fails, `ids` already holds the first pass's results when the error code is
  // returned.
  if (statement == nullptr) return ret;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    long long id = sqlite3_column_int64(statement, 0);
    // A BitTorrent task that was already found by name is not added again.
    if (!Contains(ids, id)) ids.push_back(id);
  }
  sqlite3_finalize(statement);
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

// `key_type` is a bit set, so the name pass, the display-name pass or both can run. Both
// statements are built before either one runs, so a refusal from either stops the search, even
// when only one pass is wanted.
int StorageManager::SearchTask(int key_type, const std::string& text, int category_id, char escape,
                               std::vector<long long>& ids) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  // With neither bit set, the call returns -1 without touching `ids`.
  if ((key_type & (kSearchTaskName | kSearchBtDisplayName)) == 0) return -1;

  std::string name_sql;
  std::string display_name_sql;
  storage::SearchSqlRefusal refusal = storage::BuildSearchStatement(kStmtSearchTaskName, escape, name_sql);
  if (refusal == storage::SearchSqlRefusal::kNone) {
    refusal = storage::BuildSearchStatement(kStmtSearchBtDisplayName, escape, display_name_sql);
  }
  if (refusal != storage::SearchSqlRefusal::kNone) return Refuse(refusal);
  // `text` is placed between the % wildcards as given; no escaping is done here.
  const std::string pattern = "%" + text + "%";
  // The statements get -1 as a separate flag of 1 next to the id itself. For example, category 4
  // gives a flag of 0 and binds 4.
  const int every_category = category_id == -1 ? 1 : 0;

  int ret = 0;
  if (key_type & kSearchTaskName) {
    sqlite3_stmt* statement = PrepareLogged(data_base_, name_sql, ret, true);
    if (statement == nullptr) return ret;
    // The two statements take their parameters in different orders. The name search takes flag,
    // category, pattern; the display-name search takes pattern, flag, category.
    sqlite3_bind_int(statement, 1, every_category);
    sqlite3_bind_int(statement, 2, category_id);
    BindStoredText(statement, 3, pattern);
    while (sqlite3_step(statement) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    // A name-only search returns 0 here, not ret.
    if ((key_type & kSearchBtDisplayName) == 0) return 0;
  }

  sqlite3_stmt* statement = PrepareLogged(data_base_, display_name_sql, ret, true);
  if (statement == nullptr) return ret;
  BindStoredText(statement, 1, pattern);
  sqlite3_bind_int(statement, 2, every_category);
  sqlite3_bind_int(statement, 3, category_id);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    long long id = sqlite3_column_int64(statement, 0);
    // Display-name rows are checked against the name results, so no id appears twice.
    if (!Contains(ids, id)) ids.push_back(id);
  }
  sqlite3_finalize(statement);
  return ret;
}

int StorageManager::BatchFindP2spTask(const std::vector<std::string>& urls,
                                      std::vector<BatchFindP2spTaskCallbackData*>& hits) {
  // URLs are matched as text and stored into the Url field of each hit.
  return RunBatchFind(data_base_, kStmtFindP2spTaskByUrl, urls, BindKeyText, hits,
                      &BatchFindP2spTaskCallbackData::Url);
}

int StorageManager::BatchFindEmuleTask(const std::vector<std::string>& hashes,
                                       std::vector<BatchFindEmuleTaskCallbackData*>& hits) {
  return RunBatchFind(data_base_, kStmtFindEmuleTaskByHash, hashes, BindKeyHex, hits,
                      &BatchFindEmuleTaskCallbackData::FileHash);
}

int StorageManager::BatchFindBtTask(const std::vector<std::string>& info_ids,
                                    std::vector<BatchFindBtTaskCallbackData*>& hits) {
  return RunBatchFind(data_base_, kStmtFindBtTaskByInfoId, info_ids, BindKeyHex, hits,
                      &BatchFindBtTaskCallbackData::InfoId);
}

int StorageManager::BatchFindGroupTask(const std::vector<std::string>& names,
                                       std::vector<BatchFindGroupTaskCallbackData*>& hits) {
  return RunBatchFind(data_base_, kStmtFindGroupTaskByName, names, BindKeyText, hits,
                      &BatchFindGroupTaskCallbackData::Name);
}
