// StorageManager: the task filter, the name search and the duplicate
// lookups.  Rows whose RemovingToRecycleTime is -1 are never returned.
#include <algorithm>

#include "storage_manager_update.h"
#include "storage_text.h"
#include "text/string_utility.h"

namespace {

constexpr const char* kLogSource = kStorageManagerLogSource;
constexpr const char* kCompletedStatus = " AND (Status = 8 OR Status = 10)";

// Tasks without a category, or in categories without a user name, for -1;
// otherwise the tasks of that one category.
std::string CategoryCondition(int category_id) {
  if (category_id == -1) {
    return std::string(" AND (CategoryId = -1 OR CategoryId IN (SELECT CategoryId FROM Category WHERE ") +
           kNoUserNameCategoryCondition + "))";
  }
  return " AND (CategoryId = " + std::to_string(category_id) + ")";
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> entries;
  qv::text::string_utility_t<char>::split_string(text, "|", entries, false);
  return entries;
}

bool Contains(const std::vector<long long>& ids, long long id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The name and file-name conditions of a filter by extensions, or false when
// there is no extension.
bool BuildExtensionConditions(const std::string& extensions, std::string& name_condition,
                              std::string& file_condition) {
  std::vector<std::string> entries = SplitList(extensions);
  if (entries.empty()) return false;
  bool first = true;
  for (std::string entry : entries) {
    std::string escape;
    storage::EscapeSqlite(entry, escape);
    name_condition += (first ? " AND (NAME Like '%." : " OR Name Like '%.") + entry + "'";
    file_condition += (first ? " AND (FileName Like '%." : " OR FileName Like '%.") + entry + "'";
    if (!escape.empty()) {
      name_condition += " ESCAPE '/'";
      file_condition += " ESCAPE '/'";
    }
    first = false;
  }
  name_condition += ")";
  file_condition += ")";
  return true;
}

// The conditions of a filter by keywords combined with extensions, or false
// when there is no keyword and no extension.
bool BuildKeywordConditions(const std::string& keywords_text, const std::string& extensions_text,
                            std::string& name_condition, std::string& file_condition) {
  std::vector<std::string> keywords = SplitList(keywords_text);
  std::vector<std::string> extensions = SplitList(extensions_text);
  if (keywords.empty() && extensions.empty()) return false;
  if (keywords.empty()) keywords.emplace_back();
  if (extensions.empty()) extensions.emplace_back();

  bool first = true;
  for (std::string keyword : keywords) {
    std::string escape;
    storage::EscapeSqlite(keyword, escape);
    for (std::string extension : extensions) {
      storage::EscapeSqlite(extension, escape);
      if (keyword.empty() && extension.empty()) continue;
      std::string term;
      if (!keyword.empty() && !extension.empty()) {
        term = keyword + "%." + extension + "'";
      } else if (!keyword.empty()) {
        term = keyword + "%.%'";
      } else {
        term = "." + extension + "'";
      }
      name_condition += (first ? " AND (NAME Like '%" : " OR Name Like '%") + term;
      file_condition += (first ? " AND (FileName Like '%" : " OR FileName Like '%") + term;
      if (!escape.empty()) {
        name_condition += " ESCAPE '" + escape + "'";
        file_condition += " ESCAPE '" + escape + "'";
      }
      first = false;
    }
  }
  if (first) return false;
  name_condition += ")";
  file_condition += ")";
  return true;
}

// Prepares `sql`; logs a failure (with `format`) and leaves null.
sqlite3_stmt* PrepareLogged(sqlite3* connection, const std::string& sql, int& ret, bool spaced_log) {
  sqlite3_stmt* statement = nullptr;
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
  if (connection == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  int ret = 0;
  sqlite3_stmt* statement = PrepareLogged(connection, GetStatement(statement_id), ret, true);
  if (statement == nullptr) return ret;
  for (size_t index = 0; index < keys.size(); ++index) {
    const std::string& key = keys[index];
    if (key.empty()) continue;
    bind_key(statement, key);
    if (sqlite3_step(statement) == SQLITE_ROW) {
      auto* hit = new Hit();
      hit->TaskId = sqlite3_column_int64(statement, 0);
      hit->Index = index;
      (hit->*key_field).Assign(key);
      hits.push_back(hit);
    }
    sqlite3_reset(statement);
  }
  sqlite3_finalize(statement);
  return ret;
}

void BindKeyText(sqlite3_stmt* statement, const std::string& key) {
  BindStoredText(statement, 1, key);
}

void BindKeyHex(sqlite3_stmt* statement, const std::string& key) {
  BindBlob(statement, 1, storage::HexStringToBytes(key));
}

}  // namespace

int StorageManager::FilterTask(int key_type, const std::string& keywords, const std::string& extensions,
                               int category_id, int view_id, int task_type, std::vector<long long>& ids) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  const std::string category = CategoryCondition(category_id);

  if (key_type == kFilterByTaskType) {
    if (task_type == 0) return -1;
    std::string sql =
        "SELECT TaskId from TaskBase where RemovingToRecycleTime = 0 AND (GroupTaskId ISNULL OR GroupTaskId <= 0) "
        "AND (Type = " + std::to_string(task_type) + ")" + kCompletedStatus + category;
    int ret = 0;
    sqlite3_stmt* statement = PrepareLogged(data_base_, sql, ret, false);
    if (statement != nullptr) {
      while (sqlite3_step(statement) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(statement, 0));
      sqlite3_finalize(statement);
    }
    VELTRO_LOG(kLogSource, "leave");
    return ret;
  }

  std::string name_condition;
  std::string file_condition;
  bool built = false;
  if (key_type == kFilterByExtension) {
    built = BuildExtensionConditions(extensions, name_condition, file_condition);
  } else if (key_type == kFilterByKeywordAndExtension) {
    built = BuildKeywordConditions(keywords, extensions, name_condition, file_condition);
  }
  if (!built) return -1;

  std::string status;
  if (view_id == kCategoryViewCompleted) {
    status = std::string(kCompletedStatus) +
             " AND (((GroupTaskId ISNULL OR GroupTaskId<=0) AND RemovingToRecycleTime = 0) OR (DownloadSubTask AND "
             "GroupTaskId in (select taskid from TaskBase Where (Status = 8 OR Status = 10) AND "
             "(RemovingToRecycleTime = 0))))";
  }

  // Plain and group tasks match on their own name; a matching sub-task
  // stands for its group.
  std::string tasks_sql =
      "SELECT TaskId, GroupTaskId from TaskBase where RemovingToRecycleTime<>-1 AND (Type = 1 OR Type = 3)" +
      category + status + name_condition;
  int ret = 0;
  sqlite3_stmt* statement = PrepareLogged(data_base_, tasks_sql, ret, true);
  if (statement == nullptr) return ret;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    long long group_id = sqlite3_column_int64(statement, 1);
    if (group_id != 0) {
      if (!Contains(ids, group_id)) ids.push_back(group_id);
    } else {
      ids.push_back(sqlite3_column_int64(statement, 0));
    }
  }
  sqlite3_finalize(statement);

