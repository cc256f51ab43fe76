// A program that installs ZavoTV's crash handler and then fails the way its argument says;
// the crash tests run it and look at the report it leaves.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CrashReport.h"

namespace {

[[gnu::noinline]] void Fault() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

[[gnu::noinline]] void Throw(const char* what) {
    throw std::runtime_error(what);
}
// An exception that leaves a noexcept function ends in std::terminate.
void ThrowThrough(const char* what) noexcept {
    Throw(what);
}

}  // namespace

int main(int argc, char** argv) {
    // No core files in the test tree.
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
    zavo::InstallCrashHandler(argv[0]);
    zavo::PrepareDumpFolder(zavo::DefaultDumpFolder());
    const char* how = argc > 1 ? argv[1] : "segv";
    if (std::strcmp(how, "segv") == 0) {
        Fault();
    } else if (std::strcmp(how, "thread") == 0) {
        std::thread([] { Fault(); }).join();
    } else if (std::strcmp(how, "threads") == 0) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) threads.emplace_back([] { Fault(); });
        for (auto& t : threads) t.join();
    } else if (std::strcmp(how, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(how, "terminate") == 0) {
        ThrowThrough(how);
    } else if (std::strcmp(how, "fpe") == 0) {
        std::raise(SIGFPE);
    }
    return 0;
}
