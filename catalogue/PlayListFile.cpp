/*
 * Turns play list entries into XML text and back, and replaces the file on disk. Reading goes from
 * the parsed document through ListOf, which checks root and version, to FindFields and the fixed
 * records. Each writer builds the complete text in memory first and hands it to Replace, the one
 * place that touches the file. The member state_ links the two sides: Load, SaveMerged and
 * StoreResume set it from what they find, and Replace consults it to decide whether the old file
 * must be kept aside. SaveAll does not read, so it relies on the state an earlier call left.
 */
#include "PlayListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "BoundedCopy.h"
#include "DebugLog.h"
#include "RecordText.h"
#include "XmlFields.h"

namespace zavo {
namespace {

// One hook for the whole process, shared by every PlayListFile. As a local static it is built on
// first use, whatever the order in which other statics start.
std::function<void(PlayListFile::WriteStep)>& WriteStepHook() {
    static std::function<void(PlayListFile::WriteStep)> hook;
    return hook;
}

void Step(PlayListFile::WriteStep step) {
    if (WriteStepHook())
        WriteStepHook()(step);
}

// Texts are kept exactly: markup characters and carriage returns as entities
// (the parser turns a raw one into a line feed), and a leading white-space
// character too, since the parser drops a text made only of white space.
void AppendEscaped(std::string& out, const char* text, bool attribute = false) {
    // The double quote matters only in attributes, which AppendNode encloses in double quotes.
    const char* special = attribute ? "&<>\r\"" : "&<>\r";
    std::size_t i = 0;
    // The cast is needed because GBK bytes are negative where char is signed, and isspace is
    // undefined for them. A title of two spaces becomes "&#32;" and one plain space. A leading
    // carriage return is left to the loop, which has its own case.
    if (std::isspace(static_cast<unsigned char>(text[0])) && text[0] != '\r') {
        out += "&#";
        out += std::to_string(static_cast<int>(text[0]));
        out += ';';
        i = 1;
    }
    for (;;) {
        // The run stops at a special character or at the terminator, so the switch meets nothing
        // else and its default can only be the quote. For "a&b" the loop copies "a", writes the
        // entity, copies "b" and returns at the terminator.
        std::size_t run = std::strcspn(text + i, special);
        out.append(text + i, run);
        i += run;
        switch (text[i]) {
            case '\0':
                return;
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += "&quot;";
                break;
        }
        ++i;
    }
}

// The name goes out unescaped, so it must be a valid element name; only the text is escaped.
void AppendText(std::string& out, const char* name, const char* text) {
    out += '<';
    out += name;
    out += '>';
    AppendEscaped(out, text);
    out += "</";
    out += name;
    out += '>';
}

void AppendInt(std::string& out, const char* name, int value) {
    out += '<';
    out += name;
    out += '>';
    out += std::to_string(value);
    out += "</";
    out += name;
    out += '>';
}

// The element name depends on the place: "videolist" at the top level, "listitem" inside a group.
// The readers find the fields by name, so these names must agree with kNames in ReadVideo.
void AppendVideo(std::string& out, const char* element, const PlayItem& v) {
    out += '<';
    out += element;
    out += '>';
    AppendText(out, "id", v.id);
    AppendText(out, "title", v.title);
    AppendText(out, "url", v.url);
    AppendText(out, "p2p", v.p2p);
    AppendInt(out, "switch", v.switchMode);
    AppendInt(out, "last", v.last);
    AppendInt(out, "memorytime", v.memorytime);
    AppendInt(out, "isplay", v.isplay);
    AppendInt(out, "islocal", v.islocal);
    out += "</";
    out += element;
    out += '>';
}

// A group's opening and its nine fields; the caller writes the episodes and
// closes it with kGroupEnd.
void AppendGroupStart(std::string& out, const SeriesInfo& s) {
    // Exactly nine elements must precede the inner "videolist", because EpisodesOf takes the tenth
    // child by position. A field added here moves the episodes out of its reach.
    out += "<parvideolist>";
    AppendText(out, "id", s.id);
    AppendText(out, "title", s.title);
    AppendText(out, "url", s.url);
    AppendText(out, "p2p", s.p2p);
    AppendInt(out, "switch", s.switchMode);
    AppendInt(out, "last", s.last);
    AppendInt(out, "total", s.total);
    AppendInt(out, "size", s.size);
    AppendInt(out, "islocal", s.islocal);
    out += "<videolist>";
}
constexpr const char* kGroupEnd = "</videolist></parvideolist>";

// Relies on the entry holding exactly one record: without a series the video is dereferenced
// untested, and so is the video of each episode.
void AppendEntry(std::string& out, const PlayListEntry& e) {
    if (!e.IsSeries()) {
        AppendVideo(out, "videolist", *e.video);
        return;
    }
    AppendGroupStart(out, *e.series);
    for (const auto& episode : e.episodes) AppendVideo(out, "listitem", *episode->video);
    out += kGroupEnd;
}

// The number must equal kVersion, or ListOf refuses the file just written. The version element
// also has to stay first, since the list is looked up as root's second child.
constexpr const char* kHead = "<root><xmlversonnum>20131131</xmlversonnum><list>";
constexpr const char* kTail = "</list></root>\n";

// Writes a node of a read document back as it was.
void AppendNode(std::string& out, const tinyxml2::XMLNode* node) {
    if (const tinyxml2::XMLElement* e = node->ToElement()) {
        out += '<';
        out += e->Name();
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next()) {
            out += ' ';
            out += a->Name();
            out += "=\"";
            AppendEscaped(out, a->Value(), true);
            out += '"';
        }
        out += '>';
        // Recurses in document order, so elements the records know nothing of survive a rewrite.
        // An empty element comes out as an opening and closing pair, which parses the same.
        for (const tinyxml2::XMLNode* c = e->FirstChild(); c != nullptr; c = c->NextSibling())
            AppendNode(out, c);
        out += "</";
        out += e->Name();
        out += '>';
    } else if (const tinyxml2::XMLText* t = node->ToText()) {
        // CDATA goes out raw, because entities inside it would not be decoded on the next read.
        if (t->CData()) {
            out += "<![CDATA[";
            out += t->Value();
            out += "]]>";
        } else {
            AppendEscaped(out, t->Value());
        }
    } else if (node->ToComment() != nullptr) {
        out += "<!--";
        out += node->Value();
        out += "-->";
    }
    // Declarations and unknown nodes carry nothing of the play list.
}

// The element's child number index (counting from 0), or nullptr.
const tinyxml2::XMLElement* ChildAt(const tinyxml2::XMLElement* parent, int index) {
    const tinyxml2::XMLElement* c = parent->FirstChildElement();
    for (int i = 0; c != nullptr && i < index; ++i) c = c->NextSiblingElement();
    return c;
}

// The list element of a valid play list, or nullptr with valid false.
const tinyxml2::XMLElement* ListOf(const tinyxml2::XMLDocument& doc, bool* valid) {
    const tinyxml2::XMLElement* root = doc.RootElement();
    *valid = false;
    if (root == nullptr || std::strcmp(root->Name(), "root") != 0 ||
        root->FirstChildElement() == nullptr)
        return nullptr;
    char version[kFieldBufferSize] = {};
    FindElementText(root, "xmlversonnum", version);
    if (std::strcmp(version, PlayListFile::kVersion) != 0)
        return nullptr;
    *valid = true;
    // The second child is taken whatever its name. A root holding the version alone gives nullptr
    // with valid true, meaning an empty list, so callers test valid before the pointer.
    return ChildAt(root, 1);
}

// Finds the named fields in one pass along the field reader's walk (the
// element itself, then first children, else next siblings; never back up),
// so each is the element FindElementText would find. texts[i] is the text of
// the field (its first child's value, "" without one), nullptr when absent.
template <int N>
void FindFields(const tinyxml2::XMLElement* start, const char* const (&names)[N],
                const char* (&texts)[N]) {
    // The nullptr marks a field as still wanted: the first element of a name wins and later ones
    // are passed over. Counting down left ends the walk as soon as all are found.
    for (const char*& t : texts) t = nullptr;
    int left = N;
    for (const tinyxml2::XMLElement* e = start; e != nullptr && left > 0;) {
        const char* name = e->Name();
        for (int i = 0; i < N; ++i) {
            if (texts[i] == nullptr && std::strcmp(name, names[i]) == 0) {
                const tinyxml2::XMLNode* child = e->FirstChild();
                texts[i] = child != nullptr && child->Value() != nullptr ? child->Value() : "";
                --left;
                break;
            }
        }
        // An element with children is entered and never left again, so whatever follows it among
        // its siblings is not visited. That is why a group's own fields have to stand before its
        // episodes.
        const tinyxml2::XMLElement* next = e->FirstChildElement();
        e = next != nullptr ? next : e->NextSiblingElement();
    }
}

// Copies an address or id, refusing one that does not fit (a cut address
// would name something else).
bool CopyWhole(char* field, const char* text) {
    // An absent field is no failure; the record keeps the empty text it was cleared to.
    if (text == nullptr)
        return true;
    // The scan is bounded, so an overlong text is not measured to its end. One byte is reserved
    // for the terminator: a text of kRecordTextSize - 1 bytes fits, one byte more is refused.
    std::size_t n = strnlen(text, kRecordTextSize);
    if (n >= static_cast<std::size_t>(kRecordTextSize))
        return false;
    std::memcpy(field, text, n);
    field[n] = '\0';
    return true;
}

// A display text is cut before a whole GBK character instead.
void CopyTitle(char* field, const char* text) {
    if (text != nullptr)
        CopyGbkText(field, kRecordTextSize, text);
}

// Leading decimal digits after optional white space and sign, clamped; as
// FindElementInt reads them.
int ToInt(const char* text) {
    if (text == nullptr)
        return 0;
    // strtoll itself saturates, so even a number too long for long long is clamped in the right
    // direction. "3000000000" gives 2147483647, "12abc" gives 12, and a text without digits gives
    // 0.
    long long n = std::strtoll(text, nullptr, 10);
    return static_cast<int>(n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : n);
}

// An absent field reads as 0, so an element without islocal counts as one with islocal 0.
int ReadInt(const tinyxml2::XMLElement* e, const char* name) {
    const char* const names[] = {name};
    const char* texts[1];
    FindFields(e, names, texts);
    return ToInt(texts[0]);
}

bool Passes(int filter, int islocal) {
    return filter == 2 || islocal == filter;
}

bool IsNamed(const tinyxml2::XMLElement* e, const char* name) {
    return e != nullptr && std::strcmp(e->Name(), name) == 0;
}

// The episodes element of a group: its tenth child, when named "videolist".
const tinyxml2::XMLElement* EpisodesOf(const tinyxml2::XMLElement* group) {
    // A group with a different number of elements ahead of its "videolist" counts as having no
    // episodes.
    const tinyxml2::XMLElement* tenth = ChildAt(group, 9);
    return IsNamed(tenth, "videolist") ? tenth : nullptr;
}

// Appends to out and leaves it untouched for a bad document. A group that fails the filter is
// dropped with its episodes; one that passes stays even if none of its episodes does.
PlayListFile::State Fill(const tinyxml2::XMLDocument& doc, int filter, PlayListEntries& out,
                         std::uint64_t& nextKey) {
    bool valid = false;
    const tinyxml2::XMLElement* list = ListOf(doc, &valid);
    if (!valid)
        return PlayListFile::State::Bad;
    if (list == nullptr)
        return PlayListFile::State::Valid;
    for (const tinyxml2::XMLElement* e = list->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        auto entry = std::make_unique<PlayListEntry>();
        if (IsNamed(e, "videolist")) {
            entry->video.reset(new PlayItem);  // ReadVideo fills every byte
            if (!PlayListFile::ReadVideo(e, *entry->video) ||
                !Passes(filter, entry->video->islocal))
                continue;
        } else if (IsNamed(e, "parvideolist")) {
            entry->series.reset(new SeriesInfo);
            if (!PlayListFile::ReadSeries(e, *entry->series) ||
                !Passes(filter, entry->series->islocal))
                continue;
            if (const tinyxml2::XMLElement* episodes = EpisodesOf(e)) {
                for (const tinyxml2::XMLElement* c = episodes->FirstChildElement(); c != nullptr;
                     c = c->NextSiblingElement()) {
                    auto episode = std::make_unique<PlayListEntry>();
                    episode->video.reset(new PlayItem);
                    if (!PlayListFile::ReadVideo(c, *episode->video) ||
                        !Passes(filter, episode->video->islocal))
                        continue;
                    // Keys are taken only after the checks, so skipped entries use none up.
                    // Episodes are numbered before their group: from nextKey 5, a group with two
                    // episodes gives them 5 and 6 and takes 7 itself.
                    episode->key = nextKey++;
                    // The pointer stays good when entry is moved into out below, since the move
                    // hands over the owner and not the object.
                    episode->group = entry.get();
                    entry->episodes.push_back(std::move(episode));
                }
            }
        } else {
            continue;
        }
        entry->key = nextKey++;
        out.push_back(std::move(entry));
    }
    return PlayListFile::State::Valid;
}

// The first entry of the list (top level) of the given kind that matches and
// is not in written yet.
template <typename Probe>
PlayListEntry* FirstUnwritten(const PlayListEntries& list, const Probe& probe,
                              const std::vector<const PlayListEntry*>& written) {
    // Passing over written entries pairs duplicates in order: if the file and the list both hold
    // two videos with one id, the first goes with the first and the second with the second. The
    // type of the probe selects videos or groups. SaveMerged also calls this with a group's
    // episodes.
    for (const auto& e : list) {
        bool done = false;
        for (const PlayListEntry* w : written) done = done || w == e.get();
        if (done)
            continue;
        if constexpr (std::is_same_v<Probe, PlayItem>) {
            if (!e->IsSeries() && PlayListFile::Matches(probe, *e->video))
                return e.get();
        } else {
            if (e->IsSeries() && PlayListFile::Matches(probe, *e->series))
                return e.get();
        }
    }
    return nullptr;
}

bool Contains(const std::vector<const PlayListEntry*>& written, const PlayListEntry* e) {
    for (const PlayListEntry* w : written)
        if (w == e)
            return true;
    return false;
}

// Reports existence apart from success, so callers can tell Missing from Bad. An empty file exists
// but does not parse, and is therefore Bad.
bool LoadDocument(const std::string& path, tinyxml2::XMLDocument& doc, bool* exists) {
    struct stat st;
    *exists = ::stat(path.c_str(), &st) == 0;
    return *exists && doc.LoadFile(path.c_str()) == tinyxml2::XML_SUCCESS;
}

}  // namespace

