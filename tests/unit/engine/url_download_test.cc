// URL tasks end to end against the local fixture server: whole downloads
// over one or several connections, the connection count, retries after cut
// connections, failures with their named errors, request headers, names.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include "url/private_link.h"
#include "url_test_fixture.h"

using namespace engine_test;

namespace {

using UrlDownloadTest = UrlTaskTest;

TEST_F(UrlDownloadTest, DownloadsWholeFileWithOrWithoutRangeSupport) {
  // The size is 3145745 bytes, which is not a whole number of mebibytes.
  const size_t size = 3 * 1024 * 1024 + 17;
  for (const std::string route : {"/files/", "/norange/"}) {
    SCOPED_TRACE(route);
    // The name comes from the route: "/files/" gives "files.bin" and "/norange/" gives
    // "norange.bin".
    const std::string name = route.substr(1, route.size() - 2) + ".bin";
    const uint64_t task = Create(s_server->Url(route + name + "?size=" + std::to_string(size)), name);
    const TAG_QV_TASK_INFO_EX info = Download(task);
    EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
    EXPECT_EQ(info.errorCode, 0);
    EXPECT_EQ(info.fileSize, static_cast<int64_t>(size));
    EXPECT_EQ(info.downloadedBytes, size);
    EXPECT_TRUE(ReadFile(m_dir / name) == Pattern(0, size));
    // A completed task leaves neither a .vdpart file nor a .vdpart.state record behind.
    EXPECT_FALSE(FileExists(m_dir / (name + ".vdpart")));
    EXPECT_FALSE(FileExists(m_dir / (name + ".vdpart.state")));
    EXPECT_EQ(QVStopTask(task), QV_OK);
    EXPECT_EQ(QVReleaseTask(task), QV_OK);
    // After the release the handle no longer exists, so even a start is refused as an invalid
    // handle.
    EXPECT_EQ(QVStartTask(task), QV_ERR_INVALID_HANDLE);
  }
  // Without range support, the whole file arrives in one request, with no split and no retry.
  EXPECT_EQ(StatNumber(Stats("/norange/norange.bin"), "requests"), 1);
}

TEST_F(UrlDownloadTest, SplitsADownloadOverSeveralConnectionsWhenTheServerHasRanges) {
  const size_t size = 6 * 1024 * 1024;
  const uint64_t task = Create(s_server->Url("/slow/seg.bin?size=6291456"), "seg.bin");
  ASSERT_EQ(QVStartTask(task), QV_OK);
  const TAG_QV_TASK_INFO_EX running =
      WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) { return i.resourceCount > 1; });
  EXPECT_GT(running.resourceCount, 1);
  const TAG_QV_TASK_INFO_EX info = WaitForEnd(task);
  ASSERT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "seg.bin") == Pattern(0, size));
  const std::string stats = Stats("/slow/seg.bin");
  EXPECT_GT(StatNumber(stats, "requests"), 2) << stats;
  // The first request asks for everything from byte 0 and is cut where the
  // second connection's range begins; what it was sent past that point is
  // at most what the socket buffers held.
  EXPECT_LT(StatNumber(stats, "bytes"), static_cast<long>(size + (2 << 20))) << stats;
}

TEST_F(UrlDownloadTest, OpensTheConnectionCountItIsGivenEvenWhileRunning) {
  const uint64_t task = Create(s_server->Url("/slow/count.bin?size=16777216"), "count.bin");
  // Counts of 0 and 17 are refused as invalid parameters, while 1, 3 and 6 are accepted below.
  EXPECT_EQ(QVSetTaskConnectionCount(task, 0), QV_ERR_INVALID_PARAM);
  EXPECT_EQ(QVSetTaskConnectionCount(task, 17), QV_ERR_INVALID_PARAM);
  // A valid count on an unknown handle is refused because of the handle instead.
  EXPECT_EQ(QVSetTaskConnectionCount(987654, 4), QV_ERR_INVALID_HANDLE);
  ASSERT_EQ(QVSetTaskConnectionCount(task, 3), QV_OK);
  ASSERT_EQ(QVStartTask(task), QV_OK);
  TAG_QV_TASK_INFO_EX info = WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) { return i.resourceCount == 3; });
  EXPECT_EQ(info.resourceCount, 3);
  // Raising the count while the task runs shows in the very next Info, with no wait.
  ASSERT_EQ(QVSetTaskConnectionCount(task, 6), QV_OK);
  info = Info(task);
  EXPECT_EQ(info.resourceCount, 6) << "a running task adopts the count at once";
  // Lowering the count to one also takes effect at once.
  ASSERT_EQ(QVSetTaskConnectionCount(task, 1), QV_OK);
  EXPECT_EQ(Info(task).resourceCount, 1);
  ASSERT_EQ(QVStopTask(task), QV_OK);
}

