// The auxiliary pipeline's two operations: torrent parsing and proxy
// verification.  Both keep a full asynchronous shape (queued, executed on
// the auxiliary worker, answered on the loop thread) but compute a fixed
// answer: this layer reads no torrent and opens no connection.
#pragma once

#include <cstdint>
#include <string>

#include "operate_command_process.h"

// A torrent's file description, handed to the parser's callback, which owns
// and deletes it.  Zeroed at creation; the parser fills nothing.
struct BtFileInfo {
  std::string strTitle;
  std::string strInfoId;
  unsigned char reserved[48] = {};
};

// Stateless torrent parser; any thread.
class BtFileParser {
 public:
  static BtFileParser* GetInstance();
  // Always -1: this layer does not parse torrents.
  int ParserBtFile(std::string path, BtFileInfo* info);
};

using ParserBtFileCallback = int (*)(int parseResult, BtFileInfo* info, void* userData);
using ProxyVerifyCallback = int (*)(int verifyResult, void* userData);

// Id 2.  The callback gets the parse result and the description (null and
// -1 when the command never ran); it owns the description.
class CommandParserBtFile : public OperateCommand<2> {
 public:
  CommandParserBtFile(std::string path, ParserBtFileCallback callback, void* userData)
      : m_userData(userData), m_callback(callback), m_strPath(std::move(path)) {}
  ~CommandParserBtFile() override { delete m_info; }
  int DoExecute() override;
  void OnCallback(int kind) override;

 private:
  void* m_userData;
  ParserBtFileCallback m_callback;
  int m_nParseResult = -1;
  std::string m_strPath;
  BtFileInfo* m_info = nullptr;  // owned until handed to the callback
};

// Id 3.  The callback always gets -1: no proxy is ever contacted.
class CommandVerifyProxy : public OperateCommand<3> {
 public:
  CommandVerifyProxy(std::string host, uint16_t port, std::string user, std::string password,
                     int proxyType, ProxyVerifyCallback callback, void* userData)
      : m_userData(userData), m_callback(callback), m_nPort(port), m_nProxyType(proxyType),
        m_strHost(std::move(host)), m_strUser(std::move(user)), m_strPassword(std::move(password)) {}
  int DoExecute() override { return 0; }
  void OnCallback(int kind) override;

 private:
  void* m_userData;
  ProxyVerifyCallback m_callback;
  int m_nPort;
  int m_nVerifyResult = -1;
  int m_nProxyType;
  std::string m_strHost, m_strUser, m_strPassword;
};

// Queue the operations; loop thread.
int ParserBtFile(const std::string& path, ParserBtFileCallback callback, void* userData);
int ProxyVerify(const std::string& host, uint16_t port, const std::string& user,
                const std::string& password, int proxyType, ProxyVerifyCallback callback,
                void* userData);