PlayListFile::PlayListFile(std::string path) : path_(std::move(path)) {}

void PlayListFile::SetWriteStepHook(std::function<void(WriteStep)> hook) {
    // An empty function removes the hook again.
    WriteStepHook() = std::move(hook);
}

// The probe alone decides which key is compared; the candidate's islocal is not looked at.
// Swapping the arguments can therefore change the answer. A probe with an empty id and url "u"
// matches a candidate with that url, whatever the candidate's id.
bool PlayListFile::Matches(const PlayItem& probe, const PlayItem& candidate) {
    if (probe.islocal == 1 || probe.id[0] == '\0')
        return probe.url[0] != '\0' && std::strcmp(probe.url, candidate.url) == 0;
    return std::strcmp(probe.id, candidate.id) == 0;
}

bool PlayListFile::Matches(const SeriesInfo& probe, const SeriesInfo& candidate) {
    if (probe.islocal == 1 || probe.id[0] == '\0')
        return probe.url[0] != '\0' && std::strcmp(probe.url, candidate.url) == 0;
    return std::strcmp(probe.id, candidate.id) == 0;
}

namespace {

// The six fields videos and groups share, from texts found in that order:
// id, title, url, p2p, switch, last.
template <typename Record>
bool FillShared(const char* const* t, Record& r) {
    // The texts that may be refused come first. On false the record is only partly filled, with
    // title and numbers still cleared.
    if (!CopyWhole(r.id, t[0]) || !CopyWhole(r.url, t[2]) || !CopyWhole(r.p2p, t[3]))
        return false;
    CopyTitle(r.title, t[1]);
    r.switchMode = ToInt(t[4]);
    r.last = ToInt(t[5]);
    return true;
}

}  // namespace

