// StorageValue: one typed value bound to one statement parameter, and the
// functions that bind values to a prepared statement.  Any single thread
// (the one that owns the statement).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum StorageValueType {
  kStorageValueInt32 = 1,
  kStorageValueInt64 = 2,
  kStorageValueDouble = 3,
  kStorageValueText = 4,  // bound with its NUL: byte length + 1
  kStorageValueBlob = 5,  // bound with its exact length
};

struct StorageValue {
  int parameter_index = 0;  // 1-based; 0 is invalid
  int value_type = 0;       // a StorageValueType
  int32_t int32_value = 0;
  int64_t int64_value = 0;
  double double_value = 0;
  std::string bytes;  // text or blob

  static std::unique_ptr<StorageValue> Int32(int index, int32_t value);
  static std::unique_ptr<StorageValue> Int64(int index, int64_t value);
  static std::unique_ptr<StorageValue> Double(int index, double value);
  static std::unique_ptr<StorageValue> Text(int index, std::string text);
  static std::unique_ptr<StorageValue> Blob(int index, std::string bytes);
};

// Values for one statement, in parameter order.  Null entries are skipped.
using StorageValueList = std::vector<std::unique_ptr<StorageValue>>;

// Binds one value.  -1 for a null statement or value (logged), for a type
// outside 1..5 or for parameter index 0; otherwise SQLite's code.  Text and
// blob are bound as transient copies.
int BindStatementValue(sqlite3_stmt* statement, const StorageValue* value);

// Binds the list in order and destroys each value once bound; the first
// failure stops the walk (logged) and destroys the rest.  Returns the code of
// the latest binding, -1 when nothing was bound or for a null statement.
int BindStatementValue(sqlite3_stmt* statement, StorageValueList& values);
