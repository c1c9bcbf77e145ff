#include "hero/incarnation_steps.h"

void RunIncarnation(IncarnationSteps& steps) {
    steps.SaveAndStampVessa();
    steps.AnnounceVessa();
    steps.PlaceOnMap();
    steps.RememberIncarnation();
    steps.GoToVessaLink();
    // A new vessa stands where its class starts it; the link it was placed at must not fire.
    if (steps.TakeStartFlag()) steps.DisarmArrivalChecks();
    steps.SendHeroState();
    // Asked at each incarnation until the player has a place on the globe.
    if (!steps.HasGlobePosition() && steps.AskYesNo(kGlobeQuestion, kGlobeCaption))
        steps.RunSlashCommand(kGlobeCommand);
    if (!steps.controlsHelpOffered) {
        int count = steps.ReadIncarnationCount();
        if (count < kControlsHelpIncarnations) {
            steps.controlsHelpOffered = true;
            steps.WriteIncarnationCount(count + 1);
            steps.PostControlsHelp();
        }
    }
    steps.FinishIncarnation();
}
