#include "UpdaterCommandLine.h"

#include <sys/stat.h>

#include <cstring>

namespace zavo {
namespace {

constexpr int kMaxArguments = 3;

}  // namespace

void CopyField(char* field, size_t width, const char* src) {
    if (width == 0) return;
    std::memset(field, 0, width);
    if (src == nullptr) return;
    const size_t n = strnlen(src, width - 1);
    std::memcpy(field, src, n);
}

bool IsExistingFile(const char* path) {
    struct stat st {};
    return path != nullptr && *path != '\0' && ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

UpdaterCommandLine ParseUpdaterCommandLine(int argc, const char* const argv[]) {
    UpdaterCommandLine line;
    for (int i = 1; i < argc && i <= kMaxArguments; ++i) {
        const char* arg = argv[i];
        if (arg == nullptr) continue;
        if (std::strcmp(arg, "-prompt") == 0) {
            line.prompt = true;
        } else if (std::strcmp(arg, "-test_update") == 0) {
            line.testUpdate = true;
        } else if (std::strstr(arg, "http:") != nullptr || IsExistingFile(arg)) {
            CopyField(line.source, sizeof line.source, arg);
        }
    }
    return line;
}

}  // namespace zavo
