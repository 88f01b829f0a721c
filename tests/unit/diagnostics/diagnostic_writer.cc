// A program that writes diagnostic lines through the real facility, for the
// tests that need a process of their own (the facility's destination is
// chosen when the process loads it).
//
//   diagnostic_writer parallel <threads> <lines> <bytes>
//       each thread writes <lines> lines whose message fills the line to
//       <bytes> bytes with one letter per thread;
//   diagnostic_writer text <message>
//       writes one line with <message> as its text.
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Common/diagnostics.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "text") == 0) {
    veltro::WriteDiagnostic("../tests/writer", 7, "Text", "%s", argv[2]);
    return 0;
  }
  if (argc != 5 || std::strcmp(argv[1], "parallel") != 0) return 2;
  const int threads = std::atoi(argv[2]);
  const int lines = std::atoi(argv[3]);
  const size_t bytes = static_cast<size_t>(std::atol(argv[4]));
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([=] {
      for (int i = 0; i < lines; ++i) {
        // The prefix "<thread id> ../tests/writer <i> Writer " comes first;
        // the message fills the rest approximately to `bytes`.
        std::string message(bytes > 64 ? bytes - 64 : 1, static_cast<char>('a' + t));
        veltro::WriteDiagnostic("../tests/writer", i, "Writer", "%d %s", t, message.c_str());
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  return 0;
}
