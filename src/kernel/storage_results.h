// The storage result functions: they run on the loop thread when a storage
// command answers, turn its records into script values, call the script
// function once and release its CallBack record (the user data).  Every
// delivered record or list element is deleted after conversion.
#pragma once

#include <vector>

#include "Storage/async_storage_interface.h"

namespace storage_script {

int AsyncInitCallBack(int kind, void* userData);
int AsyncExecSqliteCallBack(int result, void* userData);
int AsyncQuerySqliteCallBack(const StorageRows& rows, void* userData);
int AsyncLoadTaskBaseCallBack(int kind, const std::vector<LoadTaskBaseCallBackData*>& tasks, void* userData);
int AsyncLoadBtFileCallBack(int kind, const std::vector<BtFileData*>& files, void* userData);
int AsyncLoadP2spTaskCallBack(int kind, P2spTaskData* record, void* userData);
int AsyncLoadBtTaskCallBack(int kind, BtTaskData* record, void* userData);
int AsyncLoadEmuleTaskCallBack(int kind, EmuleTaskData* record, void* userData);
int AsyncLoadGroupTaskCallBack(int kind, GroupTaskData* record, void* userData);
int AsyncLoadCategoryCallBack(int kind, const std::vector<LoadCategoryCallBackData*>& categories, void* userData);
int AsyncSetCategoryPasswordCallBack(int kind, const OperatorCallBackData& outcome, void* userData);
int AsyncSearchTaskCallBack(int kind, const std::vector<long long>& ids, void* userData);
int AsyncBatchFindP2spTaskCallback(int kind, const std::vector<BatchFindP2spTaskCallbackData*>& hits,
                                   void* userData);
int AsyncFindEmuleTaskCallBack(int kind, const std::vector<BatchFindEmuleTaskCallbackData*>& hits, void* userData);
int AsyncBatchFindBtTaskCallback(int kind, const std::vector<BatchFindBtTaskCallbackData*>& hits, void* userData);
int AsyncBatchFindGroupTaskCallback(int kind, const std::vector<BatchFindGroupTaskCallbackData*>& hits,
                                    void* userData);

}  // namespace storage_script
