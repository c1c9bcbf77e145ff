#pragma once
// The head every fetch of the library sends after its request line.

namespace qfnet {

inline constexpr const char* kFetchRequestHead[] = {
    "User-Agent: QuillFen", "Host:", "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"};

}  // namespace qfnet