  // BitTorrent tasks match through the names of the files they download.
  std::string bt_sql =
      std::string("SELECT TaskId from TaskBase WHERE Type = 2 AND RemovingToRecycleTime<>-1 AND "
                  "RemovingToRecycleTime = 0") +
      kCompletedStatus + category + " AND TaskId in (SELECT BtTaskId from BtFile WHERE Download = 1" +
      file_condition + ")";
  statement = PrepareLogged(data_base_, bt_sql, ret, true);
  if (statement == nullptr) return ret;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    long long id = sqlite3_column_int64(statement, 0);
    if (!Contains(ids, id)) ids.push_back(id);
  }
  sqlite3_finalize(statement);
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::SearchTask(int key_type, const std::string& text, int category_id, char escape,
                               std::vector<long long>& ids) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  if ((key_type & (kSearchTaskName | kSearchBtDisplayName)) == 0) return -1;

  std::string escape_clause;
  if (escape != 0) escape_clause = std::string(" ESCAPE '") + escape + "'";
  const std::string pattern = "%" + text + "%";
  const int every_category = category_id == -1 ? 1 : 0;

  int ret = 0;
  if (key_type & kSearchTaskName) {
    std::string sql = ReplaceSqlString(GetStatement(kStmtSearchTaskName), "$ESCAPE$", escape_clause);
    sqlite3_stmt* statement = PrepareLogged(data_base_, sql, ret, true);
    if (statement == nullptr) return ret;
    sqlite3_bind_int(statement, 1, every_category);
    sqlite3_bind_int(statement, 2, category_id);
    BindStoredText(statement, 3, pattern);
    while (sqlite3_step(statement) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    if ((key_type & kSearchBtDisplayName) == 0) return 0;
  }

  std::string sql = ReplaceSqlString(GetStatement(kStmtSearchBtDisplayName), "$ESCAPE$", escape_clause);
  sqlite3_stmt* statement = PrepareLogged(data_base_, sql, ret, true);
  if (statement == nullptr) return ret;
  BindStoredText(statement, 1, pattern);
  sqlite3_bind_int(statement, 2, every_category);
  sqlite3_bind_int(statement, 3, category_id);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    long long id = sqlite3_column_int64(statement, 0);
    if (!Contains(ids, id)) ids.push_back(id);
  }
  sqlite3_finalize(statement);
  return ret;
}

int StorageManager::BatchFindP2spTask(const std::vector<std::string>& urls,
                                      std::vector<BatchFindP2spTaskCallbackData*>& hits) {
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
