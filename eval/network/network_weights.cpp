// Reading the network's weight file.
#include "eval/network/network_weights.h"

#include <cstring>
#include <memory>

namespace tarvin {

// The weight file as the build embeds it (generated from eval/network/caro_network.bin).
extern const unsigned char caroNetworkBytes[];
extern const size_t caroNetworkByteCount;

namespace {

// Little-endian fields, read whatever the processor's byte order.
uint32_t readU32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

template <class T>
const unsigned char* readArray(const unsigned char* p, T* out, size_t count) {
  for (size_t i = 0; i < count; ++i, p += sizeof(T)) {
    uint32_t v = 0;
    for (size_t b = 0; b < sizeof(T); ++b) v |= uint32_t{p[b]} << (8 * b);
    out[i] = static_cast<T>(v);
  }
  return p;
}

}  // namespace

bool readNetworkWeights(std::span<const unsigned char> bytes, NetworkWeights& weights) {
  if (bytes.size() != NetworkFileSize) return false;
  const unsigned char* p = bytes.data();
  if (std::memcmp(p, "TVNN", 4) != 0 || readU32(p + 4) != 1 || readU32(p + 8) != NetworkFeatures ||
      readU32(p + 12) != NetworkHidden || readU32(p + 16) != PatternClassCount)
    return false;
  p += 20;
  p = readArray(p, &weights.codebook[0][0], size_t{PatternClassCount} * NetworkFeatures);
  p = readArray(p, &weights.hidden[0][0], size_t{NetworkHidden} * 2 * NetworkFeatures);
  p = readArray(p, weights.hiddenBias, NetworkHidden);
  p = readArray(p, weights.output, NetworkHidden);
  readArray(p, &weights.outputBias, 1);
  return true;
}

const NetworkWeights& builtInNetworkWeights() {
  // A built-in file that does not read leaves every weight zero (every position worth 0); the
  // tests check that the built-in file reads.
  static const std::unique_ptr<NetworkWeights> weights = [] {
    auto w = std::make_unique<NetworkWeights>();
    readNetworkWeights({caroNetworkBytes, caroNetworkByteCount}, *w);
    return w;
  }();
  return *weights;
}

}  // namespace tarvin
