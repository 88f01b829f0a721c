// Storing, updating, deleting and loading task rows and their details.
#include <memory>

#include "storage_test_support.h"

namespace {

class RecordsTest : public OpenStorageTest {
 protected:
  std::vector<std::vector<std::string>> Rows(const std::string& sql) {
    return QueryRows(manager().connection(), sql);
  }
  // Returns the first column of the first row, or the text "no row" when the query returns
  // nothing.
  std::string Value(const std::string& sql) {
    auto rows = Rows(sql);
    return rows.empty() ? "no row" : rows[0][0];
  }
  // Takes ownership of the records that LoadTaskBase allocates. A nonzero load code fails the
  // test.
  std::vector<std::unique_ptr<LoadTaskBaseCallBackData>> LoadTasks() {
    std::vector<LoadTaskBaseCallBackData*> raw;
    EXPECT_EQ(manager().LoadTaskBase(raw), 0);
    return std::vector<std::unique_ptr<LoadTaskBaseCallBackData>>(raw.begin(), raw.end());
  }
};

TEST_F(RecordsTest, TaskRowRoundTripsThroughInsertAndLoad) {
  auto* task = new InsertTaskBaseData();
  // TaskId, CreationTime and ResourceSize go beyond 32 bits, and CategoryId is negative. This
  // checks that each survives insert and load unchanged.
  task->TaskId = 9000000001LL;
  task->Type = 1;
  task->Status = 8;
  task->DownloadSubTask = 1;
  task->GroupTaskId = 77;
  task->CreationTime = 1700000000000LL;
  task->NamingType = 2;
  task->OwnerProductId = 3;
  task->OpenOnComplete = 1;
  task->CategoryId = -1;
  task->ResourceSize = 5000000000LL;
  task->Name.Assign("movie.mp4");
  // Cid bytes are i*13, from 0 up to 247, so each fits an unsigned char. They load as upper-case
  // hex, where 0, 13 and 26 give 000D1A.
  for (int i = 0; i < 20; ++i) task->Cid[i] = static_cast<unsigned char>(i * 13);
  task->SavePath.Assign("/home/u/Downloads");
  task->Url.Assign("http://127.0.0.1/movie.mp4");
  task->ReferenceUrl.Assign("http://127.0.0.1/");
  task->Description.Assign("a film");
  task->ProductInfo.Assign("product");
  task->Origin.Assign("origin");
  task->UserData.Assign("{\"k\":1}");
  ASSERT_EQ(manager().CreateTaskBase(task), SQLITE_DONE);

  // Constants written by the insert statement.
  EXPECT_EQ(Rows("SELECT SpecialType, UrlCodePage, RemovingToRecycleTime, Duration, hex(StatisticsReferenceUrl) "
                 "FROM TaskBase"),  // a constant empty text
            (std::vector<std::vector<std::string>>{{"-1", "-1", "0", "0", ""}}));
  // UserData is stored as its text plus one trailing zero byte, and the load keeps that byte, as
  // the 8-byte string below shows.
  EXPECT_EQ(Value("SELECT hex(UserData) FROM TaskBase"), "7B226B223A317D00");
  EXPECT_EQ(Value("SELECT hex(Gcid) FROM TaskBase"), std::string(40, '0'));

  auto tasks = LoadTasks();
  ASSERT_EQ(tasks.size(), 1u);
  const LoadTaskBaseCallBackData& loaded = *tasks[0];
  EXPECT_EQ(loaded.TaskId, 9000000001LL);
  EXPECT_EQ(loaded.Type, 1);
  EXPECT_EQ(loaded.Status, 8);
  EXPECT_EQ(loaded.DownloadSubTask, 1);
  EXPECT_EQ(loaded.GroupTaskId, 77);
  EXPECT_EQ(loaded.CreationTime, 1700000000000LL);
  EXPECT_EQ(loaded.OpenOnComplete, 1);
  EXPECT_EQ(loaded.CategoryId, -1);
  EXPECT_EQ(loaded.ResourceSize, 5000000000LL);
  EXPECT_EQ(loaded.Name.str(), "movie.mp4");
  EXPECT_EQ(loaded.Cid.str(), "000D1A2734414E5B6875828F9CA9B6C3D0DDEAF7");
  EXPECT_EQ(loaded.Gcid.str(), std::string(40, '0'));
  EXPECT_EQ(loaded.SavePath.str(), "/home/u/Downloads");
  EXPECT_EQ(loaded.Url.str(), "http://127.0.0.1/movie.mp4");
  EXPECT_EQ(loaded.ReferenceUrl.str(), "http://127.0.0.1/");
  EXPECT_EQ(loaded.Description.str(), "a film");
  EXPECT_EQ(loaded.Origin.str(), "origin");
  EXPECT_EQ(loaded.ProductInfo.str(), "");  // not read back by the load
  EXPECT_EQ(loaded.UserData, std::string("{\"k\":1}\0", 8));
}

TEST_F(RecordsTest, InsertingAnExistingTaskIdFailsWithTheConstraintCode) {
  ASSERT_EQ(manager().CreateTaskBase(NewTask(5, "first")), SQLITE_DONE);
  EXPECT_EQ(manager().CreateTaskBase(NewTask(5, "second")), SQLITE_CONSTRAINT);
  // The failed insert leaves the first row in place. Name is stored with a trailing zero byte, so
  // it reads back as six bytes.
  EXPECT_EQ(Value("SELECT Name FROM TaskBase"), std::string("first\0", 6));
}

TEST_F(RecordsTest, LoadNormalizesPackedTimesAndIncludesRecycledRows) {
  struct Case {
    long long stored;
    long long loaded;
  };
  // Worked case: 10000000000001 >> 24 is 596046 (10000000000001 / 16777216 is about 596046.4), and
  // times 1000 that gives 596046000. 10000000000000 itself and an ordinary millisecond time load
  // unchanged.
  const Case cases[] = {{10000000000001LL, (10000000000001LL >> 24) * 1000}, {10000000000000LL, 10000000000000LL},
                        {1700000000000LL, 1700000000000LL}};
  long long id = 1;
  for (const Case& c : cases) {
    auto* task = NewTask(id++, "t");
    task->CreationTime = c.stored;
    ASSERT_EQ(manager().CreateTaskBase(task), SQLITE_DONE);
  }
  // Task 1 gets RemovingToRecycleTime -1 and still loads. Task 2's completion time is given in
  // packed form, so its load is normalized the same way.
  ASSERT_EQ(manager().SetTaskBaseInfo(1LL, 33, -1LL), SQLITE_DONE);
  ASSERT_EQ(manager().SetTaskBaseInfo(2LL, 31, 10000000000001LL), SQLITE_DONE);
  auto tasks = LoadTasks();
  ASSERT_EQ(tasks.size(), 3u);
  // This relies on the load returning rows in TaskId order, which matches the cases.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(tasks[i]->CreationTime, cases[i].loaded) << i;
  EXPECT_EQ(tasks[0]->RemovingToRecycleTime, -1);
  EXPECT_EQ(tasks[1]->CompletionTime, 596046000);
  EXPECT_EQ(596046000, (10000000000001LL >> 24) * 1000);
}

TEST_F(RecordsTest, SetTaskBaseInfoBindsEachOverloadAsItsColumnNeeds) {
  ASSERT_EQ(manager().CreateTaskBase(NewTask(1, "old")), SQLITE_DONE);
  // Each overload binds differently. The C string is stored as text with a trailing zero byte, the
  // double 2.9 lands in TotalReceiveSize as 2, and the int is stored as itself.
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, 21, "new name"), SQLITE_DONE);
  EXPECT_EQ(Value("SELECT hex(Name) FROM TaskBase"), "6E6577206E616D6500");
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, 29, 2.9), SQLITE_DONE);
  EXPECT_EQ(Value("SELECT TotalReceiveSize FROM TaskBase"), "2");
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, 26, 10), SQLITE_DONE);
  EXPECT_EQ(Value("SELECT Status FROM TaskBase"), "10");
  // The std::string overload parses hex into bytes regardless of case, and an odd-length text
  // stores as an empty blob.
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, 24, std::string("0a1B")), SQLITE_DONE);
  EXPECT_EQ(Value("SELECT hex(Cid) FROM TaskBase"), "0A1B");
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, 25, std::string("abc")), SQLITE_DONE);
  EXPECT_EQ(Value("SELECT typeof(Gcid) || length(Gcid) FROM TaskBase"), "blob0");
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, 62, 0.0 / 0.0), SQLITE_DONE);  // NaN stores 0
  EXPECT_EQ(Value("SELECT Duration FROM TaskBase"), "0");

  // Refusals never reach the file.
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, 65, "x"), -1);
  // Index 65 is one past the last catalogue entry. A negative index and a null text are refused in
  // the same way.
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, -3, 1), -1);
  EXPECT_EQ(manager().SetTaskBaseInfo(1LL, 21, static_cast<const char*>(nullptr)), -1);
  EXPECT_EQ(Value("SELECT hex(Name) FROM TaskBase"), "6E6577206E616D6500");
}

