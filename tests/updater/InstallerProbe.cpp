// A stand-in installer program: appends "ran <argv[0]> in <working folder>"
// to the file named by ZAVO_PROBE_MARK, so a test sees how it was started.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int, char* argv[]) {
    const char* mark = std::getenv("ZAVO_PROBE_MARK");
    if (mark == nullptr)
        return 1;
    char folder[4096] = {};
    if (::getcwd(folder, sizeof folder) == nullptr)
        return 1;
    std::FILE* out = std::fopen(mark, "a");
    if (out == nullptr)
        return 1;
    std::fprintf(out, "ran %s in %s\n", argv[0], folder);
    return std::fclose(out) == 0 ? 0 : 1;
}