bool PlayListFile::ReadVideo(const tinyxml2::XMLElement* e, PlayItem& v) {
    // The order is fixed by the indexes below: FillShared takes the first six, and the last three
    // are read as t[6] to t[8].
    static const char* const kNames[] = {"id",   "title",      "url",    "p2p",    "switch",
                                         "last", "memorytime", "isplay", "islocal"};
    const char* t[9];
    FindFields(e, kNames, t);
    // Callers pass records from a plain new, so this clearing is what gives absent fields their
    // empty text.
    v = PlayItem{};
    if (!FillShared(t, v))
        return false;
    v.memorytime = ToInt(t[6]);
    v.isplay = ToInt(t[7]);
    v.islocal = ToInt(t[8]);
    return true;
}

bool PlayListFile::ReadSeries(const tinyxml2::XMLElement* e, SeriesInfo& s) {
    // The same first six names as for a video, then the group's own. When all nine are present the
    // walk stops at the last of them and does not enter the episodes.
    static const char* const kNames[] = {"id",   "title", "url",  "p2p",    "switch",
                                         "last", "total", "size", "islocal"};
    const char* t[9];
    FindFields(e, kNames, t);
    s = SeriesInfo{};
    if (!FillShared(t, s))
        return false;
    s.total = ToInt(t[6]);
    s.size = ToInt(t[7]);
    s.islocal = ToInt(t[8]);
    return true;
}

