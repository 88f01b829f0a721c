// URL tasks end to end against the local fixture server: whole downloads,
// resume from a partial file (trusted only on a matching 206), failures with
// their named errors, stop and restart, request headers, private links.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>

#include "engine_test_support.h"
#include "url/private_link.h"

using namespace engine_test;

namespace {

class UrlDownloadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_server = new FixtureServer(ENGINE_FIXTURE_DIR "/fixture_http_server.js"); }
  static void TearDownTestSuite() { delete s_server; }

  void SetUp() override {
    ASSERT_GT(s_server->port(), 0) << "fixture server did not start";
    TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
    init.configDirectory = Str(m_dir.path());
    ASSERT_EQ(QVInit(&init), QV_OK);
  }
  void TearDown() override { EXPECT_EQ(QVUnInit(), QV_OK); }

  uint64_t Create(const std::string& url, const std::string& name, const std::string& referrer = "",
                  const std::string& cookies = "") {
    TAG_QV_P2SP_TASK_PARAM param{};
    param.url = Str(url);
    param.referrer = Str(referrer);
    param.cookies = Str(cookies);
    param.directory = Str(m_dir.path());
    param.fileName = Str(name);
    uint64_t handle = 0;
    EXPECT_EQ(QVCreateP2spTask(&param, &handle), QV_OK);
    return handle;
  }

  TAG_QV_TASK_INFO_EX Download(uint64_t handle) {
    EXPECT_EQ(QVStartTask(handle), QV_OK);
    return WaitForEnd(handle);
  }

  static FixtureServer* s_server;
  TempDir m_dir;
};

FixtureServer* UrlDownloadTest::s_server = nullptr;

TEST_F(UrlDownloadTest, DownloadsWholeFileUnderItsNameWithOrWithoutRangeSupport) {
  const size_t size = 3 * 1024 * 1024 + 17;
  for (const std::string route : {"/files/", "/norange/"}) {
    SCOPED_TRACE(route);
    const uint64_t task = Create(s_server->Url(route + "a.bin?size=" + std::to_string(size)), "out.bin");
    const TAG_QV_TASK_INFO_EX info = Download(task);
    EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
    EXPECT_EQ(info.errorCode, 0);
    EXPECT_EQ(info.fileSize, static_cast<int64_t>(size));
    EXPECT_EQ(info.downloadedBytes, size);
    EXPECT_TRUE(ReadFile(m_dir / "out.bin") == Pattern(0, size));
    EXPECT_FALSE(FileExists(m_dir / "out.bin.vdpart"));
    EXPECT_EQ(QVStopTask(task), QV_OK);
    EXPECT_EQ(QVReleaseTask(task), QV_OK);
    EXPECT_EQ(QVStartTask(task), QV_ERR_INVALID_HANDLE);
  }
}

TEST_F(UrlDownloadTest, ResumesOnlyWhereTheServerConfirmsTheRange) {
  // The partial file holds marker bytes, so the result shows whether they
  // were kept (a trusted 206 appended after them) or rewritten.
  const size_t size = 200000, held = 70000;
  const std::string marker(held, 'x');
  struct Case {
    const char* route;
    std::string expected;
  } cases[] = {
      {"/files/", marker + Pattern(held, size)},  // 206 at our offset: appended
      {"/norange/", Pattern(0, size)},            // 200: whole body rewritten
      {"/badrange/", Pattern(0, size)},           // 206 from 0: fetched again from zero
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    const std::string name = "r" + std::to_string(n++) + ".bin";
    WriteFile(m_dir / (name + ".vdpart"), marker);
    const uint64_t task = Create(s_server->Url(std::string(c.route) + name + "?size=" + std::to_string(size)), name);
    EXPECT_EQ(Info(task).downloadedBytes, held) << "bytes on disk count before the start";
    const TAG_QV_TASK_INFO_EX info = Download(task);
    EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
    EXPECT_EQ(info.fileSize, static_cast<int64_t>(size));
    EXPECT_TRUE(ReadFile(m_dir / name) == c.expected);
  }
}

TEST_F(UrlDownloadTest, CompletePartialFileIsFinishedByA416) {
  const size_t size = 5000;
  WriteFile(m_dir / "done.bin.vdpart", Pattern(0, size));
  const uint64_t task = Create(s_server->Url("/files/done.bin?size=5000"), "done.bin");
  const TAG_QV_TASK_INFO_EX info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "done.bin") == Pattern(0, size));
}

