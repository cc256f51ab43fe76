// A publisher key pair for tests: signs installer bytes the way the release
// tooling does (Ed25519, signature as 128 hex digits and a newline).
#pragma once

#include <cstdint>
#include <string>

namespace zavo::test {

class SigningKey {
public:
    explicit SigningKey(uint8_t seed);
    std::string PublicHex() const;
    std::string SignatureText(const std::string& bytes) const;

private:
    uint8_t private_[32];
    uint8_t public_[32];
};

std::string ToHex(const uint8_t* data, size_t size);

}  // namespace zavo::test
