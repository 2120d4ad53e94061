// SHA-256 (FIPS 180-4): the fingerprint of pixel data that pictures and
// animations compare, rendered as 64 upper-case hexadecimal digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vek {

std::array<uint32_t, 8> Sha256(const uint8_t* data, size_t length);
// The eight state words, each as 8 upper-case hexadecimal digits.
std::string Sha256Hex(const uint8_t* data, size_t length);

}  // namespace vek
