// The task filter, the name search and the duplicate lookups.
#include <algorithm>
#include <memory>

#include "Storage/storage_search_sql.h"
#include "Storage/storage_text.h"
#include "storage_test_support.h"

namespace {

using Ids = std::vector<long long>;

// Sorts a copy of the ids so a result can be compared with an expected list whatever order the
// storage returns.
Ids Sorted(Ids ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

class SearchTest : public OpenStorageTest {
 protected:
  // ASSERT inside this void helper returns only from the helper. A failed insert stops adding the
  // task, but the test itself goes on.
  void AddTask(long long id, int type, int status, const std::string& name, int category = -1,
               long long group = 0, int download_sub_task = 0) {
    auto* task = NewTask(id, name);
    task->Type = type;
    task->Status = status;
    task->CategoryId = category;
    task->GroupTaskId = group;
    task->DownloadSubTask = download_sub_task;
    task->Url.Assign("http://127.0.0.1/" + name);
    ASSERT_EQ(manager().CreateTaskBase(task), SQLITE_DONE);
  }
  void AddBtTask(long long id, int status, const std::string& display_name,
                 const std::vector<std::pair<std::string, int>>& files, int category = -1) {
    // A BitTorrent task is a type 2 TaskBase row named by its display name, plus a BtTask row,
    // plus one BtFile row per file with indexes from 0 and the given Download flag.
    AddTask(id, 2, status, display_name, category);
    auto* bt = new InsertBtTaskData();
    bt->TaskId = id;
    bt->DisplayName.Assign(display_name);
    // InfoId is 38 zeros followed by the two digits of 10 + id % 90: id 30 gives 40 and id 31
    // gives 41, the keys the BitTorrent duplicate lookup uses.
    bt->InfoId.Assign(std::string(38, '0') + std::to_string(10 + id % 90));
    ASSERT_EQ(manager().CreateBtTask(bt), SQLITE_DONE);
    int index = 0;
    for (const auto& file : files) {
      auto* record = new InsertBtFileData();
      record->BtTaskId = id;
      record->FileIndex = index++;
      record->FileName.Assign(file.first);
      record->Download = file.second;
      ASSERT_EQ(manager().CreateBtFile(record), SQLITE_DONE);
    }
  }
  // Plain tasks with ids 1, 2, 3, ... in the order of their names.
  void AddPlainTasks(int status, const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) AddTask(static_cast<long long>(i + 1), 1, status, names[i]);
  }
  // The tests call this recycling, and filters and searches are expected to skip the task
  // afterwards.
  void Recycle(long long id) { ASSERT_EQ(manager().SetTaskBaseInfo(id, 33, -1LL), SQLITE_DONE); }
  // The defaults are no category, view 2 and type 0. View 2 is the one where status counts, as the
  // extension test shows. The return code goes to `ret` when one is given.
  Ids Filter(int key, const std::string& keywords, const std::string& extensions, int category = -1,
             int view = 2, int type = 0, int* ret = nullptr) {
    Ids ids;
    int code = manager().FilterTask(key, keywords, extensions, category, view, type, ids);
    if (ret != nullptr) *ret = code;
    return ids;
  }
  // Searches with the text as given and `escape` as the script's escape
  // character; the code in `ret`.
  Ids SearchRaw(int key, const std::string& text, char escape, int* ret) {
    Ids ids;
    *ret = manager().SearchTask(key, text, -1, escape, ids);
    return ids;
  }
  // Escapes the text as the script does. EscapeSqlite sets an escape only when it changed the
  // text, so "50% off" becomes "50/% off" with escape '/', and text with nothing to escape is
  // passed with escape 0.
  Ids Search(int key, std::string text, int category = -1) {
    std::string escape;
    storage::EscapeSqlite(text, escape);
    Ids ids;
    EXPECT_EQ(manager().SearchTask(key, text, category, escape.empty() ? 0 : escape[0], ids), 0);
    return ids;
  }
};

TEST_F(SearchTest, FilterByExtensionCoversPlainGroupAndBitTorrentTasks) {
  AddTask(1, 1, 8, "a.mp4");
  AddTask(2, 1, 10, "b.AVI");
  AddTask(3, 1, 8, "c.mkv");
  AddTask(4, 1, 3, "d.mp4");  // still downloading
  AddTask(5, 1, 8, "e.mp4");
  Recycle(5);
  AddTask(10, 3, 8, "group");
  for (long long sub : {11, 12, 13}) AddTask(sub, 1, 8, "s" + std::to_string(sub) + ".mp4", -1, 10, 1);
  AddBtTask(20, 10, "show", {{"x.avi", 1}, {"readme.txt", 1}});
  AddBtTask(21, 10, "other", {{"y.avi", 0}});

  // In the completed view, 1 and 2 match, with extension case ignored. 3 has another extension, 4
  // is unfinished and 5 is recycled. Group 10 stands for its matching sub-tasks, and of the
  // BitTorrent tasks only 20 has a matching file marked for download.
  Ids completed = Filter(1, "", "mp4|avi");
  EXPECT_EQ(Sorted(completed), (Ids{1, 2, 10, 20}));
  // Three sub-tasks match, yet the group is listed once.
  EXPECT_EQ(std::count(completed.begin(), completed.end(), 10), 1);

  // Outside the completed view the status does not matter for plain tasks.
  EXPECT_EQ(Sorted(Filter(1, "", "mp4||avi", -1, 1)), (Ids{1, 2, 4, 10, 20}));
  EXPECT_TRUE(Filter(1, "", "iso").empty());
}

TEST_F(SearchTest, FilterRefusesWhatItCannotBuild) {
  int ret = 0;
  // Each call below is refused with -1: key 1 with no extension, key 2 with only separators, key 4
  // with type 0, and key 3.
  EXPECT_TRUE(Filter(1, "", "", -1, 2, 0, &ret).empty());
  EXPECT_EQ(ret, -1);
  Filter(2, "|", "||", -1, 2, 0, &ret);
  EXPECT_EQ(ret, -1);
  Filter(4, "", "", -1, 2, 0, &ret);  // by kind without a kind
  EXPECT_EQ(ret, -1);
  Filter(3, "a", "b", -1, 2, 0, &ret);
  EXPECT_EQ(ret, -1);
}

TEST_F(SearchTest, FilterByKeywordsCombinesThemWithExtensions) {
  AddTask(1, 1, 8, "my show s01.mkv");
  AddTask(2, 1, 8, "my show s02.mp4");
  AddTask(3, 1, 8, "a film.mp4");
  AddTask(4, 1, 8, "show");  // no extension at all
  // Task 4 is left out although its whole name is the keyword.
  EXPECT_EQ(Sorted(Filter(2, "show", "")), (Ids{1, 2}));
  EXPECT_EQ(Sorted(Filter(2, "show", "mp4")), (Ids{2}));
  EXPECT_EQ(Sorted(Filter(2, "", "mp4")), (Ids{2, 3}));
  // Keywords and extensions are each alternatives. Task 1 pairs s01 with mkv and task 3 pairs film
  // with mp4, while task 2 has mp4 but neither keyword.
  EXPECT_EQ(Sorted(Filter(2, "film|s01", "mkv|mp4")), (Ids{1, 3}));
}

TEST_F(SearchTest, FilterEscapesLikeWildcardsInExtensions) {
  AddTask(1, 1, 8, "f.a_b");
  AddTask(2, 1, 8, "f.aXb");
  AddTask(3, 1, 8, "g.50%");
  AddTask(4, 1, 8, "g.500");
  // The underscore is matched as itself, not as LIKE's one-character wildcard, so f.aXb is not
  // found. Likewise, % matches only g.50%.
  EXPECT_EQ(Filter(1, "", "a_b"), (Ids{1}));
  EXPECT_EQ(Filter(1, "", "50%"), (Ids{3}));
  EXPECT_EQ(Filter(2, "", "a_b"), (Ids{1}));
  AddTask(5, 1, 8, "it's.mp4");
  EXPECT_EQ(Filter(2, "it's", "mp4"), (Ids{5}));  // a quote neither breaks nor widens the SQL
}

TEST_F(SearchTest, FilterByKindListsFinishedTopLevelTasksOfThatKind) {
  AddBtTask(1, 8, "a", {});
  AddBtTask(2, 3, "b", {});
  AddTask(3, 1, 8, "c");
  // Only task 1 is a finished type 2 task: 2 is unfinished and 3 is type 1.
  EXPECT_EQ(Filter(4, "", "", -1, 2, 2), (Ids{1}));
}

// Categories with a user name are private: the default views leave them
// out, also when the user name was given as an empty text.
TEST_F(SearchTest, CategoriesWithoutAUserNameShowInTheDefaultViews) {
  ASSERT_EQ(manager().CreateCategory(5, 0, 0, "private", "", "bob", std::string("\x01\x02", 2)), SQLITE_DONE);
  ASSERT_EQ(manager().CreateCategory(6, 0, 0, "films", "", "", ""), SQLITE_DONE);
  // Inserted directly because CreateCategory takes strings, so this stores a real NULL user name.
  ASSERT_EQ(manager().ExecSqlite("INSERT INTO Category(CategoryId, UserName) VALUES(7, NULL)"), SQLITE_OK);
  AddTask(1, 1, 8, "none.mp4", -1);
  AddTask(2, 1, 8, "private.mp4", 5);
  AddTask(3, 1, 8, "films.mp4", 6);
  AddTask(4, 1, 8, "nulluser.mp4", 7);

  // Category 5 has a user name, so its task is absent from both default listings.
  EXPECT_EQ(Sorted(Filter(1, "", "mp4")), (Ids{1, 3, 4}));
  EXPECT_EQ(Sorted(Search(1, "mp4")), (Ids{1, 3, 4}));
  // Asking for category 5 by id lets the filter list it.
  EXPECT_EQ(Filter(1, "", "mp4", 5), (Ids{2}));
  EXPECT_EQ(Search(1, "mp4", 6), (Ids{3}));
  // The search never looks inside a category that has a user name.
  EXPECT_TRUE(Search(1, "mp4", 5).empty());
}

TEST_F(SearchTest, SearchMatchesNamesAndBitTorrentDisplayNames) {
  AddTask(1, 1, 3, "Holiday 50% off.txt");
  AddTask(2, 1, 3, "holiday 500 off.txt");
  AddTask(3, 1, 3, "sub holiday.txt", -1, 9);  // a group's sub-task
  AddTask(4, 1, 3, "gone holiday.txt");
  Recycle(4);
  AddBtTask(5, 3, "Holiday pictures", {});
  AddTask(6, 2, 3, "holiday bt", -1);  // TaskBase name matches too

  // Task 3 is a sub-task of group 9 and task 4 is recycled. The match ignores case, so both
  // Holiday and holiday count.
  EXPECT_EQ(Sorted(Search(1, "holiday")), (Ids{1, 2, 5, 6}));
  // The escaped % matches only a literal percent sign, so "500 off" is left out.
  EXPECT_EQ(Search(1, "50% off"), (Ids{1}));
  // Key 2 looks in BitTorrent display names, where only task 5 contains pictures.
  EXPECT_EQ(Search(2, "pictures"), (Ids{5}));
  Ids both = Search(3, "holiday");
  // Key 3 finds the same set as key 1 here, and key 0 is refused with -1.
  EXPECT_EQ(Sorted(both), (Ids{1, 2, 5, 6}));
  Ids none;
  EXPECT_EQ(manager().SearchTask(0, "holiday", -1, 0, none), -1);
}

// Texts the user typed are text, never SQL: a quote, the wildcards and the
// escape character itself each match only names that hold them.
TEST_F(SearchTest, SearchTreatsQuotesWildcardsAndTheEscapeCharacterAsText) {
  AddPlainTasks(3, {"x' OR 1=1 --", "50% off", "500 off", "a_b", "aXb", "back\\slash", "slash/name"});
  AddBtTask(8, 3, "bt 50% pack", {});
  // Each case gives the text already escaped, the escape character (0 for none) and the expected
  // ids. With '/' as escape, /% is a literal percent and // a literal slash. With escape 0, % and
  // _ keep their LIKE meaning, so "0%" also finds "500 off".
  const struct {
    std::string text;  // already escaped as the script would
    char escape;
    Ids ids;
  } cases[] = {
      {"x' OR 1=1 --", 0, {1}},
      {"x'' OR 1=1 --", 0, {}},
      {"0/%", '/', {2, 8}},
      {"0%", 0, {2, 3, 8}},
      {"a/_b", '/', {4}},
      {"a_b", 0, {4, 5}},
      {"//", '/', {7}},
      {"\\\\", '\\', {6}},
      {"k\\\\s", '\\', {6}},
      {"!_", '!', {4}},
  };
  // A doubled quote is searched as two quote characters and finds nothing. A backslash works the
  // same way once it is the escape character, as in back\slash.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " escape " + std::string(1, c.escape));
    int ret = -2;
    EXPECT_EQ(Sorted(SearchRaw(3, c.text, c.escape, &ret)), c.ids);
    EXPECT_EQ(ret, 0);
  }
}

