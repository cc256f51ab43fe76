/*
 * Writes one text report when the process dies of a fatal signal or an unhandled exception, then
 * lets the default action end it. InstallCrashHandler fills the static buffers first and registers
 * the handlers last; PrepareDumpFolder later redirects the reports. At crash time OnFatalSignal or
 * OnTerminate passes through TakeReport, and the winner calls WriteReport. Code on that path must
 * not allocate, lock or use stdio, hence the Text helper and the date arithmetic done by hand.
 */
#include "CrashReport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "Folders.h"

namespace zavo {

namespace {

constexpr std::size_t kPathSize = 1024;
constexpr int kMaxFrames = 64;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Set before any crash, read by the handler: plain buffers, no allocation at crash time.
char g_dumpFolder[kPathSize];
// Used for reports as long as g_dumpFolder is empty.
char g_programFolder[kPathSize];
char g_programName[256];
long g_utcOffsetSeconds = 0;             // local time = UTC + offset, taken at installation
std::atomic<long> g_reportingThread{0};  // the thread writing the one report, 0 before
// Static to spare the signal stack. It needs no lock, because TakeReport lets a single thread
// through to WriteReport.
char g_fileName[kPathSize];

// ---- Async-signal-safe text helpers -----------------------------------------------------

struct Text {
    char* buf;
    std::size_t size;
    std::size_t len = 0;
    // Text that does not fit is cut off, and the buffer stays terminated. size must be at least 1.
    void Add(const char* s) {
        while (*s && len + 1 < size) buf[len++] = *s++;
        buf[len] = '\0';
    }
    // Digits come out lowest first, are padded with zeros up to width and then reversed: 7 with
    // width 2 gives "07". The do loop makes 0 print one digit. base may be at most 16.
    void AddNumber(unsigned long v, int width = 0, int base = 10) {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v % static_cast<unsigned>(base)];
            v /= static_cast<unsigned>(base);
        } while (v && n < 31);
        while (n < width && n < 31) digits[n++] = '0';
        char out[33];
        for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
        out[n] = '\0';
        Add(out);
    }
};

void WriteAll(int fd, const char* s, std::size_t n) {
    while (n > 0) {
        // write may take part of the data or be interrupted by a signal; both cases continue with
        // the rest. Any other failure gives up, as nothing can be reported from here.
        const ssize_t w = ::write(fd, s, n);
        if (w <= 0) {
            if (w < 0 && errno == EINTR)
                continue;
            return;
        }
        s += w;
        n -= static_cast<std::size_t>(w);
    }
}

void WriteText(int fd, const char* s) {
    WriteAll(fd, s, std::strlen(s));
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(long z, int* month, int* day) {
    // Shifts the origin to 1 March of year 0, so that the leap day falls at the end of a counted
    // year. Day 0 gives doy 306 and mp 10, hence day 1 of month 1.
    z += 719468;
    // One era is 400 years, or 146097 days. The adjustment rounds negative days down, which keeps
    // doe within 0 to 146096.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGILL:
            return "SIGILL";
        case SIGFPE:
            return "SIGFPE";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

void WriteReport(int sig, const void* address, const char* why) {
    MakeDumpFileName(g_fileName, sizeof g_fileName);
    // O_EXCL and O_NOFOLLOW refuse a name that already exists, links included, so no other file is
    // overwritten. Mode 0600 keeps the memory layout in the report private to the user.
    const int fd = ::open(g_fileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;  // lost silently; the default action still follows
    char line[512];
    Text t{line, sizeof line};
    t.Add("ZavoTV crash report\n");
    t.Add(why);
    t.Add(": ");
    t.Add(SignalName(sig));
    t.Add(" (signal ");
    t.AddNumber(static_cast<unsigned long>(sig));
    t.Add(")\naddress: 0x");
    t.AddNumber(reinterpret_cast<unsigned long>(address), 0, 16);
    t.Add("\nprocess: ");
    t.AddNumber(static_cast<unsigned long>(::getpid()));
    t.Add("\nthread: ");
    t.AddNumber(static_cast<unsigned long>(::syscall(SYS_gettid)));
    t.Add("\n\nframes:\n");
    // Written before the stack is walked, so the signal and address are already in the file if
    // backtrace itself crashes.
    WriteText(fd, line);
    void* frames[kMaxFrames];
    const int n = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, n, fd);
    // Frame addresses change with each load of a position-independent module; the mappings allow
    // them to be turned back into module offsets.
    WriteText(fd, "\nmaps:\n");
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buf[4096];
        ssize_t r;
        while ((r = ::read(maps, buf, sizeof buf)) > 0)
            WriteAll(fd, buf, static_cast<std::size_t>(r));
        ::close(maps);
    }
    ::fsync(fd);
    ::close(fd);
}

// One report per process: the first thread writes it; another crashing thread waits for
// the process to end.
bool TakeReport() {
    const long self = ::syscall(SYS_gettid);
    long expected = 0;
    // On failure the exchange stores the current holder in expected, which tells this thread's own
    // second entry from another thread's crash.
    if (g_reportingThread.compare_exchange_strong(expected, self))
        return true;
    if (expected == self)
        return false;  // this thread's own re-raise (terminate, abort)
    // pause returns after any handled signal, hence the loop. Returning instead would let this
    // thread end the process before the report is complete.
    for (;;) ::pause();
}

// The signal is blocked while its handler runs, so the raise at the end stays pending and takes
// effect, with the default action, on return. A different fatal signal during WriteReport enters
// again, gets false from TakeReport and ends the process.
void OnFatalSignal(int sig, siginfo_t* info, void*) {
    if (TakeReport())
        WriteReport(sig, info ? info->si_addr : nullptr, "fatal signal");
    // The default action, so the system's core handling follows.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void OnTerminate() {
    if (TakeReport())
        WriteReport(SIGABRT, nullptr, "unhandled exception (terminate)");
    // abort raises SIGABRT, which would otherwise go through OnFatalSignal first.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGABRT, &dfl, nullptr);
    std::abort();
}

void CopyInto(char* dst, std::size_t size, const std::string& src) {
    std::snprintf(dst, size, "%s", src.c_str());
}

}  // namespace