TEST_F(RecordsTest, DedicatedUpdatesTouchOnlyTheirTask) {
  // Both tasks get a P2sp row and a base row, so each update to 42 can be checked against the
  // untouched task 41.
  for (long long id : {41LL, 42LL}) {
    auto* p2sp = new InsertP2spTaskData();
    p2sp->TaskId = id;
    ASSERT_EQ(manager().CreateP2spTask(p2sp), SQLITE_DONE);
    ASSERT_EQ(manager().CreateTaskBase(NewTask(id, "t")), SQLITE_DONE);
  }
  EXPECT_EQ(manager().SetP2spTaskUseOriginOnly(42, 1), SQLITE_DONE);
  EXPECT_EQ(manager().SetP2spTaskOriginThreadCount(42, 8), SQLITE_DONE);
  // The five counts land, in this order, in OriginReceiveSize, P2pReceiveSize, P2sReceiveSize,
  // OfflineReceiveSize and FreeDcdnReceiveSize.
  EXPECT_EQ(manager().SetTaskChannelInfo(42, 1, 2, 3, 4, 5), SQLITE_DONE);
  EXPECT_EQ(manager().SaveTaskUserData(42, "u"), SQLITE_DONE);
  EXPECT_EQ(Rows("SELECT TaskId, UseOriginResourceOnly, OriginResourceThreadCount FROM P2spTask ORDER BY TaskId"),
            (std::vector<std::vector<std::string>>{{"41", "0", "0"}, {"42", "1", "8"}}));
  // Task 41's UserData is a single zero byte, meaning an empty text with its terminator.
  // SaveTaskUserData likewise stores "u" followed by a zero byte.
  EXPECT_EQ(Rows("SELECT TaskId, OriginReceiveSize, P2pReceiveSize, P2sReceiveSize, OfflineReceiveSize, "
                 "FreeDcdnReceiveSize, hex(UserData) FROM TaskBase ORDER BY TaskId"),
            (std::vector<std::vector<std::string>>{{"41", "0", "0", "0", "0", "0", "00"},
                                                   {"42", "1", "2", "3", "4", "5", "7500"}}));
  // An update that matches no row still runs through.
  EXPECT_EQ(manager().SetP2spTaskUseOriginOnly(999, 1), SQLITE_DONE);
}

