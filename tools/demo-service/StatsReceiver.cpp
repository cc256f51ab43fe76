#include "StatsReceiver.h"

#include <fstream>

#include "DemoCrypto.h"

namespace zavo::demo {
namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

}  // namespace

StatsReceiver::StatsReceiver(std::string logPath, std::string appKey, std::string secret)
    : path_(std::move(logPath)), appKey_(std::move(appKey)), secret_(std::move(secret)) {}

std::string StatsReceiver::Signature(const std::string& appKey, const std::string& secret, const std::string& text) {
    std::string h = Md5Hex(appKey + "Raw" + Md5Hex(text));
    return Sha1HexUpper(secret + h + secret);
}

std::string StatsReceiver::Event(const std::string& contentType, const std::string& body) {
    const std::string verdict = contentType == kEventsContentType && !body.empty() ? "ok" : "bad-body";
    Append("events", verdict, body);
    return verdict;
}

void StatsReceiver::Feedback(const std::string& text) { Append("feedback", "ok", text); }

std::string StatsReceiver::Analytics(const std::string& ak, const std::string& s, const std::string& contentType,
                                     bool parsed, const std::vector<Part>& parts) {
    std::string text;
    for (const Part& p : parts) text += p.content;
    std::string verdict;
    if (contentType != "multipart/form-data; boundary=" + ak || !parsed || parts.size() != 1 ||
        parts[0].name != "Raw" || parts[0].contentType != "text/plain; charset=UTF-8") {
        verdict = "bad-body";
    } else if (ak != appKey_) {
        verdict = "bad-key";
    } else if (s != Signature(appKey_, secret_, text)) {
        verdict = "bad-signature";
    } else {
        verdict = "ok";
    }
    Append("analytics", verdict, text);
    return verdict;
}

void StatsReceiver::Append(const char* receiver, const std::string& verdict, const std::string& text) {
    std::lock_guard<std::mutex> hold(lock_);
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << receiver << '\t' << verdict << '\t' << Escaped(text) << '\n';
}

}  // namespace zavo::demo
