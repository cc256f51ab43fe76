// The response cache: time stamps, cached-document names, the fallback
// lookup of older copies, the daily purge and the seeding from the shipped
// documents in <module folder>/xml.
// Use: a requester owns a 14-byte stamp field, fills it with MakeStamp (once
// or before each request, as its document needs), and reads its document with
// zavo::ReadOrFetch (parse the current copy, else fetch, else fall back).
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace zavo {

enum class StampPrecision {
    Hour,    // "%4d%02d%02d%02d_", 11 characters
    Minute,  // "%4d%02d%02d%02d%02d_", 13 characters
};

constexpr int kStampSize = 14;           // a stamp field: text and terminator
constexpr int kFallbackPrefixSize = 11;  // the characters a fallback lookup takes
constexpr int kDefaultFallbackLimit = 10;

}  // namespace zavo

// Writes a stamp of the current local time into a 14-byte field.
void MakeStamp(zavo::StampPrecision precision, char* stamp);

// pattern is a folder followed by a file pattern with "*" and "?" (for example
// GetCacheFolder() + "*LineList5"). Matching entries are taken in name order;
// index counts from 0 and a larger index gives the last match. On a match,
// copies the first 11 characters of the name into out (at least 14 bytes,
// zeroed by the caller), terminates them and returns true; false when nothing
// matches.
bool FindFallbackStamp(const char* pattern, int index, char* out);

// Writes a new minute stamp into the owner's field, then purges the cache
// folder: a file whose name has a "_"-separated day prefix that is not an hour
// stamp is deleted when its day of the month is before today's, and the
// temporary files of transfers whose process has ended are deleted.
void RenewStampAndPurge(char* stamp);

// Deletes the temporary files of transfers whose process has ended, then
// copies every file of <module folder>/xml into the cache folder, replacing
// files of the same name. Copy errors are ignored; returns true.
bool SeedResponseCache();

namespace zavo {

// The stamp text for a given local time.
void FormatStamp(StampPrecision precision, const std::tm& local, char* stamp);

// Whether a document name or key can be part of a cache file name: no "/",
// "\\", "..", control byte or NUL (names and keys come from network documents).
bool IsCacheNameSafe(std::string_view text);

// The purge rule applied to one folder, with today's day of the month.
void PurgeCacheFolder(const std::string& folder, int today);

// Copies every regular file of shipped into cache (which ends in "/").
void SeedCacheFrom(const std::string& shipped, const std::string& cache);

// The cache file of a document: cache folder, stamp, name and key.
std::string CachePath(const char* stamp, const char* name, const char* key = "");

// What a requester reads through the cache.
struct CachedDocument {
    const char* stamp = "";                     // the owner's stamp field
    const char* name = "";                      // document name, e.g. "LineList"
    const char* key = "";                       // appended key, e.g. a category id; "" for none
    int fallbackLimit = kDefaultFallbackLimit;  // indices 0..limit are tried
};

// The read-or-fetch protocol:
// 1. parse the current file (CachePath); when it parses, done (no request);
// 2. else fetch into it; when the fetch succeeds, the parse of the new file is
//    the result (no fallback follows a successful fetch);
// 3. else try the older copies found by FindFallbackStamp(cache + "*" + name +
//    key, i) for i = 0..fallbackLimit and stop at the first that parses.
// fetch gets the destination path and returns true on success (FetchToFile's
// 1); parse gets a path and returns whether it held the expected document.
// Returns whether some copy parsed; *parsedPath (if given) names it. A name or
// key that IsCacheNameSafe refuses gives false at once: nothing is read,
// fetched or cached.
bool ReadOrFetch(const CachedDocument& doc, const std::function<bool(const char* path)>& fetch,
                 const std::function<bool(const char* path)>& parse,
                 std::string* parsedPath = nullptr);

}  // namespace zavo
