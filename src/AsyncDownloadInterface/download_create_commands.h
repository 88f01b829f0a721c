// The four task-creating download commands.  Each carries the kernel task id
// allocated on the loop thread and, on the download worker, asks the engine
// for the task, records its handle in TaskManager and tells the engine the
// kernel id the task carries (or forgets the id when creation fails).  None
// reports to the script: a failure shows later as result 2 of every command
// for that id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "download_command_process.h"

// Id 9: a URL task.
class Command_AQVDL_CreateP2spTask : public AQVDLCommand<9> {
 public:
  Command_AQVDL_CreateP2spTask(std::string url, std::string refUrl, std::string cookies,
                               std::string path, std::string name, int64_t taskId)
      : m_strUrl(std::move(url)), m_strRefUrl(std::move(refUrl)), m_strCookies(std::move(cookies)),
        m_strPath(std::move(path)), m_strName(std::move(name)), m_nTaskID(taskId) {}
  int DoExecute() override;

 private:
  std::string m_strUrl, m_strRefUrl, m_strCookies, m_strPath, m_strName;
  int64_t m_nTaskID;
};

// Id 10: an ed2k task.
class Command_AQVDL_CreateEmuleTask : public AQVDLCommand<10> {
 public:
  Command_AQVDL_CreateEmuleTask(std::string link, std::string path, std::string name, int64_t taskId)
      : m_strEd2kLink(std::move(link)), m_strPath(std::move(path)), m_strName(std::move(name)),
        m_nTaskID(taskId) {}
  int DoExecute() override;

 private:
  std::string m_strEd2kLink, m_strPath, m_strName;
  int64_t m_nTaskID;
};

// Id 11: a torrent task with the files chosen by their real indexes.
class Command_AQVDL_CreateBTTask : public AQVDLCommand<11> {
 public:
  Command_AQVDL_CreateBTTask(std::string torrentPath, std::string path,
                             std::vector<uint32_t> indexes, int64_t taskId)
      : m_strTorrentFilePath(std::move(torrentPath)), m_strPath(std::move(path)),
        m_vecIndexes(std::move(indexes)), m_nTaskID(taskId) {}
  int DoExecute() override;

 private:
  std::string m_strTorrentFilePath, m_strPath;
  std::vector<uint32_t> m_vecIndexes;
  int64_t m_nTaskID;
};

// Id 12: a magnet task whose torrent is saved at the given path.
class Command_AQVDL_CreateMagnetTask : public AQVDLCommand<12> {
 public:
  Command_AQVDL_CreateMagnetTask(std::string link, std::string torrentPath, int64_t taskId)
      : m_strMagnetURL(std::move(link)), m_strTorrentFilePath(std::move(torrentPath)),
        m_nTaskID(taskId) {}
  int DoExecute() override;

 private:
  std::string m_strMagnetURL, m_strTorrentFilePath;
  int64_t m_nTaskID;
};
