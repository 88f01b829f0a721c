// How URL tasks talk to servers: redirects (the task's secrets stay with
// its own host, never from https down to http, at most 10), HTTPS with a
// private certificate authority named in the settings or the environment,
// and FTP with REST.
#include <gtest/gtest.h>

#include <cstdlib>

#include "url_test_fixture.h"

using namespace engine_test;

namespace {

using UrlTransportTest = UrlTaskTest;

// curl_easy_escape percent-encodes the text so that a whole URL fits in a to= query value. Its
// buffer must go back through curl_free.
std::string Escape(const std::string& text) {
  char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
  std::string result = escaped;
  curl_free(escaped);
  return result;
}

// A second fixture on another port is the foreign host. /echo returns what it received as the
// body, so the downloaded file shows which of the three secrets were sent: the header, the cookie
// and the referrer.
TEST_F(UrlTransportTest, RedirectsKeepTheTasksSecretsOnItsOwnHost) {
  FixtureServer other(ENGINE_FIXTURE_DIR "/fixture_http_server.js");
  ASSERT_GT(other.port(), 0);
  // The X-Token header is registered under kernel id 77, and each task joins that id before it
  // starts.
  AQVDL_AddHttpHeaderField(77, "X-Token", "secret-token");
  struct Case {
    const char* name;
    std::string target;
    bool secretsExpected;
  } cases[] = {
      {"same.json", s_server->Url("/echo"), true},
      {"other.json", other.Url("/echo"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t task =
        Create(s_server->Url("/redirect?to=" + Escape(c.target)), c.name, "http://ref.example/", "session=s3cr3t");
    ASSERT_EQ(QVSetTaskKernelId(task, 77), QV_OK);
    ASSERT_EQ(Download(task).status, QV_TASK_STATUS_COMPLETE);
    const std::string echoed = ReadFile(m_dir / c.name);
    for (const char* secret : {"secret-token", "s3cr3t", "ref.example"}) {
      // Each secret must appear after a redirect to the same host, and none after a redirect to
      // the other host.
      EXPECT_EQ(echoed.find(secret) != std::string::npos, c.secretsExpected) << secret << " in " << echoed;
    }
  }
}

TEST_F(UrlTransportTest, FollowsAtMostTenRedirects) {
  for (int hops : {10, 11}) {
    SCOPED_TRACE(hops);
    std::string url = s_server->Url("/files/end.bin?size=100");
    // Each pass wraps the URL in one more /redirect, so hops is exactly the number of redirects
    // before the file. Ten must complete and eleven must fail.
    for (int i = 0; i < hops; ++i) url = s_server->Url("/redirect?to=" + Escape(url));
    const std::string name = "hops" + std::to_string(hops);
    const TAG_QV_TASK_INFO_EX info = Download(Create(url, name));
    EXPECT_EQ(info.status, hops <= 10 ? QV_TASK_STATUS_COMPLETE : QV_TASK_STATUS_FAILED);
  }
}

// A certificate authority and a server certificate for 127.0.0.1, made with
// the openssl tool in `dir`.
bool MakeCertificates(const std::string& dir) {
  const std::string script =
      "cd '" + dir + "' && "
      "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=VeltroTestCA "
      ">/dev/null 2>&1 && "
      "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1 "
      ">/dev/null 2>&1 && "
      "printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext && "
      "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
      "-extfile san.ext >/dev/null 2>&1";
  // The && chain makes the exit status 0 only when every step succeeded.
  return std::system(script.c_str()) == 0;
}

TEST_F(UrlTransportTest, HttpsWorksWithThePrivateAuthorityItIsToldAboutAndNeverFallsToHttp) {
  TempDir certificates;
  ASSERT_TRUE(MakeCertificates(certificates.path())) << "openssl failed";
  FixtureServer tls(ENGINE_FIXTURE_DIR "/fixture_http_server.js",
                    {"--tls", certificates / "server.key", certificates / "server.pem"});
  ASSERT_GT(tls.port(), 0);
  const std::string url = tls.Url("/files/secure.bin?size=70000");

  // Not trusted: the engine's own store does not know the authority.
  TAG_QV_TASK_INFO_EX info = Download(Create(url, "untrusted.bin"));
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  // Without the authority the certificate cannot be verified, and the failure is
  // QV_ERR_TLS_FAILED, not a fall back to plain HTTP.
  EXPECT_EQ(info.errorCode, QV_ERR_TLS_FAILED);
  ASSERT_EQ(QVUnInit(), QV_OK);

  // Settings are passed at QVInit, so naming ca_bundle takes a fresh engine.
  StartEngine("ca_bundle=" + certificates / "ca.pem");
  info = Download(Create(url, "secure.bin"));
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "secure.bin") == Pattern(0, 70000));
  // https to plain http is refused.
  info = Download(Create(tls.Url("/redirect?to=" + Escape(s_server->Url("/files/plain.bin"))), "down.bin"));
  EXPECT_EQ(info.status, QV_TASK_STATUS_FAILED);
  EXPECT_EQ(info.errorCode, QV_ERR_TLS_FAILED);
  // The plain URL received no request at all: the redirect was refused before it was followed.
  EXPECT_EQ(StatNumber(Stats("/files/plain.bin"), "requests"), 0);
  ASSERT_EQ(QVUnInit(), QV_OK);

  // As the curl tool does, SSL_CERT_FILE names the authorities too.
  setenv("SSL_CERT_FILE", (certificates / "ca.pem").c_str(), 1);
  // The variable is set before the engine starts, and it is removed right after the download so
  // later tests do not inherit it.
  StartEngine("");
  info = Download(Create(url, "from-env.bin"));
  unsetenv("SSL_CERT_FILE");
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
}

TEST_F(UrlTransportTest, FtpDownloadsInSegmentsAndResumesWithRest) {
  TempDir served;
  const size_t size = 32 << 20;
  WriteFile(served / "data.bin", Pattern(0, size));
  // A Python FTP server serves a 32 MiB pattern from a temporary directory.
  FixtureServer ftp(ENGINE_FIXTURE_DIR "/fixture_ftp_server.py", {served.path()}, "/usr/bin/python3");
  ASSERT_GT(ftp.port(), 0) << "the FTP fixture needs python3-pyftpdlib";
  const std::string url = "ftp://127.0.0.1:" + std::to_string(ftp.port()) + "/data.bin";
  const uint64_t task = Create(url, "data.bin");
  ASSERT_EQ(QVStartTask(task), QV_OK);
  TAG_QV_TASK_INFO_EX info =
      WaitFor(task, [](const TAG_QV_TASK_INFO_EX& i) { return i.resourceCount > 1 && i.downloadedBytes > (2 << 20); });
  EXPECT_GT(info.resourceCount, 1) << "several data connections";
  ASSERT_EQ(QVStopTask(task), QV_OK);
  EXPECT_LT(Info(task).downloadedBytes, size);
  // The stopped task resumes over FTP and must end with the exact pattern.
  info = Download(task);
  EXPECT_EQ(info.status, QV_TASK_STATUS_COMPLETE);
  EXPECT_TRUE(ReadFile(m_dir / "data.bin") == Pattern(0, size));
}

}  // namespace
