// Reading the columns of a result row into record fields.  Private to the
// storage library; the thread that owns the statement.
#pragma once

#include <sqlite3.h>

#include <string>

#include "storage_text.h"

namespace storage {

inline long long ColumnInt64(sqlite3_stmt* statement, int column) {
  return sqlite3_column_int64(statement, column);
}

inline int ColumnInt(sqlite3_stmt* statement, int column) {
  return sqlite3_column_int(statement, column);
}

// A stored text (which carries its NUL) into a bounded field: the text up to
// its first NUL, cut at the field's limit.  NULL gives an empty text.
template <size_t N>
void ColumnText(sqlite3_stmt* statement, int column, BoundedText<N>& field) {
  // The text must be fetched before its length (the fetch may convert).
  const unsigned char* text = sqlite3_column_text(statement, column);
  size_t length = static_cast<size_t>(sqlite3_column_bytes(statement, column));
  field.Assign(reinterpret_cast<const char*>(text), length);
}

// A stored text of any length, up to its first NUL.
inline std::string ColumnString(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return std::string();
  const char* begin = reinterpret_cast<const char*>(text);
  size_t length = static_cast<size_t>(sqlite3_column_bytes(statement, column));
  size_t end = 0;
  while (end < length && begin[end] != '\0') ++end;
  return std::string(begin, end);
}

// All bytes of a blob column (empty for NULL or an empty value).
inline std::string ColumnBytes(sqlite3_stmt* statement, int column) {
  const void* blob = sqlite3_column_blob(statement, column);
  int length = sqlite3_column_bytes(statement, column);
  if (blob == nullptr || length <= 0) return std::string();
  return std::string(static_cast<const char*>(blob), static_cast<size_t>(length));
}

// The first `count` bytes of a blob of at least `count` bytes as upper-case
// hex; with `exact`, only a blob of exactly `count` bytes.  Empty otherwise.
template <size_t N>
void ColumnHex(sqlite3_stmt* statement, int column, size_t count, bool exact, BoundedText<N>& field) {
  const void* blob = sqlite3_column_blob(statement, column);
  size_t length = static_cast<size_t>(sqlite3_column_bytes(statement, column));
  if (blob == nullptr || length < count || (exact && length != count)) {
    field.Assign("", 0);
    return;
  }
  field.Assign(ByteToHexString(static_cast<const unsigned char*>(blob), count));
}

}  // namespace storage
