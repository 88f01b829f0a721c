// DoubleScript: the engine double's parsed script (see engine_double.h for
// the language).  Plain data, guarded by the double's mutex.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

struct ScriptedStatus {
  int code = 0;
  long remaining = -1;  // calls left; -1 for every call
};

// Optional numbers and hashes of one directive.
struct DirectiveOptions {
  std::map<std::string, std::string> values;
  bool Has(const char* key) const { return values.count(key) != 0; }
  int64_t Number(const char* key, int64_t fallback) const;
  // 20 bytes from 40 hex digits into `out` when the key is present.
  bool Hash(const char* key, unsigned char out[20]) const;
  std::string Text(const char* key, const std::string& fallback) const;
};

struct DoubleScript {
  std::map<std::string, std::deque<ScriptedStatus>> statuses;
  std::map<std::string, long> delaysMs;
  DirectiveOptions taskInfo;
  bool filesGiven = false;
  DirectiveOptions files;
  DirectiveOptions torrent;

  // Applies `text`; false when a line is malformed (then nothing changed).
  bool Apply(const std::string& text);

  // Takes the next scripted status of `function`; false when none is left.
  bool TakeStatus(const std::string& function, int* code);
};
