// The published world list and a world's INFO file, read as the world search reads them, and the
// same bytes as record-file lines through the property editor's reader and writer.
#include <cstdint>
#include <string>

#include "editor/property_editor_model.h"
#include "editor/record_line.h"
#include "editor/world_list.h"
#include "fuzz_support.h"
#include "platform/profile.h"
#include "world/world_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool prepared = [] {
        SetProgramFolder(fuzz_support::ScratchDir());
        SetCurrentWorldName("fuzzed");
        fuzz_support::WriteScratchFile("worlds/fuzzed/world.ini", "[world]\nversion=1\n");
        return true;
    }();
    (void)prepared;
    const std::string_view bytes = fuzz_support::AsText(data, size);
    const std::string list = fuzz_support::WriteScratchFile("temp/MvnWorlds.ini", bytes);
    platform::profile::ForgetCache();
    for (const WorldRow& row : ReadWorldList(list)) ReadWorldInfo(row.name, list);
    ReadWorldInfo("fuzzed", list);

    PropertyEditorModel model;
    model.SetText(bytes);
    model.BuildObjectList();
    for (int file = 0; file < kRecordFileCount && !model.Objects().empty(); ++file) {
        if (!model.SelectObject(model.Objects().front().line)) break;
        const int count = int(model.File().properties.size());
        model.Properties();
        model.ApplyValue(int(size % std::size_t(count)), bytes.substr(0, 300));
    }
    std::string dotted(bytes.substr(0, 200));
    SetDottedSubField(dotted, int(size % 12), "7");
    return 0;
}
