#include "helper/linux_shell.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "helper/mac_id.h"

namespace LinuxShell {

namespace {

// The assertion text names the source as the log and crash reports know it.
[[noreturn]] void FailAssertion(const char* expression, int line) {
  std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", "../src/linux_shell",
               line, expression);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

int CompareStr(const char* v1, const char* v2) {
  if (v1 == nullptr) FailAssertion("v1 != NULL", 42);
  if (v2 == nullptr) FailAssertion("v2 != NULL", 43);
  std::setlocale(LC_COLLATE, "");
  return std::strcoll(v1, v2);
}

int GetTaskTypeFromUrl(const std::string& /*url*/) { return 0; }

std::string GetMacAddrId() { return MacId::GetMacAddr(); }

}  // namespace LinuxShell
