/*
 * Loads, frees and draws the skin image of a hero. The images live in one shared slot table, and
 * the hero record holds only a slot number, so copying a record copies the number and not the
 * image. LoadHeroSkin tries the hero's own skin, then a default, and releases the slot when
 * neither gives an image. HeroSkinImage turns the number back into a sheet for the drawing
 * overloads, which draw nothing when it returns null.
 */
#include "frontend/hero_skin.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frontend/actor_sprite.h"
#include "frontend/skin_categories.h"
#include "hero/hero.h"
#include "image/cdib.h"
#include "image/game_palette.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "play/gender_words.h"
#include "play/play_rules.h"
#include "world/game_tables.h"
#include "world/world_state.h"

namespace {

constexpr std::string_view kAdventurerWord = "adventurer";

// The record is written raw and holds only a 32-bit handle: slot index + 1, 0 for none.
std::vector<std::unique_ptr<CDIB>>& SkinImages() {
    static std::vector<std::unique_ptr<CDIB>> images;
    return images;
}

CDIB* ImageOf(std::uint32_t handle) {
    auto& images = SkinImages();
    if (handle == 0 || handle > images.size()) return nullptr;
    // Null as well for a slot that was freed and not reused yet.
    return images[handle - 1].get();
}

std::uint32_t NewImage() {
    auto& images = SkinImages();
    auto image = std::make_unique<CDIB>();
    image->SetPixelBudget(kSkinPixelBudget);
    // Reuses the first freed slot before growing. The table never shrinks, so the handles of other
    // heroes keep their meaning.
    for (std::size_t i = 0; i < images.size(); ++i)
        if (!images[i]) {
            images[i] = std::move(image);
            return std::uint32_t(i + 1);
        }
    images.push_back(std::move(image));
    return std::uint32_t(images.size());
}

// A loaded sheet that is neither blank nor censored.
bool LoadUsableSheet(CDIB& image, std::string_view skinName, std::uint32_t serial) {
    if (skinName.empty()) return false;
    const std::string path = SkinFilePath(skinName);
    if (!image.Load(path, GamePalettePointer())) return false;
    // Runs as soon as the file loads, so a sheet then refused as blank or censored has its file
    // time renewed too.
    TouchFileTime(path);
    return image.GetHeight() >= kSkinMinHeight && !IsSkinBlank(image, serial) &&
           !IsSkinCensored(skinName, kCensorQuery);
}

std::string DefaultSkinName(const Hero& hero) {
    // The mask acts as a modulo only while kTitleVariants is a power of two.
    const int key = hero.titleVariant & (kTitleVariants - 1);
    const ClassRecord* classes = ClassTable();
    // A peer's record may hold any class number: test it before deriving the index.
    if (classes && hero.classNumber >= 1 && hero.classNumber <= kClassCount) {
        const int classIndex = hero.classNumber - 1;
        const char* name = classes[classIndex].defaultSkins[key];
        // The length limit is needed because a name may fill its field without a terminating zero.
        if (name[0]) return std::string(name, strnlen(name, kSkinNameSize));
    }
    char word[kGenderWordSize];
    return GenderizeWord(key, kAdventurerWord, word, sizeof word);
}

}  // namespace

std::string SkinFilePath(std::string_view skinName) {
    std::string path = ProgramFolder();
    if (!path.empty()) path += '\\';
    path += "skins\\";
    path += skinName;
    path += ".bmp";
    return path;
}

void TouchFileTime(std::string_view path) {
    if (!platform::fs::Exists(path) || platform::fs::IsFolder(path)) return;
    platform::fs::SetModifiedTime(path, platform::clock::SecondsSince1970());
}

int LoadHeroSkin(Hero& hero) {
    // Repeated calls cost nothing while the image is there; to change the skin, FreeHeroSkin has
    // to be called first. The flag alone is not enough, as a record may carry it without a live
    // image.
    if (hero.skinLoaded && HeroSkinImage(hero)) return hero.skinLoaded;
    const std::string_view name(hero.skinName, strnlen(hero.skinName, kHeroSkinNameBytes));
    // An empty name loads nothing, not even the default skin.
    if (!name.empty()) {
        if (!ImageOf(hero.skinImage)) hero.skinImage = NewImage();
        CDIB& image = *ImageOf(hero.skinImage);
        // A refused name (a path in it) loads the default skin and touches no file.
        if (IsSafeSkinName(name) && LoadUsableSheet(image, name, hero.serial)) {
            hero.skinLoaded = 1;
            hero.skinMissing = 0;
        } else {
            // The default goes into the same image slot. It skips the blank and censor tests, and
            // skinMissing keeps its former value.
            const std::string fallback = DefaultSkinName(hero);
            hero.skinLoaded = IsSafeSkinName(fallback) &&
                                      image.Load(SkinFilePath(fallback), GamePalettePointer()) &&
                                      image.GetHeight() > 0
                                  ? 1
                                  : 0;
        }
    }
    CDIB* image = ImageOf(hero.skinImage);
    if (hero.skinLoaded && image) {
        MaskSpriteGuides(*image, hero.serial);
        // Strip poses are as wide as the sheet is high: 480 by 96 gives 5 frames.
        hero.skinFrames = image->GetHeight() > 0 ? std::uint32_t(image->GetWidth() / image->GetHeight()) : 0;
    } else {
        // Nothing to draw: the record holds no image, so callers that test the handle skip it.
        FreeHeroSkin(hero);
    }
    return hero.skinLoaded;
}

int FreeHeroSkin(Hero& hero) {
    auto& images = SkinImages();
    // Only the image goes; its empty slot stays for NewImage. A second call finds handle 0 and
    // does no harm.
    if (hero.skinImage != 0 && hero.skinImage <= images.size()) images[hero.skinImage - 1].reset();
    hero.skinImage = 0;
    hero.skinLoaded = 0;
    hero.skinFrames = 0;
    return 0;
}

CDIB* HeroSkinImage(const Hero& hero) {
    CDIB* image = ImageOf(hero.skinImage);
    return image && image->IsLoaded() ? image : nullptr;
}

void DrawActorSprite(CDIB& target, const Hero& hero, int x, int y, int frame, int effect, int mirror) {
    const CDIB* sheet = HeroSkinImage(hero);
    // Here effect is passed on as the lift, with shadow style 0 and drawing mode 0.
    if (sheet) DrawActorSprite(target, x, y, *sheet, frame, 0, effect, nullptr, 0, mirror);
}

void DrawActorSprite(CDIB& target, const Hero& hero, int x, int y, int facing, int bob, int effect,
                     bool dim) {
    const CDIB* sheet = HeroSkinImage(hero);
    // In this overload bob is the lift and effect the drawing mode. The dark red shadow of dim
    // shows only in the grid layout.
    if (sheet) DrawActorSprite(target, x, y, *sheet, facing, dim ? kShadowRed : 0, bob, nullptr, effect, 0);
}
