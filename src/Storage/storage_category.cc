// StorageManager: categories, moving tasks between them, and the per-file
// state of BitTorrent tasks.  Password values are stored exactly as given.
#include "storage_column_reader.h"
#include "storage_manager_update.h"

namespace {

constexpr const char* kLogSource = kStorageManagerLogSource;

// Turns a null C string into an empty one, so the text bindings below never receive null.
const char* OrEmpty(const char* text) {
  return text != nullptr ? text : "";
}

}  // namespace

// Returns -1 when no database is open, the prepare error code when no statement can be acquired,
// and otherwise the sqlite3_step result, which is SQLITE_DONE on success. The statement is handed
// back through ReleaseStatement whatever the step returned.
int StorageManager::CreateCategory(int category_id, int parent_id, int next_id, const char* name,
                                   const char* description, const char* user_name,
                                   const std::string& account_password) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  const char* sql = GetStatement(kStmtInsertCategory);
  int ret = SQLITE_OK;
  sqlite3_stmt* statement = AcquireStatement(CatalogueIdOf(sql), ret);
  if (statement == nullptr) {
    VELTRO_LOG(kLogSource, "sqlite3_prepare fail, ret:%d; sql:%s msg:%s", ret, sql, sqlite3_errmsg(data_base_));
    return ret;
  }
  // Parameter order must follow the kStmtInsertCategory placeholders: the three ids in 1 to 3, the
  // three texts in 4 to 6, and the account password blob in 7.
  sqlite3_bind_int(statement, 1, category_id);
  sqlite3_bind_int(statement, 2, parent_id);
  sqlite3_bind_int(statement, 3, next_id);
  BindStoredText(statement, 4, std::string(OrEmpty(name)));
  BindStoredText(statement, 5, std::string(OrEmpty(description)));
  BindStoredText(statement, 6, std::string(OrEmpty(user_name)));
  BindBlob(statement, 7, account_password);
  ret = sqlite3_step(statement);
  if (ret != SQLITE_DONE) VELTRO_LOG(kLogSource, "sqlite3_step fail, ret:%d, ret; sql: %s", ret, sql);
  ReleaseStatement(statement);
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::SetCategoryPassword(int category_id, const char* password, const std::string& password_v2,
                                        OperatorCallBackData* outcome) {
  VELTRO_LOG(kLogSource, "enter");
  if (outcome != nullptr) outcome->success = 0;
  const std::string text = OrEmpty(password);
  // A null password is stored as empty text and password_v2 goes in as a blob. The category id
  // keys the row as the third parameter.
  int ret = RunUpdate(kStmtUpdateCategoryPassword, [&](sqlite3_stmt* statement) {
    BindStoredText(statement, 1, text);
    BindBlob(statement, 2, password_v2);
    sqlite3_bind_int(statement, 3, category_id);
  });
  if (outcome != nullptr) {
    // success becomes 1 only for SQLITE_DONE, while result keeps the raw code, so a caller can
    // still tell which failure occurred.
    outcome->success = ret == SQLITE_DONE ? 1 : 0;
    outcome->result = ret;
  }
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::SetCategoryAccountPassword(int category_id, const std::string& account_password) {
  VELTRO_LOG(kLogSource, "enter");
  int ret = RunUpdate(kStmtUpdateCategoryAccountPassword, [&](sqlite3_stmt* statement) {
    BindBlob(statement, 1, account_password);
    sqlite3_bind_int(statement, 2, category_id);
  });
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

// Moves a task into a category. The task id is bound as a 64-bit value and the category id as an
// int.
int StorageManager::SetCategoryId(int category_id, long long task_id) {
  VELTRO_LOG(kLogSource, "enter");
  int ret = RunUpdate(kStmtUpdateTaskCategoryId, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, category_id);
    sqlite3_bind_int64(statement, 2, task_id);
  });
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

// Returns -1 without a database and the prepare code if preparing fails. Otherwise it returns
// SQLITE_OK however stepping ended, since ret is not reassigned after the prepare.
int StorageManager::LoadCategory(std::vector<LoadCategoryCallBackData*>& categories) {
  VELTRO_LOG(kLogSource, "enter");
  if (data_base_ == nullptr) {
    VELTRO_LOG(kLogSource, "data_base_ == NULL");
    return -1;
  }
  sqlite3_stmt* row = nullptr;
  int ret = sqlite3_prepare_v2(data_base_, GetStatement(kStmtSelectCategory), -1, &row, nullptr);
  if (ret != SQLITE_OK) {
    sqlite3_finalize(row);
    return ret;
  }
  // The vector is emptied first, then one heap record per row is appended; the caller takes
  // ownership of these records.
  categories.clear();
  while (sqlite3_step(row) == SQLITE_ROW) {
    auto* category = new LoadCategoryCallBackData();
    // Column indices 0 to 12 must match the select list of kStmtSelectCategory. Texts are cut to
    // each field's limit, while both password columns are read as raw bytes.
    category->CategoryId = storage::ColumnInt(row, 0);
    category->ParentId = storage::ColumnInt(row, 1);
    category->NextId = storage::ColumnInt(row, 2);
    category->Status = storage::ColumnInt(row, 3);
    storage::ColumnText(row, 4, category->Name);
    storage::ColumnText(row, 5, category->Description);
    storage::ColumnText(row, 6, category->DefaultPath);
    category->IconIndex = storage::ColumnInt(row, 7);
    storage::ColumnText(row, 8, category->IconPath);
    storage::ColumnText(row, 9, category->UserName);
    storage::ColumnText(row, 10, category->Password);
    category->AccountPassword = storage::ColumnBytes(row, 11);
    category->Password_v2 = storage::ColumnBytes(row, 12);
    categories.push_back(category);
  }
  sqlite3_finalize(row);
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::SetBtFileInfo(int status, int download, long long received_size, long long bt_task_id,
                                  int file_index) {
  VELTRO_LOG(kLogSource, "enter");
  // Placeholders take the new status, download flag and received size first, then the row key:
  // task id, then file index.
  int ret = RunUpdate(kStmtUpdateBtFileInfo, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, status);
    sqlite3_bind_int(statement, 2, download);
    sqlite3_bind_int64(statement, 3, received_size);
    sqlite3_bind_int64(statement, 4, bt_task_id);
    sqlite3_bind_int(statement, 5, file_index);
  });
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::SetBtFileCid(const std::string& cid, const std::string& gcid, long long bt_task_id,
                                 int file_index) {
  VELTRO_LOG(kLogSource, "enter");
  int ret = RunUpdate(kStmtUpdateBtFileCid, [&](sqlite3_stmt* statement) {
    // cid and gcid arrive as hex text and are stored as bytes through HexStringToBytes.
    BindBlob(statement, 1, storage::HexStringToBytes(cid));
    BindBlob(statement, 2, storage::HexStringToBytes(gcid));
    sqlite3_bind_int64(statement, 3, bt_task_id);
    sqlite3_bind_int(statement, 4, file_index);
  });
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::SetBtFileUserRead(int user_read, long long bt_task_id, int file_index) {
  VELTRO_LOG(kLogSource, "enter");
  int ret = RunUpdate(kStmtUpdateBtFileUserRead, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, user_read);
    sqlite3_bind_int64(statement, 2, bt_task_id);
    sqlite3_bind_int(statement, 3, file_index);
  });
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::SetBtFileFailureErrorCode(int file_index, long long bt_task_id, int error_code) {
  VELTRO_LOG(kLogSource, "enter");
  // Here and in the two setters below, the statement's key order is file index then task id, the
  // reverse of SetBtFileInfo. The function's own parameter order differs from both.
  int ret = RunUpdate(kStmtUpdateBtFileFailureErrorCode, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, error_code);
    sqlite3_bind_int(statement, 2, file_index);
    sqlite3_bind_int64(statement, 3, bt_task_id);
  });
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::SetBtFilePlayPosition(long long bt_task_id, int file_index, int position) {
  VELTRO_LOG(kLogSource, "enter");
  int ret = RunUpdate(kStmtUpdateBtFilePlayPosition, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, position);
    sqlite3_bind_int(statement, 2, file_index);
    sqlite3_bind_int64(statement, 3, bt_task_id);
  });
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}

int StorageManager::SetBtFileDuration(long long bt_task_id, int file_index, int duration) {
  VELTRO_LOG(kLogSource, "enter");
  int ret = RunUpdate(kStmtUpdateBtFileDuration, [&](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, duration);
    sqlite3_bind_int(statement, 2, file_index);
    sqlite3_bind_int64(statement, 3, bt_task_id);
  });
  VELTRO_LOG(kLogSource, "leave");
  return ret;
}
