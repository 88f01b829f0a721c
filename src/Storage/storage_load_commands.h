// Storage commands that read: task lists and details, BitTorrent files,
// categories, searches and duplicate lookups.  Each first commits an open
// write run, so it sees every write pushed before it.  Created on the loop
// thread, executed on the storage worker, answered on the loop thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "async_storage_interface.h"
#include "storage_command_bases.h"

// Delivers a list of records the manager allocated.  The callback takes the
// elements; a command that delivers to nobody deletes them itself.  A
// command removed unexecuted delivers an empty list.
template <int N, typename Element>
class CommandStorageListResult : public StorageReadCommand<N> {
 public:
  // Stores the callback and user data. The list starts empty and is filled by the subclass's Run.
  CommandStorageListResult(StorageListCallback<Element*> callback, void* userData)
      : m_callback(callback), m_userData(userData) {}
  // Deletes the elements still held: all of them when there was no callback, and none after a
  // delivery, since OnCallback empties the list.
  ~CommandStorageListResult() override {
    for (Element* element : m_list) delete element;
  }
  void OnCallback(int kind) override {
    if (m_callback == nullptr) return;
    // Clearing after the call hands the pointers to the callback. Without it, the destructor would
    // delete records the callback now owns.
    m_callback(kind, m_list, m_userData);
    m_list.clear();
  }

 protected:
  // Filled on the worker by the manager call in Run. Each element is a heap record this command
  // owns until it is delivered.
  std::vector<Element*> m_list;

 private:
  StorageListCallback<Element*> m_callback;
  void* m_userData;
};

class CommandStorageLoadTaskBase : public CommandStorageListResult<18, LoadTaskBaseCallBackData> {
 public:
  using CommandStorageListResult::CommandStorageListResult;

 protected:
  void Run(StorageManager& manager) override { manager.LoadTaskBase(m_list); }
};

class CommandStorageLoadBtFile : public CommandStorageListResult<21, BtFileData> {
 public:
  CommandStorageLoadBtFile(long long taskId, StorageListCallback<BtFileData*> callback, void* userData)
      : CommandStorageListResult(callback, userData), m_nTaskId(taskId) {}

 protected:
  // Loads the files of the one BitTorrent task given at construction.
  void Run(StorageManager& manager) override { manager.LoadBtFile(m_nTaskId, m_list); }

 private:
  // Key of the task whose files are loaded.
  long long m_nTaskId;
};

class CommandStorageBatchLoadBtFile : public CommandStorageListResult<21, BtFileData> {
 public:
  using CommandStorageListResult::CommandStorageListResult;

 protected:
  void Run(StorageManager& manager) override { manager.BatchLoadBtFile(m_list); }
};

class CommandStorageLoadCategory : public CommandStorageListResult<34, LoadCategoryCallBackData> {
 public:
  using CommandStorageListResult::CommandStorageListResult;

 protected:
  // LoadCategory empties m_list before filling it.
  void Run(StorageManager& manager) override { manager.LoadCategory(m_list); }
};

// Looks up stored tasks for a list of keys it owns (URLs, hashes, names).
template <int N, typename Hit, int (StorageManager::*Find)(const std::vector<std::string>&, std::vector<Hit*>&)>
class CommandBatchFind : public CommandStorageListResult<N, Hit> {
 public:
  // Takes ownership of the key vector. A null pointer is allowed and makes Run do nothing, so an
  // empty list is delivered.
  CommandBatchFind(std::vector<std::string>* keys, StorageListCallback<Hit*> callback, void* userData)
      : CommandStorageListResult<N, Hit>(callback, userData), m_keys(keys) {}
  void OnCallback(int kind) override {
    CommandStorageListResult<N, Hit>::OnCallback(kind);
    // The keys are freed right after delivery rather than waiting for the destructor.
    m_keys.reset();
  }

 protected:
  void Run(StorageManager& manager) override {
    // Find is the StorageManager member chosen by each alias below, for example BatchFindBtTask
    // for id 43.
    if (m_keys) (manager.*Find)(*m_keys, this->m_list);
  }

 private:
  std::unique_ptr<std::vector<std::string>> m_keys;
};

using CommandBatchFindP2spTask =
    CommandBatchFind<41, BatchFindP2spTaskCallbackData, &StorageManager::BatchFindP2spTask>;
using CommandBatchFindEmuleTask =
    CommandBatchFind<42, BatchFindEmuleTaskCallbackData, &StorageManager::BatchFindEmuleTask>;