int RefusedPort() {
  // A port that was just free: bound, never listened on, closed.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding to port 0 makes the kernel pick a free port, and getsockname then reads which one it
  // picked.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  // The socket is closed without ever listening, so a connect to this loopback port is refused
  // unless something else takes the port in the meantime.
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
      {s_server->Url("/nocontent"), m_dir.path(), QV_ERR_RESOURCE_NOT_FOUND},
      {s_server->Url("/redirect-bare"), m_dir.path(), QV_ERR_RESOURCE_NOT_FOUND},
      {"http://127.0.0.1:" + std::to_string(RefusedPort()) + "/x", m_dir.path(), QV_ERR_CONNECT_FAILED},
      {s_server->Url("/drop/cut.bin?size=400000"), m_dir.path(), QV_ERR_CONNECTION_RESET},
      {s_server->Url("/files/x.bin"), m_dir / "no-such-dir", QV_ERR_PATH_NOT_FOUND},
      {"gopher://127.0.0.1/x", m_dir.path(), QV_ERR_UNSUPPORTED_PROTOCOL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    uint64_t task = 0;
    // Creation succeeds in every case, with an empty referrer and cookies and the case's
    // directory. The failure shows only when the download runs.
    ASSERT_EQ(TryCreate(c.url, "failed.bin", &task, "", "", c.directory), QV_OK);
    const TAG_QV_TASK_INFO_EX info = Download(task);
    EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
    EXPECT_EQ(info.errorCode, c.error);
    // A failure never leaves a file under the final name.
    EXPECT_FALSE(FileExists(c.directory + "/failed.bin")) << "no file under the final name";
    // The results are ignored here because this is cleanup between cases, each of which reuses the
    // name failed.bin.
    QVReleaseTask(task);
    QVClearTaskFile((c.directory + "/failed.bin").c_str());
  }

  TAG_QV_EMULE_TASK_PARAM ed2k{};
  const std::string link = "ed2k://|file|a.bin|10|0123456789ABCDEF0123456789ABCDEF|/";
  ed2k.ed2kLink = Str(link);
  ed2k.directory = Str(m_dir.path());
  uint64_t task = 0;
  // The ed2k link is accepted at creation and sits idle. The unsupported-protocol failure comes
  // only once the task is run.
  ASSERT_EQ(QVCreateEmuleTask(&ed2k, &task), QV_OK);
  EXPECT_EQ(Info(task).status, QV_TASK_STATUS_IDLE);
  const TAG_QV_TASK_INFO_EX info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.errorCode, QV_ERR_UNSUPPORTED_PROTOCOL);
}

TEST_F(UrlDownloadTest, ACutConnectionIsRetriedWhereItStopped) {
  const size_t size = 400000;
  const std::string path = "/drop-once/again.bin";
  const uint64_t task = Create(s_server->Url(path + "?size=400000"), "again.bin");
  const TAG_QV_TASK_INFO_EX info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "again.bin") == Pattern(0, size));
  const std::string stats = Stats(path);
  // Two requests: the second one's Range starts at 200000 of 400000, so the retry resumed where
  // the cut stopped instead of at byte 0.
  EXPECT_EQ(StatNumber(stats, "requests"), 2) << stats;
  EXPECT_NE(stats.find("\"bytes=200000-399999\""), std::string::npos) << stats;
}