// A quote as the escape character would end the literal " ESCAPE '...'"
// early: the search is refused with a diagnostic line instead of an SQLite
// syntax error, and finds nothing.
TEST_F(SearchTest, SearchRefusesAQuoteAsEscapeCharacter) {
  AddTask(1, 1, 3, "it's");
  // Each of the three search keys must refuse a quote as escape character. The log shows the
  // refusal message but no sqlerror line.
  for (int key : {1, 2, 3}) {
    testing::internal::CaptureStdout();
    int ret = 0;
    const Ids ids = SearchRaw(key, "'", '\'', &ret);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(ret, -1);
    EXPECT_NE(log.find("escape character ' cannot be written into the statement"), std::string::npos) << log;
    EXPECT_EQ(log.find("sqlerror"), std::string::npos) << log;
  }
}

TEST_F(SearchTest, FilterTreatsQuotesWildcardsAndSlashesAsText) {
  AddPlainTasks(8, {"f.x' OR 1=1 --", "f.%", "f.a", "f._", "f./", "my_show.mkv", "myXshow.mkv"});
  AddBtTask(8, 10, "pack", {{"g.%", 1}, {"h.a", 1}});
  // Each case sets key, keywords, extensions and the expected ids. % and _ match only themselves,
  // a single / matches f./ while // matches nothing, and BitTorrent task 8 is found through its
  // file g.%.
  const struct {
    int key;
    const char* keywords;
    const char* extensions;
    Ids ids;
  } cases[] = {
      {1, "", "x' OR 1=1 --", {1}},
      {1, "", "%", {2, 8}},
      {1, "", "_", {4}},
      {1, "", "/", {5}},
      {1, "", "//", {}},
      {2, "x' OR 1=1 --", "", {}},
      {2, "f", "x' OR 1=1 --", {1}},
      {2, "", "%", {2, 8}},
      {2, "my_", "mkv", {6}},
      {2, "y", "_|/", {}},
      {2, "f", "_|/", {4, 5}},
  };
  // The quote text as the only keyword finds nothing, although task 1's full name holds it. As an
  // extension, the same text finds task 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " [" + c.keywords + "] [" + c.extensions + "]");
    int ret = -2;
    EXPECT_EQ(Sorted(Filter(c.key, c.keywords, c.extensions, -1, 2, 0, &ret)), c.ids);
    EXPECT_EQ(ret, 0);
  }
}