int RefusedPort() {
  // A port that was just free: bound, never listened on, closed.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

TEST_F(UrlDownloadTest, FailuresCarryNamedErrors) {
  struct Case {
    std::string url;
    std::string directory;
    int error;
  } cases[] = {
      {s_server->Url("/missing"), m_dir.path(), QV_ERR_RESOURCE_NOT_FOUND},
      {"http://127.0.0.1:" + std::to_string(RefusedPort()) + "/x", m_dir.path(), QV_ERR_CONNECT_FAILED},
      {s_server->Url("/drop-once/cut.bin?size=400000"), m_dir.path(), QV_ERR_CONNECTION_RESET},
      {s_server->Url("/files/x.bin"), m_dir / "no-such-dir", QV_ERR_PATH_NOT_FOUND},
      {"gopher://127.0.0.1/x", m_dir.path(), QV_ERR_UNSUPPORTED_PROTOCOL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    TAG_QV_P2SP_TASK_PARAM param{};
    param.url = Str(c.url);
    param.directory = Str(c.directory);
    const std::string name = "failed.bin";
    param.fileName = Str(name);
    uint64_t task = 0;
    ASSERT_EQ(QVCreateP2spTask(&param, &task), QV_OK);
    const TAG_QV_TASK_INFO_EX info = Download(task);
    EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
    EXPECT_EQ(info.errorCode, c.error);
    EXPECT_FALSE(FileExists(c.directory + "/failed.bin")) << "no file under the final name";
  }

  TAG_QV_EMULE_TASK_PARAM ed2k{};
  const std::string link = "ed2k://|file|a.bin|10|0123456789ABCDEF0123456789ABCDEF|/";
  ed2k.ed2kLink = Str(link);
  ed2k.directory = Str(m_dir.path());
  uint64_t task = 0;
  ASSERT_EQ(QVCreateEmuleTask(&ed2k, &task), QV_OK);
  EXPECT_EQ(Info(task).status, QV_TASK_STATUS_IDLE);
  const TAG_QV_TASK_INFO_EX info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.errorCode, QV_ERR_UNSUPPORTED_PROTOCOL);
}

TEST_F(UrlDownloadTest, RestartAfterACutConnectionContinuesWithARange) {
  const size_t size = 400000;
  const std::string path = "/drop-once/again.bin";
  const uint64_t task = Create(s_server->Url(path + "?size=400000"), "again.bin");
  TAG_QV_TASK_INFO_EX info = Download(task);
  ASSERT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.downloadedBytes, size / 2);
  info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "again.bin") == Pattern(0, size));

  const uint64_t stats = Create(s_server->Url("/stats?path=" + path), "stats.json");
  ASSERT_EQ(Download(stats).status, QV_TASK_STATUS_COMPLETE);
  EXPECT_EQ(ReadFile(m_dir / "stats.json"), "{\"requests\":2,\"ranges\":[null,\"bytes=200000-\"]}");
}

TEST_F(UrlDownloadTest, StopKeepsThePartialFileAndStartFinishesIt) {
  const size_t size = 1024 * 1024;
  const uint64_t task = Create(s_server->Url("/slow/s.bin?size=1048576"), "s.bin");
  ASSERT_EQ(QVStartTask(task), QV_OK);
  TAG_QV_TASK_INFO_EX info =
      WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) { return i.downloadedBytes > 0; });
  ASSERT_EQ(info.status, QV_TASK_STATUS_RUNNING);
  ASSERT_EQ(QVStopTask(task), QV_OK);
  info = Info(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_STOPPED);
  EXPECT_EQ(info.downloadSpeed, 0u);
  EXPECT_GT(info.downloadedBytes, 0u);
  EXPECT_LT(info.downloadedBytes, size);
  const std::string partial = ReadFile(m_dir / "s.bin.vdpart");
  EXPECT_EQ(partial.size(), info.downloadedBytes) << "stop returns after the last write";
  EXPECT_FALSE(FileExists(m_dir / "s.bin"));

  info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "s.bin") == Pattern(0, size));
}

