// Categories and the per-file state of BitTorrent tasks.
#include <memory>

#include "storage_test_support.h"

namespace {

class CategoryTest : public OpenStorageTest {
 protected:
  // Takes ownership of the heap records that LoadCategory hands back, so each test frees them. A
  // nonzero load code fails the test.
  std::vector<std::unique_ptr<LoadCategoryCallBackData>> Load() {
    std::vector<LoadCategoryCallBackData*> raw;
    EXPECT_EQ(manager().LoadCategory(raw), 0);
    return std::vector<std::unique_ptr<LoadCategoryCallBackData>>(raw.begin(), raw.end());
  }
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    return QueryRows(manager().connection(), sql);
  }
};

TEST_F(CategoryTest, CategoryRoundTripsWithItsPasswordBytes) {
  const std::string account("\x00\x0F\xF0\xFF", 4);
  // Arguments in load order are CategoryId 3, ParentId 1, NextId 4, name, description, user name,
  // then account password bytes that include a zero byte. The zero byte checks that the bytes are
  // kept whole.
  ASSERT_EQ(manager().CreateCategory(3, 1, 4, "Films", "my films", "alice", account), SQLITE_DONE);
  OperatorCallBackData outcome;
  // Preset to a value the call must overwrite. SetCategoryPassword writes success 1 and the step
  // code SQLITE_DONE into it.
  outcome.result = 12345;
  ASSERT_EQ(manager().SetCategoryPassword(3, "secret", std::string("\x10\x20", 2), &outcome), SQLITE_DONE);
  EXPECT_EQ(outcome.success, 1);
  EXPECT_EQ(outcome.result, SQLITE_DONE);

  auto categories = Load();
  ASSERT_EQ(categories.size(), 1u);
  const LoadCategoryCallBackData& c = *categories[0];
  EXPECT_EQ(c.CategoryId, 3);
  EXPECT_EQ(c.ParentId, 1);
  EXPECT_EQ(c.NextId, 4);
  // Status, DefaultPath and IconIndex were never set, so they load as 0 and empty.
  EXPECT_EQ(c.Status, 0);
  EXPECT_EQ(c.Name.str(), "Films");
  EXPECT_EQ(c.Description.str(), "my films");
  EXPECT_EQ(c.DefaultPath.str(), "");
  EXPECT_EQ(c.IconIndex, 0);
  EXPECT_EQ(c.UserName.str(), "alice");
  EXPECT_EQ(c.Password.str(), "secret");
  EXPECT_EQ(c.AccountPassword, account);
  EXPECT_EQ(c.Password_v2, std::string("\x10\x20", 2));

  // An empty account password replaces the earlier bytes rather than being skipped.
  ASSERT_EQ(manager().SetCategoryAccountPassword(3, ""), SQLITE_DONE);
  EXPECT_EQ(Load()[0]->AccountPassword, "");
}

TEST_F(CategoryTest, NewCategoryHasNoSecondPasswordAndDuplicatesFail) {
  ASSERT_EQ(manager().CreateCategory(1, 0, 0, "a", "", "", ""), SQLITE_DONE);
  // Password_v2 stays SQL NULL until a password is set, and NULL loads as an empty string.
  EXPECT_EQ(Rows("SELECT typeof(Password_v2) FROM Category")[0][0], "null");
  EXPECT_EQ(Load()[0]->Password_v2, "");
  // A second category with the same id is refused with the constraint code.
  EXPECT_EQ(manager().CreateCategory(1, 0, 0, "again", "", "", ""), SQLITE_CONSTRAINT);
}

TEST_F(CategoryTest, PasswordChangeOfAMissingCategoryStillRunsThrough) {
  OperatorCallBackData outcome;
  // The update matches no row, but it still steps to SQLITE_DONE and reports success.
  EXPECT_EQ(manager().SetCategoryPassword(99, "x", "", &outcome), SQLITE_DONE);
  EXPECT_EQ(outcome.success, 1);
}

TEST_F(CategoryTest, LongPasswordLoadsCutToItsField) {
  ASSERT_EQ(manager().CreateCategory(1, 0, 0, "a", "", "", ""), SQLITE_DONE);
  ASSERT_EQ(manager().SetCategoryPassword(1, std::string(300, 'p').c_str(), "", nullptr), SQLITE_DONE);
  // The 300-character password loads as its first 255 characters.
  EXPECT_EQ(Load()[0]->Password.str(), std::string(255, 'p'));
}

