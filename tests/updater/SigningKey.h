// A publisher key pair for tests: signs installers the way the release
// tooling does (Ed25519 over "zavo-update-1\n", the version, "\n", the
// installer's SHA-512 in lower-case hex and "\n"; the signature as 128 hex
// digits and a newline). Written apart from the updater's own code, so a
// mistake there does not repeat here.
#pragma once

#include <cstdint>
#include <string>

namespace zavo::test {

class SigningKey {
public:
    explicit SigningKey(uint8_t seed);
    std::string PublicHex() const;
    // The signature file of bytes offered as version.
    std::string SignatureText(const std::string& version, const std::string& bytes) const;
    // A signature file over message itself (the bytes of an installer alone,
    // for instance, which no longer verifies).
    std::string SignMessage(const std::string& message) const;

private:
    uint8_t private_[32];
    uint8_t public_[32];
};

std::string ToHex(const uint8_t* data, size_t size);

// "zavo-update-1\n" + version + "\n" + SHA-512 hex of bytes + "\n".
std::string SignedText(const std::string& version, const std::string& bytes);

}  // namespace zavo::test
