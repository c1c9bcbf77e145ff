// stand-in definitions of the services the chat reaches; each records its call.
#include "chat/chat_services.h"
#include "chat/chat_state.h"

// One list for the whole program, created on first use and returned by reference, so a caller can
// both read and clear it.
std::vector<std::string>& RecordedChatServices() {
    static std::vector<std::string> calls;
    return calls;
}
// A blank separates name and argument, and an empty argument adds none: ChangeSkin(1) is kept as
// "ChangeSkin 1".
void RecordChatService(std::string_view name, std::string_view arg) {
    std::string call(name);
    if (!arg.empty()) call += " " + std::string(arg);
    RecordedChatServices().push_back(call);
}

void ChangeSkin(int forced) {
    RecordChatService("ChangeSkin", std::to_string(forced));
}

void OpenWebPage(std::string_view url) {
    RecordChatService("OpenWebPage", url);
}
void ShowWebPage(std::string_view url, int mode) {
    // The mode comes first, so an empty address leaves just "ShowWebPage 2" for mode 2.
    RecordChatService("ShowWebPage", std::to_string(mode) + (url.empty() ? "" : " " + std::string(url)));
}
void ShowHelpKeyword(std::string_view keyword) {
    RecordChatService("ShowHelpKeyword", keyword);
}
void OpenGameWindow(std::string_view window, int number) {
    // The window's own name is recorded, not this function's: "Map" with 3 gives "Map 3".
    RecordChatService(window, std::to_string(number));
}
bool GameWindowExists(std::string_view) {
    return true;
}
void SetPlayValue(std::string_view value, int number) {
    RecordChatService(value, std::to_string(number));
}
void RunPlayAction(std::string_view action, std::string_view argument) {
    RecordChatService(action, argument);
}
namespace {
// Starts false and changes only through SetSceneWindowExists.
bool& SceneWindowFlag() {
    static bool exists = false;
    return exists;
}
}  // namespace
bool SceneWindowExists() {
    return SceneWindowFlag();
}
void SetSceneWindowExists(bool exists) {
    SceneWindowFlag() = exists;
}