TEST_F(UrlDownloadTest, SendsReferrerCookiesAndTheHeadersOfItsKernelTaskId) {
  // Headers are stored under kernel task ids, before or after creation;
  // each task sends only those of the id it was given.
  EXPECT_EQ(AQVDL_AddHttpHeaderField(41, "X-Veltro-Test", "first"), QV_OK);
  // This header is added again under a name that differs only in case, and the echo must show
  // "yes" under the lower-case name.
  EXPECT_EQ(AQVDL_AddHttpHeaderField(41, "x-veltro-test", "yes"), QV_OK);
  // A value containing CR LF is refused, and so is a name containing a colon and a space, so
  // neither can add a header line of its own.
  EXPECT_EQ(AQVDL_AddHttpHeaderField(41, "X-Bad", "a\r\nX-Injected: 1"), QV_ERR_INVALID_PARAM);
  EXPECT_EQ(AQVDL_AddHttpHeaderField(41, "Bad: name", "v"), QV_ERR_INVALID_PARAM);
  const uint64_t mine = Create(s_server->Url("/echo"), "mine.json", "http://referrer.example/page", "a=1; b=2");
  const uint64_t other = Create(s_server->Url("/echo"), "other.json");
  const uint64_t unnamed = Create(s_server->Url("/echo"), "unnamed.json");
  // Kernel ids tie tasks to header sets: mine gets 41, other gets 42, and unnamed gets none. An id
  // of 0 is refused, and an unknown handle is refused as a handle.
  EXPECT_EQ(QVSetTaskKernelId(mine, 41), QV_OK);
  EXPECT_EQ(QVSetTaskKernelId(other, 42), QV_OK);
  EXPECT_EQ(QVSetTaskKernelId(other, 0), QV_ERR_INVALID_PARAM);
  EXPECT_EQ(QVSetTaskKernelId(999999, 43), QV_ERR_INVALID_HANDLE);
  // Headers added for 42 after the task already has that id still reach the task.
  EXPECT_EQ(AQVDL_AddHttpHeaderField(42, "X-Other", "after-creation"), QV_OK);
  for (uint64_t task : {mine, other, unnamed}) ASSERT_EQ(Download(task).status, QV_TASK_STATUS_COMPLETE);

  const std::string echoed = ReadFile(m_dir / "mine.json");
  EXPECT_NE(echoed.find("\"referer\":\"http://referrer.example/page\""), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("\"cookie\":\"a=1; b=2\""), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("\"x-veltro-test\":\"yes\""), std::string::npos) << echoed;
  // Header sets stay apart: 42's header is absent from mine's echo, and the refused CR LF value
  // never went out.
  EXPECT_EQ(echoed.find("x-other"), std::string::npos) << echoed;
  EXPECT_EQ(echoed.find("x-injected"), std::string::npos) << echoed;
  const std::string others = ReadFile(m_dir / "other.json");
  EXPECT_NE(others.find("\"x-other\":\"after-creation\""), std::string::npos) << others;
  EXPECT_EQ(others.find("x-veltro-test"), std::string::npos) << others;
  // A task with no kernel id sends neither header set.
  const std::string none = ReadFile(m_dir / "unnamed.json");
  EXPECT_EQ(none.find("x-veltro-test"), std::string::npos) << none;
  EXPECT_EQ(none.find("x-other"), std::string::npos) << none;
}

TEST_F(UrlDownloadTest, RefusesLineBreaksInReferrerAndCookies) {
  uint64_t task = 0;
  // A CR or LF in the referrer, the cookies or the URL itself makes creation fail as an invalid
  // parameter.
  EXPECT_EQ(TryCreate(s_server->Url("/echo"), "a", &task, "http://r/\r\nX-Injected: 1"), QV_ERR_INVALID_PARAM);
  EXPECT_EQ(TryCreate(s_server->Url("/echo"), "a", &task, "", "a=1\nX-Injected: 1"), QV_ERR_INVALID_PARAM);
  EXPECT_EQ(TryCreate(s_server->Url("/echo") + "\r\nX-Injected: 1", "a", &task), QV_ERR_INVALID_PARAM);
}

TEST_F(UrlDownloadTest, NamesFileFromThePrivateLinksInnerUrlWhenNoNameIsGiven) {
  const std::string inner = s_server->Url("/files/from-link.bin?size=3000");
  const std::string link = veltro_url_t<char>::encode(inner.c_str());
  ASSERT_EQ(link.rfind("veltro://", 0), 0u);
  char decoded[QV_URL_BUFFER_SIZE] = {};
  ASSERT_EQ(QVParserVeltroUrl(link.data(), static_cast<uint32_t>(link.size()), decoded), QV_OK);
  EXPECT_EQ(std::string(decoded), inner);
  // A link whose body does not decode is refused. 11 is the length of that literal.
  EXPECT_EQ(QVParserVeltroUrl("veltro://!!", 11, decoded), QV_ERR_INVALID_PARAM);

  char name[QV_FILE_NAME_SIZE] = {};
  // The name comes from the inner URL's path, not from the link's encoded form.
  ASSERT_EQ(QVGetFileNameFromUrl(link.data(), static_cast<uint32_t>(link.size()), name, sizeof name), QV_OK);
  EXPECT_STREQ(name, "from-link.bin");

  const uint64_t task = Create(decoded, "");
  ASSERT_EQ(Download(task).status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "from-link.bin") == Pattern(0, 3000));
}

