/*
 * Queues torrent-parse and proxy-verify commands on the auxiliary worker and answers them on the
 * loop thread; the parse hands its description to the callback, or deletes it when there is none.
 */
#include "operate_commands.h"

BtFileParser* BtFileParser::GetInstance() {
  static BtFileParser* instance = new BtFileParser();
  return instance;
}

int BtFileParser::ParserBtFile(std::string path, BtFileInfo* info) {
  (void)path;
  (void)info;
  return -1;
}

int CommandParserBtFile::DoExecute() {
  // DoExecute returns 0 whatever the parse gives, so a failed parse does not end the auxiliary
  // worker; the result reaches the callback instead.
  m_info = new BtFileInfo();
  m_nParseResult = BtFileParser::GetInstance()->ParserBtFile(m_strPath, m_info);
  return 0;
}

void CommandParserBtFile::OnCallback(int kind) {
  (void)kind;
  BtFileInfo* info = m_info;
  // Cleared before the call so the destructor does not delete what the callback now owns.
  m_info = nullptr;
  if (m_callback != nullptr) {
    m_callback(m_nParseResult, info, m_userData);
  } else {
    delete info;
  }
}

void CommandVerifyProxy::OnCallback(int kind) {
  (void)kind;
  if (m_callback != nullptr) m_callback(m_nVerifyResult, m_userData);
}

int ParserBtFile(const std::string& path, ParserBtFileCallback callback, void* userData) {
  // Returns 0 once queued; the outcome arrives only through the callback on the loop thread.
  OperateCommandProcessor::GetInstance()->PushCommand(new CommandParserBtFile(path, callback, userData));
  return 0;
}

int ProxyVerify(const std::string& host, uint16_t port, const std::string& user,
                const std::string& password, int proxyType, ProxyVerifyCallback callback,
                void* userData) {
  OperateCommandProcessor::GetInstance()->PushCommand(
      new CommandVerifyProxy(host, port, user, password, proxyType, callback, userData));
  return 0;
}
