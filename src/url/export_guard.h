// Runs the body of an exported toolkit function so that no exception (an
// allocation failure) crosses into the C caller: it becomes `status`.
#pragma once

#include <cstdint>

template <typename Body>
std::int64_t RunExported(std::int64_t status_on_exception, Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return status_on_exception;
  }
}