using CommandBatchFindBtTask = CommandBatchFind<43, BatchFindBtTaskCallbackData, &StorageManager::BatchFindBtTask>;
using CommandBatchFindGroupTask =
    CommandBatchFind<44, BatchFindGroupTaskCallbackData, &StorageManager::BatchFindGroupTask>;

// Loads one task's detail row into a record it allocates; the callback
// takes the record, which is null when the command never executed.
template <int N, typename Record, int (StorageManager::*Load)(long long, Record*)>
class CommandStorageLoadRecord : public StorageReadCommand<N> {
 public:
  CommandStorageLoadRecord(long long taskId, StorageRecordCallback<Record> callback, void* userData)
      : m_nTaskId(taskId), m_callback(callback), m_userData(userData) {}
  void OnCallback(int kind) override {
    // release() hands the record to the callback. With no callback, the unique_ptr keeps the
    // record and deletes it with the command.
    if (m_callback != nullptr) m_callback(kind, m_record.release(), m_userData);
  }

 protected:
  void Run(StorageManager& manager) override {
    // A fresh record is made on every run and filled by Load. Load's return code is not kept, so
    // the callback gets the record either way.
    m_record.reset(new Record());
    (manager.*Load)(m_nTaskId, m_record.get());
  }

 private:
  long long m_nTaskId;
  std::unique_ptr<Record> m_record;
  StorageRecordCallback<Record> m_callback;
  void* m_userData;
};

using CommandStorageLoadP2spTask = CommandStorageLoadRecord<19, P2spTaskData, &StorageManager::LoadP2spTask>;
using CommandStorageLoadBtTask = CommandStorageLoadRecord<20, BtTaskData, &StorageManager::LoadBtTask>;
using CommandStorageLoadGroupTask = CommandStorageLoadRecord<22, GroupTaskData, &StorageManager::LoadGroupTask>;
using CommandStorageLoadEmuleTask = CommandStorageLoadRecord<23, EmuleTaskData, &StorageManager::LoadEmuleTask>;

// Delivers task ids found by a search or a filter.
template <int N>
class CommandStorageTaskIds : public StorageReadCommand<N> {
 public:
  CommandStorageTaskIds(StorageListCallback<long long> callback, void* userData)
      : m_callback(callback), m_userData(userData) {}
  void OnCallback(int kind) override {
    // The ids vector stays owned by the command; it holds plain numbers, so nothing needs freeing.
    if (m_callback != nullptr) m_callback(kind, m_ids, m_userData);
  }

 protected:
  std::vector<long long> m_ids;

 private:
  StorageListCallback<long long> m_callback;
  void* m_userData;
};

class CommandStorageSearchTask : public CommandStorageTaskIds<38> {
 public:
  CommandStorageSearchTask(int keyType, std::string keyword, int categoryId, char escapeChar,
                           StorageListCallback<long long> callback, void* userData)
      : CommandStorageTaskIds(callback, userData),
        m_nKeyType(keyType),
        m_strKeyword(std::move(keyword)),
        m_nCategoryId(categoryId),
        m_cEscape(escapeChar) {}

 protected:
  void Run(StorageManager& manager) override {
    // Keyword, category and escape character go to SearchTask unchanged, and the manager writes
    // matching ids into m_ids.
    manager.SearchTask(m_nKeyType, m_strKeyword, m_nCategoryId, m_cEscape, m_ids);
  }

 private:
  int m_nKeyType;
  std::string m_strKeyword;
  int m_nCategoryId;
  char m_cEscape;
};

class CommandStorageFilterTask : public CommandStorageTaskIds<39> {
 public:
  CommandStorageFilterTask(int keyType, std::string text1, std::string text2, int number, int viewId, int flag,
                           StorageListCallback<long long> callback, void* userData)
      : CommandStorageTaskIds(callback, userData),
        m_nKeyType(keyType),
        m_strText1(std::move(text1)),
        m_strText2(std::move(text2)),
        m_nNumber(number),
        m_nViewId(viewId),
        m_nFlag(flag) {}

 protected:
  void Run(StorageManager& manager) override {
    // All six filter inputs are passed through unchanged, and the manager writes matching ids into
    // m_ids.
    manager.FilterTask(m_nKeyType, m_strText1, m_strText2, m_nNumber, m_nViewId, m_nFlag, m_ids);
  }

 private:
  int m_nKeyType;
  std::string m_strText1;
  std::string m_strText2;
  int m_nNumber;
  int m_nViewId;
  int m_nFlag;
};
