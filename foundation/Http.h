// Plain HTTP transfers whose response body goes to a file, and the splitting
// of "http://host/path" URLs. The status code is never examined: an error
// page's body becomes the file like any other. Transfers block the caller.
// Use: char host[1024] = {}; SplitHost(url, host);
//      if (FetchToFile(host, SplitPath(url), file, "") == 1) parse(file);
// Writers keep apart: the body goes to a temporary file beside the
// destination that is renamed into place when the read ends, so a reader never
// sees two transfers' bytes mixed and a transfer that sends nothing leaves an
// older file of the same name as it was.
#pragma once

#include <atomic>
#include <cstddef>

constexpr std::size_t kHostBufferSize = 1024;

namespace zavo {

// Bounds a caller chooses for one transfer. A body longer than maxBodyBytes,
// or a transfer still running at the deadline, fails (result 0, an older file
// of the same name stays), so a reader falls back to its older copy instead
// of parsing a cut document.
struct TransferOptions {
    long long maxBodyBytes = 0;  // 0 or less: no bound of its own
    long deadlineMs = 0;         // connect to last byte; 0 or less: none
};

// Documents (client API answers, the version document): 32 MB, 120 s.
constexpr long long kDocumentMaxBytes = 32LL * 1024 * 1024;
constexpr long kDocumentDeadlineMs = 120 * 1000;

// The bounds of FetchToFile and TransferToFile without options: the document
// bounds unless changed (tests make them small). Thread-safe.
TransferOptions DocumentTransferOptions();
void SetDocumentTransferOptions(const TransferOptions& options);

}  // namespace zavo

// Copies the host of url (after "http://" if present, up to the first "/")
// into host, a buffer of 1,024 bytes; longer hosts are cut at 1,023 bytes.
void SplitHost(const char* url, char* host);

// The path within url (a pointer into url, not a copy): from the first "/"
// after the host to the end, query included; nullptr when there is none.
const char* SplitPath(const char* url);

// GET http://host + path (nullptr or "" asks for "/"; a path that does not
// begin with "/" is refused); host may carry ":port", port 80 otherwise.
// headers: raw header lines each ending in CR LF, or "".
// Returns 0 when no answer came (bad host or path, no connection, connect
// time-out, nothing received within the stall limit, a redirect that could
// not be followed), when the body could not be written (disk full, file-size
// limit) and when it passed the options' size or deadline; 1 when the answer
// came, whatever its status. With 0 an older file of the same name stays as
// it was. With 1 the file holds the body as received: a body cut short or
// stalled mid-way stays cut; a destination that cannot be created is skipped
// (still 1, nothing written). Without options, DocumentTransferOptions().
int FetchToFile(const char* host, const char* path, const char* file, const char* headers);
int FetchToFile(const char* host, const char* path, const char* file, const char* headers,
                const zavo::TransferOptions& options);

// The request queue's transfer. verb "POST" sends body (nullptr counts as
// ""); any other verb sends no body. stop (may be nullptr) is polled after
// each chunk of the body and while waiting: when set, the temporary file is
// deleted, the destination is left as it was and the result is 0. Otherwise
// as FetchToFile.
int TransferToFile(const char* body, const char* verb, const std::atomic<bool>* stop,
                   const char* host, const char* path, const char* file, const char* headers);
int TransferToFile(const char* body, const char* verb, const std::atomic<bool>* stop,
                   const char* host, const char* path, const char* file, const char* headers,
                   const zavo::TransferOptions& options);
