// The local relay for live channels distributed peer to peer: finds a
// running relay_worker or starts one beside this program, and names the
// loopback address a channel is read from. The relay is never stopped by the
// client; it serves every later relay request of the run and beyond.
// Use: zavo::RelayControl relay;                      // /proc, module folder, 127.0.0.3:9014
//      if (relay.EnsureRelay().ok) start(relay.StreamUrl(p2pName));
#pragma once

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zavo {

// The executable name the relay runs under and is looked for by.
constexpr const char kRelayProgramName[] = "relay_worker";
// With this file in the program's folder the relay's output stays on ours.
constexpr const char kRelayDebugFile[] = "p2p.debug";

struct RelayEndpoint {
    std::string address = "127.0.0.3";
    int port = 9014;
};

// One program to start, without a shell.
struct LaunchRequest {
    std::string program;            // full path
    std::vector<std::string> args;  // without the program itself
    bool keepOutput = false;        // false: standard output and error go to /dev/null
};

// Starts request.program detached (own session, reparented so that the
// system reaps it, no descriptors of ours but standard input, output and
// error) and returns its process id, or -1 with *error set when it could not
// be started (exec failure included).
pid_t LaunchDetached(const LaunchRequest& request, std::string* error);

// The first process under procRoot (a /proc layout) whose name is exactly
// name and that is neither a zombie nor dead; its id, or -1.
pid_t FindProcess(const std::string& procRoot, const std::string& name);

// Whether a TCP connection to the endpoint is accepted within timeoutMs.
bool EndpointAccepts(const RelayEndpoint& endpoint, int timeoutMs);

// "http://<address>:<port>/" + name, the name's bytes outside printable
// ASCII and " ", "?", "#", "%" percent-encoded.
std::string RelayStreamUrl(const RelayEndpoint& endpoint, const std::string& name);

enum class RelayState {
    Running,         // a relay was already running and accepts connections
    Launched,        // started now; it runs and accepts connections
    ProgramMissing,  // no executable relay_worker in the program's folder
    LaunchFailed,    // the program could not be started
    NotSeen,         // started, but not running and accepting within the wait
    NotAccepting,    // a relay runs but does not accept connections within the wait
};

struct RelayOutcome {
    RelayState state = RelayState::NotSeen;
    bool ok = false;    // Running or Launched
    pid_t pid = -1;     // the relay's process id when known
    std::string error;  // why not, for the debug log
};

// Where EnsureRelay looks and what it starts; every part can be replaced.
struct RelayEnvironment {
    std::string procRoot = "/proc";
    std::string programFolder;  // folder of relay_worker, ending in "/"; empty: the module folder
    RelayEndpoint endpoint;
    std::function<pid_t(const LaunchRequest&, std::string* error)> launch = &LaunchDetached;
    std::function<bool(const RelayEndpoint&)> accepts = [](const RelayEndpoint& e) {
        return EndpointAccepts(e, 200);
    };
    int waitMs = 5000;  // for the process and its port, after a launch or when found
    int pollMs = 50;
};

class RelayControl {
public:
    explicit RelayControl(RelayEnvironment environment = {});

    // Returns once a relay runs and accepts connections: a running
    // relay_worker launches nothing; otherwise the program is launched once
    // and waited for, at most waitMs. Serialised between callers.
    RelayOutcome EnsureRelay();
    // The address a channel's relay name is read from.
    std::string StreamUrl(const std::string& name) const;
    // The argument the relay is started with.
    std::string ProxyArgument() const;

    const RelayEnvironment& Environment() const { return env_; }

private:
    bool WaitFor(bool needProcess, pid_t* pid);

    RelayEnvironment env_;
    std::mutex mutex_;  // one EnsureRelay at a time
};

}  // namespace zavo

// The process's relay (fixed endpoint, this program's folder): true once it runs.
bool EnsureRelay();
