// Script functions that do real work without a display: shell commands, the
// host-name check, locale collation, the task type of a URL and the
// clipboard sample.  All answer synchronously on the script thread and
// block it while they work.
#include <cstring>
#include <string>
#include <vector>

#include "helper/linux_shell.h"
#include "helper/shell_command.h"
#include "helper/veltro_helper.h"
#include "text/transcode.h"

namespace {

// Longest URL text looked at by isPingHostValid and getTaskTypeFromUrl.
constexpr size_t kMaxPingUrlBytes = 8181;
constexpr size_t kMaxTaskUrlBytes = 2082;

// The web address delivered as the clipboard's content.
const wchar_t kClipboardSample[] = L"https://www.example.com/";

// The UTF-8 form of a script value, at most `limit` bytes.
std::string Utf8Of(v8::Local<v8::Value> value, size_t limit) {
  Nan::Utf8String text(value);
  std::string result(*text ? *text : "", *text ? text.length() : 0);
  if (result.size() > limit) result.resize(limit);
  return result;
}

}  // namespace

NAN_METHOD(VeltroHelper::QvSystem) {
  if (info.Length() < 1 || !info[0]->IsString()) return;
  std::string command = Utf8Of(info[0], veltro::helper::kMaxShellCommandBytes);
  std::string output = veltro::helper::RunShellCommand(command);
  info.GetReturnValue().Set(Nan::New(output).ToLocalChecked());
}

NAN_METHOD(VeltroHelper::IsPingHostValid) {
  // Any value is taken as text; one whose conversion throws is no host.
  Nan::TryCatch conversion;
  v8::Local<v8::Value> argument =
      info.Length() > 0 ? info[0] : v8::Local<v8::Value>(Nan::Undefined());
  std::string url = Utf8Of(argument, kMaxPingUrlBytes);
  url.resize(std::strlen(url.c_str()));  // the text ends at an embedded NUL
  if (conversion.HasCaught()) {
    info.GetReturnValue().Set(0);
    return;
  }
  std::string host = veltro::helper::HostPartForLookup(url);
  info.GetReturnValue().Set(veltro::helper::IsHostResolvable(host) ? 1 : 0);
}

NAN_METHOD(VeltroHelper::ExportCompareStr) {
  if (info.Length() != 2 || !info[0]->IsString() || !info[1]->IsString()) {
    info.GetReturnValue().Set(0);
    return;
  }
  Nan::Utf8String first(info[0]);
  Nan::Utf8String second(info[1]);
  // The second string is the left operand: the answer is negative when the
  // second sorts before the first.
  info.GetReturnValue().Set(LinuxShell::CompareStr(*second, *first));
}

NAN_METHOD(VeltroHelper::ExportGetTaskTypeFromUrl) {
  if (info.Length() < 1 || !info[0]->IsString()) return;
  std::string url = Utf8Of(info[0], kMaxTaskUrlBytes);
  info.GetReturnValue().Set(LinuxShell::GetTaskTypeFromUrl(url));
}

NAN_METHOD(VeltroHelper::AttachClipBoard) {
  info.GetReturnValue().Set(0);
  if (info.Length() < 1 || !info[0]->IsFunction()) return;

  Nan::Callback callback(info[0].As<v8::Function>());
  std::vector<std::wstring> entries = {kClipboardSample};
  v8::Local<v8::Array> list = Nan::New<v8::Array>(static_cast<int>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string utf8;
    qv::text::transcode::Unicode_to_UTF8(entries[i].c_str(),
                                         static_cast<unsigned int>(entries[i].size()), utf8);
    Nan::Set(list, static_cast<uint32_t>(i), Nan::New(utf8).ToLocalChecked());
  }
  v8::Local<v8::Value> argv[] = {Nan::New(1), list};
  // A callback that throws lets its exception reach its caller, as any
  // synchronous callback does.
  Nan::Call(callback, Nan::GetCurrentContext()->Global(), 2, argv);
}
