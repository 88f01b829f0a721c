// Download-side script functions answered at once on the loop thread by the
// engine itself (private links, file names, version, torrent shape, HTTP
// headers), and the proxy check of the auxiliary pipeline.
#include <nan.h>

#include <cstring>
#include <string>

#include "AsyncDownloadInterface/qvdl_translate.h"
#include "AsyncDownloadInterface/torrent_info_buffer.h"
#include "AsyncOperate/operate_commands.h"
#include "callback.h"
#include "download_args.h"
#include "kernel_functions.h"
#include "qv_veltro_sdk.h"
#include "url/private_link.h"
#include "v8_convert.h"

namespace {

// Links are read into a buffer that keeps at most this many bytes.
constexpr int kLinkBytes = 2082;

// The plain URL of a private link; false when the engine cannot decode it.
bool DecodePrivateLink(const char* link, std::string* url) {
  char output[QV_URL_BUFFER_SIZE] = {};
  if (QVParserVeltroUrl(link, static_cast<uint32_t>(std::strlen(link)), output) != kEngineOk) return false;
  output[sizeof(output) - 1] = '\0';
  url->assign(output);
  return true;
}

// The engine's file name for `url`; empty when it has none.
std::string FileNameFromUrl(const std::string& url) {
  char name[QV_FILE_NAME_SIZE] = {};
  if (QVGetFileNameFromUrl(url.c_str(), static_cast<uint32_t>(url.size()), name, sizeof(name)) != kEngineOk) {
    return std::string();
  }
  name[sizeof(name) - 1] = '\0';
  return name;
}

int AsyncProxyVerifyCallBack(int result, void* userData) {
  KERNEL_LOG("enter");
  auto* record = static_cast<CallBack*>(userData);
  if (record == nullptr) return 0;
  Nan::HandleScope scope;
  v8::Local<v8::Value> argv[] = {Nan::New(result)};
  record->CallFuntion(1, argv);
  delete record;
  return 0;
}

}  // namespace

NAN_METHOD(AddHttpHeaderField) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(3, 0);
  KERNEL_CHECK_ARG(info[0]->IsNumber() && info[1]->IsString() && info[2]->IsString(),
                      "args is not number or string!", 0);
  std::string name(4096, '\0'), value(4096, '\0');
  V8StringToUtf8Buffer(&name[0], static_cast<int>(name.size()), info[1]);
  V8StringToUtf8Buffer(&value[0], static_cast<int>(value.size()), info[2]);
  AQVDL_AddHttpHeaderField(ARG_INT32(0), name.c_str(), value.c_str());
}

// parserVeltroUrl and parseVeltroPrivateUrl: the plain URL of a private link,
// or "" when the engine cannot decode it; undefined for a non-string.
#define DECODE_PRIVATE_LINK_BODY()                                   \
  KERNEL_LOG("enter");                                               \
  Nan::HandleScope scope;                                            \
  KERNEL_REQUIRE_ARGS(1, Nan::Undefined());                        \
  if (!info[0]->IsString()) return;                                  \
  char link[kLinkBytes + 1];                                         \
  V8StringToUtf8Buffer(link, sizeof(link), info[0]);                 \
  std::string url;                                                   \
  if (!DecodePrivateLink(link, &url)) url.clear();                   \
  info.GetReturnValue().Set(Nan::New(url).ToLocalChecked())

NAN_METHOD(ParserVeltroUrl) { DECODE_PRIVATE_LINK_BODY(); }

NAN_METHOD(ParseVeltroPrivateUrl) { DECODE_PRIVATE_LINK_BODY(); }

NAN_METHOD(GetFileNameFromUrl) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  KERNEL_REQUIRE_ARGS(1, Nan::Undefined());
  if (!info[0]->IsString()) return;
  char text[kLinkBytes + 1];
  V8StringToUtf8Buffer(text, sizeof(text), info[0]);
  std::string name;
  if (veltro_url_t<char>::is_private_link(text, std::strlen(text))) {
    std::string url;
    if (DecodePrivateLink(text, &url)) name = FileNameFromUrl(url);
  } else {
    name = FileNameFromUrl(text);
  }
  KERNEL_LOG("%s %s", text, name.c_str());
  info.GetReturnValue().Set(Nan::New(name).ToLocalChecked());
}

NAN_METHOD(GetDownloadSdkVersion) {
  Nan::HandleScope scope;
  char version[QV_VERSION_BUFFER_SIZE] = {};
  QVGetVersion(version);
  version[sizeof(version) - 1] = '\0';
  info.GetReturnValue().Set(Nan::New(version).ToLocalChecked());
}

// False exactly when the engine describes a torrent with more than one file;
// a path it cannot read counts as a single file.
NAN_METHOD(IsSingleBtTask) {
  Nan::HandleScope scope;
  std::string path;
  {
    Nan::TryCatch tryCatch;  // a value whose text conversion throws reads as ""
    v8::Local<v8::String> text;
    if (Nan::To<v8::String>(info[0]).ToLocal(&text)) path = V8StringToUtf8String(text);
  }
  if (path.size() > kTorrentPathByteLimit) {
    // Never a cut path, which would describe another file: answered as for
    // a torrent that cannot be read.
    KERNEL_LOG("torrent path longer than %zu bytes is refused", kTorrentPathByteLimit);
    info.GetReturnValue().Set(true);
    return;
  }
  TorrentInfoBuffer torrent;
  QVGetTorrentInfo(path.c_str(), static_cast<uint32_t>(path.size()), torrent.Record(), 0);
  info.GetReturnValue().Set(Nan::New(IsSingleFileTorrent(torrent.record())));
}

NAN_METHOD(VerifyProxy) {
  KERNEL_LOG("enter");
  Nan::HandleScope scope;
  info.GetReturnValue().Set(0);
  KERNEL_REQUIRE_ARGS(6, -1);
  KERNEL_CHECK_ARG(info[0]->IsString() && info[1]->IsNumber() && info[2]->IsString() &&
                          info[3]->IsString() && info[4]->IsNumber() && info[5]->IsFunction(),
                      "args is invalid!", -1);
  char host[256], user[256], password[256];
  V8StringToUtf8Buffer(host, sizeof(host), info[0]);
  V8StringToUtf8Buffer(user, sizeof(user), info[2]);
  V8StringToUtf8Buffer(password, sizeof(password), info[3]);
  auto port = static_cast<uint16_t>(ARG_INT32(1));
  auto* record = new CallBack(info.GetIsolate(), info[5].As<v8::Function>());
  ProxyVerify(host, port, user, password, ARG_INT32(4), AsyncProxyVerifyCallBack, record);
}
