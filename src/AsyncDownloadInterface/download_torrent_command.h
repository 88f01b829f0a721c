// Id 66: describes a torrent file through the engine, on the download
// worker, and hands the description to a result function on the loop
// thread.  The record and its entries belong to the command and are valid
// only during the callback.
#pragma once

#include <string>

#include "download_command_process.h"
#include "torrent_info_buffer.h"

using AQVDLParserBtFileInfoCallback = int (*)(int result, const TAG_TORRENT_INFO* torrent,
                                              void* userData);

class Command_AQVDL_ParserBtFileInfo : public AQVDLCommand<66> {
 public:
  Command_AQVDL_ParserBtFileInfo(std::string torrentPath, AQVDLParserBtFileInfoCallback callback,
                                 void* userData)
      : m_strTorrentFilePath(std::move(torrentPath)), m_callback(callback), m_userData(userData) {}

  // 0 when the description is complete, otherwise the engine's status.
  int DoExecute() override { return ReadTorrentDescription(m_strTorrentFilePath, &m_torrent); }

  // Both kinds: a command that never ran hands over a zeroed record.
  void OnCallback(int kind) override {
    (void)kind;
    if (m_callback != nullptr) m_callback(m_nResult, &m_torrent.record(), m_userData);
  }

 private:
  std::string m_strTorrentFilePath;
  AQVDLParserBtFileInfoCallback m_callback;
  void* m_userData;
  TorrentInfoBuffer m_torrent;
};
