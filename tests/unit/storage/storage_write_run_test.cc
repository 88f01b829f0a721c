// Grouping consecutive writes into one transaction.
#include <chrono>
#include <thread>

#include "storage_test_support.h"

namespace {

class WriteRunTest : public OpenStorageTest {
 protected:
  // Counts through the database path rather than the manager's connection, so rows written inside
  // a run that has not committed yet read as absent.
  std::string CountSeenByOthers() { return QueryRows(db_path(), "SELECT COUNT(*) FROM TaskBase")[0][0]; }
};

TEST_F(WriteRunTest, RunIsCommittedWhenItCloses) {
  manager().OpenWriteRun();
  ASSERT_TRUE(manager().IsWriteRunOpen());
  for (long long id = 1; id <= 3; ++id) ASSERT_EQ(manager().CreateTaskBase(NewTask(id, "t")), SQLITE_DONE);
  // Three inserts sit in the open run, yet a separate reader still sees an empty table.
  EXPECT_EQ(CountSeenByOthers(), "0");
  EXPECT_EQ(manager().CloseWriteRun(), SQLITE_OK);
  EXPECT_FALSE(manager().IsWriteRunOpen());
  EXPECT_EQ(CountSeenByOthers(), "3");
  // A second close, with no run open, still returns SQLITE_OK.
  EXPECT_EQ(manager().CloseWriteRun(), SQLITE_OK);  // nothing open: nothing to do
}

TEST_F(WriteRunTest, FailingWriteKeepsItsOwnCodeAndTheOthersSurvive) {
  manager().OpenWriteRun();
  EXPECT_EQ(manager().CreateTaskBase(NewTask(1, "a")), SQLITE_DONE);
  // Reusing id 1 fails on its own with SQLITE_CONSTRAINT. Neither this failure nor the -1 from the
  // update below ends the run, so the closing commit still keeps rows 1 and 2.
  EXPECT_EQ(manager().CreateTaskBase(NewTask(1, "again")), SQLITE_CONSTRAINT);
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, 65, 1), -1);
  EXPECT_EQ(manager().CreateTaskBase(NewTask(2, "b")), SQLITE_DONE);
  EXPECT_EQ(manager().CloseWriteRun(), SQLITE_OK);
  EXPECT_EQ(CountSeenByOthers(), "2");
}

TEST_F(WriteRunTest, TransactionOpenedByTheScriptIsLeftToIt) {
  ASSERT_EQ(manager().ExecSqlite("BEGIN"), SQLITE_OK);
  manager().OpenWriteRun();
  // While the script's own BEGIN is active, OpenWriteRun opens nothing. The close below then
  // leaves the insert uncommitted, for the script's ROLLBACK to undo.
  EXPECT_FALSE(manager().IsWriteRunOpen());
  ASSERT_EQ(manager().CreateTaskBase(NewTask(1, "t")), SQLITE_DONE);
  EXPECT_EQ(manager().CloseWriteRun(), SQLITE_OK);
  EXPECT_EQ(CountSeenByOthers(), "0");  // still the script's to commit
  ASSERT_EQ(manager().ExecSqlite("ROLLBACK"), SQLITE_OK);
  EXPECT_EQ(CountSeenByOthers(), "0");
}

TEST_F(WriteRunTest, CloseWaitsForAReaderInAnotherConnection) {
  manager().OpenWriteRun();
  ASSERT_EQ(manager().CreateTaskBase(NewTask(1, "t")), SQLITE_DONE);
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(db_path().c_str(), &reader), SQLITE_OK);
  // The reader holds a read transaction on its own connection, and the commit in CloseWriteRun has
  // to wait that out; the test expects SQLITE_OK, not a busy code.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM TaskBase;", nullptr, nullptr, nullptr), SQLITE_OK);
  // The reader lets go shortly after the commit starts waiting.
  std::thread release([reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  });
  EXPECT_EQ(manager().CloseWriteRun(), SQLITE_OK);
  release.join();
  sqlite3_close(reader);
  EXPECT_EQ(CountSeenByOthers(), "1");
}

TEST_F(WriteRunTest, ClosingTheDatabaseCommitsAnOpenRun) {
  manager().OpenWriteRun();
  ASSERT_EQ(manager().CreateTaskBase(NewTask(1, "t")), SQLITE_DONE);
  // Uninitialize commits a run that is still open before it closes, so the row is visible
  // afterwards.
  ASSERT_EQ(manager().Uninitialize(), SQLITE_OK);
  EXPECT_EQ(CountSeenByOthers(), "1");
}

}  // namespace
