// The two kinds of storage command and how they share the database.
//
// A write (insert, save, set, delete) joins a write run: when the command
// queued right behind it is another write, the run stays open and the next
// write commits with it, so a burst of writes costs one journal sync.  Every
// other command (loads, searches, raw SQL, open, close) first commits an
// open run, so it sees all earlier writes committed, and a run never stays
// open once the queue holds no further write.
//
// Commands are created on the loop thread and executed on the storage
// worker (see Common/command.h).  The "followed by a
// write" mark is set under the queue lock while the command waits, and read
// by the worker only after it took the command off the queue under the same
// lock.
#pragma once

#include <list>

#include "storage_command_process.h"
#include "storage_manager.h"

// Base of commands that must see every earlier write committed.
template <int N>
class StorageReadCommand : public StorageCommand<N> {
 protected:
  int DoExecute() final {
    StorageManager* manager = StorageManager::GetInstance();
    manager->CloseWriteRun();
    Run(*manager);
    return 0;
  }
  // The operation itself, on the storage worker.
  virtual void Run(StorageManager& manager) = 0;
};

// The run membership shared by every write command, whatever its id.
class StorageWriteRunMember {
 public:
  virtual ~StorageWriteRunMember() = default;
  void MarkFollowedByWrite() { m_bFollowedByWrite = true; }

 protected:
  bool m_bFollowedByWrite = false;
};

// Base of the write commands.
template <int N>
class StorageWriteCommand : public StorageCommand<N>, public StorageWriteRunMember {
 public:
  bool OnArrange(std::list<Command*>& waiting, std::list<Command*>& rejected) override {
    (void)rejected;
    if (!waiting.empty()) {
      if (auto* previous = dynamic_cast<StorageWriteRunMember*>(waiting.back())) previous->MarkFollowedByWrite();
    }
    return true;
  }

 protected:
  int DoExecute() final {
    StorageManager* manager = StorageManager::GetInstance();
    manager->OpenWriteRun();
    Run(*manager);
    if (!m_bFollowedByWrite || ReportsBack()) manager->CloseWriteRun();
    return 0;
  }
  virtual void Run(StorageManager& manager) = 0;
  // A write whose outcome goes back to the script commits before it answers.
  virtual bool ReportsBack() const { return false; }
};
