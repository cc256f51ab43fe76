#include "Base64.h"

#include <nettle/base64.h>

#include <cstring>
#include <vector>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

}  // namespace

int Base64Encode(char* out, const unsigned char* data, int length) {
    if (data == nullptr || length < 0)
        return -1;
    size_t n = static_cast<size_t>(length);
    size_t encoded = BASE64_ENCODE_RAW_LENGTH(n);
    if (encoded > 0x7FFFFFFF)
        return -1;
    if (out != nullptr) {
        base64_encode_raw(out, n, data);
        out[encoded] = '\0';
    }
    return static_cast<int>(encoded);
}

int Base64Decode(unsigned char* out, const char* text, int length) {
    if (text == nullptr || length < 0)
        return -1;
    size_t begin = 0;
    size_t end = static_cast<size_t>(length);
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    if ((end - begin) % 4 != 0)
        return -2;
    size_t symbols = end - begin;  // characters before the first "="
    for (size_t i = begin; i < end; ++i) {
        if (text[i] == '=') {
            if (symbols == end - begin)
                symbols = i - begin;
        } else if (!InAlphabet(text[i])) {
            return -2;
        }
    }
    size_t count = symbols * 6 / 8;
    if (out == nullptr || count == 0)
        return static_cast<int>(count);
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::vector<uint8_t> decoded(BASE64_DECODE_LENGTH(symbols) + 1);
    size_t written = decoded.size();
    if (!base64_decode_update(&ctx, &written, decoded.data(), symbols, text + begin))
        return -2;
    if (written > count)
        written = count;
    std::memcpy(out, decoded.data(), written);
    return static_cast<int>(written);
}
