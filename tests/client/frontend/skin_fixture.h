#pragma once
// A private program folder with a "skins" folder, a bound arena, the game palette and hand-made
// sheets written as skin files.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/path.h"
#include "test_support.h"
#include "world/game_tables.h"
#include "world/world_state.h"

class SkinFixture : public ::testing::Test {
protected:
    static constexpr int kTransparent = 7;
    static constexpr int kShadowMarker = 9;
    static constexpr int kBody = 200;

    void SetUp() override {
        ASSERT_EQ(LoadGamePalette(test_support::GameDir()), 1);
        std::filesystem::create_directories(folder_.Path() + "/skins");
        SetProgramFolder(folder_.Path());
        platform::path::ForgetCachedListings();
        arena_ = AllocateGameArena();
        ASSERT_NE(arena_, nullptr);
        BindGameArena(arena_.get());
    }
    void TearDown() override {
        BindGameArena(nullptr);
        SetProgramFolder("");
    }

    // A strip sheet of frames square frames of side h: every frame filled with its own index
    // (kBody + f) inside a transparent 1-pixel border; shadow marker at (1, 0) when withShadow.
    static std::unique_ptr<CDIB> MakeSheet(int frames, int h, bool withShadow) {
        auto sheet = std::make_unique<CDIB>();
        EXPECT_EQ(sheet->Create(frames * h, h, kTransparent, GamePalettePointer()), 1);
        for (int f = 0; f < frames; ++f)
            for (int y = 1; y < h - 1; ++y)
                for (int x = f * h + 1; x < f * h + h - 1; ++x) sheet->Row(y)[x] = std::uint8_t(kBody + f);
        sheet->Row(0)[1] = std::uint8_t(withShadow ? kShadowMarker : kTransparent);
        return sheet;
    }
    void WriteSkin(const std::string& name, const CDIB& sheet) {
        std::string bytes;
        ASSERT_EQ(sheet.WriteBmp(bytes), 1);
        std::FILE* f = std::fopen((folder_.Path() + "/skins/" + name + ".bmp").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        platform::path::ForgetCachedListings();
    }

    test_support::TempDir folder_;
    std::unique_ptr<GameArena> arena_;
};
