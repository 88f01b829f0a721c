/*
 * Implements the worker and loop-thread halves of the service commands. Init deep-copies the
 * caller's initialisation record when it is constructed, so the caller's strings need not outlive
 * the push, and DoExecute passes that copy to QV_Init. The uninit, speed-limit and user-id
 * commands call the engine directly and translate its status. Callbacks run only when a function
 * was given.
 */
#include "download_service_commands.h"

#include <cstring>

#include "qvdl_interface.h"
#include "qvdl_translate.h"

namespace {

// Makes an owned copy of a length-counted string. A null text gives an empty string whatever the
// length says.
std::string Copy(const char* text, uint32_t length) {
  return text == nullptr ? std::string() : std::string(text, length);
}

// The view points into text, so it is valid only while that string lives unchanged.
QV_STRING Text(const std::string& text) {
  return QV_STRING{text.c_str(), static_cast<uint32_t>(text.size()), 0};
}

// KB/s to bytes/s; -1 (no limit) passes unchanged.
int64_t LimitInBytes(int64_t kilobytes) { return kilobytes == -1 ? -1 : kilobytes * 1024; }

}  // namespace

void Command_AQVDL_Null::OnCallback(int kind) {
  (void)kind;
  if (m_callback != nullptr) m_callback(m_userData);
}

Command_AQVDL_Init::Command_AQVDL_Init(const TAG_QV_DOWNLOAD_LIB_INIT_PARAM& param, const char* version,
                                       AQVDLInitCallback callback, void* userData)
    : m_callback(callback),
      m_userData(userData),
      m_strVersion(version == nullptr ? "" : version),
      m_strAppKey(Copy(param.appKey.text, param.appKey.length)),
      m_strAppName(Copy(param.appName.text, param.appName.length)),
      m_strAppVersion(Copy(param.appVersion.text, param.appVersion.length)),
      m_strSettings(Copy(param.settings.text, param.settings.length)),
      m_strPeerId(Copy(param.peerId.text, param.peerId.length)),
      m_strWorkDirectory(Copy(param.configDirectory.text, param.configDirectory.length)) {
  // Numbers and the empty pair as given; both directory fields share one copy.
  std::memcpy(&m_param, &param, sizeof(m_param));
  // memcpy left the caller's pointers in m_param. Each string field set below replaces one of them
  // with a view of this command's own copy.
  m_param.appKey = Text(m_strAppKey);
  m_param.appName = Text(m_strAppName);
  m_param.appVersion = Text(m_strAppVersion);
  m_param.settings = Text(m_strSettings);
  m_param.peerId = Text(m_strPeerId);
  m_param.configDirectory = Text(m_strWorkDirectory);
  // dataDirectory is a separate pointer and length rather than a QV_STRING, so it is filled by
  // hand.
  m_param.dataDirectory = m_strWorkDirectory.c_str();
  m_param.dataDirectoryLength = static_cast<uint32_t>(m_strWorkDirectory.size());
}

int Command_AQVDL_Init::DoExecute() {
  // QV_Init already translates the status, so m_nResult and the callback both get the translated
  // value.
  int result = QVDLInterface::QV_Init(&m_param, m_strVersion);
  veltro::WriteDiagnostic(kDownloadCommandLogSource, 301, "DoExecute", "QVDLInterface::QV_Init nResult:%d",
                          result);
  return result;
}

void Command_AQVDL_Init::OnCallback(int kind) {
  (void)kind;
  if (m_callback != nullptr) m_callback(m_nResult, m_userData);
}

int Command_AQVDL_Uninit::DoExecute() { return TranslateEngineStatus(QVUnInit()); }

int Command_AQVDL_SetSpeedLimit::DoExecute() {
  // Each limit converts separately. For example, 100 KB/s becomes 102400 bytes/s, while -1 stays
  // -1.
  return TranslateEngineStatus(QVSetSpeedLimit(LimitInBytes(m_nFirst), LimitInBytes(m_nSecond)));
}

int Command_AQVDL_SetUserInfo::DoExecute() {
  // The id goes out with an explicit length. m_strSecond is never sent.
  return TranslateEngineStatus(QVSetUserId(m_strUserId.c_str(), static_cast<uint32_t>(m_strUserId.size())));
}
