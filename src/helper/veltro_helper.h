// VeltroHelper: the helper add-on's script functions.
//
// Every handler is a static member of this class, runs on the host's script
// thread and answers before it returns; none starts a thread or queues work.
// Handlers throw nothing of their own: a failed argument check leaves the
// documented neutral answer (only an exception thrown by a script callback
// that attachClipBoard calls reaches its caller).  The registration table (veltro_helper.cc) maps each of
// the 163 script names to one of these handlers; names whose answer is fixed
// on this platform share the handler that gives that answer.
#pragma once

#include <nan.h>

class VeltroHelper {
 public:
  // Fixed answers (helper_fixed_answers.cc).
  static NAN_METHOD(DoNothing);
  static NAN_METHOD(QvShellExecEx);
  static NAN_METHOD(GetWndHandleFromPonit);
  static NAN_METHOD(AcceptCallbackNeverCall);
  static NAN_METHOD(ReturnFalse);
  static NAN_METHOD(ReadPathReturnFalse);
  static NAN_METHOD(ReturnTrue);
  static NAN_METHOD(ReturnZero);
  static NAN_METHOD(GetDriveType);
  static NAN_METHOD(AsyncFileOperation);
  static NAN_METHOD(AsyncUpgradeTask);
  static NAN_METHOD(AsyncShellExecuteAndWait);
  static NAN_METHOD(AsynDeleteFile);
  static NAN_METHOD(GetCpuProcessors);
  static NAN_METHOD(ReturnEmptyString);
  static NAN_METHOD(GetInstallChannel);
  static NAN_METHOD(GetAppDataLocalLowPath);
  static NAN_METHOD(GetRoamingAppDataPath);
  static NAN_METHOD(GetFileVersion);
  static NAN_METHOD(GetLogicalDriveStrings);

  // Commands, host check, collation, task type, clipboard sample
  // (helper_direct_functions.cc).
  static NAN_METHOD(AttachClipBoard);
  static NAN_METHOD(IsPingHostValid);
  static NAN_METHOD(ExportGetTaskTypeFromUrl);
  static NAN_METHOD(ExportCompareStr);
  static NAN_METHOD(QvSystem);

  // X11 windows and display scale (helper_window_functions.cc).
  static NAN_METHOD(GetMonitorDPIFactor);
  static NAN_METHOD(GetDPIAwareSupport);
  static NAN_METHOD(GetSysDPIFactor);
  static NAN_METHOD(SetDefaultDPI);
  static NAN_METHOD(TsSetWindowPos);
  static NAN_METHOD(TsShowWindow);
  static NAN_METHOD(TsIsWindowHandle);
  static NAN_METHOD(TsBringWindowToTop);
  static NAN_METHOD(TsGetKeyState);
  static NAN_METHOD(TsEnableWindow);
  static NAN_METHOD(TsGetCursorPos);
  static NAN_METHOD(TsGetDisplayWindowRect);
  static NAN_METHOD(TsGetWindowRect);
  static NAN_METHOD(TsMoveWindow);

  // Machine identity (helper_identity_functions.cc).
  static NAN_METHOD(GetPeerID);
};
