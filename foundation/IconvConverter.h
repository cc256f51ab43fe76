// An iconv conversion descriptor held for the life of one conversion (the
// text helpers keep no state between calls). Internal to the foundation.
// Use: zavo::IconvConverter cv("UTF-16LE", "GBK"); if (cv.ok() && cv.Convert(p, n, out)) ...
#pragma once

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace zavo {

class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvConverter() {
        if (ok())
            iconv_close(cd_);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in; false (out unchanged) when any byte is refused.
    bool Convert(const char* in, size_t size, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[64];
        std::string result;
        char* src = const_cast<char*>(in);
        size_t left = size;
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof buf;
            size_t r = iconv(cd_, &src, &left, &dst, &room);
            result.append(buf, static_cast<size_t>(dst - buf));
            if (r == static_cast<size_t>(-1) && errno != E2BIG)
                return false;
        }
        out += result;
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace zavo
