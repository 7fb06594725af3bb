// The network's weights as the engine uses them: the codebook of pattern classes and the two
// layers of the head, in the integers the training scripts export (tools/tune/export_network.py,
// format in docs/network.md), read once from the weight file built into the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "eval/network/network_features.h"
#include "eval/network/network_kernels.h"

namespace tarvin {

struct NetworkWeights {
  alignas(64) int16_t codebook[PatternClassCount][NetworkFeatures];
  // Hidden unit by hidden unit: the side to move's features first, then the other side's.
  alignas(64) int16_t hidden[NetworkHidden][2 * NetworkFeatures];
  int32_t hiddenBias[NetworkHidden];
  int16_t output[NetworkHidden];
  int32_t outputBias;
};

// Size of a weight file: the header (magic, version, three sizes) and the weights.
constexpr size_t NetworkFileSize =
    20 + sizeof(int16_t) * (PatternClassCount * NetworkFeatures + NetworkHidden * 2 * NetworkFeatures) +
    sizeof(int32_t) * NetworkHidden + sizeof(int16_t) * NetworkHidden + sizeof(int32_t);

// Reads a weight file into `weights`. False, with `weights` untouched, when the bytes are not a
// weight file of this network's shape.
bool readNetworkWeights(std::span<const unsigned char> bytes, NetworkWeights& weights);

// The weights built into the program, read on first use and read-only after it.
const NetworkWeights& builtInNetworkWeights();

}  // namespace tarvin
