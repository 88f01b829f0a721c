/*
 * Turns filter arguments into the SQL text of FilterTask's statements, and patches the escape
 * clause into catalogue search statements. BuildFilterStatements chooses by key type. A kind
 * filter builds one TaskBase query directly. The extension and keyword filters first pass their
 * lists through a condition builder, which splits on "|", refuses NUL bytes and oversized term
 * counts, escapes each entry and grows two matching OR chains: one over task Name and one over
 * BtFile FileName. A refusal comes back in the result with no SQL, and DescribeRefusal turns the
 * logged refusals into a sentence.
 */
#include "storage_search_sql.h"

#include <vector>

#include "storage_manager.h"
#include "storage_statements.h"
#include "storage_text.h"
#include "text/string_utility.h"

namespace storage {
namespace {

// Shared suffix that keeps rows with Status 8 or 10; used by the kind filter, the BitTorrent query
// and the completed view.
constexpr const char* kCompletedStatus = " AND (Status = 8 OR Status = 10)";

// Tasks without a category, or in categories without a user name, for -1;
// otherwise the tasks of that one category.
std::string CategoryCondition(int category_id) {
  // -1 is the only special value: it also admits every category that kNoUserNameCategoryCondition
  // selects, through a subquery. Any other id, e.g. 5, gives " AND (CategoryId = 5)".
  if (category_id == -1) {
    return std::string(" AND (CategoryId = -1 OR CategoryId IN (SELECT CategoryId FROM Category WHERE ") +
           kNoUserNameCategoryCondition + "))";
  }
  return " AND (CategoryId = " + std::to_string(category_id) + ")";
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> entries;
  // Per the header, empty entries are dropped, so "mp4||avi" yields two entries and "|" yields
  // none.
  qv::text::string_utility_t<char>::split_string(text, "|", entries, false);
  return entries;
}

// SQLite reads a statement only up to a NUL, so any text holding one is refused before anything is
// built.
bool HoldsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// The name and file-name conditions of a filter by extensions.
SearchSqlRefusal BuildExtensionConditions(const std::string& extensions, std::string& name_condition,
                                          std::string& file_condition) {
  if (HoldsNul(extensions)) return SearchSqlRefusal::kNulInText;
  std::vector<std::string> entries = SplitList(extensions);
  // Input such as "" or "||" leaves no pattern, which is reported as a refusal rather than
  // matching everything.
  if (entries.empty()) return SearchSqlRefusal::kNothingToMatch;
  // Each entry adds exactly one LIKE term to each condition, so the entry count is the term count.
  if (entries.size() > kMaxFilterTerms) return SearchSqlRefusal::kTooManyTerms;
  bool first = true;
  for (std::string& entry : entries) {
    std::string escape;
    EscapeSqlite(entry, escape);
    // The first term opens the parenthesis with AND and later terms join with OR; e.g. "mp4|avi"
    // gives " AND (NAME Like '%.mp4' OR Name Like '%.avi')".
    name_condition += (first ? " AND (NAME Like '%." : " OR Name Like '%.") + entry + "'";
    file_condition += (first ? " AND (FileName Like '%." : " OR FileName Like '%.") + entry + "'";
    if (!escape.empty()) {
      name_condition += " ESCAPE '/'";
      file_condition += " ESCAPE '/'";
    }
    first = false;
  }
  // Reached only with at least one entry, so this always closes the parenthesis the first term
  // opened.
  name_condition += ")";
  file_condition += ")";
  return SearchSqlRefusal::kNone;
}

// The conditions of a filter by keywords combined with extensions: one term
// for every keyword-extension pair.
SearchSqlRefusal BuildKeywordConditions(const std::string& keywords_text, const std::string& extensions_text,
                                        std::string& name_condition, std::string& file_condition) {
  if (HoldsNul(keywords_text) || HoldsNul(extensions_text)) return SearchSqlRefusal::kNulInText;
  std::vector<std::string> keywords = SplitList(keywords_text);
  std::vector<std::string> extensions = SplitList(extensions_text);
  if (keywords.empty() && extensions.empty()) return SearchSqlRefusal::kNothingToMatch;
  // Padding an empty list with one empty entry lets the nested loop run once per entry of the
  // other list; e.g. keywords "a|b" with no extensions give two terms.
  if (keywords.empty()) keywords.emplace_back();
  if (extensions.empty()) extensions.emplace_back();
  // Counted before anything is built: the pairs grow as a product.
  if (keywords.size() > kMaxFilterTerms || extensions.size() > kMaxFilterTerms ||
      keywords.size() * extensions.size() > kMaxFilterTerms) {
    return SearchSqlRefusal::kTooManyTerms;
  }

  bool first = true;
  for (std::string keyword : keywords) {
    std::string escape;
    EscapeSqlite(keyword, escape);
    for (std::string extension : extensions) {
      EscapeSqlite(extension, escape);
      if (keyword.empty() && extension.empty()) continue;
      std::string term;
      if (!keyword.empty() && !extension.empty()) {
        // Patterns after the opening '%: keyword plus extension gives '%key%.ext', keyword only
        // gives '%key%.%', and extension only gives '%.ext'.
        term = keyword + "%." + extension + "'";
      } else if (!keyword.empty()) {
        term = keyword + "%.%'";
      } else {
        term = "." + extension + "'";
      }
      name_condition += (first ? " AND (NAME Like '%" : " OR Name Like '%") + term;
      file_condition += (first ? " AND (FileName Like '%" : " OR FileName Like '%") + term;
      if (!escape.empty()) {
        // Unlike the extension filter, the clause names whatever character EscapeSqlite reported.
        name_condition += " ESCAPE '" + escape + "'";
        file_condition += " ESCAPE '" + escape + "'";
      }
      first = false;
    }
  }
  // If no term was written, no parenthesis was opened; returning here keeps the ')' below from
  // closing nothing.
  if (first) return SearchSqlRefusal::kNothingToMatch;
  name_condition += ")";
  file_condition += ")";
  return SearchSqlRefusal::kNone;
}

}  // namespace

FilterStatements BuildFilterStatements(int key_type, const std::string& keywords, const std::string& extensions,
                                       int category_id, int view_id, int task_type) {
  FilterStatements result;
  const std::string category = CategoryCondition(category_id);

  if (key_type == kFilterByTaskType) {
    // Kind 0 counts as no kind given.
    if (task_type == 0) {
      result.refusal = SearchSqlRefusal::kNothingToMatch;
      return result;
    }
    // Keeps only top-level tasks (no positive GroupTaskId) with RemovingToRecycleTime 0, of the
    // one Type, under the status and category conditions.
    result.tasks_sql =
        "SELECT TaskId from TaskBase where RemovingToRecycleTime = 0 AND (GroupTaskId ISNULL OR GroupTaskId <= 0) "
        "AND (Type = " + std::to_string(task_type) + ")" + kCompletedStatus + category;
    return result;
  }

  std::string name_condition;
  std::string file_condition;
  if (key_type == kFilterByExtension) {
    result.refusal = BuildExtensionConditions(extensions, name_condition, file_condition);
  } else if (key_type == kFilterByKeywordAndExtension) {
    result.refusal = BuildKeywordConditions(keywords, extensions, name_condition, file_condition);
  } else {
    result.refusal = SearchSqlRefusal::kNothingToMatch;
  }
  // A refusal leaves both statements empty, so callers must check `refusal` before running
  // anything.
  if (result.refusal != SearchSqlRefusal::kNone) return result;

  std::string status;
  if (view_id == kCategoryViewCompleted) {
    // Only the completed view narrows by status. It keeps top-level tasks with
    // RemovingToRecycleTime 0, plus DownloadSubTask rows whose group task has status 8 or 10 and
    // RemovingToRecycleTime 0.
    status = std::string(kCompletedStatus) +
             " AND (((GroupTaskId ISNULL OR GroupTaskId<=0) AND RemovingToRecycleTime = 0) OR (DownloadSubTask AND "
             "GroupTaskId in (select taskid from TaskBase Where (Status = 8 OR Status = 10) AND "
             "(RemovingToRecycleTime = 0))))";
  }
  result.tasks_sql =
      "SELECT TaskId, GroupTaskId from TaskBase where RemovingToRecycleTime<>-1 AND (Type = 1 OR Type = 3)" +
      category + status + name_condition;
  // A Type 2 task matches when any of its BtFile rows with Download = 1 matches the file-name
  // terms, through the IN subquery.
  result.bt_sql =
      std::string("SELECT TaskId from TaskBase WHERE Type = 2 AND RemovingToRecycleTime<>-1 AND "
                  "RemovingToRecycleTime = 0") +
      kCompletedStatus + category + " AND TaskId in (SELECT BtTaskId from BtFile WHERE Download = 1" +
      file_condition + ")";
  return result;
}

SearchSqlRefusal BuildSearchStatement(int statement_id, char escape, std::string& sql) {
  // A quote would end the " ESCAPE '...'" literal early, so it is refused before the catalogue is
  // read.
  if (escape == '\'') return SearchSqlRefusal::kQuoteEscape;
  std::string clause;
  // Escape 0 leaves the clause empty, so the statement runs without ESCAPE; '/' gives " ESCAPE
  // '/'".
  if (escape != 0) clause = std::string(" ESCAPE '") + escape + "'";
  const char* statement = GetStatement(statement_id);
  // GetStatement answers null outside 0..64; that case is reported as nothing to match, and `sql`
  // is left untouched.
  if (statement == nullptr) return SearchSqlRefusal::kNothingToMatch;
  sql = statement;
  Replace(sql, "$ESCAPE$", clause);
  return SearchSqlRefusal::kNone;
}

// Ties the literal 400 in the kTooManyTerms sentence to the constant, so changing only one of them
// fails the build.
static_assert(kMaxFilterTerms == 400, "the refusal message names the limit");

const char* DescribeRefusal(SearchSqlRefusal refusal) {
  switch (refusal) {
    case SearchSqlRefusal::kNulInText:
      return "filter text holds a NUL byte, which cannot be written into the statement; nothing matched";
    case SearchSqlRefusal::kTooManyTerms:
      return "filter has more than 400 keyword and extension terms; nothing matched";
    case SearchSqlRefusal::kQuoteEscape:
      return "escape character ' cannot be written into the statement; nothing searched";
    case SearchSqlRefusal::kNone:
    case SearchSqlRefusal::kNothingToMatch:
      break;
  }
  // kNone and kNothingToMatch reach this line, and per the header the empty string means the
  // refusal is not logged.
  return "";
}

}  // namespace storage
