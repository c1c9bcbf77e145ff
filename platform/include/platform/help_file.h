#pragma once
// Help files. A program's help file ("x.hlp") is a small ini file beside the program that names its
// help pages (HTML): [Pages] Contents and Index, [Contexts] number=page, [Keywords] word=page; page
// names are relative to the help file's folder and may end in "#place". A request opens the page as
// a file: address in the viewer the program names (a program with its own browser shows its help
// there), else with the desktop's opener.

#include <functional>
#include <string>
#include <string_view>

namespace platform::help {

// Shows a file: address; false when it could not.
using Viewer = std::function<bool(const std::string& address)>;
// An empty viewer brings back the desktop's opener.
void SetViewer(Viewer viewer);

// The contents page.
bool ShowContents(std::string_view helpFile);
// The page of a keyword (compared without regard to case); an empty or unknown keyword opens the
// index, at the keyword's place on it when it has one.
bool ShowKeyword(std::string_view helpFile, std::string_view keyword);
// A numbered topic; an unknown number opens the contents.
bool ShowContext(std::string_view helpFile, int context);

// The address each request opens, empty when the help file names no page for it.
std::string ContentsAddress(std::string_view helpFile);
std::string KeywordAddress(std::string_view helpFile, std::string_view keyword);
std::string ContextAddress(std::string_view helpFile, int context);

}  // namespace platform::help
