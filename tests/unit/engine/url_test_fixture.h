// The common ground of the URL task tests: one node HTTP fixture for the
// suite, a fresh save directory and a running engine for each test, task
// creation and download helpers, and a plain libcurl GET for reading the
// fixture's request statistics.
#pragma once

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "download_state.h"
#include "engine_test_support.h"

namespace engine_test {

// The body at `url`, fetched with plain libcurl ("" on failure).
inline std::string HttpGet(const std::string& url) {
  std::string body;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
  });
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(easy) != CURLE_OK) body.clear();
  curl_easy_cleanup(easy);
  return body;
}

// The bytes a state record vouches for (0 when there is none).
inline uint64_t BytesInStateRecord(const std::string& path) {
  veltro_engine::DownloadState state;
  return veltro_engine::ParseDownloadState(ReadFile(path), &state) ? state.done.Covered() : 0;
}

class UrlTaskTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_server = new FixtureServer(ENGINE_FIXTURE_DIR "/fixture_http_server.js"); }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
  }

  void SetUp() override {
    ASSERT_GT(s_server->port(), 0) << "fixture server did not start";
    StartEngine("");
  }
  void TearDown() override { EXPECT_EQ(QVUnInit(), QV_OK); }

  void StartEngine(const std::string& settings) {
    TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
    m_settings = settings;
    init.configDirectory = Str(m_dir.path());
    init.settings = Str(m_settings);
    ASSERT_EQ(QVInit(&init), QV_OK);
  }

  int TryCreate(const std::string& url, const std::string& name, uint64_t* handle,
                const std::string& referrer = "", const std::string& cookies = "",
                const std::string& directory = "") {
    TAG_QV_P2SP_TASK_PARAM param{};
    const std::string dir = directory.empty() ? m_dir.path() : directory;
    param.url = Str(url);
    param.referrer = Str(referrer);
    param.cookies = Str(cookies);
    param.directory = Str(dir);
    param.fileName = Str(name);
    return QVCreateP2spTask(&param, handle);
  }

  uint64_t Create(const std::string& url, const std::string& name, const std::string& referrer = "",
                  const std::string& cookies = "") {
    uint64_t handle = 0;
    EXPECT_EQ(TryCreate(url, name, &handle, referrer, cookies), QV_OK);
    return handle;
  }

  TAG_QV_TASK_INFO_EX Download(uint64_t handle) {
    EXPECT_EQ(QVStartTask(handle), QV_OK);
    return WaitForEnd(handle);
  }

  // The fixture's statistics for a path: {"requests":N,"ranges":[...],"bytes":N}.
  static std::string Stats(const std::string& path) { return HttpGet(s_server->Url("/stats?path=" + path)); }
  static long StatNumber(const std::string& stats, const std::string& key) {
    const size_t at = stats.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atol(stats.c_str() + at + key.size() + 3);
  }

  static inline FixtureServer* s_server = nullptr;
  TempDir m_dir;
  std::string m_settings;
};

}  // namespace engine_test
