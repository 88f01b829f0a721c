// The task database's filter and search SQL on any script input, run on an
// in-memory database created with the real schema.
//
// Every statement built must prepare and run without an SQLite error; a
// refusal must have its stated cause.  And what the user typed is matched as
// text: a task named after the first filter term, or exactly the search
// text, is found whatever bytes it holds.
//
// Input: byte 0 the filter key ('1', '2', '4' or any other byte as its
// value), byte 1 the view and the task kind (a digit or any byte), byte 2
// the category ('-' for -1, else the byte's value), byte 3 the search's
// escape character (0 for none); the rest is the keywords (also the search
// text), a newline, and the extensions.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Storage/storage_module_version_verifier.h"
#include "Storage/storage_search_sql.h"
#include "Storage/storage_statements.h"

namespace {

sqlite3* g_db = nullptr;

void Check(bool condition) {
  if (!condition) std::abort();
}

int DigitOrByte(std::uint8_t byte) { return byte >= '0' && byte <= '9' ? byte - '0' : byte; }

std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

void Exec(const char* sql) { Check(sqlite3_exec(g_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK); }

// Prepares and runs `sql` with `bind`; the ids of column 0.  Aborts on any
// SQLite error.
template <typename Bind>
std::vector<long long> Run(const std::string& sql, Bind bind) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(g_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) std::abort();
  bind(statement);
  std::vector<long long> ids;
  int step;
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(statement, 0));
  Check(step == SQLITE_DONE);
  sqlite3_finalize(statement);
  return ids;
}

std::vector<long long> Run(const std::string& sql) {
  return Run(sql, [](sqlite3_stmt*) {});
}

bool Holds(const std::vector<long long>& ids, long long id) {
  for (long long each : ids) {
    if (each == id) return true;
  }
  return false;
}

// Stores text as the task database does: with its terminating NUL.
void BindStored(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size() + 1), SQLITE_TRANSIENT);
}

// Task 1: a finished plain task named `name`; task 2: a finished BitTorrent
// task downloading a file named `name`, whose display name is `name` too.
void AddTasksNamed(const std::string& name, int category) {
  Exec("DELETE FROM TaskBase; DELETE FROM BtFile; DELETE FROM BtTask");
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v2(g_db,
                           "INSERT INTO TaskBase(TaskId, Type, Status, RemovingToRecycleTime, CategoryId, "
                           "GroupTaskId, Name) VALUES(1, 1, 8, 0, ?1, 0, ?2), (2, 2, 8, 0, ?1, 0, '');",
                           -1, &statement, nullptr) == SQLITE_OK);
  sqlite3_bind_int(statement, 1, category);
  BindStored(statement, 2, name);
  Check(sqlite3_step(statement) == SQLITE_DONE);
  sqlite3_finalize(statement);
  Check(sqlite3_prepare_v2(g_db,
                           "INSERT INTO BtFile(BtTaskId, FileIndex, Download, FileName) VALUES(2, 0, 1, ?1);",
                           -1, &statement, nullptr) == SQLITE_OK);
  BindStored(statement, 1, name);
  Check(sqlite3_step(statement) == SQLITE_DONE);
  sqlite3_finalize(statement);
  Check(sqlite3_prepare_v2(g_db, "INSERT INTO BtTask(TaskId, DisplayName) VALUES(2, ?1);", -1, &statement,
                           nullptr) == SQLITE_OK);
  BindStored(statement, 1, name);
  Check(sqlite3_step(statement) == SQLITE_DONE);
  sqlite3_finalize(statement);
}

// The name a task must have to match the filter's first term.
std::string NameOfFirstTerm(int key, const std::string& keywords, const std::string& extensions) {
  const std::vector<std::string> extension_list = SplitAtBars(extensions);
  if (key == 1) return "f." + extension_list[0];
  const std::vector<std::string> keyword_list = SplitAtBars(keywords);
  const std::string keyword = keyword_list.empty() ? "" : keyword_list[0];
  const std::string extension = extension_list.empty() ? "" : extension_list[0];
  return keyword + "." + extension;
}