// Texts that cannot be written into a statement SQLite prepares are refused
// with a diagnostic line: a NUL byte, and more terms than the expression
// depth allows (a product of keywords and extensions counts as its pairs).
TEST_F(SearchTest, FilterRefusesTextsThatWouldNotPrepare) {
  std::string over;  // one entry more than the limit
  // Each entry ends with a separator, so this is kMaxFilterTerms + 1 terms.
  for (size_t i = 0; i <= storage::kMaxFilterTerms; ++i) over += "e" + std::to_string(i) + "|";
  std::string twenty;
  for (size_t i = 0; i < 20; ++i) twenty += "k" + std::to_string(i) + "|";
  // twenty_one has 21 keywords. With the 20 extensions of `twenty` that makes 420 pairs, while 20
  // by 20 is still accepted.
  const std::string twenty_one = twenty + "k20";
  const struct {
    int key;
    std::string keywords;
    std::string extensions;
    const char* message;
  } cases[] = {
      {1, "", std::string("mp4\0x", 5), "filter text holds a NUL byte"},
      {2, std::string("a\0", 2), "mp4", "filter text holds a NUL byte"},
      {2, "a", std::string("\0", 1), "filter text holds a NUL byte"},
      {1, "", over, "filter has more than 400 keyword and extension terms"},
      {2, over, "", "filter has more than 400 keyword and extension terms"},
      {2, twenty_one, twenty, "filter has more than 400 keyword and extension terms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    testing::internal::CaptureStdout();
    int ret = 0;
    const Ids ids = Filter(c.key, c.keywords, c.extensions, -1, 2, 0, &ret);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(ret, -1);
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    // The refusal is the only failure: no sqlerror line from SQLite appears.
    EXPECT_EQ(log.find("sqlerror"), std::string::npos);
  }
}

// The largest filters still accepted run and find their last term.
TEST_F(SearchTest, FilterAtTheTermLimitStillRuns) {
  // Task 1 carries k19 and e19, the last keyword and extension of the 20 by 20 filter. Task 2's
  // file carries e399, deep in the long extension list.
  AddTask(1, 1, 8, "k19 film.e19");
  AddBtTask(2, 10, "pack", {{"f.e399", 1}});
  std::string extensions;
  for (size_t i = 0; i < storage::kMaxFilterTerms; ++i) extensions += "e" + std::to_string(i) + "|";
  int ret = -2;
  EXPECT_EQ(Sorted(Filter(1, "", extensions, -1, 2, 0, &ret)), (Ids{1, 2}));
  EXPECT_EQ(ret, 0);

  std::string keywords;  // 20 keywords with 20 extensions: 400 pairs
  for (size_t i = 0; i < 20; ++i) keywords += "k" + std::to_string(i) + "|";
  extensions.clear();
  for (size_t i = 0; i < 20; ++i) extensions += "e" + std::to_string(i) + "|";
  // Task 2 is left out because its name, "pack", holds none of the keywords.
  EXPECT_EQ(Filter(2, keywords, extensions, -1, 2, 0, &ret), (Ids{1}));
  EXPECT_EQ(ret, 0);
}

// Whatever the script passes, the filter either refuses or builds
// statements that prepare against the real schema.
TEST_F(SearchTest, EveryBuiltFilterStatementPrepares) {
  // The texts include quotes, wildcards, separators, bytes that are not valid UTF-8, comment
  // openers, quoted identifiers and parameter markers. Each is paired with every other as keywords
  // and extensions.
  const char* const texts[] = {"", "'", "''", "x' OR 1=1 --", "%", "_", "/", "\\", "[a]", "(&)", "|", "||'|",
                               "\xC3", "\xFF'\x80", "--", "/*", "\"", "$ESCAPE$", "?1", ":a", "@b"};
  // Key 0 is tried along with the known keys. Refused builds are skipped, and each non-empty
  // statement must prepare on the manager's connection.
  for (int key : {1, 2, 3, 4, 0}) {
    for (const char* keywords : texts) {
      for (const char* extensions : texts) {
        const storage::FilterStatements built =
            storage::BuildFilterStatements(key, keywords, extensions, -1, 2, 1);
        if (built.refusal != storage::SearchSqlRefusal::kNone) continue;
        for (const std::string& sql : {built.tasks_sql, built.bt_sql}) {
          if (sql.empty()) continue;
          sqlite3_stmt* statement = nullptr;
          // A failure prints the statement and SQLite's message, and the statement is finalized
          // either way.
          EXPECT_EQ(sqlite3_prepare_v2(manager().connection(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
              << sql << ": " << sqlite3_errmsg(manager().connection());
          sqlite3_finalize(statement);
        }
      }
    }
  }
}

TEST_F(SearchTest, DuplicateLookupsReportTheFirstMatchOfEachKeyByPosition) {
  AddTask(1, 1, 3, "a");
  auto* p2sp = new InsertP2spTaskData();
  p2sp->TaskId = 1;
  ASSERT_EQ(manager().CreateP2spTask(p2sp), SQLITE_DONE);
  AddTask(2, 1, 3, "b");  // no P2SP row: not a P2SP task
  // Positions 0 and 3 both name task 1's URL, the first in other case. The empty URL at 1 matches
  // nothing, and task 2's URL at 2 has no P2SP row, so two hits come back.
  std::vector<BatchFindP2spTaskCallbackData*> raw;
  ASSERT_EQ(manager().BatchFindP2spTask({"HTTP://127.0.0.1/A", "", "http://127.0.0.1/b", "http://127.0.0.1/a"}, raw),
            0);
  // The lookup returns heap records, and wrapping them in unique_ptr frees them at the end of the
  // test.
  std::vector<std::unique_ptr<BatchFindP2spTaskCallbackData>> hits(raw.begin(), raw.end());
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]->TaskId, 1);
  EXPECT_EQ(hits[0]->Index, 0u);
  // The URL reported is the text that was asked for, not the stored one.
  EXPECT_EQ(hits[0]->Url.str(), "HTTP://127.0.0.1/A");
  EXPECT_EQ(hits[1]->Index, 3u);

  AddBtTask(30, 3, "x", {});
  AddBtTask(31, 3, "y", {});
  Recycle(31);
  std::vector<BatchFindBtTaskCallbackData*> bt_raw;
  // By the InfoId rule, 41 is task 31 and 40 is task 30, and zz matches nothing.
  ASSERT_EQ(manager().BatchFindBtTask({std::string(38, '0') + "41", "zz", std::string(38, '0') + "40"}, bt_raw), 0);
  std::vector<std::unique_ptr<BatchFindBtTaskCallbackData>> bt_hits(bt_raw.begin(), bt_raw.end());
  ASSERT_EQ(bt_hits.size(), 1u);  // 41 belongs to a recycled task
  EXPECT_EQ(bt_hits[0]->TaskId, 30);
  EXPECT_EQ(bt_hits[0]->Index, 2u);

  auto* emule = new InsertEmuleTaskData();
  emule->TaskId = 40;
  // The hash is stored in upper case and looked up in lower case, and the eMule row is written
  // before its TaskBase row. The lookup still finds task 40.
  emule->FileHash.Assign("000102030405060708090A0B0C0D0E0F");
  ASSERT_EQ(manager().CreateEmuleTask(emule), SQLITE_DONE);
  AddTask(40, 4, 3, "e");
  std::vector<BatchFindEmuleTaskCallbackData*> emule_raw;
  ASSERT_EQ(manager().BatchFindEmuleTask({"000102030405060708090a0b0c0d0e0f"}, emule_raw), 0);
  ASSERT_EQ(emule_raw.size(), 1u);
  std::unique_ptr<BatchFindEmuleTaskCallbackData> emule_hit(emule_raw[0]);
  EXPECT_EQ(emule_hit->TaskId, 40);

  auto* group = new InsertGroupTaskData();
  group->TaskId = 50;
  ASSERT_EQ(manager().CreateGroupTask(group), SQLITE_DONE);
  AddTask(50, 3, 3, "My Group");
  std::vector<BatchFindGroupTaskCallbackData*> group_raw;
  // The group name matches without regard to case. The hit carries position 1 and the text as
  // asked.
  ASSERT_EQ(manager().BatchFindGroupTask({"nothing", "my group"}, group_raw), 0);
  ASSERT_EQ(group_raw.size(), 1u);
  std::unique_ptr<BatchFindGroupTaskCallbackData> group_hit(group_raw[0]);
  EXPECT_EQ(group_hit->TaskId, 50);
  EXPECT_EQ(group_hit->Index, 1u);
  EXPECT_EQ(group_hit->Name.str(), "my group");
}

}  // namespace
