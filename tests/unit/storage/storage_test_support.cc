/*
 * Supports the storage tests. TempDirTest makes a unique directory in SetUp and deletes its whole
 * tree in TearDown. OpenStorageTest builds on that and opens a StorageManager on tasks.db in the
 * directory, and setup fails unless Initialize returns 0. The free helpers prepare or inspect the
 * same file through short-lived SQLite connections of their own. They return every query result as
 * strings, so tests can compare it with plain nested vectors.
 */
#include "storage_test_support.h"

#include <ftw.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "Storage/storage_text.h"

void TempDirTest::SetUp() {
  // mkdtemp replaces the XXXXXX in place, so the array holds the real directory name afterwards. A
  // failure ends SetUp through the ASSERT.
  char pattern[] = "/tmp/veltro-storage-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
}

void TempDirTest::TearDown() {
  // FTW_DEPTH visits a directory's contents before the directory, so remove meets an emptied
  // directory. FTW_PHYS keeps links from being followed. 16 caps the open descriptors.
  nftw(
      dir_.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

void OpenStorageTest::SetUp() {
  // The base SetUp runs first so dir_ exists before db_path is built from it.
  TempDirTest::SetUp();
  manager_.reset(new StorageManager());
  ASSERT_EQ(manager_->Initialize(ToUtf16(db_path())), 0);
}

std::u16string ToUtf16(const std::string& text) {
  // Enough for the test paths: ASCII, plus decoding of 2- and 3-byte UTF-8.
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(c);
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      // For example, é is C3 A9: (0x03 << 6) | 0x29 gives 0xE9.
      out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (text[i + 1] & 0x3F)));
      i += 2;
    } else {
      out.push_back(static_cast<char16_t>(((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F)));
      i += 3;
    }
  }
  return out;
}

std::vector<std::vector<std::string>> QueryRows(sqlite3* connection, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* statement = nullptr;
  // A failed prepare records a non-fatal failure and returns no rows, so the calling test goes on
  // comparing against an empty result.
  if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot prepare " << sql << ": " << sqlite3_errmsg(connection);
    return rows;
  }
  // Stepping stops at the first code other than SQLITE_ROW, an error included.
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      switch (sqlite3_column_type(statement, i)) {
        case SQLITE_NULL:
          row.emplace_back("NULL");
          break;
        case SQLITE_BLOB: {
          const void* blob = sqlite3_column_blob(statement, i);
          int length = sqlite3_column_bytes(statement, i);
          row.push_back("x'" + storage::ByteToHexString(static_cast<const unsigned char*>(blob), length) + "'");
          break;
        }
        // Numbers are turned into text by sqlite3_column_text. Its byte length is read after it,
        // so the string keeps any embedded NUL.
        default: {
          const unsigned char* text = sqlite3_column_text(statement, i);
          int length = sqlite3_column_bytes(statement, i);
          row.emplace_back(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
        }
      }
    }
    rows.push_back(row);
  }
  sqlite3_finalize(statement);
  return rows;
}

std::vector<std::vector<std::string>> QueryRows(const std::string& path, const std::string& sql) {
  sqlite3* connection = nullptr;
  // Opened read-only, so inspecting a file cannot change the bytes that other tests compare.
  sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
  auto rows = QueryRows(connection, sql);
  sqlite3_close(connection);
  return rows;
}

int ExecOn(const std::string& path, const std::string& sql) {
  sqlite3* connection = nullptr;
  // sqlite3_open creates the file when it is missing, which lets tests build a database before the
  // manager opens it. sqlite3_exec runs every statement separated by semicolons.
  sqlite3_open(path.c_str(), &connection);
  int ret = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(connection);
  return ret;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

InsertTaskBaseData* NewTask(long long task_id, const std::string& name) {
  auto* task = new InsertTaskBaseData();
  task->TaskId = task_id;
  task->Name.Assign(name);
  return task;
}
