/*
 * Lets the installed failure handler decide whether the storage worker continues after failures.
 */
#include "storage_command_process.h"

CommandProcessor::FailurePolicy StorageCommandProcessor::OnCommandFailed() {
  StorageFailureHandler handler = m_failureHandler;
  if (handler != nullptr && handler(0, nullptr) != 0) return FailurePolicy::kContinue;
  return FailurePolicy::kEnd;
}
