// The SQL side of the task database on its own: a run of task inserts and a
// full task load through StorageManager, each beside the same statement run
// directly through SQLite's C API on the same table shape.  Diagnostic lines
// go to stdout; run with stdout sent to /dev/null and read the figures from
// stderr:  storage_manager_benchmark 2>&1 >/dev/null
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "Storage/storage_manager.h"
#include "Storage/storage_statements.h"

namespace {

// Every benchmark here handles this many rows per iteration, and SetItemsProcessed multiplies the
// iteration count by it, so the reported items per second are rows per second.
constexpr int kTasks = 10000;

// mkstemp creates a file with a unique name, which is then closed and unlinked so that only the
// name is kept; Initialize builds the database at that path afterwards.
std::string FreshPath() {
  char pattern[] = "/tmp/veltro-storage-bench-XXXXXX";
  int fd = mkstemp(pattern);
  close(fd);
  unlink(pattern);
  return pattern;
}

// Each byte is widened to one char16_t, so the result is correct only for ASCII text; for example,
// "/tmp/a" becomes six code units.
std::u16string Utf16(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// Returns a heap record whose fields depend on i, so each row gets a distinct id, name and URL;
// for example, i = 3 gives CreationTime 1700000000003 and ResourceSize 734003203.
InsertTaskBaseData* Task(int i) {
  auto* task = new InsertTaskBaseData();
  task->TaskId = i;
  task->Type = 1;
  task->Status = 8;
  task->CategoryId = -1;
  task->CreationTime = 1700000000000LL + i;
  task->ResourceSize = 734003200 + i;
  task->Name.Assign("holiday video " + std::to_string(i) + ".mp4");
  task->Url.Assign("http://127.0.0.1:8080/downloads/files/holiday-video-" + std::to_string(i) + ".mp4");
  task->ReferenceUrl.Assign("http://127.0.0.1:8080/downloads/");
  task->SavePath.Assign("/home/user/Downloads/videos");
  task->Description.Assign("a description of task " + std::to_string(i));
  task->UserData.Assign("{\"source\":\"bench\"}");
  // Both hashes hold bytes 0 through 19, the same in every task.
  for (int b = 0; b < 20; ++b) task->Cid[b] = task->Gcid[b] = static_cast<unsigned char>(b);
  return task;
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // The length is size() + 1, so the terminating NUL is stored as part of the text; "abc" binds 4
  // bytes. SQLITE_TRANSIENT makes SQLite copy the bytes, so the source string may die right after
  // the call.
  sqlite3_bind_text(statement, index, text.c_str(), static_cast<int>(text.size() + 1), SQLITE_TRANSIENT);
}

// Creating and removing the file is excluded from the timing; only OpenWriteRun, the kTasks
// CreateTaskBase calls and CloseWriteRun are measured.
void BM_StorageManagerInsertRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = FreshPath();
    auto manager = std::make_unique<StorageManager>();
    manager->Initialize(Utf16(path));
    state.ResumeTiming();
    manager->OpenWriteRun();
    for (int i = 1; i <= kTasks; ++i) manager->CreateTaskBase(Task(i));
    manager->CloseWriteRun();
    state.PauseTiming();
    manager.reset();
    unlink(path.c_str());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}

// The same rows through the same statement, prepared once, in one
// transaction.
void BM_SqliteInsertTransaction(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = FreshPath();
    { StorageManager schema; schema.Initialize(Utf16(path)); }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = PERSIST", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, GetStatement(kStmtInsertTaskBase), -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 1; i <= kTasks; ++i) {
      // The record is freed after its row is stepped; the transient bindings have already copied
      // its strings and blobs.
      std::unique_ptr<InsertTaskBaseData> t(Task(i));
      sqlite3_bind_int64(insert, 1, t->TaskId);
      sqlite3_bind_int(insert, 2, t->Type);
      sqlite3_bind_int(insert, 3, t->Status);
      BindText(insert, 4, t->SavePath.str());
      sqlite3_bind_int64(insert, 5, t->CreationTime);
      BindText(insert, 6, t->Url.str());
      BindText(insert, 7, t->ReferenceUrl.str());
      sqlite3_bind_int64(insert, 8, t->ResourceSize);
      BindText(insert, 9, t->Name.str());
      sqlite3_bind_blob(insert, 10, t->Cid, 20, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 11, t->Gcid, 20, SQLITE_TRANSIENT);
      BindText(insert, 12, t->Description.str());
      sqlite3_bind_int(insert, 13, t->CategoryId);
      // Columns 14 to 21 carry no task data. Through BindText, the empty strings in 20 and 21
      // become one-byte texts holding just the NUL.
      sqlite3_bind_int(insert, 14, 0);
      sqlite3_bind_int(insert, 15, 0);
      sqlite3_bind_int(insert, 16, 0);
      sqlite3_bind_blob(insert, 17, t->UserData.c_str(), static_cast<int>(t->UserData.size() + 1), SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 18, 0);
      sqlite3_bind_int(insert, 19, 0);
      BindText(insert, 20, "");
      BindText(insert, 21, "");
      sqlite3_step(insert);
      // The reset makes the prepared statement reusable for the next row; every parameter is bound
      // again before the next step.
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    state.PauseTiming();
    sqlite3_close(db);
    unlink(path.c_str());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}

// A file with kTasks tasks, shared by the load benchmarks.
const std::string& LoadedFile() {
  // The static lambda runs on the first call only, so both load benchmarks read the same kTasks
  // rows. Building them happens in setup, before either timing loop starts.
  static const std::string path = [] {
    std::string p = FreshPath();
    StorageManager manager;
    manager.Initialize(Utf16(p));
    manager.OpenWriteRun();
    for (int i = 1; i <= kTasks; ++i) manager.CreateTaskBase(Task(i));
    manager.CloseWriteRun();
    return p;
  }();
  return path;
}

void BM_StorageManagerLoadTaskBase(benchmark::State& state) {
  StorageManager manager;
  manager.Initialize(Utf16(LoadedFile()));
  for (auto _ : state) {
    std::vector<LoadTaskBaseCallBackData*> tasks;
    // Each pass loads every row and deletes the returned records, so memory does not grow from one
    // iteration to the next.
    manager.LoadTaskBase(tasks);
    for (auto* task : tasks) delete task;
  }
  state.SetItemsProcessed(state.iterations() * kTasks);
}

// Stepping the same statement and reading every column once.
void BM_SqliteStepTaskBase(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(LoadedFile().c_str(), &db);
  for (auto _ : state) {
    sqlite3_stmt* select = nullptr;
    // The statement is prepared inside the loop, so the prepare cost is part of each timed pass.
    sqlite3_prepare_v2(db, GetStatement(kStmtSelectTaskBase), -1, &select, nullptr);
    long long sum = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(select); ++c) {
        // Integers add their value and every other type adds its byte length, so each column is
        // read once; the sum goes to DoNotOptimize so the reads are not dropped.
        if (sqlite3_column_type(select, c) == SQLITE_INTEGER) {
          sum += sqlite3_column_int64(select, c);
        } else {
          sum += sqlite3_column_bytes(select, c);
        }
      }
    }
    sqlite3_finalize(select);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kTasks);
}

BENCHMARK(BM_StorageManagerInsertRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteInsertTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorageManagerLoadTaskBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteStepTaskBase)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the four registered benchmarks.
BENCHMARK_MAIN();
