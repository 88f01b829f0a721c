// Opening, raw SQL, value binding and the raw-query row store.
#include "Storage/storage_statements.h"
#include "storage_test_support.h"

namespace {

class ManagerOpenTest : public TempDirTest {};

TEST_F(ManagerOpenTest, SecondInitializeDoesNothingEvenAfterAFailedOpen) {
  StorageManager manager;
  // The open fails because the directory is missing, yet the manager counts as initialized. The
  // second call therefore returns 0 without opening anything.
  EXPECT_EQ(manager.Initialize(ToUtf16(PathOf("missing/dir/tasks.db"))), SQLITE_CANTOPEN);
  EXPECT_EQ(manager.Initialize(ToUtf16(PathOf("tasks.db"))), 0);
  EXPECT_EQ(manager.connection(), nullptr);
  std::vector<LoadTaskBaseCallBackData*> tasks;
  // With no connection, every operation answers -1 without reaching SQLite, and Uninitialize does
  // the same.
  EXPECT_EQ(manager.LoadTaskBase(tasks), -1);
  EXPECT_EQ(manager.ExecSqlite("SELECT 1"), -1);
  EXPECT_EQ(manager.CreateTaskBase(NewTask(1, "x")), -1);
  EXPECT_EQ(manager.Uninitialize(), -1);
}

TEST_F(ManagerOpenTest, UnwritableDirectoryFailsTheOpen) {
  // /proc refuses new files even for root.
  StorageManager manager;
  EXPECT_EQ(manager.Initialize(ToUtf16("/proc/veltro-tasks.db")), SQLITE_CANTOPEN);
  EXPECT_EQ(manager.connection(), nullptr);
}

TEST_F(ManagerOpenTest, FileThatIsNotADatabaseIsLeftUntouched) {
  const std::string path = PathOf("notes.db");
  const std::string content = "these are my notes, not a database\n";
  WriteFileBytes(path, content);
  StorageManager manager;
  // SQLITE_NOTADB leaves the manager with no connection, so later writes cannot alter the file.
  EXPECT_EQ(manager.Initialize(ToUtf16(path)), SQLITE_NOTADB);
  EXPECT_EQ(manager.connection(), nullptr);
  EXPECT_EQ(manager.CreateTaskBase(NewTask(1, "x")), -1);
  EXPECT_EQ(manager.ExecSqlite("CREATE TABLE t(a)"), -1);
  EXPECT_EQ(ReadFileBytes(path), content);
}

TEST_F(ManagerOpenTest, PathOutsideAsciiOpensTheFileOfThatName) {
  StorageManager manager;
  const std::string path = PathOf("t\xC3\xA2" "ches \xE4\xBB\xBB\xE5\x8A\xA1" ".db");  // "tâches 任务.db"
  // The UTF-16 path has to convert back to the same UTF-8 bytes. The raw query opens the file by
  // its UTF-8 name and finds the seven Module rows written at setup.
  ASSERT_EQ(manager.Initialize(ToUtf16(path)), 0);
  EXPECT_EQ(QueryRows(path, "SELECT COUNT(*) FROM Module")[0][0], "7");
}

TEST_F(ManagerOpenTest, DatabaseLockedByAnotherConnectionIsReportedNotFatal) {
  const std::string path = PathOf("tasks.db");
  {
    StorageManager first;
    ASSERT_EQ(first.Initialize(ToUtf16(path)), 0);
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  StorageManager manager;
  // Initialize reports the lock with a nonzero code but keeps the connection, which is why the
  // last insert succeeds on it.
  int ret = manager.Initialize(ToUtf16(path));
  EXPECT_NE(ret, 0);
  // While the file is locked, an insert answers SQLITE_BUSY and a load yields no rows.
  EXPECT_EQ(manager.CreateTaskBase(NewTask(1, "x")), SQLITE_BUSY);
  std::vector<LoadTaskBaseCallBackData*> tasks;
  manager.LoadTaskBase(tasks);
  EXPECT_TRUE(tasks.empty());

  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  // Once the other process lets go, writes go through on the same connection.
  EXPECT_EQ(manager.CreateTaskBase(NewTask(1, "x")), SQLITE_DONE);
}

class ManagerTest : public OpenStorageTest {};

TEST_F(ManagerTest, ExecSqliteReturnsTheExecCodeAndRefusesNull) {
  // Without bound values, ExecSqlite returns the exec code and can run several statements. A null
  // text is refused with -1.
  EXPECT_EQ(manager().ExecSqlite("CREATE TABLE Extra(a INT); INSERT INTO Extra VALUES(1)"), SQLITE_OK);
  EXPECT_EQ(manager().ExecSqlite("this is not sql"), SQLITE_ERROR);
  EXPECT_EQ(manager().ExecSqlite(static_cast<const char*>(nullptr)), -1);
}

TEST_F(ManagerTest, BoundValuesKeepTheirTypesAndTextsCarryTheirNul) {
  ASSERT_EQ(manager().ExecSqlite("CREATE TABLE V(i, j, d, t, b)"), SQLITE_OK);
  StorageValueList values;
  values.push_back(StorageValue::Int32(1, -5));
  values.push_back(StorageValue::Int64(2, 1LL << 40));
  values.push_back(StorageValue::Double(3, 2.5));
  values.push_back(StorageValue::Text(4, "abc"));
  values.push_back(StorageValue::Blob(5, std::string("\x00\x01", 2)));
  // With values, the result is the step code, and the list is consumed, so it is empty afterwards.
  EXPECT_EQ(manager().ExecSqlite("INSERT INTO V VALUES(?1,?2,?3,?4,?5)", values), SQLITE_DONE);
  EXPECT_TRUE(values.empty());
  // The text column has length 4 for three letters, which shows that text values are bound with
  // their terminating NUL.
  EXPECT_EQ(QueryRows(manager().connection(), "SELECT i, j, d, length(CAST(t AS BLOB)), hex(t), b FROM V"),
            (std::vector<std::vector<std::string>>{{"-5", "1099511627776", "2.5", "4", "61626300", "x'0001'"}}));
}

TEST_F(ManagerTest, ExecWithValuesReportsEachFailingStep) {
  StorageValueList bad_sql;
  bad_sql.push_back(StorageValue::Int32(1, 1));
  // Each stage has its own answer. A prepare failure gives SQLITE_ERROR, and a second insert of
  // key 1 gives the step's SQLITE_CONSTRAINT. A bind failure gives -1, and an empty value list
  // gives -1 even for valid SQL.
  EXPECT_EQ(manager().ExecSqlite("INSERT INTO Nowhere VALUES(?1)", bad_sql), SQLITE_ERROR);

  ASSERT_EQ(manager().ExecSqlite("CREATE TABLE K(a PRIMARY KEY)"), SQLITE_OK);
  for (int expected : {SQLITE_DONE, SQLITE_CONSTRAINT}) {
    StorageValueList values;
    values.push_back(StorageValue::Int32(1, 1));
    EXPECT_EQ(manager().ExecSqlite("INSERT INTO K VALUES(?1)", values), expected);
  }

  StorageValueList invalid;  // parameter index 0 cannot be bound
  invalid.push_back(StorageValue::Int32(0, 1));
  EXPECT_EQ(manager().ExecSqlite("INSERT INTO K VALUES(?1)", invalid), -1);
  StorageValueList empty;
  EXPECT_EQ(manager().ExecSqlite("INSERT INTO K VALUES(3)", empty), -1);
}

TEST_F(ManagerTest, QueryRowsLeaveNullColumnsOutAndAreTakenOnce) {
  int key = 42;
  // The result set is filed under the address of `key`, which GetDatabaseInfo later uses to find
  // it.
  ASSERT_EQ(manager().QuerySqlite("SELECT 1 AS b, NULL AS n, 'x' AS a UNION ALL SELECT 2, 3, NULL", &key), SQLITE_OK);
  StorageRows rows;
  ASSERT_EQ(manager().GetDatabaseInfo(key, rows, true), 1);
  ASSERT_EQ(rows.size(), 2u);
  // Columns come back sorted by name (a before b). The NULL columns, n in the first row and a in
  // the second, are absent.
  EXPECT_EQ(rows[0], (StorageRow{{"a", "x"}, {"b", "1"}}));
  EXPECT_EQ(rows[1], (StorageRow{{"b", "2"}, {"n", "3"}}));

  StorageRows untouched{StorageRow{{"keep", "me"}}};
  // A second take answers 0 and leaves the output as it was, so each result set is handed out only
  // once.
  EXPECT_EQ(manager().GetDatabaseInfo(key, untouched, true), 0);
  EXPECT_EQ(untouched.size(), 1u);
  // A failed query files nothing under the key.
  EXPECT_EQ(manager().QuerySqlite("SELEC nonsense", &key), SQLITE_ERROR);
  EXPECT_EQ(manager().GetDatabaseInfo(key, untouched, false), 0);
}

TEST_F(ManagerTest, TransactionOperationsHaveNoEffect) {
  EXPECT_EQ(manager().BeginTransaction(1), -1);
  EXPECT_EQ(manager().CommitTransaction(1), -1);
  EXPECT_EQ(manager().RollbackTransaction(1), -1);
}

TEST_F(ManagerTest, UninitializeClosesForGood) {
  EXPECT_EQ(manager().Uninitialize(), SQLITE_OK);
  EXPECT_EQ(manager().connection(), nullptr);
  // After Uninitialize, a new Initialize answers 0 but opens nothing, so the manager stays closed.
  EXPECT_EQ(manager().Initialize(ToUtf16(db_path())), 0);
  EXPECT_EQ(manager().connection(), nullptr);
  EXPECT_EQ(manager().Uninitialize(), -1);
}

TEST(ManagerNeverOpenedTest, UninitializeAnswersZero) {
  StorageManager manager;
  // A manager that was never initialized answers 0. One whose open failed, or that was already
  // closed, answers -1.
  EXPECT_EQ(manager.Uninitialize(), 0);
}

TEST(StatementCatalogueTest, HasSixtyFiveEntriesAndRefusesOthers) {
  // Valid indexes are 0 through 64, and both neighbours of that range give null.
  EXPECT_NE(GetStatement(0), nullptr);
  EXPECT_NE(GetStatement(64), nullptr);
  EXPECT_EQ(GetStatement(65), nullptr);
  EXPECT_EQ(GetStatement(-1), nullptr);
  EXPECT_STREQ(GetStatement(7), "DELETE FROM TaskBase WHERE TaskId=?1");
}

}  // namespace
