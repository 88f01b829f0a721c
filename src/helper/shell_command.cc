#include "helper/shell_command.h"

#include <netdb.h>

#include <cstdio>
#include <vector>

namespace veltro {
namespace helper {

std::string RunShellCommand(const std::string& command) {
  const std::string text = command.substr(0, kMaxShellCommandBytes);
  FILE* pipe = popen(text.c_str(), "r");
  if (pipe == nullptr) return std::string();

  // One read of at most kMaxShellOutputBytes; the zero filling ends the text.
  std::vector<char> buffer(kMaxShellOutputBytes + 1, '\0');
  size_t length = std::fread(buffer.data(), 1, kMaxShellOutputBytes, pipe);
  // Closing our end first lets a command with more output end on SIGPIPE
  // instead of blocking pclose() forever.
  pclose(pipe);
  std::string output(buffer.data(), length);
  size_t zero = output.find('\0');
  if (zero != std::string::npos) output.resize(zero);
  return output;
}

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool Contains(const std::string& text, const char* needle) {
  return text.find(needle) != std::string::npos;
}

}  // namespace

std::string HostPartForLookup(const std::string& text) {
  std::string host = text;
  if (StartsWith(host, "http://")) {
    host.erase(0, 7);
  } else if (!Contains(host, "http://")) {
    if (StartsWith(host, "https://")) {
      host.erase(0, 8);
    } else if (!Contains(host, "https://") && StartsWith(host, "ftp://")) {
      host.erase(0, 6);
    }
  }

  size_t cut = host.find('/');
  if (cut == std::string::npos) cut = host.find('\\');
  if (cut != std::string::npos) host.resize(cut);
  return host;
}

bool IsHostResolvable(const std::string& host) {
  if (host.empty()) return false;
  return gethostbyname(host.c_str()) != nullptr;
}

}  // namespace helper
}  // namespace veltro
