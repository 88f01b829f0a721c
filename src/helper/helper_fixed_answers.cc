// Handlers whose answer is fixed on this platform: the desktop client's
// Windows-only services (registry, shell icons, disk and CPU inventory, ...)
// answer neutral values here, and the script side relies on exactly these
// answers.
#include <cstdlib>
#include <string>

#include "helper/veltro_helper.h"

namespace {

bool IsStringArgument(Nan::NAN_METHOD_ARGS_TYPE info, int index) {
  return info.Length() > index && info[index]->IsString();
}

bool IsFunctionArgument(Nan::NAN_METHOD_ARGS_TYPE info, int index) {
  return info.Length() > index && info[index]->IsFunction();
}

void ReturnString(Nan::NAN_METHOD_ARGS_TYPE info, const std::string& text) {
  info.GetReturnValue().Set(Nan::New(text).ToLocalChecked());
}

}  // namespace

NAN_METHOD(VeltroHelper::DoNothing) {}

NAN_METHOD(VeltroHelper::QvShellExecEx) {}

NAN_METHOD(VeltroHelper::GetWndHandleFromPonit) {}

// The callback of these inventory queries is never called: the script side
// waits for answers that this platform does not give.
NAN_METHOD(VeltroHelper::AcceptCallbackNeverCall) {
  bool has_callback = IsFunctionArgument(info, 0);
  (void)has_callback;
}

NAN_METHOD(VeltroHelper::ReturnFalse) { info.GetReturnValue().Set(false); }

// The path is read and ignored: no file is checked, changed or upgraded.
NAN_METHOD(VeltroHelper::ReadPathReturnFalse) {
  if (IsStringArgument(info, 0)) {
    Nan::Utf8String path(info[0]);
    (void)path;
  }
  info.GetReturnValue().Set(false);
}

NAN_METHOD(VeltroHelper::ReturnTrue) { info.GetReturnValue().Set(true); }

NAN_METHOD(VeltroHelper::ReturnZero) { info.GetReturnValue().Set(0); }

NAN_METHOD(VeltroHelper::GetDriveType) {
  if (!IsStringArgument(info, 0)) return;
  info.GetReturnValue().Set(0);
}

// The asynchronous file, upgrade and shell operations check their arguments
// as the client passes them, but on this platform even valid calls do no
// work and never call back; the answer is 0 either way.

// Copy, move, unzip and P2SP upgrade: (source, destination, callback).
NAN_METHOD(VeltroHelper::AsyncFileOperation) {
  bool valid = info.Length() >= 3 && info[0]->IsString() && info[1]->IsString() &&
               info[2]->IsFunction();
  (void)valid;
  info.GetReturnValue().Set(0);
}

// BT and eMule upgrade: (three strings, callback).
NAN_METHOD(VeltroHelper::AsyncUpgradeTask) {
  bool valid = info.Length() >= 4 && info[0]->IsString() && info[1]->IsString() &&
               info[2]->IsString() && info[3]->IsFunction();
  (void)valid;
  info.GetReturnValue().Set(0);
}

// (command, parameters, directory, callback).
NAN_METHOD(VeltroHelper::AsyncShellExecuteAndWait) {
  bool valid = info.Length() >= 4 && info[3]->IsFunction();
  (void)valid;
  info.GetReturnValue().Set(0);
}

NAN_METHOD(VeltroHelper::AsynDeleteFile) { info.GetReturnValue().Set(-1); }

NAN_METHOD(VeltroHelper::GetCpuProcessors) { info.GetReturnValue().Set(1); }

NAN_METHOD(VeltroHelper::ReturnEmptyString) { ReturnString(info, std::string()); }

// getInstallChannel and getChannelID: the channel is never configured on
// this platform, so the string stays empty.
NAN_METHOD(VeltroHelper::GetInstallChannel) {
  static const std::string install_channel;
  ReturnString(info, install_channel);
}

NAN_METHOD(VeltroHelper::GetAppDataLocalLowPath) {
  static const std::string low_path;
  ReturnString(info, low_path);
}

NAN_METHOD(VeltroHelper::GetRoamingAppDataPath) {
  static const std::string roaming_path;
  ReturnString(info, roaming_path);
}

NAN_METHOD(VeltroHelper::GetFileVersion) { ReturnString(info, "1.0.0.1"); }

// Leaves the mounted file systems' usage in tmp.text in the current
// directory, where the script side reads it.
NAN_METHOD(VeltroHelper::GetLogicalDriveStrings) {
  int status = std::system("df -h > tmp.text");
  (void)status;
}