PlayListFile::State PlayListFile::Load(int filter, PlayListEntries& out, std::uint64_t& nextKey) {
    // The first argument has entities decoded, which undoes AppendEscaped; the second keeps runs
    // of spaces inside titles. Every reader here must use the same pair, or texts would change
    // with each save.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    bool exists = false;
    if (!LoadDocument(path_, doc, &exists)) {
        state_ = exists ? State::Bad : State::Missing;
    } else {
        state_ = Fill(doc, filter, out, nextKey);
    }
    if (state_ == State::Bad)
        DebugLog("play list %s is not a play list; kept until replaced", path_.c_str());
    return state_;
}

// Static, so unlike Load it leaves no state behind for a later write.
PlayListFile::State PlayListFile::Parse(const char* data, std::size_t size, int filter,
                                        PlayListEntries& out, std::uint64_t& nextKey) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(data, size) != tinyxml2::XML_SUCCESS)
        return State::Bad;
    return Fill(doc, filter, out, nextKey);
}

std::string PlayListFile::FullForm(const PlayListEntries& entries) {
    std::string out;
    // Only a starting size: a group counts as one entry however many episodes it has, and the
    // string grows as needed.
    out.reserve(64 + entries.size() * 400);
    out += kHead;
    for (const auto& e : entries) AppendEntry(out, *e);
    out += kTail;
    return out;
}

