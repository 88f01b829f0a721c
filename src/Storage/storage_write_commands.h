// Storage commands that write: inserts, single-field updates, deletes and
// category changes.  They report nothing back, except the password change.
// Created on the loop thread, executed on the storage worker inside write
// runs (see storage_command_bases.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "async_storage_interface.h"
#include "storage_command_bases.h"

// Inserts one row from a record it owns; a command discarded unexecuted
// deletes its record.
template <int N, typename Record, int (StorageManager::*Create)(Record*)>
class CommandStorageCreate : public StorageWriteCommand<N> {
 public:
  explicit CommandStorageCreate(Record* record) : m_record(record) {}

 protected:
  void Run(StorageManager& manager) override { (manager.*Create)(m_record.release()); }

 private:
  std::unique_ptr<Record> m_record;
};

using CommandStorageCreateTaskBase = CommandStorageCreate<9, InsertTaskBaseData, &StorageManager::CreateTaskBase>;
using CommandStorageCreateP2spTask = CommandStorageCreate<10, InsertP2spTaskData, &StorageManager::CreateP2spTask>;
using CommandStorageCreateBtTask = CommandStorageCreate<11, InsertBtTaskData, &StorageManager::CreateBtTask>;
using CommandStorageCreateBtFile = CommandStorageCreate<12, InsertBtFileData, &StorageManager::CreateBtFile>;
using CommandStorageCreateEmuleTask = CommandStorageCreate<13, InsertEmuleTaskData, &StorageManager::CreateEmuleTask>;
using CommandStorageCreateGroupTask = CommandStorageCreate<14, InsertGroupTaskData, &StorageManager::CreateGroupTask>;
using CommandStorageCreateMagnetTask =
    CommandStorageCreate<15, InsertMagnetTaskData, &StorageManager::CreateMagnetTask>;

// A write whose arguments are copied into the operation it runs; the
// result code stays in the command.
template <int N>
class CommandStorageUpdate : public StorageWriteCommand<N> {
 public:
  explicit CommandStorageUpdate(std::function<int(StorageManager&)> operation) : m_operation(std::move(operation)) {}

 protected:
  void Run(StorageManager& manager) override { m_nUpdateResult = m_operation(manager); }

 private:
  std::function<int(StorageManager&)> m_operation;
  int m_nUpdateResult = 0;
};

using CommandStorageDestroyTask = CommandStorageUpdate<16>;
using CommandStorageSaveTaskUserData = CommandStorageUpdate<25>;
using CommandStorageSetTaskChannelInfo = CommandStorageUpdate<26>;
using CommandStorageSetP2spOriginOnly = CommandStorageUpdate<27>;
using CommandStorageSetP2spOriginThreadCount = CommandStorageUpdate<28>;
using CommandStorageSetBtTaskSeedFile = CommandStorageUpdate<29>;
using CommandStorageSetBtFileInfo = CommandStorageUpdate<30>;
using CommandStorageSetBtFileCid = CommandStorageUpdate<31>;
using CommandStorageSetBtFileUserRead = CommandStorageUpdate<32>;
using CommandStorageSetCategoryId = CommandStorageUpdate<33>;
using CommandStorageCreateCategory = CommandStorageUpdate<35>;
using CommandStorageSetCategoryAccountPassword = CommandStorageUpdate<37>;
using CommandSetBtFileFailureErrorCode = CommandStorageUpdate<40>;
using CommandSetBtFilePlayPosition = CommandStorageUpdate<47>;
using CommandSetBtFileDuration = CommandStorageUpdate<48>;

// Writes one TaskBase column chosen by statement id, with the overload the
// value kind names (0 and unknown kinds write nothing).
class CommandStorageSetTaskBaseInfo : public StorageWriteCommand<24> {
 public:
  CommandStorageSetTaskBaseInfo(long long taskId, int statementId, int valueKind, long long value, std::string text)
      : m_nTaskId(taskId),
        m_nStatementId(statementId),
        m_nValueKind(valueKind),
        m_nValue(value),
        m_strText(std::move(text)) {}

 protected:
  void Run(StorageManager& manager) override;

 private:
  long long m_nTaskId;
  int m_nStatementId;
  int m_nValueKind;
  long long m_nValue;
  std::string m_strText;
};

// Changes a category's passwords and reports the outcome.  It commits the
// write run before answering, so what the script is told is on disk.
class CommandStorageSetCategoryPassword : public StorageWriteCommand<36> {
 public:
  CommandStorageSetCategoryPassword(int categoryId, std::string password, std::string passwordV2,
                                    StorageOutcomeCallback callback, void* userData)
      : m_nCategoryId(categoryId),
        m_strPassword(std::move(password)),
        m_strPasswordV2(std::move(passwordV2)),
        m_callback(callback),
        m_userData(userData) {}
  void OnCallback(int kind) override;

 protected:
  void Run(StorageManager& manager) override;
  bool ReportsBack() const override { return true; }

 private:
  int m_nCategoryId;
  std::string m_strPassword;
  std::string m_strPasswordV2;
  OperatorCallBackData m_outcome;  // unexecuted: success 0, result -1
  StorageOutcomeCallback m_callback;
  void* m_userData;
};
