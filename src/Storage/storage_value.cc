/*
 * Builds typed parameter values for SQLite statements and binds them. Each factory creates a heap
 * value tagged with its 1-based parameter index and its type. BindStatementValue binds either one
 * value or a whole list in order. Binding a list uses it up: each value is freed once it is bound,
 * and a failure discards the rest.
 */
#include "storage_value.h"

#include "Common/diagnostics.h"

namespace {

constexpr const char* kLogSource = "../src/Storage/storage_manager";

std::unique_ptr<StorageValue> MakeValue(int index, int type) {
  std::unique_ptr<StorageValue> value(new StorageValue());
  value->parameter_index = index;
  value->value_type = type;
  return value;
}

}  // namespace

std::unique_ptr<StorageValue> StorageValue::Int32(int index, int32_t number) {
  auto value = MakeValue(index, kStorageValueInt32);
  value->int32_value = number;
  return value;
}

std::unique_ptr<StorageValue> StorageValue::Int64(int index, int64_t number) {
  auto value = MakeValue(index, kStorageValueInt64);
  value->int64_value = number;
  return value;
}

std::unique_ptr<StorageValue> StorageValue::Double(int index, double number) {
  auto value = MakeValue(index, kStorageValueDouble);
  value->double_value = number;
  return value;
}

std::unique_ptr<StorageValue> StorageValue::Text(int index, std::string text) {
  auto value = MakeValue(index, kStorageValueText);
  value->bytes = std::move(text);
  return value;
}

std::unique_ptr<StorageValue> StorageValue::Blob(int index, std::string bytes) {
  auto value = MakeValue(index, kStorageValueBlob);
  value->bytes = std::move(bytes);
  return value;
}

int BindStatementValue(sqlite3_stmt* statement, const StorageValue* value) {
  if (statement == nullptr || value == nullptr) {
    VELTRO_LOG(kLogSource, "stmt == NULL || storage_value == NULL");
    return -1;
  }
  // SQLite numbers parameters from 1, so index 0 is rejected, as is any unknown type tag. Both
  // cases give -1 rather than a SQLite code.
  if (value->value_type < kStorageValueInt32 || value->value_type > kStorageValueBlob ||
      value->parameter_index == 0) {
    return -1;
  }
  int index = value->parameter_index;
  switch (value->value_type) {
    case kStorageValueInt32:
      return sqlite3_bind_int(statement, index, value->int32_value);
    case kStorageValueInt64:
      return sqlite3_bind_int64(statement, index, value->int64_value);
    case kStorageValueDouble:
      return sqlite3_bind_double(statement, index, value->double_value);
    case kStorageValueText:
      // The terminating NUL is stored with the text.
      return sqlite3_bind_text(statement, index, value->bytes.c_str(),
                               static_cast<int>(value->bytes.size() + 1), SQLITE_TRANSIENT);
    // After the range check above, only the blob type reaches this branch.
    default:
      return sqlite3_bind_blob(statement, index, value->bytes.data(), static_cast<int>(value->bytes.size()),
                               SQLITE_TRANSIENT);
  }
}

int BindStatementValue(sqlite3_stmt* statement, StorageValueList& values) {
  if (statement == nullptr) {
    VELTRO_LOG(kLogSource, "stmt == NULL");
    return -1;
  }
  // An empty list gives -1.
  if (values.empty()) return -1;
  int ret = -1;
  for (auto& value : values) {
    // Null entries are skipped. A list holding only null entries returns -1, because ret starts at
    // -1.
    if (!value) {
      VELTRO_LOG(kLogSource, "storage_value == NULL");
      continue;
    }
    ret = BindStatementValue(statement, value.get());
    // Each value is freed as soon as it is bound, so a successful call leaves the list full of
    // null entries.
    value.reset();
    if (ret != SQLITE_OK) {
      VELTRO_LOG(kLogSource, "BindStatementValue fail! ret:%d", ret);
      // After a failed bind, the values not yet bound are discarded as well.
      values.clear();
      return ret;
    }
  }
  return ret;
}
