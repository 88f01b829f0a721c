// The SQL text of the task filter and the task name search.
//
// The filter writes what the script side typed (file extensions, keywords)
// into its statements as LIKE patterns inside quoted literals, escaped with
// storage::EscapeSqlite (quotes doubled, wildcards escaped with "/").  The
// search binds its text as a parameter and writes only the script's escape
// character into the statement.  Whatever cannot be written into a statement
// that SQLite prepares is refused here, before any SQL exists:
//   - a typed text holding a NUL byte (SQLite reads the statement only up to
//     it, so the quoted literal would never end);
//   - more LIKE terms than kMaxFilterTerms (each deepens the expression
//     tree, and SQLite refuses trees deeper than 1000 levels);
//   - a quote as the search's escape character (it would end the literal
//     " ESCAPE '...'" early).
//
// Pure functions of their arguments; callable from any thread.  Results are
// plain values that belong to the caller.
#pragma once

#include <cstddef>
#include <string>

namespace storage {

// Why a filter or search statement was not built.
enum class SearchSqlRefusal {
  kNone,            // built
  kNothingToMatch,  // no entry, unknown key, or a kind filter without a kind
  kNulInText,       // a keyword or extension holds a NUL byte
  kTooManyTerms,    // more LIKE terms than kMaxFilterTerms
  kQuoteEscape,     // the search's escape character is a quote
};

// The most LIKE terms one filter condition may hold (extensions, or
// keyword-extension pairs).  Far beyond any file-type list, and safely
// below what SQLite's expression depth limit of 1000 allows: the
// BitTorrent statement, whose terms sit inside an IN subquery, prepares
// with at most 497.
constexpr std::size_t kMaxFilterTerms = 400;

// The statements of one filter.  A filter by kind (key 4) has only
// `tasks_sql`; filters by extensions (1) and by keywords with extensions (2)
// have both: plain and group tasks by their own name, then BitTorrent tasks
// by the names of the files they download.
struct FilterStatements {
  SearchSqlRefusal refusal = SearchSqlRefusal::kNone;
  std::string tasks_sql;
  std::string bt_sql;
};

// Builds the statements of FilterTask (see storage_task_search.cc for how
// their rows are read).  `keywords` and `extensions` are lists separated by
// "|"; empty entries are dropped.
FilterStatements BuildFilterStatements(int key_type, const std::string& keywords, const std::string& extensions,
                                       int category_id, int view_id, int task_type);

// Catalogue statement 53 (task names) or 54 (BitTorrent display names) with
// its escape clause: " ESCAPE '<escape>'", or nothing for escape 0.
SearchSqlRefusal BuildSearchStatement(int statement_id, char escape, std::string& sql);

// A sentence for the diagnostic line of a refusal ("" for kNone and
// kNothingToMatch, which are not logged).
const char* DescribeRefusal(SearchSqlRefusal refusal);

}  // namespace storage
