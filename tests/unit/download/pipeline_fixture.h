// Runs download commands on the real download pipeline (Debian's libuv, the
// engine double linked in) and records what each command's OnCallback saw.
// Everything here runs on the test's main thread, which plays the loop
// thread; the pipeline's worker is the download worker.
#pragma once

#include <gtest/gtest.h>
#include <uv.h>

#include <cstring>
#include <string>
#include <vector>

#include "async_interface.h"
#include "engine_double.h"
#include "task_manager.h"

struct Outcome {
  int commandId;
  int result;
  int kind;
  bool operator==(const Outcome& o) const {
    return commandId == o.commandId && result == o.result && kind == o.kind;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{" << o.commandId << ", " << o.result << ", " << o.kind << "}";
}

inline std::vector<Outcome>& Outcomes() {
  static std::vector<Outcome> outcomes;
  return outcomes;
}

// A command that reports its id, result and kind when it is delivered.
template <typename C>
class Observed : public C {
 public:
  using C::C;
  void OnCallback(int kind) override {
    Outcomes().push_back({this->GetCommandID(), this->GetResult(), kind});
    C::OnCallback(kind);
  }
};

inline void Push(Command* command) { AQVDLCommandProcessor::GetInstance()->PushCommand(command); }

// Runs the loop until every command in flight was delivered.
inline void RunLoop() { uv_run(uv_default_loop(), UV_RUN_DEFAULT); }

class DownloadPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_double::Reset();
    Outcomes().clear();
    AQVDL_StartProcessThread();
  }

  // A created URL task's kernel id (the engine double then knows it).  The
  // creation's engine call is taken out of the call log.
  int64_t CreateUrlTask() {
    int64_t id = 0;
    AQVDL_CreateP2spTask("http://127.0.0.1/a", "", "", "/tmp", "a", &id);
    RunLoop();
    engine_double::TakeCalls();
    return id;
  }

  std::vector<std::string> CallsNamed(const std::string& name) {
    std::vector<std::string> matching;
    for (const std::string& call : engine_double::TakeCalls()) {
      if (call.compare(0, name.size(), name) == 0) matching.push_back(call);
    }
    return matching;
  }
};
