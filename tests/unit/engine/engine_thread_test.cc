// The engine thread survives a job that throws: the call answers
// QV_ERR_FATAL, the exception is logged, and later calls are served.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine_test_support.h"
#include "engine_thread.h"

using namespace engine_test;

namespace {

TEST(EngineThreadTest, AJobThatThrowsAnswersFatalAndTheThreadGoesOn) {
  TAG_QV_DOWNLOAD_LIB_INIT_PARAM init{};
  ASSERT_EQ(QVInit(&init), QV_OK);
  auto& thread = veltro_engine::EngineThread::GetInstance();
  EXPECT_EQ(thread.Call([](veltro_engine::EngineCore&) -> int { throw std::runtime_error("job failed"); }),
            QV_ERR_FATAL);
  EXPECT_EQ(thread.Call([](veltro_engine::EngineCore&) -> int { throw 42; }), QV_ERR_FATAL);
  EXPECT_EQ(QVStartTask(999999), QV_ERR_INVALID_HANDLE) << "the engine thread still serves calls";
  EXPECT_EQ(QVUnInit(), QV_OK);
}

}  // namespace
