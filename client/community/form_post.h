#pragma once
// Sends one URL-encoded form as an HTTP/1.0 POST on a worker thread of its own, stores the reply
// body in a file and tells a window the outcome with a posted message (wParam the result code).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

inline constexpr int kFormPostStored = 0;
inline constexpr int kFormPostNotStarted = 1;  // not an "http://" address, or no worker
inline constexpr int kFormPostFailed = 2;      // no connection, no file, or no good reply body
inline constexpr int kFormPostDefaultPort = 80;
inline constexpr std::size_t kFormPostUrlChars = 260;
inline constexpr std::size_t kFormPostFileChars = 260;
// A guild script's answer is a small page; anything bigger is not one.
inline constexpr std::int64_t kFormReplyMaxBytes = std::int64_t{1} << 20;

// The time limits of a post; tests shorten them.
struct FormPostLimits {
    int connectSeconds = 20;
    int idleSeconds = 60;
};
FormPostLimits& TheFormPostLimits();

// 1 when the worker started; 0 when not (the window, when given, then gets result 1 at once).
// Everything is copied: the caller keeps nothing.
// The tag comes back as the message's lParam.
int StartFormPost(std::string_view url, std::string_view body, platform::WindowHandle window,
                  std::uint32_t message, std::string_view outputFile, std::intptr_t tag = 0);
// 1 for an "http://" address (any case) with host, path and port; else 0 and the whole address
// as the path.
int ParseHttpUrl(std::string_view url, std::string& host, std::string& path, int& port, int defaultPort);
// Sends the form and stores the reply body; 1 on success, 0 on any failure.
int PostForm(const std::string& host, int port, const std::string& path, const std::string& outputFile,
             const std::string& body);
// Waits until every post started so far has posted its result (tests and shutdown).
void WaitForFormPosts();
