// How storage commands group queued writes into runs: the queue is played
// by hand here (OnArrange at push, OnExecute in order), against the
// process-wide StorageManager opened on a temporary file.
#include <unistd.h>

#include <cstdio>
#include <list>
#include <memory>

#include "Storage/storage_lifecycle_commands.h"
#include "Storage/storage_load_commands.h"
#include "Storage/storage_write_commands.h"
#include "storage_test_support.h"

namespace {

class WriteRunCommandsTest : public ::testing::Test {
 protected:
  // The process-wide manager opens once per process, so the suite shares
  // one file, removed when the suite ends.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/veltro-storage-commands-XXXXXX";
    dir_ = mkdtemp(pattern);
    manager_ = StorageManager::GetInstance();
    ASSERT_EQ(manager_->Initialize(ToUtf16(dir_ + "/tasks.db")), 0);
  }
  static void TearDownTestSuite() {
    manager_->Uninitialize();
    for (const char* name : {"/tasks.db", "/tasks.db-journal"}) ::remove((dir_ + name).c_str());
    ::rmdir(dir_.c_str());
  }

  // Pushes like the processor does: OnArrange decides, the queue keeps it.
  Command* Queue(Command* command) {
    std::list<Command*> rejected;
    if (command->OnArrange(waiting_, rejected)) waiting_.push_back(command);
    owned_.emplace_back(command);
    return command;
  }
  // Runs the head of the queue, as the worker does.
  void ExecuteNext() {
    Command* command = waiting_.front();
    waiting_.pop_front();
    command->OnExecute();
  }
  Command* Write(long long id) { return Queue(new CommandStorageCreateTaskBase(NewTask(id, "t"))); }
  Command* Read() { return Queue(new CommandStorageLoadTaskBase(nullptr, nullptr)); }

  static StorageManager* manager_;
  static std::string dir_;
  std::list<Command*> waiting_;
  std::vector<std::unique_ptr<Command>> owned_;
};

StorageManager* WriteRunCommandsTest::manager_ = nullptr;
std::string WriteRunCommandsTest::dir_;

TEST_F(WriteRunCommandsTest, QueuedWritesShareARunThatEndsBeforeAnythingElse) {
  Write(1);
  Write(2);
  Read();
  Write(3);
  ExecuteNext();
  EXPECT_TRUE(manager_->IsWriteRunOpen());  // the next queued command writes too
  ExecuteNext();
  EXPECT_FALSE(manager_->IsWriteRunOpen());  // the next one reads: committed now
  ExecuteNext();
  ExecuteNext();
  EXPECT_FALSE(manager_->IsWriteRunOpen());  // nothing queued behind it
}

TEST_F(WriteRunCommandsTest, RunLeftOpenByADiscardedWriteIsCommittedByTheNextCommand) {
  Write(11);
  Write(12);
  ExecuteNext();
  ASSERT_TRUE(manager_->IsWriteRunOpen());
  waiting_.clear();  // discarded unexecuted, as initDataBase does with what waits
  Read();
  ExecuteNext();
  EXPECT_FALSE(manager_->IsWriteRunOpen());
  EXPECT_EQ(QueryRows(manager_->connection(), "SELECT COUNT(*) FROM TaskBase WHERE TaskId IN (11, 12)")[0][0], "1");
}

TEST_F(WriteRunCommandsTest, PasswordChangeCommitsBeforeItAnswers) {
  Queue(new CommandStorageSetCategoryPassword(1, "p", "", nullptr, nullptr));
  Write(21);
  ExecuteNext();
  EXPECT_FALSE(manager_->IsWriteRunOpen());
  ExecuteNext();
}

TEST_F(WriteRunCommandsTest, WritesInsideTheScriptsOwnTransactionAreLeftToIt) {
  Queue(new CommandStorageExecSqlite("BEGIN", nullptr, nullptr));
  Write(31);
  Write(32);
  Queue(new CommandStorageExecSqlite("ROLLBACK", nullptr, nullptr));
  for (int i = 0; i < 3; ++i) {
    ExecuteNext();
    EXPECT_FALSE(manager_->IsWriteRunOpen());
  }
  ExecuteNext();
  EXPECT_EQ(QueryRows(manager_->connection(), "SELECT COUNT(*) FROM TaskBase WHERE TaskId IN (31, 32)")[0][0], "0");
}

}  // namespace
