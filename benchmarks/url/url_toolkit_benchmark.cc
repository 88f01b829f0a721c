// parse_url_u and parse_filename_u over a corpus of URLs (one a line,
// UTF-8, written by make_corpus.js).  One iteration parses the whole corpus;
// items per second counts URLs.  run.sh sets the corpus path and compares
// the figures with Node's URL parser on the same file.
//
//   url_toolkit_benchmark --corpus=<file> [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host_text/host_text.h"
#include "veltro/url_toolkit.h"

namespace {

std::vector<std::wstring>& Corpus() {
  static std::vector<std::wstring> corpus;
  return corpus;
}

bool LoadCorpus(const char* path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) Corpus().push_back(string_2_wstring(line));
  }
  return !Corpus().empty();
}

void BM_parse_url_u(benchmark::State& state) {
  std::unique_ptr<url_info> info(new url_info());
  std::size_t parsed = 0;
  for (auto _ : state) {
    for (const std::wstring& url : Corpus()) {
      parsed += parse_url_u(url.data(), url.size(), 0, info.get()) == 0;
    }
    benchmark::DoNotOptimize(info.get());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Corpus().size()));
  state.counters["parsed_share"] = static_cast<double>(parsed) / (state.iterations() * Corpus().size());
}
BENCHMARK(BM_parse_url_u)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_parse_filename_u(benchmark::State& state) {
  wchar_t name[4096];
  std::size_t named = 0;
  for (auto _ : state) {
    for (const std::wstring& url : Corpus()) {
      size_t capacity = sizeof name / sizeof name[0];
      named += parse_filename_u(name, &capacity, url.data(), url.size(), 0) == 0;
    }
    benchmark::DoNotOptimize(name);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * Corpus().size()));
  state.counters["named_share"] = static_cast<double>(named) / (state.iterations() * Corpus().size());
}
BENCHMARK(BM_parse_filename_u)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const char* corpus = nullptr;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--corpus=", 9) == 0) {
      corpus = argv[i] + 9;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (corpus == nullptr || !LoadCorpus(corpus)) {
    std::fprintf(stderr, "usage: %s --corpus=<file of URLs> [benchmark flags]\n", argv[0]);
    return 2;
  }
  int rest_count = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
