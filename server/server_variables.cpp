// Server variables: requests from the ':KEP' '8' and '9' lines and their replies.
#include "server_variables.h"

#include <cstdlib>

#include "kep_server.h"
#include "key_value.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/profile.h"

namespace kep {

namespace {

// Cutting comes before replacing, and each replacement is one character for one, so the result
// stays within kVariableFieldMax. These characters would otherwise shift the comma-joined fields
// of a reply or break section and key lines in the ini file. Different inputs can end up as the
// same name: "a=b" and "a;b" both become "a_b".
std::string FieldSafe(std::string text) {
    if (text.size() > kVariableFieldMax) text.resize(kVariableFieldMax);
    for (char& c : text)
        if (c == ',' || c == '=' || c == '[' || c == ']' || c == ';' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    return text;
}

}  // namespace

std::optional<VariableRequest> ParseVariableRequest(const std::string& text) {
    if (text.size() <= kVariableSerialDigits) return std::nullopt;
    // The search starts behind the serial, so a comma among the first eight characters does not
    // split anything. Only three commas split: "0000002Afile,cat,name,a,b" gives serial 42, file
    // "file", category "cat", name "name" and value "a,b".
    std::size_t c1 = text.find(',', kVariableSerialDigits);
    if (c1 == std::string::npos) return std::nullopt;
    std::size_t c2 = text.find(',', c1 + 1);
    if (c2 == std::string::npos) return std::nullopt;
    std::size_t c3 = text.find(',', c2 + 1);
    if (c3 == std::string::npos) return std::nullopt;
    VariableRequest r;
    // Text that holds no hex number reads as 0, a serial that HandleVariableRequest refuses for a
    // set.
    r.serial = std::uint32_t(std::strtoul(text.substr(0, kVariableSerialDigits).c_str(), nullptr, 16));
    r.file = FieldSafe(text.substr(kVariableSerialDigits, c1 - kVariableSerialDigits));
    r.category = FieldSafe(text.substr(c1 + 1, c2 - c1 - 1));
    r.name = FieldSafe(text.substr(c2 + 1, c3 - c2 - 1));
    // As the last field the value may hold commas, so it is cut but not passed through FieldSafe;
    // IniValueSafe prepares it when it is written to the file.
    r.value = text.substr(c3 + 1, kVariableValueMax);
    return r;
}

std::string VariableReplyLine(std::uint32_t serial, const std::string& file, const std::string& category,
                              const std::string& name, const std::string& value) {
    std::string line = Format(":QF@V%08X%s,%s,%s,%s", serial, file.c_str(), category.c_str(), name.c_str(),
                              value.substr(0, kVariableValueMax).c_str());
    // Room stays for the line end and one byte more, so a line is at most 3999 bytes with it.
    // Fields from ParseVariableRequest do not reach this cut: 5 + 8 + 3 * 32 + 3 commas + 2000
    // makes 2112.
    if (line.size() > kVariableReplyArea - 3) line.resize(kVariableReplyArea - 3);
    return line + "\r\n";
}

void KepServer::SendVariableReply(int sender, int target, std::uint32_t serial, const std::string& file,
                                  const std::string& category, const std::string& name,
                                  const std::string& value) {
    std::string line = VariableReplyLine(serial, file, category, name, value);
    RelayLine(sender, target, int(line.size()), reinterpret_cast<const std::uint8_t*>(line.data()));
}

void KepServer::HandleVariableRequest(bool isSet, int slot, const std::string& text) {
    if (int(text.size()) <= kVariableRequestMin) return;
    std::optional<VariableRequest> r = ParseVariableRequest(text);
    if (!r) return;
    // A dotted name skips the folder check below because it is not used to open a file: a set is
    // dropped and a read is answered with an empty value.
    const bool dotted = r->file.find('.') != std::string::npos;
    // A name that could leave the cache folder is no variable file at all.
    if (!dotted && !platform::path::IsSafeComponent(r->file)) {
        log_.LogVerbose(Format("Refused server variable file name from slot %d", slot));
        return;
    }
    const std::string folder = folder_ + "/" + kVariableCacheFolder;
    const std::string file = folder + "/" + r->file + ".ini";
    if (isSet) {
        // Serial 0 would tell every client that the server keeps no variables.
        if (dotted || r->serial == 0 || StartsWithNoCase(r->category, "admin")) return;
        // The limit on the number of files holds back new files only; a variable file that exists
        // can still be changed when the cache is full.
        const bool exists = platform::fs::Exists(file);
        if (!exists && int(platform::path::List(folder + "/*.ini").size()) >= kVariableFileMax) {
            log_.LogVerbose(Format("Refused server variable file %s: the cache is full", r->file.c_str()));
            return;
        }
        // The new value is added to the present size even where it would replace an older one, so
        // a nearly full file refuses overwrites too.
        if (exists && platform::fs::FileSize(file) + std::int64_t(r->value.size()) > kVariableFileBytesMax) {
            log_.LogVerbose(Format("Refused server variable in %s: the file is full", r->file.c_str()));
            return;
        }
        std::string line = Format(
            "ServerVar being SET: slot=%d, sernum=%08X, fileName=%s, catName=%s, varName=%s, value=%s\r\n",
            slot, r->serial, r->file.c_str(), r->category.c_str(), r->name.c_str(), r->value.c_str());
        log_.LogVerbose(line);
        log_.AppendTimestamped(kVariablesLog, line);
        if (platform::fs::CreateFolder(folder))
            platform::profile::WriteString(r->category, r->name, IniValueSafe(r->value), file);
        // A set is relayed with the setting slot as sender and -1 as target; a read below is the
        // other way round, with -1 as sender and the asking slot as target.
        SendVariableReply(slot, -1, r->serial, r->file, r->category, r->name, r->value);
        return;
    }
    std::string value;
    if (!dotted) {
        // The marker is the default for a missing key and is turned into empty text, so a variable
        // that was not set, and one whose stored text equals the marker, both give an empty reply.
        value = platform::profile::GetString(r->category, r->name, kVariableUnsetMarker, file);
        if (value == kVariableUnsetMarker) value.clear();
    }
    SendVariableReply(-1, slot, r->serial, r->file, r->category, r->name, value);
    std::string line = Format(
        "ServerVar being READ: slot=%d, sernum=%08X, fileName=%s, catName=%s, varName=%s, value=%s\r\n", slot,
        r->serial, r->file.c_str(), r->category.c_str(), r->name.c_str(), value.c_str());
    log_.LogVerbose(line);
    log_.AppendTimestamped(kVariablesLog, line);
}

}  // namespace kep