TEST_F(RecordsTest, DestroyTaskDeletesFromTheChosenTableOnly) {
  ASSERT_EQ(manager().CreateTaskBase(NewTask(3, "t")), SQLITE_DONE);
  for (int index : {0, 1}) {
    auto* file = new InsertBtFileData();
    file->BtTaskId = 3;
    file->FileIndex = index;
    ASSERT_EQ(manager().CreateBtFile(file), SQLITE_DONE);
  }
  // The second argument picks the table. 10 empties BtFile for task 3 and leaves TaskBase alone.
  // 7, which is also the catalogue index of the TaskBase delete, removes the task row.
  EXPECT_EQ(manager().DestroyTask(3, 10), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM BtFile"), "0");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TaskBase"), "1");
  EXPECT_EQ(manager().DestroyTask(3, 7), 0);
  EXPECT_EQ(manager().DestroyTask(3, 7), 0);  // no row left: still 0
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TaskBase"), "0");
  // 65 is outside the catalogue range and is refused with -1, while 13 reaches SQLite and fails
  // there.
  EXPECT_EQ(manager().DestroyTask(3, 65), -1);
  EXPECT_EQ(manager().DestroyTask(3, 13), SQLITE_ERROR);  // no magnet table
}

TEST_F(RecordsTest, MagnetTaskHasNoTableAndChangesNothing) {
  auto* magnet = new InsertMagnetTaskData();
  magnet->TaskId = 1;
  EXPECT_EQ(manager().CreateMagnetTask(magnet), SQLITE_ERROR);
}

