#include "pipeline_exit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "command_process.h"
#include "thread_annotations.h"

namespace {

struct ExitRegistry {
  veltro::Mutex mutex;
  std::vector<CommandProcessor*> processors GUARDED_BY(mutex);
  std::vector<void (*)()> steps GUARDED_BY(mutex);  // emptied as they run
  bool atexitRegistered GUARDED_BY(mutex) = false;
};

// Never destroyed: the atexit hook uses it.
ExitRegistry& Registry() {
  static auto* registry = new ExitRegistry();
  return *registry;
}

void RegisterAtexitHook(ExitRegistry& registry) REQUIRES(registry.mutex) {
  if (registry.atexitRegistered) return;
  registry.atexitRegistered = true;
  std::atexit(ShutdownAllPipelines);
}

}  // namespace

void RegisterPipelineForExit(CommandProcessor* processor) {
  ExitRegistry& registry = Registry();
  veltro::MutexLock lock(registry.mutex);
  RegisterAtexitHook(registry);
  registry.processors.push_back(processor);
}

void RegisterExitStep(void (*step)()) {
  ExitRegistry& registry = Registry();
  veltro::MutexLock lock(registry.mutex);
  if (std::find(registry.steps.begin(), registry.steps.end(), step) == registry.steps.end()) {
    registry.steps.push_back(step);
  }
  // Hooks run in the reverse order of their registration: registered again
  // now, the exit road runs before the exit handlers of whatever the caller
  // has started so far (the engine's libraries), which its steps still use.
  registry.atexitRegistered = true;
  std::atexit(ShutdownAllPipelines);
}

void ShutdownAllPipelines() {
  ExitRegistry& registry = Registry();
  std::vector<CommandProcessor*> processors;
  {
    veltro::MutexLock lock(registry.mutex);
    processors = registry.processors;
  }
  for (auto it = processors.rbegin(); it != processors.rend(); ++it) (*it)->ShutdownForExit();

  std::vector<void (*)()> steps;
  {
    veltro::MutexLock lock(registry.mutex);
    steps.swap(registry.steps);
  }
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
}
