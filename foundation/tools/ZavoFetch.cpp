// zavo-fetch URL FILE: fetches an http URL into FILE with FetchToFile, as the
// client does. Exit status 0 when the answer came (whatever its HTTP status),
// 1 when it did not, 2 on bad usage.
#include <cstdio>

#include "Http.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zavo-fetch URL FILE\n");
        return 2;
    }
    char host[kHostBufferSize] = {};
    SplitHost(argv[1], host);
    int result = FetchToFile(host, SplitPath(argv[1]), argv[2], "");
    if (result != 1)
        std::fprintf(stderr, "zavo-fetch: no answer from %s\n", argv[1]);
    return result == 1 ? 0 : 1;
}