TEST_F(RecordsTest, DetailRowsRoundTrip) {
  auto* p2sp = new InsertP2spTaskData();
  p2sp->TaskId = 1;
  p2sp->DownloadSpeedLimit = 100;
  p2sp->UseOriginResourceOnly = 1;
  p2sp->OriginResourceThreadCount = 4;
  p2sp->FileNameFixed = 1;
  p2sp->Cookie.Assign("a=b");
  p2sp->DisplayUrl.Assign("http://127.0.0.1/x");
  ASSERT_EQ(manager().CreateP2spTask(p2sp), SQLITE_DONE);
  P2spTaskData p2sp_loaded;
  ASSERT_EQ(manager().LoadP2spTask(1, &p2sp_loaded), 0);
  EXPECT_EQ(p2sp_loaded.TaskId, 1);
  EXPECT_EQ(p2sp_loaded.DownloadSpeedLimit, 100);
  EXPECT_EQ(p2sp_loaded.UseOriginResourceOnly, 1);
  EXPECT_EQ(p2sp_loaded.OriginResourceThreadCount, 4);
  EXPECT_EQ(p2sp_loaded.FileNameFixed, 1);
  EXPECT_EQ(p2sp_loaded.Cookie.str(), "a=b");
  EXPECT_EQ(p2sp_loaded.DisplayUrl.str(), "http://127.0.0.1/x");

  auto* bt = new InsertBtTaskData();
  bt->TaskId = 2;
  // InfoId is given as lower-case hex and loads upper-case. The 3000-character Tracker comes back
  // whole in its std::string field.
  bt->InfoId.Assign("00112233445566778899aabbccddeeff00112233");
  bt->Tracker.Assign(std::string(3000, 't'));
  bt->SeedFile.Assign("/seeds/a.torrent");
  bt->DisplayName.Assign("Some Show");
  ASSERT_EQ(manager().CreateBtTask(bt), SQLITE_DONE);
  BtTaskData bt_loaded;
  ASSERT_EQ(manager().LoadBtTask(2, &bt_loaded), 0);
  EXPECT_EQ(bt_loaded.TaskId, 2);
  EXPECT_EQ(bt_loaded.InfoId.str(), "00112233445566778899AABBCCDDEEFF00112233");
  EXPECT_EQ(bt_loaded.Tracker, std::string(3000, 't'));
  EXPECT_EQ(bt_loaded.SeedFile.str(), "/seeds/a.torrent");
  EXPECT_EQ(bt_loaded.DisplayName.str(), "Some Show");

  auto* emule = new InsertEmuleTaskData();
  emule->TaskId = 3;
  // The mixed-case FileHash loads as all upper-case.
  emule->FileHash.Assign("0123456789abcdef0123456789ABCDEF");
  emule->ConfigureFilePath.Assign("/cfg");
  ASSERT_EQ(manager().CreateEmuleTask(emule), SQLITE_DONE);
  EmuleTaskData emule_loaded;
  ASSERT_EQ(manager().LoadEmuleTask(3, &emule_loaded), 0);
  EXPECT_EQ(emule_loaded.FileHash.str(), "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(emule_loaded.ConfigureFilePath.str(), "/cfg");

  auto* group = new InsertGroupTaskData();
  group->TaskId = 4;
  group->SmartMoveTimeout = 30;
  group->DownloadingSubTaskCount = 2;
  group->SubTaskOrder.Assign("5,6");
  ASSERT_EQ(manager().CreateGroupTask(group), SQLITE_DONE);
  // SubTaskOrder is stored as text with a trailing zero byte.
  EXPECT_EQ(Value("SELECT hex(SubTaskOrder) FROM GroupTask"), "352C3600");
  GroupTaskData group_loaded;
  ASSERT_EQ(manager().LoadGroupTask(4, &group_loaded), 0);
  EXPECT_EQ(group_loaded.SmartMoveTimeout, 30);
  EXPECT_EQ(group_loaded.DownloadingSubTaskCount, 2);
}

TEST_F(RecordsTest, SingleLoadsOfMissingTasksLeaveTheRecordAsItWas) {
  GroupTaskData group;
  group.TaskId = 123;
  // The load answers 0 whether or not a row exists, so a missing task shows only in the unchanged
  // record.
  EXPECT_EQ(manager().LoadGroupTask(5, &group), 0);
  EXPECT_EQ(group.TaskId, 123);
  P2spTaskData p2sp;
  EXPECT_EQ(manager().LoadP2spTask(5, &p2sp), 0);
  // The P2sp record keeps its default TaskId 0 and its empty Cookie. A null record pointer gives
  // -1.
  EXPECT_EQ(p2sp.TaskId, 0);
  EXPECT_TRUE(p2sp.Cookie.empty());
  EXPECT_EQ(manager().LoadP2spTask(5, nullptr), -1);
  EXPECT_EQ(manager().LoadBtTask(5, nullptr), -1);
}

TEST_F(RecordsTest, InvalidHexTextsStoreEmptyBlobs) {
  auto* bt = new InsertBtTaskData();
  bt->TaskId = 1;
  // "xyz" is not hex, so InfoId stores as a zero-length blob and loads as an empty string.
  bt->InfoId.Assign("xyz");
  ASSERT_EQ(manager().CreateBtTask(bt), SQLITE_DONE);
  EXPECT_EQ(Value("SELECT typeof(InfoId) || length(InfoId) FROM BtTask"), "blob0");
  BtTaskData loaded;
  ASSERT_EQ(manager().LoadBtTask(1, &loaded), 0);
  EXPECT_EQ(loaded.InfoId.str(), "");
}

TEST_F(RecordsTest, BtFileLoadsRenderHashesByTheirOwnRules) {
  auto* file = new InsertBtFileData();
  file->BtTaskId = 9;
  file->Status = 1;
  file->FileIndex = 2;
  file->Visible = 1;
  file->Download = 1;
  // 2^33 checks that FileSize keeps more than 32 bits through insert and load.
  file->FileSize = 1LL << 33;
  file->FileOffset = 10;
  file->FilePath.Assign("dir");
  file->FileName.Assign("a.mkv");
  ASSERT_EQ(manager().CreateBtFile(file), SQLITE_DONE);
  // A 21-byte cid: only the all-files load renders (the first 20 bytes).
  const std::string update =
      "UPDATE BtFile SET Cid=x'" + std::string(42, 'A') + "', Gcid=x'" + std::string(40, 'b') + "'";
  // Gcid gets 20 bytes written from lower-case digits, and both loads render them upper-case.
  ASSERT_EQ(manager().ExecSqlite(update.c_str()), SQLITE_OK);

  std::vector<BtFileData*> one_task;
  ASSERT_EQ(manager().LoadBtFile(9, one_task), 0);
  ASSERT_EQ(one_task.size(), 1u);
  std::unique_ptr<BtFileData> own(one_task[0]);
  EXPECT_EQ(own->BtTaskId, 9);
  EXPECT_EQ(own->FileIndex, 2);
  EXPECT_EQ(own->FileSize, 1LL << 33);
  EXPECT_EQ(own->FileName.str(), "a.mkv");
  EXPECT_EQ(own->FilePath.str(), "dir");
  // The per-task load renders the 21-byte Cid as empty.
  EXPECT_EQ(own->Cid.str(), "");
  EXPECT_EQ(own->Gcid.str(), std::string(40, 'B'));

  std::vector<BtFileData*> all;
  // BatchLoadBtFile reads the files of every task and also fills Status and Download.
  ASSERT_EQ(manager().BatchLoadBtFile(all), 0);
  ASSERT_EQ(all.size(), 1u);
  std::unique_ptr<BtFileData> any(all[0]);
  EXPECT_EQ(any->BtTaskId, 9);
  EXPECT_EQ(any->Status, 1);
  EXPECT_EQ(any->Download, 1);
  EXPECT_EQ(any->Cid.str(), std::string(40, 'A'));
  EXPECT_EQ(any->Gcid.str(), std::string(40, 'B'));
}

}  // namespace
