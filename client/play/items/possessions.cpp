#include "play/items/possessions.h"

// stand-in
std::vector<ItemCountCall>& RecordedItemCounts() {
    static std::vector<ItemCountCall> calls;
    return calls;
}

// stand-in
std::vector<std::string>& RecordedGiftCodes() {
    static std::vector<std::string> codes;
    return codes;
}

// stand-in
void AddItemCount(Hero&, int item, int amount) {
    RecordedItemCounts().push_back({item, amount});
}

// stand-in
void ApplyGiftCode(std::string_view code) {
    RecordedGiftCodes().emplace_back(code);
}

// stand-in
void ApplyGiftCode(std::string_view code, int sign) {
    RecordedGiftCodes().push_back((sign < 0 ? "-" : "") + std::string(code));
}
