// Fixtures for the storage tests: a temporary directory per test, a manager
// opened on a file in it, and a second raw connection to look at the file.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "Storage/storage_manager.h"

// A fresh directory under the system's temporary folder, removed with its
// contents when the test ends.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
};

// A test with a StorageManager opened on "tasks.db" in its directory.
class OpenStorageTest : public TempDirTest {
 protected:
  void SetUp() override;
  StorageManager& manager() { return *manager_; }
  std::string db_path() const { return PathOf("tasks.db"); }

  std::unique_ptr<StorageManager> manager_;
};

std::u16string ToUtf16(const std::string& ascii_or_utf8);

// Runs a query on a separate connection and returns the rows, each column
// rendered as text ("NULL" for NULL, "x'..'" hex for blobs).
std::vector<std::vector<std::string>> QueryRows(const std::string& path, const std::string& sql);

// The same on an existing connection.
std::vector<std::vector<std::string>> QueryRows(sqlite3* connection, const std::string& sql);

// Runs statements on a separate connection; returns SQLite's code.
int ExecOn(const std::string& path, const std::string& sql);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// A task row with the given id and name, everything else zero or empty.
InsertTaskBaseData* NewTask(long long task_id, const std::string& name);
