/*
 * Wraps a C-style folder listing in vectors of strings, the second function building on the first
 * and trimming its results.
 */
#include "frontend/listed_names.h"

#include <cstdlib>
#include <memory>

#include "core/file_lists.h"

std::vector<std::string> ListFileNames(std::string_view folder, std::string_view pattern) {
    auto names = std::make_unique<char*[]>(kMaxListedNames);
    const std::string f(folder), p(pattern);
    int found = ListFiles(f.c_str(), p.c_str(), names.get(), kMaxListedNames);
    // The clamp keeps the loop inside the array whatever count comes back.
    if (found > kMaxListedNames) found = kMaxListedNames;
    std::vector<std::string> out;
    for (int i = 0; i < found; ++i) {
        if (!names[i]) continue;
        out.emplace_back(names[i]);
        // Each name arrives as its own C allocation, so it is freed once copied.
        std::free(names[i]);
    }
    return out;
}

std::vector<std::string> ListNamesWithoutExtension(std::string_view folder, std::string_view pattern) {
    std::vector<std::string> out;
    for (std::string& name : ListFileNames(folder, pattern)) {
        const std::size_t dot = name.rfind('.');
        // Only the last dot counts: "a.b.bmp" becomes "a.b", and ".bmp" becomes empty.
        if (dot != std::string::npos) name.resize(dot);
        if (!name.empty()) out.push_back(std::move(name));
    }
    return out;
}