TEST_F(CategoryTest, SetCategoryIdMovesOneTask) {
  ASSERT_EQ(manager().CreateTaskBase(NewTask(1, "a")), SQLITE_DONE);
  ASSERT_EQ(manager().CreateTaskBase(NewTask(2, "b")), SQLITE_DONE);
  // The category id comes first and the task id second. Only task 2 moves to category 7, and task
  // 1 keeps 0.
  ASSERT_EQ(manager().SetCategoryId(7, 2), SQLITE_DONE);
  EXPECT_EQ(Rows("SELECT TaskId, CategoryId FROM TaskBase ORDER BY TaskId"),
            (std::vector<std::vector<std::string>>{{"1", "0"}, {"2", "7"}}));
}

class BtFileStateTest : public CategoryTest {
 protected:
  // Four files, indexes 2 and 3 of tasks 77 and 78, each start with zeroed state columns. Every
  // update below must therefore change exactly one cell.
  void SetUp() override {
    CategoryTest::SetUp();
    for (long long task : {77LL, 78LL}) {
      for (int index : {2, 3}) {
        auto* file = new InsertBtFileData();
        file->BtTaskId = task;
        file->FileIndex = index;
        ASSERT_EQ(manager().CreateBtFile(file), SQLITE_DONE);
      }
    }
  }
  // The state columns of every file as "task/index:value".
  std::vector<std::string> Column(const std::string& column) {
    std::vector<std::string> out;
    for (auto& row : Rows("SELECT BtTaskId, FileIndex, " + column + " FROM BtFile ORDER BY BtTaskId, FileIndex")) {
      out.push_back(row[0] + "/" + row[1] + ":" + row[2]);
    }
    return out;
  }
};

TEST_F(BtFileStateTest, EachUpdateChangesOnlyTheAddressedFile) {
  using V = std::vector<std::string>;
  // Argument order differs by setter. This one takes file index 3, task 77 and error code 5.
  // PlayPosition and Duration take task, index, value. UserRead takes value, task, index.
  // SetBtFileInfo takes status, download flag, received size, task, index.
  EXPECT_EQ(manager().SetBtFileFailureErrorCode(3, 77, 5), SQLITE_DONE);
  EXPECT_EQ(Column("FailureErrorCode"), (V{"77/2:0", "77/3:5", "78/2:0", "78/3:0"}));
  EXPECT_EQ(manager().SetBtFilePlayPosition(78, 2, 60), SQLITE_DONE);
  EXPECT_EQ(Column("PlayPosition"), (V{"77/2:0", "77/3:0", "78/2:60", "78/3:0"}));
  EXPECT_EQ(manager().SetBtFileDuration(77, 2, 90), SQLITE_DONE);
  EXPECT_EQ(Column("Duration"), (V{"77/2:90", "77/3:0", "78/2:0", "78/3:0"}));
  EXPECT_EQ(manager().SetBtFileUserRead(1, 78, 3), SQLITE_DONE);
  EXPECT_EQ(Column("UserRead"), (V{"77/2:0", "77/3:0", "78/2:0", "78/3:1"}));
  // 1 << 35 is 34359738368, so the check shows ReceivedSize keeps a value wider than 32 bits.
  EXPECT_EQ(manager().SetBtFileInfo(4, 1, 1LL << 35, 77, 3), SQLITE_DONE);
  EXPECT_EQ(Column("Status || ',' || Download || ',' || ReceivedSize"),
            (V{"77/2:0,0,0", "77/3:4,1,34359738368", "78/2:0,0,0", "78/3:0,0,0"}));
}

TEST_F(BtFileStateTest, CidsStoreAsBytesAndLoadAsUpperCaseHex) {
  const std::string cid = "0123456789abcdef0123456789abcdef01234567";
  // The 40 hex digits store as 20 bytes, and the odd-length Gcid text stores as an empty blob.
  ASSERT_EQ(manager().SetBtFileCid(cid, "odd", 77, 2), SQLITE_DONE);
  EXPECT_EQ(Rows("SELECT length(Cid), length(Gcid), typeof(Gcid) FROM BtFile WHERE BtTaskId=77 AND FileIndex=2"),
            (std::vector<std::vector<std::string>>{{"20", "0", "blob"}}));
  std::vector<BtFileData*> raw;
  ASSERT_EQ(manager().LoadBtFile(77, raw), 0);
  std::vector<std::unique_ptr<BtFileData>> files(raw.begin(), raw.end());
  ASSERT_EQ(files.size(), 2u);
  // The test does not rely on LoadBtFile's row order, so it picks out the file with index 2.
  const BtFileData& first = files[0]->FileIndex == 2 ? *files[0] : *files[1];
  // On load, the Cid is rendered as upper-case hex of its bytes, and the empty Gcid blob loads as
  // an empty string.
  EXPECT_EQ(first.Cid.str(), "0123456789ABCDEF0123456789ABCDEF01234567");
  EXPECT_EQ(first.Gcid.str(), "");
}

}  // namespace
