/*
 * Parses the engine double's script text into a DoubleScript and hands out the scripted statuses
 * it holds. Apply cuts the text into lines and ';' pieces, drops everything from '#', splits each
 * piece into words and passes them to ApplyLine. ApplyLine picks the directive by its first word
 * and reads key=value words through ParseOptions. Apply edits a copy and assigns it back only when
 * every piece parsed. TakeStatus later consumes the per-function queues that status lines appended
 * to.
 */
#include "double_script.h"

#include <cstdlib>
#include <sstream>
#include <vector>

int64_t DirectiveOptions::Number(const char* key, int64_t fallback) const {
  auto it = values.find(key);
  // Base 0 accepts decimal, 0x hex and leading-0 octal. A present but non-numeric value such as
  // times=abc yields 0, not the fallback.
  return it == values.end() ? fallback : std::strtoll(it->second.c_str(), nullptr, 0);
}

bool DirectiveOptions::Hash(const char* key, unsigned char out[20]) const {
  auto it = values.find(key);
  if (it == values.end() || it->second.size() != 40) return false;
  for (int i = 0; i < 20; ++i) {
    out[i] = static_cast<unsigned char>(std::strtoul(it->second.substr(2 * i, 2).c_str(), nullptr, 16));
  }
  return true;
}

std::string DirectiveOptions::Text(const char* key, const std::string& fallback) const {
  auto it = values.find(key);
  return it == values.end() ? fallback : it->second;
}

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

bool ParseOptions(const std::vector<std::string>& words, size_t first, DirectiveOptions* out) {
  for (size_t i = first; i < words.size(); ++i) {
    size_t eq = words[i].find('=');
    // A word without '=' or with an empty key fails the whole directive. An empty value such as
    // title= is kept, and a repeated key keeps its last value.
    if (eq == std::string::npos || eq == 0) return false;
    out->values[words[i].substr(0, eq)] = words[i].substr(eq + 1);
  }
  return true;
}

bool ApplyLine(const std::vector<std::string>& words, DoubleScript* script) {
  const std::string& directive = words[0];
  if (directive == "status" && words.size() >= 3) {
    DirectiveOptions options;
    if (!ParseOptions(words, 3, &options)) return false;
    ScriptedStatus status;
    status.code = static_cast<int>(std::strtol(words[2].c_str(), nullptr, 0));
    status.remaining = options.Number("times", -1);
    script->statuses[words[1]].push_back(status);
    return true;
  }
  if (directive == "delay" && words.size() == 3) {
    script->delaysMs[words[1]] = std::strtol(words[2].c_str(), nullptr, 0);
    return true;
  }
  // Options merge into the ones already held, so a later taskinfo line only adds or overwrites
  // keys.
  if (directive == "taskinfo") return ParseOptions(words, 1, &script->taskInfo);
  if (directive == "files") {
    script->filesGiven = true;
    return ParseOptions(words, 1, &script->files);
  }
  if (directive == "torrent") return ParseOptions(words, 1, &script->torrent);
  return false;
}

}  // namespace

bool DoubleScript::Apply(const std::string& text) {
  DoubleScript updated = *this;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    std::istringstream parts(line);
    std::string piece;
    while (std::getline(parts, piece, ';')) {
      size_t hash = piece.find('#');
      if (hash != std::string::npos) piece.resize(hash);
      std::vector<std::string> words = Words(piece);
      if (words.empty()) continue;
      if (!ApplyLine(words, &updated)) return false;
    }
  }
  *this = updated;
  return true;
}

bool DoubleScript::TakeStatus(const std::string& function, int* code) {
  auto it = statuses.find(function);
  if (it == statuses.end()) return false;
  std::deque<ScriptedStatus>& queue = it->second;
  while (!queue.empty() && queue.front().remaining == 0) queue.pop_front();
  if (queue.empty()) return false;
  *code = queue.front().code;
  if (queue.front().remaining > 0) --queue.front().remaining;
  return true;
}
