// Storage-side script functions (placeholders: they check their argument
// count only until the task database lands).
#include <nan.h>

#include "kernel_functions.h"
#include "kernel_log.h"

NAN_METHOD(InitDataBase) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(UninitDataBase) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(BeginTransaction) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(CommitTransaction) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(RollbackTransaction) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(ExecSqlite) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(QuerySqlite) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(InsertTaskBase) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(InsertP2spTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(InsertBtTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(InsertBtFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(InsertEmuleTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(InsertGroupTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(InsertMagnetTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(DeleteStorageTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(LoadTaskBase) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(LoadBtFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(LoadStorageTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SaveTaskBaseInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SaveTaskUserData) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SaveTaskChannelInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetP2spTaskOriginOnly) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetP2spTaskThreadCount) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SaveBtFileInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SaveBtTaskSeedFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SaveBtFileCid) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SaveBtFileUserRead) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetCategoryId) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(StopPushStorageCommand) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(GetStorageWaitingCommandSize) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(LoadCategory) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(CreateCategory) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetCategoryPassword) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetCategoryAccountPassword) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SearchTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(FilterTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

// Task priorities are not kept on this platform: nothing to do.
NAN_METHOD(SetTaskPriorityLevel) {}

NAN_METHOD(SetBtFileFailureErrorCode) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetBtFilePlayPosition) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetBtFileDuration) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(BatchFindP2spTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(BatchFindEmuleTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(BatchFindBtTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(BatchFindGroupTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

