// Address checks shared by every fetch: a refused address never reaches the network.

#include <string>

#include "platform/http_client.h"

namespace platform {

namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string NormaliseHttpUrl(const std::string& url) {
    std::string scheme;
    if (StartsWithIgnoringCase(url, "http://")) {
        scheme = "http://";
    } else if (StartsWithIgnoringCase(url, "https://")) {
        scheme = "https://";
    } else {
        return {};
    }
    std::string out = scheme;
    size_t slash = url.find('/', scheme.size());
    std::string host =
        url.substr(scheme.size(), slash == std::string::npos ? std::string::npos : slash - scheme.size());
    if (host.empty()) return {};
    for (unsigned char c : host) {
        // A host name never needs blanks or high bytes; encoding them would only hide a forgery.
        if (c <= ' ' || c >= 127 || c == '?' || c == '#') return {};
    }
    out += host;
    if (slash == std::string::npos) return out;
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = slash; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c < ' ' || c == 127) return {};
        if (c == ' ' || c >= 128) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace platform