std::string DefaultDumpFolder() {
    // $XDG_STATE_HOME/ZavoTV/dumps by the rule of our folders: a link or another
    // user's folder in the place of either level gives a private one made with mkdtemp.
    return UseOwnFolder(std::string(GetStateFolder()) + "dumps", "dumps");
}

// Must produce the same pattern as MakeDumpFileName, but uses snprintf and std::string and so does
// not belong in the handler. tm_mon counts from 0. Milliseconds have at least two digits: 7 gives
// "07", 123 stays "123".
std::string FormatDumpFileName(const std::string& folder, const std::string& program,
                               const std::tm& local, int milliseconds) {
    char name[kPathSize * 2];
    std::snprintf(name, sizeof name, "%s/%s.%02d月%02d日%02d时%02d分%02d秒%02d毫秒dmp.xml",
                  folder.c_str(), program.c_str(), local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, milliseconds);
    return name;
}

const char* DumpFolder() {
    return g_dumpFolder;
}

void MakeDumpFileName(char* buf, std::size_t size) {
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    // localtime_r is not async-signal-safe, so the offset stored at installation is added instead.
    const long local = static_cast<long>(now.tv_sec) + g_utcOffsetSeconds;
    long days = local / 86400;
    long secs = local % 86400;
    // Division truncates towards zero, so a time before 1970 needs a borrow: -1 becomes day -1,
    // second 86399.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int month = 1, day = 1;
    CivilFromDays(days, &month, &day);
    Text t{buf, size};
    t.Add(g_dumpFolder[0] ? g_dumpFolder : g_programFolder);
    t.Add("/");
    t.Add(g_programName);
    t.Add(".");
    // For example, secs = 25689 gives 07, 08 and 09 for hour, minute and second.
    const struct {
        long value;
        const char* unit;
    } parts[] = {{month, "月"},          {day, "日"},       {secs / 3600, "时"},
                 {secs / 60 % 60, "分"}, {secs % 60, "秒"}, {now.tv_nsec / 1000000, "毫秒"}};
    for (const auto& p : parts) {
        t.AddNumber(static_cast<unsigned long>(p.value), 2);
        t.Add(p.unit);
    }
    t.Add("dmp.xml");
}

void PrepareDumpFolder(const std::string& folder) {
    // Each missing level is made private to the user.
    for (std::size_t at = 1; at != std::string::npos; at = folder.find('/', at + 1)) {
        ::mkdir(folder.substr(0, at).c_str(), 0700);
    }
    ::mkdir(folder.c_str(), 0700);
    struct stat st;
    // The mkdir results are ignored, since existing levels fail as well; this check decides. If it
    // fails, the earlier folder stays in use.
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        ::access(folder.c_str(), W_OK) == 0) {
        CopyInto(g_dumpFolder, sizeof g_dumpFolder, folder);
    }
}

void InstallCrashHandler(const std::string& programPath) {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // "/opt/a/tv" splits into "/opt/a" and "tv"; a bare name gets the folder ".".
    const std::size_t slash = programPath.find_last_of("/\\");
    CopyInto(g_programFolder, sizeof g_programFolder,
             slash == std::string::npos ? std::string(".") : programPath.substr(0, slash));
    CopyInto(g_programName, sizeof g_programName,
             slash == std::string::npos ? programPath : programPath.substr(slash + 1));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    g_utcOffsetSeconds = local.tm_gmtoff;

    // backtrace loads its unwinder on first use, which must not happen inside the handler.
    void* prime[2];
    ::backtrace(prime, 2);

    // Lets the handler run after a stack overflow on this thread, when the normal stack has no
    // room left. The kernel keeps the pointer, so the buffer must be static.
    static char altStack[64 * 1024];
    stack_t ss = {};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Registered after the buffers, the offset and the stack are ready, because a crash may use
    // them from here on.
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
    std::set_terminate(OnTerminate);
}

}  // namespace zavo
