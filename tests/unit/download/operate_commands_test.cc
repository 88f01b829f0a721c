// The auxiliary pipeline's placeholders keep their asynchronous shape: they
// answer later, on the loop thread, in push order, with their fixed results.
#include "AsyncOperate/operate_commands.h"

#include <gtest/gtest.h>
#include <uv.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

int OnParsed(int result, BtFileInfo* info, void* userData) {
  g_events.push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(result) +
                     (info != nullptr && info->strTitle.empty() ? " empty" : " none"));
  delete info;  // the callback owns the description
  return 0;
}

int OnVerified(int result, void* userData) {
  g_events.push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(result));
  return 0;
}

}  // namespace

TEST(OperateCommands, FixedAnswersInPushOrder) {
  g_events.clear();
  ProxyVerify("127.0.0.1", 8080, "", "", 0, OnVerified, const_cast<char*>("first"));
  ParserBtFile("/t/a.torrent", OnParsed, const_cast<char*>("parse"));
  ProxyVerify("127.0.0.1", 1080, "u", "p", 2, OnVerified, const_cast<char*>("second"));
  EXPECT_TRUE(g_events.empty()) << "nothing answers before the loop runs";
  uv_run(uv_default_loop(), UV_RUN_DEFAULT);
  EXPECT_EQ(g_events, (std::vector<std::string>{"first -1", "parse -1 empty", "second -1"}));
}