TEST_F(UrlDownloadTest, TakesTheServersNameWhenTheTaskGivesNone) {
  struct Case {
    std::string disposition;
    std::string expected;
  } cases[] = {
      {"attachment; filename=\"plain.txt\"; filename*=UTF-8''%E2%82%AC%20rates.txt", "\xE2\x82\xAC rates.txt"},
      {"attachment; filename=\"../../etc/passwd\"", "passwd"},
      {"attachment; filename*=UTF-8''evil%E2%80%AEtxt.exe", "evil_txt.exe"},
  };
  // n gives each case its own request path, d0.bin, d1.bin and d2.bin.
  int n = 0;
  // Per case: filename* wins over filename, the directory parts of a name are dropped, and a
  // character in the name is replaced by an underscore.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disposition);
    // The disposition is percent-escaped to travel in the cd query parameter. libcurl allocates
    // the escaped string, so curl_free releases it once the URL is built.
    char* escaped = curl_easy_escape(nullptr, c.disposition.c_str(), 0);
    const uint64_t task =
        Create(s_server->Url("/disposition/d" + std::to_string(n++) + ".bin?size=5000&cd=" + escaped), "");
    curl_free(escaped);
    ASSERT_EQ(Download(task).status, QV_TASK_STATUS_COMPLETE);
    EXPECT_TRUE(ReadFile(m_dir / c.expected) == Pattern(0, 5000));
  }
  // A name given by the task wins.
  const uint64_t named = Create(s_server->Url("/disposition/n.bin?size=10&cd=attachment%3B%20filename%3Dx.txt"), "kept.bin");
  ASSERT_EQ(Download(named).status, QV_TASK_STATUS_COMPLETE);
  // kept.bin exists and x.txt does not, so the server's name is ignored when the task gives one.
  EXPECT_TRUE(FileExists(m_dir / "kept.bin"));
  EXPECT_FALSE(FileExists(m_dir / "x.txt"));
}

TEST_F(UrlDownloadTest, FileNamesStayInsideTheSaveDirectory) {
  const uint64_t task = Create(s_server->Url("/files/x?size=10"), "../escaped.bin");
  ASSERT_EQ(Download(task).status, QV_TASK_STATUS_COMPLETE);
  // The slash in "../escaped.bin" becomes an underscore, so the file stays inside the save folder
  // as ".._escaped.bin".
  EXPECT_TRUE(FileExists(m_dir / ".._escaped.bin"));
  // Renaming a finished task moves its file. 11 is the length of the new name.
  EXPECT_EQ(QVSetFileName(task, "renamed.bin", 11), QV_OK);
  EXPECT_TRUE(FileExists(m_dir / "renamed.bin"));
  // ".." on its own is refused as a name.
  EXPECT_EQ(QVSetFileName(task, "..", 2), QV_ERR_INVALID_PARAM);
  WriteFile(m_dir / "taken.bin", "mine");
  EXPECT_EQ(QVSetFileName(task, "taken.bin", 9), QV_ERR_FILE_EXISTS) << "a rename never replaces";
  EXPECT_EQ(ReadFile(m_dir / "taken.bin"), "mine");

  // Clearing a file path deletes the file, while clearing the directory returns QV_OK but leaves
  // the directory in place.
  EXPECT_EQ(QVClearTaskFile((m_dir / "renamed.bin").c_str()), QV_OK);
  EXPECT_FALSE(FileExists(m_dir / "renamed.bin"));
  EXPECT_EQ(QVClearTaskFile(m_dir.path().c_str()), QV_OK);
  EXPECT_TRUE(FileExists(m_dir.path())) << "directories are never removed";
}

TEST(EngineLifecycleTest, TaskCallsNeedARunningEngine) {
  TAG_QV_P2SP_TASK_PARAM param{};
  uint64_t handle = 0;
  // Before QVInit, the not-initialised error comes before any check of the empty parameters.
  EXPECT_EQ(QVCreateP2spTask(&param, &handle), QV_ERR_NOT_INITIALISED);
  EXPECT_EQ(QVStartTask(1), QV_ERR_NOT_INITIALISED);
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
  ASSERT_EQ(QVInit(&init), QV_OK);
  EXPECT_EQ(QVStartTask(999999), QV_ERR_INVALID_HANDLE);
  EXPECT_EQ(QVCreateP2spTask(&param, &handle), QV_ERR_INVALID_PARAM) << "no URL";
  EXPECT_EQ(QVUnInit(), QV_OK);
  // A second QVUnInit in a row still returns QV_OK.
  EXPECT_EQ(QVUnInit(), QV_OK);
}

}  // namespace
