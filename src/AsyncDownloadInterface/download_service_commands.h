// The download service's commands: start, stop, the empty test command and
// the global settings.  Each runs on the download worker (DoExecute) and,
// where it reports back, calls its callback on the loop thread (OnCallback)
// with a result that is valid only during the call.  Commands own copies of
// everything they were given.
#pragma once

#include <cstdint>
#include <string>

#include "download_command_process.h"
#include "qv_veltro_sdk.h"
#include "qvdl_translate.h"

using AQVDLNullCallback = int (*)(void* userData);
using AQVDLInitCallback = int (*)(int result, void* userData);

// Id 1: does nothing on the worker; calls back for both kinds.
class Command_AQVDL_Null : public AQVDLCommand<1> {
 public:
  Command_AQVDL_Null(AQVDLNullCallback callback, void* userData)
      : m_callback(callback), m_userData(userData) {}
  int DoExecute() override { return 0; }
  void OnCallback(int kind) override;

 private:
  AQVDLNullCallback m_callback;
  void* m_userData;
};

// Id 2: starts the engine with a deep copy of the initialisation record.
// The callback gets the translated QVInit status (0 when never executed).
class Command_AQVDL_Init : public AQVDLCommand<2> {
 public:
  Command_AQVDL_Init(const TAG_QV_DOWNLOAD_LIB_INIT_PARAM& param, const char* version,
                     AQVDLInitCallback callback, void* userData);
  int DoExecute() override;
  void OnCallback(int kind) override;

 private:
  AQVDLInitCallback m_callback;
  void* m_userData;
  std::string m_strVersion;
  // The record's strings, owned here; m_param points into them.
  std::string m_strAppKey, m_strAppName, m_strAppVersion, m_strSettings, m_strPeerId, m_strWorkDirectory;
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM m_param;
};

// Id 3: stops the engine.
class Command_AQVDL_Uninit : public AQVDLCommand<3> {
 public:
  int DoExecute() override;
};

// Id 4: the download and upload limits in KB/s, -1 for none.
class Command_AQVDL_SetSpeedLimit : public AQVDLCommand<4> {
 public:
  Command_AQVDL_SetSpeedLimit(int64_t first, int64_t second) : m_nFirst(first), m_nSecond(second) {}
  int DoExecute() override;

 private:
  int64_t m_nFirst;
  int64_t m_nSecond;
};

// Id 6: not supported by the engine (12).
class Command_AQVDL_SetUserAgent : public AQVDLCommand<6> {
 public:
  explicit Command_AQVDL_SetUserAgent(const wchar_t* userAgent)
      : m_strUserAgent(userAgent == nullptr ? L"" : userAgent) {}
  int DoExecute() override { return kResultNotSupported; }

 private:
  std::wstring m_strUserAgent;
};

// Id 7: the user id goes to the engine; the second string is kept only.
class Command_AQVDL_SetUserInfo : public AQVDLCommand<7> {
 public:
  Command_AQVDL_SetUserInfo(const char* userId, const char* second)
      : m_strUserId(userId == nullptr ? "" : userId), m_strSecond(second == nullptr ? "" : second) {}
  int DoExecute() override;

 private:
  std::string m_strUserId;
  std::string m_strSecond;
};

// Id 51: not supported by the engine (12).
class Command_AQVDL_SetCacheSize : public AQVDLCommand<51> {
 public:
  explicit Command_AQVDL_SetCacheSize(uint32_t size) : m_nSize(size) {}
  int DoExecute() override { return kResultNotSupported; }

 private:
  uint32_t m_nSize;
};
