// Payload words of chart calls as the chart views read and show them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/recording_host.h"

namespace host::chart_words {

// Payload word `index` of a chart call (0 when the payload is shorter).
inline uint32_t Word(const RecordedCall& call, std::size_t index = 0) {
  uint32_t word = 0;
  if (call.value.size() >= (index + 1) * 4) std::memcpy(&word, call.value.data() + index * 4, 4);
  return word;
}

inline std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

template <std::size_t N>
void CopyWords(const RecordedCall& call, std::array<uint32_t, N>* words) {
  for (std::size_t i = 0; i < N; ++i) (*words)[i] = Word(call, i);
}

// "0x1 0x2 ..." for the text view.
template <std::size_t N>
std::string HexWords(const std::array<uint32_t, N>& words) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i) out += (i > 0 ? " " : "") + Hex(words[i]);
  return out;
}

// [1,2,...] for the JSON view, null when not sent.
template <std::size_t N>
std::string JsonWords(bool sent, const std::array<uint32_t, N>& words) {
  if (!sent) return "null";
  std::string out = "[";
  for (std::size_t i = 0; i < N; ++i) out += (i > 0 ? "," : "") + std::to_string(words[i]);
  return out + "]";
}

}  // namespace host::chart_words