bool PlayListFile::SaveAll(const PlayListEntries& entries) {
    return Replace(FullForm(entries));
}

// Reads the file afresh, so what is merged is its content now and not at the last Load. The list's
// entries are only read, and written remembers them by address.
bool PlayListFile::SaveMerged(int filter, const PlayListEntries& entries) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    bool exists = false;
    bool valid = false;
    const tinyxml2::XMLElement* list = nullptr;
    if (LoadDocument(path_, doc, &exists))
        list = ListOf(doc, &valid);
    if (!valid) {
        // Nothing to merge with: the shown entries are all there is.
        state_ = exists ? State::Bad : State::Missing;
        return SaveAll(entries);
    }
    state_ = State::Valid;
    std::string out;
    out += kHead;
    // Each entry of the list is written once, however many file entries name it.
    std::vector<const PlayListEntry*> written;
    // The file sets the order of what it already holds. With A, X, B in the file, X of the other
    // kind, and B, A, C in the list, the result is A, X, B, C.
    for (const tinyxml2::XMLElement* e = list != nullptr ? list->FirstChildElement() : nullptr;
         e != nullptr; e = e->NextSiblingElement()) {
        bool video = IsNamed(e, "videolist");
        if (!video && !IsNamed(e, "parvideolist"))
            continue;
        if (ReadInt(e, "islocal") != filter) {
            // Copied as nodes and not through a record, so texts too long for a field and unknown
            // elements are kept.
            AppendNode(out, e);
            continue;
        }
        if (video) {
            // The file's element serves only to find the match; what is written comes from the
            // entry in memory.
            PlayItem probe{};
            ReadVideo(e, probe);
            if (PlayListEntry* match = FirstUnwritten(entries, probe, written)) {
                AppendVideo(out, "videolist", *match->video);
                written.push_back(match);
            }
            continue;
        }
        auto probe = std::make_unique<SeriesInfo>();
        ReadSeries(e, *probe);
        PlayListEntry* group = FirstUnwritten(entries, *probe, written);
        // A group gone from the list leaves the file with everything inside it.
        if (group == nullptr)
            continue;
        written.push_back(group);
        AppendGroupStart(out, *group->series);
        // Episodes are merged one by one because a group may hold some of the other kind, which
        // the filtered list does not show.
        if (const tinyxml2::XMLElement* episodes = EpisodesOf(e)) {
            for (const tinyxml2::XMLElement* c = episodes->FirstChildElement(); c != nullptr;
                 c = c->NextSiblingElement()) {
                if (ReadInt(c, "islocal") != filter) {
                    AppendNode(out, c);
                    continue;
                }
                PlayItem item{};
                ReadVideo(c, item);
                if (PlayListEntry* match = FirstUnwritten(group->episodes, item, written)) {
                    AppendVideo(out, "listitem", *match->video);
                    written.push_back(match);
                }
            }
        }
        // Episodes added to the group since the file was read.
        for (const auto& episode : group->episodes) {
            if (!Contains(written, episode.get()))
                AppendVideo(out, "listitem", *episode->video);
        }
        out += kGroupEnd;
    }
    // What is still unwritten is new to the file and goes to the end in list order, groups with
    // all their episodes.
    for (const auto& e : entries) {
        if (!Contains(written, e.get()))
            AppendEntry(out, *e);
    }
    out += kTail;
    return Replace(out);
}

