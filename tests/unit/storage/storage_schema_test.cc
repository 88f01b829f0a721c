// Schema creation, verification and upgrade when a database file is opened.
#include <gmock/gmock.h>

#include "Storage/storage_schema.h"
#include "storage_test_support.h"

namespace {

using ::testing::HasSubstr;

// "CREATE TABLE <name>(...)" from a column list, leaving out `skip`.
std::string CreateSql(const char* table, const TableColumnInfo* columns, const std::string& skip = "") {
  // Definitions are joined with commas and no spaces. `first` is cleared only after a column is
  // written, so skipping the first column leaves no leading comma. The list ends at the entry
  // whose column_name is null.
  std::string sql = std::string("CREATE TABLE ") + table + "(";
  bool first = true;
  for (const TableColumnInfo* c = columns; c->column_name != nullptr; ++c) {
    // A skipped column is left out entirely, which is how the tests build a table as an older
    // schema had it, e.g. TaskBase without Duration.
    if (skip == c->column_name) continue;
    sql += std::string(first ? "" : ",") + c->column_name + " " + c->column_type +
           (c->is_primary_key ? " PRIMARY KEY" : "");
    first = false;
  }
  return sql + ")";
}

std::string ModuleVersion(const std::string& path, const std::string& table) {
  // The table name is pasted into the SQL. "none" comes back when Module has no row for the table,
  // which stays distinct from a stored version of "0".
  auto rows = QueryRows(path, "SELECT Version FROM Module WHERE Name='" + table + "'");
  return rows.empty() ? "none" : rows[0][0];
}

class SchemaTest : public TempDirTest {
 protected:
  std::string path() const { return PathOf("tasks.db"); }
  // Each call builds a new StorageManager that is destroyed on return, so two calls are two
  // separate opens of the same file. The result is Initialize's code, 0 on success in these tests.
  int Open() {
    StorageManager manager;
    return manager.Initialize(ToUtf16(path()));
  }
};

TEST_F(SchemaTest, NewFileGetsEveryTableTheIndexAndTheVersionRows) {
  ASSERT_EQ(Open(), 0);
  auto tables = QueryRows(path(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
  EXPECT_EQ(tables, (std::vector<std::vector<std::string>>{
                        {"BtFile"}, {"BtTask"}, {"Category"}, {"EmuleTask"}, {"GroupTask"}, {"Module"},
                        {"P2spTask"}, {"TaskBase"}}));
  auto index = QueryRows(path(), "SELECT sql FROM sqlite_master WHERE type='index' AND name='TaskBaseIndex'");
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0][0], "CREATE INDEX TaskBaseIndex ON TaskBase(TaskId, Type, Status, CategoryId)");
  // Ordering by rowid also checks the order in which the version rows are written.
  EXPECT_EQ(QueryRows(path(), "SELECT Name, Version, CompatibleVersion FROM Module ORDER BY rowid"),
            (std::vector<std::vector<std::string>>{{"TaskBase", "12", "0"},
                                                   {"Category", "3", "0"},
                                                   {"P2spTask", "5", "0"},
                                                   {"BtTask", "0", "0"},
                                                   {"EmuleTask", "1", "0"},
                                                   {"BtFile", "5", "0"},
                                                   {"GroupTask", "1", "0"}}));
  EXPECT_EQ(QueryRows(path(), "SELECT COUNT(*) FROM pragma_table_info('TaskBase')")[0][0], "59");
  // The stored CREATE text pins column order, types and the primary key exactly as sqlite_master
  // keeps them.
  EXPECT_EQ(QueryRows(path(), "SELECT sql FROM sqlite_master WHERE name='GroupTask'")[0][0],
            "CREATE TABLE GroupTask(TaskId BIGINT PRIMARY KEY,SubTaskOrder BLOB,DownloadInOrder INT,"
            "DownloadingSubTaskCount INT,SmartMoveTimeout INT)");
  StorageManager again;
  ASSERT_EQ(again.Initialize(ToUtf16(path())), 0);
  EXPECT_EQ(QueryRows(again.connection(), "PRAGMA journal_mode")[0][0], "persist");
  EXPECT_EQ(QueryRows(again.connection(), "PRAGMA encoding")[0][0], "UTF-8");
}

TEST_F(SchemaTest, SecondOpenOfAnUnchangedFileWritesNothing) {
  ASSERT_EQ(Open(), 0);
  // The file is compared byte by byte, so any rewrite on the second open, even of unchanged
  // version rows, fails the test.
  std::string before = ReadFileBytes(path());
  ASSERT_EQ(Open(), 0);
  EXPECT_TRUE(ReadFileBytes(path()) == before) << "the second open changed the file";
}

TEST_F(SchemaTest, OlderTaskBaseGetsTheMissingColumnAndKeepsItsRows) {
  // The file looks like version 11: TaskBase lacks Duration, Module says 11, and one row exists to
  // show that the upgrade keeps data.
  ASSERT_EQ(ExecOn(path(), CreateSql("TaskBase", kTaskBaseColumnInfo, "Duration") +
                               ";CREATE TABLE Module (Name TEXT,Version INTEGER,CompatibleVersion INTEGER);"
                               "INSERT INTO Module VALUES('TaskBase',11,0);"
                               "INSERT INTO TaskBase(TaskId, Name, PlayPosition) VALUES(7, 'old task', 3)"),
            SQLITE_OK);
  ASSERT_EQ(Open(), 0);
  // The added column reads as NULL for the old row, and the stored version moves from 11 to 12.
  EXPECT_EQ(QueryRows(path(), "SELECT TaskId, Name, PlayPosition, Duration FROM TaskBase"),
            (std::vector<std::vector<std::string>>{{"7", "old task", "3", "NULL"}}));
  EXPECT_EQ(QueryRows(path(), "SELECT type FROM pragma_table_info('TaskBase') WHERE name='Duration'")[0][0], "INT");
  EXPECT_EQ(ModuleVersion(path(), "TaskBase"), "12");
}

TEST_F(SchemaTest, TableWithoutVersionRowButCompleteColumnsIsKeptAndGetsARow) {
  // No Module table exists at all. Because BtTask already has every column, it is kept with its
  // row, and a version row of 0 is added.
  ASSERT_EQ(ExecOn(path(), CreateSql("BtTask", kBtTaskColumnInfo) + ";INSERT INTO BtTask(TaskId) VALUES(5)"),
            SQLITE_OK);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(QueryRows(path(), "SELECT TaskId FROM BtTask")[0][0], "5");
  EXPECT_EQ(ModuleVersion(path(), "BtTask"), "0");
}

TEST_F(SchemaTest, ExtraColumnsAndANewerStoredVersionAreLeftAlone) {
  // Version 13 is above the 12 a new file gets, and Future is not in the column list. The open
  // must neither drop the column nor lower the version.
  ASSERT_EQ(ExecOn(path(), CreateSql("TaskBase", kTaskBaseColumnInfo) +
                               ";ALTER TABLE TaskBase ADD Future INT;"
                               "CREATE TABLE Module (Name TEXT,Version INTEGER,CompatibleVersion INTEGER);"
                               "INSERT INTO Module VALUES('TaskBase',13,0);"
                               "INSERT INTO TaskBase(TaskId, Future) VALUES(1, 99)"),
            SQLITE_OK);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(QueryRows(path(), "SELECT TaskId, Future FROM TaskBase"),
            (std::vector<std::vector<std::string>>{{"1", "99"}}));
  EXPECT_EQ(ModuleVersion(path(), "TaskBase"), "13");
}

// A column whose declared type differs makes the table be replaced, but the
// old rows survive in a copy that the diagnostic line names.
TEST_F(SchemaTest, MismatchedTableIsReplacedAndItsRowsAreKeptInACopy) {
  std::string create = CreateSql("TaskBase", kTaskBaseColumnInfo);
  // 8 is the length of "Type INT", so the first such definition becomes "Type INTEGER" and differs
  // only in declared type.
  create.replace(create.find("Type INT"), 8, "Type INTEGER");
  // The index is made on the old table so the test can see that the new table gets its own index
  // under the same name.
  ASSERT_EQ(ExecOn(path(), create + ";CREATE INDEX TaskBaseIndex ON TaskBase(TaskId, Type, Status, CategoryId);"
                                    "INSERT INTO TaskBase(TaskId, Name) VALUES(3, 'keep me')"),
            SQLITE_OK);
  // Stdout is captured to read the diagnostic line that names the copy.
  testing::internal::CaptureStdout();
  ASSERT_EQ(Open(), 0);
  std::string log = testing::internal::GetCapturedStdout();

  // The replacement table starts empty, and the old row lives only in the copy.
  EXPECT_EQ(QueryRows(path(), "SELECT COUNT(*) FROM TaskBase")[0][0], "0");
  auto copies = QueryRows(path(), "SELECT name FROM sqlite_master WHERE type='table' AND name LIKE 'TaskBase_backup_%'");
  ASSERT_EQ(copies.size(), 1u);
  const std::string copy = copies[0][0];
  EXPECT_EQ(QueryRows(path(), "SELECT TaskId, Name FROM " + copy),
            (std::vector<std::vector<std::string>>{{"3", "keep me"}}));
  EXPECT_THAT(log, HasSubstr("its rows are kept in table " + copy));
  // The new table has its own index under the usual name.
  EXPECT_EQ(QueryRows(path(), "SELECT tbl_name FROM sqlite_master WHERE name='TaskBaseIndex'")[0][0], "TaskBase");
  EXPECT_EQ(ModuleVersion(path(), "TaskBase"), "12");

  // The copy is an extra table: later opens leave it alone.
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(QueryRows(path(), "SELECT COUNT(*) FROM " + copy)[0][0], "1");
}

TEST_F(SchemaTest, EmptyMismatchedTableIsSimplyRecreated) {
  std::string create = CreateSql("GroupTask", kGroupTaskColumnInfo);
  // 20 is the length of "SmartMoveTimeout INT". The table has no rows, so no backup copy is
  // expected.
  create.replace(create.find("SmartMoveTimeout INT"), 20, "SmartMoveTimeout TEXT");
  ASSERT_EQ(ExecOn(path(), create), SQLITE_OK);
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(QueryRows(path(), "SELECT type FROM pragma_table_info('GroupTask') WHERE name='SmartMoveTimeout'")[0][0],
            "INT");
  EXPECT_TRUE(QueryRows(path(), "SELECT name FROM sqlite_master WHERE name LIKE 'GroupTask_backup_%'").empty());
}

TEST_F(SchemaTest, TableThatCannotBeVerifiedFailsTheOpenButKeepsTheConnection) {
  // A view of the same name is not a table: creating the table fails.
  ASSERT_EQ(ExecOn(path(), "CREATE VIEW TaskBase AS SELECT 1 AS TaskId"), SQLITE_OK);
  StorageManager manager;
  // Initialize reports 1 here, and the connection it opened stays available to the caller.
  EXPECT_EQ(manager.Initialize(ToUtf16(path())), 1);
  EXPECT_NE(manager.connection(), nullptr);
}

}  // namespace
