// Helpers of the engine tests: a child process running a local fixture
// server, a temporary directory, the fixture's byte pattern, file reading,
// and waiting for a task to reach a status.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qv_veltro_sdk.h"

extern char** environ;

namespace engine_test {

// The node HTTP fixture of this folder, on 127.0.0.1.  Stops when destroyed
// (its standard input closes; it is killed if it lingers).
class FixtureServer {
 public:
  // `args` follow the script ("--tls KEY CERT" makes the HTTP fixture serve
  // HTTPS).
  explicit FixtureServer(const std::string& script, const std::vector<std::string>& args = {},
                         const std::string& program = "node")
      : m_scheme(!args.empty() && args[0] == "--tls" ? "https" : "http") {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::vector<std::string> words = {program, script};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    m_stdin = toChild[1];
    std::string line;
    char c;
    while (read(fromChild[0], &c, 1) == 1 && c != '\n') line += c;
    close(fromChild[0]);
    m_port = std::atoi(line.c_str());
  }
  ~FixtureServer() {
    if (m_stdin >= 0) close(m_stdin);
    if (m_pid <= 0) return;
    for (int i = 0; i < 500; ++i) {
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  int port() const { return m_port; }
  std::string Url(const std::string& path) const {
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port) + path;
  }

 private:
  std::string m_scheme;
  pid_t m_pid = -1;
  int m_stdin = -1;
  int m_port = 0;
};

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/veltro-engine-test-XXXXXX";
    m_path = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// The fixture server's body bytes [start, end) of a path's `version`.
inline std::string Pattern(size_t start, size_t end, int version = 0) {
  std::string bytes(end - start, '\0');
  for (size_t i = start; i < end; ++i) {
    bytes[i - start] = static_cast<char>(((i * 131 + (i >> 12)) + version * 7) & 0xff);
  }
  return bytes;
}

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The record points into `s`, which must outlive it.
inline QV_STRING Str(const std::string& s) {
  return QV_STRING{s.c_str(), static_cast<uint32_t>(s.size()), 0};
}
QV_STRING Str(std::string&& s) = delete;

inline TAG_QV_TASK_INFO_EX Info(uint64_t handle) {
  TAG_QV_TASK_INFO_EX info{};
  info.size = sizeof info;
  QVGetTaskInfo(handle, &info);
  return info;
}

// Polls until `done` holds for the task's record or the (generous) time
// runs out; returns the last record.
inline TAG_QV_TASK_INFO_EX WaitFor(uint64_t handle,
                                   const std::function<bool(const TAG_QV_TASK_INFO_EX&)>& done,
                                   std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  TAG_QV_TASK_INFO_EX info = Info(handle);
  while (!done(info) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    info = Info(handle);
  }
  return info;
}

// Waits until the task leaves the running and idle states.
inline TAG_QV_TASK_INFO_EX WaitForEnd(uint64_t handle) {
  return WaitFor(handle, [](const TAG_QV_TASK_INFO_EX& i) {
    return i.status == QV_TASK_STATUS_COMPLETE || i.status == QV_TASK_STATUS_FAILED ||
           i.status == QV_TASK_STATUS_STOPPED;
  });
}

}  // namespace engine_test
