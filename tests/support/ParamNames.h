// Names of parameterised test cases made from a row's text: its letters and
// digits only (what GoogleTest accepts in a name).
#pragma once

#include <cctype>
#include <string>

namespace zavo::test {

inline std::string AlnumName(const char* text) {
    std::string name;
    for (const char* c = text; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

}  // namespace zavo::test