// Edits the parsed document instead of going through entries, so everything but the resume
// position is written back from what was read.
bool PlayListFile::StoreResume(const PlayItem& item) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    bool exists = false;
    bool valid = false;
    const tinyxml2::XMLElement* list = nullptr;
    if (LoadDocument(path_, doc, &exists))
        list = ListOf(doc, &valid);
    if (!valid) {
        state_ = exists ? State::Bad : State::Missing;
        return false;
    }
    state_ = State::Valid;
    bool matched = false;
    auto update = [&item, &matched](const tinyxml2::XMLElement* c) {
        PlayItem candidate{};
        ReadVideo(c, candidate);
        // The item is the probe, so its own islocal and id choose the key. The walk goes on after
        // a match, and duplicates all get the new position.
        if (!Matches(item, candidate))
            return;
        matched = true;
        // The cast is allowed because the element belongs to doc, which is not const; only the
        // helpers hand it out as const.
        auto* e = const_cast<tinyxml2::XMLElement*>(c);
        tinyxml2::XMLElement* field = e->FirstChildElement("memorytime");
        // An element without the field gets it as its last child, where the reader's search by
        // name still finds it.
        if (field == nullptr)
            field = e->InsertNewChildElement("memorytime");
        field->SetText(item.memorytime);
    };
    for (const tinyxml2::XMLElement* e = list != nullptr ? list->FirstChildElement() : nullptr;
         e != nullptr; e = e->NextSiblingElement()) {
        if (IsNamed(e, "videolist")) {
            update(e);
        } else if (IsNamed(e, "parvideolist")) {
            if (const tinyxml2::XMLElement* episodes = EpisodesOf(e)) {
                for (const tinyxml2::XMLElement* c = episodes->FirstChildElement(); c != nullptr;
                     c = c->NextSiblingElement()) {
                    if (IsNamed(c, "listitem"))
                        update(c);
                }
            }
        }
    }
    if (!matched)
        return true;  // nothing to change: the file stays as it is
    std::string out;
    // Walks all top-level nodes, so comments outside the root are kept, while a declaration is
    // dropped by AppendNode.
    for (const tinyxml2::XMLNode* n = doc.FirstChild(); n != nullptr; n = n->NextSibling())
        AppendNode(out, n);
    out += '\n';
    return Replace(out);
}

// Expects state_ to describe the file about to be replaced. On every failure the old file remains
// and state_ is unchanged, so a Bad file is copied aside again at the next attempt.
bool PlayListFile::Replace(const std::string& content) {
    if (state_ == State::Bad) {
        // The unreadable file may still hold the viewer's list: keep it.
        if (!AtomicFile::Copy(path_, path_ + ".bad", true)) {
            DebugLog("play list: cannot keep %s.bad; not replaced", path_.c_str());
            return false;
        }
    }
    AtomicFile file;
    if (!file.Open(path_)) {
        DebugLog("play list: cannot write beside %s", path_.c_str());
        return false;
    }
    Step(WriteStep::Opened);
    // Split in two so that the MidBody step finds a partly written file; 7 bytes go out as 3 and
    // 4.
    std::size_t half = content.size() / 2;
    bool ok = file.Write(content.data(), half);
    Step(WriteStep::MidBody);
    // Once ok is false the remaining writes and the commit are skipped, but the steps up to
    // Written are still reported.
    ok = ok && file.Write(content.data() + half, content.size() - half);
    Step(WriteStep::Written);
    if (ok && WriteStepHook()) {
        // A test stops here too: the body is on the disk, not yet renamed.
        int fd = ::open(file.TemporaryPath().c_str(), O_WRONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        Step(WriteStep::Flushed);
    }
    // The old file is replaced only here, after the whole body was accepted.
    ok = ok && file.Commit(true);
    if (!ok) {
        file.Abandon();
        DebugLog("play list: writing %s failed; the old file stays", path_.c_str());
        return false;
    }
    Step(WriteStep::Renamed);
    // The file now holds what was just written. Leaving Bad here also keeps the next save from
    // overwriting the ".bad" copy with this new list.
    state_ = State::Valid;
    return true;
}

}  // namespace zavo