void FuzzFilter(int key, int view, int category, const std::string& keywords, const std::string& extensions) {
  const storage::FilterStatements built =
      storage::BuildFilterStatements(key, keywords, extensions, category, view, view);
  switch (built.refusal) {
    case storage::SearchSqlRefusal::kNulInText:
      Check((key == 1 || key == 2) &&
            (extensions.find('\0') != std::string::npos || (key == 2 && keywords.find('\0') != std::string::npos)));
      return;
    case storage::SearchSqlRefusal::kTooManyTerms: {
      const std::size_t keyword_count = key == 1 ? 1 : std::max<std::size_t>(1, SplitAtBars(keywords).size());
      const std::size_t extension_count = std::max<std::size_t>(1, SplitAtBars(extensions).size());
      Check(keyword_count * extension_count > storage::kMaxFilterTerms);
      return;
    }
    case storage::SearchSqlRefusal::kQuoteEscape:
      std::abort();
    case storage::SearchSqlRefusal::kNothingToMatch:
      return;
    case storage::SearchSqlRefusal::kNone:
      break;
  }
  if (key == 4) {
    Run(built.tasks_sql);
    return;
  }
  AddTasksNamed(NameOfFirstTerm(key, keywords, extensions), category);
  Check(Holds(Run(built.tasks_sql), 1));
  Check(Holds(Run(built.bt_sql), 2));
}

void FuzzSearch(char escape, const std::string& text) {
  for (int id : {kStmtSearchTaskName, kStmtSearchBtDisplayName}) {
    std::string sql;
    const storage::SearchSqlRefusal refusal = storage::BuildSearchStatement(id, escape, sql);
    Check((refusal == storage::SearchSqlRefusal::kQuoteEscape) == (escape == '\''));
    if (refusal != storage::SearchSqlRefusal::kNone) return;
  }
  // The script escapes "%", "_" and the escape character itself; with no
  // escape character only texts without wildcards stand for themselves.  A
  // wildcard or a byte that is not a whole character as escape character
  // makes no sense, and such searches only have to run.
  bool literal = text.find('\0') == std::string::npos && escape != '%' && escape != '_' &&
                 static_cast<unsigned char>(escape) < 0x80;
  std::string escaped;
  if (escape == 0) {
    literal = literal && text.find_first_of("%_") == std::string::npos;
    escaped = text;
  } else {
    for (const char c : text) {
      if (c == '%' || c == '_' || c == escape) escaped.push_back(escape);
      escaped.push_back(c);
    }
  }
  AddTasksNamed(text, -1);
  const std::string pattern = "%" + escaped + "%";
  std::string sql;
  storage::BuildSearchStatement(kStmtSearchTaskName, escape, sql);
  const std::vector<long long> by_name = Run(sql, [&pattern](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 1, 1);
    sqlite3_bind_int(statement, 2, -1);
    BindStored(statement, 3, pattern);
  });
  storage::BuildSearchStatement(kStmtSearchBtDisplayName, escape, sql);
  const std::vector<long long> by_display_name = Run(sql, [&pattern](sqlite3_stmt* statement) {
    BindStored(statement, 1, pattern);
    sqlite3_bind_int(statement, 2, 1);
    sqlite3_bind_int(statement, 3, -1);
  });
  if (literal) {
    Check(Holds(by_name, 1));
    Check(Holds(by_display_name, 2));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Check(sqlite3_open(":memory:", &g_db) == SQLITE_OK);
  storage_module_version_verifier verifier(g_db, "Module");
  Check(verifier.VerifyVersion() == 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int key = DigitOrByte(data[0]);
  const int view = DigitOrByte(data[1]);
  const int category = data[2] == '-' ? -1 : data[2];
  const char escape = static_cast<char>(data[3]);
  const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::size_t newline = rest.find('\n');
  const std::string keywords = rest.substr(0, newline);
  const std::string extensions = newline == std::string::npos ? std::string() : rest.substr(newline + 1);

  FuzzFilter(key, view, category, keywords, extensions);
  FuzzSearch(escape, keywords);
  return 0;
}
