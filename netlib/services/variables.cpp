// The cache is written from server replies as well as from the player's own sets, so every file
// name is checked as an outside name both ways, and categories and names are made INI-safe.

#include "services/variables.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "library_state.h"
#include "lobby_line.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"
#include "qfnet_exports.h"
#include "trace.h"

namespace qfnet {

namespace {

constexpr int kGetSubCode = 8;
constexpr int kSetSubCode = 9;
constexpr std::size_t kSerialDigits = 8;

// Set at load; the server's answer with serial 0 says it keeps none.
bool g_serverVariables = true;

// Tab, CR and LF all count. The unsigned loop variable keeps bytes from 0x80 up from comparing as
// negative.
bool HasControlByte(std::string_view text) {
    for (unsigned char c : text) {
        if (c < ' ') return true;
    }
    return false;
}

// Cuts the text to 32 bytes before filtering it. The output buffer is just one byte longer than
// the input, so this relies on QFNMakeIniSafe not lengthening the text; the result ends at its
// first NUL.
std::string IniSafe(std::string_view text) {
    std::string in(text.substr(0, kVariableFieldMax));
    std::string out(in.size() + 1, '\0');
    QFNMakeIniSafe(out.data(), in.c_str());
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Variable files are named without an extension, since CachePath adds ".ini": "stats" can pass,
// "stats.ini" is refused for its dot.
bool FileNameOk(std::string_view file) {
    return platform::path::IsSafeComponent(file, kVariableFieldMax + 1) &&
           file.find('.') == std::string_view::npos;
}

// Checks nothing itself, so a caller must have passed the name through FileNameOk before using the
// path.
std::string CachePath(std::string_view file) {
    return platform::path::Join(platform::path::Join(platform::fs::ExecutableFolder(), kVariableCacheFolder),
                                std::string(file) + ".ini");
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

std::string Text(const char* s) {
    return s != nullptr ? std::string(s) : std::string();
}

// Creates the cache folder on each write, so no set-up call has to come first. A refused file name
// or an empty category or name leaves the disk untouched.
bool WriteCache(const std::string& file, const std::string& category, const std::string& name,
                std::string_view value) {
    if (!FileNameOk(file)) {
        Trace("variable file \"%.40s\" refused", file.c_str());
        return false;
    }
    if (category.empty() || name.empty()) return false;
    platform::fs::CreateFolder(platform::path::Join(platform::fs::ExecutableFolder(), kVariableCacheFolder));
    return platform::profile::WriteString(category, name, value, CachePath(file));
}

// The cached value, or false when absent.
bool ReadCache(const std::string& file, const std::string& category, const std::string& name,
               std::string& value) {
    if (!FileNameOk(file) || category.empty() || name.empty()) return false;
    // The marker is given as the default, which tells a missing key from one stored with an empty
    // value: the latter returns true with empty text. A stored value equal to the marker reads as
    // absent.
    value = platform::profile::GetString(category, name, kVariableAbsentMarker, CachePath(file));
    if (value == kVariableAbsentMarker) {
        value.clear();
        return false;
    }
    if (value.size() > kVariableValueMax) value.resize(kVariableValueMax);
    return true;
}

// True only when the network took some bytes. A line over the limit is dropped whole, not cut,
// because a cut line would carry a different value from the one the caller set.
bool SendRequest(int subCode, std::int32_t serial, const std::string& text) {
    auto& lib = Lib();
    if (!IsLinkType(lib.networkType)) return false;
    std::string line = BuildControlLine(subCode, lib.numbering.ownTladdr, std::uint32_t(serial), text);
    if (line.size() > kLongestRelayedLine) {
        Trace("Variable request of %d bytes too long; not sent.", int(line.size()));
        return false;
    }
    return WriteNetwork(line.data(), std::int32_t(line.size()), 0) > 0;
}

// fieldSize must be at least 1, as 0 would wrap the subtraction to a huge length. A field of 4
// bytes given "abcdef" ends up holding "abc" and the NUL.
void CopyField(char* field, std::size_t fieldSize, std::string_view text) {
    std::size_t n = std::min(text.size(), fieldSize - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

bool ServerKeepsVariables() {
    return g_serverVariables;
}

// Splits the line into eight hex digits of serial and then file, category, name and value, parted
// by commas: "QF@V0000002Astats,Top,Name,Bob" gives serial 42, file "stats" and value "Bob". A
// line that does not fit is dropped silently, and with no session callback even the cache stays as
// it was.
void HandleVariableReply(std::string_view line) {
    auto& lib = Lib();
    if (!lib.sessionCallback) return;
    // The line must be at least four bytes long, because substr throws when its start lies past
    // the end.
    std::string_view text = line.substr(4);  // after "QF@V"
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    // Passing this test also guarantees that all eight serial digits are there.
    if (text.size() <= kVariableReplyMinText) return;
    std::string serialText(text.substr(0, kSerialDigits));
    // Checking the digits first keeps stoul from throwing or from accepting a sign, a blank or a
    // "0x" prefix. Eight hex digits always fit in 32 bits.
    if (serialText.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return;
    std::uint32_t serial = std::uint32_t(std::stoul(serialText, nullptr, 16));
    std::string_view rest = text.substr(kSerialDigits);
    std::size_t c1 = rest.find(',');
    if (c1 == std::string_view::npos) return;
    std::size_t c2 = rest.find(',', c1 + 1);
    if (c2 == std::string_view::npos) return;
    std::size_t c3 = rest.find(',', c2 + 1);
    if (c3 == std::string_view::npos) return;
    std::string file(rest.substr(0, c1));
    std::string category = IniSafe(rest.substr(c1 + 1, c2 - c1 - 1));
    std::string name = IniSafe(rest.substr(c2 + 1, c3 - c2 - 1));
    // Only the first three commas separate fields, so a value such as "a,b" arrives whole.
    std::string_view value = rest.substr(c3 + 1).substr(0, kVariableValueMax);
    if (serial == 0) g_serverVariables = false;
    // A refused file name keeps the reply out of the cache but not from the caller, who gets it
    // with an empty file field.
    if (file.size() > kVariableFieldMax || !FileNameOk(file)) {
        if (!file.empty()) Trace("variable reply for file \"%.40s\" refused", file.c_str());
        file.clear();
    } else {
        WriteCache(file, category, name, value);
    }
    auto reply = std::make_unique<VariableReply>();
    std::memset(reply.get(), 0, sizeof(VariableReply));
    reply->size = sizeof(VariableReply);
    reply->serial = std::int32_t(serial);
    CopyField(reply->file, sizeof reply->file, file);
    CopyField(reply->category, sizeof reply->category, category);
    CopyField(reply->name, sizeof reply->name, name);
    CopyField(reply->value, sizeof reply->value, value);
    // The reply is freed when this function returns, so the callback must copy whatever it keeps.
    // The last argument is the length of the received line; the structure's own size is in
    // reply->size.
    lib.sessionCallback(kSessionVariableReply, 0, 0, reinterpret_cast<char*>(reply.get()),
                        std::int32_t(line.size()));
}

}  // namespace qfnet

using qfnet::IniSafe;
using qfnet::Text;

// Returns 1 when the cache already holds the value or the request went out, otherwise 0. That
// includes the case where the server keeps no variables and the value is stored in the cache
// alone.
extern "C" std::int32_t QFNSetVariable(std::int32_t serial, const char* fileIn, const char* categoryIn,
                                       const char* nameIn, const char* valueIn) {
    std::string file = IniSafe(Text(fileIn));
    std::string category = IniSafe(Text(categoryIn));
    std::string name = IniSafe(Text(nameIn));
    std::string value = Text(valueIn).substr(0, qfnet::kVariableValueMax);
    // A line break would end the request line early and forge another.
    if (qfnet::HasControlByte(value)) {
        qfnet::Trace("variable %s,%s,%s: value with control bytes not set", file.c_str(), category.c_str(),
                     name.c_str());
        return 0;
    }
    std::string cached;
    // An unchanged value costs no request. Both sides have been cut to the same maximum, so an
    // overlong value still compares equal the second time.
    if (qfnet::ReadCache(file, category, name, cached) && cached == value) return 1;
    if (!qfnet::g_serverVariables) {
        qfnet::WriteCache(file, category, name, value);
        return 0;
    }
    // The category test is a prefix match without regard to case, so "admin" and "Administrator"
    // are both refused.
    if (file.empty() || category.empty() || name.empty() ||
        qfnet::StartsWithNoCase(category, qfnet::kVariableRefusedCategory) || !qfnet::FileNameOk(file)) {
        return 0;
    }
    // The server cannot tell whose value serial 0 would be.
    if (serial == 0) {
        qfnet::Trace("variable %s,%s,%s: set without a serial not sent", file.c_str(), category.c_str(),
                     name.c_str());
        return 0;
    }
    if (!qfnet::SendRequest(qfnet::kSetSubCode, serial, file + "," + category + "," + name + "," + value))
        return 0;
    // The cache is written only after a successful send. Written earlier, a failed set would leave
    // the value cached, and the next try would return 1 without sending anything.
    qfnet::WriteCache(file, category, name, value);
    return 1;
}

// Never waits for the server. A miss sends a request and returns 0; the answer comes through
// HandleVariableReply, which caches it and tells the session callback, so a later call can return
// 1. Once the server is known to keep no variables, a miss returns 1 with empty text.
extern "C" std::int32_t QFNGetVariable(std::int32_t serial, const char* fileIn, const char* categoryIn,
                                       const char* nameIn, char* out, std::int32_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
    std::string file = IniSafe(Text(fileIn));
    std::string category = IniSafe(Text(categoryIn));
    std::string name = IniSafe(Text(nameIn));
    std::string value;
    bool cached = qfnet::ReadCache(file, category, name, value);
    if (!cached && qfnet::g_serverVariables) {
        if (qfnet::FileNameOk(file) && !category.empty() && !name.empty()) {
            qfnet::SendRequest(qfnet::kGetSubCode, serial, file + "," + category + "," + name + ",");
        }
        return 0;
    }
    if (out != nullptr && size > 0) qfnet::CopyField(out, std::size_t(size), value);
    return 1;
}

// Works on the local file alone and sends no request.
extern "C" std::int32_t QFNWriteToVariableCache(const char* file, const char* category, const char* name,
                                                const char* value) {
    std::string v = Text(value);
    if (qfnet::HasControlByte(v)) return 0;
    return qfnet::WriteCache(Text(file), Text(category), Text(name), v) ? 1 : 0;
}

// A miss returns 0 and leaves out as an empty string. With a null out or a size of 0 the call only
// tells whether the value is cached.
extern "C" std::int32_t QFNReadFromVariableCache(const char* file, const char* category, const char* name,
                                                 char* out, std::int32_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
    std::string value;
    if (!qfnet::ReadCache(Text(file), Text(category), Text(name), value)) return 0;
    if (out != nullptr && size > 0) qfnet::CopyField(out, std::size_t(size), value);
    return 1;
}

// The emptier the arguments, the more is deleted: no category removes the whole file, no name
// removes the section, and both given remove one key. An empty category also turns server requests
// back on, even when the file name is then refused.
extern "C" std::int32_t QFNFlushVariable(std::int32_t, const char* fileIn, const char* categoryIn,
                                         const char* nameIn) {
    std::string file = Text(fileIn);
    std::string category = Text(categoryIn);
    std::string name = Text(nameIn);
    if (category.empty()) qfnet::g_serverVariables = true;
    if (!qfnet::FileNameOk(file)) return 0;
    const std::string path = qfnet::CachePath(file);
    if (category.empty()) {
        platform::fs::Delete(path);
    } else if (name.empty()) {
        platform::profile::DeleteSection(category, path);
    } else {
        platform::profile::DeleteKey(category, name, path);
    }
    return 0;
}