TEST_F(UrlDownloadTest, SendsReferrerCookiesAndAddedHeaders) {
  const uint64_t task = Create(s_server->Url("/echo"), "headers.json", "http://referrer.example/page",
                               "a=1; b=2");
  EXPECT_EQ(AQVDL_AddHttpHeaderField(static_cast<long>(task), "X-Veltro-Test", "first"), QV_OK);
  EXPECT_EQ(AQVDL_AddHttpHeaderField(static_cast<long>(task), "x-veltro-test", "yes"), QV_OK);
  EXPECT_EQ(AQVDL_AddHttpHeaderField(static_cast<long>(task), "X-Bad", "a\r\nX-Injected: 1"),
            QV_ERR_INVALID_PARAM);
  EXPECT_EQ(AQVDL_AddHttpHeaderField(static_cast<long>(task), "Bad: name", "v"), QV_ERR_INVALID_PARAM);
  ASSERT_EQ(Download(task).status, QV_TASK_STATUS_COMPLETE);
  const std::string echoed = ReadFile(m_dir / "headers.json");
  EXPECT_NE(echoed.find("\"referer\":\"http://referrer.example/page\""), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("\"cookie\":\"a=1; b=2\""), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("\"x-veltro-test\":\"yes\""), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("x-injected"), std::string::npos) << echoed;
}

TEST_F(UrlDownloadTest, NamesFileFromThePrivateLinksInnerUrlWhenNoNameIsGiven) {
  const std::string inner = s_server->Url("/files/from-link.bin?size=3000");
  const std::string link = veltro_url_t<char>::encode(inner.c_str());
  ASSERT_EQ(link.rfind("veltro://", 0), 0u);
  char decoded[QV_URL_BUFFER_SIZE] = {};
  ASSERT_EQ(QVParserVeltroUrl(link.data(), static_cast<uint32_t>(link.size()), decoded), QV_OK);
  EXPECT_EQ(std::string(decoded), inner);
  EXPECT_EQ(QVParserVeltroUrl("veltro://!!", 11, decoded), QV_ERR_INVALID_PARAM);

  char name[QV_FILE_NAME_SIZE] = {};
  ASSERT_EQ(QVGetFileNameFromUrl(link.data(), static_cast<uint32_t>(link.size()), name, sizeof name), QV_OK);
  EXPECT_STREQ(name, "from-link.bin");

  const uint64_t task = Create(decoded, "");
  ASSERT_EQ(Download(task).status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "from-link.bin") == Pattern(0, 3000));
}

TEST_F(UrlDownloadTest, FileNamesStayInsideTheSaveDirectory) {
  const uint64_t task = Create(s_server->Url("/files/x?size=10"), "../escaped.bin");
  ASSERT_EQ(Download(task).status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(FileExists(m_dir / ".._escaped.bin"));
  EXPECT_EQ(QVSetFileName(task, "renamed.bin", 11), QV_OK);
  EXPECT_TRUE(FileExists(m_dir / "renamed.bin"));
  EXPECT_EQ(QVSetFileName(task, "..", 2), QV_ERR_INVALID_PARAM);

  EXPECT_EQ(QVClearTaskFile((m_dir / "renamed.bin").c_str()), QV_OK);
  EXPECT_FALSE(FileExists(m_dir / "renamed.bin"));
  EXPECT_EQ(QVClearTaskFile(m_dir.path().c_str()), QV_OK);
  EXPECT_TRUE(FileExists(m_dir.path())) << "directories are never removed";
}

TEST(EngineLifecycleTest, TaskCallsNeedARunningEngine) {
  TAG_QV_P2SP_TASK_PARAM param{};
  uint64_t handle = 0;
  EXPECT_EQ(QVCreateP2spTask(&param, &handle), QV_ERR_NOT_INITIALISED);
  EXPECT_EQ(QVStartTask(1), QV_ERR_NOT_INITIALISED);
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
  ASSERT_EQ(QVInit(&init), QV_OK);
  EXPECT_EQ(QVStartTask(999999), QV_ERR_INVALID_HANDLE);
  EXPECT_EQ(QVCreateP2spTask(&param, &handle), QV_ERR_INVALID_PARAM) << "no URL";
  EXPECT_EQ(QVUnInit(), QV_OK);
  EXPECT_EQ(QVUnInit(), QV_OK);
}

}  // namespace
