// The volume dialog: its sliders show the class volumes, a move acts at once, closing hides it.
#include "sound/volume_dialog.h"

#include <gtest/gtest.h>

#include "platform/controls_bars.h"
#include "platform/message_ids.h"
#include "sound/sound_tables.h"
#include "sound_fixture.h"

namespace sound_test {
namespace {

using VolumeDialog = SoundWindowTest;

TEST_F(VolumeDialog, SlidersShowAndSetTheirClassesAndClosingHides) {
    WriteProgramFile("sfx/OpenDialog.wav", ToneWave(0.05));
    WriteProgramFile("sfx/CloseDialog.wav", ToneWave(0.05));
    CVolumeDlg dialog;
    ASSERT_TRUE(dialog.Create(&host));
    EXPECT_FALSE(dialog.IsWindowVisible());
    // Set after Create and before Open, so the slider can show -2500 only if opening reads the
    // volumes afresh.
    SetSoundVolume(3, -2500);
    dialog.Open();
    EXPECT_TRUE(dialog.IsWindowVisible());
    // Registering a known name again serves as a lookup of its id; a slot above 0 means the wave
    // was loaded.
    EXPECT_GT(NamedSound(RegisterSoundName("OpenDialog.wav"))->slot, 0) << "opening sounds";

    for (int k = 0; k < kVolumeSliderCount; ++k) {
        const VolumeSlider& s = VolumeSliders()[k];
        auto* bar = dialog.Item<platform::TrackBar>(s.controlId);
        ASSERT_NE(bar, nullptr) << s.label;
        EXPECT_EQ(bar->GetRangeMin(), kMinSliderVolume);
        EXPECT_EQ(bar->GetRangeMax(), 0);
        // Class 3 is the one volume changed above, so the other sliders must stand at 0.
        EXPECT_EQ(bar->GetPos(), s.volumeClass == 3 ? -2500 : 0) << s.label;
        // The slider table is in class order, so the row number can stand for the class.
        EXPECT_EQ(s.volumeClass, k);
    }
    auto* environ = dialog.Item<platform::TrackBar>(1174);
    environ->SetPos(-1000);
    // Moving the bar from code does not by itself tell the dialog, so the scroll message is sent
    // by hand with the bar's handle to say which one moved.
    dialog.SendMessage(platform::WM_HSCROLL, platform::TB_THUMBTRACK, std::intptr_t(environ->Handle()));
    EXPECT_EQ(SoundVolume(1), -1000);

    dialog.SendMessage(platform::WM_CLOSE);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_GT(NamedSound(RegisterSoundName("CloseDialog.wav"))->slot, 0) << "closing sounds";
    dialog.DestroyWindow();
    // The class volumes live outside the dialog and would otherwise carry over.
    SetSoundVolume(1, 0);
    SetSoundVolume(3, 0);
}

}  // namespace
}  // namespace sound_test
