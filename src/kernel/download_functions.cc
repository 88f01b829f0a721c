// Download-side script functions (placeholders: they check their argument
// count only until download control lands).
#include <nan.h>

#include "kernel_functions.h"
#include "kernel_log.h"

NAN_METHOD(RegisterDownloadSDKCrashCallback) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(InitDownloadSdk) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(StartTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(StopTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(DeleteTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(RenameP2spTaskFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(QueryTaskInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(QueryBTTaskInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(CreateP2spTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(CreateBtTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(CreateEmuleTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(CreateMagnetTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(CreateTaskId) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(ParserBtFileInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(EnableDcdnWithVipCert) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(UpdateDcdnWithVipCert) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(DisableDcdnWithVipCert) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetSpeedLimit) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetTaskStrategy) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetDownloadStrategy) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetTaskThreadCount) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetCacheSize) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetUserInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetTaskExtInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetGlobalExtInfo) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(SetTaskExtStat) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(VerifyProxy) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(AddHttpHeaderField) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(ParserVeltroUrl) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(GetFileNameFromUrl) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(ParseVeltroPrivateUrl) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(GetDownloadSdkVersion) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(ClearTaskFile) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}

NAN_METHOD(IsSingleBtTask) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  if (info.Length() < 1) {
    KERNEL_LOG("args is error, args length: %d", info.Length());
  }
  info.GetReturnValue().Set(0);
}
